/*
 * Builds the completion cache of table and column names for a MySQL connection, then refreshes the
 * foreign key cache for it. The server version picks one of two loaders: one walks a single joined
 * result of tables and columns, the other issues SHOW statements table by table. Both fill local
 * lists inside a pooled query callback, log a failure instead of passing it on, hand the cache to
 * the finish block, and only then load foreign keys. Each column entry is linked to its table
 * entry and is also kept in a flat list.
 */
#include "Autocomplete/MySQLAutocompleteHelper.h"

#include "Autocomplete/MySQLMetadataLoader.h"
#include "Designer/MySQLAlterForeignKeysLogic.h"
#include "Designer/MySQLForeignKeyModel.h"
#include "Version/MySQLVersionHelper.h"
#include <MorrowCore/Autocomplete/QBAutocompleteEntry.h>
#include <MorrowCore/Autocomplete/QBAutocompleteEntryCache.h>
#include <MorrowCore/Autocomplete/QBDatabaseAutocompleteEntry.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowCore/Keys/MorrowForeignKeyCache.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Keys/MorrowResultsForeignKeyModel.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowCore/SQL/MorrowQueryDetailsDetected.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>

#include <QDateTime>

namespace {

// Both loaders start from this cache, which already holds the connection's keywords and functions,
// so those are offered even when the table query fails.
QBAutocompleteEntryCachePtr newMySQLCompletionCache(const std::shared_ptr<MorrowDBC>& dbc)
{
    auto cache = std::make_shared<QBAutocompleteEntryCache>(dbc->sqlKeywords(), dbc->sqlFunctions());
    // Milliseconds become fractional seconds: 1500 ms is stored as 1.5. Dividing by a double keeps
    // the fraction.
    cache->setCacheTimestamp(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
    cache->setCacheType(1);
    return cache;
}

// Ignores case, so INFORMATION_SCHEMA and information_schema both match.
bool isInformationSchema(const QString& name)
{
    return name.compare(QLatin1String("information_schema"), Qt::CaseInsensitive) == 0;
}

} // namespace

MySQLAutocompleteHelper::MySQLAutocompleteHelper() = default;

MySQLAutocompleteHelper::~MySQLAutocompleteHelper() = default;

// The connection is not consulted; each call returns a fresh loader.
std::shared_ptr<MorrowMetadataLoader> MySQLAutocompleteHelper::metadataLoaderForDBC(const std::shared_ptr<MorrowDBC>&)
{
    return std::make_shared<MySQLMetadataLoader>();
}

// MySQL 4 has no information_schema, so those servers need the SHOW-based path. The choice rests
// on the version recorded for the connection id.
void MySQLAutocompleteHelper::doLoadAutocompleteDetails(const std::shared_ptr<MorrowDBC>& dbc, LoadFinishedBlock onFinished)
{
    if (MySQLVersionHelper::sharedInstance().isVersion4OrOlder(dbc->connectionId()))
        doLoadAutocompleteDetailsMySQL4(dbc, onFinished);
    else
        doLoadAutocompleteDetailsModern(dbc, onFinished);
}

// Rows must arrive grouped by table, because a row is compared only with the last table added. For
// example (orders, id), (orders, total), (users, id) gives two tables and three columns, with the
// first two columns under orders.
void MySQLAutocompleteHelper::doLoadAutocompleteDetailsModern(const std::shared_ptr<MorrowDBC>& dbc,
                                                              const LoadFinishedBlock& onFinished)
{
    const auto cache = newMySQLCompletionCache(dbc);
    QBDatabaseAutocompleteEntryList tables;
    QBDatabaseAutocompleteEntryList columns;
    qint64 skipped = 0;
    const bool inInformationSchema = isInformationSchema(dbc->database());
    // Held weakly so that the callback can tell whether the helper still exists when a pooled
    // client becomes available.
    const std::weak_ptr<QBAutocompleteHelper> weakSelf = weak_from_this();
    QBError error;
    // The lists, the counter and the error are captured by reference and read right after this
    // call, so the callback has to finish before executeQuery returns.
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            if (!weakSelf.lock())
                return;
            const auto rows = MySQLMetadataLoader::runEntriesQuery(*client, dbc, blockError);
            // Looked up once, since the result may lack this column; without it tables get no
            // Table or View label.
            const bool hasType = rows && rows->columnNames().contains(QStringLiteral("TABLE_TYPE"));
            while (rows && rows->next(blockError)) {
                const QString schema = rows->stringForColumnIndex(0).value_or(QString());
                const std::optional<QString> table = rows->stringForColumnIndex(1);
                const std::optional<QString> column = rows->stringForColumnIndex(2);
                const std::optional<QString> details = rows->stringForColumnIndex(3);
                // Only NULL values count as skipped; an empty string passes. The schema is not
                // checked here because a NULL schema has already become an empty string.
                if (!table || !column || !details) {
                    ++skipped;
                    continue;
                }
                QBDatabaseAutocompleteEntryPtr tableEntry = tables.isEmpty() ? nullptr : tables.last();
                if (!tableEntry || tableEntry->entryName().compare(*table, Qt::CaseInsensitive) != 0) {
                    // The catalogue's own tables are offered only inside it.
                    const bool system = !schema.isEmpty() && isInformationSchema(schema);
                    // Nothing is appended for such a row, so the next row of the same catalogue
                    // table reaches this test again and is dropped too. These rows do not add to
                    // the skipped count.
                    if (system && !inInformationSchema)
                        continue;
                    tableEntry = createEntryNamed(*table, QString(), QBCompletionTypeTables);
                    if (hasType) {
                        // Matches any type containing VIEW, so both "VIEW" and "SYSTEM VIEW" are
                        // labelled View, while "BASE TABLE" becomes Table.
                        const bool view = rows->stringForColumn(QStringLiteral("TABLE_TYPE"))
                                              .value_or(QString())
                                              .contains(QLatin1String("VIEW"), Qt::CaseInsensitive);
                        tableEntry->setEntryAdditionalTypeDetails(view ? QStringLiteral("View") : QStringLiteral("Table"));
                    }
                    tableEntry->setIsSystemObject(system);
                    tables.append(tableEntry);
                }
                auto columnEntry = createEntryNamed(*column, *details, QBCompletionTypeColumns);
                // The link goes both ways: the column knows its table, and the table lists its
                // columns.
                columnEntry->setEntryParent(tableEntry);
                tableEntry->addChild(columnEntry);
                columns.append(columnEntry);
            }
        },
        QStringLiteral("MySQLAutocompleteHelper:doLoadAutocompleteDetailsModern"), dbc, &error);
    if (!error.isNull())
        QBLog(QStringLiteral("MySQLAutocompleteHelper:doLoadAutocompleteDetailsModern %1").arg(error.localizedDescription()));
    // Reached after an error as well, so whatever was read before the failure is still published.
    cache->setTables(tables);
    cache->setColumns(columns);
    // Rows with missing values are reported once per load with their total, along with the server
    // version or "Unknown".
    if (skipped > 0) {
        const QString version =
            MySQLVersionHelper::sharedInstance().versionForIdentifier(dbc->connectionId()).value_or(QString());
        dbc->reportSQLError(QBError(QBApplicationIdentifier + QStringLiteral(".mysql.autocompletehelper"), 0, {}),
                            {{QStringLiteral("Skipped entries"), skipped},
                             {QStringLiteral("databaseVersion"), version.isEmpty() ? QStringLiteral("Unknown") : version}});
    }
    // No database list is passed on this path, unlike the MySQL 4 one. Foreign keys come
    // afterwards, so the finish block must not expect them to be refreshed yet.
    if (onFinished)
        onFinished(dbc, std::nullopt, cache);
    loadForignKeys(dbc);
}

// Runs one SHOW TABLES and then one SHOW COLUMNS for each table, so a database with 200 tables
// costs 201 queries. It covers only the connection's current database.
void MySQLAutocompleteHelper::doLoadAutocompleteDetailsMySQL4(const std::shared_ptr<MorrowDBC>& dbc,
                                                              const LoadFinishedBlock& onFinished)
{
    const auto cache = newMySQLCompletionCache(dbc);
    QBDatabaseAutocompleteEntryList tables;
    QBDatabaseAutocompleteEntryList columns;
    const QString database = dbc->database();
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // SHOW TABLES needs a selected database. Setting the error here gets it logged below,
            // and the finish block still runs with an empty cache and an empty database list.
            if (database.isEmpty()) {
                QBSetError(blockError, QBError::withDescription(QBApplicationIdentifier + QStringLiteral(".mysql.autocomplete"),
                                                                -1, QStringLiteral("No database selected for MySQL 4 autocomplete.")));
                return;
            }
            QStringList names;
            const auto rows = client->executeQuery(QStringLiteral("SHOW TABLES;"), blockError);
            // The names are read to the end before the same client is asked for any columns.
            while (rows && rows->next(blockError)) {
                const QString name = rows->stringForColumnIndex(0).value_or(QString());
                if (!name.isEmpty())
                    names.append(name);
            }
            if (!blockError->isNull())
                return;
            for (const QString& name : std::as_const(names)) {
                auto tableEntry = createEntryNamed(name, QString(), QBCompletionTypeTables);
                // Added before its columns are read, so a table whose column query fails is still
                // offered by name.
                tables.append(tableEntry);
                QString quoted = name;
                // Doubling the backtick keeps it inside the quoted identifier: a`b is sent as
                // `a``b`.
                quoted.replace(QLatin1Char('`'), QLatin1String("``"));
                const auto columnRows = client->executeQuery(QStringLiteral("SHOW COLUMNS FROM `%1`;").arg(quoted), blockError);
                while (columnRows && columnRows->next(blockError)) {
                    const QString column = columnRows->stringForColumnIndex(0).value_or(QString());
                    if (column.isEmpty())
                        continue;
                    // SHOW COLUMNS returns the column name first and its type second; the type
                    // becomes the entry's details.
                    auto columnEntry = createEntryNamed(column, columnRows->stringForColumnIndex(1).value_or(QString()),
                                                        QBCompletionTypeColumns);
                    columnEntry->setEntryParent(tableEntry);
                    tableEntry->addChild(columnEntry);
                    columns.append(columnEntry);
                }
                // The first failing table ends the loop. If the second of three fails, the first
                // keeps its columns and the third is not listed.
                if (!blockError->isNull())
                    return;
            }
        },
        QStringLiteral("MySQLAutocompleteHelper:doLoadAutocompleteDetailsMySQL4"), dbc, &error);
    if (!error.isNull())
        QBLog(QStringLiteral("MySQLAutocompleteHelper:doLoadAutocompleteDetailsMySQL4 %1").arg(error.localizedDescription()));
    cache->setTables(tables);
    cache->setColumns(columns);
    if (onFinished)
        onFinished(dbc, database.isEmpty() ? QStringList() : QStringList{database}, cache);
    loadForignKeys(dbc);
}

// Both loaders call this last. Errors are deliberately dropped, since completion has already been
// delivered by then.
void MySQLAutocompleteHelper::loadForignKeys(const std::shared_ptr<MorrowDBC>& dbc)
{
    QBError ignored;
    MorrowForeignKeyList results;
    for (const auto& key : MySQLAlterForeignKeysLogic::loadAllForeignKeys(dbc, &ignored)) {
        if (!key)
            continue;
        // A key without a target table cannot lead anywhere, so it is logged and left out while
        // the others are kept.
        if (key->targetTablePath().isEmpty()) {
            QBLog(QStringLiteral("%1:%2 - skipping key. TargetTable is blank.")
                      .arg(QStringLiteral("MySQLAutocompleteHelper"), QStringLiteral("loadForignKeys:")));
            continue;
        }
        auto model = MorrowResultsForeignKeyModel::fromKey(*key);
        results.append(model);
    }
    // Called even when no key qualified, so the cache is then handed an empty list for this
    // connection.
    MorrowForeignKeyCache::sharedInstance().setForeignKeys(results, dbc);
}

QBDatabaseAutocompleteEntryList MySQLAutocompleteHelper::userFunctionsForDatabaseConnectionDetails(
    const std::shared_ptr<MorrowDBC>& dbc)
{
    return storedFunctionsForDBC(dbc);
}

