/*
 * Builds the Oracle statement that drops one table. loadQuery passes the stored path and the
 * connection to the static builder and trims the result. No query runs on the way, so the error
 * argument is left untouched.
 */
#include "Scripts/OracleScriptDropTableQueryLoader.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

OracleScriptDropTableQueryLoader::OracleScriptDropTableQueryLoader(const QStringList& tablePath,
                                                                   std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_tablePath(tablePath)
{
}

OracleScriptDropTableQueryLoader::~OracleScriptDropTableQueryLoader() = default;

std::optional<QString> OracleScriptDropTableQueryLoader::loadQuery(QBError*)
{
    return dropQueryForTablePath(m_tablePath, dbc()).trimmed();
}

QString OracleScriptDropTableQueryLoader::dropQueryForTablePath(const QStringList& tablePath,
                                                                const std::shared_ptr<MorrowDBC>& dbc)
{
    // CASCADE CONSTRAINTS also removes foreign keys in other tables that refer to this one;
    // without it Oracle refuses to drop a table whose keys are still referenced.
    return QStringLiteral("DROP TABLE %1 CASCADE CONSTRAINTS").arg(dbc->escaper()->escapeObjectPath(tablePath));
}
