/*
 * Connects the MongoDB windows and tree to the application's registries. registerMorrowMongoDBUI
 * takes the shared server connector's factories, replaces those where MongoDB differs and
 * registers the set on the MongoDB connection details. mongoDBConnectionRegistration separately
 * builds the entry that ties the connection window to its recent-connection class and sample
 * helper.
 */
#include "MorrowMongoDBMacOSRegistration.h"

#include "ConnectionWindow/MongoDBConnectionWindowController.h"
#include "Tree/MongoDBDatabaseTreeContextHelper.h"
#include "Tree/MongoDBDatabaseTreeEntryServer.h"
#include <MorrowMongoDBCore/Connection/MongoDBDatabaseConnectionDetails.h>
#include <MorrowMongoDBCore/Connection/MongoDBRecentConnection.h>
#include <MorrowMongoDBCore/Connection/MongoDBSampleHelper.h>
#include <QBSharedOSX/ConnectionWindow/MorrowServerConnectorRegistration.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>
#include <QBSharedOSX/Windows/MorrowCreateTableWindowController.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

// The work sits in the initializer of a function-local static, so repeated calls register nothing
// twice.
void registerMorrowMongoDBUI()
{
    static const bool registered = [] {
        MorrowDBCInterfaceFactories factories = MorrowServerConnectorRegistration::factories<MongoDBConnectionWindowController>();
        MongoDBDatabaseTree::registerClasses();
        // The tree's root is a new server entry on each call; the connection passed in is not used
        // here.
        factories.factory<MorrowInterfaceOperation::TreeRoot>() = [](MorrowDBC&) -> QBDatabaseTreeEntryPointer {
            return QBDatabaseTreeEntry::create<MongoDBDatabaseTreeEntryServer>();
        };
        factories.factory<MorrowInterfaceOperation::TreeContextHelper>() = [](MorrowDBC&, QBDatabaseTreeViewController* panel) {
            // The cast sets the lambda's deduced return type to the base class pointer.
            return static_cast<QBDatabaseTreeContextHelper*>(new MongoDBDatabaseTreeContextHelper(panel, panel));
        };
        // Documents have no fixed columns: no create-table window and no designer.
        factories.factory<MorrowInterfaceOperation::CreateTableWindow>() =
            [](MorrowDBC&, const MorrowCreateTableWindowController::ColumnList&) -> MorrowCreateTableWindowController* {
            return nullptr;
        };
        factories.factory<MorrowInterfaceOperation::TableDesignerWindow>() =
            [](MorrowDBC&, const QStringList&, bool, const QVariantMap&) -> QBWindowController* { return nullptr; };
        // Comes last, when the replaced factories are all in place.
        factories.registerOn<MongoDBDatabaseConnectionDetails>();
        return true;
    }();
    // The variable exists only for its initializer; this keeps compilers from warning that it is
    // unused.
    Q_UNUSED(registered)
}

std::shared_ptr<MorrowConnectionRegistrationObjectProtocol> mongoDBConnectionRegistration()
{
    return MorrowServerConnectorRegistration::registration<MongoDBConnectionWindowController>(
        QStringLiteral("MongoDBConnectionWindowController"), MongoDBRecentConnection::recentConnectionClassReference(),
        QStringLiteral("MongoDB"), MongoDBSampleHelper::sampleHelperClass());
}
