/*
 * Gives a result table's delegate its default answers: the notifications do nothing and the
 * questions answer false, so an owner that overrides nothing gets a grid with no finder, no
 * pending changes and no in-place editing.
 */
#include "Grid/QBResultTableViewDelegate.h"

QBResultTableViewDelegate::~QBResultTableViewDelegate() = default;

void QBResultTableViewDelegate::resultTableViewHandleSpacebarAction(QBResultsTableView*) {}

void QBResultTableViewDelegate::resultTableViewWillShowMenu(QBResultsTableView*) {}

// The table asks this before it requests the toggle, so overriding resultTableViewToggleFinder
// alone has no effect there.
bool QBResultTableViewDelegate::offersFinder() const
{
    return false;
}

void QBResultTableViewDelegate::resultTableViewToggleFinder(QBResultsTableView*) {}

void QBResultTableViewDelegate::resultTableViewToggleFilter(QBResultsTableView*) {}

void QBResultTableViewDelegate::resultTableViewDidMoveToWindow(QBResultsTableView*) {}

void QBResultTableViewDelegate::resultTableViewHandleApplyAction(QBResultsTableView*) {}

bool QBResultTableViewDelegate::resultTableViewHasPendingChanges(QBResultsTableView*)
{
    return false;
}

void QBResultTableViewDelegate::resultTableViewCellButtonClicked(QBResultsTableView*, qint64, qint64, bool) {}

bool QBResultTableViewDelegate::resultTableViewShouldEditCell(QBResultsTableView*, qint64, qint64)
{
    return false;
}
