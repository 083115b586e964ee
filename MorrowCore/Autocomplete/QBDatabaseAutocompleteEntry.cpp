/*
 * Implements a node of the tree of database objects that completion searches, linked upward by
 * weak pointers and downward by an optional list of strong ones. Paths, qualified names and path
 * matching climb the parent links, so they reach only ancestors that are still alive. Adding a
 * child leaves its parent link alone: code that builds a tree must also call setEntryParent, and
 * should name the parent first, because its name and id are captured in that call.
 */
#include "QBDatabaseAutocompleteEntry.h"

#include "Client/MorrowDBC.h"
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>

QBDatabaseAutocompleteEntry::~QBDatabaseAutocompleteEntry() = default;

void QBDatabaseAutocompleteEntry::setEntryParent(const QBDatabaseAutocompleteEntryPtr& parent)
{
    m_entryParent = parent;
    if (parent) {
        // Taken now so that readers on several threads never write the entry.
        m_entryParentDisplay = parent->entryName();
        m_entryParentId = parent->entryId();
    } else {
        m_entryParentId = quint64(QBNotFound);
    }
}

QString QBDatabaseAutocompleteEntry::entryParentDisplay() const
{
    // Null means no parent name was captured, so the live parent is asked and the answer is not
    // stored. An empty but non-null text is returned as it stands.
    if (m_entryParentDisplay.isNull()) {
        if (const auto parent = entryParent())
            return parent->entryName();
    }
    return m_entryParentDisplay;
}

void QBDatabaseAutocompleteEntry::addChild(const QBDatabaseAutocompleteEntryPtr& child)
{
    if (!m_entryChildren)
        m_entryChildren.emplace();
    m_entryChildren->append(child);
}

void QBDatabaseAutocompleteEntry::addChildren(const QBDatabaseAutocompleteEntryList& children)
{
    // Even an empty argument makes the optional present.
    if (!m_entryChildren)
        m_entryChildren.emplace();
    m_entryChildren->append(children);
}

QStringList QBDatabaseAutocompleteEntry::objectPath() const
{
    QStringList path{m_entryName};
    // The climb stops at the first parent that is unset or already destroyed, so the path can
    // begin below the real root.
    for (auto parent = entryParent(); parent; parent = parent->entryParent())
        path.prepend(parent->entryName());
    return path;
}

QString QBDatabaseAutocompleteEntry::entryNameWithParents() const
{
    return objectPath().join(u'.');
}

QString QBDatabaseAutocompleteEntry::description() const
{
    const QString parent = entryParentDisplay();
    return QStringLiteral("%1 (parent %2)").arg(m_entryName, parent.isNull() ? QStringLiteral("nil") : parent);
}

bool QBDatabaseAutocompleteEntry::isEqual(const QBDatabaseAutocompleteEntry& other) const
{
    if (this == &other)
        return true;
    return m_entryId == other.m_entryId && m_entryName == other.m_entryName
        && m_entryAdditionalTypeDetails == other.m_entryAdditionalTypeDetails
        && m_entryParentId == other.m_entryParentId && m_entryCompletionType == other.m_entryCompletionType
        && m_isSystemObject == other.m_isSystemObject;
}

QBDatabaseAutocompleteEntryPtr QBDatabaseAutocompleteEntry::copyWithZone() const
{
    auto copy = std::make_shared<QBDatabaseAutocompleteEntry>();
    copy->m_entryId = m_entryId;
    copy->m_entryName = m_entryName;
    copy->m_entryDetails = m_entryDetails;
    copy->m_entryParentId = m_entryParentId;
    copy->setEntryParent(entryParent());
    // Must follow setEntryParent, which overwrites the display with the parent's current name;
    // this restores the text captured by the source.
    copy->m_entryParentDisplay = m_entryParentDisplay;
    // The list is copied but its pointers are shared: both entries refer to the same child
    // objects.
    copy->m_entryChildren = m_entryChildren;
    copy->m_entryCompletionType = m_entryCompletionType;
    copy->m_entryAdditionalTypeDetails = m_entryAdditionalTypeDetails;
    copy->m_isSystemObject = m_isSystemObject;
    copy->m_aliasFor = m_aliasFor;
    return copy;
}

bool QBDatabaseAutocompleteEntry::isEqualToObjectPath(const QStringList& path, const MorrowDBC& dbc,
                                                      bool caseSensitive) const
{
    if (path.isEmpty() || path.size() > 3 || m_entryName.isEmpty())
        return false;
    QStringList ownNames{m_entryName};
    auto ancestor = entryParent();
    // Collects only as many names as were typed, so ["orders"] matches public.orders at any depth,
    // while ["public", "orders"] needs the parent to match too.
    while (ownNames.size() < path.size()) {
        if (!ancestor || ancestor->entryName().isEmpty())
            return false;
        ownNames.prepend(ancestor->entryName());
        ancestor = ancestor->entryParent();
    }
    const auto escaper = dbc.escaper();
    const Qt::CaseSensitivity sensitivity = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QString& own = ownNames.at(i);
        const QString& typed = path.at(i);
        QString compared;
        // Length decides whether quoting differs, taking a quote pair as two characters. Own
        // orders (6) against typed "orders" with its quotes (8) is unescaped before comparing; the
        // reverse is escaped. Any other difference in length cannot match.
        if (own.size() == typed.size())
            compared = typed;
        else if (own.size() == typed.size() + 2 && escaper)
            compared = escaper->escapeObject(typed);
        else if (own.size() + 2 == typed.size() && escaper)
            compared = escaper->unescapeObject(typed);
        else
            return false;
        if (own.compare(compared, sensitivity) != 0)
            return false;
    }
    return true;
}
