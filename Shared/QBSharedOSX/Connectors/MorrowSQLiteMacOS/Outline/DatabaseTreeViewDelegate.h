/*
 * Declares the calls the outline panel makes to its window: a changed selection, import and export
 * requests by format, and a truncated table. Each passes the calling tree, so one delegate can
 * serve several panels. The request to refresh controls has an empty default; the other callbacks
 * must be implemented.
 */
#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <MorrowSQLiteMacOS/Outline/MorrowSQLiteDatabaseTreeEntry.h>
#include <QBSharedOSX/Tree/QBOutlineView.h>
#include <QBSharedOSX/Windows/QBViewController.h>

#include <memory>

class SQLiteDatabaseTreeViewController;
class SQLiteTable;
class SQLiteDatabaseTreeViewController;

// The panel's delegate (the document's window).
class MORROWSQLITEMACOS_EXPORT DatabaseTreeViewDelegate {
public:
    // Virtual, so an implementer can be destroyed through a pointer to this interface.
    virtual ~DatabaseTreeViewDelegate();
    virtual void databaseTreeViewSelectedItemChanged(SQLiteDatabaseTreeViewController* tree,
                                                     const MorrowSQLiteDatabaseTreeEntryPointer& item) = 0;
    // The import and export requests carry no table; the tree is the implementer's sole argument.
    virtual void databaseTreeViewImportCSV(SQLiteDatabaseTreeViewController* tree) = 0;
    virtual void databaseTreeViewImportXML(SQLiteDatabaseTreeViewController* tree) = 0;
    virtual void databaseTreeViewImportJSON(SQLiteDatabaseTreeViewController* tree) = 0;
    virtual void databaseTreeViewExportCSV(SQLiteDatabaseTreeViewController* tree) = 0;
    virtual void databaseTreeViewExportXML(SQLiteDatabaseTreeViewController* tree) = 0;
    virtual void databaseTreeViewExportJSON(SQLiteDatabaseTreeViewController* tree) = 0;
    virtual void databaseTreeDidTruncateTable(SQLiteDatabaseTreeViewController* tree, const std::shared_ptr<SQLiteTable>& table) = 0;
    // The window refreshes its controls (after a search changed the selection).
    virtual void databaseTreeViewRequestsUpdateUI(SQLiteDatabaseTreeViewController*) {}
};
