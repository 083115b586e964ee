/*
 * Builds the DROP statement for types, sequences, indexes and databases, one class serving all
 * four through its Kind. The thin subclasses only choose the kind and pass the path on. Three
 * kinds are formatted here from the escaped schema and name; the database kind fills a named query
 * template instead, and is the one case that can report an error.
 */
#include "Scripts/PostgresScriptDropObjectQueryLoader.h"

#include "Scripts/PostgresScriptObjectQueryLoaders.h"

#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "Designer/PostgresAlterTriggersLogic.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

using Value = MorrowQueryTemplateValue;

// One-line DROP statements.

PostgresScriptDropObjectQueryLoader::PostgresScriptDropObjectQueryLoader(Kind kind, const QStringList& path,
                                                                         const PostgresDetailsPointer& dbc)
    : MorrowQueryLoader(dbc)
    , m_kind(kind)
    , m_path(path)
{
}

PostgresScriptDropObjectQueryLoader::~PostgresScriptDropObjectQueryLoader() = default;

std::optional<QString> PostgresScriptDropObjectQueryLoader::loadQuery(QBError* error)
{
    const auto details = std::static_pointer_cast<PostgresDatabaseConnectionDetails>(dbc());
    // There is no default label, so compilers that check enum switches can point out a newly added
    // Kind left unhandled here.
    switch (m_kind) {
    case Kind::Type:
        return QStringLiteral("DROP TYPE %1").arg(PostgresScriptObjectQueryLoaders::objectScriptSchemaAndName(details, m_path));
    // IF EXISTS makes a missing sequence a notice instead of an error; the type and index forms
    // fail on a missing object.
    case Kind::Sequence:
        return QStringLiteral("DROP SEQUENCE IF EXISTS %1").arg(PostgresScriptObjectQueryLoaders::objectScriptSchemaAndName(details, m_path));
    case Kind::Index:
        return QStringLiteral("DROP INDEX %1").arg(PostgresScriptObjectQueryLoaders::objectScriptSchemaAndName(details, m_path));
    case Kind::Database:
        // The name is handed over as an object path, that is as an identifier and not as a string
        // literal.
        return MorrowNamedQuery::filledQuery(details, QStringLiteral("DropDatabase"),
                                          {{QStringLiteral("DATABASE"), Value::objectPath({m_path.value(0)})}}, error);
    }
    // Reached only by a value outside the enumerators; error is left unset then.
    return std::nullopt;
}
