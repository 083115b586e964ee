/*
 * Builds a script that drops a table and creates it again from the definition read through the
 * create loader. Each half gets its ';' here: the DROP from the separator, the CREATE from an
 * appended character.
 */
#include "Scripts/OracleScriptDropAndCreateTableQueryLoader.h"

#include "Scripts/OracleScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowOracle/Scripts/OracleScriptCreateTableQueryLoader.h>
#include <MorrowOracle/Scripts/OracleScriptDropTableQueryLoader.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

OracleScriptDropAndCreateTableQueryLoader::OracleScriptDropAndCreateTableQueryLoader(const QStringList& tablePath,
                                                                                     std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_tablePath(tablePath)
{
}

OracleScriptDropAndCreateTableQueryLoader::~OracleScriptDropAndCreateTableQueryLoader() = default;

std::optional<QString> OracleScriptDropAndCreateTableQueryLoader::loadQuery(QBError* error)
{
    const std::optional<QString> create =
        OracleScriptCreateTableQueryLoader::creationQueryForTablePath(m_tablePath, dbc(), error);
    // The ';' is appended only to a CREATE that has text. An empty one would otherwise become ";"
    // and pass for a source, leaving a DROP with nothing to restore the table. The explicit
    // optional gives both branches of the conditional the same type.
    return OracleScriptSupport::dropThenCreate(OracleScriptDropTableQueryLoader::dropQueryForTablePath(m_tablePath, dbc()),
                                               create && !create->isEmpty() ? std::optional<QString>(*create + u';') : create,
                                               QStringLiteral(";\r\n\r\n"));
}
