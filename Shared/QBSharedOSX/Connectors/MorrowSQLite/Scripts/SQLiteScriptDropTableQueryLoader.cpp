/*
 * Builds a DROP statement from a path and a kind, without a connection. loadQuery passes the
 * object's own values to the static function, which other loaders can call without an object.
 */
#include "Scripts/SQLiteScriptDropTableQueryLoader.h"

#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include "Escaping/SQLiteEscaper.h"

SQLiteScriptDropTableQueryLoader::SQLiteScriptDropTableQueryLoader(
    const QStringList& tablePath, bool isView, const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc)
    : MorrowQueryLoader(dbc)
    , m_tablePath(tablePath)
    , m_isView(isView)
{
}

SQLiteScriptDropTableQueryLoader::~SQLiteScriptDropTableQueryLoader() = default;

std::optional<QString> SQLiteScriptDropTableQueryLoader::loadQuery(QBError* error)
{
    return dropQueryForTablePath(m_tablePath, m_isView, std::static_pointer_cast<SQLiteDatabaseConnectionDetails>(dbc()),
                                 error);
}

QString SQLiteScriptDropTableQueryLoader::dropQueryForTablePath(const QStringList& tablePath, bool isView,
                                                               const std::shared_ptr<SQLiteDatabaseConnectionDetails>&,
                                                               QBError*)
{
    // Both parts go in through one arg call, so a "%1" inside a table name is left as it is. The
    // keyword must fit the object: SQLite refuses DROP TABLE for a view.
    return QStringLiteral("DROP %1 %2;")
        .arg(isView ? QStringLiteral("VIEW") : QStringLiteral("TABLE"),
             SQLiteDatabaseConnectionDetails::sharedEscaper()->escapeObjectPath(tablePath));
}
