/*
 * Builds the DROP statement for a function, procedure or aggregate from the stored path, argument
 * types and kind code, without querying the server.
 */
#include "Scripts/PostgresScriptDropFunctionQueryLoader.h"

#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "Designer/PostgresAlterTriggersLogic.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

PostgresScriptDropFunctionQueryLoader::PostgresScriptDropFunctionQueryLoader(const QStringList& path,
                                                                             const QString& argumentTypes,
                                                                             const QString& kind,
                                                                             const PostgresDetailsPointer& dbc)
    : MorrowQueryLoader(dbc)
    , m_path(path)
    , m_argumentTypes(argumentTypes)
    , m_kind(kind)
{
}

PostgresScriptDropFunctionQueryLoader::~PostgresScriptDropFunctionQueryLoader() = default;

std::optional<QString> PostgresScriptDropFunctionQueryLoader::loadQuery(QBError*)
{
    // Any code other than "p" or "a", an empty one included, falls back to FUNCTION.
    const QString kind = m_kind == QStringLiteral("p")   ? QStringLiteral("PROCEDURE")
                         : m_kind == QStringLiteral("a") ? QStringLiteral("AGGREGATE")
                                                         : QStringLiteral("FUNCTION");
    // The argument types go in verbatim, as a list cannot be quoted like one name; they tell
    // overloads apart. Path [shop, total], types "integer, text" and kind "p" give DROP PROCEDURE
    // shop.total(integer, text); plus any quoting.
    return QStringLiteral("DROP %1 %2(%3);")
        .arg(kind,
             PostgresScript::escaper(dbc())->escapeObjectPath(m_path), m_argumentTypes);
}
