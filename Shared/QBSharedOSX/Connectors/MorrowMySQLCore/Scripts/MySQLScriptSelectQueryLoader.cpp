/*
 * Builds a SELECT over one table, with either a star or the explicit column list. loadQuery only
 * passes the stored settings to the static scriptForTablePath, so a caller without a loader gets
 * the same text. The server is asked for columns only when their names are wanted.
 */
#include "Scripts/MySQLScriptSelectQueryLoader.h"

#include "Client/MySQLClient.h"
#include "Designer/MySQLAlterColumnsLogic.h"
#include "Scripts/MySQLScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

MySQLScriptSelectQueryLoader::MySQLScriptSelectQueryLoader(const QStringList& tablePath,
                                                           const std::shared_ptr<MorrowDBC>& dbc,
                                                           bool includeColumnNames, quint64 limit)
    : MorrowQueryLoader(dbc)
    , m_tablePath(tablePath)
    , m_includeColumnNames(includeColumnNames)
    , m_limit(limit)
{
}

std::optional<QString> MySQLScriptSelectQueryLoader::loadQuery(QBError* error)
{
    return scriptForTablePath(m_tablePath, dbc(), m_includeColumnNames, m_limit, error);
}

QString MySQLScriptSelectQueryLoader::scriptForTablePath(const QStringList& tablePath,
                                                         const std::shared_ptr<MorrowDBC>& dbc,
                                                         bool includeColumnNames, quint64 limit, QBError* error)
{
    const auto escaper = dbc->escaper();
    QString script;
    if (includeColumnNames) {
        QStringList names;
        // The names keep the order in which loadColumns returns them, and each is escaped on its
        // own before joining, so a comma inside a name cannot split it.
        for (const auto& column : MySQLAlterColumnsLogic(tablePath, dbc).loadColumns(error))
            names.append(escaper->escapeObject(column->columnName()));
        script = QStringLiteral("SELECT %1 FROM %2").arg(names.join(QStringLiteral(", ")), escaper->escapeObjectPath(tablePath));
    } else {
        script = QStringLiteral("SELECT * FROM %1").arg(escaper->escapeObjectPath(tablePath));
    }
    // Zero means no limit, not zero rows: 100 adds " LIMIT 100", while 0 adds nothing and the
    // statement reads the whole table.
    if (limit != 0)
        script += QStringLiteral(" LIMIT %1").arg(limit);
    return script + u';';
}
