#include "Tree/SnowflakeDatabaseTreeEntryDatabaseTable.h"

#include "Tree/SnowflakeDatabaseTreeEntryServer.h"

#include <MorrowSnowflakeCore/Connection/SnowflakeDatabaseConnectionDetails.h>
#include <MorrowSnowflakeCore/Queries/SnowflakeScriptSupport.h>
#include <MorrowSnowflakeCore/Scripts/SnowflakeScriptQueryLoaders.h>
#include <MorrowSnowflakeCore/Version/SnowflakeVersionHelper.h>

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QElapsedTimer>
#include <QMenu>
#include <QSet>

#include <algorithm>

namespace {

// A row of the keys folder. Drawn images exist only on the main thread and
// the rows are made on a worker, so the image is chosen when the tree asks.
// It archives as the plain entry it is.
class SnowflakeTreeKeyRow final : public QBDatabaseTreeEntry {
public:
    bool isKey = false;
    QIcon image() const override
    {
        return databaseTreeImageNamed(isKey ? QStringLiteral("DatabaseTree-PK") : QStringLiteral("DatabaseTree-Column"));
    }
};

} // namespace

// The tables section.

bool SnowflakeDatabaseTreeEntrySectionTables::loadEntriesAsync(bool force)
{
    if (!childTreeEntries().value_or(QBDatabaseTreeEntryList()).isEmpty() && !force)
        return false;
    setChildTreeEntries(std::nullopt);
    return QBDatabaseTreeLoading::loadWith(*this, loadSemaphore(), true, &SnowflakeDatabaseTreeEntrySectionTables::loadTables,
                                           &QBDatabaseTreeLoading::errorReplacesList);
}

QBDatabaseTreeEntryList SnowflakeDatabaseTreeEntrySectionTables::loadTables(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    QElapsedTimer timer;
    timer.start();
    QString query;
    QBError failure;
    const QBDatabaseTreeEntryList tables = listObjects(*this, details, m_parentSchema, QStringLiteral("DatabaseTree_ListTables"), false,
                                                       QStringLiteral("loadTables:forceRefresh:error:"), &query, &failure);
    if (!failure.isNull()) {
        QBDatabaseTreeLoading::reportFailure(details, QStringLiteral("snowflake.databaseTree.loadTables"), failure, query);
        QBLog(QStringLiteral("SnowflakeDatabaseTreeEntrySectionTables::loadTables has error:\r\n%1. Query was: %2")
                  .arg(failure.localizedDescription(), query));
        QBSetError(error, failure);
    }
    QBLog(QStringLiteral("SnowflakeDatabaseTreeEntrySectionTables loadTables: took %1 seconds. (%2 entries).")
              .arg(timer.elapsed() / 1000.0, 0, 'f', 2)
              .arg(tables.size()));
    return sortTables(tables);
}

QBDatabaseTreeEntryList SnowflakeDatabaseTreeEntrySectionTables::listObjects(QBDatabaseTreeEntry& folder,
                                                                             const std::shared_ptr<MorrowDBC>& details,
                                                                             const QString& parentSchema, const QString& title,
                                                                             bool views, const QString& operation, QString* queryText,
                                                                             QBError* error)
{
    const int displayMode = parentSchema.isEmpty() ? 1 : 0;
    const QString defaultSchema = SnowflakeDatabaseTree::defaultSchemaOf(details);
    const std::shared_ptr<MorrowEscapingProtocol> escaper = details ? details->escaper() : nullptr;
    const QString clause = parentSchema.isEmpty() || !escaper
                               ? QString()
                               : QStringLiteral("AND table_schema = %1").arg(escaper->escapeStringLiteral(parentSchema));
    const std::optional<QString> query =
        SnowflakeScript::namedQuery(details, title, {{QStringLiteral("SCHEMA_CLAUSE"), MorrowQueryTemplateValue::clause(clause)}}, error);
    if (queryText)
        *queryText = query.value_or(QString());
    QBDatabaseTreeEntryList entries;
    if (!query)
        return entries;
    const QBDatabaseTreeEntryPointer parent = folder.shared_from_this();
    folder.executeQueryBlock(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            entries.clear();
            const std::shared_ptr<DatabaseResultSet> rows = client->executeQuery(*query, blockError);
            while (rows && rows->next(blockError)) {
                auto table = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntryDatabaseTable>();
                table->initInSchema(rows->stringForColumnIndex(0).value_or(QString()), rows->stringForColumnIndex(1).value_or(QString()),
                                    defaultSchema, displayMode);
                table->setIsView(views);
                table->setParent(parent);
                table->setDelegate(folder.weakDelegate());
                table->setDbc(QBDatabaseTreeLoading::copyOf(details));
                entries.append(table);
            }
        },
        QBDatabaseTreeLoading::queryIdentifier(folder.className(), operation), details, error);
    return entries;
}

QBDatabaseTreeEntryList SnowflakeDatabaseTreeEntrySectionTables::sortTables(const QBDatabaseTreeEntryList& tables)
{
    QBDatabaseTreeEntryList sorted = tables;
    const auto table = [](const QBDatabaseTreeEntryPointer& entry) {
        return static_cast<const SnowflakeDatabaseTreeEntryDatabaseTable*>(entry.get());
    };
    std::stable_sort(sorted.begin(), sorted.end(), [&](const QBDatabaseTreeEntryPointer& first, const QBDatabaseTreeEntryPointer& second) {
        const auto* a = table(first);
        const auto* b = table(second);
        const int schemas = SnowflakeDatabaseTree::compareIgnoringCase(a->schema(), b->schema());
        if (schemas != 0) {
            const bool aDefault = !a->defaultSchema().isEmpty() && a->defaultSchema() == a->schema();
            const bool bDefault = !b->defaultSchema().isEmpty() && b->defaultSchema() == b->schema();
            if (aDefault)
                return true;
            if (bDefault)
                return false;
            return schemas < 0;
        }
        return SnowflakeDatabaseTree::compareIgnoringCase(a->tableName(), b->tableName()) < 0;
    });
    return sorted;
}

bool SnowflakeDatabaseTreeEntrySectionTables::objectExists(const QStringList& objectPath, qint32)
{
    const QBDatabaseTreeEntryList children = childTreeEntries().value_or(QBDatabaseTreeEntryList());
    return std::any_of(children.cbegin(), children.cend(), [&](const QBDatabaseTreeEntryPointer& child) {
        const auto* table = dynamic_cast<const SnowflakeDatabaseTreeEntryDatabaseTable*>(child.get());
        // Catalogue names are exact: "a" and "A" are two tables.
        return table && table->tablePath() == std::optional<QStringList>(objectPath);
    });
}

QBDatabaseTreeEntryPointer SnowflakeDatabaseTreeEntrySectionTables::addObject(const QStringList& objectPath, qint32 objectType,
                                                                              bool* alreadyExists)
{
    const bool exists = objectExists(objectPath, objectType);
    if (alreadyExists)
        *alreadyExists = exists;
    if (exists || objectType != 2 || objectPath.isEmpty())
        return nullptr;
    auto table = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntryDatabaseTable>();
    table->initInSchema(objectPath.first(), objectPath.last(), SnowflakeDatabaseTree::defaultSchemaOf(dbc()), -1);
    table->setParent(shared_from_this());
    table->setDelegate(weakDelegate());
    table->setDbc(QBDatabaseTreeLoading::copyOf(dbc()));
    QBDatabaseTreeEntryList children = childTreeEntries().value_or(QBDatabaseTreeEntryList());
    children.append(table);
    setChildTreeEntries(sortEntries(children));
    return table;
}

QMenu* SnowflakeDatabaseTreeEntrySectionTables::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addAction(makeMenuItem(QStringLiteral("New table..."), "addNewTable", QVariant(), made));
        made->addSeparator();
        made->addMenu(importMenuItem(made));
        made->addSeparator();
    }
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

void SnowflakeDatabaseTreeEntrySectionTables::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                               const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    m_parentSchema = dictionary.value(QStringLiteral("parentSchema")).toString();
}

QVariantMap SnowflakeDatabaseTreeEntrySectionTables::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("parentSchema"), m_parentSchema);
    return dictionary;
}

// A table or view.

void SnowflakeDatabaseTreeEntryDatabaseTable::initInSchema(const QString& schema, const QString& tableName,
                                                           const QString& defaultSchema, int displaySchema)
{
    m_schema = schema;
    setTablePath(QStringList{schema, tableName});
    m_defaultSchema = defaultSchema;
    setDisplayName(tableName);
    if (displaySchema == 1)
        m_shouldDisplaySchema = true;
    else if (displaySchema == -1)
        m_shouldDisplaySchema = defaultSchema.isEmpty() || schema.isEmpty() || defaultSchema != schema;
    else
        m_shouldDisplaySchema = false;
}

QString SnowflakeDatabaseTreeEntryDatabaseTable::displayName() const
{
    if (m_shouldDisplaySchema && !m_schema.isEmpty())
        return QStringLiteral("%1.%2").arg(m_schema, tableName());
    return tableName();
}

QIcon SnowflakeDatabaseTreeEntryDatabaseTable::image() const
{
    static const QIcon view = databaseTreeImageNamed(QStringLiteral("DatabaseTree-View"));
    static const QIcon table = databaseTreeImageNamed(QStringLiteral("DatabaseTree-Table"));
    return m_isView ? view : table;
}

std::optional<QString> SnowflakeDatabaseTreeEntryDatabaseTable::dragDropString() const
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    const std::shared_ptr<MorrowEscapingProtocol> escaper = details ? details->escaper() : nullptr;
    if (!escaper)
        return tableName();
    if (!m_schema.isEmpty() && !m_defaultSchema.isEmpty() && m_defaultSchema != m_schema)
        return escaper->escapeObjectPath({m_schema, tableName()});
    return escaper->escapeObject(tableName());
}

void SnowflakeDatabaseTreeEntryDatabaseTable::cmdRight()
{
    alterTableInDesigner();
}

void SnowflakeDatabaseTreeEntryDatabaseTable::tableRenamed(const QString& newName)
{
    setTablePath(QStringList{m_schema, newName});
    setDisplayName(newName);
}

bool SnowflakeDatabaseTreeEntryDatabaseTable::loadEntriesAsync(bool force)
{
    // The columns shown stay while a reload runs.
    return QBDatabaseTreeLoading::loadWith(*this, loadSemaphore(), force, &SnowflakeDatabaseTreeEntryDatabaseTable::loadTableEntries,
                                           [](const QBDatabaseTreeEntryPointer&, const QBDatabaseTreeEntryList& loaded, const QBError&) {
                                               return loaded;
                                           });
}

QBDatabaseTreeEntryList SnowflakeDatabaseTreeEntryDatabaseTable::loadTableEntries(const std::shared_ptr<MorrowDBC>& details, QBError*)
{
    QBError failure;
    const std::optional<QString> query = SnowflakeScript::namedQuery(
        details, QStringLiteral("ColumnsForTable"),
        {{QStringLiteral("ESCAPED_TABLE_PATH"), MorrowQueryTemplateValue::objectPath(tablePath().value_or(QStringList()))}}, &failure);
    QBDatabaseTreeEntryList columns;
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    if (query) {
        executeQueryBlock(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                columns.clear();
                QSet<QString> seen;
                const std::shared_ptr<DatabaseResultSet> rows = client->executeQuery(*query, blockError);
                while (rows && rows->next(blockError)) {
                    const QString name = rows->stringForColumn(QStringLiteral("name")).value_or(QString());
                    if (seen.contains(name))
                        continue;
                    seen.insert(name);
                    const bool primaryKey = rows->boolForColumn(QStringLiteral("primary key")).toBool();
                    const bool nullable = rows->boolForColumn(QStringLiteral("null?")).toBool();
                    QStringList parts;
                    if (primaryKey)
                        parts.append(QStringLiteral("PK"));
                    parts.append(rows->stringForColumn(QStringLiteral("type")).value_or(QString()));
                    parts.append(nullable ? QStringLiteral("null") : QStringLiteral("not null"));
                    auto column = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntryDatabaseTableColumn>();
                    column->setParent(self);
                    column->setDelegate(weakDelegate());
                    column->schema = m_schema;
                    column->tableName = tableName();
                    column->setColumnName(name);
                    column->setDbc(QBDatabaseTreeLoading::copyOf(details));
                    column->setDisplayName(name);
                    column->isPrimaryKey = primaryKey;
                    column->setDetails(parts.join(QStringLiteral(", ")).toLower());
                    columns.append(column);
                }
            },
            QBDatabaseTreeLoading::queryIdentifier(className(), QStringLiteral("loadTableEntries:error:")), details, &failure);
    }
    if (!failure.isNull()) {
        QBDatabaseTreeLoading::reportFailure(details, QStringLiteral("snowflake.databaseTree.loadColumnsForTable"), failure,
                                             QStringLiteral("<nil>"));
        columns.append(createErrorDetailsTreeEntry(failure));
    }
    return columns;
}

QMenu* SnowflakeDatabaseTreeEntryDatabaseTable::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    const QVariant represented = QVariant::fromValue(shared_from_this());
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    if (m_isView) {
        made->addAction(makeMenuItem(QStringLiteral("Drop View"), "confirmDropView", represented, made));
    } else {
        made->addAction(makeMenuItem(QStringLiteral("New table..."), "addNewTable", QVariant(), made));
        made->addAction(makeMenuItem(QStringLiteral("Rename table"), "renameTable", represented, made));
        made->addAction(makeMenuItem(QStringLiteral("Drop Table"), "confirmDropTable", represented, made));
        made->addAction(makeMenuItem(QStringLiteral("Truncate Table"), "confirmTruncateTable", represented, made));
    }
    made->addSeparator();
    made->addAction(makeMenuItem(QStringLiteral("Select top 1,000 rows"), "addAndExecuteQueryTabWithQueryLoader",
                                 QVariant::fromValue(queryLoaderForSelectFromTree()), made));
    auto* script = new QMenu(QStringLiteral("Script as"), made);
    const std::shared_ptr<MorrowDBC> details = dbc();
    const QString name = tableName();
    const QString shown = displayName();
    std::shared_ptr<QBQueryLoader> create;
    std::shared_ptr<QBQueryLoader> drop;
    std::shared_ptr<QBQueryLoader> dropAndCreate;
    if (m_isView) {
        create = std::make_shared<SnowflakeScriptCreateViewQueryLoader>(name, m_schema, details);
        drop = std::make_shared<SnowflakeScriptDropViewQueryLoader>(name, m_schema, details);
        dropAndCreate = std::make_shared<SnowflakeScriptDropAndCreateViewQueryLoader>(name, m_schema, details);
    } else {
        create = std::make_shared<SnowflakeScriptCreateTableQueryLoader>(name, m_schema, details);
        drop = std::make_shared<SnowflakeScriptDropTableQueryLoader>(name, m_schema, details);
        dropAndCreate = std::make_shared<SnowflakeScriptDropAndCreateTableQueryLoader>(name, m_schema, details);
    }
    script->addMenu(createScriptToOptionsMenu(QStringLiteral("CREATE to"), QStringLiteral("CREATE %1").arg(shown), create, script));
    script->addMenu(createScriptToOptionsMenu(QStringLiteral("DROP to"), QStringLiteral("DROP %1").arg(shown), drop, script));
    script->addMenu(createScriptToOptionsMenu(QStringLiteral("DROP and CREATE to"), QStringLiteral("DROP AND CREATE %1").arg(shown),
                                              dropAndCreate, script));
    made->addMenu(script);
    made->addSeparator();
    auto* exportMenu = new QMenu(QStringLiteral("Export"), made);
    exportMenu->addAction(makeMenuItem(QStringLiteral("CSV..."), "exportTableAsCSV", QStringList{m_schema, name}, exportMenu));
    exportMenu->addAction(makeMenuItem(QStringLiteral("JSON..."), "exportTableAsJSON", tablePath().value_or(QStringList()), exportMenu));
    exportMenu->addSeparator();
    made->addMenu(exportMenu);
    if (!QBDatabaseTreeLoading::isReadOnly(details))
        made->addMenu(importMenuItem(made));
    made->addSeparator();
    made->addAction(menuItemForRunCustomDefaultQuery(made));
    made->addAction(menuItemForSetDefaultQuery(made));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

void SnowflakeDatabaseTreeEntryDatabaseTable::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                               const std::shared_ptr<MorrowDBC>& dbc)
{
    MorrowDatabaseTreeEntryTable::initWithDictionaryRepresentation(dictionary, dbc);
    m_schema = dictionary.value(QStringLiteral("schema")).toString();
    m_defaultSchema = dictionary.value(QStringLiteral("defaultSchema")).toString();
    m_isView = dictionary.value(QStringLiteral("isView")).toBool();
    m_shouldDisplaySchema = dictionary.value(QStringLiteral("shouldDisplaySchema")).toBool();
}

QVariantMap SnowflakeDatabaseTreeEntryDatabaseTable::dictionaryRepresentation() const
{
    QVariantMap dictionary = MorrowDatabaseTreeEntryTable::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("schema"), m_schema);
    dictionary.insert(QStringLiteral("defaultSchema"), m_defaultSchema);
    dictionary.insert(QStringLiteral("isView"), m_isView ? 1 : 0);
    dictionary.insert(QStringLiteral("shouldDisplaySchema"), m_shouldDisplaySchema ? 1 : 0);
    return dictionary;
}

// A column.

QIcon SnowflakeDatabaseTreeEntryDatabaseTableColumn::image() const
{
    static const QIcon key = databaseTreeImageNamed(QStringLiteral("DatabaseTree-PK"));
    static const QIcon column = databaseTreeImageNamed(QStringLiteral("DatabaseTree-Column"));
    return isPrimaryKey ? key : column;
}

std::optional<QString> SnowflakeDatabaseTreeEntryDatabaseTableColumn::dragDropString() const
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    const std::shared_ptr<MorrowEscapingProtocol> escaper = details ? details->escaper() : nullptr;
    return escaper ? escaper->escapeObjectPath({columnName()}) : columnName();
}

QMenu* SnowflakeDatabaseTreeEntryDatabaseTableColumn::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    const QVariant represented = QVariant::fromValue(shared_from_this());
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    made->addAction(makeMenuItem(QStringLiteral("Copy column name"), "onCopyDisplayToClipboard", represented, made));
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addSeparator();
        made->addAction(makeMenuItem(QStringLiteral("Drop column..."), "confirmDropColumn", represented, made));
    }
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

void SnowflakeDatabaseTreeEntryDatabaseTableColumn::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                                     const std::shared_ptr<MorrowDBC>& dbc)
{
    MorrowDatabaseTreeEntryColumn::initWithDictionaryRepresentation(dictionary, dbc);
    schema = dictionary.value(QStringLiteral("schema")).toString();
    tableName = dictionary.value(QStringLiteral("tableName")).toString();
    isPrimaryKey = dictionary.value(QStringLiteral("isPrimaryKey")).toBool();
}

QVariantMap SnowflakeDatabaseTreeEntryDatabaseTableColumn::dictionaryRepresentation() const
{
    QVariantMap dictionary = MorrowDatabaseTreeEntryColumn::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("schema"), schema);
    dictionary.insert(QStringLiteral("tableName"), tableName);
    dictionary.insert(QStringLiteral("isPrimaryKey"), isPrimaryKey ? 1 : 0);
    return dictionary;
}

// The table's folders.

QMenu* SnowflakeDatabaseTreeEntryTableSection::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(refreshMenuItem(made));
    return made;
}

void SnowflakeDatabaseTreeEntryTableSection::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                              const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    schema = dictionary.value(QStringLiteral("schema")).toString();
    tableName = dictionary.value(QStringLiteral("tableName")).toString();
}

QVariantMap SnowflakeDatabaseTreeEntryTableSection::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("schema"), schema);
    dictionary.insert(QStringLiteral("tableName"), tableName);
    return dictionary;
}

std::optional<QString> SnowflakeDatabaseTreeEntrySectionTableColumns::dragDropString() const
{
    QStringList parts;
    for (const QBDatabaseTreeEntryPointer& child : childTreeEntries().value_or(QBDatabaseTreeEntryList()))
        parts.append(child->dragDropString().value_or(QString()));
    return parts.join(QStringLiteral(", "));
}

bool SnowflakeDatabaseTreeEntrySectionTableColumns::loadEntriesAsync(bool)
{
    // The table entry lists the columns; a restored folder stays empty.
    if (!childTreeEntries())
        QBDatabaseTreeLoading::setChildrenNow(*this, {});
    return false;
}

bool SnowflakeDatabaseTreeEntrySectionTableKeys::loadEntriesAsync(bool force)
{
    return QBDatabaseTreeLoading::loadWith(*this, loadSemaphore(), force, &SnowflakeDatabaseTreeEntrySectionTableKeys::loadKeys,
                                           &QBDatabaseTreeLoading::errorWhenListEmpty);
}

QBDatabaseTreeEntryList SnowflakeDatabaseTreeEntrySectionTableKeys::loadKeys(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    QBError failure;
    const std::optional<QString> query = SnowflakeScript::namedQuery(
        details, QStringLiteral("List_KeysForTable"),
        {{QStringLiteral("ESCAPED_TABLE_PATH"), MorrowQueryTemplateValue::objectPath({schema, tableName})}}, &failure);
    QBDatabaseTreeEntryList keys;
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    if (query) {
        executeQueryBlock(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                keys.clear();
                const std::shared_ptr<DatabaseResultSet> rows = client->executeQuery(*query, blockError);
                // SHOW PRIMARY KEYS names each key column; other forms give a name and a 1 for a key.
                const QStringList columns = rows ? rows->columnNames() : QStringList();
                const bool primaryKeys = columns.contains(QStringLiteral("column_name"));
                while (rows && rows->next(blockError)) {
                    auto key = QBDatabaseTreeEntry::create<SnowflakeTreeKeyRow>();
                    key->setParent(self);
                    key->setDelegate(weakDelegate());
                    key->setDisplayName((primaryKeys ? rows->stringForColumn(QStringLiteral("column_name")) : rows->stringForColumnIndex(0))
                                            .value_or(QString()));
                    key->setDbc(QBDatabaseTreeLoading::copyOf(details));
                    key->isKey = primaryKeys || rows->numberForColumnIndex(1).toLongLong() == 1;
                    keys.append(key);
                }
            },
            QBDatabaseTreeLoading::queryIdentifier(className(), QStringLiteral("loadKeys:error:")), details, &failure);
    }
    if (!failure.isNull()) {
        QBDatabaseTreeLoading::reportFailure(details, QStringLiteral("snowflake.databaseTree.loadTableKeys"), failure,
                                             query.value_or(QString()));
        QBSetError(error, failure);
    }
    return keys;
}

bool SnowflakeDatabaseTreeEntrySectionTableIndexes::loadEntriesAsync(bool force)
{
    return QBDatabaseTreeLoading::loadWith(*this, loadSemaphore(), force, &SnowflakeDatabaseTreeEntrySectionTableIndexes::loadIndexes,
                                           &QBDatabaseTreeLoading::errorWhenNothingShown);
}

QBDatabaseTreeEntryList SnowflakeDatabaseTreeEntrySectionTableIndexes::loadIndexes(const std::shared_ptr<MorrowDBC>& details,
                                                                                 QBError* error)
{
    QBError failure;
    const std::optional<QString> query = SnowflakeScript::namedQuery(
        details, isView ? QStringLiteral("List_IndexesForView") : QStringLiteral("List_IndexesForTable"),
        {{QStringLiteral("ESCAPED_TABLE_PATH"), MorrowQueryTemplateValue::objectPath({schema, tableName})}}, &failure);
    QBDatabaseTreeEntryList indexes;
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    if (query) {
        executeQueryBlock(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                indexes.clear();
                const std::shared_ptr<DatabaseResultSet> rows = client->executeQuery(*query, blockError);
                const bool named = rows && rows->columnNames().contains(QStringLiteral("name"));
                while (rows && rows->next(blockError)) {
                    const std::optional<QString> name =
                        named ? rows->stringForColumn(QStringLiteral("name")) : rows->stringForColumnIndex(0);
                    if (!name)
                        continue;
                    auto index = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntryTableIndex>();
                    index->setParent(self);
                    index->setDelegate(weakDelegate());
                    index->schema = schema;
                    index->tableName = tableName;
                    index->indexName = *name;
                    index->setDisplayName(*name);
                    index->setDbc(QBDatabaseTreeLoading::copyOf(details));
                    indexes.append(index);
                }
            },
            QBDatabaseTreeLoading::queryIdentifier(className(), QStringLiteral("loadKeys:error:")), details, &failure);
    }
    if (!failure.isNull()) {
        QBDatabaseTreeLoading::reportFailure(details, QStringLiteral("snowflake.databaseTree.loadIndexes"), failure,
                                             query.value_or(QString()));
        QBSetError(error, failure);
    }
    return indexes;
}

void SnowflakeDatabaseTreeEntrySectionTableIndexes::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                                     const std::shared_ptr<MorrowDBC>& dbc)
{
    SnowflakeDatabaseTreeEntryTableSection::initWithDictionaryRepresentation(dictionary, dbc);
    isView = dictionary.value(QStringLiteral("isView")).toBool();
}

QVariantMap SnowflakeDatabaseTreeEntrySectionTableIndexes::dictionaryRepresentation() const
{
    QVariantMap dictionary = SnowflakeDatabaseTreeEntryTableSection::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("isView"), isView ? 1 : 0);
    return dictionary;
}

QIcon SnowflakeDatabaseTreeEntryTableIndex::image() const
{
    static const QIcon icon = databaseTreeImageNamed(QStringLiteral("DatabaseTree-Index"));
    return icon;
}

QMenu* SnowflakeDatabaseTreeEntryTableIndex::menu(QWidget* parent)
{
    return new QMenu(QStringLiteral("Root"), parent);
}

void SnowflakeDatabaseTreeEntryTableIndex::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                            const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    schema = dictionary.value(QStringLiteral("schema")).toString();
    tableName = dictionary.value(QStringLiteral("tableName")).toString();
    indexName = dictionary.value(QStringLiteral("indexName")).toString();
}

QVariantMap SnowflakeDatabaseTreeEntryTableIndex::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("schema"), schema);
    dictionary.insert(QStringLiteral("tableName"), tableName);
    dictionary.insert(QStringLiteral("indexName"), indexName);
    return dictionary;
}
