/*
 * Scripts the replacement of a view by joining the two static builders of
 * PostgresScriptCreateViewQueryLoader, drop first and create second. Both get the same path, flag
 * and connection, so the two halves name the same object.
 */
#include "Scripts/PostgresScriptDropAndCreateViewQueryLoader.h"

#include "Scripts/PostgresScriptCreateViewQueryLoader.h"
#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "Designer/PostgresAlterTriggersLogic.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

PostgresScriptDropAndCreateViewQueryLoader::PostgresScriptDropAndCreateViewQueryLoader(const QStringList& path,
                                                                                       bool isMaterialized,
                                                                                       const PostgresDetailsPointer& dbc)
    : MorrowQueryLoader(dbc)
    , m_path(path)
    , m_isMaterialized(isMaterialized)
{
}

PostgresScriptDropAndCreateViewQueryLoader::~PostgresScriptDropAndCreateViewQueryLoader() = default;

std::optional<QString> PostgresScriptDropAndCreateViewQueryLoader::loadQuery(QBError*)
{
    const auto details = std::static_pointer_cast<PostgresDatabaseConnectionDetails>(dbc());
    // The drop has to come first: a materialized view is created without OR REPLACE and would
    // clash with the existing one. The error argument stays untouched, since the create builder
    // puts a failed read into its text.
    return PostgresScriptCreateViewQueryLoader::dropQueryForView(m_path, m_isMaterialized, details) +
           QStringLiteral("\r\n\r\n") +
           PostgresScriptCreateViewQueryLoader::createQueryForView(m_path, m_isMaterialized, details);
}
