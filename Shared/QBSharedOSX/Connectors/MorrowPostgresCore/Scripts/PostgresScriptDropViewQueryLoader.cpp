/*
 * Scripts the drop of a view by passing the stored path and flag to the static drop builder of
 * PostgresScriptCreateViewQueryLoader, which the drop-and-create loader uses too.
 */
#include "Scripts/PostgresScriptDropViewQueryLoader.h"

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

PostgresScriptDropViewQueryLoader::PostgresScriptDropViewQueryLoader(const QStringList& path, bool isMaterialized,
                                                                     const PostgresDetailsPointer& dbc)
    : MorrowQueryLoader(dbc)
    , m_path(path)
    , m_isMaterialized(isMaterialized)
{
}

PostgresScriptDropViewQueryLoader::~PostgresScriptDropViewQueryLoader() = default;

std::optional<QString> PostgresScriptDropViewQueryLoader::loadQuery(QBError*)
{
    // A change to the DROP wording belongs in that builder, so that both loaders keep producing
    // the same text. The result always holds a value, and error is never set.
    return PostgresScriptCreateViewQueryLoader::dropQueryForView(
        m_path, m_isMaterialized, std::static_pointer_cast<PostgresDatabaseConnectionDetails>(dbc()));
}
