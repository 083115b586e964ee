/*
 * Scripts a sequence as ALTER SEQUENCE with a START value worked out from the server's stored
 * state. loadQuery fills a named query for the sequence, runs it on a pooled connection, turns the
 * row into the next value and formats the statement. Filling and running report into one local
 * error, which is copied to the caller at the end, so a text comes back even when the read failed.
 */
#include "Scripts/PostgresScriptAlterSequenceQueryLoader.h"

#include "Scripts/PostgresScriptObjectQueryLoaders.h"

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

// Sequences.

PostgresScriptAlterSequenceQueryLoader::PostgresScriptAlterSequenceQueryLoader(const QStringList& path,
                                                                               const PostgresDetailsPointer& dbc)
    : MorrowQueryLoader(dbc)
    , m_path(path)
{
}

PostgresScriptAlterSequenceQueryLoader::~PostgresScriptAlterSequenceQueryLoader() = default;

std::optional<QString> PostgresScriptAlterSequenceQueryLoader::loadQuery(QBError* error)
{
    const auto details = std::static_pointer_cast<PostgresDatabaseConnectionDetails>(dbc());
    QBError poolError;
    // Keeps only the first and last path parts, so {shop, orders, orders_id_seq} becomes {shop,
    // orders_id_seq}. QStringList::value gives an empty string when out of range, so an empty path
    // does not crash here.
    const QStringList path{m_path.value(0), m_path.value(m_path.size() - 1)};
    const auto query = MorrowNamedQuery::filledQuery(details, QStringLiteral("Sequence_NextValue"),
                                                  {{QStringLiteral("ESCAPED_SEQUENCE_PATH"), Value::objectPath(path)},
                                                   {QStringLiteral("SEQUENCE_SCHEMA"), Value::literal(path.value(0))},
                                                   {QStringLiteral("SEQUENCE_NAME"), Value::literal(path.value(1))}},
                                                  &poolError);
    // Stays 0 when the query cannot be filled or returns no row.
    qint64 next = 0;
    if (query)
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                const auto cursor = PostgresScript::run(*client, *query, blockError);
                while (cursor && cursor->next(blockError)) {
                    // last_value is the value already handed out once is_called
                    // is set; before that it is the next one itself.
                    const qint64 last = cursor->stringForColumn(QStringLiteral("last_value")).value_or(QString()).toLongLong();
                    const qint64 increment =
                        cursor->stringForColumn(QStringLiteral("increment_by")).value_or(QString()).toLongLong();
                    const bool called = cursor->boolForColumn(QStringLiteral("is_called")).toBool();
                    // With last_value 41 and increment 5, a called sequence gives 46 and an
                    // uncalled one gives 41. A descending sequence works the same way: 10 with
                    // increment -1 gives 9.
                    next = called ? last + increment : last;
                }
            },
            QStringLiteral("PostgresScriptAlterSequenceQueryLoader:loadQuery"), details, &poolError);
    QBSetError(error, poolError);
    return QStringLiteral("ALTER SEQUENCE %1\r\n\tSTART %2").arg(PostgresScriptObjectQueryLoaders::objectScriptSchemaAndName(details, path), QString::number(next));
}
