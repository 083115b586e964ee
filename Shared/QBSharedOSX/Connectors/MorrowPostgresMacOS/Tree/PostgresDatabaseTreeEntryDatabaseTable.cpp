/*
 * Presents one Postgres relation in the database tree: its label and icon, the rows below it and
 * its context menu, all steered by the stored table type. The name lives in the table path, and
 * the schema both there and in a field of its own, so the two have to agree. A load enters through
 * loadEntriesAsync, which passes loadEntriesForTable to a shared helper; external tables and
 * materialized views then go through named queries, other types through a column loader followed
 * by folders. The menu code combines the type with the connection's read-only state to choose its
 * actions. An entry gets its state from create or from a saved dictionary, and the other methods
 * rely on one of these having run.
 */
#include "Tree/PostgresDatabaseTreeEntryDatabaseTable.h"
#include <MorrowPostgresCore/Scripts/PostgresScriptCreateTableQueryLoader.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptDropAndCreateTableQueryLoader.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptDropTableQueryLoader.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptInsertToTableQueryLoader.h>
#include "Tree/PostgresDatabaseTreeContextHelper.h"
#include "Tree/PostgresDatabaseTreeEntryInheritedTables.h"

#include "Tree/PostgresDatabaseTreeEntryServer.h"
#include "Tree/PostgresDatabaseTreeEntrySectionSequence.h"
#include "Tree/PostgresDatabaseTreeEntrySectionTriggers.h"
#include "Tree/PostgresDatabaseTreeSupport.h"
#include "Tree/PostgresTreeEntrySectionTableIndexes.h"

#include <MorrowPostgresCore/Client/PostgresDatabaseClient.h>
#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptCreateViewQueryLoader.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptDropViewQueryLoader.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptDropAndCreateViewQueryLoader.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptAlterViewQueryLoader.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptAlterMateralizedViewQueryLoader.h>
#include <MorrowPostgresCore/Tree/SQLPostgresColumnsLoader.h>
#include <MorrowPostgresCore/Tree/SQLPostgresTableLoader.h>

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Export/MorrowExportObjectMapping.h>
#include <QBSharedOSX/Export/MorrowExportWizardDefaultSelectionObject.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <algorithm>

// A table, view or foreign table.

std::shared_ptr<PostgresDatabaseTreeEntryDatabaseTable> PostgresDatabaseTreeEntryDatabaseTable::create(const QString& schema,
                                                                                                       const QString& tableName,
                                                                                                       bool displaySchema,
                                                                                                       quint64 tableType)
{
    // The schema goes in twice, as the field and as the first path part. The display name is set
    // without the schema, because displayName() adds the prefix itself when the flag asks for it.
    auto entry = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntryDatabaseTable>();
    entry->m_schema = schema;
    entry->setTablePath(QStringList{schema, tableName});
    entry->setDisplayName(tableName);
    entry->m_shouldDisplaySchema = displaySchema;
    entry->m_tableType = tableType;
    return entry;
}

// The name is the last part of the path, so {sales, orders} gives orders. An entry without a path,
// or with an empty one, gives a null string instead of failing in last().
QString PostgresDatabaseTreeEntryDatabaseTable::tableName() const
{
    const QStringList path = tablePath().value_or(QStringList());
    return path.isEmpty() ? QString() : path.last();
}

// With schema sales, table orders and the flag set this gives "sales.orders"; with the flag off,
// or an empty schema, just "orders". Nothing is escaped here, so the result suits labels and
// titles but not SQL; dragDropString is the form for that.
QString PostgresDatabaseTreeEntryDatabaseTable::displayName() const
{
    if (m_shouldDisplaySchema && !m_schema.isEmpty())
        return QStringLiteral("%1.%2").arg(m_schema, tableName());
    return tableName();
}

QIcon PostgresDatabaseTreeEntryDatabaseTable::image() const
{
    switch (m_tableType) {
    case PostgresTableType::view:
        return databaseTreeImageNamed(QStringLiteral("DatabaseTree-View"));
    case PostgresTableType::materializedView: {
        // A null icon means the dedicated picture could not be found, and the ordinary view
        // picture takes its place.
        const QIcon own = databaseTreeImageNamed(QStringLiteral("DatabaseTree-MaterializedView"));
        return own.isNull() ? databaseTreeImageNamed(QStringLiteral("DatabaseTree-View")) : own;
    }
    case PostgresTableType::foreignTable:
        return QIcon();
    // External tables land here together with any type value that has no case above.
    default:
        return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Table"));
    }
}

// The escaped name, with the schema in front when there is one. The refresh action in menu() puts
// this string straight into its SQL statement, so the escaping has to stay even if dragging alone
// would not need it.
std::optional<QString> PostgresDatabaseTreeEntryDatabaseTable::dragDropString() const
{
    const auto escaper = PostgresDatabaseTree::escaperFor(dbc());
    if (!m_schema.isEmpty())
        return escaper->escapeObjectPath(QStringList{m_schema, tableName()});
    return escaper->escapeObject(tableName());
}

qint32 PostgresDatabaseTreeEntryDatabaseTable::SQLObjectType() const
{
    // The || binds tighter than the ?:, so both plain and external tables give 2, and every other
    // type gives 4.
    return m_tableType == PostgresTableType::table || m_tableType == PostgresTableType::externalTable ? 2 : 4;
}

// The path is rebuilt whole from the schema field, which a rename leaves alone. Since tableName()
// reads the path, labels, scripts and queries made afterwards use the new name.
void PostgresDatabaseTreeEntryDatabaseTable::tableRenamed(const QString& newName)
{
    setTablePath(QStringList{m_schema, newName});
    setDisplayName(newName);
}

void PostgresDatabaseTreeEntryDatabaseTable::cmdRight()
{
    // The type is tested first, so the designer is asked for plain tables alone. The beep sounds
    // both for other types and when the designer call returns false.
    if (m_tableType != PostgresTableType::table || !alterTableInDesigner())
        QApplication::beep();
}

bool PostgresDatabaseTreeEntryDatabaseTable::loadEntriesAsync(bool force)
{
    return PostgresDatabaseTree::loadWith(*this, loadSemaphore(), force, &PostgresDatabaseTreeEntryDatabaseTable::loadEntriesForTable, PostgresDatabaseTree::errorWhenNothingShown);
}

// Returns the rows to show below this entry, in display order: columns, an error row if the column
// load failed, then the folders. Failure does not cut the list short: columns already read and the
// folders are still returned, and the caller also receives the error.
QBDatabaseTreeEntryList PostgresDatabaseTreeEntryDatabaseTable::loadEntriesForTable(const std::shared_ptr<MorrowDBC>& details,
                                                                                   QBError* error)
{
    // These two types leave early with the columns from their own named query, so they get neither
    // the folders nor the error row built further down.
    if (m_tableType == PostgresTableType::externalTable)
        return loadColumnsForExternalTable(details, error);
    if (m_tableType == PostgresTableType::materializedView)
        return loadColumnsForMateralizedView(details, error);
    // shared_from_this() requires that the entry is already owned by a shared pointer, as it is
    // when made through create.
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    const QStringList path{m_schema, tableName()};
    QBError failure;
    const QList<SQLPostgresTableColumn> columns = SQLPostgresColumnsLoader(details).loadColumnsInTablePath(path, m_tableType, &failure);
    QBDatabaseTreeEntryList entries;
    for (const SQLPostgresTableColumn& column : columns) {
        auto entry = PostgresDatabaseTreeEntryDatabaseTableColumn::create(path);
        entry->setParent(self);
        entry->setDbc(details);
        entry->setDelegate(weakDelegate());
        // A column without a sequence gets an empty but non-null name, whereas a missing identity
        // a few lines down becomes a null string.
        entry->setSequenceName(column.sequenceName.value_or(QString(QStringLiteral(""))));
        entry->setColumnName(column.columnName);
        entry->setDisplayName(column.columnName);
        entry->setIsPrimaryKey(column.isPK);
        entry->setColumnIdentity(column.columnIdentity.value_or(QString()));
        // The text is built in up to two steps. A non-nullable integer column gives "integer, not
        // null"; with an identity of BY DEFAULT the second step makes it "integer, not null, by
        // default". The two-argument arg() replaces both markers in one pass, so a percent sign
        // inside a type name is not taken for a marker.
        QString columnDetails = QStringLiteral("%1, %2").arg(column.dataType, column.isNullable ? QStringLiteral("nullable")
                                                                                               : QStringLiteral("not null"));
        // Both tests are needed: an identity can be absent or present but empty, and either would
        // otherwise leave a trailing comma in the text.
        if (column.columnIdentity && !column.columnIdentity->isEmpty())
            columnDetails = QStringLiteral("%1, %2").arg(columnDetails, column.columnIdentity->toLower());
        entry->setDetails(columnDetails);
        entries.append(entry);
    }
    // The failure is reported twice on purpose of use: as a row the user sees in the tree, and
    // through the error argument for the calling loader.
    if (!failure.isNull()) {
        entries.append(createErrorDetailsTreeEntry(failure));
        QBSetError(error, failure);
    }
    QBDatabaseTreeEntryList folders;
    const auto postgres = PostgresDatabaseTree::postgresDetails(details);
    // The details may not be Postgres ones, in which case the pointer is null, so it is tested
    // before the server is asked about inherited tables. When supported, that folder comes first,
    // ahead of indexes and triggers.
    if (postgres && postgres->supportsInheritedTables())
        folders.append(PostgresDatabaseTreeEntryInheritedTables::create(path));
    auto indexes = QBDatabaseTreeEntry::create<PostgresTreeEntrySectionTableIndexes>();
    indexes->setSchema(m_schema);
    indexes->setTableName(tableName());
    auto triggers = PostgresDatabaseTreeEntrySectionTriggers::create(QString());
    triggers->setSchema(m_schema);
    triggers->setTableName(tableName());
    folders.append(indexes);
    folders.append(triggers);
    // Parent, delegate and connection are set in one place for all folders, so a new folder has to
    // be appended before this loop to receive them.
    for (const QBDatabaseTreeEntryPointer& folder : folders) {
        folder->setParent(self);
        folder->setDelegate(weakDelegate());
        folder->setDbc(PostgresDatabaseTree::copyOf(details));
    }
    return entries + folders;
}

// Shared path for the types whose columns come from a named query. The title picks the query, the
// operation labels the log lines, and fill copies one result row into a fresh column entry. Rows
// collected before a failure are still returned, with the error set beside them.
QBDatabaseTreeEntryList PostgresDatabaseTreeEntryDatabaseTable::loadNamedColumns(
    const std::shared_ptr<MorrowDBC>& details, const QString& title, const QString& operation,
    const std::function<void(DatabaseResultSet&, PostgresDatabaseTreeEntryDatabaseTableColumn&)>& fill, QBError* error)
{
    const QStringList path{m_schema, tableName()};
    // Both names go in as literals, whatever quotes they hold.
    const std::optional<QString> query =
        MorrowNamedQuery::filledQuery(details, title,
                                          {{QStringLiteral("TABLE_SCHEMA"), MorrowQueryTemplateValue::literal(m_schema)},
                                           {QStringLiteral("TABLE_NAME"), MorrowQueryTemplateValue::literal(tableName())}},
                                          error);
    // No query text means nothing to run; the empty list goes back and the error argument was
    // already handed to filledQuery.
    if (!query)
        return {};
    QBLog(QStringLiteral("PostgresDatabaseTreeEntryDatabaseTable::%1").arg(operation));
    QBError failure;
    // The callback captures path, fill and failure's neighbours by reference, so it must run
    // within this call and not be kept for later.
    const QBDatabaseTreeEntryList columns = PostgresDatabaseTree::entriesForRows(
        *this, details, *query, operation + QStringLiteral(":error:"),
        [&](DatabaseResultSet& row) {
            auto column = PostgresDatabaseTreeEntryDatabaseTableColumn::create(path);
            column->setDbc(details);
            // This is set before fill runs, so a fill function could still override it; the two in
            // use here leave it false.
            column->setIsPrimaryKey(false);
            fill(row, *column);
            return column;
        },
        &failure);
    if (!failure.isNull()) {
        // The operation name doubles as a switch: this extra log line depends on the exact text
        // passed by loadColumnsForExternalTable, so changing it there silently drops the line.
        if (operation == QLatin1String("loadColumnsForExternalTable"))
            QBLog(QStringLiteral("loadColumnsForExternalTable:error: -- %1").arg(failure.logSummary()));
        QBSetError(error, failure);
    }
    return columns;
}

QBDatabaseTreeEntryList PostgresDatabaseTreeEntryDatabaseTable::loadColumnsForExternalTable(const std::shared_ptr<MorrowDBC>& details,
                                                                                           QBError* error)
{
    // The result names read here, columnname and external_type, have to match what the named query
    // returns. They differ from the materialized view's names, which is why each caller brings its
    // own fill function. The type alone makes up the details, with no word on nullability.
    return loadNamedColumns(details, QStringLiteral("Postgres_ListColumnsInExternalTable"), QStringLiteral("loadColumnsForExternalTable"),
                            [](DatabaseResultSet& rows, PostgresDatabaseTreeEntryDatabaseTableColumn& column) {
                                const QString name = rows.stringForColumn(QStringLiteral("columnname")).value_or(QString());
                                column.setColumnName(name);
                                column.setDisplayName(name);
                                column.setDetails(rows.stringForColumn(QStringLiteral("external_type")).value_or(QString()));
                            },
                            error);
}

QBDatabaseTreeEntryList PostgresDatabaseTreeEntryDatabaseTable::loadColumnsForMateralizedView(const std::shared_ptr<MorrowDBC>& details,
                                                                                             QBError* error)
{
    return loadNamedColumns(details, QStringLiteral("Postgres_ListColumnsInMaterializedView"),
                            QStringLiteral("loadColumnsForMateralizedView"),
                            [](DatabaseResultSet& rows, PostgresDatabaseTreeEntryDatabaseTableColumn& column) {
                                const QString name = rows.stringForColumn(QStringLiteral("column_name")).value_or(QString());
                                column.setColumnName(name);
                                column.setDisplayName(name);
                                // Nullability arrives as a result value converted to bool, and
                                // whatever converts to false is shown as "not null". A nullable
                                // text column therefore reads "text, nullable", the same wording
                                // as in loadEntriesForTable.
                                const bool nullable = rows.boolForColumn(QStringLiteral("is_nullable")).toBool();
                                column.setDetails(QStringLiteral("%1, %2").arg(
                                    rows.stringForColumn(QStringLiteral("column_type")).value_or(QString()),
                                    nullable ? QStringLiteral("nullable") : QStringLiteral("not null")));
                            },
                            error);
}

// The type decides which scripts are offered: one set for plain tables, another shared by both
// kinds of view. Other types get the submenu with no scripts in it. The DROP variants are built
// for writable connections only, while CREATE does not depend on that.
QMenu* PostgresDatabaseTreeEntryDatabaseTable::createScriptAsMenu(QWidget* parent)
{
    auto* submenu = new QMenu(QStringLiteral("Script as"), parent);
    const bool readOnly = PostgresDatabaseTree::isReadOnly(dbc());
    const auto details = PostgresDatabaseTree::postgresDetails(dbc());
    const QString name = tableName();
    // The shown name goes into titles alone, for example "CREATE sales.orders" when the schema is
    // displayed. The loaders take schema and bare name separately, so the label flag cannot affect
    // the script.
    const QString shown = displayName();
    if (m_tableType == PostgresTableType::table) {
        submenu->addMenu(createScriptToOptionsMenu(QObject::tr("CREATE to"), QStringLiteral("CREATE %1").arg(shown),
                                                   std::make_shared<PostgresScriptCreateTableQueryLoader>(name, m_schema, details),
                                                   submenu));
        if (!readOnly) {
            submenu->addMenu(createScriptToOptionsMenu(QObject::tr("DROP to"), QStringLiteral("DROP %1").arg(shown),
                                                       std::make_shared<PostgresScriptDropTableQueryLoader>(name, m_schema, details),
                                                       submenu));
            submenu->addMenu(createScriptToOptionsMenu(
                QObject::tr("DROP and CREATE to"), QStringLiteral("DROP AND CREATE %1").arg(shown),
                std::make_shared<PostgresScriptDropAndCreateTableQueryLoader>(name, m_schema, details), submenu));
        }
        submenu->addSeparator();
        submenu->addMenu(createScriptToOptionsMenu(
            QObject::tr("INSERT to"), QStringLiteral("INSERT %1").arg(shown),
            std::make_shared<PostgresScriptInsertToTableQueryLoader>(QStringList{m_schema, name}, details), submenu));
    } else if (m_tableType == PostgresTableType::view || m_tableType == PostgresTableType::materializedView) {
        // One family of loaders serves both kinds of view; this flag tells them which kind to
        // write the statement for, so it has to be passed to each of them.
        const bool materialized = m_tableType == PostgresTableType::materializedView;
        const QStringList path{m_schema, name};
        submenu->addMenu(createScriptToOptionsMenu(
            QObject::tr("CREATE to"), QStringLiteral("CREATE %1").arg(shown),
            std::make_shared<PostgresScriptCreateViewQueryLoader>(path, materialized, details), submenu));
        if (!readOnly) {
            submenu->addMenu(createScriptToOptionsMenu(
                QObject::tr("DROP to"), QStringLiteral("DROP %1").arg(shown),
                std::make_shared<PostgresScriptDropViewQueryLoader>(path, materialized, details), submenu));
            submenu->addMenu(createScriptToOptionsMenu(
                QObject::tr("DROP and CREATE to"), QStringLiteral("DROP AND CREATE %1").arg(shown),
                std::make_shared<PostgresScriptDropAndCreateViewQueryLoader>(path, materialized, details), submenu));
        }
    }
    return submenu;
}

QMenu* PostgresDatabaseTreeEntryDatabaseTable::createExportMenuItem(QWidget* parent)
{
    // Without a stored path the schema and name are put together instead, so both the generic
    // export menu and the wizard selection get one.
    const QStringList path = tablePath().value_or(QStringList{m_schema, tableName()});
    QMenu* submenu = makeTableExportMenu(path, parent);
    submenu->addSeparator();
    MorrowExportWizardDefaultSelectionObject selection;
    selection.selectionType = MorrowExportWizardDefaultSelectionObject::SelectEntry;
    // For {sales, orders} this becomes "Tables.sales.orders". The parts are joined with plain
    // dots, unescaped.
    selection.selectionDisplay = QStringLiteral("Tables.%1").arg(path.join(u'.'));
    // The variant takes a copy of the selection, so the local object may go out of scope before
    // the action is triggered.
    submenu->addAction(makeMenuItem(QStringLiteral("Postgres..."),
                                    &PostgresDatabaseTreeContextHelper::exportDatabaseAsPostgreSQL, QVariant::fromValue(selection), submenu));
    return submenu;
}

// Builds the whole menu afresh from the current type, name and connection state. Each submenu and
// action is created with the menu as its parent, or handed to a helper with it.
QMenu* PostgresDatabaseTreeEntryDatabaseTable::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    // The variant holds a shared pointer, so an action that keeps it also keeps this entry alive,
    // even if the tree drops it while the menu is open.
    const QVariant self = QVariant::fromValue(shared_from_this());
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    // External tables get a short menu and return here: no editing, scripting or copy actions.
    // Anything added further down for all types will not reach them unless it is added here as
    // well.
    if (m_tableType == PostgresTableType::externalTable) {
        made->addAction(makeMenuItem(QObject::tr("Select top 1,000 rows"),
                                     &QBDatabaseTreeContextHelper::addAndExecuteQueryTabWithQueryLoader,
                                     QVariant::fromValue(queryLoaderForSelectFromTree()), made));
        made->addSeparator();
        made->addMenu(createExportMenuItem(made));
        made->addSeparator();
        made->addAction(refreshMenuItem(made));
        // This comes after the last item is added, because it works on the menu as it stands at
        // that moment. The same holds for the call at the end of the full menu.
        QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
        return made;
    }
    const bool readOnly = PostgresDatabaseTree::isReadOnly(dbc());
    // True for plain tables alone. External tables have already returned, so below this point
    // false means a view, a materialized view or a foreign table.
    const bool table = m_tableType == PostgresTableType::table;
    const bool materialized = m_tableType == PostgresTableType::materializedView;
    const auto details = PostgresDatabaseTree::postgresDetails(dbc());
    // Everything in this block creates, changes or drops something, so a read-only connection
    // skips it whole, together with its closing separator. The New actions open with a stored
    // query as text, or with an empty string when none is found.
    if (!readOnly) {
        if (table)
            made->addAction(makeMenuItem(QObject::tr("New table..."), &PostgresDatabaseTreeContextHelper::addNewTable,
                                         PostgresDatabaseTree::storedQuery(dbc(), QStringLiteral("NewTable")).value_or(QString()), made));
        else
            made->addAction(makeMenuItem(QObject::tr("New view..."), &QBDatabaseTreeContextHelper::addQueryTab,
                                         PostgresDatabaseTree::storedQuery(dbc(), QStringLiteral("NewView")).value_or(QString()), made));
        if (table)
            made->addAction(makeMenuItem(QObject::tr("Alter table..."), &QBDatabaseTreeContextHelper::alterTable, self, made));
        else if (m_tableType == PostgresTableType::view)
            made->addAction(makeMenuItem(QObject::tr("Alter view..."), &QBDatabaseTreeContextHelper::addQueryTabWithQueryLoader,
                                         QVariant::fromValue(std::shared_ptr<QBQueryLoader>(
                                             std::make_shared<PostgresScriptAlterViewQueryLoader>(QStringList{m_schema, tableName()}, details))),
                                         made));
        else if (m_tableType == PostgresTableType::foreignTable)
            made->addAction(makeMenuItem(QObject::tr("Alter view..."),
                                         &QBDatabaseTreeContextHelper::addQueryTabWithQueryLoader, QVariant(), made));
        else if (materialized)
            made->addAction(makeMenuItem(QObject::tr("Alter materialized view..."),
                                         &QBDatabaseTreeContextHelper::addQueryTabWithQueryLoader,
                                         QVariant::fromValue(std::shared_ptr<QBQueryLoader>(
                                             std::make_shared<PostgresScriptAlterMateralizedViewQueryLoader>(
                                                 QStringList{m_schema, tableName()}, details))),
                                         made));
        // Renaming and duplicating are offered for plain tables alone, and both receive the entry
        // itself, not just its name.
        if (table) {
            made->addAction(makeMenuItem(QObject::tr("Rename table..."),
                                         &PostgresDatabaseTreeContextHelper::renameTable, self, made));
            made->addAction(makeMenuItem(QObject::tr("Duplicate table..."),
                                         &QBDatabaseTreeContextHelper::onDuplicateTable, self, made));
        }
        // The bare word remains as the title for any type that none of the branches below names.
        QString dropTitle = QStringLiteral("Drop");
        if (table)
            dropTitle = QObject::tr("Drop table...");
        else if (m_tableType == PostgresTableType::view)
            dropTitle = QObject::tr("Drop view...");
        else if (materialized)
            dropTitle = QObject::tr("Drop materialized view...");
        made->addAction(makeMenuItem(dropTitle, &PostgresDatabaseTreeContextHelper::confirmDropTable, self, made));
        // Refreshing rewrites the view's rows: a read-only connection does not offer it.
        if (materialized)
            made->addAction(makeMenuItem(QObject::tr("Refresh materialized view"),
                                         &QBDatabaseTreeContextHelper::addAndExecuteQueryTabWithQueryLoader,
                                         QVariant::fromValue(std::shared_ptr<QBQueryLoader>(std::make_shared<MorrowStaticQueryLoader>(
                                             QStringLiteral("REFRESH MATERIALIZED VIEW %1;").arg(dragDropString().value_or(QString()))))),
                                         made));
        if (table)
            made->addAction(makeMenuItem(QStringLiteral("Insert"),
                                         &PostgresDatabaseTreeContextHelper::displayInsertDialog, self, made));
        made->addSeparator();
    }
    // Reading, copying the name and scripting do not depend on the read-only state;
    // createScriptAsMenu makes that check itself for its DROP entries.
    made->addAction(makeMenuItem(QObject::tr("Select top 1,000 rows"),
                                 &QBDatabaseTreeContextHelper::addAndExecuteQueryTabWithQueryLoader,
                                 QVariant::fromValue(queryLoaderForSelectFromTree()), made));
    made->addAction(makeMenuItem(QStringLiteral("Copy %1 name").arg(table ? QStringLiteral("table") : QStringLiteral("view")),
                                 &QBDatabaseTreeContextHelper::onCopyDisplayToClipboard, self, made));
    made->addMenu(createScriptAsMenu(made));
    // Export is limited to plain tables here, and import further requires a writable connection
    // because it adds data.
    if (table) {
        made->addSeparator();
        made->addMenu(createExportMenuItem(made));
        if (!readOnly)
            made->addMenu(importMenuItem(made));
    }
    made->addSeparator();
    made->addAction(menuItemForRunCustomDefaultQuery(made));
    made->addAction(menuItemForSetDefaultQuery(made));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

// Reads back what dictionaryRepresentation writes, so the keys must stay the same in both. The
// base class runs first, and the table name is not among the keys handled here.
void PostgresDatabaseTreeEntryDatabaseTable::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                              const std::shared_ptr<MorrowDBC>& dbc)
{
    MorrowDatabaseTreeEntryTable::initWithDictionaryRepresentation(dictionary, dbc);
    // Absent keys fall back quietly: the schema to an empty string, the type to 0 and the display
    // flag to false. A type value that is not a number also reads as 0.
    m_schema = dictionary.value(QStringLiteral("schema"), QString(QStringLiteral(""))).toString();
    m_tableType = dictionary.value(QStringLiteral("tableType")).toULongLong();
    m_shouldDisplaySchema = dictionary.value(QStringLiteral("shouldDisplaySchema")).toBool();
}

QVariantMap PostgresDatabaseTreeEntryDatabaseTable::dictionaryRepresentation() const
{
    QVariantMap dictionary = MorrowDatabaseTreeEntryTable::dictionaryRepresentation();
    // A null schema is written as an empty string, so the key always holds a real string.
    dictionary.insert(QStringLiteral("schema"), m_schema.isNull() ? QString(QStringLiteral("")) : m_schema);
    // The type is stored as its bare number. Renumbering the PostgresTableType values would make
    // dictionaries written earlier come back as a different kind of object.
    dictionary.insert(QStringLiteral("tableType"), m_tableType);
    dictionary.insert(QStringLiteral("shouldDisplaySchema"), m_shouldDisplaySchema);
    return dictionary;
}

