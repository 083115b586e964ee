/*
 * Reads the tables and columns an import can fill, and names column types for a table it creates.
 * tablesForImportMapper fills a named catalogue query, runs it through the connection pool, copies
 * each result row into a plain list and hands the rows to tablesFromRows, which groups
 * neighbouring ones into one model per table. That static step needs no connection, while the
 * query path works on the helper's own copy of the details.
 */
#include "Import/PostgresDatabaseImportHelper.h"

#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

PostgresDatabaseImportHelper::PostgresDatabaseImportHelper(const std::shared_ptr<MorrowDBC>& dbc)
    : QBDatabaseImportHelper(dbc)
    , m_dbc(dbc ? dbc->copyWithZone() : nullptr)
{
}

PostgresDatabaseImportHelper::~PostgresDatabaseImportHelper() = default;

QList<QBImportTableModelPtr> PostgresDatabaseImportHelper::tablesFromRows(const QList<QVariantList>& rows)
{
    QList<QBImportTableModelPtr> tables;
    for (const QVariantList& row : rows) {
        // Short rows are skipped, since positions 0 to 5 are read below without a further check.
        if (row.size() < 6)
            continue;
        const QString schema = row.at(0).toString();
        const QString table = row.at(1).toString();
        // Only the last model is compared, so a table's rows have to be adjacent: rows for a, a, b
        // give two models, but a, b, a give three.
        const QBImportTableModelPtr current = tables.isEmpty() ? nullptr : tables.last();
        if (!current || current->tablePath().value(0).compare(schema, Qt::CaseInsensitive) != 0
            || current->tablePath().value(1).compare(table, Qt::CaseInsensitive) != 0) {
            auto model = std::make_shared<QBImportTableModel>();
            model->setTablePath({schema, table});
            tables.append(model);
        }
        auto column = std::make_shared<QBImportTableColumnModel>();
        column->setName(row.at(2).toString());
        column->setDataTypeDisplay(row.at(3).toString());
        column->setAllowsNulls(row.at(4).toBool());
        column->setIsPrimaryKey(row.at(5).toBool());
        tables.last()->addColumn(column);
    }
    return tables;
}

QList<QBImportTableModelPtr> PostgresDatabaseImportHelper::tablesForImportMapper(const QVariant&)
{
    QList<QVariantList> rows;
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const std::optional<QString> query =
                MorrowNamedQuery::filledQuery(m_dbc, QStringLiteral("List_TablesAndColumnsForImport"), {}, blockError);
            if (!query)
                return;
            // Clearing first keeps rows from doubling if the block is run more than once.
            rows.clear();
            const auto results = PostgresScript::run(*client, *query, blockError);
            while (results && results->next(blockError)) {
                QVariantList row;
                // The order matters: four texts, then two flags, at the positions tablesFromRows
                // reads.
                for (quint64 index = 0; index < 4; ++index)
                    row.append(results->stringForColumnIndex(index).value_or(QString()));
                row.append(results->boolForColumnIndex(4).toBool());
                row.append(results->boolForColumnIndex(5).toBool());
                rows.append(row);
            }
        },
        QStringLiteral("PostgresDatabaseImportHelper:tablesForImportMapper:"), m_dbc, &error);
    // Rows read before an error are dropped, so the caller gets no half-filled list of tables.
    if (!error.isNull()) {
        QBLog(QStringLiteral("List_TablesAndColumnsForImport had no entries. Error: %1.").arg(error.localizedDescription()));
        return {};
    }
    return tablesFromRows(rows);
}

QStringList PostgresDatabaseImportHelper::mapDataTypes(const QList<QBCSVDataTypeDetectorResult>& types)
{
    QStringList names;
    for (const QBCSVDataTypeDetectorResult& type : types) {
        // The decimal test comes before the size test, so a decimal column whose largest value is
        // 12 becomes decimal, not integer. Without decimals, 2147483647 still fits integer and
        // 2147483648 goes to bigint.
        if (type.dataType() != QBCSVDataTypeDetectorResult::Numeric)
            names.append(QStringLiteral("text"));
        else if (type.isDecimal())
            names.append(QStringLiteral("decimal"));
        else if (type.maxNumericValue() <= 2147483647ULL)
            names.append(QStringLiteral("integer"));
        else
            names.append(QStringLiteral("bigint"));
    }
    return names;
}

QBImportTableModelPtr PostgresDatabaseImportHelper::createImportTableModelWithPath(const QStringList& path)
{
    auto model = std::make_shared<QBImportTableModel>();
    model->setTablePath(path);
    return model;
}
