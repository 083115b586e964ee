/*
 * Writes the DELETE statements for a set of rows, using the table path, columns and values kept
 * since construction. The shared MorrowDeleteRowsScript produces the statements; this loader
 * supplies the connection's escaper and Oracle's notion of which values count as NULL.
 */
#include "Scripts/OracleScriptDeleteDataFromTableQueryLoader.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/QueryLoaders/MorrowDeleteRowsScript.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QList>
#include <QStringList>
#include <QVariantList>

OracleScriptDeleteDataFromTableQueryLoader::OracleScriptDeleteDataFromTableQueryLoader(const QStringList& tablePath,
                                                                                       const QStringList& columns,
                                                                                       const QList<QVariantList>& data,
                                                                                       std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_tablePath(tablePath)
    , m_columns(columns)
    , m_data(data)
{
}

OracleScriptDeleteDataFromTableQueryLoader::~OracleScriptDeleteDataFromTableQueryLoader() = default;

std::optional<QString> OracleScriptDeleteDataFromTableQueryLoader::loadQuery(QBError*)
{
    // Oracle stores '' as NULL: an empty text matches only with IS NULL.
    const auto isNull = [](const QVariant& value) {
        // An invalid QVariant, a QBNull and an empty QString count as NULL, since "= NULL" matches
        // no row in Oracle. The type check keeps the emptiness test to QString values: a text of
        // one blank or the number 0 is still compared by value.
        return !value.isValid() || isQBNull(value) ||
               (value.metaType().id() == QMetaType::QString && value.toString().isEmpty());
    };
    // An empty list of statements joins to an empty string, not nullopt, and error is left
    // untouched.
    return MorrowDeleteRowsScript::statements(*dbc()->escaper(), m_tablePath, m_columns, m_data, isNull)
        .join(QStringLiteral("\r\n"));
}
