/*
 * Builds DELETE statements for given rows from their key values, without running anything. The row
 * lists in m_data line up with m_columns by position, and the number of key columns decides the
 * shape of the script. Null keys need a form of their own in both shapes, because in SQL a
 * comparison with NULL is not true.
 */
#include "Scripts/SnowflakeScriptDeleteDataFromTableQueryLoader.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QList>
#include <QStringList>
#include <QVariantList>

SnowflakeScriptDeleteDataFromTableQueryLoader::SnowflakeScriptDeleteDataFromTableQueryLoader(
    const QStringList& tablePath, const QStringList& columns, const QList<QVariantList>& data, std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc)), m_tablePath(tablePath), m_columns(columns), m_data(data)
{
}

std::optional<QString> SnowflakeScriptDeleteDataFromTableQueryLoader::loadQuery(QBError*)
{
    const auto escaper = dbc()->escaper();
    const QString path = escaper->escapeObjectPath(m_tablePath);
    // An invalid QVariant counts as null too; value() returns one for an index past the end of a
    // short row.
    const auto isNull = [](const QVariant& value) { return !value.isValid() || isQBNull(value); };
    if (m_columns.size() == 1) {
        QStringList values;
        bool nullKey = false;
        for (const QVariantList& row : m_data) {
            const QVariant value = row.value(0);
            if (isNull(value))
                nullKey = true;
            else
                values.append(escaper->escapeColumnValue(value));
        }
        const QString column = escaper->escapeObject(m_columns.first());
        QStringList terms;
        // Keys 1, null and 2 of a column id give id IN (1,2) OR id IS NULL, with the name and
        // values as the escaper writes them.
        if (!values.isEmpty())
            terms.append(QStringLiteral("%1 IN (%2)").arg(column, values.join(u',')));
        // NULL is in no IN list.
        if (nullKey)
            terms.append(QStringLiteral("%1 IS NULL").arg(column));
        // No rows means no terms, and the empty string keeps a DELETE without a condition from
        // being written.
        if (terms.isEmpty())
            return QString();
        return QStringLiteral("DELETE FROM %1 WHERE %2;").arg(path, terms.join(QStringLiteral(" OR ")));
    }
    QStringList statements;
    for (const QVariantList& row : m_data) {
        QStringList pairs;
        for (qsizetype index = 0; index < m_columns.size(); ++index) {
            const QString column = escaper->escapeObject(m_columns.at(index));
            const QVariant value = row.value(index);
            pairs.append(isNull(value) ? QStringLiteral("%1 IS NULL").arg(column)
                                       : QStringLiteral("%1 = %2").arg(column, escaper->escapeColumnValue(value)));
        }
        statements.append(QStringLiteral("DELETE FROM %1 WHERE %2;").arg(path, pairs.join(QStringLiteral(" AND "))));
    }
    // No separator follows the last statement, and no rows give an empty string.
    return statements.join(QStringLiteral("\r\n"));
}
