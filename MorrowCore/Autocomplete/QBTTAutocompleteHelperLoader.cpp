/*
 * Lists a session's temporary tables by running a titled query in the background and grouping its
 * rows, one per column, into table entries with column children. The checks for a connection, a
 * query loader and the query run on the caller's thread, and failing one ends the load without a
 * report. Otherwise the work moves to a global queue, where the pool hands a client to the
 * row-reading block. A successful run reports the complete list as a replacement, even when it is
 * empty.
 */
#include "QBTTAutocompleteHelperLoader.h"

#include "Autocomplete/QBAutocompleteEntry.h"
#include "Client/DatabaseResultSet.h"
#include "Client/MorrowDBC.h"
#include "Client/MorrowDatabaseClient.h"
#include <QBCore/Utilities/QBMustBeOverridden.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include "Pool/MorrowDatabaseConnectionPool.h"
#include "QueryLoaders/QBSystemDatabaseQueryHelper.h"
#include "SQL/MorrowQueryDetailsDetected.h"

namespace {
const QString kListQueryTitle = QStringLiteral("List_TempTablesForAutocomplete");
}

QBTTAutocompleteHelperLoader::QBTTAutocompleteHelperLoader() = default;
QBTTAutocompleteHelperLoader::~QBTTAutocompleteHelperLoader() = default;

QBDatabaseAutocompleteEntryPtr QBTTAutocompleteHelperLoader::createTableEntry(const QString& tableName)
{
    auto entry = std::make_shared<QBDatabaseAutocompleteEntry>();
    entry->setEntryName(tableName);
    entry->setEntryDetails(QStringLiteral("<temp>"));
    entry->setEntryCompletionType(QBCompletionTypeTables);
    return entry;
}

QBDatabaseAutocompleteEntryPtr QBTTAutocompleteHelperLoader::createColumnEntry(const QString& columnName,
                                                                               const QString& details)
{
    auto entry = std::make_shared<QBDatabaseAutocompleteEntry>();
    entry->setEntryName(columnName);
    entry->setEntryDetails(details);
    entry->setEntryCompletionType(QBCompletionTypeColumns);
    return entry;
}

QBDatabaseAutocompleteEntryPtr QBTTAutocompleteHelperLoader::tableEntryNamed(QBDatabaseAutocompleteEntryList& entries,
                                                                             const QString& tableName)
{
    // A linear, case-sensitive search, so names differing only in case become two tables. Rows of
    // one table need not be adjacent: a later row still finds the entry made by the first.
    for (const auto& entry : std::as_const(entries))
        if (entry->entryName() == tableName)
            return entry;
    auto table = createTableEntry(tableName);
    entries.append(table);
    return table;
}

QString QBTTAutocompleteHelperLoader::processTableName(const QString& tableName)
{
    // The default shows names as listed. An override can shorten a name, or return an empty one to
    // hide the table.
    return tableName;
}

void QBTTAutocompleteHelperLoader::beginLoadingTempTablesForDBC(const std::shared_ptr<MorrowDBC>& dbc,
                                                                const QList<MorrowQueryDetailsDetected>&,
                                                                LoadedBlock onFinished)
{
    if (!dbc)
        return;
    const auto queryLoader = dbc->queryLoader();
    if (!queryLoader)
        return;
    if (!queryLoader->hasQueryByTitle(kListQueryTitle)) {
        QBLog(
            QStringLiteral("QBTTAutocompleteHelper::beginLoadingTempTablesForDBC... Query loader [%1] does not support "
                           "temp tables.")
                .arg(QBClassName(typeid(*queryLoader))));
        return;
    }
    // Keeps the loader alive until the background work ends, since the caller may drop its pointer
    // right after this call. The loader must therefore be owned by a shared_ptr.
    const auto self = shared_from_this();
    QBDispatch::globalQueue()->async([self, dbc, queryLoader, onFinished] {
        const QString query = queryLoader->queryByTitle(kListQueryTitle).value_or(QString());
        QBDatabaseAutocompleteEntryList entries;
        QBError error;
        // The block captures the local list by reference, so it has to finish before executeQuery
        // returns.
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                // Starts from an empty list on each run of the block, so rows of an earlier run
                // could not appear twice.
                entries.clear();
                const auto resultSet = client->executeQuery(query, blockError);
                if (!resultSet)
                    return;
                while (resultSet->next(blockError)) {
                    const QString tableName = self->processTableName(resultSet->stringForColumnIndex(0).value_or(QString()));
                    if (tableName.isEmpty())
                        continue;
                    // Column 0 is the table, 1 the column name and 2 its details. Rows (a, x), (a,
                    // y), (b, z) give a with children x and y, and b with z. The children get no
                    // parent link, as addChild sets none.
                    tableEntryNamed(entries, tableName)->addChild(createColumnEntry(resultSet->stringForColumnIndex(1).value_or(QString()),
                                                      resultSet->stringForColumnIndex(2).value_or(QString())));
                }
            },
            QStringLiteral("autocompleteHelper"), dbc, &error, {.clientUUID = dbc->clientUUID()});
        if (error) {
            QBLog(
                QStringLiteral("QBTTAutocompleteHelper::beginLoadingTempTablesForDBC... error: %1. Query was: %2.")
                    .arg(error.localizedDescription(), query));
            // A failed listing says nothing about the session's tables: the
            // ones already known stay.
            return;
        }
        // The false makes the result replace the known list, so tables that have since vanished
        // from the session disappear from completion.
        if (onFinished)
            onFinished(entries, false);
    });
}
