#pragma once

#include "MorrowTestSupport.h"

#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeModel.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeWrapperViewController.h>
#include <QBSharedOSX/Tree/QBOutlineView.h>

#include <chrono>

// What the interface tests of the connectors' trees share.
namespace MorrowTest {

// Expands the entry in the panel's outline and waits (20 s at most) until
// its children are loaded and shown; false for no entry or on time-out.
inline bool expandInTree(QBDatabaseTreeViewController* tree, const QBDatabaseTreeEntryPointer& entry)
{
    if (!entry)
        return false;
    QBDatabaseTreeModel* model = tree->treeWrapperViewController()->treeModel();
    tree->outlineView()->expand(model->indexForEntry(entry.get()));
    return waitUntil(
        [&] {
            return entry->childTreeEntries() && !entry->isLoadingAsync()
                   && model->rowCount(model->indexForEntry(entry.get())) == entry->childTreeEntries()->size();
        },
        std::chrono::seconds(20));
}

} // namespace MorrowTest
