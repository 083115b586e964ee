#include "ConnectionTransfer/MorrowImportConnectionsViewModel.h"

#include "ConnectionTransfer/MorrowConnectionPreview.h"

#include <QHash>

#include <algorithm>

MorrowImportConnectionGroup::MorrowImportConnectionGroup(const QString& name, const QString& connectionGroupId,
                                                         qint64 entriesCount)
    : m_name(name)
    , m_connectionGroupId(connectionGroupId)
    , m_entriesCount(entriesCount)
{
}

MorrowImportResultEntry::MorrowImportResultEntry(const MorrowImportConnectionGroupPtr& connectionGroup,
                                                 const QVariantMap& entryDetails)
    : m_connectionGroup(connectionGroup)
    , m_entryDetails(entryDetails)
{
}

namespace MorrowImportDecisionText {

QString rawValue(MorrowImportDecision decision)
{
    return decision == MorrowImportDecision::Import ? QStringLiteral("Import") : QStringLiteral("Skip");
}

std::optional<MorrowImportDecision> fromRawValue(const QString& text)
{
    if (text == QStringLiteral("Import"))
        return MorrowImportDecision::Import;
    if (text == QStringLiteral("Skip"))
        return MorrowImportDecision::Skip;
    return std::nullopt;
}

} // namespace MorrowImportDecisionText

std::optional<MorrowConnectionImportItem> MorrowConnectionImportItem::make(const QVariantMap& data,
                                                                           const QList<MorrowImportConnectionGroupPtr>& groups)
{
    const QVariant id = data.value(QStringLiteral("connectionId"));
    if (data.isEmpty() || id.typeId() != QMetaType::QString)
        return std::nullopt;
    MorrowImportConnectionGroupPtr target;
    const QVariant groupName = data.value(QStringLiteral("groupName"));
    if (groupName.typeId() == QMetaType::QString) {
        const QString name = groupName.toString().trimmed();
        if (!name.isEmpty()) {
            for (const MorrowImportConnectionGroupPtr& group : groups) {
                if (group && group->name().compare(name, Qt::CaseInsensitive) == 0) {
                    target = group;
                    break;
                }
            }
        }
    }
    if (!target && !groups.isEmpty())
        target = groups.first();
    return MorrowConnectionImportItem{id.toString(), data, MorrowImportDecision::Import, target};
}

bool MorrowConnectionImportItem::operator==(const MorrowConnectionImportItem& other) const
{
    return connectionId == other.connectionId && decision == other.decision && selectedGroup == other.selectedGroup;
}

size_t qHash(const MorrowConnectionImportItem& item, size_t seed)
{
    return qHashMulti(seed, item.connectionId, int(item.decision), quintptr(item.selectedGroup.get()));
}

MorrowImportConnectionsViewModel::MorrowImportConnectionsViewModel(const QList<QVariantMap>& connections,
                                                                   const QSet<QString>& validTypes,
                                                                   const QList<MorrowImportConnectionGroupPtr>& groups,
                                                                   QObject* parent)
    : QObject(parent)
    , m_validTypes(validTypes)
    , m_availableGroups(groups)
{
    QList<MorrowConnectionImportItem> made;
    for (const QVariantMap& connection : connections) {
        if (std::optional<MorrowConnectionImportItem> item = MorrowConnectionImportItem::make(connection, groups))
            made.append(std::move(*item));
    }
    QHash<const MorrowConnectionImportItem*, QString> names;
    for (const MorrowConnectionImportItem& item : made)
        names.insert(&item, MorrowConnectionPreview::connectionDisplayName(item.data).value_or(QString()).normalized(QString::NormalizationForm_C));
    QList<const MorrowConnectionImportItem*> order;
    for (const MorrowConnectionImportItem& item : made)
        order.append(&item);
    std::stable_sort(order.begin(), order.end(), [&names](const MorrowConnectionImportItem* a, const MorrowConnectionImportItem* b) {
        const int byName = QString::compare(names.value(a), names.value(b), Qt::CaseSensitive);
        if (byName != 0)
            return byName < 0;
        return QString::compare(a->connectionId, b->connectionId, Qt::CaseSensitive) < 0;
    });
    for (const MorrowConnectionImportItem* item : order) {
        const QVariant type = MorrowConnectionPreview::valueIgnoringCase(item->data, QStringLiteral("type"));
        const bool valid = type.typeId() == QMetaType::QString && m_validTypes.contains(type.toString());
        (valid ? m_items : m_invalidItems).append(*item);
    }
}

void MorrowImportConnectionsViewModel::setIsPresented(bool value)
{
    if (m_isPresented == value)
        return;
    m_isPresented = value;
    Q_EMIT changed();
    Q_EMIT presentedChanged(value);
}

void MorrowImportConnectionsViewModel::setSearchText(const QString& text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    Q_EMIT changed();
}

void MorrowImportConnectionsViewModel::setItem(qsizetype position, const MorrowConnectionImportItem& item)
{
    if (position < 0 || position >= m_items.size())
        return;
    m_items[position] = item;
    Q_EMIT changed();
}

QString MorrowImportConnectionsViewModel::query() const
{
    return m_searchText.trimmed().toLower();
}

QList<qsizetype> MorrowImportConnectionsViewModel::filteredItemIndices() const
{
    const QString query = this->query();
    QList<qsizetype> positions;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (query.isEmpty() || MorrowConnectionPreview::connectionMatchesSearch(m_items.at(i).data, query))
            positions.append(i);
    }
    return positions;
}

QList<MorrowConnectionImportItem> MorrowImportConnectionsViewModel::filteredInvalidItems() const
{
    const QString query = this->query();
    if (query.isEmpty())
        return m_invalidItems;
    QList<MorrowConnectionImportItem> shown;
    for (const MorrowConnectionImportItem& item : m_invalidItems) {
        if (MorrowConnectionPreview::connectionMatchesSearch(item.data, query))
            shown.append(item);
    }
    return shown;
}

bool MorrowImportConnectionsViewModel::isSearching() const
{
    return !query().isEmpty();
}

MorrowImportConnectionsViewModel::Counts MorrowImportConnectionsViewModel::counts() const
{
    Counts counts;
    counts.total = m_items.size();
    counts.importCount = std::count_if(m_items.cbegin(), m_items.cend(), [](const MorrowConnectionImportItem& item) {
        return item.decision == MorrowImportDecision::Import;
    });
    counts.skipCount = counts.total - counts.importCount;
    counts.invalidCount = m_invalidItems.size();
    return counts;
}

void MorrowImportConnectionsViewModel::setDecisionForAll(MorrowImportDecision decision)
{
    const qsizetype count = m_items.size();
    for (qsizetype i = 0; i < count; ++i)
        m_items[i].decision = decision;
    Q_EMIT changed();
}

QList<MorrowImportResultEntry> MorrowImportConnectionsViewModel::makeImportResult() const
{
    QList<MorrowImportResultEntry> result;
    for (const MorrowConnectionImportItem& item : m_items) {
        if (item.decision != MorrowImportDecision::Import || !item.selectedGroup)
            continue;
        QVariantMap details = item.data;
        details.insert(QStringLiteral("groupId"), item.selectedGroup->connectionGroupId());
        details.insert(QStringLiteral("group"), item.selectedGroup->name());
        result.append(MorrowImportResultEntry(item.selectedGroup, details));
    }
    return result;
}

#include "moc_MorrowImportConnectionsViewModel.cpp"
