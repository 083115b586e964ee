/*
 * Turns the temporary tables that a batch of statements created or altered into completion
 * entries. The work is handed to a global queue; there each matching statement costs one SHOW
 * COLUMNS run through the connection pool, and the rows become column entries under their table. A
 * run that fails is logged and the next statement is taken, so the callback gets whatever could be
 * read.
 */
#include "Autocomplete/MySQLAutocompleteHelperLoader.h"

#include "Autocomplete/MySQLMetadataLoader.h"
#include "Designer/MySQLDesignerLoaders.h"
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

void MySQLAutocompleteHelperLoader::beginLoadingTempTablesForDBC(const std::shared_ptr<MorrowDBC>& dbc,
                                                                 const QList<MorrowQueryDetailsDetected>& detailsArray,
                                                                 LoadedBlock onFinished)
{
    if (!dbc || !dbc->queryLoader())
        return;
    // The captured pointer keeps this loader alive until the queued block ends, even if the caller
    // lets go of it earlier.
    const auto self = shared_from_this();
    QBDispatch::globalQueue()->async([self, dbc, detailsArray, onFinished] {
        QBDatabaseAutocompleteEntryList entries;
        for (const MorrowQueryDetailsDetected& details : detailsArray) {
            const bool createdOrAltered = details.queryType() == MorrowQueryDetailsDetected::Create
                                       || details.queryType() == MorrowQueryDetailsDetected::Alter;
            if (!details.isTemporary() || details.targetObjectType() != 2 || !createdOrAltered)
                continue;
            // The last path element is the table name: {shop, tmp_orders} gives tmp_orders. For an
            // empty path the index is -1, and value() then returns an empty string instead of
            // asserting.
            const QString tableName = details.targetObjectPath().value(details.targetObjectPath().size() - 1);
            const QString query = QStringLiteral("SHOW COLUMNS FROM %1").arg(dbc->escaper()->escapeObject(tableName));
            QBError error;
            // MySQL shows a temporary table only to the session that created it, so the run
            // carries the details' clientUUID; on another session the query would fail or describe
            // a permanent table of the same name.
            MorrowDatabaseConnectionPool::executeQuery(
                [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                    const auto rows = client->executeQuery(query, blockError);
                    while (rows && rows->next(blockError)) {
                        tableEntryNamed(entries, tableName)->addChild(createColumnEntry(rows->stringForColumn(QStringLiteral("Field")).value_or(QString()),
                                                          rows->stringForColumn(QStringLiteral("Type")).value_or(QString())));
                    }
                },
                QStringLiteral("MySQLAutocompleteHelperLoader:beginLoadingTempTablesForDBC"), dbc, &error,
                {.allowPooled = true, .isUserQuery = false, .clientUUID = dbc->clientUUID()});
            if (!error.isNull())
                QBLog(QStringLiteral("MySQLAutocompleteHelperLoader::beginLoadingTempTablesForDBC... error: %1. Query was: %2.")
                          .arg(error.localizedDescription(), query));
        }
        // Runs on the queue's thread after the last table, so a receiver that touches the
        // interface must change threads itself.
        if (onFinished)
            onFinished(entries, true);
    });
}
