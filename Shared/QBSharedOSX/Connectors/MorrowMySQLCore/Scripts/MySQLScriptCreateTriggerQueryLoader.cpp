/*
 * Loads the table's triggers, picks the one whose name matches exactly and returns its creation
 * statements joined by CR LF.
 */
#include "Scripts/MySQLScriptCreateTriggerQueryLoader.h"

#include "Client/MySQLClient.h"
#include "Designer/MySQLAlterTriggersLogic.h"
#include "Scripts/MySQLScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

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
    // Leaving before the search keeps a failed load from being reported as a missing trigger; the
    // result is an empty text, not std::nullopt.
    if (!loadError.isNull()) {
        QBSetError(error, loadError);
        return QString();
    }
    for (const auto& trigger : triggers) {
        if (trigger->triggerName == m_triggerName)
            return trigger->creationQueryForTable(m_tablePath, QString(), dbc()).join(QStringLiteral("\r\n"));
    }
    // A missing trigger is not reported through error. The two-argument arg fills both places in
    // one pass, so a %2 inside the trigger's name stays as it is.
    return QStringLiteral("/* Failed to find trigger named %1 on table %2.")
        .arg(SQLEscaper::commentText(m_triggerName), SQLEscaper::commentText(m_tablePath.join(u'.')));
}
