#include "MorrowSQLiteMacOSRegistration.h"

#include "DocumentWindow/SQLiteDocumentWindowController.h"
#include "Factories/SQLiteDatabaseConnectionDetailsMacOS.h"
#include "Tabs/SQLiteSchemaTabPanes.h"
#include "Opening/SQLiteDocumentControllerBridge.h"
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/Connection/SQLiteRecentConnection.h>
#include <MorrowSQLite/Opening/MorrowSQLiteHelper.h>
#include <QBSharedOSX/Documents/MorrowAppStateHelper.h>

void registerMorrowSQLiteUI()
{
    static SQLiteDocumentControllerBridge bridge;
    MorrowSQLiteHelper::setSharedDocumentController(&bridge);
    // The user's file in place, as when it is opened from the desktop.
    MorrowAppStateHelper::registerFileConnectionOpener(SQLiteRecentConnection::connectionType(), [](const QUrl& url) {
        return std::static_pointer_cast<MorrowDBC>(SQLiteDatabaseConnectionDetails::make(url, url, url.toLocalFile()));
    });
    SQLiteDatabaseConnectionDetailsMacOS::registerFactories();
    SQLiteDocumentWindowController::registerWindowFactory();
    registerSQLiteSchemaTabPanes();
}
