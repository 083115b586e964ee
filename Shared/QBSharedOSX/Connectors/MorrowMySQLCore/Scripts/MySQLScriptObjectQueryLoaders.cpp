#include "Scripts/MySQLScriptObjectQueryLoaders.h"

#include "Client/MySQLClient.h"
#include "Designer/MySQLDesignerLoaders.h"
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
            text = rows.stringForColumn(QStringLiteral("Create ") + kind).value_or(QString()).trimmed();
        },
        error);
    return text;
}

// DELIMITER $$, the drop of the routine ending " $$", its CREATE ending
// " $$", DELIMITER ;; the empty text for an empty CREATE.
QString routineModifyScript(const QString& kind, const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc,
                            const QString& identifier, QBError* error)
{
    const QString create = routineCreateText(kind, path, dbc, identifier, error);
    if (create.isEmpty())
        return QString();
    const QString script = QStringLiteral("DELIMITER $$\r\nDROP %1 IF EXISTS %2 $$\r\n%3 $$\r\nDELIMITER ;")
                               .arg(kind.toUpper(), dbc->escaper()->escapeObjectPath(path), create);
    return MySQLClient::removeDefinerFromStatement(script);
}

// The routine's CREATE between DELIMITER lines; the empty text for an empty
// CREATE.
QString routineCreateScript(const QString& kind, const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc,
                            const QString& identifier, QBError* error)
{
    const QString create = routineCreateText(kind, path, dbc, identifier, error);
    if (create.isEmpty())
        return QString();
    return QStringLiteral("DELIMITER $$\r\n%1$$\r\nDELIMITER ;").arg(create);
}

// A loader's answer: nothing after an error.
std::optional<QString> routineLoadResult(const QString& script, const QBError& loadError, QBError* error)
{
    if (!loadError.isNull()) {
        QBSetError(error, loadError);
        return std::nullopt;
    }
    return script;
}

} // namespace

MySQLScriptCreateViewQueryLoader::MySQLScriptCreateViewQueryLoader(const QString& viewName,
                                                                   const std::shared_ptr<MorrowDBC>& dbc)
    : MorrowQueryLoader(dbc)
    , m_viewName(viewName)
{
}

std::optional<QString> MySQLScriptCreateViewQueryLoader::loadQuery(QBError* error)
{
    return creationQueryForView({m_viewName}, dbc(), error);
}

std::optional<QString> MySQLScriptCreateViewQueryLoader::creationQueryForView(const QStringList& viewPath,
                                                                              const std::shared_ptr<MorrowDBC>& dbc,
                                                                              QBError* error)
{
    std::optional<QString> definition = QString();
    MySQLScript::forEachRowOfNamedQuery(
        dbc, QStringLiteral("Script_ViewDefinition"), MySQLScript::objectValues(viewPath),
        QStringLiteral("MySQLScriptCreateViewQueryLoader:creationQueryForView"),
        [&](DatabaseResultSet& rows) { definition = rows.stringForColumnIndex(0); }, error);
    if (!definition || definition->isEmpty())
        return definition;
    QString script = QStringLiteral("CREATE OR REPLACE VIEW %1\r\nAS\r\n%2")
                         .arg(dbc->escaper()->escapeObjectPath(viewPath), *definition);
    if (!script.endsWith(u';'))
        script += QStringLiteral(";\r\n");
    return script;
}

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
    if (!loadError.isNull()) {
        QBSetError(error, loadError);
        return std::nullopt;
    }
    static const QString createHead = QStringLiteral("CREATE OR REPLACE VIEW ");
    if (script && script->startsWith(createHead))
        script->replace(0, createHead.size(), QStringLiteral("ALTER VIEW "));
    return script;
}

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
    return QStringLiteral("DROP VIEW IF EXISTS %1;\r\n").arg(dbc->escaper()->escapeObjectPath(viewPath));
}

MySQLScriptCreateTriggerQueryLoader::MySQLScriptCreateTriggerQueryLoader(const QString& triggerName,
                                                                         const QStringList& tablePath,
                                                                         const std::shared_ptr<MorrowDBC>& dbc)
    : MorrowQueryLoader(dbc)
    , m_triggerName(triggerName)
    , m_tablePath(tablePath)
{
}

std::optional<QString> MySQLScriptCreateTriggerQueryLoader::loadQuery(QBError* error)
{
    QBError loadError;
    const auto triggers = MySQLAlterTriggersLogic(m_tablePath, dbc()).loadTriggers(&loadError);
    if (!loadError.isNull()) {
        QBSetError(error, loadError);
        return QString();
    }
    for (const auto& trigger : triggers) {
        if (trigger->triggerName == m_triggerName)
            return trigger->creationQueryForTable(m_tablePath, QString(), dbc()).join(QStringLiteral("\r\n"));
    }
    return QStringLiteral("/* Failed to find trigger named %1 on table %2.").arg(m_triggerName, m_tablePath.join(u'.'));
}

MySQLScriptDropTriggerQueryLoader::MySQLScriptDropTriggerQueryLoader(const QString& triggerName,
                                                                     const QStringList& tablePath,
                                                                     const std::shared_ptr<MorrowDBC>& dbc)
    : MorrowQueryLoader(dbc)
    , m_triggerName(triggerName)
    , m_tablePath(tablePath)
{
}

std::optional<QString> MySQLScriptDropTriggerQueryLoader::loadQuery(QBError*)
{
    const auto escaper = dbc()->escaper();
    return QStringLiteral("DROP TRIGGER IF EXISTS %1.%2;")
        .arg(escaper->escapeObject(MySQLScript::databaseOfPath(m_tablePath, dbc())), escaper->escapeObject(m_triggerName));
}

MySQLAlterFunctionQueryLoader::MySQLAlterFunctionQueryLoader(const QString& functionName,
                                                             const std::shared_ptr<MorrowDBC>& dbc)
    : MorrowQueryLoader(dbc)
    , m_functionName(functionName)
{
}

std::optional<QString> MySQLAlterFunctionQueryLoader::loadQuery(QBError* error)
{
    QBError loadError;
    const QString script = routineModifyScript(QStringLiteral("Function"), {m_functionName}, dbc(),
                                               QStringLiteral("MySQLAlterFunctionQueryLoader:creationQueryForObject"),
                                               &loadError);
    return routineLoadResult(script, loadError, error);
}

QString MySQLAlterFunctionQueryLoader::creationQueryForObject(const QStringList& path,
                                                              const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    return MySQLClient::removeDefinerFromStatement(routineCreateScript(
        QStringLiteral("Function"), path, dbc, QStringLiteral("MySQLAlterFunctionQueryLoader:creationQueryForObject"), error));
}

MySQLDropFunctionQueryLoader::MySQLDropFunctionQueryLoader(const QString& functionName,
                                                           const std::shared_ptr<MorrowDBC>& dbc)
    : MorrowQueryLoader(dbc)
    , m_functionName(functionName)
{
}

std::optional<QString> MySQLDropFunctionQueryLoader::loadQuery(QBError*)
{
    return dropQueryForObject({m_functionName}, dbc());
}

QString MySQLDropFunctionQueryLoader::dropQueryForObject(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc)
{
    return QStringLiteral("DROP FUNCTION IF EXISTS %1;").arg(dbc->escaper()->escapeObjectPath(path));
}

MySQLAlterStoredProcedureQueryLoader::MySQLAlterStoredProcedureQueryLoader(const QString& procedureName,
                                                                           const std::shared_ptr<MorrowDBC>& dbc)
    : MorrowQueryLoader(dbc)
    , m_procedureName(procedureName)
{
}

std::optional<QString> MySQLAlterStoredProcedureQueryLoader::loadQuery(QBError* error)
{
    return creationQueryForObject({m_procedureName}, dbc(), error);
}

QString MySQLAlterStoredProcedureQueryLoader::creationQueryForObject(const QStringList& path,
                                                                     const std::shared_ptr<MorrowDBC>& dbc,
                                                                     QBError* error)
{
    return routineModifyScript(QStringLiteral("Procedure"), path, dbc,
                               QStringLiteral("MySQLAlterStoredProcedureQueryLoader:creationQueryForObject"), error);
}

MySQLDropStoredProcedureQueryLoader::MySQLDropStoredProcedureQueryLoader(const QString& procedureName,
                                                                         const std::shared_ptr<MorrowDBC>& dbc)
    : MorrowQueryLoader(dbc)
    , m_procedureName(procedureName)
{
}

std::optional<QString> MySQLDropStoredProcedureQueryLoader::loadQuery(QBError*)
{
    return dropQueryForObject({m_procedureName}, dbc());
}

QString MySQLDropStoredProcedureQueryLoader::dropQueryForObject(const QStringList& path,
                                                                const std::shared_ptr<MorrowDBC>& dbc)
{
    return QStringLiteral("DROP PROCEDURE IF EXISTS %1;").arg(dbc->escaper()->escapeObjectPath(path));
}

MySQLCreateFunctionQueryLoader::MySQLCreateFunctionQueryLoader(const QString& functionName,
                                                               const std::shared_ptr<MorrowDBC>& dbc)
    : MorrowQueryLoader(dbc)
    , m_functionName(functionName)
{
}

std::optional<QString> MySQLCreateFunctionQueryLoader::loadQuery(QBError* error)
{
    QBError loadError;
    const QString script = MySQLClient::removeDefinerFromStatement(routineCreateScript(
        QStringLiteral("Function"), {m_functionName}, dbc(), QStringLiteral("MySQLCreateFunctionQueryLoader:loadQuery"),
        &loadError));
    return routineLoadResult(script, loadError, error);
}

MySQLCreateStoredProcedureQueryLoader::MySQLCreateStoredProcedureQueryLoader(const QString& procedureName,
                                                                             const std::shared_ptr<MorrowDBC>& dbc)
    : MorrowQueryLoader(dbc)
    , m_procedureName(procedureName)
{
}

std::optional<QString> MySQLCreateStoredProcedureQueryLoader::loadQuery(QBError* error)
{
    QBError loadError;
    const QString script = routineCreateScript(QStringLiteral("Procedure"), {m_procedureName}, dbc(),
                                               QStringLiteral("MySQLCreateStoredProcedureQueryLoader:loadQuery"), &loadError);
    return routineLoadResult(script, loadError, error);
}
