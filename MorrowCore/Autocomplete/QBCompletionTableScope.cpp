/*
 * Decides which schemas, tables and columns belong to the tables a statement names. The
 * constructor reduces those tables to first path parts and dotted paths, and candidates are
 * compared with these texts ignoring case. Where text does not settle a table or column, its
 * parent object is compared with the tables' paths, and that verdict is remembered per object
 * without locking.
 */
#include "Autocomplete/QBCompletionTableScope.h"

#include "Autocomplete/QBDatabaseAutocompleteAliasEntry.h"
#include "Client/MorrowDBC.h"
#include <QBCore/Extensions/ArrayCaseInsensitiveIndexing.h>
#include <QBCore/Platform/QBRange.h>

namespace {

bool scopeListContains(const QStringList& list, const QString& text)
{
    return QBArray::indexOfCaseInsensitiveString(list, text) != QBNotFound;
}

} // namespace

QBCompletionTableScope::QBCompletionTableScope(const QList<MorrowQueryRangeTableResult>& tables,
                                               std::shared_ptr<MorrowDBC> dbc)
    : m_tables(tables)
    , m_dbc(std::move(dbc))
{
    for (const auto& table : m_tables) {
        const QStringList& path = table.tablePath();
        // Only a path of several parts names a qualifier: sales.orders adds sales here and
        // sales.orders below, while orders alone adds just its path.
        if (path.size() > 1)
            m_qualifiers.append(path.first());
        if (path.isEmpty()) {
            ++m_skippedTableCount;
            continue;
        }
        m_tablePaths.append(path.join(QLatin1Char('.')));
    }
}

bool QBCompletionTableScope::keepsSchema(const QString& text) const
{
    return text.isEmpty() || scopeListContains(m_qualifiers, text);
}

bool QBCompletionTableScope::keepsTable(const QString& text, const QString& parentText,
                                        const QBDatabaseAutocompleteEntryPtr& parentObject)
{
    if (text.isEmpty() || scopeListContains(m_tablePaths, text))
        return true;
    // A parent object that has a parent itself decides alone; the joined text below is not tried
    // after it refuses.
    if (parentObject && parentObject->entryParent())
        return matchesAllowedTable(*parentObject);
    // With parent sales and text orders, the path looked up is sales.orders.
    return !parentText.isEmpty() && scopeListContains(m_tablePaths, QStringLiteral("%1.%2").arg(parentText, text));
}

bool QBCompletionTableScope::keepsColumn(const QString& parentText, const QBDatabaseAutocompleteEntryPtr& parentObject)
{
    if (parentObject && parentObject->entryParent()) {
        if (isPathAllowed(*parentObject))
            return true;
    } else if (!parentText.isEmpty() && scopeListContains(m_tablePaths, parentText)) {
        return true;
    }
    // A column of an alias is offered through the alias's own name only.
    if (!parentObject || std::dynamic_pointer_cast<QBDatabaseAutocompleteAliasEntry>(parentObject))
        return false;
    return matchesAllowedTable(*parentObject);
}

bool QBCompletionTableScope::isPathAllowed(const QBDatabaseAutocompleteEntry& object)
{
    // The key is the object's address, so an object must stay alive while this scope is in use, or
    // another one at the same address would get its verdict.
    const auto found = m_pathAllowed.constFind(&object);
    if (found != m_pathAllowed.constEnd())
        return found.value();
    const bool allowed = scopeListContains(m_tablePaths, object.objectPath().join(QLatin1Char('.')));
    m_pathAllowed.insert(&object, allowed);
    return allowed;
}

bool QBCompletionTableScope::matchesAllowedTable(const QBDatabaseAutocompleteEntry& object)
{
    const auto found = m_objectAllowed.constFind(&object);
    if (found != m_objectAllowed.constEnd())
        return found.value();
    bool allowed = false;
    if (m_dbc) {
        // The table's path or one of its leading parts.
        for (const auto& table : m_tables) {
            const QStringList& path = table.tablePath();
            // Longest part first: a.b.c is tried as a.b.c, a.b and then a, stopping at the first
            // match.
            for (qsizetype length = path.size(); length > 0 && !allowed; --length)
                allowed = object.isEqualToObjectPath(path.first(length), *m_dbc, false);
            if (allowed)
                break;
        }
    }
    // Refusals are stored too, including the one given when there are no connection details.
    m_objectAllowed.insert(&object, allowed);
    return allowed;
}
