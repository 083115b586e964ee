#include "Tree/PostgresDatabaseTreeEntryServer.h"

#include "Tree/PostgresDatabaseTreeEntryDatabaseTable.h"
#include "Tree/PostgresDatabaseTreeEntrySectionFunctions.h"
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
#include <QBCore/Extensions/DateQBNX.h>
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
    MorrowDatabaseTreeEntryServerRoot::setDbc(dbc);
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

std::shared_ptr<QBDatabaseTreeSearchScope> PostgresDatabaseTreeEntryServer::searchScope()
{
    if (!m_searchScope) {
        const QString connectionId = dbc() ? dbc()->connectionId() : QString();
        m_searchScope = std::make_shared<QBDatabaseTreeSearchScope>(
            0, displayName(), nullptr, true,
            [connectionId](const QString&, const std::shared_ptr<MorrowDBC>& details, const QStringList&) {
                return (details ? details->connectionId() : QString()) == connectionId;
            });
    }
    return m_searchScope;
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
                self->m_internalDatabaseNames.clear();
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
            QStringList sorted(names->cbegin(), names->cend());
            std::sort(sorted.begin(), sorted.end(), PostgresDatabaseTree::localizedLessThan);
            self->m_internalDatabaseNames = sorted;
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
            completion->requestEntriesForDBC(details->copyWithZone(), shown, QBDate::yesterdayTimestamp());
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
    MorrowDatabaseTreeEntryServerRoot::initWithDictionaryRepresentation(dictionary, dbc);
    m_internalDatabaseNames = dictionary.value(QStringLiteral("databaseNames")).toStringList();
    beginLoadingSearchResults(childTreeEntries().value_or(QBDatabaseTreeEntryList()), false);
}

QVariantMap PostgresDatabaseTreeEntryServer::dictionaryRepresentation() const
{
    QVariantMap dictionary = MorrowDatabaseTreeEntryServerRoot::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("databaseNames"), m_internalDatabaseNames);
    return dictionary;
}

void PostgresDatabaseTreeEntryServer::initWithSearchResults(const QBDatabaseTreeEntryList& entries)
{
    MorrowDatabaseTreeEntryServerRoot::initWithSearchResults(entries);
    m_internalDatabaseNames.clear();
}

QBDatabaseTreeEntryPointer PostgresDatabaseTreeEntryServer::copyWithSearchResults(const QString& text,
                                                                                  const QBDatabaseTreeSearchScopeList& scope,
                                                                                  qint32 searchType, bool ignoreCase)
{
    return QBDatabaseTreeSearchCopy::serverCopy(
        *this, [] { return QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntryServer>(); }, text, scope, searchType, ignoreCase);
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

QBDatabaseTreeEntryPointer PostgresDatabaseTreeEntryServer::copyWithDatabaseNodes(const QBDatabaseTreeEntryList& nodes)
{
    return pickerCopyWithNodes<PostgresDatabaseTreeEntryServer>(nodes);
}

// A database.

void PostgresDatabaseTreeEntryDatabase::customInit()
{
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    QBNotificationCenter& center = QBNotificationCenter::defaultCenter();
    m_observations.emplace_back(center, center.addObserver(MorrowConnectionHelper::notificationName(),
                                                           [weakSelf](const QBNotification&) {
        fc_executeOnMainThread([weakSelf] {
            if (const auto self = std::static_pointer_cast<PostgresDatabaseTreeEntryDatabase>(weakSelf.lock()))
                self->onToggleGroupBySchema();
        });
    }));
}

void PostgresDatabaseTreeEntryDatabase::onToggleGroupBySchema()
{
    loadEntriesAsync(true);
}

QIcon PostgresDatabaseTreeEntryDatabase::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Database"));
}

std::shared_ptr<QBDatabaseTreeSearchScope> PostgresDatabaseTreeEntryDatabase::searchScope()
{
    if (!m_searchScope) {
        const QBDatabaseTreeEntryPointer up = parent();
        const QString name = m_databaseName;
        m_searchScope = std::make_shared<QBDatabaseTreeSearchScope>(
            1, name, up ? up->searchScope() : nullptr, true,
            [name](const QString&, const std::shared_ptr<MorrowDBC>& details, const QStringList&) {
                return details && details->database().compare(name, Qt::CaseInsensitive) == 0;
            });
    }
    return m_searchScope;
}

bool PostgresDatabaseTreeEntryDatabase::loadEntriesAsync(bool force)
{
    if (!m_canRefresh)
        return false;
    if (childTreeEntries() && !force)
        return false;
    setChildTreeEntries(std::nullopt);
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    const std::shared_ptr<MorrowDBC> details = dbc();
    PostgresDatabaseTree::loadCycle(
        shared_from_this(), loadSemaphore(), true,
        [weakSelf, details](QBError*) {
            const auto self = std::static_pointer_cast<PostgresDatabaseTreeEntryDatabase>(weakSelf.lock());
            if (!self || !details)
                return QBDatabaseTreeEntryList();
            const qint64 grouping = MorrowConnectionHelper::sharedInstance().groupBySchemaTypeForDBC(*details);
            if (grouping == 0 || grouping == 2) {
                // A failed schema query was reported; the folders of the whole database stand in.
                QBError ignored;
                const QStringList names = self->loadSchemaNames(details, &ignored);
                if (!names.isEmpty() && (grouping == 2 || names.size() >= 2))
                    return self->loadSchemasNodes(names);
            }
            return PostgresDatabaseTree::makeFolders(QString(), self);
        },
        [](const QBDatabaseTreeEntryPointer&, const QBDatabaseTreeEntryList& loaded, const QBError&) { return loaded; });
    return false;
}

QStringList PostgresDatabaseTreeEntryDatabase::loadSchemaNames(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    const QString query = PostgresDatabaseTree::storedQuery(details, QStringLiteral("Postgres_ListSchemas")).value_or(QString());
    const auto postgres = PostgresDatabaseTree::postgresDetails(details);
    QSet<QString> names;
    QBError failure;
    executeQueryBlock(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            names.clear();
            {
                // The cursor ends before the next statement goes out on the client.
                const auto rows = client->executeQuery(query, blockError);
                while (rows && rows->next(blockError))
                    names.insert(rows->stringForColumnIndex(0).value_or(QString()));
            }
            if (!blockError->isNull() || !postgres || !postgres->supportsExternalTables())
                return;
            QBError external;
            const std::optional<QString> externalQuery =
                PostgresDatabaseTree::storedQuery(details, QStringLiteral("Postgres_ListExternalTableSchemas"));
            const auto externalRows = client->executeQuery(externalQuery.value_or(QString()), &external);
            while (externalRows && externalRows->next(&external))
                names.insert(externalRows->stringForColumnIndex(0).value_or(QString()));
            if (!external.isNull())
                QBLog(QStringLiteral("PostgresDatabaseTreeEntryDatabase::loadSchemas failed to load external schemas. Error: %1")
                          .arg(external.localizedDescription()));
        },
        PostgresDatabaseTree::queryIdentifier(className(), QStringLiteral("loadSchemaNames:withError:")), details, &failure);
    if (!failure.isNull()) {
        PostgresDatabaseTree::reportFailure(details, QStringLiteral("postgres.databaseTree.loadSchemaNames"), failure, query);
        QBLog(QStringLiteral("PostgresDatabaseTreeEntryDatabase::loadSchemaNames had error: %1").arg(failure.localizedDescription()));
        QBSetError(error, failure);
    }
    QStringList sorted(names.cbegin(), names.cend());
    std::sort(sorted.begin(), sorted.end(), PostgresDatabaseTree::localizedLessThan);
    return sorted;
}

QBDatabaseTreeEntryList PostgresDatabaseTreeEntryDatabase::loadSchemasNodes(const QStringList& names)
{
    QBDatabaseTreeEntryList schemas;
    for (const QString& name : names) {
        auto schema = PostgresDatabaseTreeEntrySchema::create(name);
        schema->setParent(shared_from_this());
        schema->setDelegate(weakDelegate());
        schema->setDbc(PostgresDatabaseTree::copyOf(dbc()));
        // The folders exist before the outline first asks for them.
        schema->loadEntriesAsync(false);
        schemas.append(schema);
    }
    if (schemas.size() == 1)
        schemas.first()->setExpanded(true);
    return schemas;
}

QMenu* PostgresDatabaseTreeEntryDatabase::exportMenu(QWidget* parent)
{
    auto* submenu = new QMenu(QStringLiteral("Export"), parent);
    MorrowExportWizardDefaultSelectionObject all;
    all.selectionType = MorrowExportWizardDefaultSelectionObject::SelectAll;
    submenu->addAction(makeMenuItem(QStringLiteral("Postgres..."), "exportDatabaseAsPostgreSQL", QVariant::fromValue(all), submenu));
    submenu->addAction(makeMenuItem(QStringLiteral("SQLite..."), "exportDatabaseAsSQLite", QVariant::fromValue(shared_from_this()),
                                    submenu));
    return submenu;
}

QMenu* PostgresDatabaseTreeEntryDatabase::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    const QVariant self = QVariant::fromValue(shared_from_this());
    const bool readOnly = PostgresDatabaseTree::isReadOnly(dbc());
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    if (!readOnly) {
        made->addAction(makeMenuItem(QObject::tr("New table..."), "addNewTable",
                                     PostgresDatabaseTree::storedQuery(dbc(), QStringLiteral("NewTable")).value_or(QString()), made));
        made->addSeparator();
        made->addMenu(importMenuItem(made));
    }
    made->addMenu(exportMenu(made));
    if (!readOnly) {
        made->addSeparator();
        made->addAction(makeMenuItem(QObject::tr("Rename database..."), "confirmRenameDatabase", self, made));
        made->addAction(makeMenuItem(QObject::tr("Duplicate database..."), "confirmDuplicateDatabase", self, made));
        made->addAction(makeMenuItem(QObject::tr("Drop database..."), "confirmDropDatabase", self, made));
    }
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    PostgresDatabaseTree::disableUnansweredItems(made);
    return made;
}

void PostgresDatabaseTreeEntryDatabase::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                         const std::shared_ptr<MorrowDBC>& dbc)
{
    std::shared_ptr<MorrowDBC> bound = PostgresDatabaseTree::copyOf(dbc);
    const QString database = dictionary.value(QStringLiteral("database"), QString(QStringLiteral(""))).toString();
    if (bound)
        bound->setDatabase(database);
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, bound);
    m_canRefresh = true;
    m_databaseName = database;
}

QVariantMap PostgresDatabaseTreeEntryDatabase::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("database"), m_databaseName.isNull() ? QString(QStringLiteral("")) : m_databaseName);
    return dictionary;
}

void PostgresDatabaseTreeEntryDatabase::initWithSearchResults(const QBDatabaseTreeEntryList& entries)
{
    m_canRefresh = false;
    setChildTreeEntries(entries);
}

QList<QVariantMap> PostgresDatabaseTreeEntryDatabase::searchResults() const
{
    return QBDatabaseTreeSearchCopy::cachedDatabaseRows(dbc(), m_databaseName);
}

QString PostgresDatabaseTreeEntryDatabase::searchableEntriesTitle(const QString& serverVersion)
{
    const QString title = QStringLiteral("List_SearchableDatabaseEntries");
    static const QRegularExpression numbered(QStringLiteral("^\\d+(\\.\\d+)*$"));
    if (!numbered.match(serverVersion.trimmed()).hasMatch() || QBString::isOlderThanVersion(serverVersion.trimmed(), QStringLiteral("8.4")))
        return title + QStringLiteral("_Pre8.4");
    return title;
}

std::optional<QList<QVariantMap>> PostgresDatabaseTreeEntryDatabase::fetchSearchEntries(QBError* error)
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    const QString identifier = PostgresDatabaseTree::queryIdentifier(className(), QStringLiteral("fetchSearchEntries:"));
    QList<QVariantMap> entries;
    QString queryText;
    QBError failure;
    executeQueryBlock(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            entries.clear();
            const auto postgres = std::dynamic_pointer_cast<PostgresDatabaseClient>(client);
            const QString title = searchableEntriesTitle(postgres ? postgres->postgresVersion() : QString());
            queryText = PostgresDatabaseTree::storedQuery(details, title).value_or(QString());
            QElapsedTimer timer;
            timer.start();
            const auto rows = client->executeQuery(queryText, blockError);
            QBLog(QStringLiteral("%1 executeQuery took %2 seconds.").arg(identifier).arg(double(timer.elapsed()) / 1000.0, 0, 'f', 2));
            if (!rows || (blockError && !blockError->isNull())) {
                QBLog(QStringLiteral("%1 Error executing query. %2.")
                          .arg(identifier, blockError ? blockError->localizedDescription() : QString()));
                return;
            }
            while (rows->next(blockError)) {
                QList<std::optional<QString>> cells;
                for (int column = 0; column < 7; ++column)
                    cells.append(rows->stringForColumnIndex(column));
                if (std::any_of(cells.cbegin(), cells.cend(), [](const std::optional<QString>& cell) { return !cell; })) {
                    QBLog(QStringLiteral("updateSearchResults had a nil value. Skipping entry."));
                    continue;
                }
                entries.append({{QStringLiteral("display"), *cells[1]},
                                {QStringLiteral("schema"), *cells[0]},
                                {QStringLiteral("objectName"), *cells[1]},
                                {QStringLiteral("type"), *cells[2]},
                                {QStringLiteral("sortOrder"), cells[3]->toLongLong()},
                                {QStringLiteral("defaultSchema"), *cells[4]},
                                {QStringLiteral("search"), *cells[5]},
                                {QStringLiteral("details"), *cells[6]},
                                {QStringLiteral("oid"), rows->stringForColumnIndex(7).value_or(QString(QStringLiteral("")))}});
            }
        },
        identifier, details, &failure, false);
    if (!failure.isNull()) {
        PostgresDatabaseTree::reportFailure(details, QStringLiteral("postgres.databaseTree.updateSearchResults"), failure, queryText);
        QBSetError(error, failure);
        return std::nullopt;
    }
    return entries;
}

QBDatabaseTreeEntryPointer PostgresDatabaseTreeEntryDatabase::copyWithSearchResults(const QString& text,
                                                                                    const QBDatabaseTreeSearchScopeList& scope,
                                                                                    qint32 searchType, bool ignoreCase)
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    const std::weak_ptr<QBDatabaseTreeEntryProtocol> delegate = weakDelegate();
    const QBDatabaseTreeEntryList hits = QBDatabaseTreeSearchCopy::entriesForRows(
        searchResults(), text, scope, searchType, ignoreCase, details, [&](const QVariantMap& row) -> QBDatabaseTreeEntryPointer {
            const QString type = row.value(QStringLiteral("type")).toString();
            const QString schema = row.value(QStringLiteral("schema")).toString();
            const QString name = row.value(QStringLiteral("objectName")).toString();
            QBDatabaseTreeEntryPointer made;
            if (type.compare(QLatin1String("TABLE"), Qt::CaseInsensitive) == 0)
                made = PostgresDatabaseTreeEntryDatabaseTable::create(schema, name, true);
            else if (type.compare(QLatin1String("VIEW"), Qt::CaseInsensitive) == 0)
                made = PostgresDatabaseTreeEntryDatabaseTable::create(schema, name, true, PostgresTableType::view);
            else if (type.compare(QLatin1String("FUNCTION"), Qt::CaseInsensitive) == 0)
                made = PostgresDatabaseTreeEntryFunction::create({schema, name}, row.value(QStringLiteral("oid")).toString(),
                                                                 row.value(QStringLiteral("details")).toString(), true, QStringLiteral("f"));
            if (!made) {
                QBLog(QStringLiteral("Unknown"));
                return nullptr;
            }
            made->setDelegate(delegate);
            made->setDbc(PostgresDatabaseTree::copyOf(details));
            return made;
        });
    if (hits.isEmpty())
        return nullptr;
    auto copy = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntryDatabase>();
    copy->initWithSearchResults({});
    copy->setDisplayName(displayName());
    copy->setDatabaseName(m_databaseName);
    copy->setDbc(PostgresDatabaseTree::copyOf(details));
    copy->setDelegate(delegate);
    for (const QBDatabaseTreeEntryPointer& hit : hits)
        hit->setParent(copy);
    copy->setChildTreeEntries(hits);
    copy->setExpanded(true);
    return copy;
}

// A schema.

std::shared_ptr<PostgresDatabaseTreeEntrySchema> PostgresDatabaseTreeEntrySchema::create(const QString& schema)
{
    auto entry = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntrySchema>();
    entry->m_schema = schema;
    return entry;
}

QIcon PostgresDatabaseTreeEntrySchema::image() const
{
    static const QIcon shared = databaseTreeImageNamed(QStringLiteral("DatabaseTree-Schema"));
    return shared;
}

std::shared_ptr<QBDatabaseTreeSearchScope> PostgresDatabaseTreeEntrySchema::searchScope()
{
    if (!m_searchScope)
        m_searchScope = QBDatabaseTreeLoading::schemaSearchScope(*this, m_schema);
    return m_searchScope;
}

bool PostgresDatabaseTreeEntrySchema::loadEntriesAsync(bool force)
{
    const std::optional<QBDatabaseTreeEntryList>& children = childTreeEntries();
    if (children && !children->isEmpty() && !force)
        return false;
    setChildTreeEntries(PostgresDatabaseTree::makeFolders(m_schema, shared_from_this()));
    // A refresh replaced the folders the outline shows.
    if (force) {
        if (auto reportTo = delegate())
            reportTo->databaseTreeEntryDidFinishLoading(shared_from_this());
    }
    return false;
}

void PostgresDatabaseTreeEntrySchema::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                       const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    m_schema = dictionary.value(QStringLiteral("schema"), QString(QStringLiteral(""))).toString();
    m_defaultSchemaName = dictionary.value(QStringLiteral("defaultSchema"), QString(QStringLiteral(""))).toString();
}

QVariantMap PostgresDatabaseTreeEntrySchema::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("schema"), m_schema.isNull() ? QString(QStringLiteral("")) : m_schema);
    dictionary.insert(QStringLiteral("defaultSchema"),
                      m_defaultSchemaName.isNull() ? QString(QStringLiteral("")) : m_defaultSchemaName);
    return dictionary;
}
