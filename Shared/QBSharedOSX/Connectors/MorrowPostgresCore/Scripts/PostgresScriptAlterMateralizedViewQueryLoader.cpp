/*
 * Builds a script that replaces a materialized view: an explanatory note, a DROP statement, then
 * the text that creates the view again. The last part comes from the ordinary view loader on
 * Redshift and from objectScriptMaterializedCreate elsewhere. The script is only returned here;
 * the DROP in it is not run.
 */
#include "Scripts/PostgresScriptAlterMateralizedViewQueryLoader.h"

#include "Scripts/PostgresScriptObjectQueryLoaders.h"

#include "Scripts/PostgresScriptAlterViewQueryLoader.h"
#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "Designer/PostgresAlterTriggersLogic.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

namespace {

// The closing line break matters, as the DROP is appended directly and would otherwise end up
// inside the SQL comment.
const QString objectScriptMaterializedNote = QStringLiteral(
    "-- The structure of a materialized view cannot directly be modified, so we must first drop\r\n"
    "-- the existing view, then create a new one.\r\n");

} // namespace

PostgresScriptAlterMateralizedViewQueryLoader::PostgresScriptAlterMateralizedViewQueryLoader(
    const QStringList& path, const PostgresDetailsPointer& dbc)
    : MorrowQueryLoader(dbc)
    , m_path(path)
{
}

PostgresScriptAlterMateralizedViewQueryLoader::~PostgresScriptAlterMateralizedViewQueryLoader() = default;

std::optional<QString> PostgresScriptAlterMateralizedViewQueryLoader::loadQuery(QBError* error)
{
    const auto details = std::static_pointer_cast<PostgresDatabaseConnectionDetails>(dbc());
    const QString drop = QStringLiteral("DROP MATERIALIZED VIEW %1;\r\n\r\n").arg(PostgresScriptObjectQueryLoaders::objectScriptSchemaAndName(details, m_path));
    if (details->isRedshift()) {
        // The view loader gets just schema and name, so a path of three elements loses its middle
        // one. A missing text becomes an empty string, so this branch always returns a value.
        PostgresScriptAlterViewQueryLoader view({m_path.value(0), m_path.value(m_path.size() - 1)}, details);
        return objectScriptMaterializedNote + drop + view.loadQuery(error).value_or(QString());
    }
    return objectScriptMaterializedNote + drop +
           PostgresScriptObjectQueryLoaders::objectScriptMaterializedCreate(m_path, details, QStringLiteral("PostgresScriptAlterMateralizedViewQueryLoader:loadQuery"),
                              error);
}
