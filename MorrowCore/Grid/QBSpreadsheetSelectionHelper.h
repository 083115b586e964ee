#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Grid/QBSpreadsheetSelector.h>

// The grid's spreadsheet selection: an ordered list of rectangles that stays
// short because neighbours forming a rectangle merge. Rectangles may overlap;
// the list order decides which range absorbs which and breaks ties in
// reading order. Main thread only.
class MORROWCORE_EXPORT QBSpreadsheetSelectionHelper : public QBSpreadsheetSelector {
public:
    void enumerateSelectedCells(const CellBlock& block) const override;
    std::shared_ptr<QBSpreadsheetSelector> copy() const override;
    // Ignored when both lengths are 0 or one range already covers it whole.
    void addRowRange(QBIndexRange rowRange, QBIndexRange columnRange) override;
    quint64 selectedCellCount() const override;
    std::set<quint64> selectedRowIndexes() const override;
    quint64 selectedRowCount() const override;
    quint64 selectedColumnCount() const override;
    void clearSelection() override;
    bool isAnyCellInRowSelected(quint64 row) const override;
    bool isSelectedRow(quint64 row, quint64 column) const override;
    // Cuts the cell out: its column above and below it, the columns to
    // either side at full height.
    void removeSelectedRow(quint64 row, quint64 column) override;
    void removeSelections(const QList<QBRowAndCol>& cells) override;
    void addSelectedRow(quint64 row, quint64 column) override;
    // One 1 x 1 range per cell, then one merge.
    void addSelection(const QList<QBRowAndCol>& cells) override;
    void setSelection(const QList<QBRowAndCol>& cells) override;
    std::optional<QBRowAndCol> topLeftCell() const override;
    // The last cell of the range that sorts last, not the greatest cell.
    std::optional<QBRowAndCol> bottomRightCell() const override;
    void selectRowRange(QBIndexRange rowRange, QBIndexRange columnRange) override;
    void handleColumnIndexMoved(quint64 oldIndex, quint64 newIndex) override;

    // -1, 0 or 1 by row, then column, as signed values.
    static int compare(const QBRowAndCol& a, const QBRowAndCol& b);
    // The ranges by first row, then first column, then list order.
    QList<QBSpreadhsheetSelectionRange> sortedSelections() const;
    void mergeSections();
    // One merging pass; true when a range was merged away.
    bool doMergeSections();

    const QList<QBSpreadhsheetSelectionRange>& selectionRanges() const { return m_selectionRanges; }
    // "<QBSpreadsheetSelectionHelper: totalSelectedCells = 8, numberOfRanges = 2>\n" and a line per range.
    QString description() const;

private:
    QList<QBSpreadhsheetSelectionRange> m_selectionRanges;
};
