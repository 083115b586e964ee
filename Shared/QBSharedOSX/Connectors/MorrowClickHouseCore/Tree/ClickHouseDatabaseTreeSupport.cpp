#include "Tree/ClickHouseDatabaseTreeSupport.h"

#include "Queries/ClickHouseSystemDatabaseQueries.h"
#include <MorrowClickHouseCore/Tree/ClickHouseColumnEntry.h>
#include <MorrowClickHouseCore/Tree/ClickHouseDatabaseTreeEntryDatabase.h>
#include <MorrowClickHouseCore/Tree/ClickHouseDatabaseTreeEntrySectionTables.h>
#include <MorrowClickHouseCore/Tree/ClickHouseDatabaseTreeEntrySectionViews.h>
#include <MorrowClickHouseCore/Tree/ClickHouseDatabaseTreeEntryServerRoot.h>
#include <MorrowClickHouseCore/Tree/ClickHouseTableEntry.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <memory>

namespace ClickHouseDatabaseTree {

void registerClasses()
{
    static const bool registered = [] {
#define MORROW_CLICKHOUSE_TREE_CLASS(Class) \
    QBDatabaseTreeEntry::registerEntryClass(QStringLiteral(#Class), [] { return QBDatabaseTreeEntry::create<Class>(); })
        MORROW_CLICKHOUSE_TREE_CLASS(ClickHouseDatabaseTreeEntryServerRoot);
        MORROW_CLICKHOUSE_TREE_CLASS(ClickHouseDatabaseTreeEntryDatabase);
        MORROW_CLICKHOUSE_TREE_CLASS(ClickHouseDatabaseTreeEntrySectionTables);
        MORROW_CLICKHOUSE_TREE_CLASS(ClickHouseDatabaseTreeEntrySectionViews);
        MORROW_CLICKHOUSE_TREE_CLASS(ClickHouseTableEntry);
        MORROW_CLICKHOUSE_TREE_CLASS(ClickHouseColumnEntry);
#undef MORROW_CLICKHOUSE_TREE_CLASS
        return true;
    }();
    Q_UNUSED(registered)
}

const QString kDatabaseNameKey = QStringLiteral("databaseName");

// The details in the database (a copy; none stays none).
std::shared_ptr<MorrowDBC> detailsIn(const std::shared_ptr<MorrowDBC>& dbc, const QString& database)
{
    std::shared_ptr<MorrowDBC> copy = QBDatabaseTreeLoading::copyOf(dbc);
    if (copy)
        copy->setDatabase(database);
    return copy;
}

QString text(DatabaseResultSet& rows, qint32 column)
{
    return rows.stringForColumnIndex(column).value_or(QString());
}

} // namespace ClickHouseDatabaseTree
