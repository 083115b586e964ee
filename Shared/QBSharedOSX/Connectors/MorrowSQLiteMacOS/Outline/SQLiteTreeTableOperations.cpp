/*
 * Holds the single process-wide factory that setFactory writes and factory reads, so the code that
 * registers an implementation and the code that asks for one need not know each other. Until a
 * factory is registered, the slot holds an empty function.
 */
#include "Outline/SQLiteTreeTableOperations.h"

#include "Document/SQLiteDocument.h"

#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/Notifications/SQLiteChangeNotification.h>
#include <MorrowSQLite/Schema/SQLiteTable.h>
#include <MorrowSQLite/Schema/SQLiteTableColumn.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Extensions/StringDiacriticFolding.h>
#include <QBSharedOSX/Application/QBUpdateHelper.h>
#include <QBSharedOSX/Controls/MenuMakeSmall.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeCellView.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryAppUpdate.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeModel.h>

namespace {

SQLiteTreeTableOperations::Factory& operationsFactory()
{
    // Being local to the function, the slot is constructed on the first call, so even a static
    // initialiser in another source file can register a factory.
    static SQLiteTreeTableOperations::Factory factory;
    return factory;
}

} // namespace

SQLiteTreeTableOperations::~SQLiteTreeTableOperations() = default;

void SQLiteTreeTableOperations::setFactory(Factory factory)
{
    operationsFactory() = std::move(factory);
}

const SQLiteTreeTableOperations::Factory& SQLiteTreeTableOperations::factory()
{
    return operationsFactory();
}
