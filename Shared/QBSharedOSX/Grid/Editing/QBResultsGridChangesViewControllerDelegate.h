#pragma once

#include "QBSharedExport.h"

#include <memory>

class QBQueryLoader;
class QBResultsGridChangesViewController;

// The three decisions of a grid's pending-changes bar; the grid answers them.
class QBSHARED_EXPORT QBResultsGridChangesViewControllerDelegate {
public:
    virtual ~QBResultsGridChangesViewControllerDelegate();
    // "Discard".
    virtual void resultsGridChangesViewControllerDidCancel(QBResultsGridChangesViewController* bar) = 0;
    // "Preview and Apply", with a fresh loader of the changes' SQL.
    virtual void resultsGridChangesViewControllerDidPreviewAndApply(QBResultsGridChangesViewController* bar,
                                                                    std::shared_ptr<QBQueryLoader> queryLoader) = 0;
    // "Apply".
    virtual void resultsGridChangesViewControllerDidApply(QBResultsGridChangesViewController* bar,
                                                          std::shared_ptr<QBQueryLoader> queryLoader) = 0;
};
