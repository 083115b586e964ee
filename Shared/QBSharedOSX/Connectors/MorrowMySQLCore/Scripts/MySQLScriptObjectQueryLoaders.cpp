/*
 * Turns a stored routine's SHOW CREATE answer into scripts that can be edited and run again. Both
 * script builders fetch the CREATE text through routineCreateText and wrap it in DELIMITER lines,
 * so that the semicolons inside the routine's body do not end the statement early.
 * routineLoadResult then turns a script and its load error into the result of a loader.
 */
#include "Scripts/MySQLScriptObjectQueryLoaders.h"

#include "Client/MySQLClient.h"
#include "Designer/MySQLAlterTriggersLogic.h"
#include "Scripts/MySQLScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

namespace {

// The trimmed CREATE text of a routine from SHOW CREATE; the last row wins.
QString routineCreateText(const QString& kind, const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc,
                          const QString& identifier, QBError* error)
{
    QString text;
    MySQLScript::forEachRow(
        dbc, QStringLiteral("SHOW CREATE %1 %2").arg(kind.toUpper(), dbc->escaper()->escapeObjectPath(path)), identifier,
        [&](DatabaseResultSet& rows) {
            // The kind serves twice: "Procedure" gives SHOW CREATE PROCEDURE above and the result
            // column "Create Procedure" here, so it must be spelled as in that column's name.
            text = rows.stringForColumn(QStringLiteral("Create ") + kind).value_or(QString()).trimmed();
        },
        error);
    return text;
}

} // namespace

namespace MySQLScriptObjectQueryLoaders {

QString routineModifyScript(const QString& kind, const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc,
                            const QString& identifier, QBError* error, bool keepDefiner)
{
    const QString create = routineCreateText(kind, path, dbc, identifier, error);
    // The server returns NULL as the CREATE text when the account may not see the body. Stopping
    // here keeps a DROP without its CREATE out of the script.
    if (create.isEmpty())
        return QString();
    // One arg call fills all three markers in a single pass, so a "%1" inside the routine's body
    // stays as it is; chained calls would replace it.
    const QString script = QStringLiteral("DELIMITER $$\r\nDROP %1 IF EXISTS %2 $$\r\n%3 $$\r\nDELIMITER ;")
                               .arg(kind.toUpper(), dbc->escaper()->escapeObjectPath(path), create);
    return keepDefiner ? MySQLClient::definerAsVersionedComment(script, routineDefinerVersion)
                       : MySQLClient::removeDefinerFromStatement(script);
}

QString routineCreateScript(const QString& kind, const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc,
                            const QString& identifier, QBError* error)
{
    const QString create = routineCreateText(kind, path, dbc, identifier, error);
    if (create.isEmpty())
        return QString();
    return QStringLiteral("DELIMITER $$\r\n%1$$\r\nDELIMITER ;").arg(create);
}

std::optional<QString> routineLoadResult(const QString& script, const QBError& loadError, QBError* error)
{
    // An empty script without an error is still returned as text; only an error gives nullopt.
    if (!loadError.isNull()) {
        QBSetError(error, loadError);
        return std::nullopt;
    }
    return script;
}

} // namespace MySQLScriptObjectQueryLoaders

