#include "Tree/PostgresDatabaseTreeEntryServer.h"
#include "Tree/PostgresDatabaseTreeEntryDatabase.h"
#include "Tree/PostgresDatabaseTreeEntryNoDatabases.h"

#include "Tree/PostgresDatabaseTreeEntryDatabaseTable.h"
#include "Tree/PostgresDatabaseTreeEntryDatabaseTableColumn.h"
#include "Tree/PostgresDatabaseTreeEntryFunction.h"
#include "Tree/PostgresDatabaseTreeSupport.h"

#include <MorrowPostgresCore/Client/PostgresDatabaseClient.h>
#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/Grid/PostgresEnumTypeHelper.h>

#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowConnectionHelper.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowDatabaseEntry.h>
#include <MorrowCore/Metadata/MorrowMetadataObject.h>
#include <QBCore/Concurrency/QBSemaphore.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Extensions/StringCompareToVersion.h>
#include <QBSharedOSX/Export/MorrowExportObjectMapping.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchCopy.h>

#include <QAction>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QMenu>

#include <algorithm>

// The server.

QString PostgresDatabaseTreeEntryServer::displayName() const
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    if (!details)
        return QBDatabaseTreeEntry::displayName();
    const QString name = details->alias().isEmpty() ? details->host() : details->alias();
    const QString user = details->username();
    return user.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, user);
}

QString PostgresDatabaseTreeEntryServer::details() const
{
    const QString stored = QBDatabaseTreeEntry::details();
    return stored.isEmpty() ? QStringLiteral("Unknown version") : stored;
}

void PostgresDatabaseTreeEntryServer::setDbc(const std::shared_ptr<MorrowDBC>& dbc)
{
    MorrowDatabaseTreeServerRootOf::setDbc(dbc);
    takeServerVersion();
}

void PostgresDatabaseTreeEntryServer::takeServerVersion()
{
    if (const auto postgres = PostgresDatabaseTree::postgresDetails(dbc()); postgres && !postgres->serverVersion().isEmpty())
        setDetails(postgres->serverVersion());
}

QIcon PostgresDatabaseTreeEntryServer::image() const
{
    const QIcon own = databaseTreeImageNamed(QStringLiteral("DatabaseTree-Server-Postgres"));
    return own.isNull() ? databaseTreeImageNamed(QStringLiteral("DatabaseTree-Database")) : own;
}

bool PostgresDatabaseTreeEntryServer::loadEntriesAsync(bool force)
{
    if (!canRefresh())
        return false;
    // The named database, once learnt, limits what the tree shows.
    if (!m_allowedDatabaseNames && dbc() && !dbc()->database().isEmpty())
        m_allowedDatabaseNames = QStringList{dbc()->database()};
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    const std::shared_ptr<MorrowDBC> details = dbc();
    const auto names = std::make_shared<QSet<QString>>();
    return PostgresDatabaseTree::loadCycle(
        shared_from_this(), loadSemaphore(), force,
        [weakSelf, details, names](QBError* error) {
            const auto self = std::static_pointer_cast<PostgresDatabaseTreeEntryServer>(weakSelf.lock());
            return self ? self->loadDatabases(details, names.get(), error) : QBDatabaseTreeEntryList();
        },
        [names, forced = force](const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryList& loaded, const QBError& error) {
            auto* self = static_cast<PostgresDatabaseTreeEntryServer*>(entry.get());
            // The connection knows its server's version now.
            self->takeServerVersion();
            if (!error.isNull()) {
                self->setInternalDatabaseNames({});
                return QBDatabaseTreeEntryList{self->createErrorDetailsTreeEntry(error)};
            }
            if (loaded.isEmpty()) {
                auto none = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntryNoDatabases>();
                none->setDbc(self->dbc());
                none->setDelegate(self->weakDelegate());
                none->setParent(entry);
                return QBDatabaseTreeEntryList{none};
            }
            self->beginLoadingSearchResults(loaded, forced);
            self->setLoadedDatabaseNames(*names);
            if (self->m_firstLoad) {
                self->m_firstLoad = false;
                if (loaded.size() == 1)
                    loaded.first()->setExpanded(true);
            }
            return loaded;
        });
}

QBDatabaseTreeEntryList PostgresDatabaseTreeEntryServer::loadDatabases(const std::shared_ptr<MorrowDBC>& details,
                                                                       QSet<QString>* allDatabaseNames, QBError* error)
{
    const std::optional<QStringList> allowed = m_allowedDatabaseNames;
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    QBDatabaseTreeEntryList databases;
    QStringList shown;
    QBError failure;
    executeQueryBlock(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            databases.clear();
            shown.clear();
            allDatabaseNames->clear();
            const std::optional<QList<MorrowDatabaseEntry>> listed = client->listDatabases(blockError);
            for (const MorrowDatabaseEntry& database : listed.value_or(QList<MorrowDatabaseEntry>())) {
                const QString name = database.databaseName;
                allDatabaseNames->insert(name);
                const bool permitted = !allowed || allowed->isEmpty()
                                       || std::any_of(allowed->cbegin(), allowed->cend(), [&](const QString& one) {
                                              return one.compare(name, Qt::CaseInsensitive) == 0;
                                          });
                if (!permitted)
                    continue;
                shown.append(name);
                auto entry = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntryDatabase>();
                entry->setDatabaseName(name);
                entry->setDisplayName(name);
                entry->setParent(self);
                entry->setDelegate(weakDelegate());
                std::shared_ptr<MorrowDBC> bound = PostgresDatabaseTree::copyOf(details);
                if (bound)
                    bound->setDatabase(name);
                entry->setDbc(bound);
                databases.append(entry);
            }
        },
        PostgresDatabaseTree::queryIdentifier(className(), QStringLiteral("loadDatabases:allDatabaseNames:error:")), details,
        &failure);
    if (!failure.isNull()) {
        if (details)
            details->reportSQLError(QBError(QStringLiteral("postgres.databaseTree.loadDatabases"), failure.code(),
                                            failure.userInfo()),
                                    {});
        QBSetError(error, failure);
        return {};
    }
    databases = sortEntries(databases);
    for (const QBDatabaseTreeEntryPointer& database : databases)
        PostgresEnumTypeHelper::requestEnumTypesForDatabaseConnection(database->dbc(), false);
    if (details) {
        if (const std::shared_ptr<QBAutocompleteHelper> completion = details->sharedAutocompleteHelper())
            completion->requestEntriesForDBC(details->copyWithZone(), shown, QBAutocompleteHelper::connectTimestamp());
    }
    return databases;
}

QMenu* PostgresDatabaseTreeEntryServer::menu(QWidget* parent)
{
    return serverMenu(parent, {});
}

void PostgresDatabaseTreeEntryServer::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                       const std::shared_ptr<MorrowDBC>& dbc)
{
    MorrowDatabaseTreeServerRootOf::initWithDictionaryRepresentation(dictionary, dbc);
    beginLoadingSearchResults(childTreeEntries().value_or(QBDatabaseTreeEntryList()), false);
}

QBDatabaseTreeEntryPointer PostgresDatabaseTreeEntryServer::treeEntryForMetadataObject(const MorrowMetadataObject& object)
{
    const QString schema = object.schemaName.value_or(QString());
    QBDatabaseTreeEntryPointer made;
    switch (object.objectType) {
    case 4:
    case 512:
        made = PostgresDatabaseTreeEntryDatabaseTable::create(schema, object.name, false,
                                                             object.objectType == 512 ? PostgresTableType::view : PostgresTableType::table);
        made->setDisplayName(object.name);
        break;
    case 256:
    case 32: {
        QStringList path;
        if (!schema.isEmpty())
            path.append(schema);
        path.append(object.name);
        made = PostgresDatabaseTreeEntryFunction::create(path, QString(), QString(), false,
                                                         object.objectType == 256 ? QStringLiteral("p") : QStringLiteral("f"));
        break;
    }
    case 8: {
        auto column = PostgresDatabaseTreeEntryDatabaseTableColumn::create(QBDatabaseTreeLoading::metadataTablePath(object));
        column->setColumnName(object.name);
        column->setDisplayName(object.name);
        column->setIsPrimaryKey(object.isPrimaryKey);
        column->setDetails(QBDatabaseTreeLoading::metadataColumnDetails(object));
        made = column;
        break;
    }
    default:
        break;
    }
    return QBDatabaseTreeLoading::adoptMetadataHit(made, object, shared_from_this());
}

void PostgresDatabaseTreeEntryServer::beginLoadingSearchResults(const QBDatabaseTreeEntryList& databases, bool forceRefresh)
{
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    QBDatabaseTreeSearchCopy::refreshInBackground(&m_searchLoadSemaphore, QStringLiteral("PostgresDatabaseTreeEntryServer::searchLoad"),
                                                  [weakSelf, databases, forceRefresh] {
                                                      QBError error;
                                                      if (const auto self = std::static_pointer_cast<PostgresDatabaseTreeEntryServer>(weakSelf.lock()))
                                                          self->updateSearchEntries(databases, forceRefresh, &error);
                                                  });
}

bool PostgresDatabaseTreeEntryServer::updateSearchEntries(const QBDatabaseTreeEntryList& databases, bool forceRefresh, QBError*)
{
    QHash<QString, std::shared_ptr<PostgresDatabaseTreeEntryDatabase>> byName;
    QStringList names;
    for (const QBDatabaseTreeEntryPointer& entry : databases) {
        const auto database = std::dynamic_pointer_cast<PostgresDatabaseTreeEntryDatabase>(entry);
        if (!database)
            continue;
        const QString name = database->databaseName().isNull() ? QString(QStringLiteral("")) : database->databaseName();
        byName.insert(name, database);
        names.append(name);
    }
    QBDatabaseTreeSearchCopy::refreshDatabases(
        dbc(), names, forceRefresh,
        QBDatabaseTreeSearchCopy::fetchKeepingOldRowsOnFailure(byName), QStringLiteral("Postgres"));
    return true;
}

