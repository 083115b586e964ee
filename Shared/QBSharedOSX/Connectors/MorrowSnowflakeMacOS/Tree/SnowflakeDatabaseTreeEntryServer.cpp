#include "Tree/SnowflakeDatabaseTreeEntryServer.h"

#include "Tree/SnowflakeDatabaseTreeSections.h"
#include "Tree/SnowflakeDatabaseTreeEntryDatabaseTable.h"

#include <MorrowSnowflakeCore/Connection/SnowflakeDatabaseConnectionDetails.h>
#include <MorrowSnowflakeCore/Version/SnowflakeVersionHelper.h>

#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowConnectionHelper.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowCore/Metadata/MorrowMetadataObject.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Concurrency/QBSemaphore.h>
#include <QBCore/Extensions/DateQBNX.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchCopy.h>

#include <QElapsedTimer>
#include <QMenu>

#include <algorithm>

namespace SnowflakeDatabaseTree {

void registerClasses()
{
    static const bool registered = [] {
#define MORROW_SNOWFLAKE_TREE_CLASS(Class) \
    QBDatabaseTreeEntry::registerEntryClass(QStringLiteral(#Class), [] { return QBDatabaseTreeEntry::create<Class>(); })
        MORROW_SNOWFLAKE_TREE_CLASS(SnowflakeDatabaseTreeEntryServer);
        MORROW_SNOWFLAKE_TREE_CLASS(SnowflakeDatabaseTreeEntryDatabase);
        MORROW_SNOWFLAKE_TREE_CLASS(SnowflakeDatabaseTreeEntrySchema);
        MORROW_SNOWFLAKE_TREE_CLASS(SnowflakeDatabaseTreeEntryNoDatabases);
        MORROW_SNOWFLAKE_TREE_CLASS(SnowflakeDatabaseTreeEntrySectionViews);
        MORROW_SNOWFLAKE_TREE_CLASS(SnowflakeDatabaseTreeEntrySectionFunctions);
        MORROW_SNOWFLAKE_TREE_CLASS(SnowflakeDatabaseTreeEntryDatabaseFunction);
        MORROW_SNOWFLAKE_TREE_CLASS(SnowflakeDatabaseTreeEntrySectionTables);
        MORROW_SNOWFLAKE_TREE_CLASS(SnowflakeDatabaseTreeEntryDatabaseTable);
        MORROW_SNOWFLAKE_TREE_CLASS(SnowflakeDatabaseTreeEntryDatabaseTableColumn);
        MORROW_SNOWFLAKE_TREE_CLASS(SnowflakeDatabaseTreeEntrySectionTableColumns);
        MORROW_SNOWFLAKE_TREE_CLASS(SnowflakeDatabaseTreeEntrySectionTableKeys);
        MORROW_SNOWFLAKE_TREE_CLASS(SnowflakeDatabaseTreeEntrySectionTableIndexes);
        MORROW_SNOWFLAKE_TREE_CLASS(SnowflakeDatabaseTreeEntryTableIndex);
#undef MORROW_SNOWFLAKE_TREE_CLASS
        return true;
    }();
    Q_UNUSED(registered)
}

std::shared_ptr<SnowflakeDatabaseConnectionDetails> snowflakeDetails(const std::shared_ptr<MorrowDBC>& dbc)
{
    return std::dynamic_pointer_cast<SnowflakeDatabaseConnectionDetails>(dbc);
}

QString defaultSchemaOf(const std::shared_ptr<MorrowDBC>& dbc)
{
    return dbc ? SnowflakeDefaultSchemaHelper::sharedInstance().schemaForDBC(dbc) : QString();
}

int compareIgnoringCase(const QString& first, const QString& second)
{
    return QString::localeAwareCompare(first.toLower(), second.toLower());
}

} // namespace SnowflakeDatabaseTree

// The server.

void SnowflakeDatabaseTreeEntryServer::customInit()
{
    setDetails(QStringLiteral("Loading version"));
}

QString SnowflakeDatabaseTreeEntryServer::displayName() const
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    if (!details)
        return QBDatabaseTreeEntry::displayName();
    const QString name = details->alias().isEmpty() ? details->host() : details->alias();
    return QStringLiteral("%1 (%2)").arg(name, details->username());
}

QIcon SnowflakeDatabaseTreeEntryServer::image() const
{
    static const QIcon own = databaseTreeImageNamed(QStringLiteral("DatabaseTree-Server-Snowflake"));
    static const QIcon fallback = databaseTreeImageNamed(QStringLiteral("DatabaseTree-Database"));
    return own.isNull() ? fallback : own;
}

void SnowflakeDatabaseTreeEntryServer::setDbc(const std::shared_ptr<MorrowDBC>& dbc)
{
    if (!dbc) {
        QBLog(QStringLiteral("Cannot set database connection details to be nil."));
        return;
    }
    MorrowDatabaseTreeEntryServerRoot::setDbc(dbc);
}

bool SnowflakeDatabaseTreeEntryServer::loadEntriesAsync(bool force)
{
    const bool hasChildren = !childTreeEntries().value_or(QBDatabaseTreeEntryList()).isEmpty();
    if (!canRefresh() && !hasChildren)
        return false;
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    const std::shared_ptr<MorrowDBC> details = dbc();
    // Written on the worker, read on the main thread after it.
    const auto names = std::make_shared<QSet<QString>>();
    const auto version = std::make_shared<QString>();
    return QBDatabaseTreeLoading::loadCycle(
        shared_from_this(), loadSemaphore(), force,
        [weakSelf, details, names, version](QBError* error) {
            const auto self = std::static_pointer_cast<SnowflakeDatabaseTreeEntryServer>(weakSelf.lock());
            if (!self)
                return QBDatabaseTreeEntryList();
            QElapsedTimer timer;
            timer.start();
            if (const auto snowflake = SnowflakeDatabaseTree::snowflakeDetails(details))
                *version = SnowflakeVersionHelper::sharedInstance().versionForDBC(snowflake);
            QBDatabaseTreeEntryList loaded = self->loadDatabases(details, names.get(), error);
            QBLog(QStringLiteral("SnowflakeDatabaseTreeEntryServer load databases took %1 seconds. (%2 entries).")
                      .arg(timer.elapsed() / 1000.0, 0, 'f', 2)
                      .arg(loaded.size()));
            return loaded;
        },
        [names, version, forced = force](const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryList& loaded,
                                         const QBError& error) {
            auto* self = static_cast<SnowflakeDatabaseTreeEntryServer*>(entry.get());
            self->setDetails(*version);
            QBDatabaseTreeEntryList children = loaded;
            QStringList sorted(names->cbegin(), names->cend());
            if (!error.isNull() && self->childTreeEntries().value_or(QBDatabaseTreeEntryList()).isEmpty()) {
                children = {self->createErrorDetailsTreeEntry(error)};
                sorted.clear();
            } else if (error.isNull() && loaded.isEmpty()) {
                auto none = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntryNoDatabases>();
                QBDatabaseTreeLoading::adoptChild(none, entry);
                children = {none};
                sorted.clear();
            }
            self->beginLoadingSearchResults(children, forced);
            if (children.size() == 1)
                children.first()->setExpanded(true);
            std::sort(sorted.begin(), sorted.end(), QBDatabaseTreeLoading::localizedLessThan);
            self->m_internalDatabaseNames = sorted;
            return children;
        });
}

QBDatabaseTreeEntryList SnowflakeDatabaseTreeEntryServer::loadDatabases(const std::shared_ptr<MorrowDBC>& details,
                                                                        QSet<QString>* names, QBError* error)
{
    const bool showSystem = QBUserDefaults::standardUserDefaults().boolForKey(SnowflakeDatabaseTree::displaySystemDatabasesKey);
    static const QStringList systemNames{QStringLiteral("model"), QStringLiteral("master"), QStringLiteral("msdb"),
                                         QStringLiteral("tempdb")};
    const QString query = QBDatabaseTreeLoading::storedQuery(details, QStringLiteral("General_ListDatabases")).value_or(QString());
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    QBDatabaseTreeEntryList databases;
    QBError failure;
    executeQueryBlock(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            names->clear();
            databases.clear();
            const std::shared_ptr<DatabaseResultSet> rows = client->executeQuery(query, blockError);
            while (rows && rows->next(blockError)) {
                const QString name = rows->stringForColumn(QStringLiteral("name")).value_or(QString());
                if (name.isEmpty() || (!showSystem && systemNames.contains(name)))
                    continue;
                names->insert(name);
                auto database = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntryDatabase>();
                database->setParent(self);
                database->setDelegate(weakDelegate());
                database->setDisplayName(name);
                database->setDatabaseName(name);
                std::shared_ptr<MorrowDBC> bound = QBDatabaseTreeLoading::copyOf(details);
                if (bound)
                    bound->setDatabase(name);
                database->setDbc(bound);
                databases.append(database);
            }
        },
        QBDatabaseTreeLoading::queryIdentifier(className(), QStringLiteral("loadDatabases:allDatabaseNames:")), details, &failure);
    if (!failure.isNull()) {
        QBDatabaseTreeLoading::reportFailure(details, QStringLiteral("snowflake.databaseTree.loadServer"), failure, query);
        QBSetError(error, failure);
    }
    if (details) {
        if (const std::shared_ptr<QBAutocompleteHelper> helper = details->sharedAutocompleteHelper())
            helper->requestEntriesForDBC(details->copyWithZone(), QStringList(names->cbegin(), names->cend()),
                                         QBDate::yesterdayTimestamp());
    }
    return databases;
}

void SnowflakeDatabaseTreeEntryServer::beginLoadingSearchResults(const QBDatabaseTreeEntryList& entries, bool forceRefresh)
{
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    QBDatabaseTreeSearchCopy::refreshInBackground(
        &m_searchLoadSemaphore, QStringLiteral("SnowflakeDatabaseTreeEntryServer::searchLoad"),
        [weakSelf, entries, forceRefresh] {
            QBError error;
            if (const auto self = std::static_pointer_cast<SnowflakeDatabaseTreeEntryServer>(weakSelf.lock()))
                self->updateSearchEntries(entries, forceRefresh, &error);
        },
        QBDispatch::QualityOfService::Utility);
}

bool SnowflakeDatabaseTreeEntryServer::updateSearchEntries(const QBDatabaseTreeEntryList& entries, bool forceRefresh, QBError*)
{
    QHash<QString, std::shared_ptr<SnowflakeDatabaseTreeEntryDatabase>> byName;
    QStringList names;
    for (const QBDatabaseTreeEntryPointer& entry : entries) {
        const auto database = std::dynamic_pointer_cast<SnowflakeDatabaseTreeEntryDatabase>(entry);
        if (!database)
            continue;
        const QString name = database->dbc() ? database->dbc()->database() : QString();
        byName.insert(name, database);
        names.append(name);
    }
    QBDatabaseTreeSearchCopy::refreshDatabases(
        dbc(), names, forceRefresh,
        [byName](const QString& databaseName, QBError* blockError) -> std::optional<QList<QVariantMap>> {
            const auto database = byName.value(databaseName);
            if (!database)
                return std::nullopt;
            // A failed fetch still stores its (empty) list: the database's old hits go.
            return database->fetchSearchEntries(blockError);
        },
        QStringLiteral("Snowflake"));
    return true;
}

QMenu* SnowflakeDatabaseTreeEntryServer::menu(QWidget* parent)
{
    ServerMenuItems items;
    items.refresh = canRefresh();
    return serverMenu(parent, items);
}

void SnowflakeDatabaseTreeEntryServer::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                        const std::shared_ptr<MorrowDBC>& dbc)
{
    MorrowDatabaseTreeEntryServerRoot::initWithDictionaryRepresentation(dictionary, dbc);
    m_internalDatabaseNames = dictionary.value(QStringLiteral("internalDatabaseNames")).toStringList();
    beginLoadingSearchResults(childTreeEntries().value_or(QBDatabaseTreeEntryList()), false);
}

QVariantMap SnowflakeDatabaseTreeEntryServer::dictionaryRepresentation() const
{
    QVariantMap dictionary = MorrowDatabaseTreeEntryServerRoot::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("internalDatabaseNames"), m_internalDatabaseNames);
    return dictionary;
}

QBDatabaseTreeEntryPointer SnowflakeDatabaseTreeEntryServer::copyWithDatabaseNodes(const QBDatabaseTreeEntryList& nodes)
{
    return pickerCopyWithNodes<SnowflakeDatabaseTreeEntryServer>(nodes);
}

QBDatabaseTreeEntryPointer SnowflakeDatabaseTreeEntryServer::copyWithSearchResults(const QString& text,
                                                                                   const QBDatabaseTreeSearchScopeList& scope,
                                                                                   qint32 searchType, bool ignoreCase)
{
    return QBDatabaseTreeSearchCopy::serverCopy(
        *this, [] { return QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntryServer>(); }, text, scope, searchType, ignoreCase);
}

std::shared_ptr<QBDatabaseTreeSearchScope> SnowflakeDatabaseTreeEntryServer::searchScope()
{
    if (!m_searchScope) {
        const QString connectionId = dbc() ? dbc()->connectionId() : QString();
        const QBDatabaseTreeEntryPointer up = parent();
        m_searchScope = std::make_shared<QBDatabaseTreeSearchScope>(
            0, connectionId, up ? up->searchScope() : nullptr, true,
            [connectionId](const QString&, const std::shared_ptr<MorrowDBC>& details, const QStringList&) {
                return (details ? details->connectionId() : QString()) == connectionId;
            });
    }
    return m_searchScope;
}

QBDatabaseTreeEntryPointer SnowflakeDatabaseTreeEntryServer::treeEntryForMetadataObject(const MorrowMetadataObject& object)
{
    QBDatabaseTreeEntryPointer made;
    if (object.objectType == 4 || object.objectType == 512) {
        auto table = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntryDatabaseTable>();
        table->initInSchema(object.schemaName.value_or(QString()), object.name, QString(), 0);
        table->setIsView(object.objectType == 512);
        table->setIsSearchResult(true);
        made = table;
    } else if (object.objectType == 8) {
        auto column = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntryDatabaseTableColumn>();
        column->setColumnName(object.name);
        column->setDisplayName(object.name);
        QStringList parts;
        if (object.details && !object.details->isEmpty())
            parts.append(*object.details);
        parts.append(object.isNullable ? QStringLiteral("null") : QStringLiteral("not null"));
        column->setDetails(parts.join(QStringLiteral(", ")));
        column->setIsSearchResult(true);
        made = column;
    } else {
        made = QBDatabaseTreeEntry::create<QBDatabaseTreeEntry>();
        made->setDisplayName(object.name);
    }
    made->setParent(shared_from_this());
    made->setDelegate(weakDelegate());
    made->setDbc(QBDatabaseTreeLoading::copyOf(dbc()));
    return made;
}

// A database.

QIcon SnowflakeDatabaseTreeEntryDatabase::image() const
{
    static const QIcon icon = databaseTreeImageNamed(QStringLiteral("DatabaseTree-Database"));
    return icon;
}

bool SnowflakeDatabaseTreeEntryDatabase::loadEntriesAsync(bool force)
{
    const bool hasChildren = !childTreeEntries().value_or(QBDatabaseTreeEntryList()).isEmpty();
    if ((!canRefresh() && !hasChildren) || (hasChildren && !force))
        return false;
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    const std::shared_ptr<MorrowDBC> details = dbc();
    QBDatabaseTreeLoading::loadCycle(
        shared_from_this(), loadSemaphore(), true,
        [weakSelf, details, force](QBError*) {
            const auto self = std::static_pointer_cast<SnowflakeDatabaseTreeEntryDatabase>(weakSelf.lock());
            return self ? self->loadEntriesForDatabase(details, force) : QBDatabaseTreeEntryList();
        },
        [](const QBDatabaseTreeEntryPointer&, const QBDatabaseTreeEntryList& loaded, const QBError&) { return loaded; });
    return false;
}

QBDatabaseTreeEntryList SnowflakeDatabaseTreeEntryDatabase::loadEntriesForDatabase(const std::shared_ptr<MorrowDBC>& details,
                                                                                 bool force)
{
    const qint64 grouping = details ? MorrowConnectionHelper::sharedInstance().groupBySchemaTypeForDBC(*details) : 0;
    QBError error;
    // A failure was reported: the sections then cover every schema.
    const QStringList schemas = loadSchemaNames(details, force, &error, *this);
    const bool group = grouping == 2 || (grouping == 0 && schemas.size() >= 2);
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    if (group && !schemas.isEmpty()) {
        QBDatabaseTreeEntryList nodes;
        for (const QString& schema : schemas) {
            auto node = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntrySchema>();
            node->setSchema(schema);
            node->setParent(self);
            node->setDelegate(weakDelegate());
            node->setDbc(QBDatabaseTreeLoading::copyOf(details));
            nodes.append(node);
        }
        if (nodes.size() == 1)
            nodes.first()->setExpanded(true);
        return nodes;
    }
    // One schema: the sections cover it; none or several: every schema.
    return SnowflakeDatabaseTree::sectionsFor(schemas.size() == 1 ? schemas.first() : QString(), self, details);
}

QStringList SnowflakeDatabaseTreeEntryDatabase::loadSchemaNames(const std::shared_ptr<MorrowDBC>& details, bool force,
                                                                QBError* error, QBDatabaseTreeEntry& runner)
{
    QElapsedTimer timer;
    timer.start();
    QSet<QString> collected;
    bool cached = false;
    if (!force && details) {
        if (const std::shared_ptr<QBAutocompleteHelper> helper = details->sharedAutocompleteHelper()) {
            if (const auto entries = helper->schemasForDBC(details); entries && !entries->isEmpty()) {
                for (const auto& entry : *entries)
                    collected.insert(entry->entryName());
                cached = true;
            }
        }
    }
    if (!cached && details) {
        const std::shared_ptr<MorrowEscapingProtocol> escaper = details->escaper();
        const QString database = details->database();
        const QString statement = QStringLiteral("SHOW SCHEMAS IN DATABASE %1")
                                      .arg(database.isEmpty() || !escaper ? QStringLiteral("UNKNOWN") : escaper->escapeObject(database));
        // SHOW names its database: the session needs none.
        std::shared_ptr<MorrowDBC> listing = QBDatabaseTreeLoading::copyOf(details);
        listing->setDatabase(QString());
        QBError failure;
        runner.executeQueryBlock(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                collected.clear();
                const std::shared_ptr<DatabaseResultSet> rows = client->executeQuery(statement, blockError);
                while (rows && rows->next(blockError))
                    collected.insert(rows->stringForColumn(QStringLiteral("name")).value_or(QString()));
            },
            QBDatabaseTreeLoading::queryIdentifier(QStringLiteral("SnowflakeDatabaseTreeEntryDatabase"),
                                                   QStringLiteral("loadSchemaNames:forceRefresh:withError:")),
            listing, &failure);
        if (!failure.isNull()) {
            QBDatabaseTreeLoading::reportFailure(details, QStringLiteral("snowflake.databaseTree.loadSchemaNames"), failure, statement);
            QBLog(QStringLiteral("SnowflakeDatabaseTreeEntryDatabase::loadSchemaNames had error: %1").arg(failure.localizedDescription()));
            QBSetError(error, failure);
            collected.clear();
        }
    }
    collected.remove(QString());
    QStringList names(collected.cbegin(), collected.cend());
    std::sort(names.begin(), names.end(), QBDatabaseTreeLoading::localizedLessThan);
    QBLog(QStringLiteral("SnowflakeDatabaseTreeEntryDatabase loadSchemaNames took %1 seconds. (%2 entries). %3.")
              .arg(timer.elapsed() / 1000.0, 0, 'f', 2)
              .arg(names.size())
              .arg(cached ? QStringLiteral("used cache") : QStringLiteral("not cached")));
    return names;
}

QMenu* SnowflakeDatabaseTreeEntryDatabase::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addMenu(importMenuItem(made));
        made->addSeparator();
        const QVariant represented = QVariant::fromValue(shared_from_this());
        made->addAction(makeMenuItem(QStringLiteral("Rename database..."), "confirmRenameDatabase", represented, made));
        made->addAction(makeMenuItem(QStringLiteral("Drop database..."), "confirmDeleteDatabase", represented, made));
        made->addSeparator();
    }
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

QList<QVariantMap> SnowflakeDatabaseTreeEntryDatabase::fetchSearchEntries(QBError* error)
{
    const QString identifier =
        QBDatabaseTreeLoading::queryIdentifier(className(), QStringLiteral("fetchSearchEntries:"));
    const std::shared_ptr<MorrowDBC> details = dbc();
    const QString query = QBDatabaseTreeLoading::storedQuery(details, QStringLiteral("List_SearchableDatabaseEntries")).value_or(QString());
    QList<QVariantMap> entries;
    QElapsedTimer timer;
    timer.start();
    QBError failure;
    executeQueryBlock(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            entries.clear();
            const std::shared_ptr<DatabaseResultSet> rows = client->executeQuery(query, blockError);
            while (rows && rows->next(blockError)) {
                const QString name = rows->stringForColumnIndex(1).value_or(QString());
                entries.append({{QStringLiteral("display"), name},
                                {QStringLiteral("schema"), rows->stringForColumnIndex(0).value_or(QString())},
                                {QStringLiteral("objectName"), name},
                                {QStringLiteral("type"), rows->stringForColumnIndex(2).value_or(QString())}});
            }
        },
        identifier, details, &failure, false);
    if (!failure.isNull()) {
        QBLog(QStringLiteral("%1 Error executing query. %2.").arg(identifier, failure.localizedDescription()));
        QBSetError(error, failure);
    }
    const double seconds = timer.elapsed() / 1000.0;
    QBLog(QStringLiteral("-- <Exit %1> took %2 seconds%3.")
              .arg(identifier)
              .arg(seconds, 0, 'f', 2)
              .arg(seconds > 1.0 ? QStringLiteral("(slow)") : QString()));
    return entries;
}

qsizetype SnowflakeDatabaseTreeEntryDatabase::updateSearchResults(QBError* error)
{
    const QList<QVariantMap> entries = fetchSearchEntries(error);
    return QBDatabaseTreeSearchCopy::cacheDatabaseRows(entries, dbc());
}

QList<QVariantMap> SnowflakeDatabaseTreeEntryDatabase::searchResults()
{
    return QBDatabaseTreeSearchCopy::cachedDatabaseRows(dbc());
}

QBDatabaseTreeEntryPointer SnowflakeDatabaseTreeEntryDatabase::copyWithSearchResults(const QString& text,
                                                                                   const QBDatabaseTreeSearchScopeList& scope,
                                                                                   qint32 searchType, bool ignoreCase)
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    const QString defaultSchema = SnowflakeDatabaseTree::defaultSchemaOf(details);
    const std::weak_ptr<QBDatabaseTreeEntryProtocol> delegate = weakDelegate();
    const QBDatabaseTreeEntryList hits = QBDatabaseTreeSearchCopy::entriesForRows(
        searchResults(), text, scope, searchType, ignoreCase, details, [&](const QVariantMap& row) -> QBDatabaseTreeEntryPointer {
            const QString type = row.value(QStringLiteral("type")).toString();
            // The catalogue names tables "BASE TABLE".
            const bool table = type.compare(QStringLiteral("TABLE"), Qt::CaseInsensitive) == 0
                               || type.compare(QStringLiteral("BASE TABLE"), Qt::CaseInsensitive) == 0;
            const bool view = type.compare(QStringLiteral("VIEW"), Qt::CaseInsensitive) == 0;
            if (!table && !view) {
                QBLog(QStringLiteral("Unknown"));
                return nullptr;
            }
            auto made = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntryDatabaseTable>();
            made->initInSchema(row.value(QStringLiteral("schema")).toString(), row.value(QStringLiteral("objectName")).toString(),
                               defaultSchema, 1);
            made->setIsView(view);
            made->setDelegate(delegate);
            made->setDbc(QBDatabaseTreeLoading::copyOf(details));
            return made;
        });
    if (hits.isEmpty())
        return nullptr;
    auto copy = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntryDatabase>();
    copy->initWithSearchResults(hits);
    copy->setDisplayName(displayName());
    copy->setDatabaseName(m_databaseName);
    copy->setDbc(QBDatabaseTreeLoading::copyOf(details));
    copy->setExpanded(true);
    for (const QBDatabaseTreeEntryPointer& hit : hits)
        hit->setParent(copy);
    return copy;
}

void SnowflakeDatabaseTreeEntryDatabase::initWithSearchResults(const QBDatabaseTreeEntryList& entries)
{
    setCanRefresh(false);
    setChildTreeEntries(entries);
}

void SnowflakeDatabaseTreeEntryDatabase::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                          const std::shared_ptr<MorrowDBC>& dbc)
{
    std::shared_ptr<MorrowDBC> details = QBDatabaseTreeLoading::copyOf(dbc);
    if (details)
        details->setDatabase(dictionary.value(QStringLiteral("databaseName")).toString());
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, details);
    setCanRefresh(true);
    m_databaseName = details ? details->database() : QString();
}

QVariantMap SnowflakeDatabaseTreeEntryDatabase::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("databaseName"), m_databaseName);
    return dictionary;
}

// A schema.

QIcon SnowflakeDatabaseTreeEntrySchema::image() const
{
    static const QIcon icon = databaseTreeImageNamed(QStringLiteral("DatabaseTree-Schema"));
    return icon;
}

bool SnowflakeDatabaseTreeEntrySchema::loadEntriesAsync(bool force)
{
    if (!childTreeEntries().value_or(QBDatabaseTreeEntryList()).isEmpty() && !force)
        return false;
    std::shared_ptr<MorrowDBC> details = QBDatabaseTreeLoading::copyOf(dbc());
    if (const auto snowflake = SnowflakeDatabaseTree::snowflakeDetails(details))
        snowflake->setCurrentSchema(m_schema);
    QBDatabaseTreeLoading::setChildrenNow(*this, SnowflakeDatabaseTree::sectionsFor(m_schema, shared_from_this(), details));
    return false;
}

void SnowflakeDatabaseTreeEntrySchema::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                        const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    m_schema = dictionary.value(QStringLiteral("schema")).toString();
    m_defaultSchemaName = dictionary.value(QStringLiteral("defaultSchemaName")).toString();
}

QVariantMap SnowflakeDatabaseTreeEntrySchema::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("schema"), m_schema);
    dictionary.insert(QStringLiteral("defaultSchemaName"), m_defaultSchemaName);
    return dictionary;
}
