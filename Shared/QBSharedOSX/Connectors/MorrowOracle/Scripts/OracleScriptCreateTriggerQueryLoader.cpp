/*
 * Builds a trigger's script in two steps that can also be called separately: one reads the
 * definition, the other wraps it as a CREATE statement.
 */
#include "Scripts/OracleScriptCreateTriggerQueryLoader.h"

#include "Scripts/OracleScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

OracleScriptCreateTriggerQueryLoader::OracleScriptCreateTriggerQueryLoader(const QStringList& triggerPath,
                                                                           const QStringList& tablePath,
                                                                           std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_triggerPath(triggerPath)
    , m_tablePath(tablePath)
{
}

OracleScriptCreateTriggerQueryLoader::~OracleScriptCreateTriggerQueryLoader() = default;

std::optional<QString> OracleScriptCreateTriggerQueryLoader::loadQuery(QBError* error)
{
    // A failed read passes through createScript unchanged, so the caller still gets no value along
    // with the error set by the query.
    return createScript(queryForCreateTrigger(m_triggerPath, m_tablePath, dbc(), error));
}

// Owner and name are enough to select the trigger, since trigger names are unique within an Oracle
// schema. The 2 makes readJoined take both columns.
std::optional<QString> OracleScriptCreateTriggerQueryLoader::queryForCreateTrigger(const QStringList& triggerPath,
                                                                                   const QStringList&,
                                                                                   const std::shared_ptr<MorrowDBC>& dbc,
                                                                                   QBError* error)
{
    // Column 0 the description, column 1 the body, in every row.
    return OracleScriptSupport::readJoined(
        dbc, QStringLiteral("Trigger_ViewSourceByName"),
        {{QStringLiteral("TRIGGER_OWNER"), OracleScriptSupport::ownerValue(triggerPath)},
         {QStringLiteral("TRIGGER_NAME"), MorrowQueryTemplateValue::literal(OracleScriptSupport::nameOf(triggerPath))}},
        QStringLiteral("OracleScriptCreateTriggerQueryLoader:queryForCreateTrigger:inTable:dbc:error:"), 2, error);
}

std::optional<QString> OracleScriptCreateTriggerQueryLoader::createScript(const std::optional<QString>& definition)
{
    // Without this check an absent trigger would yield a script of just "CREATE TRIGGER" and a
    // slash.
    if (!definition || definition->isEmpty())
        return definition;
    // The description in ALL_TRIGGERS starts with the trigger's name, not its type, so the prefix
    // must include TRIGGER: "trg BEFORE INSERT ON t" becomes "CREATE TRIGGER trg BEFORE INSERT ON
    // t".
    return OracleScriptSupport::unitScript(QStringLiteral("CREATE TRIGGER "), *definition);
}
