/*
 * Turns a view's create script into an ALTER VIEW script by swapping its head.
 */
#include "Scripts/MySQLScriptAlterViewQueryLoader.h"

#include "Scripts/MySQLScriptCreateViewQueryLoader.h"
#include "Client/MySQLClient.h"
#include "Designer/MySQLAlterTriggersLogic.h"
#include "Scripts/MySQLScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

MySQLScriptAlterViewQueryLoader::MySQLScriptAlterViewQueryLoader(const QString& viewName,
                                                                 const std::shared_ptr<MorrowDBC>& dbc)
    : MorrowQueryLoader(dbc)
    , m_viewName(viewName)
{
}

std::optional<QString> MySQLScriptAlterViewQueryLoader::loadQuery(QBError* error)
{
    QBError loadError;
    std::optional<QString> script = MySQLScriptCreateViewQueryLoader::creationQueryForView({m_viewName}, dbc(), &loadError);
    // Checked first, since a failed query can leave an empty text that looks like a missing view.
    if (!loadError.isNull()) {
        QBSetError(error, loadError);
        return std::nullopt;
    }
    // Must match the head that creationQueryForView writes, trailing space included, or the script
    // stays a CREATE OR REPLACE. An empty or absent script passes through.
    static const QString createHead = QStringLiteral("CREATE OR REPLACE VIEW ");
    if (script && script->startsWith(createHead))
        script->replace(0, createHead.size(), QStringLiteral("ALTER VIEW "));
    return script;
}
