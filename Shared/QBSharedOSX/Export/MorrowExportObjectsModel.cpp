/*
 * Presents groups of exportable entries as a two-level tree with a check box column and a name
 * column. An index carries its place in the internal id, so groupAt and entryAt can find the group
 * or entry behind it, and the other methods build on those two. Check states are computed from
 * m_selected, which this code only reads; a click is passed to m_checkBoxAction, and reloadData
 * tells views to fetch the states again.
 */
#include "Export/MorrowExportObjectsModel.h"

#include <QBCore/Logging/QBLogHelper.h>

namespace {
// Internal ids: 0 for a group row, group index + 1 for an entry row.
constexpr quintptr kGroupId = 0;
} // namespace

MorrowExportObjectsModel::MorrowExportObjectsModel(QObject* parent) : QAbstractItemModel(parent) {}

void MorrowExportObjectsModel::setGroups(const QList<MorrowExportGroup>& groups)
{
    // The reset makes views drop their indexes, which hold positions in the old list.
    beginResetModel();
    m_groups = groups;
    endResetModel();
}

// Announces that the data of each group and entry changed, without a reset, so views keep their
// expanded rows. It suits changed checks or names; a changed set of groups has to go through
// setGroups.
void MorrowExportObjectsModel::reloadData()
{
    for (int group = 0; group < m_groups.size(); ++group) {
        const QModelIndex top = index(group, 0);
        Q_EMIT dataChanged(top, index(group, DisplayColumn));
        const int count = int(m_groups.at(group).entries.size());
        // An empty group has no last row to name, so no range is sent for its entries.
        if (count > 0)
            Q_EMIT dataChanged(index(0, 0, top), index(count - 1, DisplayColumn, top));
    }
}

// Gives null for an entry's index or a row past the end. The pointer leads into m_groups and must
// not be kept across setGroups.
const MorrowExportGroup* MorrowExportObjectsModel::groupAt(const QModelIndex& index) const
{
    if (!index.isValid() || index.internalId() != kGroupId || index.row() >= m_groups.size())
        return nullptr;
    return &m_groups.at(index.row());
}

MorrowExportableEntryPtr MorrowExportObjectsModel::entryAt(const QModelIndex& index) const
{
    if (!index.isValid() || index.internalId() == kGroupId)
        return nullptr;
    // Undoes the shift made in index(): internal id 2 with row 0 is the first entry of group 1.
    const qsizetype group = qsizetype(index.internalId() - 1);
    if (group >= m_groups.size() || index.row() >= m_groups.at(group).entries.size())
        return nullptr;
    return m_groups.at(group).entries.at(index.row());
}

// Derived from the entries on each call: of three, none selected is unchecked, two is partial,
// three is checked. An empty group is unchecked, because zero is tested before the count is
// compared.
Qt::CheckState MorrowExportObjectsModel::checkStateOfGroup(const MorrowExportGroup& group) const
{
    qsizetype checked = 0;
    for (const MorrowExportableEntryPtr& entry : group.entries)
        checked += m_selected.count(entry) ? 1 : 0;
    if (checked == 0)
        return Qt::Unchecked;
    return checked == group.entries.size() ? Qt::Checked : Qt::PartiallyChecked;
}

// Packs the position into the index: a group gets id 0, and an entry of group 1 gets id 2. A
// parent that is itself an entry is refused, which keeps the tree at two levels.
QModelIndex MorrowExportObjectsModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column > DisplayColumn)
        return {};
    if (!parent.isValid())
        return row < m_groups.size() ? createIndex(row, column, kGroupId) : QModelIndex();
    if (parent.internalId() != kGroupId || parent.row() >= m_groups.size() || row >= m_groups.at(parent.row()).entries.size())
        return {};
    return createIndex(row, column, quintptr(parent.row()) + 1);
}

QModelIndex MorrowExportObjectsModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == kGroupId)
        return {};
    // The parent sits in column 0, the only column under which rowCount and hasChildren report
    // children.
    return createIndex(int(child.internalId() - 1), 0, kGroupId);
}

int MorrowExportObjectsModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(m_groups.size());
    // By Qt's convention only the first column has children, so the group's name cell reports
    // none.
    if (parent.column() != 0)
        return 0;
    const MorrowExportGroup* group = groupAt(parent);
    return group ? int(group->entries.size()) : 0;
}

int MorrowExportObjectsModel::columnCount(const QModelIndex&) const
{
    return 2;
}

// Answers true for a group even when it has no entries, while rowCount gives 0 for it.
bool MorrowExportObjectsModel::hasChildren(const QModelIndex& parent) const
{
    // Groups are expandable, entries are not.
    return !parent.isValid() ? !m_groups.isEmpty() : groupAt(parent) != nullptr && parent.column() == 0;
}

QVariant MorrowExportObjectsModel::data(const QModelIndex& index, int role) const
{
    // An index is either a group or an entry; the entry is looked up only when no group was found,
    // and an index that is neither yields an empty value.
    const MorrowExportGroup* group = groupAt(index);
    const MorrowExportableEntryPtr entry = group ? nullptr : entryAt(index);
    if (!group && !entry)
        return {};
    if (index.column() == DisplayColumn) {
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return group ? group->name : entry->name();
        return {};
    }
    if (role == Qt::CheckStateRole)
        return group ? checkStateOfGroup(*group) : (m_selected.count(entry) ? Qt::Checked : Qt::Unchecked);
    return {};
}

// The new value is ignored: the action receives the index and decides what the click means, for a
// group as for an entry. This method emits no dataChanged itself; reloadData does that.
bool MorrowExportObjectsModel::setData(const QModelIndex& index, const QVariant&, int role)
{
    if (role != Qt::CheckStateRole || index.column() != CheckColumn)
        return false;
    if (m_checkBoxAction) {
        m_checkBoxAction(index);
        return true;
    }
    QBLog(QStringLiteral("setObjectValue: %1").arg(data(index, Qt::DisplayRole).toString()));
    return false;
}

Qt::ItemFlags MorrowExportObjectsModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Both groups and entries can be ticked, but only in the check column.
    if (index.column() == CheckColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant MorrowExportObjectsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == CheckColumn ? tr("Export") : tr("Display");
}

#include "moc_MorrowExportObjectsModel.cpp"
