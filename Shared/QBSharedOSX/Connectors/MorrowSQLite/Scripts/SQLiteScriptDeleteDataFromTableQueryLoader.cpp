/*
 * Turns rows of values into DELETE statements by spelling out each row as a WHERE clause.
 * loadQuery escapes the table name once, then joins one condition per column with AND for each row
 * and wraps the result in a statement. It works from what the object holds when it is called, so a
 * rowid name has to be set before loadQuery to have an effect.
 */
#include "Scripts/SQLiteScriptDeleteDataFromTableQueryLoader.h"

#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include "Escaping/SQLiteEscaper.h"
#include "Grid/SQLiteRowLocator.h"
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/QBCoreConstants.h>

SQLiteScriptDeleteDataFromTableQueryLoader::SQLiteScriptDeleteDataFromTableQueryLoader(
    const QString& tableName, const QStringList& columnNames, const QList<QVariantList>& data,
    const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc)
    : MorrowQueryLoader(dbc)
    , m_tableName(tableName)
    , m_columnNames(columnNames)
    , m_data(data)
{
}

SQLiteScriptDeleteDataFromTableQueryLoader::~SQLiteScriptDeleteDataFromTableQueryLoader() = default;

std::optional<QString> SQLiteScriptDeleteDataFromTableQueryLoader::loadQuery(QBError* error)
{
    const auto escaper = SQLiteDatabaseConnectionDetails::sharedEscaper();
    const QString table = escaper->escapeObject(m_tableName);
    QStringList statements;
    statements.reserve(m_data.size());
    for (qsizetype row = 0; row < m_data.size(); ++row) {
        const QVariantList& values = m_data.at(row);
        // Comes before the column loop because values.at(column) must not be asked for an index
        // past the end of a short row. Values beyond the column count are ignored.
        if (values.size() < m_columnNames.size()) {
            QBSetError(error, QBError::withDescription(QBApplicationIdentifier, 0,
                                                       QStringLiteral("Row %1 has %2 values for %3 columns.")
                                                           .arg(row + 1)
                                                           .arg(values.size())
                                                           .arg(m_columnNames.size())));
            return std::nullopt;
        }
        QStringList conditions;
        conditions.reserve(m_columnNames.size());
        for (qsizetype column = 0; column < m_columnNames.size(); ++column) {
            const QString name = escaper->escapeObject(m_columnNames.at(column));
            const QVariant& value = values.at(column);
            // In SQL "a = NULL" is not true for any row, so a null needs IS NULL to match.
            if (!value.isValid() || isQBNull(value))
                conditions.append(name + QStringLiteral(" IS NULL"));
            else
                conditions.append(QStringLiteral("%1 = %2").arg(name, escaper->escapeColumnValue(value)));
        }
        // With columns a and b and the values 1 and null, this reads like a = 1 AND b IS NULL,
        // with the names escaped.
        QString whereClause = conditions.join(QStringLiteral(" AND "));
        if (!m_rowIdName.isEmpty())
            whereClause = SQLiteRowLocator::singleRowCondition(table, m_rowIdName, whereClause);
        statements.append(QStringLiteral("DELETE FROM %1 WHERE %2;").arg(table, whereClause));
    }
    return statements.join(QStringLiteral("\r\n"));
}
