/*
 * Builds the statement that drops one trigger from the trigger's own path, escaped by the
 * connection's escaper. loadQuery hands over the stored table path as well, but the builder
 * ignores it.
 */
#include "Scripts/OracleScriptDropTriggerQueryLoader.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

OracleScriptDropTriggerQueryLoader::OracleScriptDropTriggerQueryLoader(const QStringList& triggerPath,
                                                                       const QStringList& tablePath,
                                                                       std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_trigger(triggerPath)
    , m_tablePath(tablePath)
{
}

OracleScriptDropTriggerQueryLoader::~OracleScriptDropTriggerQueryLoader() = default;

std::optional<QString> OracleScriptDropTriggerQueryLoader::loadQuery(QBError*)
{
    return scriptForDropTrigger(m_trigger, m_tablePath, dbc());
}

QString OracleScriptDropTriggerQueryLoader::scriptForDropTrigger(const QStringList& triggerPath, const QStringList&,
                                                                 const std::shared_ptr<MorrowDBC>& dbc)
{
    // An Oracle trigger is a schema object, so its path is enough and no ON clause follows: [HR,
    // TRG] gives DROP TRIGGER and the escaped path, with no closing semicolon.
    return QStringLiteral("DROP TRIGGER %1").arg(dbc->escaper()->escapeObjectPath(triggerPath));
}
