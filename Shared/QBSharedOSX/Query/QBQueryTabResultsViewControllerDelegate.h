#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Controls/QBHorizontalResizer.h>

#include <QBCore/Platform/QBRange.h>
#include <QBCore/Platform/QBSortDescriptor.h>

#include <QList>
#include <QString>

#include <memory>

class MorrowDBC;
class MorrowQueryLoader;
class QBQueryTabResultsViewController;
class QBResultSetViewController;

// The owner of a results area (a query tab, a NoSQL tab): it receives the
// resize handle's drags and what only a tab can do for a grid.
class QBSHARED_EXPORT QBQueryTabResultsViewControllerDelegate : public QBHorizontalResizerProtocol {
public:
    ~QBQueryTabResultsViewControllerDelegate() override;
    // A line link of the messages was clicked: select that statement.
    virtual void queryTabResultsViewControllerRequrestsHighlightRange(QBQueryTabResultsViewController* area,
                                                                      QBRange range) = 0;
    virtual void queryTabResultsViewControllerDisplayLabel(QBQueryTabResultsViewController* area,
                                                           const QString& label) = 0;
    virtual void queryTabResultsViewControllerRequestsNewTab(QBQueryTabResultsViewController* area,
                                                             const std::shared_ptr<MorrowQueryLoader>& loader,
                                                             bool executeOnQueryLoaded, const QString& tabTitle) = 0;
    virtual std::shared_ptr<MorrowDBC> dbc() const = 0;
    virtual bool queryTabResultsViewControllerHandlesCustomQuerySort(QBQueryTabResultsViewController* area,
                                                                     QBResultSetViewController* grid,
                                                                     const QList<QBSortDescriptor>& sort) = 0;
    // A grid's changes reached the server and its row count may have changed.
    virtual void queryTabResultsViewControllerRowsChanged(QBQueryTabResultsViewController*) {}
    // The disclosure toggle folds and unfolds the owner's results pane.
    virtual void collapseResults() {}
    virtual void expandResults() {}
};
