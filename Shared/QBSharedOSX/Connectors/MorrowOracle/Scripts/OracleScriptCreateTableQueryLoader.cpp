/*
 * Reads a table's DDL and passes it through the formatter, keeping a failed read apart from a
 * table without DDL.
 */
#include "Scripts/OracleScriptCreateTableQueryLoader.h"

#include "Scripts/OracleScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

OracleScriptCreateTableQueryLoader::OracleScriptCreateTableQueryLoader(const QStringList& tablePath,
                                                                       std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_tablePath(tablePath)
{
}

OracleScriptCreateTableQueryLoader::~OracleScriptCreateTableQueryLoader() = default;

std::optional<QString> OracleScriptCreateTableQueryLoader::loadQuery(QBError* error)
{
    return creationQueryForTablePath(m_tablePath, dbc(), error);
}

std::optional<QString> OracleScriptCreateTableQueryLoader::creationQueryForTablePath(
    const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    // The schema is taken straight from the first path element, so the path must start with it;
    // value(0) gives an empty text for an empty path instead of failing.
    const std::optional<QString> source = OracleScriptSupport::readJoined(
        dbc, QStringLiteral("Table_ViewSourceByName"),
        {{QStringLiteral("TABLE_SCHEMA"), MorrowQueryTemplateValue::literal(tablePath.value(0))},
         {QStringLiteral("TABLE_NAME"), MorrowQueryTemplateValue::literal(OracleScriptSupport::nameOf(tablePath))}},
        QStringLiteral("OracleScriptCreateTableQueryLoader:creationQueryForTablePath:dbc:error:"), 1, error);
    // No value means the read failed and the caller should look at error.
    if (!source)
        return std::nullopt;
    // Blank DDL is a successful but empty result, returned before the formatter sees it.
    if (source->trimmed().isEmpty())
        return QString();
    // Trimmed after formatting, so blanks at either end of the formatted text go too.
    return OracleScriptSupport::formatted(dbc, *source).trimmed();
}
