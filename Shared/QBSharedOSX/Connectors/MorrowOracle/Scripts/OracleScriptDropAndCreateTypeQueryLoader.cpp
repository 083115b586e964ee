/*
 * Builds a script that drops a type and creates it again, but leaves out the DROP when the source
 * could not be read. It therefore calls queryForType and typeCreateScript itself: the finished
 * script alone would not show whether a source was there.
 */
#include "Scripts/OracleScriptDropAndCreateTypeQueryLoader.h"

#include "Scripts/OracleScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowOracle/Scripts/OracleScriptCreateTypeQueryLoader.h>
#include <MorrowOracle/Scripts/OracleScriptDropTypeQueryLoader.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

OracleScriptDropAndCreateTypeQueryLoader::OracleScriptDropAndCreateTypeQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_typePath(path)
{
}

OracleScriptDropAndCreateTypeQueryLoader::~OracleScriptDropAndCreateTypeQueryLoader() = default;

std::optional<QString> OracleScriptDropAndCreateTypeQueryLoader::loadQuery(QBError* error)
{
    QBError readError;
    const std::optional<QString> source = OracleScriptCreateTypeQueryLoader::queryForType(m_typePath, dbc(), &readError);
    QBSetError(error, readError);
    const QString create = OracleScriptSupport::typeCreateScript(m_typePath, source);
    // Without a source, create holds just a comment; a DROP in front of it would remove the type
    // and put nothing back. An empty source is treated like a missing one.
    if (!source || source->isEmpty())
        return create;
    return OracleScriptSupport::dropThenCreate(OracleScriptDropTypeQueryLoader::scriptForDropType(m_typePath, dbc()), create,
                                               QStringLiteral("\r\n"));
}
