/*
 * Writes the DROP statement for a function or procedure from the entry it was given, with no query
 * to the server.
 */
#include "Scripts/SnowflakeScriptDropProgrammabilityQueryLoader.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowSnowflakeCore/Tree/SnowflakeProgrammabilityObject.h>
#include <QBCore/Platform/QBError.h>

SnowflakeScriptDropProgrammabilityQueryLoader::SnowflakeScriptDropProgrammabilityQueryLoader(
    const SnowflakeProgrammabilityObject& entry, std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc)), m_entry(entry)
{
}

QString SnowflakeScriptDropProgrammabilityQueryLoader::scriptForDrop(const SnowflakeProgrammabilityObject& entry,
                                                                     const std::shared_ptr<MorrowDBC>& dbc)
{
    // Type 0 selects FUNCTION, any other value PROCEDURE. Argument types are used rather than the
    // full arguments, because Snowflake tells overloads apart by type and its DROP takes no
    // parameter names.
    return QStringLiteral("DROP %1 IF EXISTS %2%3;\r\n")
        .arg(entry.type() == 0 ? QStringLiteral("FUNCTION") : QStringLiteral("PROCEDURE"),
             dbc->escaper()->escapeObjectPath(entry.objectPath()), entry.argumentTypes());
}

std::optional<QString> SnowflakeScriptDropProgrammabilityQueryLoader::loadQuery(QBError*)
{
    return scriptForDrop(m_entry, dbc());
}
