/*
 * Runs a table view whose selection is a set of cells kept in a helper, with Qt's own selection
 * switched off. Mouse, key and menu handlers change the helper, repaint, and compare the selected
 * rows before and after, so that rowSelectionDidChange follows changes of rows rather than of
 * cells. A press sets the anchor cell, moves stretch a rectangle from it, and the release applies
 * a move still waiting. Arrow keys work from the selection's top-left cell and size, plus two
 * flags for the edge that Shift is moving. Editing goes through shouldEditCell, which a subclass
 * overrides to allow it.
 */
#include "Grid/QBSpreadSheetTable.h"

#include "Grid/QBDisclosureTextFieldCell.h"
#include "Grid/QBTableLineNumberRulerView.h"

#include <MorrowCore/Grid/QBSpreadsheetSelectionHelper.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <stdexcept>

namespace {

// Here and in span the values must not be negative: the cast to unsigned would turn -1 into a huge
// position.
QBIndexRange one(qint64 index)
{
    return QBIndexRange{quint64(index), 1};
}

QBIndexRange span(qint64 first, qint64 count)
{
    return QBIndexRange{quint64(first), quint64(count)};
}

} // namespace

QBSpreadSheetTable::QBSpreadSheetTable(QWidget* parent)
    : QTableView(parent), m_selection(std::make_unique<QBSpreadsheetSelectionHelper>()),
      m_cell(new QBDisclosureTextFieldCell(this))
{
    // The platform's row selection is never drawn: every selection shown is the cell selection.
    setSelectionMode(QAbstractItemView::NoSelection);
    // Qt starts no edit by itself; the handlers here call startEditing after asking
    // shouldEditCell.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    // Moves without a pressed button must arrive too, since subclasses follow the mouse for hover.
    setMouseTracking(true);
    setItemDelegate(m_cell);
    // Asked per cell, so it reflects the selection at that moment. The two flags exclude each
    // other: with only cell (2,3) selected, (2,3) is selected, (2,5) is row-selected and (3,3) is
    // neither.
    m_cell->setStateProvider([this](int row, int column) {
        QBDisclosureTextFieldCell::State state;
        state.isSelected = m_selection->isSelectedRow(quint64(row), quint64(column));
        state.isRowSelected = !state.isSelected && m_selection->isAnyCellInRowSelected(quint64(row));
        state.isInactive = !(isActiveWindow() && hasFocus());
        return state;
    });
    m_lastDraggedDate = QDateTime::currentDateTimeUtc();
    m_dragUpdateTimer.setSingleShot(true);
    // Longer than the 100 ms limit in updateMouseDragged, so a waiting position gets through when
    // the timer fires.
    m_dragUpdateTimer.setInterval(150);
    connect(&m_dragUpdateTimer, &QTimer::timeout, this, [this] { updateMouseDragged(m_pendingDragPosition); });
}

QBSpreadSheetTable::~QBSpreadSheetTable() = default;

quint64 QBSpreadSheetTable::selectedCellCount() const
{
    return m_selection->selectedCellCount();
}

QList<QBRowAndCol> QBSpreadSheetTable::selectedCells() const
{
    QList<QBRowAndCol> cells;
    m_selection->enumerateSelectedCells([&cells](quint64 row, quint64 column, bool*) {
        cells.append(QBRowAndCol(qint64(row), qint64(column)));
    });
    return cells;
}

std::set<quint64> QBSpreadSheetTable::selectedRowIndexSet() const
{
    return m_selection->selectedRowIndexes();
}

QBSpreadSheetTable::RowRuns QBSpreadSheetTable::selectedRowRuns() const
{
    // From the rectangles, so a selection of a million rows costs a few runs.
    RowRuns runs;
    for (const auto& range : m_selection->selectionRanges()) {
        if (range.rowRange().length == 0 || range.columnRange().length == 0)
            continue;
        // Runs include their last row: location 4 with length 3 becomes 4 to 6. Empty ranges are
        // skipped above because their end minus one would not be a row of theirs.
        runs.emplace_back(range.rowRange().location, range.rowRange().end() - 1);
    }
    // Sorted by first row, so one pass can merge each run into the last one kept.
    std::sort(runs.begin(), runs.end());
    RowRuns merged;
    for (const auto& run : runs) {
        // Touching and overlapping runs join: 2-4 and 5-6 become 2-6, while 2-4 and 6-7 stay
        // apart. The larger end is kept because a run can lie inside the previous one. The same
        // rows thus give the same list however many rectangles cover them, which postIfRowsChanged
        // relies on.
        if (!merged.empty() && run.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, run.second);
        else
            merged.push_back(run);
    }
    return merged;
}

// The merged runs do not overlap, so a row selected in several columns is counted once.
quint64 QBSpreadSheetTable::selectedRowCount() const
{
    quint64 count = 0;
    for (const auto& run : selectedRowRuns())
        count += run.second - run.first + 1;
    return count;
}

quint64 QBSpreadSheetTable::numberOfSelectedColumns() const
{
    return m_selection->selectedColumnCount();
}

bool QBSpreadSheetTable::isCellSelected(qint64 row, qint64 column) const
{
    // Negative positions are refused before the cast to unsigned.
    return row >= 0 && column >= 0 && m_selection->isSelectedRow(quint64(row), quint64(column));
}

// Tells whether the selection fills one rectangle. The sizes are written just for a rectangle of
// more than one cell, so callers set them to 1 beforehand.
bool QBSpreadSheetTable::isSelectionAdjacent(qint64* height, qint64* width) const
{
    const quint64 count = m_selection->selectedCellCount();
    if (count == 0)
        return false;
    if (count == 1)
        return true;
    // Builds the bounding box with exclusive ends, starting from extremes that the first range
    // replaces.
    quint64 top = std::numeric_limits<quint64>::max();
    quint64 left = top;
    quint64 bottom = 0;
    quint64 right = 0;
    for (const auto& range : m_selection->selectionRanges()) {
        if (range.rowRange().length == 0 || range.columnRange().length == 0)
            continue;
        top = std::min(top, range.rowRange().location);
        left = std::min(left, range.columnRange().location);
        bottom = std::max(bottom, range.rowRange().end());
        right = std::max(right, range.columnRange().end());
    }
    // The selection is a full rectangle when the box holds as many cells as are selected. Rows 1-2
    // by columns 0-2 make 6; with one corner missing the count is 5 and the answer is false.
    if ((bottom - top) * (right - left) != count)
        return false;
    if (height)
        *height = qint64(bottom - top);
    if (width)
        *width = qint64(right - left);
    return true;
}

qint64 QBSpreadSheetTable::rowCountInTable() const
{
    return model() ? model()->rowCount() : 0;
}

qint64 QBSpreadSheetTable::columnCountInTable() const
{
    return model() ? model()->columnCount() : 0;
}

void QBSpreadSheetTable::setCellHighlightColor(const QColor& color)
{
    // An invalid colour means the palette's highlight colour.
    m_cellHighlightColor = color.isValid() ? color : palette().color(QPalette::Highlight);
    m_cell->setHighlightColor(m_cellHighlightColor);
    viewport()->update();
}

// Replaces the selection with one cell and sends no row signal; a caller that needs one has to
// compare the rows itself.
void QBSpreadSheetTable::selectRowColumn(qint64 row, qint64 column)
{
    m_selection->selectRowRange(one(row), one(column));
    viewport()->update();
}

// Reports the change when rows were selected; deselectAll is the silent counterpart.
void QBSpreadSheetTable::clearSelection()
{
    const RowRuns before = selectedRowRuns();
    m_selection->clearSelection();
    viewport()->update();
    postIfRowsChanged(before);
}

// For callers that add a new selection right after and compare the rows once at the end.
void QBSpreadSheetTable::deselectAll()
{
    m_selection->clearSelection();
    viewport()->update();
}

void QBSpreadSheetTable::selectAll()
{
    const RowRuns before = selectedRowRuns();
    m_selection->clearSelection();
    const qint64 rows = rowCountInTable();
    const qint64 columns = columnCountInTable();
    // An empty table has no range to add, so the call then just clears.
    if (rows > 0 && columns > 0)
        m_selection->addRowRange(span(0, rows), span(0, columns));
    viewport()->update();
    postIfRowsChanged(before);
}

void QBSpreadSheetTable::selectRowIndexes(const std::set<quint64>& rows, bool extend)
{
    // Refused before anything changes, so the selection is intact after the exception.
    if (extend)
        throw std::logic_error(
            "QBSpreadSheetTable only supports selectRowIndexes:byExtendingSelection when byExtendingSelection is NO.");
    // Not extending: the rows replace the selection.
    m_selection->clearSelection();
    const qint64 columns = columnCountInTable();
    for (quint64 row : rows) {
        if (columns > 0)
            m_selection->addRowRange(QBIndexRange{row, 1}, span(0, columns));
    }
    viewport()->update();
    // Sent without comparing, so selecting the same rows again also notifies.
    postRowSelectionDidChangeNotification();
}

void QBSpreadSheetTable::handleColumnIndexMoved(quint64 oldIndex, quint64 newIndex)
{
    m_selection->handleColumnIndexMoved(oldIndex, newIndex);
}

void QBSpreadSheetTable::postRowSelectionDidChangeNotification()
{
    Q_EMIT rowSelectionDidChange();
}

void QBSpreadSheetTable::clearLineNumberSelection()
{
    // Does nothing when the vertical header is another kind of header.
    if (auto* ruler = qobject_cast<QBTableLineNumberRulerView*>(verticalHeader()))
        ruler->clearLineSelections();
}

bool QBSpreadSheetTable::shouldEditCell(qint64, qint64)
{
    return false;
}

// The caller takes the runs before it changes the selection and passes them here afterwards.
void QBSpreadSheetTable::postIfRowsChanged(const RowRuns& before)
{
    if (selectedRowRuns() != before)
        postRowSelectionDidChangeNotification();
}

// Needs a model, and does not ask shouldEditCell; the callers do. Scrolling comes first so that
// the editor opens on a visible cell.
void QBSpreadSheetTable::startEditing(qint64 row, qint64 column)
{
    const QModelIndex index = model()->index(int(row), int(column));
    scrollTo(index);
    edit(index);
}

bool QBSpreadSheetTable::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool began = QTableView::edit(index, trigger, event);
    // Remembered for closeEditor, which moves on from this cell. A refused edit leaves the earlier
    // value.
    if (began)
        m_editedIndex = index;
    return began;
}

void QBSpreadSheetTable::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    const bool forward = hint == QAbstractItemDelegate::EditNextItem;
    if (!forward && hint != QAbstractItemDelegate::EditPreviousItem) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    // Qt would move by its current index, which this table's selection does
    // not follow: the move starts from the cell that was edited.
    const QPersistentModelIndex edited = m_editedIndex;
    // Closed without a hint, so Qt makes no move of its own.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    // The persistent index becomes invalid if the row or column was removed meanwhile; there is
    // then no place to move from.
    if (!edited.isValid())
        return;
    const QHeaderView* header = horizontalHeader();
    const int step = forward ? 1 : -1;
    // Walks in displayed order, since columns can be dragged: with columns 0, 1, 2 shown as 2, 0,
    // 1, a step forward from 0 goes to 1. The walk stops at the end of the row without wrapping.
    for (int visual = header->visualIndex(edited.column()) + step; visual >= 0 && visual < header->count(); visual += step) {
        const int column = header->logicalIndex(visual);
        if (header->isSectionHidden(column))
            continue;
        selectRowColumn(edited.row(), column);
        // The first column not hidden ends the walk, editable or not; a cell that may not be
        // edited is selected and scrolled into view.
        if (shouldEditCell(edited.row(), column))
            startEditing(edited.row(), column);
        else
            scrollTo(model()->index(edited.row(), column));
        viewport()->update();
        return;
    }
}

void QBSpreadSheetTable::handleMouseDownSelection(const QBRowAndCol& cell, bool valid, Qt::KeyboardModifiers modifiers)
{
    // A press outside the cells drops the selection together with the anchor, so a following drag
    // has nothing to stretch from.
    if (!valid) {
        m_mouseDownRowAndCol.reset();
        m_keyboardCell.reset();
        clearSelection();
        return;
    }
    // A fresh press leaves no edge that Shift with an arrow was moving.
    m_hd = 0;
    m_vd = 0;
    m_mouseDownRowAndCol = cell;
    // Toggles the one cell and keeps the rest.
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) {
        if (m_selection->isSelectedRow(quint64(cell.row()), quint64(cell.col())))
            m_selection->removeSelectedRow(quint64(cell.row()), quint64(cell.col()));
        else
            m_selection->addSelectedRow(quint64(cell.row()), quint64(cell.col()));
    } else if (modifiers & Qt::ShiftModifier) {
        // The fixed corner is the selection's top-left cell, not the last one clicked, and must be
        // read before the clearing.
        const auto anchor = m_selection->topLeftCell();
        m_selection->clearSelection();
        if (anchor) {
            QBRowAndCol a = *anchor;
            QBRowAndCol b = cell;
            // A down-left or up-right pair becomes top-left and bottom-right corners.
            if ((a.row() < b.row() && a.col() > b.col()) || (a.row() > b.row() && a.col() < b.col())) {
                // Exchanging the columns leaves a pair of opposite corners that compare can order.
                // From (4,1) to (2,5) the pair becomes (4,5) and (2,1), and the swap below makes
                // it (2,1) and (4,5), which is 3 rows by 5 columns.
                const qint64 column = a.col();
                a.setCol(b.col());
                b.setCol(column);
            }
            if (QBSpreadsheetSelectionHelper::compare(a, b) > 0)
                std::swap(a, b);
            if (a != b)
                m_selection->addRowRange(span(a.row(), b.row() - a.row() + 1), span(a.col(), b.col() - a.col() + 1));
        }
    } else {
        // This sends its own row signal if rows were selected, so listeners can see an empty
        // selection before the new one is reported.
        clearSelection();
        m_selection->addSelectedRow(quint64(cell.row()), quint64(cell.col()));
    }
    m_keyboardCell.reset();
    viewport()->update();
}

void QBSpreadSheetTable::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // -1 stands for a press outside the cells.
    m_clickedRow = index.isValid() ? index.row() : -1;
    m_clickedColumn = index.isValid() ? index.column() : -1;
    // Other buttons do not touch the selection here; the menu's selection is settled in
    // contextMenuEvent.
    if (event->button() != Qt::LeftButton) {
        QTableView::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // Taken before the press changes anything and kept until the release, which compares against
    // it.
    m_rowsAtMouseDown = selectedRowRuns();
    clearLineNumberSelection();
    const QBRowAndCol cell(m_clickedRow, m_clickedColumn);
    handleMouseDownSelection(cell, index.isValid(), event->modifiers());
    if (!index.isValid()) {
        postIfRowsChanged(m_rowsAtMouseDown);
        return;
    }
    m_lastDragRowAndCol = cell;
    // A Ctrl or Meta press toggles a cell and starts no drag, so its row change is reported at
    // once. Other presses report on release.
    m_tracking = !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    if (!m_tracking)
        postIfRowsChanged(m_rowsAtMouseDown);
}

void QBSpreadSheetTable::mouseMoveEvent(QMouseEvent* event)
{
    if (m_tracking && (event->buttons() & Qt::LeftButton)) {
        m_isDragging = true;
        // Qt's handler is skipped during a drag, since the table does its own selecting.
        updateMouseDragged(event->position().toPoint());
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void QBSpreadSheetTable::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_tracking && event->button() == Qt::LeftButton) {
        if (m_dragUpdateTimer.isActive()) {
            m_dragUpdateTimer.stop();
            // An empty date lifts the time limit, so the waiting position is applied now and the
            // selection ends where the mouse did.
            m_lastDraggedDate = QDateTime();
            updateMouseDragged(m_pendingDragPosition);
        }
        m_tracking = false;
        m_isDragging = false;
        postIfRowsChanged(m_rowsAtMouseDown);
        // Qt's release handler is skipped, so the signal is sent here. Over empty space within the
        // table the index is invalid, and receivers have to check it.
        if (rect().contains(event->position().toPoint()))
            Q_EMIT clicked(indexAt(event->position().toPoint()));
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

void QBSpreadSheetTable::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Qt sends the second press as this event rather than as a press, so mousePressEvent does not
    // run again for it.
    if (index.isValid() && event->button() == Qt::LeftButton && shouldEditCell(index.row(), index.column())) {
        startEditing(index.row(), index.column());
        return;
    }
    // A second click keeps the selection; the view's double-click signal still fires.
    if (index.isValid())
        Q_EMIT doubleClicked(index);
}

void QBSpreadSheetTable::updateMouseDragged(const QPoint& position)
{
    if (!m_mouseDownRowAndCol)
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (m_lastDraggedDate.isValid() && m_lastDraggedDate.msecsTo(now) < 100) {
        // Applied at most every 100 ms; the last position still arrives.
        m_pendingDragPosition = position;
        // Starting a running timer restarts it, so during quick moves it waits 150 ms from the
        // latest one held back.
        m_dragUpdateTimer.start();
        return;
    }
    // Compared per drag step, so listeners hear of new rows while the mouse is still down.
    const RowRuns before = selectedRowRuns();
    m_lastDraggedDate = now;
    const QModelIndex index = indexAt(position);
    if (index.isValid()) {
        const QBRowAndCol cell(index.row(), index.column());
        // A move within the same cell cannot change the rectangle.
        if (cell != m_lastDragRowAndCol) {
            const QBRowAndCol a = QBRowAndCol::theTopLeftMostForRectangleMadeBy(*m_mouseDownRowAndCol, cell);
            const QBRowAndCol b = QBRowAndCol::theBottomRightMostForRectangleMadeBy(*m_mouseDownRowAndCol, cell);
            // Both corners belong to the rectangle, hence the added 1. From anchor (5,4) to (2,6)
            // the corners are (2,4) and (5,6): 4 rows by 3 columns.
            m_selection->selectRowRange(span(a.row(), b.row() - a.row() + 1), span(a.col(), b.col() - a.col() + 1));
            m_lastDragRowAndCol = cell;
        }
    }
    viewport()->update();
    postIfRowsChanged(before);
}

void QBSpreadSheetTable::contextMenuEvent(QContextMenuEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    const QModelIndex index = indexAt(event->pos());
    // Cleared first, so a menu opened outside the cells is not tied to an earlier cell.
    m_contextMenuCell.reset();
    if (index.isValid()) {
        m_contextMenuCell = QBRowAndCol(index.row(), index.column());
        m_mouseDownRowAndCol = QBRowAndCol(index.row(), index.column());
        // A click inside the selection keeps it, so the menu can act on all of it; a click
        // elsewhere moves the selection to that cell.
        if (!isCellSelected(index.row(), index.column())) {
            const RowRuns before = selectedRowRuns();
            clearLineNumberSelection();
            // The silent form, so that clearing and adding together send at most one signal.
            deselectAll();
            m_selection->addSelectedRow(quint64(index.row()), quint64(index.column()));
            postIfRowsChanged(before);
        }
        viewport()->update();
    }
    QTableView::contextMenuEvent(event);
}

void QBSpreadSheetTable::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    // The drawn state depends on the focus, so the cells must be repainted when it comes or goes.
    viewport()->update();
}

void QBSpreadSheetTable::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    viewport()->update();
}

// Gives the rows that count as visible for scrolling. A first row cut off at the top is left out,
// and so is the row at the bottom edge: with 10 at the top and 30 at the bottom the range is 10
// with length 20, rows 10 to 29. Both results are 0 without rows.
void QBSpreadSheetTable::visibleRowRange(quint64* start, quint64* length) const
{
    *start = 0;
    *length = 0;
    const int rows = model() ? model()->rowCount() : 0;
    if (rows == 0)
        return;
    int first = rowAt(0);
    if (first < 0)
        first = 0;
    if (rowViewportPosition(first) < 0 && first + 1 < rows)
        ++first;
    int last = rowAt(viewport()->height() - 1);
    // No row at the bottom edge means the rows end above it, so the last row is taken.
    if (last < 0)
        last = rows - 1;
    *start = quint64(first);
    *length = last > first ? quint64(last - first) : 0;
}

std::set<qint64> QBSpreadSheetTable::visibleColumns() const
{
    std::set<qint64> columns;
    const int count = model() ? model()->columnCount() : 0;
    for (int column = 0; column < count; ++column) {
        const int x = columnViewportPosition(column);
        // A column that is partly in view counts as visible.
        if (x + columnWidth(column) > 0 && x < viewport()->width())
            columns.insert(column);
    }
    return columns;
}

// Changes the given selection for an arrow key and returns false for other keys. True means the
// key was an arrow, even if the selection could not move. The scroll targets are written when the
// new cell or moving edge is outside the visible range, and stay empty otherwise.
bool QBSpreadSheetTable::handleArrowKeys(int key, const ArrowContext& c, QBSpreadsheetSelectionHelper& selection,
                                         std::optional<qint64>* scrollRow, std::optional<qint64>* scrollColumn,
                                         int& vd, int& hd)
{
    if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Down && key != Qt::Key_Up)
        return false;
    const QBRowAndCol& t = c.topLeft;
    // One past the last row counted as visible.
    const qint64 end = qint64(c.visibleRowStart + c.visibleRowLength);
    const auto columnHidden = [&](qint64 column) { return !c.visibleColumns.count(column); };
    const auto rowAtOrBeyondEnd = [&](qint64 row) { return row >= end; };
    const auto rowOutside = [&](qint64 row) { return row < qint64(c.visibleRowStart) || row >= end; };
    const auto select = [&](qint64 row, qint64 column, qint64 h, qint64 w) {
        selection.selectRowRange(span(row, h), span(column, w));
    };

    // Without Shift the step starts at the top-left cell and leaves one cell selected, whatever
    // the size was.
    if (!c.shift) {
        switch (key) {
        case Qt::Key_Left: {
            hd = vd = 0;
            // In column 0 the target is column 0 again, so Left still reduces a larger selection
            // to one cell. At the other three borders the key leaves the selection as it is.
            const qint64 column = t.col() > 0 ? t.col() - 1 : 0;
            select(t.row(), column, 1, 1);
            if (columnHidden(column))
                *scrollColumn = column;
            break;
        }
        case Qt::Key_Right:
            if (t.col() >= c.maxColumns - 1)
                break;
            hd = vd = 0;
            select(t.row(), t.col() + 1, 1, 1);
            if (columnHidden(t.col() + 1))
                *scrollColumn = t.col() + 1;
            break;
        case Qt::Key_Down:
            if (t.row() >= c.maxRows - 1)
                break;
            hd = vd = 0;
            select(t.row() + 1, t.col(), 1, 1);
            if (rowAtOrBeyondEnd(t.row() + 1))
                *scrollRow = t.row() + 1;
            break;
        case Qt::Key_Up:
            if (t.row() == 0)
                break;
            hd = vd = 0;
            select(t.row() - 1, t.col(), 1, 1);
            if (rowOutside(t.row() - 1))
                *scrollRow = t.row() - 1;
            break;
        }
        return true;
    }

    // The first Shift+arrow decides which edge moves: hd 1 is the right edge and 2 the left, vd 1
    // is the top and 2 the bottom, 0 is undecided. The opposite arrow then shrinks the selection
    // from that edge.
    if (key == Qt::Key_Left && hd == 0)
        hd = 2;
    else if (key == Qt::Key_Right && hd == 0)
        hd = 1;
    else if (key == Qt::Key_Down && vd == 0)
        vd = 2;
    else if (key == Qt::Key_Up && vd == 0)
        vd = 1;
    // keyPressEvent has just reduced the scattered selection to its top-left cell; this press sets
    // the direction and the next one extends.
    if (!c.isRectangle)
        return true;

    const qint64 h = c.height;
    const qint64 w = c.width;
    switch (key) {
    case Qt::Key_Left:
        // The right edge moves back: columns 3 to 6 (width 4) become 3 to 5, and the new edge is 3
        // + 4 - 2 = 5.
        if (hd == 1 && w >= 2) {
            select(t.row(), t.col(), h, w - 1);
            if (columnHidden(t.col() + w - 2))
                *scrollColumn = t.col() + w - 2;
            break;
        }
        // At width 1 there is nothing left to shrink, so the direction turns and the selection
        // grows to the left.
        if (hd == 1)
            hd = 2;
        if (t.col() > 0) {
            select(t.row(), t.col() - 1, h, w + 1);
            if (columnHidden(t.col() - 1))
                *scrollColumn = t.col() - 1;
        }
        break;
    case Qt::Key_Right:
        // The left edge moves back: columns 3 to 6 become 4 to 6, and 4 is the column to keep in
        // view.
        if (hd == 2 && w >= 2) {
            select(t.row(), t.col() + 1, h, w - 1);
            if (columnHidden(t.col() + 1))
                *scrollColumn = t.col() + 1;
            break;
        }
        if (hd == 2)
            hd = 1;
        // With 8 columns, 3 to 6 grows to 3 to 7 because 3 + 4 is below 8; at width 5 the sum is 8
        // and the growth stops.
        if (t.col() < c.maxColumns - 1 && t.col() + w < c.maxColumns) {
            select(t.row(), t.col(), h, w + 1);
            if (columnHidden(t.col() + w))
                *scrollColumn = t.col() + w;
        }
        break;
    case Qt::Key_Down:
        // The top edge moves down, so the first row leaves the selection and the next becomes the
        // edge.
        if (vd == 1 && h >= 2) {
            select(t.row() + 1, t.col(), h - 1, w);
            if (rowAtOrBeyondEnd(t.row() + 1) && t.row() + 1 < c.maxRows)
                *scrollRow = t.row() + 1;
            break;
        }
        if (vd == 1)
            vd = 2;
        // Grows at the bottom until the last row is included; the row added is t.row() + h.
        if (t.row() < c.maxRows - 1 && t.row() + h < c.maxRows) {
            select(t.row(), t.col(), h + 1, w);
            if (rowAtOrBeyondEnd(t.row() + h))
                *scrollRow = t.row() + h;
        }
        break;
    case Qt::Key_Up:
        // The bottom edge moves up: rows 2 to 5 (height 4) become 2 to 4, and the new edge is 2 +
        // 4 - 2 = 4.
        if (vd == 2 && h >= 2) {
            select(t.row(), t.col(), h - 1, w);
            if (rowOutside(t.row() + h - 2) && t.row() + h - 2 < c.maxRows)
                *scrollRow = t.row() + h - 2;
            break;
        }
        if (vd == 2)
            vd = 1;
        // Grows at the top; in row 0 there is no row to add.
        if (t.row() > 0) {
            select(t.row() - 1, t.col(), h + 1, w);
            if (rowOutside(t.row() - 1))
                *scrollRow = t.row() - 1;
        }
        break;
    }
    return true;
}

void QBSpreadSheetTable::keyPressEvent(QKeyEvent* event)
{
    // Edit > Select All reaches the grid as its key: every cell, also with
    // none selected before.
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        event->accept();
        return;
    }
    // A modifier pressed alone is no key of the grid's; it must not collapse the selection.
    const int pressed = event->key();
    const bool modifierOnly = pressed == Qt::Key_Shift || pressed == Qt::Key_Control || pressed == Qt::Key_Alt ||
                              pressed == Qt::Key_Meta || pressed == Qt::Key_AltGr;
    // Without a selection there is no cell to start from, so the key is left to the parent.
    if (modifierOnly || m_selection->selectedCellCount() == 0) {
        event->ignore();
        return;
    }
    const RowRuns before = selectedRowRuns();
    // A single cell leaves these untouched in isSelectionAdjacent, so they must start at 1.
    qint64 height = 1;
    qint64 width = 1;
    const bool rectangle = isSelectionAdjacent(&height, &width);
    // Has a value because the selection is not empty at this point.
    const QBRowAndCol t = *m_selection->topLeftCell();
    // A scattered selection is first reduced to its top-left cell, which Return or an arrow then
    // works on. The rectangle flag keeps its earlier value for handleArrowKeys.
    if (!rectangle) {
        clearLineNumberSelection();
        m_hd = m_vd = 0;
        m_selection->selectRowRange(one(t.row()), one(t.col()));
    }
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Return opens the cell if that is allowed and does not move the selection.
        if (state() != QAbstractItemView::EditingState) {
            if (shouldEditCell(t.row(), t.col()))
                startEditing(t.row(), t.col());
            postIfRowsChanged(before);
            return;
        }
    } else {
        ArrowContext context;
        context.shift = event->modifiers() & Qt::ShiftModifier;
        context.isRectangle = rectangle;
        context.topLeft = t;
        visibleRowRange(&context.visibleRowStart, &context.visibleRowLength);
        context.visibleColumns = visibleColumns();
        context.height = height;
        context.width = width;
        context.maxRows = rowCountInTable();
        context.maxColumns = columnCountInTable();
        std::optional<qint64> scrollRow;
        std::optional<qint64> scrollColumn;
        if (!handleArrowKeys(key, context, *m_selection, &scrollRow, &scrollColumn, m_vd, m_hd)) {
            event->ignore();
            return;
        }
        clearLineNumberSelection();
        // scrollTo needs a whole cell. A row target borrows the top-left column if no column was
        // given; a column target alone takes the row at the top of the view, so that the table
        // scrolls sideways.
        if (scrollRow)
            scrollTo(model()->index(int(*scrollRow), scrollColumn ? int(*scrollColumn) : int(t.col())));
        else if (scrollColumn)
            scrollTo(model()->index(rowAt(0) < 0 ? 0 : rowAt(0), int(*scrollColumn)));
    }
    viewport()->update();
    m_keyboardCell.reset();
    // Set just while a single cell is selected; a larger selection has no keyboard cell.
    if (m_selection->selectedCellCount() == 1)
        m_keyboardCell = m_selection->topLeftCell();
    postIfRowsChanged(before);
}

#include "moc_QBSpreadSheetTable.cpp"
