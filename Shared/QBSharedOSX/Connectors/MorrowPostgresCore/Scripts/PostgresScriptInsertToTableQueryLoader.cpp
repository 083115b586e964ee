/*
 * Builds an INSERT template for a table from its columns as the server reports them. loadQuery
 * fills the column query, runs it through the connection pool, collects the escaped names and
 * leaves out columns whose default calls nextval. A failure to fill or run the query yields no
 * script and sets the error. The VALUES list holds just a placeholder comment, so the user must
 * complete the statement before running it.
 */
#include "Scripts/PostgresScriptInsertToTableQueryLoader.h"

#include "Scripts/PostgresScriptTableQueryLoaders.h"

#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "Designer/PostgresAlterColumnsLogic.h"
#include "Designer/PostgresAlterForeignKeysLogic.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/MorrowDeleteRowsScript.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

PostgresScriptInsertToTableQueryLoader::PostgresScriptInsertToTableQueryLoader(const QStringList& tablePath,
                                                                               const PostgresDetailsPointer& dbc)
    : MorrowQueryLoader(dbc)
    , m_tablePath(tablePath)
{
}

PostgresScriptInsertToTableQueryLoader::~PostgresScriptInsertToTableQueryLoader() = default;

std::optional<QString> PostgresScriptInsertToTableQueryLoader::loadQuery(QBError* error)
{
    const auto escaper = PostgresScript::escaper(dbc());
    QBError poolError;
    const auto query = MorrowNamedQuery::filledQuery(dbc(), QStringLiteral("Table_ColumnsForDesigner"),
                                                  PostgresScriptTableQueryLoaders::tableScriptValues(m_tablePath), &poolError);
    // Without a filled query there is nothing to run, so this failure returns before the pool is
    // used.
    if (!query) {
        QBSetError(error, poolError);
        return std::nullopt;
    }
    QStringList columns;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // Emptied at the start of the block, so that running it again would not list columns
            // twice.
            columns.clear();
            const auto cursor = PostgresScript::run(*client, *query, blockError);
            if (!cursor) {
                // The error pointer is tested before use, so the log line can be written without
                // one.
                QBLog(QStringLiteral("ScriptAlterTableQuery had no entries. Error: %1.")
                          .arg(blockError ? blockError->localizedDescription() : QString()));
                return;
            }
            while (cursor->next(blockError)) {
                // Serial columns are filled by their sequence.
                if (PostgresScriptTableQueryLoaders::tableScriptText(*cursor, QStringLiteral("column_default")).contains(QStringLiteral("nextval"), Qt::CaseInsensitive))
                    continue;
                // Names are escaped here one at a time, as the joined list goes into the statement
                // unchanged.
                columns.append(escaper->escapeObject(PostgresScriptTableQueryLoaders::tableScriptText(*cursor, QStringLiteral("column_name"))));
            }
        },
        QStringLiteral("PostgresScriptInsertToTableQueryLoader:loadQuery"), dbc(), &poolError);
    // The block returns nothing itself, so failure is judged from the pool's error once the call
    // is over.
    if (!poolError.isNull()) {
        QBSetError(error, poolError);
        PostgresScript::reportFailure(QStringLiteral("postgres.queryLoader.scriptInsertToTableQuery"), poolError, *query);
        return std::nullopt;
    }
    // With id defaulting to nextval('orders_id_seq') beside name and note, the column list is
    // name, note.
    return QStringLiteral("INSERT INTO %1 (%2) VALUES(/* user required */);")
        .arg(escaper->escapeObjectPath(m_tablePath), columns.join(QStringLiteral(", ")));
}
