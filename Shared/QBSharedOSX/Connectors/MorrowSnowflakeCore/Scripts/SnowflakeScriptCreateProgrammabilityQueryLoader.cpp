/*
 * Scripts the creation of a Snowflake function or procedure. The stored entry supplies just a path
 * and a type: scriptForCreateEntry loads the full object with them, and scriptForObject turns that
 * object into text without a further query. Unlike a loader that writes failures into its script,
 * this one answers nullopt and fills the caller's error.
 */
#include "Scripts/SnowflakeScriptCreateProgrammabilityQueryLoader.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowSnowflakeCore/Tree/SnowflakeProgrammabilityHelper.h>
#include <MorrowSnowflakeCore/Tree/SnowflakeProgrammabilityObject.h>
#include <QBCore/Platform/QBError.h>

SnowflakeScriptCreateProgrammabilityQueryLoader::SnowflakeScriptCreateProgrammabilityQueryLoader(
    const SnowflakeProgrammabilityObject& entry, std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc)), m_entry(entry)
{
}

QString SnowflakeScriptCreateProgrammabilityQueryLoader::scriptForObject(const SnowflakeProgrammabilityObject& object,
                                                                         const std::shared_ptr<MorrowDBC>& dbc)
{
    const auto escaper = dbc->escaper();
    // Type 0 is a function and any other value a procedure. The arguments follow the path
    // directly, so their text has to bring its own parentheses.
    QString script = QStringLiteral("CREATE OR REPLACE %1 %2%3\r\n")
                         .arg(object.type() == 0 ? QStringLiteral("FUNCTION") : QStringLiteral("PROCEDURE"),
                              escaper->escapeObjectPath(object.objectPath()), object.arguments());
    // An object with no return text gets no RETURNS line.
    if (!object.returns().isEmpty())
        script += QStringLiteral("RETURNS %1\r\n").arg(object.returns());
    script += QStringLiteral("LANGUAGE %1\r\n").arg(object.language());
    // A body holding $$ cannot stand between $$ lines.
    if (object.definition().contains(QLatin1String("$$")))
        return script + QStringLiteral("AS\r\n%1\r\n;").arg(escaper->escapeStringLiteral(object.definition()));
    return script + QStringLiteral("AS\r\n$$\r\n%1\r\n$$\r\n;").arg(object.definition());
}

std::optional<QString> SnowflakeScriptCreateProgrammabilityQueryLoader::scriptForCreateEntry(
    const SnowflakeProgrammabilityObject& entry, const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    QBError loadError;
    const std::optional<SnowflakeProgrammabilityObject> loaded =
        SnowflakeProgrammabilityHelper(dbc).loadObject(entry.objectPath(), entry.type(), &loadError);
    // The error is tested before the missing object; the other way round, a failed load without an
    // object would end in the generic message below.
    if (!loadError.isNull()) {
        QBSetError(error, loadError);
        return std::nullopt;
    }
    // No error and no object still counts as a failure, so an error is made up here for the
    // caller.
    if (!loaded) {
        QBSetError(error, QBError::withDescription(QString(), 0, QStringLiteral("Failed to load details.")));
        return std::nullopt;
    }
    return scriptForObject(*loaded, dbc);
}

std::optional<QString> SnowflakeScriptCreateProgrammabilityQueryLoader::loadQuery(QBError* error)
{
    return scriptForCreateEntry(m_entry, dbc(), error);
}
