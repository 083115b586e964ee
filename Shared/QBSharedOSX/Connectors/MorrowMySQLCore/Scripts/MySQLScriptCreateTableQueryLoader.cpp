#include "Scripts/MySQLScriptCreateTableQueryLoader.h"

#include "Client/MySQLClient.h"
#include "Designer/MySQLAlterColumnsLogic.h"
#include "Scripts/MySQLScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

MySQLScriptCreateTableQueryLoader::MySQLScriptCreateTableQueryLoader(const QString& tableName,
                                                                     const std::shared_ptr<MorrowDBC>& dbc)
    : MorrowQueryLoader(dbc)
    , m_tableName(tableName)
{
}

std::optional<QString> MySQLScriptCreateTableQueryLoader::loadQuery(QBError* error)
{
    return creationQueryForTable({m_tableName}, dbc(), error);
}

QString MySQLScriptCreateTableQueryLoader::creationQueryForTable(const QStringList& tablePath,
                                                                 const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    QString statement;
    const bool loaded = MySQLScript::forEachRow(
        dbc, QStringLiteral("SHOW CREATE TABLE %1").arg(dbc->escaper()->escapeObjectPath(tablePath)),
        QStringLiteral("MySQLScriptCreateTableQueryLoader:creationQueryForTable"),
        [&](DatabaseResultSet& rows) { statement = rows.stringForColumnIndex(1).value_or(QString()); }, error);
    statement = statement.trimmed();
    if (!loaded || statement.isEmpty())
        return QString();
    return MySQLClient::removeDefinerFromStatement(statement + u';');
}
