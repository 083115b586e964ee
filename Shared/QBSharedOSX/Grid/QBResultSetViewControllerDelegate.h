#pragma once

#include "QBSharedExport.h"

#include <QBCore/Platform/QBSortDescriptor.h>

#include <QList>
#include <QString>

#include <memory>

class MorrowQueryLoader;
class QBFilterTableViewFilterModel;
class QBResultSetViewController;

// A grid's owner: the results area of a query tab, the popover results.
class QBSHARED_EXPORT QBResultSetViewControllerDelegate {
public:
    virtual ~QBResultSetViewControllerDelegate();
    // A status text for the owner to show; a null text clears it.
    virtual void resultSetViewControllerDisplayLabel(QBResultSetViewController* grid, const QString& label) = 0;
    // A foreign-key jump asks for a new query tab that loads (and maybe runs) the loader's query.
    virtual void resultSetViewControllerRequestsNewTab(QBResultSetViewController* grid,
                                                       const std::shared_ptr<MorrowQueryLoader>& loader,
                                                       bool executeOnQueryLoaded, const QString& tabTitle) = 0;
    // The table's sort changed (its first descriptor, or none); true when the
    // owner sorts on the server and the grid does nothing more.
    virtual bool resultSetViewControllerHandleCustomSort(QBResultSetViewController* grid,
                                                         const QList<QBSortDescriptor>& sortDescriptors) = 0;
    // The filter in force; null when the filter bar is hidden.
    virtual void resultSetViewControllerAppliedFilter(QBResultSetViewController* grid,
                                                      const std::shared_ptr<QBFilterTableViewFilterModel>& filter) = 0;
    // The server took changes of the grid's rows (an apply, a delete): its
    // row count may differ from the one its run finished with.
    virtual void resultSetViewControllerRowsChanged(QBResultSetViewController*) {}
};
