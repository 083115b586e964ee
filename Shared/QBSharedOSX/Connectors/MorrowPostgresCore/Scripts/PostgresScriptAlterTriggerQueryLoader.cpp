/*
 * Scripts a trigger as a drop followed by its re-creation. The drop text is built locally from the
 * names, while the creation text is read from the server through a named query on a pooled
 * connection. The two are joined only at the end, so the drop precedes the creation.
 */
#include "Scripts/PostgresScriptAlterTriggerQueryLoader.h"

#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "Designer/PostgresAlterTriggersLogic.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

using Value = MorrowQueryTemplateValue;

// Triggers.

PostgresScriptAlterTriggerQueryLoader::PostgresScriptAlterTriggerQueryLoader(const QString& triggerName,
                                                                             const QStringList& tablePath,
                                                                             const PostgresDetailsPointer& dbc)
    : MorrowQueryLoader(dbc)
    , m_triggerName(triggerName)
    , m_tablePath(tablePath)
{
}

PostgresScriptAlterTriggerQueryLoader::~PostgresScriptAlterTriggerQueryLoader() = default;

std::optional<QString> PostgresScriptAlterTriggerQueryLoader::loadQuery(QBError* error)
{
    const auto details = std::static_pointer_cast<PostgresDatabaseConnectionDetails>(dbc());
    // The trigger query needs just schema and table, so middle path parts are left out: {shop, x,
    // orders} becomes {shop, orders}.
    const QStringList path{m_tablePath.value(0), m_tablePath.value(m_tablePath.size() - 1)};
    QString script = PostgresAlterTriggersLogic::queryForDropTrigger(m_triggerName, path, details);
    QBError poolError;
    const auto query = MorrowNamedQuery::filledQuery(
        details, QStringLiteral("Postgres_AlterTrigger"),
        {{QStringLiteral("TRIGGER_NAME"), Value::literal(m_triggerName)},
         {QStringLiteral("SCHEMA_NAME"), Value::literal(path.value(0))},
         {QStringLiteral("TABLE_NAME"), Value::literal(path.value(1))}},
        &poolError);
    // Without a filled query there is nothing to run, so the caller gets the DROP part alone
    // together with the error.
    if (!query) {
        QBSetError(error, poolError);
        return script;
    }
    QString creates;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // The string lives outside the block, so it is emptied first: were the block run
            // again, the statements of the earlier run would otherwise appear twice.
            creates.clear();
            const auto cursor = PostgresScript::run(*client, *query, blockError);
            // The server's own definition keeps the level (row or statement),
            // every event and the WHEN condition.
            while (cursor && cursor->next(blockError))
                creates += QStringLiteral("\r\n%1;\r\n")
                               .arg(PostgresScript::withLineFeeds(cursor->stringForColumnIndex(0).value_or(QString())));
        },
        QStringLiteral("PostgresScriptAlterTriggerQueryLoader:loadQuery"), details, &poolError);
    // Covers the pooled read; the script is returned either way, so a caller has to look at the
    // error to know whether the creation part was read.
    QBSetError(error, poolError);
    return script + creates;
}
