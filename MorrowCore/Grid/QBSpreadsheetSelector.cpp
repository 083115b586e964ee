#include "QBSpreadsheetSelector.h"

#include "Client/MorrowOverride.h"

#define MORROW_ABSTRACT(operation) MorrowRaiseMustBeOverridden(typeid(*this), operation)

QBSpreadsheetSelector::~QBSpreadsheetSelector() = default;

void QBSpreadsheetSelector::enumerateSelectedCells(const CellBlock&) const
{
    MORROW_ABSTRACT("enumerateSelectedCells:");
}

std::shared_ptr<QBSpreadsheetSelector> QBSpreadsheetSelector::copy() const
{
    MORROW_ABSTRACT("copyWithZone:");
}

void QBSpreadsheetSelector::addRowRange(QBIndexRange, QBIndexRange)
{
    MORROW_ABSTRACT("addRowRange:columnRange:");
}

QList<QBRowAndCol> QBSpreadsheetSelector::selectedCells() const
{
    MORROW_ABSTRACT("selectedCells");
}

quint64 QBSpreadsheetSelector::selectedCellCount() const
{
    MORROW_ABSTRACT("selectedCellCount");
}

std::set<quint64> QBSpreadsheetSelector::selectedRowIndexes() const
{
    MORROW_ABSTRACT("selectedRowIndexes");
}

quint64 QBSpreadsheetSelector::selectedRowCount() const
{
    MORROW_ABSTRACT("selectedRowCount");
}

quint64 QBSpreadsheetSelector::selectedColumnCount() const
{
    MORROW_ABSTRACT("selectedColumnCount");
}

void QBSpreadsheetSelector::clearSelection()
{
    MORROW_ABSTRACT("clearSelection");
}

bool QBSpreadsheetSelector::isAnyCellInRowSelected(quint64) const
{
    MORROW_ABSTRACT("isAnyCellInRowSelected:");
}

bool QBSpreadsheetSelector::isSelectedRow(quint64, quint64) const
{
    MORROW_ABSTRACT("isSelectedRow:andColumn:");
}

void QBSpreadsheetSelector::removeSelectedRow(quint64, quint64)
{
    MORROW_ABSTRACT("removeSelectedRow:andColumn:");
}

void QBSpreadsheetSelector::removeSelections(const QList<QBRowAndCol>&)
{
    MORROW_ABSTRACT("removeSelections:");
}

void QBSpreadsheetSelector::addSelectedRow(quint64, quint64)
{
    MORROW_ABSTRACT("addSelectedRow:andColumn:");
}

void QBSpreadsheetSelector::addSelection(const QList<QBRowAndCol>&)
{
    MORROW_ABSTRACT("addSelection:");
}

void QBSpreadsheetSelector::setSelection(const QList<QBRowAndCol>&)
{
    MORROW_ABSTRACT("setSelection:");
}

std::optional<QBRowAndCol> QBSpreadsheetSelector::topLeftCell() const
{
    MORROW_ABSTRACT("topLeftCell");
}

std::optional<QBRowAndCol> QBSpreadsheetSelector::bottomRightCell() const
{
    MORROW_ABSTRACT("bottomRightCell");
}

void QBSpreadsheetSelector::selectRowRange(QBIndexRange, QBIndexRange)
{
    MORROW_ABSTRACT("selectRowRange:columnRange:");
}

void QBSpreadsheetSelector::handleColumnIndexMoved(quint64, quint64)
{
    MORROW_ABSTRACT("handleColumnIndexMoved:newColumnIndex:");
}
