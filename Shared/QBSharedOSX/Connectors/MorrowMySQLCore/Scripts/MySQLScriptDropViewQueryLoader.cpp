/*
 * Builds the text of a DROP VIEW statement without running anything; the connection supplies only
 * its escaper. loadQuery wraps the stored view name in a one-element path and hands it to the
 * static builder, which also accepts a path that names the database.
 */
#include "Scripts/MySQLScriptDropViewQueryLoader.h"

#include "Client/MySQLClient.h"
#include "Designer/MySQLAlterTriggersLogic.h"
#include "Scripts/MySQLScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

MySQLScriptDropViewQueryLoader::MySQLScriptDropViewQueryLoader(const QString& viewName,
                                                               const std::shared_ptr<MorrowDBC>& dbc)
    : MorrowQueryLoader(dbc)
    , m_viewName(viewName)
{
}

std::optional<QString> MySQLScriptDropViewQueryLoader::loadQuery(QBError*)
{
    return dropQueryForView({m_viewName}, dbc());
}

QString MySQLScriptDropViewQueryLoader::dropQueryForView(const QStringList& viewPath,
                                                         const std::shared_ptr<MorrowDBC>& dbc)
{
    // IF EXISTS lets the script run without an error when the view is already gone.
    return QStringLiteral("DROP VIEW IF EXISTS %1;\r\n").arg(dbc->escaper()->escapeObjectPath(viewPath));
}
