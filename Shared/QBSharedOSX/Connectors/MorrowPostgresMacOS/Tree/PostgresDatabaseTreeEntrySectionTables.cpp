/*
 * Runs the tables folder of a schema or database in three kinds, chosen by m_tableType: ordinary,
 * external and foreign tables. load sends ordinary tables to SQLPostgresTableLoader, while the
 * other two share loadNamedTables and differ only in log name, query title and schema column.
 * addObject puts a new table straight into the loaded children without a reload, once objectExists
 * has ruled out a duplicate. The menu, the search scope and the saved dictionary depend on the
 * table type too.
 */
#include "Tree/PostgresDatabaseTreeEntrySectionTables.h"

#include "Tree/PostgresDatabaseTreeContextHelper.h"
#include "Tree/PostgresDatabaseTreeEntryDatabaseTable.h"
#include "Tree/PostgresDatabaseTreeEntrySchema.h"
#include "Tree/PostgresDatabaseTreeEntrySectionSequence.h"
#include "Tree/PostgresDatabaseTreeEntrySectionTriggers.h"
#include "Tree/PostgresDatabaseTreeSupport.h"
#include "Tree/PostgresDatabaseTreeSchemaFolder.h"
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

#include <QMenu>

#include <algorithm>

// The tables folders.

std::shared_ptr<PostgresDatabaseTreeEntrySectionTables> PostgresDatabaseTreeEntrySectionTables::create(const QString& parentSchema,
                                                                                                       quint64 tableType)
{
    auto section = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntrySectionTables>();
    section->setParentSchema(parentSchema);
    // Set right after creation, because the name, the search scope, the loader and the menu all
    // branch on it.
    section->m_tableType = tableType;
    return section;
}

QString PostgresDatabaseTreeEntrySectionTables::displayName() const
{
    if (m_tableType == PostgresTableType::externalTable)
        return QStringLiteral("External Tables");
    if (m_tableType == PostgresTableType::foreignTable)
        return QStringLiteral("Foreign Tables");
    // Any value other than the two tested above ends here, so an unknown number restored from a
    // dictionary is shown as ordinary tables. load falls back in the same way.
    return QStringLiteral("Tables");
}

std::shared_ptr<QBDatabaseTreeSearchScope> PostgresDatabaseTreeEntrySectionTables::searchScope()
{
    // External and foreign folders have no search scope of their own, so null is a normal answer
    // that callers must handle.
    if (m_tableType == PostgresTableType::externalTable || m_tableType == PostgresTableType::foreignTable)
        return nullptr;
    // Past the check above displayName() can only be "Tables", so that is the name the scope gets.
    if (!m_searchScope)
        m_searchScope = PostgresDatabaseTree::folderSearchScope(*this, displayName(), QStringLiteral("TABLE"));
    return m_searchScope;
}

bool PostgresDatabaseTreeEntrySectionTables::loadEntriesAsync(bool force)
{
    // An empty list counts as loaded here, unlike in the schema entry: a folder without tables is
    // not queried again until force is set.
    if (childTreeEntries() && !force)
        return false;
    // The old children are dropped before the load starts. The base is then always called with
    // force, because the decision to load has already been made above.
    setChildTreeEntries(std::nullopt);
    return QBDatabaseTreeCatalogSection::loadEntriesAsync(true);
}

QBDatabaseTreeEntryList PostgresDatabaseTreeEntrySectionTables::load(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    if (m_tableType == PostgresTableType::externalTable)
        return loadExternalTables(details, error);
    if (m_tableType == PostgresTableType::foreignTable)
        return loadForeignTables(details, error);
    return loadTables(details, error);
}

QBDatabaseTreeEntryList PostgresDatabaseTreeEntrySectionTables::loadTables(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    QBError failure;
    const QList<SQLPostgresTable> tables = SQLPostgresTableLoader(details).loadTablesInSchema(parentSchema(), false, &failure);
    // A failure discards the whole result here, whereas loadNamedTables returns what it has along
    // with the error.
    if (!failure.isNull()) {
        QBSetError(error, failure);
        return {};
    }
    QSet<QString> schemas;
    for (const SQLPostgresTable& table : tables)
        schemas.insert(table.schema());
    // The schema is shown only where it tells tables apart. If all tables are in "public", bare
    // names appear; with tables in "public" and "sales", each shows its schema. An empty result
    // also gives true, but then there is no entry to apply it to.
    const bool showSchema = parentSchema().isEmpty() && schemas.size() != 1;
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    QBDatabaseTreeEntryList entries;
    // No sort is applied here, so the entries keep the order in which the loader returned the
    // tables.
    for (const SQLPostgresTable& table : tables) {
        auto entry = PostgresDatabaseTreeEntryDatabaseTable::create(table.schema(), table.tableName(), showSchema);
        entry->setParent(self);
        entry->setDelegate(weakDelegate());
        entry->setDbc(details);
        entries.append(entry);
    }
    return entries;
}

QBDatabaseTreeEntryList PostgresDatabaseTreeEntrySectionTables::loadExternalTables(const std::shared_ptr<MorrowDBC>& details,
                                                                                  QBError* error)
{
    // The last name is the column the schema filter is applied to, so it has to exist in the query
    // with this title.
    return loadNamedTables(details, QStringLiteral("loadExternalTables"), QStringLiteral("Postgres_ListDatabaseExternalTables"),
                           QStringLiteral("schemaname"), error);
}

QBDatabaseTreeEntryList PostgresDatabaseTreeEntrySectionTables::loadForeignTables(const std::shared_ptr<MorrowDBC>& details,
                                                                                 QBError* error)
{
    // The schema column is fully qualified here, unlike the bare "schemaname" for external tables,
    // and each has to fit its own query.
    return loadNamedTables(details, QStringLiteral("loadForeignTables"), QStringLiteral("Postgres_ListDatabaseForeignTables"),
                           QStringLiteral("information_schema.foreign_tables.foreign_table_schema"), error);
}

QBDatabaseTreeEntryList PostgresDatabaseTreeEntrySectionTables::loadNamedTables(const std::shared_ptr<MorrowDBC>& details,
                                                                               const QString& kind, const QString& title,
                                                                               const QString& schemaColumn, QBError* error)
{
    // "1=1" is true for every row, so the SCHEMA_CLAUSE slot still holds valid SQL when there is
    // no schema to filter on.
    const QString clause = PostgresDatabaseTree::schemaCondition(details, schemaColumn, parentSchema(), QStringLiteral("1=1"));
    const std::optional<QString> query = MorrowNamedQuery::filledQuery(
        details, title, {{QStringLiteral("SCHEMA_CLAUSE"), MorrowQueryTemplateValue::clause(clause)}}, error);
    if (!query)
        return {};
    QBLog(QStringLiteral("PostgresDatabaseTreeEntrySectionTables::%1 loading.").arg(kind));
    // The schemas found are not counted as in loadTables: an empty parent schema alone makes the
    // entries show theirs.
    const bool showSchema = parentSchema().isEmpty();
    const quint64 tableType = m_tableType;
    QBError failure;
    const QBDatabaseTreeEntryList entries = PostgresDatabaseTree::entriesForRows(
        *this, details, *query, kind + QStringLiteral(":error:"),
        [&](DatabaseResultSet& row) {
            // The folder's type is passed on, because without it the entries would get the default
            // type that loadTables relies on. Column 0 is the schema and column 1 the table name.
            auto entry = PostgresDatabaseTreeEntryDatabaseTable::create(row.stringForColumnIndex(0).value_or(QString()),
                                                                        row.stringForColumnIndex(1).value_or(QString()), showSchema,
                                                                        tableType);
            entry->setDbc(details);
            return entry;
        },
        &failure);
    if (!failure.isNull()) {
        // kind is also the tail of the report key: "loadForeignTables" gives
        // "postgres.databaseTree.loadForeignTables". Renaming it changes the key, the query
        // identifier and the log lines together.
        PostgresDatabaseTree::reportFailure(details, QStringLiteral("postgres.databaseTree.") + kind, failure, *query);
        // All three values go in through one arg() call, so a "%1" inside the error or the query
        // text is not taken for a marker.
        QBLog(QStringLiteral("PostgresDatabaseTreeEntrySectionTables::%1 has error:\r\n%2. Query was: %3")
                  .arg(kind, failure.localizedDescription(), *query));
        QBSetError(error, failure);
    } else {
        QBLog(QStringLiteral("PostgresDatabaseTreeEntrySectionTables::%1 finished loading with %2 tables.")
                  .arg(kind, QString::number(entries.size())));
    }
    // Sorting also runs after a failure, so the entries at hand are returned in order together
    // with the error.
    return sortTables(entries);
}

QBDatabaseTreeEntryList PostgresDatabaseTreeEntrySectionTables::sortTables(QBDatabaseTreeEntryList tables)
{
    std::stable_sort(tables.begin(), tables.end(), [](const QBDatabaseTreeEntryPointer& a, const QBDatabaseTreeEntryPointer& b) {
        // The casts are unchecked, so sortTables may be given only table entries; one of another
        // class would be undefined behaviour.
        const auto* first = static_cast<const PostgresDatabaseTreeEntryDatabaseTable*>(a.get());
        const auto* second = static_cast<const PostgresDatabaseTreeEntryDatabaseTable*>(b.get());
        // Schemas that differ only in case fall through to the table name, so "Sales.b" and
        // "sales.a" end up as a, then b.
        if (first->schema().compare(second->schema(), Qt::CaseInsensitive) != 0)
            return PostgresDatabaseTree::localizedLessThan(first->schema(), second->schema());
        return PostgresDatabaseTree::localizedLessThan(first->tableName(), second->tableName());
    });
    return tables;
}

bool PostgresDatabaseTreeEntrySectionTables::objectExists(const QStringList& path, qint32)
{
    // Only children already loaded are searched, so a folder that was never expanded answers false
    // even if the server has the table. The object type is ignored.
    for (const QBDatabaseTreeEntryPointer& child : childTreeEntries().value_or(QBDatabaseTreeEntryList())) {
        // The checked cast skips children that are not tables.
        const auto table = std::dynamic_pointer_cast<PostgresDatabaseTreeEntryDatabaseTable>(child);
        // The comparison is exact, including case and number of parts. {"orders"} does not match
        // {"public", "orders"}, which is why addObject completes the path before asking.
        if (table && table->tablePath().value_or(QStringList()) == path)
            return true;
    }
    return false;
}

QBDatabaseTreeEntryPointer PostgresDatabaseTreeEntrySectionTables::addObject(const QStringList& path, qint32 objectType,
                                                                            bool* alreadyExists)
{
    // Set first, so the caller finds a defined value after each of the early returns below.
    if (alreadyExists)
        *alreadyExists = false;
    QString schema;
    if (path.size() == 1) {
        // A bare name takes the connection's first default schema: {"orders"} becomes {"public",
        // "orders"} if that is "public". If no default is known, the schema stays empty and the
        // next check returns null.
        const std::optional<QStringList> defaults =
            PostgresDatabaseClient::defaultSchemasForConnectionId(dbc() ? dbc()->connectionId() : QString());
        schema = defaults && !defaults->isEmpty() ? defaults->first() : QString();
    } else if (!path.isEmpty()) {
        schema = path.first();
    }
    // Objects of another schema do not belong in this folder: with the parent schema "sales",
    // {"public", "orders"} gives null. A folder without a parent schema accepts any schema that is
    // not empty.
    if (schema.isEmpty() || (!parentSchema().isEmpty() && schema != parentSchema()))
        return nullptr;
    // An empty path has already left above because it yields no schema, so what this still catches
    // is an empty name, as in {"public", ""}.
    if (path.isEmpty() || path.last().isEmpty())
        return nullptr;
    // Only the first and last parts of the path count; parts between them are dropped.
    const QStringList fullPath{schema, path.last()};
    const bool exists = objectExists(fullPath, objectType);
    // Written before the next check, so that a caller who gets null can tell a duplicate from an
    // object this folder does not take.
    if (alreadyExists)
        *alreadyExists = exists;
    if (exists || objectType != 2 || m_tableType != PostgresTableType::table)
        return nullptr;
    bool showSchema = false;
    const QBDatabaseTreeEntryList children = childTreeEntries().value_or(QBDatabaseTreeEntryList());
    // The new entry follows the first table in the list, so that the folder does not mix "orders"
    // with "public.orders".
    if (const auto first = children.isEmpty() ? nullptr : std::dynamic_pointer_cast<PostgresDatabaseTreeEntryDatabaseTable>(children.first())) {
        showSchema = first->displaySchema();
    } else {
        bool underSchema = false;
        // With no table to copy from, the ancestors are walked up to the first schema entry or the
        // root. The schema is then shown only if neither the parent schema nor an ancestor already
        // supplies it.
        for (QBDatabaseTreeEntryPointer up = parent(); up && !underSchema; up = up->parent())
            underSchema = dynamic_cast<PostgresDatabaseTreeEntrySchema*>(up.get()) != nullptr;
        showSchema = parentSchema().isEmpty() && !underSchema;
    }
    auto table = PostgresDatabaseTreeEntryDatabaseTable::create(schema, path.last(), showSchema);
    // Parent, delegate and connection are set just as in loadTables, so the added entry works like
    // a loaded one.
    table->setParent(shared_from_this());
    table->setDelegate(weakDelegate());
    table->setDbc(dbc());
    QBDatabaseTreeEntryList updated = children;
    updated.append(table);
    // children is a local copy, so the tree changes only when the whole list is set again. Sorting
    // it first puts the new table in its place and not at the end.
    setChildTreeEntries(sortEntries(updated));
    return table;
}

QMenu* PostgresDatabaseTreeEntrySectionTables::createExportMenuItem(QWidget* parent)
{
    auto* submenu = new QMenu(QStringLiteral("Export"), parent);
    MorrowExportWizardDefaultSelectionObject selection;
    selection.selectionType = MorrowExportWizardDefaultSelectionObject::SelectGroup;
    selection.selectionDisplay = QStringLiteral("Tables");
    // The selection is copied into the item's QVariant, so the local object may go out of scope
    // when this method returns.
    submenu->addAction(makeMenuItem(QStringLiteral("Postgres..."),
                                    &PostgresDatabaseTreeContextHelper::exportDatabaseAsPostgreSQL, QVariant::fromValue(selection), submenu));
    return submenu;
}

QMenu* PostgresDatabaseTreeEntrySectionTables::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    // Read once, so the create items and the import item below follow the same answer.
    const bool readOnly = PostgresDatabaseTree::isReadOnly(dbc());
    made->addAction(newQueryMenuItem(made));
    if (m_tableType == PostgresTableType::table) {
        if (!readOnly) {
            made->addSeparator();
            // If there is no stored query of this name, the item carries an empty string.
            made->addAction(makeMenuItem(QObject::tr("New table..."), &PostgresDatabaseTreeContextHelper::addNewTable,
                                         PostgresDatabaseTree::storedQuery(dbc(), QStringLiteral("NewTable")).value_or(QString()), made));
            made->addAction(makeMenuItem(QObject::tr("New view..."), &QBDatabaseTreeContextHelper::addQueryTab,
                                         PostgresDatabaseTree::storedQuery(dbc(), QStringLiteral("NewView")).value_or(QString()), made));
        }
        // Stands outside the read-only checks because the export submenu follows in either case.
        made->addSeparator();
        if (!readOnly)
            made->addMenu(importMenuItem(made));
    } else {
        // External and foreign folders offer no items for creating or importing, whatever the
        // connection allows.
        made->addSeparator();
    }
    made->addMenu(createExportMenuItem(made));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    // Comes after the last item is added, so that the whole menu is taken into account.
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void PostgresDatabaseTreeEntrySectionTables::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                              const std::shared_ptr<MorrowDBC>& dbc)
{
    PostgresDatabaseTreeSchemaFolder::initWithDictionaryRepresentation(dictionary, dbc);
    // A dictionary without "tableType" can only say whether the tables are external:
    // "externalTables" set to true gives an external folder, false or absent an ordinary one. When
    // both keys are there, "tableType" wins.
    if (dictionary.contains(QStringLiteral("tableType")))
        m_tableType = dictionary.value(QStringLiteral("tableType")).toULongLong();
    else
        m_tableType = dictionary.value(QStringLiteral("externalTables")).toBool() ? PostgresTableType::externalTable
                                                                                 : PostgresTableType::table;
}

QVariantMap PostgresDatabaseTreeEntrySectionTables::dictionaryRepresentation() const
{
    QVariantMap dictionary = PostgresDatabaseTreeSchemaFolder::dictionaryRepresentation();
    // Only this key is written; "externalTables" is understood on reading but not produced here.
    dictionary.insert(QStringLiteral("tableType"), m_tableType);
    return dictionary;
}
