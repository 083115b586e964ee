/*
 * Composes DELETE statements from rows held in memory, pairing each row's values with the column
 * names by position; no rows give an empty text.
 */
#include "Scripts/MySQLScriptDeleteDataFromTableQueryLoader.h"

#include "Client/MySQLClient.h"
#include "Designer/MySQLAlterColumnsLogic.h"
#include "Scripts/MySQLScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

MySQLScriptDeleteDataFromTableQueryLoader::MySQLScriptDeleteDataFromTableQueryLoader(
    const QStringList& tablePath, const QStringList& columns, const QList<QVariantList>& data,
    const std::shared_ptr<MorrowDBC>& dbc)
    : MorrowQueryLoader(dbc)
    , m_tablePath(tablePath)
    , m_columns(columns)
    , m_data(data)
{
}

std::optional<QString> MySQLScriptDeleteDataFromTableQueryLoader::loadQuery(QBError*)
{
    const auto escaper = dbc()->escaper();
    QStringList statements;
    for (const QVariantList& row : m_data) {
        QStringList conditions;
        for (qsizetype j = 0; j < m_columns.size(); ++j) {
            const QString column = escaper->escapeObject(m_columns.at(j));
            const QVariant value = row.value(j);
            // SQL's = never matches NULL, hence IS NULL, also for the invalid QVariant that
            // value(j) gives past a row's end. Values 7 and null for id and note give id = 7 AND
            // note IS NULL, before escaping.
            conditions.append(isQBNull(value) || !value.isValid()
                                  ? QStringLiteral("%1 IS NULL").arg(column)
                                  : QStringLiteral("%1 = %2").arg(column, escaper->escapeColumnValue(value)));
        }
        // LIMIT 1 removes at most one of several equal rows, so equal rows in the data each need a
        // statement.
        statements.append(QStringLiteral("DELETE FROM\r\n\t%1\r\nWHERE\r\n\t%2\r\nLIMIT 1;")
                              .arg(escaper->escapeObjectPath(m_tablePath), conditions.join(QStringLiteral(" AND "))));
    }
    return statements.join(QStringLiteral("\r\n\r\n"));
}
