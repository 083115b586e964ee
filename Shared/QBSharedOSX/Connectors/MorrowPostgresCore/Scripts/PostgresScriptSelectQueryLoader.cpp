/*
 * Builds the text of a PostgreSQL SELECT for one table. An instance only stores its arguments, and
 * loadQuery hands them to the static scriptForTablePath, which does the work. Without column names
 * the text needs just the escaped path; with them the columns are loaded through
 * PostgresAlterColumnsLogic first, so only that form reads the table's columns. The SELECT itself
 * is not run here.
 */
#include "Scripts/PostgresScriptSelectQueryLoader.h"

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

PostgresScriptSelectQueryLoader::PostgresScriptSelectQueryLoader(const QStringList& tablePath,
                                                                 const PostgresDetailsPointer& dbc,
                                                                 bool includeColumnNames, quint64 limit)
    : MorrowQueryLoader(dbc)
    , m_tablePath(tablePath)
    , m_includeColumnNames(includeColumnNames)
    , m_limit(limit)
{
}

PostgresScriptSelectQueryLoader::~PostgresScriptSelectQueryLoader() = default;

std::optional<QString> PostgresScriptSelectQueryLoader::loadQuery(QBError* error)
{
    // The cast is unchecked; it fits because the constructor accepts nothing but PostgreSQL
    // details.
    return scriptForTablePath(m_tablePath, std::static_pointer_cast<PostgresDatabaseConnectionDetails>(dbc()),
                              m_includeColumnNames, m_limit, error);
}

std::optional<QString> PostgresScriptSelectQueryLoader::scriptForTablePath(const QStringList& tablePath,
                                                                           const PostgresDetailsPointer& dbc,
                                                                           bool includeColumnNames, quint64 limit,
                                                                           QBError* error)
{
    const auto escaper = PostgresScript::escaper(dbc);
    QString script;
    if (!includeColumnNames) {
        script = QStringLiteral("SELECT * FROM %1").arg(escaper->escapeObjectPath(tablePath));
    } else {
        QStringList names;
        for (const auto& column : PostgresAlterColumnsLogic(tablePath, dbc).loadColumns(error))
            names.append(escaper->escapeObject(column->columnName()));
        // Both texts go in through one arg() call, so a "%2" inside a column name is not taken for
        // a placeholder.
        script = QStringLiteral("SELECT %1 FROM %2").arg(names.join(QStringLiteral(", ")), escaper->escapeObjectPath(tablePath));
    }
    // Path [public, users] with limit 100 ends in " LIMIT 100;", with limit 0 in ";" alone. The
    // limit is added after the names are in place, so its "%1" cannot clash with theirs.
    if (limit != 0)
        script += QStringLiteral(" LIMIT %1").arg(limit);
    return script + u';';
}
