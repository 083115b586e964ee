/*
 * Reads a view's stored definition with a named query and puts a CREATE OR REPLACE VIEW head
 * before it. The optional keeps three results apart: no row, a null definition and a usable text.
 */
#include "Scripts/MySQLScriptCreateViewQueryLoader.h"

#include "Client/MySQLClient.h"
#include "Designer/MySQLAlterTriggersLogic.h"
#include "Scripts/MySQLScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

MySQLScriptCreateViewQueryLoader::MySQLScriptCreateViewQueryLoader(const QString& viewName,
                                                                   const std::shared_ptr<MorrowDBC>& dbc)
    : MorrowQueryLoader(dbc)
    , m_viewName(viewName)
{
}

std::optional<QString> MySQLScriptCreateViewQueryLoader::loadQuery(QBError* error)
{
    return creationQueryForView({m_viewName}, dbc(), error);
}

std::optional<QString> MySQLScriptCreateViewQueryLoader::creationQueryForView(const QStringList& viewPath,
                                                                              const std::shared_ptr<MorrowDBC>& dbc,
                                                                              QBError* error)
{
    // Starts as an empty text, not as std::nullopt, so a query without rows gives the empty text;
    // only a null in column 0 turns it into std::nullopt.
    std::optional<QString> definition = QString();
    MySQLScript::forEachRowOfNamedQuery(
        dbc, QStringLiteral("Script_ViewDefinition"), MySQLScript::objectValues(viewPath),
        QStringLiteral("MySQLScriptCreateViewQueryLoader:creationQueryForView"),
        [&](DatabaseResultSet& rows) { definition = rows.stringForColumnIndex(0); }, error);
    if (!definition || definition->isEmpty())
        return definition;
    QString script = QStringLiteral("CREATE OR REPLACE VIEW %1\r\nAS\r\n%2")
                         .arg(dbc->escaper()->escapeObjectPath(viewPath), *definition);
    // A definition such as "select 1" gains ";" and CR LF, while one that already ends in ";" is
    // left as it is.
    if (!script.endsWith(u';'))
        script += QStringLiteral(";\r\n");
    return script;
}
