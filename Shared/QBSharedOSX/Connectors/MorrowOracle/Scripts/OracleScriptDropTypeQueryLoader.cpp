/*
 * Builds the statement that drops one user-defined type from its stored path and the connection's
 * escaper.
 */
#include "Scripts/OracleScriptDropTypeQueryLoader.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

OracleScriptDropTypeQueryLoader::OracleScriptDropTypeQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_typePath(path)
{
}

OracleScriptDropTypeQueryLoader::~OracleScriptDropTypeQueryLoader() = default;

std::optional<QString> OracleScriptDropTypeQueryLoader::loadQuery(QBError*)
{
    return scriptForDropType(m_typePath, dbc());
}

QString OracleScriptDropTypeQueryLoader::scriptForDropType(const QStringList& type, const std::shared_ptr<MorrowDBC>& dbc)
{
    // Without FORCE, Oracle refuses the drop while tables or other types depend on the type. The
    // semicolon is part of this text, unlike in the table and trigger drops.
    return QStringLiteral("DROP TYPE %1;").arg(dbc->escaper()->escapeObjectPath(type));
}
