/*
 * Builds a script that drops a trigger and creates it again. The trigger path and the table path
 * travel together into both the create query and the drop script, and the finished halves are
 * joined with ";" and a blank line.
 */
#include "Scripts/OracleScriptDropAndCreateTriggerQueryLoader.h"

#include "Scripts/OracleScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowOracle/Scripts/OracleScriptCreateTriggerQueryLoader.h>
#include <MorrowOracle/Scripts/OracleScriptDropTriggerQueryLoader.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

OracleScriptDropAndCreateTriggerQueryLoader::OracleScriptDropAndCreateTriggerQueryLoader(const QStringList& triggerPath,
                                                                                         const QStringList& tablePath,
                                                                                         std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_trigger(triggerPath)
    , m_tablePath(tablePath)
{
}

OracleScriptDropAndCreateTriggerQueryLoader::~OracleScriptDropAndCreateTriggerQueryLoader() = default;

std::optional<QString> OracleScriptDropAndCreateTriggerQueryLoader::loadQuery(QBError* error)
{
    // The result of the read goes straight into createScript without a check here, so a missing
    // source is left to createScript and dropThenCreate. Errors of the read reach the caller
    // through error.
    const std::optional<QString> create = OracleScriptCreateTriggerQueryLoader::createScript(
        OracleScriptCreateTriggerQueryLoader::queryForCreateTrigger(m_trigger, m_tablePath, dbc(), error));
    return OracleScriptSupport::dropThenCreate(
        OracleScriptDropTriggerQueryLoader::scriptForDropTrigger(m_trigger, m_tablePath, dbc()), create,
        QStringLiteral(";\r\n\r\n"));
}
