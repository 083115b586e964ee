/*
 * Presents a result set to Qt's views through an optional list of displayed rows, with editing
 * hooks laid over the stored values. A view's request enters at data, which asks the editing hook
 * first and otherwise goes through displayText and cellValue to the result set. The row count and
 * column names are cached copies: reload and setDisplayedRows refresh the count, and reload and
 * setResultSet the names, announcing changes to the views. Display order lives in m_displayed, so
 * the result set itself is never reordered here.
 */
#include "Grid/QBResultSetTableModel.h"

#include <MorrowCore/Grid/MorrowResultSetViewControllerHelper.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <QBCore/Grid/QBTableResources.h>
#include <QBCore/Text/QBStyledText.h>
#include <QBCore/Platform/QBNull.h>

#include <limits>

namespace {

// Qt's views count rows in int.
constexpr quint64 kMaxRows = quint64(std::numeric_limits<int>::max());

} // namespace

QBResultSetTableModel::QBResultSetTableModel(QObject* parent) : QAbstractTableModel(parent) {}

QBResultSetTableModel::~QBResultSetTableModel() = default;

// Leaves the model with columns but no rows, even for a set that already holds some; they appear
// at the next reload. A displayed order belongs to the old set's positions and is dropped with it.
void QBResultSetTableModel::setResultSet(std::shared_ptr<QBDatabaseResultSet> resultSet)
{
    beginResetModel();
    m_resultSet = std::move(resultSet);
    m_displayed.reset();
    m_rowCount = 0;
    m_columnNames = m_resultSet ? m_resultSet->columnNames() : QStringList();
    endResetModel();
}

void QBResultSetTableModel::setResultSetHelper(std::shared_ptr<MorrowResultSetViewControllerHelper> helper)
{
    m_helper = std::move(helper);
}

// Going from 100 to 250 rows announces an insertion of 100 to 249, and going back a removal of the
// same range. An equal count announces nothing, so cells whose contents changed need their own
// signal.
void QBResultSetTableModel::setRowCountKeepingColumns(quint64 count)
{
    count = std::min(count, kMaxRows);
    if (count > m_rowCount) {
        beginInsertRows(QModelIndex(), int(m_rowCount), int(count - 1));
        m_rowCount = count;
        endInsertRows();
    } else if (count < m_rowCount) {
        beginRemoveRows(QModelIndex(), int(count), int(m_rowCount - 1));
        m_rowCount = count;
        endRemoveRows();
    }
}

void QBResultSetTableModel::reload()
{
    const QStringList names = m_resultSet ? m_resultSet->columnNames() : QStringList();
    quint64 count = 0;
    if (m_displayed)
        count = m_displayed->size();
    else if (m_resultSet)
        count = m_resultSet->numberOfRows();
    if (names.size() != m_columnNames.size()) {
        // New columns: the header starts over.
        beginResetModel();
        m_columnNames = names;
        m_rowCount = std::min(count, kMaxRows);
        endResetModel();
        return;
    }
    // Rows change by insertion and removal, so the header keeps its column widths.
    setRowCountKeepingColumns(count);
    // Same number of columns under other names, as after a column move: header and cells are
    // redrawn without a reset.
    if (names != m_columnNames) {
        m_columnNames = names;
        if (!m_columnNames.isEmpty())
            Q_EMIT headerDataChanged(Qt::Horizontal, 0, int(m_columnNames.size() - 1));
        if (m_rowCount > 0 && !m_columnNames.isEmpty())
            Q_EMIT dataChanged(index(0, 0), index(int(m_rowCount - 1), int(m_columnNames.size() - 1)));
    }
}

void QBResultSetTableModel::setDisplayedRows(std::optional<std::vector<quint64>> rows)
{
    // Counted before the move below empties the vector. The row count is adjusted last, once the
    // new order is in place for views that read cells during the insertion or removal.
    const quint64 count = rows ? quint64(rows->size()) : (m_resultSet ? m_resultSet->numberOfRows() : 0);
    Q_EMIT layoutAboutToBeChanged();
    m_displayed = std::move(rows);
    Q_EMIT layoutChanged();
    setRowCountKeepingColumns(count);
}

// With the order 7, 2, 5, displayed row 1 gives 2. Row 3 lies past the order's end and comes back
// as 3.
quint64 QBResultSetTableModel::rowIndexForDisplayedRow(quint64 row) const
{
    if (m_displayed)
        return row < m_displayed->size() ? (*m_displayed)[size_t(row)] : row;
    return row;
}

QVariant QBResultSetTableModel::cellValue(quint64 row, quint64 column) const
{
    if (!m_resultSet || row >= m_rowCount)
        return {};
    // The hook gets the displayed row, not the result set's position, and its answer is final:
    // stored values are not consulted after it.
    if (m_editing.value)
        return m_editing.value(row, column);
    return m_resultSet->cellAt(rowIndexForDisplayedRow(row), column);
}

QString QBResultSetTableModel::displayText(quint64 row, quint64 column) const
{
    const QVariant value = cellValue(row, column);
    if (!value.isValid())
        return {};
    if (isQBNull(value))
        return QStringLiteral("NULL");
    // A helper that has no text for the value also yields the NULL marker, while an invalid value
    // has already returned as empty text.
    if (m_helper)
        return m_helper->stringValueForObject(value, qint64(column), false, true).value_or(QStringLiteral("NULL"));
    return value.toString();
}

void QBResultSetTableModel::setColumnAlignment(int column, Qt::Alignment alignment)
{
    if (column < 0)
        return;
    // Setting column 4 on an empty list grows it to five entries, the four before it left-aligned.
    if (size_t(column) >= m_alignments.size())
        m_alignments.resize(size_t(column) + 1, Qt::AlignLeft | Qt::AlignVCenter);
    m_alignments[size_t(column)] = alignment;
}

void QBResultSetTableModel::setColumnAlignments(std::vector<Qt::Alignment> alignments)
{
    m_alignments = std::move(alignments);
}

Qt::Alignment QBResultSetTableModel::columnAlignment(int column) const
{
    if (column >= 0 && size_t(column) < m_alignments.size())
        return m_alignments[size_t(column)];
    return Qt::AlignLeft | Qt::AlignVCenter;
}

int QBResultSetTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rowCount);
}

int QBResultSetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columnNames.size());
}

QVariant QBResultSetTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // The hook is asked for every role. An engaged optional ends the lookup even if it holds an
    // invalid value; only an empty one falls through to the stored cell.
    if (m_editing.data) {
        if (std::optional<QVariant> edited = m_editing.data(quint64(index.row()), quint64(index.column()), role))
            return *edited;
    }
    switch (role) {
    case Qt::DisplayRole:
        return displayText(quint64(index.row()), quint64(index.column()));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(columnAlignment(index.column()));
    case Qt::ForegroundRole: {
        const bool null = isQBNull(cellValue(quint64(index.row()), quint64(index.column())));
        const QColor& color = null ? m_nullColor : m_textColor;
        // An invalid variant leaves the colour to the view's own palette.
        return color.isValid() ? QVariant(color) : QVariant();
    }
    case SelectedForegroundRole:
        if (isQBNull(cellValue(quint64(index.row()), quint64(index.column()))))
            return QBTableResources::selectedNullAttributedString().attributesAtIndex(0).foreground().color();
        return {};
    default:
        return {};
    }
}

QVariant QBResultSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole && section >= 0 && section < m_columnNames.size())
            return m_columnNames[section];
        // A first click on a header sorts descending.
        if (role == Qt::InitialSortOrderRole)
            return QVariant::fromValue(Qt::DescendingOrder);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        if (role == Qt::ForegroundRole && m_headerColors.contains(section))
            return m_headerColors.value(section);
        return {};
    }
    // Row titles count displayed positions from 1, so they stay 1, 2, 3 whatever the sort.
    if (role == Qt::DisplayRole)
        return QString::number(section + 1);
    return {};
}

// Colours are kept by column number, not by name, and stay in place when a reload brings new
// columns.
void QBResultSetTableModel::setHeaderTextColor(int column, const QColor& color)
{
    if (color.isValid())
        m_headerColors.insert(column, color);
    else
        m_headerColors.remove(column);
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void QBResultSetTableModel::refreshRow(int row)
{
    if (row >= 0 && quint64(row) < m_rowCount && !m_columnNames.isEmpty())
        Q_EMIT dataChanged(index(row, 0), index(row, int(m_columnNames.size() - 1)));
}

void QBResultSetTableModel::refreshAll()
{
    if (m_rowCount > 0 && !m_columnNames.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_rowCount - 1), int(m_columnNames.size() - 1)));
}

Qt::ItemFlags QBResultSetTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Without a canEdit hook no cell is editable.
    if (index.isValid() && m_editing.canEdit && m_editing.canEdit(quint64(index.row()), quint64(index.column())))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool QBResultSetTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_editing.setValue)
        return false;
    // The typed value goes only to the hook. No dataChanged is sent from here; refreshRow and
    // refreshAll are the calls that redraw.
    m_editing.setValue(quint64(index.row()), quint64(index.column()), value);
    return true;
}

#include "moc_QBResultSetTableModel.cpp"
