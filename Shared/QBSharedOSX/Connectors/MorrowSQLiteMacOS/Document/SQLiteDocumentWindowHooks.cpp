/*
 * Supplies default bodies for the window hooks, so a document can call them unconditionally
 * whether or not a window has overridden them. The bodies hold no state and ignore their
 * arguments, so the order of calls does not matter here. The two queries must still answer
 * something, and they give fixed values that describe a window at rest: the first tab and no
 * editor focus.
 */
#include "Document/SQLiteDocumentWindowHooks.h"

#include "Document/SQLiteDocument.h"
#include "RequestFolderAccessViewController.h"
#include "SQLiteBackup.h"
#include "SQLiteTempDatabaseHandler.h"
#include "SQLiteUserFileGuard.h"

#include <MorrowSQLite/Client/SQLiteClient.h>
#include <MorrowSQLite/Client/SQLiteQueryLock.h>
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/Conversion/AccessHelper.h>
#include <MorrowSQLite/Files/SQLiteDeferredCopy.h>
#include <MorrowSQLite/Files/SQLiteFileCoordinator.h>
#include <MorrowSQLite/Files/SQLiteOwnWrites.h>
#include <MorrowSQLite/Files/SQLiteRelatedItemPresenter.h>
#include <MorrowSQLite/Notifications/SQLiteChangeNotification.h>
#include <MorrowSQLite/Notifications/SQLiteChangeNotificationObject.h>
#include <MorrowSQLite/Schema/SQLiteTableManager.h>
#include <MorrowSQLite/Wrapper/SQLiteCursor.h>
#include <MorrowSQLite/Wrapper/SQLiteDatabase.h>
#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelper.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/QBCoreConstants.h>
#include <QBCore/Timing/MachTimer.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Documents/QBDocumentController.h>
#include <QBSharedOSX/Grid/Editing/QBPendingGridEdits.h>
#include <QBSharedOSX/Sheets/QBProgressWindowController.h>

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <thread>

// --- Window hooks: nothing without a window ---

SQLiteDocumentWindowHooks::~SQLiteDocumentWindowHooks() = default;

// The lists arrive by reference and are not kept, so this default does not prolong the life of a
// table object.
void SQLiteDocumentWindowHooks::setTables(const QList<std::shared_ptr<SQLiteTable>>&,
                                          const QList<std::shared_ptr<SQLiteTable>>&,
                                          const QList<std::shared_ptr<SQLiteTable>>&)
{
}

// Nothing is saved here, so restoreDatabaseTreeState() may follow, come first or be left out.
void SQLiteDocumentWindowHooks::storeDatabaseTreeState() {}

void SQLiteDocumentWindowHooks::restoreDatabaseTreeState() {}

void SQLiteDocumentWindowHooks::reloadDatabaseTree() {}

void SQLiteDocumentWindowHooks::deselectAll() {}

// The answer is fixed at the Schema tab: after selectTab(2) it is still 1. Code that acts only
// while the Data, Query or DDL tab is showing therefore stays idle on this default.
int SQLiteDocumentWindowHooks::selectedTab() const { return 1; }

// The number is dropped without a range check.
void SQLiteDocumentWindowHooks::selectTab(int) {}

void SQLiteDocumentWindowHooks::setTabsDocument(SQLiteDocument*) {}

void SQLiteDocumentWindowHooks::setQueryTabDocument(SQLiteDocument*) {}

void SQLiteDocumentWindowHooks::restoredFromVersions() {}

void SQLiteDocumentWindowHooks::setDataTabRequiresUpdate() {}

void SQLiteDocumentWindowHooks::reloadDataTab() {}

void SQLiteDocumentWindowHooks::reloadDDLTab() {}

// With no editor there is no focus to report, so callers take the branch for an unfocused query.
bool SQLiteDocumentWindowHooks::isQueryFirstResponder() const { return false; }

void SQLiteDocumentWindowHooks::updateUI() {}

void SQLiteDocumentWindowHooks::updateTitle() {}
