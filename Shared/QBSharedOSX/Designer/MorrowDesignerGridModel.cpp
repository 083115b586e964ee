/*
 * Answers a Qt item view by passing its questions to callbacks, after turning the column index
 * into an identifier. Only the column descriptions and a few settings are kept here, and an unset
 * callback gives a neutral answer, such as no rows or no editing. An edit goes from setData to the
 * commit callback, and reload makes views read the callbacks again. A row drag is packed by
 * mimeData, checked by canDropMimeData and passed on by dropMimeData.
 */
#include "MorrowDesignerGridModel.h"

#include <QBSharedOSX/Designer/QBTableViewTabWrap.h>

#include <QMimeData>

namespace {

// The grid a row drag comes from, beside the row.
QString gridSourceType()
{
    return QStringLiteral("application/x-morrow-designer-grid");
}

// The model's address as hex text, which differs between models alive in one process. It is only
// compared, never turned back into a pointer.
QByteArray gridIdentity(const MorrowDesignerGridModel* model)
{
    return QByteArray::number(quintptr(model), 16);
}

} // namespace

const QString MorrowDesignerGridModel::dragType = QStringLiteral("ColumnRowPBoard");

MorrowDesignerGridModel::MorrowDesignerGridModel(const QList<MorrowDesignerGridColumn>& columns, QObject* parent)
    : QAbstractTableModel(parent)
    , m_columns(columns)
{
}

void MorrowDesignerGridModel::appendColumn(const MorrowDesignerGridColumn& column)
{
    // The old count is the new column's index: with 3 columns, the insertion is announced as 3 to
    // 3 before the list grows.
    const int at = int(m_columns.size());
    beginInsertColumns(QModelIndex(), at, at);
    m_columns.append(column);
    endInsertColumns();
}

void MorrowDesignerGridModel::setGridColumns(const QList<MorrowDesignerGridColumn>& columns)
{
    // A full reset, as the number and order of columns may both change; indexes and selections
    // held by views don't survive it.
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

int MorrowDesignerGridModel::columnOf(const QString& identifier) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).identifier == identifier)
            return i;
    }
    return -1;
}

QString MorrowDesignerGridModel::identifierAt(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).identifier : QString();
}

MorrowDesignerCellKind MorrowDesignerGridModel::kindAt(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).kind : MorrowDesignerCellKind::Text;
}

bool MorrowDesignerGridModel::isCenteredCheckAt(int column) const
{
    return column >= 0 && column < m_columns.size() && m_columns.at(column).kind == MorrowDesignerCellKind::Check
        && m_columns.at(column).centered;
}

QIcon MorrowDesignerGridModel::iconFor(const QModelIndex& index) const
{
    if (!m_icon || !index.isValid() || kindAt(index.column()) != MorrowDesignerCellKind::IconText)
        return QIcon();
    return m_icon(index.row(), identifierAt(index.column()));
}

void MorrowDesignerGridModel::iconClicked(const QModelIndex& index)
{
    if (m_iconClick && index.isValid())
        m_iconClick(index.row(), identifierAt(index.column()));
}

QStringList MorrowDesignerGridModel::itemsFor(const QModelIndex& index) const
{
    return m_items && index.isValid() ? m_items(index.row(), identifierAt(index.column())) : QStringList();
}

void MorrowDesignerGridModel::reload()
{
    // No stored rows change here; the empty reset alone makes attached views drop what they hold
    // and query the callbacks anew.
    beginResetModel();
    endResetModel();
}

int MorrowDesignerGridModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    if (parent.isValid() || !m_rowCount)
        return 0;
    return std::max(0, m_rowCount());
}

int MorrowDesignerGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant MorrowDesignerGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_value)
        return {};
    const QString identifier = identifierAt(index.column());
    if (role == CellDisabledRole)
        return m_enabled && !m_enabled(index.row(), identifier);
    if (role == QBTableViewTabWrap::popUpCellRole)
        return kindAt(index.column()) == MorrowDesignerCellKind::PopUp;
    // The callback gives a check cell's bool under DisplayRole. It is passed on as a check state
    // and withheld as text, or the view would write the value beside the box.
    if (kindAt(index.column()) == MorrowDesignerCellKind::Check) {
        if (role == Qt::CheckStateRole)
            return m_value(index.row(), identifier, Qt::DisplayRole).toBool() ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return {};
        return m_value(index.row(), identifier, role);
    }
    return m_value(index.row(), identifier, role);
}

QVariant MorrowDesignerGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns.at(section).title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags MorrowDesignerGridModel::flags(const QModelIndex& index) const
{
    // The invalid index stands for the area outside the cells; accepting drops there lets a row be
    // dropped past the last one.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    const QString identifier = identifierAt(index.column());
    const bool enabled = !m_enabled || m_enabled(index.row(), identifier);
    // A disabled cell keeps ItemIsEnabled so that its row can still be selected; it loses only
    // editing, and CellDisabledRole tells how to draw it.
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (m_drop)
        flags |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    const bool editable = enabled && m_editable && m_editable(index.row(), identifier);
    if (editable) {
        if (kindAt(index.column()) == MorrowDesignerCellKind::Check)
            flags |= Qt::ItemIsUserCheckable;
        else
            flags |= Qt::ItemIsEditable;
    }
    return flags;
}

bool MorrowDesignerGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || !m_commit)
        return false;
    const MorrowDesignerCellKind kind = kindAt(index.column());
    if (kind == MorrowDesignerCellKind::Check) {
        if (role != Qt::CheckStateRole)
            return false;
        // Only the full check state commits true; partly checked (1) and unchecked (0) both commit
        // false.
        m_commit(index.row(), identifierAt(index.column()), value.toInt() == Qt::Checked);
        return true;
    }
    if (role != Qt::EditRole)
        return false;
    // Pop-ups are exempt because they commit a position: choosing item 2 in a cell whose text is
    // "2" would otherwise pass for no change.
    if (m_ignoresUnchangedText && kind != MorrowDesignerCellKind::PopUp && m_value
        && value.toString() == m_value(index.row(), identifierAt(index.column()), Qt::EditRole).toString())
        return false;
    m_commit(index.row(), identifierAt(index.column()), value);
    return true;
}

QStringList MorrowDesignerGridModel::mimeTypes() const
{
    return {m_rowDragType};
}

QMimeData* MorrowDesignerGridModel::mimeData(const QModelIndexList& indexes) const
{
    // Only a single row is dragged.
    int row = -1;
    for (const QModelIndex& index : indexes) {
        // The list has one entry per cell, so a row selected across three columns comes as 4, 4, 4
        // and passes, while 4, 5 gives null and no drag starts.
        if (row >= 0 && index.row() != row)
            return nullptr;
        row = index.row();
    }
    if (row < 0)
        return nullptr;
    auto* data = new QMimeData();
    data->setData(m_rowDragType, QByteArray::number(row));
    data->setData(gridSourceType(), gridIdentity(this));
    return data;
}

Qt::DropActions MorrowDesignerGridModel::supportedDropActions() const
{
    return m_drop ? Qt::MoveAction : Qt::IgnoreAction;
}

Qt::DropActions MorrowDesignerGridModel::supportedDragActions() const
{
    // A drag that leaves the application may carry any operation.
    return m_drop ? Qt::CopyAction | Qt::MoveAction | Qt::LinkAction : Qt::IgnoreAction;
}

bool MorrowDesignerGridModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&) const
{
    // Both formats must match: grids may share a row drag type, and a row number means nothing in
    // another grid.
    return m_drop && data && data->hasFormat(m_rowDragType) && data->data(gridSourceType()) == gridIdentity(this);
}

int MorrowDesignerGridModel::dropTargetRow(int row, const QModelIndex& parent) const
{
    // A drop on row 2 gives 3, one between rows 1 and 2 arrives as row 2 and stays 2, and one on
    // the empty area arrives as -1 and gives the row count.
    if (parent.isValid())
        return parent.row() + 1;
    if (row < 0)
        return rowCount();
    return row;
}

bool MorrowDesignerGridModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                           const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    bool ok = false;
    const int source = QString::fromLatin1(data->data(m_rowDragType)).toInt(&ok);
    // The target is counted with the source row still in place: moving row 1 above row 3 passes 1
    // and 3, though the row ends at index 2 once taken from its old place.
    if (ok)
        m_drop(source, dropTargetRow(row, parent));
    // The view must not remove the source row itself: the controller moves it.
    return false;
}

#include "moc_MorrowDesignerGridModel.cpp"
