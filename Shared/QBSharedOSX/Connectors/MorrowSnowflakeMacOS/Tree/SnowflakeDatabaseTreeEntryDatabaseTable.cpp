/*
 * Shows a table or view in the database tree, loads its columns as child entries and builds its
 * context menu. initInSchema sets the identity: the schema is kept both in m_schema and as the
 * first part of the table path, while the name lives in the path and is read back through
 * tableName(). loadEntriesAsync hands loadTableEntries to the shared loader, which gets back
 * column entries plus an error entry if something failed. The view flag is not set by
 * initInSchema; it decides the icon, the menu items and the script loaders. Both schemas and both
 * flags survive a round trip through the dictionary.
 */
#include "Tree/SnowflakeDatabaseTreeEntryDatabaseTable.h"

#include "Tree/SnowflakeDatabaseTreeContextHelper.h"
#include "Tree/SnowflakeDatabaseTreeEntryServer.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowSnowflakeCore/Connection/SnowflakeDatabaseConnectionDetails.h>
#include <MorrowSnowflakeCore/Queries/SnowflakeScriptSupport.h>
#include <MorrowSnowflakeCore/Scripts/SnowflakeScriptCreateTableQueryLoader.h>
#include <MorrowSnowflakeCore/Scripts/SnowflakeScriptCreateViewQueryLoader.h>
#include <MorrowSnowflakeCore/Scripts/SnowflakeScriptDropAndCreateTableQueryLoader.h>
#include <MorrowSnowflakeCore/Scripts/SnowflakeScriptDropAndCreateViewQueryLoader.h>
#include <MorrowSnowflakeCore/Scripts/SnowflakeScriptDropTableQueryLoader.h>
#include <MorrowSnowflakeCore/Scripts/SnowflakeScriptDropViewQueryLoader.h>
#include <MorrowSnowflakeCore/Version/SnowflakeVersionHelper.h>
#include <MorrowSnowflakeMacOS/Tree/SnowflakeDatabaseTreeEntryDatabaseTableColumn.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryTable.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <QMenu>
#include <QSet>

// A table or view.

void SnowflakeDatabaseTreeEntryDatabaseTable::initInSchema(const QString& schema, const QString& tableName,
                                                           const QString& defaultSchema, int displaySchema)
{
    m_schema = schema;
    // Schema first, name second: tableName() reads index 1, so the schema keeps its place even
    // when it is empty.
    setTablePath(QStringList{schema, tableName});
    m_defaultSchema = defaultSchema;
    setDisplayName(tableName);
    // With mode -1 the comparison is case-sensitive and an unknown default counts as different:
    // default "PUBLIC" hides the schema of a "PUBLIC" table, but shows it for "SALES", for
    // "public", or when the default is empty.
    if (displaySchema == 1)
        m_shouldDisplaySchema = true;
    else if (displaySchema == -1)
        m_shouldDisplaySchema = defaultSchema.isEmpty() || schema.isEmpty() || defaultSchema != schema;
    else
        m_shouldDisplaySchema = false;
}

QString SnowflakeDatabaseTreeEntryDatabaseTable::displayName() const
{
    // The flag can be set while the schema is empty, as mode 1 sets it without looking; the second
    // test avoids a name with a leading dot, such as ".ORDERS".
    if (m_shouldDisplaySchema && !m_schema.isEmpty())
        return QStringLiteral("%1.%2").arg(m_schema, tableName());
    return tableName();
}

QIcon SnowflakeDatabaseTreeEntryDatabaseTable::image() const
{
    // Function-local statics, so each icon is looked up once and then shared by all entries of
    // this class.
    static const QIcon view = databaseTreeImageNamed(QStringLiteral("DatabaseTree-View"));
    static const QIcon table = databaseTreeImageNamed(QStringLiteral("DatabaseTree-Table"));
    return m_isView ? view : table;
}

// Without connection details or an escaper the raw name is all that can be offered. With one, a
// table in "SALES" under default "PUBLIC" gives the two-part path, and a table in "PUBLIC" just
// its name. An empty default also gives just the name, unlike displayName(), where mode -1 then
// shows the schema.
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
    // A rename keeps the table in its schema, so only the second part of the path changes. The
    // path and the display name are set together because tableName() reads the path, not the
    // display name.
    setTablePath(QStringList{m_schema, newName});
    setDisplayName(newName);
}

bool SnowflakeDatabaseTreeEntryDatabaseTable::loadEntriesAsync(bool force)
{
    // The columns shown stay while a reload runs.
    return QBDatabaseTreeLoading::loadWith(*this, loadSemaphore(), force, &SnowflakeDatabaseTreeEntryDatabaseTable::loadTableEntries,
                                           QBDatabaseTreeLoading::loadedAsIs);
}

// Runs the named column query and turns each row into a column entry. The error parameter is left
// unnamed and unset: failures are collected in a local error and come back as an entry in the
// list, which is why loadEntriesAsync finishes with loadedAsIs.
QBDatabaseTreeEntryList SnowflakeDatabaseTreeEntryDatabaseTable::loadTableEntries(const std::shared_ptr<MorrowDBC>& details, QBError*)
{
    QBError failure;
    // If no query text comes back, the block below is skipped and any error set here is reported
    // at the end, like one from running the query.
    const std::optional<QString> query = SnowflakeScript::namedQuery(
        details, QStringLiteral("ColumnsForTable"),
        {{QStringLiteral("ESCAPED_TABLE_PATH"), MorrowQueryTemplateValue::objectPath(tablePath().value_or(QStringList()))}}, &failure);
    QBDatabaseTreeEntryList columns;
    // Needs the entry to be owned by a shared pointer already. The strong reference also keeps the
    // entry alive while the query runs.
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    if (query) {
        // The lambda captures locals by reference and fills columns, so it has to finish before
        // this method goes on to read them.
        executeQueryBlock(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                // Every run of the block starts from an empty list and a new set of seen names, so
                // a repeated run cannot list columns twice.
                columns.clear();
                QSet<QString> seen;
                const std::shared_ptr<DatabaseResultSet> rows = client->executeQuery(*query, blockError);
                // A missing result set skips the loop. If reading stops with an error partway, the
                // entries made so far stay in the list.
                while (rows && rows->next(blockError)) {
                    const QString name = rows->stringForColumn(QStringLiteral("name")).value_or(QString());
                    // The first row for a name wins and later ones are dropped. A missing name is
                    // read as an empty string, so at most one nameless column is listed.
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
                    // The column gets its own copy of the schema and table name as they stand at
                    // load time.
                    column->schema = m_schema;
                    column->tableName = tableName();
                    column->setColumnName(name);
                    column->setDbc(QBDatabaseTreeLoading::copyOf(details));
                    column->setDisplayName(name);
                    column->isPrimaryKey = primaryKey;
                    // Lower-cased as a whole, after joining: a key column of type "NUMBER" that
                    // takes no nulls reads "pk, number, not null", and a plain nullable one
                    // "number, null".
                    column->setDetails(parts.join(QStringLiteral(", ")).toLower());
                    columns.append(column);
                }
            },
            QBDatabaseTreeLoading::queryIdentifier(className(), QStringLiteral("loadTableEntries:error:")), details, &failure);
    }
    // Covers both a query that could not be built and one that failed while running. After three
    // good rows and then a failure, the list holds three columns followed by the error entry.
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
    // The variant holds a shared pointer to this entry, so the entry lives at least as long as a
    // copy of the variant does.
    const QVariant represented = QVariant::fromValue(shared_from_this());
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    if (m_isView) {
        made->addAction(makeMenuItem(QStringLiteral("Drop View"),
                                     &SnowflakeDatabaseTreeContextHelper::confirmDropView, represented, made));
    } else {
        // Creating a table does not concern the clicked one, so this item carries an empty variant
        // instead of the entry.
        made->addAction(makeMenuItem(QStringLiteral("New table..."),
                                     &SnowflakeDatabaseTreeContextHelper::addNewTable, QVariant(), made));
        made->addAction(makeMenuItem(QStringLiteral("Rename table"),
                                     &SnowflakeDatabaseTreeContextHelper::renameTable, represented, made));
        made->addAction(makeMenuItem(QStringLiteral("Drop Table"),
                                     &SnowflakeDatabaseTreeContextHelper::confirmDropTable, represented, made));
        made->addAction(makeMenuItem(QStringLiteral("Truncate Table"),
                                     &QBDatabaseTreeContextHelper::confirmTruncateTable, represented, made));
    }
    made->addSeparator();
    // Carries a query loader rather than the entry, because the handler runs whatever loader it is
    // given.
    made->addAction(makeMenuItem(QStringLiteral("Select top 1,000 rows"),
                                 &QBDatabaseTreeContextHelper::addAndExecuteQueryTabWithQueryLoader,
                                 QVariant::fromValue(queryLoaderForSelectFromTree()), made));
    auto* script = new QMenu(QStringLiteral("Script as"), made);
    const std::shared_ptr<MorrowDBC> details = dbc();
    const QString name = tableName();
    // Used in the script titles only, where it may include the schema. The loaders take the bare
    // name and the schema separately.
    const QString shown = displayName();
    std::shared_ptr<QBQueryLoader> create;
    std::shared_ptr<QBQueryLoader> drop;
    std::shared_ptr<QBQueryLoader> dropAndCreate;
    // Each branch fills all three loaders, so the submenus below can be built the same way for
    // tables and views.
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
    made->addMenu(makeTableExportMenu(tablePath().value_or(QStringList()), made));
    // Importing writes to the table, so the submenu is left out on a read-only connection.
    if (!QBDatabaseTreeLoading::isReadOnly(details))
        made->addMenu(importMenuItem(made));
    made->addSeparator();
    made->addAction(menuItemForRunCustomDefaultQuery(made));
    made->addAction(menuItemForSetDefaultQuery(made));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    // Called last, when the whole menu, submenus included, is in place.
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void SnowflakeDatabaseTreeEntryDatabaseTable::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                               const std::shared_ptr<MorrowDBC>& dbc)
{
    // The base class restores its share first, then this class reads its own four keys. A missing
    // key leaves an empty string or false, since an invalid variant converts to those.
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
    // Flags are written as 1 or 0; toBool() on the reading side turns them back.
    dictionary.insert(QStringLiteral("isView"), m_isView ? 1 : 0);
    dictionary.insert(QStringLiteral("shouldDisplaySchema"), m_shouldDisplaySchema ? 1 : 0);
    return dictionary;
}
