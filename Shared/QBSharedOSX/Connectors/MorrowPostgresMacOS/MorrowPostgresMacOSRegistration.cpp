#include "MorrowPostgresMacOSRegistration.h"

#include "ConnectionWindow/PostgresConnectionWindowController.h"
#include "Designer/PostgresTableDesignerViewController.h"
#include "Designer/PostgresTableDesignerWindowController.h"
#include "Tree/PostgresDatabaseTreeEntryServer.h"
#include "Tree/PostgresDatabaseTreeSupport.h"
#include <MorrowHelpers/Registration/MorrowConnectionRegistrationObject.h>
#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/Connection/PostgresRecentConnection.h>
#include <MorrowPostgresCore/Samples/PostgresSampleHelper.h>
#include <QBSharedOSX/Tree/QBCatalogTreeEntries.h>
#include <QBSharedOSX/Windows/MorrowDBCInterfaceFactories.h>

void registerMorrowPostgresUI()
{
    static const bool registered = [] {
        MorrowDBCInterfaceFactories factories;
        QBCatalogTreeEntries::addTreeToFactories(factories);
        PostgresDatabaseTree::registerClasses();
        factories.factory<MorrowInterfaceOperation::TreeRoot>() = [](MorrowDBC&) -> QBDatabaseTreeEntryPointer {
            return QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntryServer>();
        };
        factories.factory<MorrowInterfaceOperation::ConnectionWindow>() = [](MorrowDBC&) -> ConnectionWindowController* {
            return new PostgresConnectionWindowController();
        };
        // A new table was created before the designer opens: both alter one.
        factories.factory<MorrowInterfaceOperation::TableDesignerWindow>() =
            [](MorrowDBC& dbc, const QStringList& tablePath, bool, const QVariantMap&) -> QBWindowController* {
            return new PostgresTableDesignerWindowController(tablePath, dbc.shared_from_this());
        };
        factories.factory<MorrowInterfaceOperation::TableDesignerView>() = [](MorrowDBC&) -> QBTableDesignerViewController* {
            return new PostgresTableDesignerViewController();
        };
        factories.registerOn<PostgresDatabaseConnectionDetails>();
        return true;
    }();
    Q_UNUSED(registered)
}

std::shared_ptr<MorrowConnectionRegistrationObjectProtocol> postgresConnectionRegistration()
{
    const MorrowConnectionWindowControllerClass windowClass{
        QStringLiteral("PostgresConnectionWindowController"), []() -> QObject* { return new PostgresConnectionWindowController(); }};
    return std::make_shared<MorrowConnectionRegistrationObject>(PostgresRecentConnection::recentConnectionClassReference(),
                                                                windowClass, QStringLiteral("PostgreSQL / Redshift"),
                                                                PostgresSampleHelper::sampleHelperClass());
}
