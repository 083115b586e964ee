/*
 * Builds a script that drops a view and creates it again, taking both halves from
 * OracleScriptCreateViewQueryLoader. The view's query is read before the halves are joined.
 */
#include "Scripts/OracleScriptDropAndCreateViewQueryLoader.h"

#include "Scripts/OracleScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowOracle/Scripts/OracleScriptCreateViewQueryLoader.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

OracleScriptDropAndCreateViewQueryLoader::OracleScriptDropAndCreateViewQueryLoader(const QStringList& path,
                                                                                   std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_tablePath(path)
{
}

OracleScriptDropAndCreateViewQueryLoader::~OracleScriptDropAndCreateViewQueryLoader() = default;

std::optional<QString> OracleScriptDropAndCreateViewQueryLoader::loadQuery(QBError* error)
{
    const std::optional<QString> create =
        OracleScriptCreateViewQueryLoader::creationQueryForPath(m_tablePath, dbc(), error);
    // dropQueryForPath ends with ';', so the separator is just a blank line, unlike the table
    // loader's. creationQueryForPath adds no ';', so one is appended here, but not to an empty
    // text, which would turn into ";" and no longer count as empty.
    return OracleScriptSupport::dropThenCreate(OracleScriptCreateViewQueryLoader::dropQueryForPath(m_tablePath, dbc()),
                                               create && !create->isEmpty() ? std::optional<QString>(*create + u';') : create,
                                               QStringLiteral("\r\n\r\n"));
}
