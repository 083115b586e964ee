/*
 * Gives each selection operation of the base class a body that stops the process, so an operation
 * that a subclass leaves out is noticed on its first call instead of returning a made-up answer.
 * Code holding a base pointer reaches the real work through virtual dispatch, as with
 * QBSpreadsheetSelectionHelper. The bodies touch no state, and the base class holds none.
 */
#include "QBSpreadsheetSelector.h"

#include <QBCore/Utilities/QBMustBeOverridden.h>


// Does nothing itself, but being virtual it lets a subclass be deleted through a base pointer.
QBSpreadsheetSelector::~QBSpreadsheetSelector() = default;

void QBSpreadsheetSelector::enumerateSelectedCells(const CellBlock&) const
{
    QB_MUST_BE_OVERRIDDEN("enumerateSelectedCells:");
}

std::shared_ptr<QBSpreadsheetSelector> QBSpreadsheetSelector::copy() const
{
    // Nothing is returned after the macro, here and in the other operations with a result, because
    // control does not come back from it. The quoted name is message text and need not match the
    // C++ method name.
    QB_MUST_BE_OVERRIDDEN("copyWithZone:");
}

void QBSpreadsheetSelector::addRowRange(QBIndexRange, QBIndexRange)
{
    QB_MUST_BE_OVERRIDDEN("addRowRange:columnRange:");
}

QList<QBRowAndCol> QBSpreadsheetSelector::selectedCells() const
{
    QB_MUST_BE_OVERRIDDEN("selectedCells");
}

quint64 QBSpreadsheetSelector::selectedCellCount() const
{
    QB_MUST_BE_OVERRIDDEN("selectedCellCount");
}

std::set<quint64> QBSpreadsheetSelector::selectedRowIndexes() const
{
    QB_MUST_BE_OVERRIDDEN("selectedRowIndexes");
}

quint64 QBSpreadsheetSelector::selectedRowCount() const
{
    QB_MUST_BE_OVERRIDDEN("selectedRowCount");
}

quint64 QBSpreadsheetSelector::selectedColumnCount() const
{
    QB_MUST_BE_OVERRIDDEN("selectedColumnCount");
}

void QBSpreadsheetSelector::clearSelection()
{
    QB_MUST_BE_OVERRIDDEN("clearSelection");
}

bool QBSpreadsheetSelector::isAnyCellInRowSelected(quint64) const
{
    QB_MUST_BE_OVERRIDDEN("isAnyCellInRowSelected:");
}

bool QBSpreadsheetSelector::isSelectedRow(quint64, quint64) const
{
    QB_MUST_BE_OVERRIDDEN("isSelectedRow:andColumn:");
}

void QBSpreadsheetSelector::removeSelectedRow(quint64, quint64)
{
    QB_MUST_BE_OVERRIDDEN("removeSelectedRow:andColumn:");
}

void QBSpreadsheetSelector::removeSelections(const QList<QBRowAndCol>&)
{
    QB_MUST_BE_OVERRIDDEN("removeSelections:");
}

void QBSpreadsheetSelector::addSelectedRow(quint64, quint64)
{
    QB_MUST_BE_OVERRIDDEN("addSelectedRow:andColumn:");
}

void QBSpreadsheetSelector::addSelection(const QList<QBRowAndCol>&)
{
    QB_MUST_BE_OVERRIDDEN("addSelection:");
}

void QBSpreadsheetSelector::setSelection(const QList<QBRowAndCol>&)
{
    QB_MUST_BE_OVERRIDDEN("setSelection:");
}

std::optional<QBRowAndCol> QBSpreadsheetSelector::topLeftCell() const
{
    // An empty optional is a valid answer meaning an empty selection, so it cannot also stand for
    // a missing override.
    QB_MUST_BE_OVERRIDDEN("topLeftCell");
}

std::optional<QBRowAndCol> QBSpreadsheetSelector::bottomRightCell() const
{
    QB_MUST_BE_OVERRIDDEN("bottomRightCell");
}

void QBSpreadsheetSelector::selectRowRange(QBIndexRange, QBIndexRange)
{
    QB_MUST_BE_OVERRIDDEN("selectRowRange:columnRange:");
}

void QBSpreadsheetSelector::handleColumnIndexMoved(quint64, quint64)
{
    QB_MUST_BE_OVERRIDDEN("handleColumnIndexMoved:newColumnIndex:");
}
