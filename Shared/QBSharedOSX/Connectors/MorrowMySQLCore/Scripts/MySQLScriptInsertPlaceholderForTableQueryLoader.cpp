/*
 * Writes an INSERT template for one table, with a marker to fill in for each column. loadQuery
 * runs a named catalogue query through MySQLScript, collects two parallel lists from its rows and
 * joins them into the statement once the query has succeeded.
 */
#include "Scripts/MySQLScriptInsertPlaceholderForTableQueryLoader.h"

#include "Client/MySQLClient.h"
#include "Designer/MySQLAlterColumnsLogic.h"
#include "Scripts/MySQLScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

MySQLScriptInsertPlaceholderForTableQueryLoader::MySQLScriptInsertPlaceholderForTableQueryLoader(
    const QString& tableName, const std::shared_ptr<MorrowDBC>& dbc)
    : MorrowQueryLoader(dbc)
    , m_tableName(tableName)
{
}

std::optional<QString> MySQLScriptInsertPlaceholderForTableQueryLoader::loadQuery(QBError* error)
{
    const auto escaper = dbc()->escaper();
    QStringList names;
    QStringList placeholders;
    // A local error is used so that a failure is noticed here even when the caller passes no error
    // object.
    QBError loadError;
    MySQLScript::forEachRowOfNamedQuery(
        dbc(), QStringLiteral("Script_InsertTemplateColumns"),
        {{QStringLiteral("TABLE_NAME"), MorrowQueryTemplateValue::literal(m_tableName)},
         {QStringLiteral("DATABASE_NAME"), MorrowQueryTemplateValue::literal(dbc()->database())}},
        QStringLiteral("MySQLScriptInsertPlaceholderForTableQueryLoader:initWithTableName"),
        [&](DatabaseResultSet& rows) {
            // Indexes count from zero, so the named query must keep the column name in its fourth
            // place.
            const QString name = rows.stringForColumnIndex(3).value_or(QString());
            names.append(escaper->escapeObject(name));
            // The marker carries the unescaped name because it is text to be replaced by hand:
            // columns id and name end as VALUES (<id>, <name>).
            placeholders.append(QStringLiteral("<%1>").arg(name));
        },
        &loadError);
    if (!loadError.isNull()) {
        QBLog(QStringLiteral("Error: %1").arg(loadError.localizedDescription()));
        QBSetError(error, loadError);
        return std::nullopt;
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);")
        .arg(escaper->escapeObject(m_tableName), names.join(QStringLiteral(", ")),
             placeholders.join(QStringLiteral(", ")));
}
