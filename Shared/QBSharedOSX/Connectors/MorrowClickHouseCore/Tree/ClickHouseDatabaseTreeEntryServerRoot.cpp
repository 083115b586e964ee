#include "Tree/ClickHouseDatabaseTreeEntryServerRoot.h"

#include "Queries/ClickHouseSystemDatabaseQueries.h"
#include "Tree/ClickHouseDatabaseTreeEntryDatabase.h"
#include "Tree/ClickHouseDatabaseTreeEntryServerRoot.h"
#include "Tree/ClickHouseDatabaseTreeSupport.h"
#include <MorrowClickHouseCore/Tree/ClickHouseDatabaseTreeEntryDatabase.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryServerRoot.h>

#include <QMenu>
#include <QStringList>

#include <algorithm>
#include <memory>

void ClickHouseDatabaseTreeEntryServerRoot::customInit()
{
    setDetails(QStringLiteral("Loading..."));
}

QString ClickHouseDatabaseTreeEntryServerRoot::displayName() const
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    if (!details)
        return MorrowDatabaseTreeEntryServerRoot::displayName();
    const QString alias = details->alias();
    return QStringLiteral("%1 (%2)").arg(alias.isEmpty() ? details->host() : alias, details->username());
}

QIcon ClickHouseDatabaseTreeEntryServerRoot::image() const
{
    const QIcon own = databaseTreeImageNamed(QStringLiteral("DatabaseTree-Server-ClickHouse"));
    return own.isNull() ? databaseTreeImageNamed(QStringLiteral("DatabaseTree-Database")) : own;
}

QMenu* ClickHouseDatabaseTreeEntryServerRoot::menu(QWidget* parent)
{
    ServerMenuItems items;
    items.createDatabase = false;
    return serverMenu(parent, items);
}

QStringList ClickHouseDatabaseTreeEntryServerRoot::loadDatabases(const std::shared_ptr<MorrowDBC>& dbc, QString* version,
                                                                  QBError* error)
{
    const QString listing = ClickHouseSystemDatabaseQueries::filledQuery(dbc, QStringLiteral("General_ListDatabases"));
    const QString versionQuery = ClickHouseSystemDatabaseQueries::filledQuery(dbc, QStringLiteral("General_ServerVersion"));
    QStringList names;
    executeQueryBlock(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            names.clear();
            version->clear();
            const auto rows = client->executeQuery(listing, blockError);
            while (rows && rows->next(blockError)) {
                const QString name = ClickHouseDatabaseTree::text(*rows, 0);
                if (!name.isEmpty())
                    names.append(name);
            }
            // The version is asked whatever the listing gave; its failure only leaves it empty.
            QBError versionError;
            const auto versionRows = client->executeQuery(versionQuery, &versionError);
            if (versionRows && versionRows->next(&versionError))
                *version = ClickHouseDatabaseTree::text(*versionRows, 0);
        },
        QStringLiteral("ClickHouse:init"), dbc, error);
    return names;
}

bool ClickHouseDatabaseTreeEntryServerRoot::loadEntriesAsync(bool force)
{
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    const std::shared_ptr<MorrowDBC> details = dbc();
    // Written on the worker, read on the main thread after it.
    const auto names = std::make_shared<QStringList>();
    const auto version = std::make_shared<QString>();
    return QBDatabaseTreeLoading::loadCycle(
        shared_from_this(), loadSemaphore(), force,
        [weakSelf, details, names, version](QBError* error) {
            const auto self = std::static_pointer_cast<ClickHouseDatabaseTreeEntryServerRoot>(weakSelf.lock());
            if (!self)
                return QBDatabaseTreeEntryList();
            *names = self->loadDatabases(details, version.get(), error);
            std::sort(names->begin(), names->end(), QBDatabaseTreeLoading::localizedLessThan);
            QBDatabaseTreeEntryList databases;
            for (const QString& name : std::as_const(*names)) {
                auto database = QBDatabaseTreeEntry::create<ClickHouseDatabaseTreeEntryDatabase>();
                QBDatabaseTreeLoading::adoptChild(database, self);
                database->setDatabaseName(name);
                databases.append(database);
            }
            return databases;
        },
        [names, version](const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryList& loaded, const QBError&) {
            auto* self = static_cast<ClickHouseDatabaseTreeEntryServerRoot*>(entry.get());
            self->m_internalDatabaseNames = *names;
            self->setDetails(QStringLiteral("ClickHouse %1").arg(*version));
            return loaded;
        });
}
