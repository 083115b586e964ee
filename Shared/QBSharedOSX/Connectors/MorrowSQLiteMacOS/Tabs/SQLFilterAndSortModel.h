/*
 * Holds plain values without logic: a new one has the filter hidden, no filter model and no
 * sorting, and a copy shares its filter model with the source.
 */
#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <QBSharedOSX/Grid/QBResultSetViewControllerDelegate.h>
#include <QBSharedOSX/Windows/QBViewController.h>

#include <MorrowSQLite/Grid/SQLiteDataTabColumnSizer.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBSortDescriptor.h>

#include <memory>

class QBFilterTableViewFilterModel;

// The remembered filter and sort of one table, in memory only.
class MORROWSQLITEMACOS_EXPORT SQLFilterAndSortModel {
public:
    bool filterVisible = false;
    std::shared_ptr<QBFilterTableViewFilterModel> filter;
    QList<QBSortDescriptor> sortDescriptors;
};
