/*
 * Reads functions and procedures from the catalogue and turns each row into a
 * SnowflakeProgrammabilityObject. Both loaders follow the same path: they fill a named query, let
 * readObjects run it through the connection pool, then report and log a failure before passing it
 * to the caller. The type picks the query and the schema column: 0 means functions, any other
 * value procedures.
 */
#include "Tree/SnowflakeProgrammabilityHelper.h"

#include "Queries/SnowflakeScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowSnowflakeCore/Tree/SnowflakeProgrammabilityObject.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QList>
#include <QStringList>

namespace {

// The named queries must return six columns in this order: the two parts of the path, arguments,
// returns, language, definition. They are read by index, so a reordered query would fill the wrong
// fields without an error. A null column becomes a null string.
QList<SnowflakeProgrammabilityObject> readObjects(const std::shared_ptr<MorrowDBC>& dbc, const QString& query, qint32 type,
                                                  const QString& identifier, QBError* error)
{
    QList<SnowflakeProgrammabilityObject> objects;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // The list lives outside the block, so clearing it keeps a repeated run from adding
            // the same rows twice.
            objects.clear();
            const auto rows = SnowflakeScript::run(*client, query, blockError);
            while (rows && rows->next(blockError)) {
                const auto column = [&](quint64 index) { return rows->stringForColumnIndex(index).value_or(QString()); };
                objects.append(SnowflakeProgrammabilityObject({column(0), column(1)}, type, column(2), column(3), column(4),
                                                              column(5)));
            }
        },
        identifier, dbc, error, MorrowPoolRunOptions{.allowPooled = true, .isUserQuery = false});
    return objects;
}

} // namespace

SnowflakeProgrammabilityHelper::SnowflakeProgrammabilityHelper(std::shared_ptr<MorrowDBC> dbc) : m_dbc(std::move(dbc))
{
}

// Only the schema's value goes through the literal escaper; the column name is fixed text. The
// result is put into the query as a clause, so an empty string leaves the query without this
// filter.
QString SnowflakeProgrammabilityHelper::schemaClause(qint32 type, const QString& schema) const
{
    if (schema.isEmpty())
        return QString();
    return QStringLiteral("WHERE %1 = %2")
        .arg(type == 0 ? QStringLiteral("function_schema") : QStringLiteral("procedure_schema"),
             m_dbc->escaper()->escapeStringLiteral(schema));
}

QList<SnowflakeProgrammabilityObject> SnowflakeProgrammabilityHelper::loadProgrammabilityObjectsOfType(qint32 type,
                                                                                                       const QString& schema,
                                                                                                       QBError* error) const
{
    const QString identifier = QStringLiteral("SnowflakeProgrammabilityHelper::loadProgrammabilityObjectsOfType");
    // A local error gathers failures of both the template and the run, so they are noticed and
    // reported even when the caller passes no error pointer.
    QBError loadError;
    const std::optional<QString> query = SnowflakeScript::namedQuery(
        m_dbc, type == 0 ? QStringLiteral("DatabaseTree_ListFunctions") : QStringLiteral("DatabaseTree_ListProcedures"),
        {{QStringLiteral("SCHEMA_CLAUSE"), MorrowQueryTemplateValue::clause(schemaClause(type, schema))}}, &loadError);
    QList<SnowflakeProgrammabilityObject> objects;
    if (query)
        objects = readObjects(m_dbc, *query, type, QStringLiteral("SnowflakeProgrammabilityHelper:loadProgrammabilityObjectsOfType"),
                              &loadError);
    if (!loadError.isNull()) {
        m_dbc->reportSQLError(QBError(identifier, loadError.code(), loadError.userInfo()),
                              {{QStringLiteral("Query"), query.value_or(QString())}});
        QBLog(QStringLiteral("%1 has error:\r\n%2. Query was: %3").arg(identifier, loadError.localizedDescription(), query.value_or(QString())));
        // Rows read before the failure are dropped, so a caller never takes a partial list for the
        // whole schema.
        objects.clear();
    } else {
        QBLog(QStringLiteral("%1 finished loading with %2 tables.").arg(identifier, QString::number(objects.size())));
    }
    QBSetError(error, loadError);
    return objects;
}

// The first path element is used as the schema and the last as the name: {"S", "F"} looks for F in
// S. A path of one element supplies both values, and an empty path gives two empty literals.
std::optional<SnowflakeProgrammabilityObject> SnowflakeProgrammabilityHelper::loadObject(const QStringList& path, qint32 type,
                                                                                         QBError* error) const
{
    const QString identifier = QStringLiteral("SnowflakeProgrammabilityHelper::loadObject:ofType:...");
    QBError loadError;
    const std::optional<QString> query = SnowflakeScript::namedQuery(
        m_dbc, type == 0 ? QStringLiteral("DatabaseTree_GetFunctionDetails") : QStringLiteral("DatabaseTree_GetProcedureDetails"),
        {{QStringLiteral("ENTRY_SCHEMA"), MorrowQueryTemplateValue::literal(path.value(0))},
         {QStringLiteral("ENTRY_NAME"), MorrowQueryTemplateValue::literal(path.value(path.size() - 1))}},
        &loadError);
    QList<SnowflakeProgrammabilityObject> objects;
    if (query)
        objects = readObjects(m_dbc, *query, type, QStringLiteral("SnowflakeProgrammabilityObject:loadObject"), &loadError);
    // Unlike the list loader, this one keeps rows read before a failure, so an object can be
    // returned together with an error. Callers that need a complete answer have to check the error
    // too.
    if (!loadError.isNull()) {
        m_dbc->reportSQLError(QBError(identifier, loadError.code(), loadError.userInfo()),
                              {{QStringLiteral("Query"), query.value_or(QString())}});
        QBLog(QStringLiteral("%1 has error:\r\n%2. Query was: %3").arg(identifier, loadError.localizedDescription(), query.value_or(QString())));
    } else {
        QBLog(QStringLiteral("%1 finished loading.").arg(identifier));
    }
    QBSetError(error, loadError);
    if (objects.isEmpty())
        return std::nullopt;
    // The look-up goes by schema and name without argument types, so when several rows come back
    // the last one wins.
    return objects.last();
}
