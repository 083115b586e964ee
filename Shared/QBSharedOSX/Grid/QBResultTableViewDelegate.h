#pragma once

#include "QBSharedExport.h"

class QBResultsTableView;

// What a result table asks of its grid controller. Every operation has an
// empty default, so an owner answers only what it offers; the find-bar
// toggle is offered when offersFinder is true.
class QBSHARED_EXPORT QBResultTableViewDelegate {
public:
    virtual ~QBResultTableViewDelegate();
    // Space while no cell is edited.
    virtual void resultTableViewHandleSpacebarAction(QBResultsTableView* table);
    // The context menu is about to show.
    virtual void resultTableViewWillShowMenu(QBResultsTableView* table);
    virtual bool offersFinder() const;
    virtual void resultTableViewToggleFinder(QBResultsTableView* table);
    virtual void resultTableViewToggleFilter(QBResultsTableView* table);
    // The table entered (or left) a window.
    virtual void resultTableViewDidMoveToWindow(QBResultsTableView* table);
    virtual void resultTableViewHandleApplyAction(QBResultsTableView* table);
    // Whether the grid holds changes not yet applied; none by default.
    virtual bool resultTableViewHasPendingChanges(QBResultsTableView* table);
    // A click on a cell's disclosure button, or its foreign-key button.
    virtual void resultTableViewCellButtonClicked(QBResultsTableView* table, qint64 row, qint64 column, bool foreignKey);
    // Whether the cell (displayed position) may be edited in place; none by default.
    virtual bool resultTableViewShouldEditCell(QBResultsTableView* table, qint64 row, qint64 column);
};
