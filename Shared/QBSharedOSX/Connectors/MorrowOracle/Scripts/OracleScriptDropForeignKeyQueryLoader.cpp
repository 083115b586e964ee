/*
 * Writes the ALTER TABLE statement that drops a foreign key, from the paths of the key and its
 * table. loadQuery passes the stored paths to the static scriptForDropKey, which can also be
 * called without a loader. Nothing is read from the server, and error stays untouched.
 */
#include "Scripts/OracleScriptDropForeignKeyQueryLoader.h"

#include "Scripts/OracleScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

OracleScriptDropForeignKeyQueryLoader::OracleScriptDropForeignKeyQueryLoader(const QStringList& keyPath,
                                                                             const QStringList& tablePath,
                                                                             std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_foreignKey(keyPath)
    , m_tablePath(tablePath)
{
}

OracleScriptDropForeignKeyQueryLoader::~OracleScriptDropForeignKeyQueryLoader() = default;

std::optional<QString> OracleScriptDropForeignKeyQueryLoader::loadQuery(QBError*)
{
    return scriptForDropKey(m_foreignKey, m_tablePath, dbc());
}

QString OracleScriptDropForeignKeyQueryLoader::scriptForDropKey(const QStringList& keyPath, const QStringList& tablePath,
                                                                const std::shared_ptr<MorrowDBC>& dbc)
{
    const auto escaper = dbc->escaper();
    // The table is escaped as a full path, the key by its last name alone. Both go into one arg()
    // call, so a "%2" within a table name is not taken for the second placeholder. The statement
    // has no closing ';'.
    return QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2")
        .arg(escaper->escapeObjectPath(tablePath), escaper->escapeObject(OracleScriptSupport::nameOf(keyPath)));
}
