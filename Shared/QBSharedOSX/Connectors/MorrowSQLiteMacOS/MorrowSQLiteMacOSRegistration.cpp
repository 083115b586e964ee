#include "MorrowSQLiteMacOSRegistration.h"

#include "Conversion/CompareDatabaseWindowController.h"
#include "Conversion/SQLiteDocumentExporter.h"
#include "Document/SQLiteDocument.h"
#include "DocumentWindow/SQLiteDocumentWindowController.h"
#include "Registration/SQLiteDatabaseConnectionDetailsMacOS.h"
#include "Tabs/SQLiteSchemaTabPanes.h"
#include "Opening/SQLiteDocumentControllerBridge.h"
#include "Operations/SQLiteCSVVirtualTable.h"
#include "Operations/SQLiteTableOperationsRegistration.h"
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/Connection/SQLiteRecentConnection.h>
#include <MorrowSQLite/Opening/MorrowSQLiteHelper.h>
#include <QBSharedOSX/Documents/MorrowAppStateHelper.h>
#include <QBSharedOSX/Documents/QBDocumentController.h>

void registerMorrowSQLiteUI()
{
    static SQLiteDocumentControllerBridge bridge;
    MorrowSQLiteHelper::setSharedDocumentController(&bridge);
    // The user's file in place, as when it is opened from the desktop.
    MorrowAppStateHelper::registerFileConnectionOpener(SQLiteRecentConnection::connectionType(), [](const QUrl& url) {
        return std::static_pointer_cast<MorrowDBC>(
            SQLiteDatabaseConnectionDetails::makeLoadingTablesInBackground(url, url, url.toLocalFile()));
    });
    SQLiteDatabaseConnectionDetailsMacOS::registerFactories();
    // CSV virtual tables made in earlier runs read their copies from there.
    SQLiteCSVVirtualTable::allowCopies();
    registerSQLiteTableOperations();
    // Files opened as documents of their own; a missing or unreadable file
    // still gets one, which says so and closes.
    QBDocumentController::registerDocumentType(SQLiteDocument::documentTypeName(), [](const QUrl& url, QBError*) {
        return static_cast<QObject*>(SQLiteDocument::openDocumentWithURL(url));
    });
    SQLiteDocumentWindowController::registerWindowFactory();
    registerSQLiteSchemaTabPanes();
    SQLiteDocumentWindowController::setExportHandler(&SQLiteDocumentExporter::exportForDocument);
    SQLiteDocumentWindowController::setCompareHandler(
        [](SQLiteDocument* document, const std::shared_ptr<SQLiteDatabaseConnectionDetails>& target) {
            CompareDatabaseWindowController::compareWithDocument(document, target);
        });
}
