/*
 * Builds a SELECT script for a table or view, either with a star or with the column names spelled
 * out. loadQuery passes the stored settings to the static function, which asks the server only
 * when names are wanted. A failed probe gives no script and hands its error to the caller.
 */
#include "Scripts/OracleScriptSelectQueryLoader.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

OracleScriptSelectQueryLoader::OracleScriptSelectQueryLoader(const QStringList& tablePath,
                                                             std::shared_ptr<MorrowDBC> dbc, bool includeColumnNames,
                                                             quint64 limit)
    : MorrowQueryLoader(std::move(dbc))
    , m_targetTablePath(tablePath)
    , m_includeColumnNames(includeColumnNames)
    , m_limit(limit)
{
}

OracleScriptSelectQueryLoader::~OracleScriptSelectQueryLoader() = default;

std::optional<QString> OracleScriptSelectQueryLoader::loadQuery(QBError* error)
{
    return scriptForTablePath(m_targetTablePath, dbc(), m_includeColumnNames, m_limit, error);
}

std::optional<QString> OracleScriptSelectQueryLoader::scriptForTablePath(const QStringList& tablePath,
                                                                         const std::shared_ptr<MorrowDBC>& dbc,
                                                                         bool includeColumnNames, quint64 limit,
                                                                         QBError* error)
{
    const auto escaper = dbc->escaper();
    const QString path = escaper->escapeObjectPath(tablePath);
    QString script;
    if (!includeColumnNames) {
        script = QStringLiteral("SELECT * FROM %1").arg(path);
    } else {
        QStringList names;
        QBError probeError;
        MorrowPoolRunOptions options;
        options.retryOnError = true;
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                // With retryOnError the block may run again; clearing first keeps names of a
                // failed attempt from appearing twice.
                names.clear();
                // 1=2 is never true, so the server describes the columns without sending any rows.
                const auto rows = client->executeQuery(QStringLiteral("SELECT * FROM %1 WHERE 1=2").arg(path), blockError);
                if (!rows)
                    return;
                // The loop reads to the end although no rows are expected, which lets a late read
                // error reach blockError.
                while (rows->next(blockError)) {
                }
                for (const QString& name : rows->columnNames())
                    names.append(escaper->escapeObject(name));
            },
            QStringLiteral("OracleScriptSelectQueryLoader:scriptForTablePath:withDBC:includeColumnNames:limit:error:"),
            dbc, &probeError, options);
        // The local error decides the outcome, so a failure is noticed even when the caller passed
        // a null error pointer.
        if (!probeError.isNull()) {
            QBSetError(error, probeError);
            return std::nullopt;
        }
        // Both values go into one arg call, which fills them in a single pass; a column name
        // containing "%2" is therefore not replaced by the path.
        script = QStringLiteral("SELECT %1 FROM %2").arg(names.join(QStringLiteral(", ")), path);
    }
    // A limit of 100 appends " WHERE rownum <= 100". The number is put into its own literal before
    // joining, so a percent sign in a name cannot take its place.
    if (limit != 0)
        script += QStringLiteral(" WHERE rownum <= %1").arg(limit);
    return script + u';';
}
