/*
 * Joins the drop statement and the create script of one table into a single text. loadQuery calls
 * the two static functions in turn and stops at an error, so the caller gets both parts or none.
 */
#include "Scripts/SQLiteScriptDropAndCreateTableQueryLoader.h"

#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include <QBCore/Platform/QBError.h>
#include "Scripts/SQLiteScriptCreateTableQueryLoader.h"
#include "Scripts/SQLiteScriptDropTableQueryLoader.h"

SQLiteScriptDropAndCreateTableQueryLoader::SQLiteScriptDropAndCreateTableQueryLoader(
    const QStringList& tablePath, const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc)
    : MorrowQueryLoader(dbc)
    , m_tablePath(tablePath)
{
}

SQLiteScriptDropAndCreateTableQueryLoader::~SQLiteScriptDropAndCreateTableQueryLoader() = default;

std::optional<QString> SQLiteScriptDropAndCreateTableQueryLoader::loadQuery(QBError* error)
{
    const auto details = std::static_pointer_cast<SQLiteDatabaseConnectionDetails>(dbc());
    // A local error shows a failure even when the caller passed no error pointer; the create text
    // alone would not tell.
    QBError partError;
    QString text = SQLiteScriptDropTableQueryLoader::dropQueryForTablePath(m_tablePath, false, details, &partError);
    if (partError.isNull()) {
        const QString create =
            SQLiteScriptCreateTableQueryLoader::creationQueryForTablePath(m_tablePath, details, &partError);
        if (partError.isNull()) {
            // A text ending in ";" gets a line break here and another below, which makes the empty
            // line before the create script.
            if (!text.endsWith(QStringLiteral("\r\n")))
                text += QStringLiteral("\r\n");
            if (!text.endsWith(QStringLiteral("\r\n\r\n")))
                text += QStringLiteral("\r\n");
            return text + create;
        }
    }
    QBSetError(error, partError);
    return std::nullopt;
}
