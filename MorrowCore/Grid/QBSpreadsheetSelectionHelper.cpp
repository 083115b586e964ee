/*
 * Keeps a spreadsheet selection as a list of rectangles and answers questions about it by walking
 * that list. Adding and removing cells edit the list and then merge neighbours until no pair fits
 * together, which limits growth but does not remove overlaps. Queries therefore deal with overlap
 * themselves: the enumeration and the row and column counts see a shared index once, while the
 * cell count adds up areas. A moved column is handled by rebuilding the list in a second helper
 * through the normal add path.
 */
#include "QBSpreadsheetSelectionHelper.h"

#include <QBCore/Logging/QBLogHelper.h>

#include <algorithm>
#include <limits>

namespace {

QBIndexRange single(quint64 index)
{
    return {index, 1};
}

} // namespace

void QBSpreadsheetSelectionHelper::enumerateSelectedCells(const CellBlock& block) const
{
    if (m_selectionRanges.isEmpty() || !block)
        return;
    bool stop = false;
    // One rectangle cannot overlap itself, so the plain nested loop already visits each cell once
    // in reading order.
    if (m_selectionRanges.size() == 1) {
        const QBSpreadhsheetSelectionRange& range = m_selectionRanges.first();
        for (quint64 row = range.firstRow(); row < range.rowEnd(); ++row) {
            for (quint64 column = range.firstColumn(); column < range.columnEnd(); ++column) {
                block(row, column, &stop);
                if (stop)
                    return;
            }
        }
        return;
    }

    // Row by row over the union of the ranges; each row's column runs are
    // merged so that overlapping ranges visit a cell once.
    quint64 lastRowEnd = 0;
    for (const QBSpreadhsheetSelectionRange& range : m_selectionRanges)
        lastRowEnd = std::max(lastRowEnd, range.rowEnd());
    // The range that sorts first has the smallest first row, so no selected row lies above this
    // start.
    quint64 row = sortedSelections().first().firstRow();
    while (row < lastRowEnd) {
        QList<QBIndexRange> runs;
        // The maximum stands for "no range starts further down".
        quint64 nextStart = std::numeric_limits<quint64>::max();
        for (const QBSpreadhsheetSelectionRange& range : m_selectionRanges) {
            // A range without columns adds no run, so a row held just by such ranges counts as
            // empty.
            if (range.containsRow(row) && range.columnRange().length != 0)
                runs.append(range.columnRange());
            else if (range.firstRow() > row)
                nextStart = std::min(nextStart, range.firstRow());
        }
        if (runs.isEmpty()) {
            // Pass over rows that no range holds.
            if (nextStart == std::numeric_limits<quint64>::max())
                return;
            // With ranges on rows 0 to 1 and 1000 to 1001, the walk jumps from row 2 straight to
            // row 1000.
            row = nextStart;
            continue;
        }
        std::sort(runs.begin(), runs.end(),
                  [](const QBIndexRange& a, const QBIndexRange& b) { return a.location < b.location; });
        // The first column not yet visited in this row; it has no meaning until started is true.
        quint64 next = 0;
        bool started = false;
        for (const QBIndexRange& run : std::as_const(runs)) {
            // Runs {2, 3} and {4, 4} visit columns 2 to 4, then continue at 5 instead of 4 and end
            // at 7.
            quint64 column = started ? std::max(next, run.location) : run.location;
            for (; column < run.end(); ++column) {
                block(row, column, &stop);
                if (stop)
                    return;
            }
            // The maximum stops a contained run from moving next back: after {0, 10}, the run {2,
            // 3} leaves it at 10.
            next = started ? std::max(next, run.end()) : run.end();
            started = true;
        }
        ++row;
    }
}

std::shared_ptr<QBSpreadsheetSelector> QBSpreadsheetSelectionHelper::copy() const
{
    auto copied = std::make_shared<QBSpreadsheetSelectionHelper>();
    copied->m_selectionRanges = m_selectionRanges;
    return copied;
}

void QBSpreadsheetSelectionHelper::addRowRange(QBIndexRange rowRange, QBIndexRange columnRange)
{
    if (rowRange.length == 0 && columnRange.length == 0)
        return;
    const quint64 lastRow = rowRange.location + rowRange.length - 1;
    const quint64 lastColumn = columnRange.location + columnRange.length - 1;
    // Two opposite corners inside one range prove that the whole rectangle is inside. An area
    // covered just by several ranges together is still appended and overlaps them.
    for (const QBSpreadhsheetSelectionRange& range : std::as_const(m_selectionRanges)) {
        if (range.containsCell(rowRange.location, columnRange.location) && range.containsCell(lastRow, lastColumn))
            return;
    }
    m_selectionRanges.append(QBSpreadhsheetSelectionRange(rowRange, columnRange));
    mergeSections();
}

quint64 QBSpreadsheetSelectionHelper::selectedCellCount() const
{
    quint64 count = 0;
    // Two 2 x 2 ranges sharing one cell give 8 here, while enumerateSelectedCells visits 7 cells.
    for (const QBSpreadhsheetSelectionRange& range : m_selectionRanges)
        count += range.rowRange().length * range.columnRange().length;
    return count;
}

std::set<quint64> QBSpreadsheetSelectionHelper::selectedRowIndexes() const
{
    // The set drops rows that several ranges share and returns the rest in ascending order. Its
    // cost grows with the number of selected rows, not of ranges.
    std::set<quint64> rows;
    for (const QBSpreadhsheetSelectionRange& range : m_selectionRanges) {
        for (quint64 row = range.firstRow(); row < range.rowEnd(); ++row)
            rows.insert(row);
    }
    return rows;
}

quint64 QBSpreadsheetSelectionHelper::selectedRowCount() const
{
    return selectedRowIndexes().size();
}

quint64 QBSpreadsheetSelectionHelper::selectedColumnCount() const
{
    std::set<quint64> columns;
    for (const QBSpreadhsheetSelectionRange& range : m_selectionRanges) {
        for (quint64 column = range.firstColumn(); column < range.columnEnd(); ++column)
            columns.insert(column);
    }
    return columns.size();
}

void QBSpreadsheetSelectionHelper::clearSelection()
{
    m_selectionRanges.clear();
}

bool QBSpreadsheetSelectionHelper::isAnyCellInRowSelected(quint64 row) const
{
    return std::any_of(m_selectionRanges.cbegin(), m_selectionRanges.cend(),
                       [row](const QBSpreadhsheetSelectionRange& range) { return range.containsRow(row); });
}

bool QBSpreadsheetSelectionHelper::isSelectedRow(quint64 row, quint64 column) const
{
    return std::any_of(m_selectionRanges.cbegin(), m_selectionRanges.cend(),
                       [row, column](const QBSpreadhsheetSelectionRange& range) {
                           return range.containsCell(row, column);
                       });
}

void QBSpreadsheetSelectionHelper::removeSelectedRow(quint64 row, quint64 column)
{
    QList<QBSpreadhsheetSelectionRange> kept;
    QList<QBSpreadhsheetSelectionRange> pieces;
    // Each range holding the cell is cut, since one overlapping range left whole would keep the
    // cell selected.
    for (const QBSpreadhsheetSelectionRange& range : std::as_const(m_selectionRanges)) {
        if (!range.containsCell(row, column)) {
            kept.append(range);
            continue;
        }
        // containsCell was true, so both lengths are at least 1 and these subtractions cannot
        // wrap.
        const quint64 lastRow = range.rowEnd() - 1;
        const quint64 lastColumn = range.columnEnd() - 1;
        // Removing (1, 1) from rows 0 to 2, columns 0 to 2 leaves (0, 1), (2, 1) and the full
        // columns 0 and 2. The tests skip pieces that would be empty when the cell lies on an
        // edge.
        if (range.firstRow() != row)
            pieces.append({{range.firstRow(), row - range.firstRow()}, single(column)});
        if (lastRow != row)
            pieces.append({{row + 1, lastRow - row}, single(column)});
        if (range.firstColumn() != column)
            pieces.append({range.rowRange(), {range.firstColumn(), column - range.firstColumn()}});
        if (lastColumn != column)
            pieces.append({range.rowRange(), {column + 1, lastColumn - column}});
    }
    m_selectionRanges = kept + pieces;
    mergeSections();
}

void QBSpreadsheetSelectionHelper::removeSelections(const QList<QBRowAndCol>& cells)
{
    for (const QBRowAndCol& cell : cells)
        removeSelectedRow(quint64(cell.row()), quint64(cell.col()));
}

void QBSpreadsheetSelectionHelper::addSelectedRow(quint64 row, quint64 column)
{
    addRowRange(single(row), single(column));
}

void QBSpreadsheetSelectionHelper::addSelection(const QList<QBRowAndCol>& cells)
{
    // There is no test for covered cells here, unlike addSelectedRow, so a cell that is already
    // selected gets a second range and counts twice in selectedCellCount.
    for (const QBRowAndCol& cell : cells)
        m_selectionRanges.append({single(quint64(cell.row())), single(quint64(cell.col()))});
    mergeSections();
}

void QBSpreadsheetSelectionHelper::setSelection(const QList<QBRowAndCol>& cells)
{
    // Clearing first makes this a replacement; an empty list leaves nothing selected.
    clearSelection();
    addSelection(cells);
}

std::optional<QBRowAndCol> QBSpreadsheetSelectionHelper::topLeftCell() const
{
    if (m_selectionRanges.isEmpty())
        return std::nullopt;
    // This is the start of one range, not a bounding box: ranges starting at (0, 5) and (2, 1)
    // give (0, 5).
    const QBSpreadhsheetSelectionRange first = sortedSelections().first();
    return QBRowAndCol(qint64(first.firstRow()), qint64(first.firstColumn()));
}

std::optional<QBRowAndCol> QBSpreadsheetSelectionHelper::bottomRightCell() const
{
    if (m_selectionRanges.isEmpty())
        return std::nullopt;
    // With rows 0 to 9, columns 0 to 9 and a separate range at (2, 3), the result is (2, 3),
    // because that range starts later.
    const QBSpreadhsheetSelectionRange last = sortedSelections().last();
    return QBRowAndCol(qint64(last.rowEnd() - 1), qint64(last.columnEnd() - 1));
}

void QBSpreadsheetSelectionHelper::selectRowRange(QBIndexRange rowRange, QBIndexRange columnRange)
{
    m_selectionRanges = {QBSpreadhsheetSelectionRange(rowRange, columnRange)};
}

void QBSpreadsheetSelectionHelper::handleColumnIndexMoved(quint64 oldIndex, quint64 newIndex)
{
    QBSpreadsheetSelectionHelper moved;
    const quint64 low = std::min(oldIndex, newIndex);
    for (const QBSpreadhsheetSelectionRange& range : std::as_const(m_selectionRanges)) {
        const quint64 lastColumn = range.columnEnd() - 1;
        // A range wholly left or right of the span between the two indexes keeps its columns,
        // because the move shifts nothing there.
        if (lastColumn < low || (range.firstColumn() > oldIndex && range.firstColumn() > newIndex)) {
            moved.addRowRange(range.rowRange(), range.columnRange());
            continue;
        }
        QBLog(QStringLiteral("Need to handle columns individually"));
        // Columns in one range can move by different amounts, so each is placed alone and
        // addRowRange joins the results again.
        for (quint64 column = range.firstColumn(); column < range.columnEnd(); ++column) {
            quint64 target;
            // Moving 2 to 5 with columns 1 to 3 selected: 1 stays, 2 becomes 5 and 3 becomes 2,
            // which leaves columns 1 to 2 and 5. Moving 5 to 2 instead shifts columns 2 to 4 right
            // by one.
            if (column == oldIndex)
                target = newIndex;
            else if (column < low || (column > oldIndex && column > newIndex))
                target = column;
            else
                target = column > oldIndex ? column - 1 : column + 1;
            moved.addRowRange(range.rowRange(), single(target));
        }
    }
    // Assigned after the loop, because the loop still reads the old list.
    m_selectionRanges = moved.m_selectionRanges;
}

int QBSpreadsheetSelectionHelper::compare(const QBRowAndCol& a, const QBRowAndCol& b)
{
    if (a.row() != b.row())
        return a.row() < b.row() ? -1 : 1;
    if (a.col() != b.col())
        return a.col() < b.col() ? -1 : 1;
    return 0;
}

QList<QBSpreadhsheetSelectionRange> QBSpreadsheetSelectionHelper::sortedSelections() const
{
    QList<QBSpreadhsheetSelectionRange> sorted = m_selectionRanges;
    // A stable sort keeps list order for ranges with the same first cell, so topLeftCell and
    // bottomRightCell give repeatable answers.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QBSpreadhsheetSelectionRange& a, const QBSpreadhsheetSelectionRange& b) {
                         if (a.firstRow() != b.firstRow())
                             return a.firstRow() < b.firstRow();
                         return a.firstColumn() < b.firstColumn();
                     });
    return sorted;
}

void QBSpreadsheetSelectionHelper::mergeSections()
{
    // One merge can make the next possible: four single cells of a 2 x 2 block become two rows in
    // the first pass and one rectangle in the second. Each successful pass removes at least one
    // range, so the loop ends.
    while (doMergeSections()) {
    }
}

bool QBSpreadsheetSelectionHelper::doMergeSections()
{
    if (m_selectionRanges.size() < 2)
        return false;
    std::set<qsizetype> mergedAway;
    for (qsizetype i = 0; i < m_selectionRanges.size(); ++i) {
        if (mergedAway.count(i))
            continue;
        QBSpreadhsheetSelectionRange& q = m_selectionRanges[i];
        // Starting past the highest index merged away keeps a range from being absorbed twice.
        // Candidates skipped this way get their turn in the next pass.
        for (qsizetype j = mergedAway.empty() ? 0 : *mergedAway.rbegin() + 1; j < m_selectionRanges.size(); ++j) {
            if (j == i)
                continue;
            const QBSpreadhsheetSelectionRange& r = m_selectionRanges.at(j);
            // The range grows to the right or downwards, and just when the other axis matches
            // exactly. A neighbour to the left or above is joined when the outer loop reaches that
            // neighbour.
            if (q.rowRange() == r.rowRange() && r.firstColumn() == q.columnEnd()) {
                q.setColumnRange({q.firstColumn(), r.columnEnd() - q.firstColumn()});
                mergedAway.insert(j);
            } else if (q.columnRange() == r.columnRange() && r.firstRow() == q.rowEnd()) {
                q.setRowRange({q.firstRow(), r.rowEnd() - q.firstRow()});
                mergedAway.insert(j);
            }
        }
    }
    if (mergedAway.empty())
        return false;
    // Removing from the highest index down keeps the remaining indexes valid.
    for (auto it = mergedAway.rbegin(); it != mergedAway.rend(); ++it)
        m_selectionRanges.removeAt(*it);
    return true;
}

QString QBSpreadsheetSelectionHelper::description() const
{
    QString text = QStringLiteral("<QBSpreadsheetSelectionHelper: totalSelectedCells = %1, numberOfRanges = %2>\n")
                       .arg(selectedCellCount())
                       .arg(m_selectionRanges.size());
    for (const QBSpreadhsheetSelectionRange& range : m_selectionRanges)
        text += QStringLiteral("  %1\n").arg(range.description());
    return text;
}
