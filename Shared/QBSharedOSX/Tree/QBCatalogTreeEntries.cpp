#include "QBCatalogTreeEntries.h"

#include "Tree/QBDatabaseTreeContextHelper.h"
#include "Registration/MorrowDBCInterfaceFactories.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDBCProtocol.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Metadata/MorrowMetadataObject.h>
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>

#include <QFileInfo>
#include <QMenu>

namespace {

const QString kListTables = QStringLiteral("DatabaseTree_ListTables");
const QString kColumnsInTable = QStringLiteral("DatabaseTree_ColumnsInTable");
const QString kListDatabases = QStringLiteral("DatabaseTree_ListDatabases");
const QString kListSchemas = QStringLiteral("DatabaseTree_ListSchemas");
const QString kListTablesInSchema = QStringLiteral("DatabaseTree_ListTablesInSchema");
const QString kColumnsInSchemaTable = QStringLiteral("DatabaseTree_ColumnsInSchemaTable");

// The names are filled in as quoted literals by the connector's escaper, in
// one pass, so a name never adds SQL or another placeholder.
std::optional<QString> catalogQuery(const QString& text, const QString& database, const QString& schema,
                                    const QString& table, const MorrowEscapingProtocol& escaper, QBError* error)
{
    return MorrowQueryTemplate::fill(text,
                                     {{QStringLiteral("DATABASE_NAME"), MorrowQueryTemplateValue::literal(database)},
                                      {QStringLiteral("SCHEMA_NAME"), MorrowQueryTemplateValue::literal(schema)},
                                      {QStringLiteral("TABLE_NAME"), MorrowQueryTemplateValue::literal(table)}},
                                     escaper, error);
}

std::optional<QString> columnsQuery(const QString& text, const QString& table, const MorrowEscapingProtocol& escaper,
                                    QBError* error)
{
    return catalogQuery(text, QString(), QString(), table, escaper, error);
}

// The catalogue queries of a server with levels; none for one without.
struct CatalogLevelQueries {
    std::optional<QString> databases;
    QString schemas;
    QString tables;
};

std::optional<CatalogLevelQueries> catalogLevelQueries(const std::shared_ptr<MorrowDBC>& details)
{
    const std::shared_ptr<QBSystemDatabaseQueryHelper> queries = details ? details->queryLoader() : nullptr;
    if (!queries || !queries->hasQueryByTitle(kListSchemas) || !queries->hasQueryByTitle(kListTablesInSchema))
        return std::nullopt;
    CatalogLevelQueries made;
    if (queries->hasQueryByTitle(kListDatabases))
        made.databases = queries->queryByTitle(kListDatabases);
    made.schemas = queries->queryByTitle(kListSchemas).value_or(QString());
    made.tables = queries->queryByTitle(kListTablesInSchema).value_or(QString());
    return made;
}

// Runs on the worker: the first column of every row the query gives.
QStringList readNames(const std::shared_ptr<MorrowDatabaseClient>& client, const QString& query, QBError* error)
{
    QStringList names;
    std::shared_ptr<DatabaseResultSet> cursor = client->executeQuery(query, error);
    while (cursor && cursor->next(error))
        names.append(cursor->stringForColumnIndex(0).value_or(QString()));
    return names;
}

// Runs on the worker: a database's schemas, each with its "Tables" folder
// of tables, all on the details (which name the database).
QBDatabaseTreeEntryList readSchemas(const std::shared_ptr<MorrowDatabaseClient>& client, const CatalogLevelQueries& queries,
                                    const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    const std::shared_ptr<MorrowEscapingProtocol> escaper = details->escaper();
    const QString database = details->database();
    QBDatabaseTreeEntryList schemas;
    const std::optional<QString> listSchemas = escaper ? catalogQuery(queries.schemas, database, QString(), QString(), *escaper, error)
                                                       : std::nullopt;
    if (!listSchemas)
        return schemas;
    for (const QString& name : readNames(client, *listSchemas, error)) {
        if (error && !error->isNull())
            return {};
        const std::optional<QString> listTables = catalogQuery(queries.tables, database, name, QString(), *escaper, error);
        if (!listTables)
            return {};
        QBDatabaseTreeEntryList tables;
        for (const QString& tableName : readNames(client, *listTables, error)) {
            auto table = QBDatabaseTreeEntry::create<QBCatalogTable>();
            table->setTablePath(QStringList{name, tableName});
            table->setDisplayName(tableName);
            table->setDbc(details->copyWithZone());
            tables.append(table);
        }
        auto folder = QBDatabaseTreeEntry::create<QBCatalogFolder>();
        folder->setDisplayName(QObject::tr("Tables"));
        folder->setDetails(QString::number(tables.size()));
        folder->setDbc(details->copyWithZone());
        const QBDatabaseTreeEntryList sorted = QBDatabaseTreeEntry::sortEntries(tables);
        for (const QBDatabaseTreeEntryPointer& table : sorted)
            table->setParent(folder);
        folder->setChildTreeEntries(sorted);

        auto schema = QBDatabaseTreeEntry::create<QBCatalogSchema>();
        schema->setDisplayName(name);
        schema->setDbc(details->copyWithZone());
        folder->setParent(schema);
        schema->setChildTreeEntries(QBDatabaseTreeEntryList{folder});
        schemas.append(schema);
    }
    return schemas;
}

// Every table entry below the entry, depth first.
void collectCatalogTables(const QBDatabaseTreeEntryPointer& entry, QBDatabaseTreeEntryList* tables)
{
    for (const QBDatabaseTreeEntryPointer& child : entry->childTreeEntries().value_or(QBDatabaseTreeEntryList())) {
        if (std::dynamic_pointer_cast<QBCatalogTable>(child))
            tables->append(child);
        else
            collectCatalogTables(child, tables);
    }
}

// Runs on the worker: the columns of one table, as entries of the details.
QBDatabaseTreeEntryList readColumns(const std::shared_ptr<MorrowDatabaseClient>& client, const QString& query,
                                    const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    QBDatabaseTreeEntryList columns;
    std::shared_ptr<DatabaseResultSet> cursor = client->executeQuery(query, error);
    while (cursor && cursor->next(error)) {
        auto column = QBDatabaseTreeEntry::create<QBCatalogColumn>();
        const QString name = cursor->stringForColumnIndex(0).value_or(QString());
        const QString type = cursor->stringForColumnIndex(1).value_or(QString());
        const bool key = cursor->stringForColumnIndex(3).value_or(QString()) != u"0";
        column->setColumnName(name);
        column->setDisplayName(name);
        column->setDetails(key ? type + QObject::tr(", key") : type);
        column->setDbc(dbc->copyWithZone());
        column->setChildTreeEntries(QBDatabaseTreeEntryList());
        columns.append(column);
    }
    return columns;
}

bool acceptsConnection(const QString& connectionId, const std::shared_ptr<MorrowDBC>& dbc)
{
    return dbc && dbc->connectionId() == connectionId;
}

} // namespace

namespace QBCatalogTreeEntries {

void registerClasses()
{
    static const bool registered = [] {
        QBDatabaseTreeEntry::registerEntryClass(QStringLiteral("QBCatalogServerRoot"),
                                                [] { return QBDatabaseTreeEntry::create<QBCatalogServerRoot>(); });
        QBDatabaseTreeEntry::registerEntryClass(QStringLiteral("QBCatalogFolder"),
                                                [] { return QBDatabaseTreeEntry::create<QBCatalogFolder>(); });
        QBDatabaseTreeEntry::registerEntryClass(QStringLiteral("QBCatalogTable"),
                                                [] { return QBDatabaseTreeEntry::create<QBCatalogTable>(); });
        QBDatabaseTreeEntry::registerEntryClass(QStringLiteral("QBCatalogColumn"),
                                                [] { return QBDatabaseTreeEntry::create<QBCatalogColumn>(); });
        QBDatabaseTreeEntry::registerEntryClass(QStringLiteral("QBCatalogSchema"),
                                                [] { return QBDatabaseTreeEntry::create<QBCatalogSchema>(); });
        QBDatabaseTreeEntry::registerEntryClass(QStringLiteral("QBCatalogDatabase"),
                                                [] { return QBDatabaseTreeEntry::create<QBCatalogDatabase>(); });
        return true;
    }();
    Q_UNUSED(registered)
}

QString titleForConnection(const MorrowDBC& dbc)
{
    if (const auto* file = dynamic_cast<const MorrowDBCFileProtocol*>(&dbc); file && file->actualURL().isLocalFile())
        return QFileInfo(file->actualURL().toLocalFile()).fileName();
    if (!dbc.alias().isEmpty())
        return dbc.alias();
    return dbc.description();
}

} // namespace QBCatalogTreeEntries

QIcon QBCatalogColumn::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Column"));
}

QIcon QBCatalogTable::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Table"));
}

bool QBCatalogTable::loadEntriesAsync(bool force)
{
    const std::shared_ptr<MorrowDBC> details = dbc() ? dbc()->copyWithZone() : nullptr;
    // A table of a server with levels has its schema before its name.
    const QStringList path = tablePath().value_or(QStringList());
    const QString table = path.value(path.size() - 1);
    const QString schema = path.size() > 1 ? path.value(path.size() - 2) : QString();
    const QString identifier = QStringLiteral("%1:%2").arg(className(), QStringLiteral("loadEntriesAsync:"));
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    return loadChildrenAsync(force, [weakSelf, details, schema, table, identifier](QBError* error) {
        QBDatabaseTreeEntryList columns;
        const QBDatabaseTreeEntryPointer self = weakSelf.lock();
        const std::shared_ptr<QBSystemDatabaseQueryHelper> queries = details ? details->queryLoader() : nullptr;
        const bool namesSchema = queries && queries->hasQueryByTitle(kColumnsInSchemaTable);
        const std::optional<QString> listColumns =
            queries ? queries->queryByTitle(namesSchema ? kColumnsInSchemaTable : kColumnsInTable) : std::nullopt;
        const std::shared_ptr<MorrowEscapingProtocol> escaper = details ? details->escaper() : nullptr;
        if (!self || !listColumns || !escaper)
            return columns;
        const std::optional<QString> query = catalogQuery(*listColumns, details->database(), schema, table, *escaper, error);
        if (!query)
            return columns;
        self->executeQueryBlock([&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // The block may run twice (a lost connection is retried).
            columns = readColumns(client, *query, details, blockError);
        }, identifier, details, error);
        return columns;
    }, [](const QBDatabaseTreeEntryList& loaded) { return loaded; });
}

void QBCatalogTable::tableRenamed(const QString& newName)
{
    QStringList path = tablePath().value_or(QStringList{QString()});
    path.last() = newName;
    setTablePath(path);
    setDisplayName(newName);
}

std::optional<QString> QBCatalogTable::dragDropString() const
{
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc() ? dbc()->escaper() : nullptr;
    if (!escaper)
        return displayName();
    return escaper->escapeObjectPath(tablePath().value_or(QStringList{displayName()}));
}

QMenu* QBCatalogTable::menu(QWidget* parent)
{
    auto* made = new QMenu(parent);
    made->addAction(menuItemForRunCustomDefaultQuery(made));
    made->addAction(menuItemForSetDefaultQuery(made));
    made->addSeparator();
    made->addAction(newQueryMenuItem(made));
    made->addAction(refreshMenuItem(made));
    return made;
}

QIcon QBCatalogSchema::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Schema"));
}

QMenu* QBCatalogSchema::menu(QWidget* parent)
{
    auto* made = new QMenu(parent);
    made->addAction(newQueryMenuItem(made));
    return made;
}

QIcon QBCatalogDatabase::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Database"));
}

QMenu* QBCatalogDatabase::menu(QWidget* parent)
{
    auto* made = new QMenu(parent);
    made->addAction(newQueryMenuItem(made));
    made->addAction(refreshMenuItem(made));
    return made;
}

bool QBCatalogDatabase::loadEntriesAsync(bool force)
{
    const std::shared_ptr<MorrowDBC> details = dbc() ? dbc()->copyWithZone() : nullptr;
    const QString identifier = QStringLiteral("%1:%2").arg(className(), QStringLiteral("loadEntriesAsync:"));
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    return loadChildrenAsync(force, [weakSelf, details, identifier](QBError* error) {
        QBDatabaseTreeEntryList schemas;
        const QBDatabaseTreeEntryPointer self = weakSelf.lock();
        const std::optional<CatalogLevelQueries> queries = catalogLevelQueries(details);
        if (!self || !queries)
            return schemas;
        self->executeQueryBlock([&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            schemas = readSchemas(client, *queries, details, blockError);
        }, identifier, details, error);
        return schemas;
    }, [](const QBDatabaseTreeEntryList& loaded) { return loaded; });
}

QIcon QBCatalogFolder::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Folder"));
}

QMenu* QBCatalogFolder::menu(QWidget* parent)
{
    auto* made = new QMenu(parent);
    made->addAction(newQueryMenuItem(made));
    return made;
}

std::shared_ptr<QBDatabaseTreeSearchScope> QBCatalogFolder::searchScope()
{
    if (!m_scope) {
        const QBDatabaseTreeEntryPointer root = parent();
        auto rootScope = root ? root->searchScope() : nullptr;
        m_scope = std::make_shared<QBDatabaseTreeSearchScope>(
            3, displayName(), rootScope, false,
            [](const QString& entryType, const std::shared_ptr<MorrowDBC>&, const QStringList&) { return entryType == u"TABLE"; });
    }
    return m_scope;
}

QString QBCatalogServerRoot::displayName() const
{
    const QString stored = QBDatabaseTreeEntry::displayName();
    if (!stored.isEmpty() || !dbc())
        return stored;
    return QBCatalogTreeEntries::titleForConnection(*dbc());
}

QIcon QBCatalogServerRoot::image() const
{
    const QIcon stored = QBDatabaseTreeEntry::image();
    return stored.isNull() ? databaseTreeImageNamed(QStringLiteral("DatabaseTree-Database")) : stored;
}

std::shared_ptr<QBDatabaseTreeSearchScope> QBCatalogServerRoot::searchScope()
{
    if (!m_scope && dbc()) {
        const QString connectionId = dbc()->connectionId();
        m_scope = std::make_shared<QBDatabaseTreeSearchScope>(
            0, connectionId, nullptr, true,
            [connectionId](const QString&, const std::shared_ptr<MorrowDBC>& details, const QStringList&) {
                return acceptsConnection(connectionId, details);
            });
    }
    return m_scope;
}

bool QBCatalogServerRoot::loadEntriesAsync(bool force)
{
    const std::shared_ptr<MorrowDBC> details = dbc() ? dbc()->copyWithZone() : nullptr;
    const QString identifier = QStringLiteral("%1:%2").arg(className(), QStringLiteral("loadEntriesAsync:"));
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    return loadChildrenAsync(force, [weakSelf, details, identifier](QBError* error) -> QBDatabaseTreeEntryList {
        const QBDatabaseTreeEntryPointer self = weakSelf.lock();
        if (const std::optional<CatalogLevelQueries> levels = catalogLevelQueries(details); self && levels) {
            QBDatabaseTreeEntryList databases;
            self->executeQueryBlock([&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                databases.clear();
                QStringList names = levels->databases ? readNames(client, *levels->databases, blockError)
                                                      : QStringList{details->database()};
                if (blockError && !blockError->isNull())
                    return;
                // The connection's own database comes first and open, its schemas loaded.
                const QString current = details->database().isEmpty() ? names.value(0) : details->database();
                if (!current.isEmpty() && !names.contains(current))
                    names.prepend(current);
                for (const QString& name : names) {
                    auto database = QBDatabaseTreeEntry::create<QBCatalogDatabase>();
                    const std::shared_ptr<MorrowDBC> named = details->copyWithZone();
                    named->setDatabase(name);
                    database->setDisplayName(name);
                    database->setDbc(named);
                    if (name == current) {
                        const QBDatabaseTreeEntryList schemas = readSchemas(client, *levels, named, blockError);
                        for (const QBDatabaseTreeEntryPointer& schema : schemas)
                            schema->setParent(database);
                        database->setChildTreeEntries(schemas);
                        database->setExpanded(true);
                        databases.prepend(database);
                    } else {
                        databases.append(database);
                    }
                }
            }, identifier, details, error);
            if (error && !error->isNull())
                return {};
            return databases;
        }
        const std::shared_ptr<QBSystemDatabaseQueryHelper> queries = details ? details->queryLoader() : nullptr;
        const std::optional<QString> listTables = queries ? queries->queryByTitle(kListTables) : std::nullopt;
        const std::optional<QString> listColumns = queries ? queries->queryByTitle(kColumnsInTable) : std::nullopt;
        if (!self || !listTables) {
            QBSetError(error, QBError::withDescription(QStringLiteral("QBDatabaseTree"), 0,
                                                       QObject::tr("This connection cannot list its tables.")));
            return {};
        }
        const std::shared_ptr<MorrowEscapingProtocol> escaper = details->escaper();
        QBDatabaseTreeEntryList tables;
        self->executeQueryBlock([&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            tables.clear();
            std::shared_ptr<DatabaseResultSet> cursor = client->executeQuery(*listTables, blockError);
            while (cursor && cursor->next(blockError)) {
                auto table = QBDatabaseTreeEntry::create<QBCatalogTable>();
                const QString name = cursor->stringForColumnIndex(0).value_or(QString());
                table->setTablePath(QStringList{name});
                table->setDisplayName(name);
                table->setDbc(details->copyWithZone());
                tables.append(table);
            }
            if (!listColumns || !escaper || (blockError && !blockError->isNull()))
                return;
            for (const QBDatabaseTreeEntryPointer& entry : tables) {
                const std::optional<QString> query = columnsQuery(*listColumns, entry->displayName(), *escaper, blockError);
                if (!query)
                    return;
                QBDatabaseTreeEntryList columns = readColumns(client, *query, details, blockError);
                for (const QBDatabaseTreeEntryPointer& column : columns)
                    column->setParent(entry);
                entry->setChildTreeEntries(columns);
                entry->setDetails(QObject::tr("%n column(s)", nullptr, int(columns.size())));
            }
        }, identifier, details, error);
        if (error && !error->isNull())
            return {};
        auto folder = QBDatabaseTreeEntry::create<QBCatalogFolder>();
        folder->setDisplayName(QObject::tr("Tables"));
        folder->setDetails(QString::number(tables.size()));
        folder->setDbc(details->copyWithZone());
        folder->setExpanded(true);
        const QBDatabaseTreeEntryList sorted = QBDatabaseTreeEntry::sortEntries(tables);
        for (const QBDatabaseTreeEntryPointer& table : sorted)
            table->setParent(folder);
        folder->setChildTreeEntries(sorted);
        return {folder};
    }, [](const QBDatabaseTreeEntryList& loaded) { return loaded; });
}

void QBCatalogServerRoot::initWithSearchResults(const QBDatabaseTreeEntryList& entries)
{
    for (const QBDatabaseTreeEntryPointer& entry : entries)
        entry->setParent(shared_from_this());
    setChildTreeEntries(entries);
    setIsSearchResult(true);
    setExpanded(true);
}

QMenu* QBCatalogServerRoot::menu(QWidget* parent)
{
    auto* made = new QMenu(parent);
    made->addAction(newQueryMenuItem(made));
    made->addAction(refreshMenuItem(made));
    made->addSeparator();
    made->addAction(connectMenuItem(made));
    made->addAction(disconnectMenuItem(made));
    return made;
}

QBDatabaseTreeEntryPointer QBCatalogServerRoot::copyWithSearchResults(const QString& text, const QBDatabaseTreeSearchScopeList& scope,
                                                                      qint32 searchType, bool ignoreCase)
{
    const auto inScope = [&](const QString& type, const QStringList& path) {
        return scope.isEmpty()
            || std::any_of(scope.begin(), scope.end(), [&](const auto& level) { return level->validateEntryType(type, dbc(), path); });
    };
    QBDatabaseTreeEntryList hits;
    QBDatabaseTreeEntryList tables;
    collectCatalogTables(shared_from_this(), &tables);
    {
        for (const QBDatabaseTreeEntryPointer& table : tables) {
            const auto* catalogTable = static_cast<const QBCatalogTable*>(table.get());
            const QStringList path = catalogTable->tablePath().value_or(QStringList{table->displayName()});
            QBDatabaseTreeEntryList columnHits;
            if (inScope(QStringLiteral("COLUMN"), path)) {
                for (const QBDatabaseTreeEntryPointer& column : table->childTreeEntries().value_or(QBDatabaseTreeEntryList())) {
                    if (auto result = QBDatabaseTreeSearchMatches(column->displayName(), text, searchType, ignoreCase)) {
                        QBDatabaseTreeEntryPointer found = column->copy();
                        found->setIsSearchResult(true);
                        found->setSearchResult(result);
                        columnHits.append(found);
                    }
                }
            }
            auto tableResult = inScope(QStringLiteral("TABLE"), path)
                ? QBDatabaseTreeSearchMatches(table->displayName(), text, searchType, ignoreCase)
                : nullptr;
            if (!tableResult && columnHits.isEmpty())
                continue;
            auto found = QBDatabaseTreeEntry::create<QBCatalogTable>();
            found->setTablePath(path);
            found->setDisplayName(table->displayName());
            found->setDetails(table->details());
            found->setDbc(table->dbc() ? table->dbc()->copyWithZone() : dbc() ? dbc()->copyWithZone() : nullptr);
            found->setIsSearchResult(true);
            found->setSearchResult(tableResult);
            found->setExpanded(!columnHits.isEmpty());
            for (const QBDatabaseTreeEntryPointer& column : columnHits)
                column->setParent(found);
            found->setChildTreeEntries(columnHits);
            hits.append(found);
        }
    }
    if (hits.isEmpty())
        return nullptr;
    auto made = QBDatabaseTreeEntry::create<QBCatalogServerRoot>();
    made->setDbc(dbc() ? dbc()->copyWithZone() : nullptr);
    made->setDisplayName(QBDatabaseTreeEntry::displayName());
    made->setDetails(details());
    made->setImage(image());
    made->setDelegate(weakDelegate());
    made->initWithSearchResults(hits);
    return made;
}

QBDatabaseTreeEntryPointer QBCatalogServerRoot::treeEntryForMetadataObject(const MorrowMetadataObject& object)
{
    if (object.objectType == 4 || object.objectType == 512) {
        auto table = QBDatabaseTreeEntry::create<QBCatalogTable>();
        table->setTablePath(object.schemaName && !object.schemaName->isEmpty() ? QStringList{*object.schemaName, object.name}
                                                                               : QStringList{object.name});
        table->setDbc(dbc() ? dbc()->copyWithZone() : nullptr);
        return table;
    }
    if (object.objectType == 8) {
        auto column = QBDatabaseTreeEntry::create<QBCatalogColumn>();
        column->setColumnName(object.name);
        column->setDisplayName(object.name);
        column->setDetails(object.columnType.value_or(object.details.value_or(QStringLiteral("Column"))));
        column->setDbc(dbc() ? dbc()->copyWithZone() : nullptr);
        column->setChildTreeEntries(QBDatabaseTreeEntryList());
        return column;
    }
    return nullptr;
}

QBDatabaseTreeEntryPointer QBCatalogServerRoot::copyWithDatabaseNodes(const QBDatabaseTreeEntryList& nodes)
{
    auto made = QBDatabaseTreeEntry::create<QBCatalogServerRoot>();
    made->setDbc(dbc() ? dbc()->copyWithZone() : nullptr);
    made->setDisplayName(QBDatabaseTreeEntry::displayName());
    made->setDetails(details());
    made->setImage(image());
    QBDatabaseTreeEntryList children;
    for (const QBDatabaseTreeEntryPointer& node : nodes) {
        QBDatabaseTreeEntryPointer child = node->copy();
        if (!child)
            continue;
        child->setParent(made);
        children.append(child);
    }
    made->setChildTreeEntries(children);
    return made;
}

void QBCatalogTreeEntries::addTreeToFactories(MorrowDBCInterfaceFactories& factories)
{
    registerClasses();
    factories.factory<MorrowInterfaceOperation::TreeRoot>() = [](MorrowDBC&) { return QBDatabaseTreeEntry::create<QBCatalogServerRoot>(); };
    factories.factory<MorrowInterfaceOperation::TreeContextHelper>() = [](MorrowDBC&, QBDatabaseTreeViewController* panel) {
        return new QBDatabaseTreeContextHelper(panel, panel);
    };
}
