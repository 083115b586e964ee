#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Grid/QBRowAndCol.h>
#include <MorrowCore/Grid/QBSpreadhsheetSelectionRange.h>

#include <QList>

#include <functional>
#include <memory>
#include <optional>
#include <set>

// The contract of a spreadsheet selection: rectangles of cells, kept by row
// and column index only. Every operation of this base stops the process
// with "<class>:<operation> must be overridden in a subclass/category".
// Rows and columns are compared as unsigned values. Main thread only.
class MORROWCORE_EXPORT QBSpreadsheetSelector {
public:
    using CellBlock = std::function<void(quint64 row, quint64 column, bool* stop)>;

    virtual ~QBSpreadsheetSelector();

    // Visits every selected cell once, row by row, columns ascending.
    virtual void enumerateSelectedCells(const CellBlock& block) const;
    // A deep copy of the receiver's class.
    virtual std::shared_ptr<QBSpreadsheetSelector> copy() const;
    virtual void addRowRange(QBIndexRange rowRange, QBIndexRange columnRange);
    virtual QList<QBRowAndCol> selectedCells() const;
    // Sum over the rectangles (overlaps count twice).
    virtual quint64 selectedCellCount() const;
    virtual std::set<quint64> selectedRowIndexes() const;
    virtual quint64 selectedRowCount() const;
    virtual quint64 selectedColumnCount() const;
    virtual void clearSelection();
    virtual bool isAnyCellInRowSelected(quint64 row) const;
    virtual bool isSelectedRow(quint64 row, quint64 column) const;
    virtual void removeSelectedRow(quint64 row, quint64 column);
    virtual void removeSelections(const QList<QBRowAndCol>& cells);
    virtual void addSelectedRow(quint64 row, quint64 column);
    virtual void addSelection(const QList<QBRowAndCol>& cells);
    virtual void setSelection(const QList<QBRowAndCol>& cells);
    // Nothing when the selection is empty.
    virtual std::optional<QBRowAndCol> topLeftCell() const;
    virtual std::optional<QBRowAndCol> bottomRightCell() const;
    // Clears, then keeps exactly this rectangle.
    virtual void selectRowRange(QBIndexRange rowRange, QBIndexRange columnRange);
    virtual void handleColumnIndexMoved(quint64 oldIndex, quint64 newIndex);
};
