/*
 * Fetches an index's complete DDL from the server, so unlike the function and procedure loaders it
 * adds no prefix to the text.
 */
#include "Scripts/OracleScriptCreateIndexQueryLoader.h"

#include "Scripts/OracleScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

OracleScriptCreateIndexQueryLoader::OracleScriptCreateIndexQueryLoader(const QStringList& indexPath,
                                                                       std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_indexName(indexPath)
{
}

OracleScriptCreateIndexQueryLoader::~OracleScriptCreateIndexQueryLoader() = default;

// Forwards the stored path and connection to the static query, which holds the lookup itself.
std::optional<QString> OracleScriptCreateIndexQueryLoader::loadQuery(QBError* error)
{
    return queryForCreateIndex(m_indexName, dbc(), error);
}

// The owner goes through ownerValue because a path may hold the name alone, while the name is
// passed as a literal. One column is read, and the final true asks for the trimming that the
// leading break makes necessary.
std::optional<QString> OracleScriptCreateIndexQueryLoader::queryForCreateIndex(const QStringList& indexPath,
                                                                               const std::shared_ptr<MorrowDBC>& dbc,
                                                                               QBError* error)
{
    // DBMS_METADATA opens its text with a line break and blanks.
    return OracleScriptSupport::readJoined(
        dbc, QStringLiteral("Index_ViewSourceByName"),
        {{QStringLiteral("INDEX_OWNER"), OracleScriptSupport::ownerValue(indexPath)},
         {QStringLiteral("INDEX_NAME"), MorrowQueryTemplateValue::literal(OracleScriptSupport::nameOf(indexPath))}},
        QStringLiteral("OracleScriptCreateIndexQueryLoader:queryForCreateIndex:dbc:error:"), 1, error, true);
}
