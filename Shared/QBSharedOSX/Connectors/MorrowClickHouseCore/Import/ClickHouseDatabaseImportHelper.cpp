/*
 * Answers an import window's questions about a ClickHouse connection: the column types of a new
 * table, the tables that can receive rows, and the SQL and warning texts for emptying and filling
 * one. The table list comes from a catalogue query whose title is looked up in
 * ClickHouseSystemDatabaseQueries and which runs on a pooled connection. Its flat rows, one per
 * column, are folded into table models that the window maps against. No rows are written here.
 */
#include "Import/ClickHouseDatabaseImportHelper.h"

#include "Queries/ClickHouseSystemDatabaseQueries.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Platform/QBError.h>

// A null dbc is accepted and leaves m_dbc null; tablesForImportMapper then answers an empty list.
ClickHouseDatabaseImportHelper::ClickHouseDatabaseImportHelper(const std::shared_ptr<MorrowDBC>& dbc)
    : QBDatabaseImportHelper(dbc)
    , m_dbc(dbc ? dbc->copyWithZone() : nullptr)
{
}

ClickHouseDatabaseImportHelper::~ClickHouseDatabaseImportHelper() = default;

QStringList ClickHouseDatabaseImportHelper::mapDataTypes(const QList<QBCSVDataTypeDetectorResult>& types)
{
    QStringList mapped;
    // The result keeps the order and length of the input, so entry n is the type of column n. A
    // whole-number, a decimal and a date column give Int64, Float64, String.
    for (const QBCSVDataTypeDetectorResult& type : types) {
        if (type.dataType() == QBCSVDataTypeDetectorResult::Numeric)
            mapped.append(type.isDecimal() ? QStringLiteral("Float64") : QStringLiteral("Int64"));
        else
            mapped.append(QStringLiteral("String"));
    }
    return mapped;
}

QBImportTableModelPtr ClickHouseDatabaseImportHelper::createImportTableModelWithPath(const QStringList& path)
{
    auto model = std::make_shared<QBImportTableModel>();
    model->setTablePath(path);
    return model;
}

QList<QBImportTableModelPtr> ClickHouseDatabaseImportHelper::tablesForImportMapper(const QVariant&)
{
    QList<QBImportTableModelPtr> tables;
    if (!m_dbc)
        return tables;
    const QString query = ClickHouseSystemDatabaseQueries::filledQuery(m_dbc, QStringLiteral("List_TablesAndColumnsForImport"));
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // Starts from nothing, so a repeated run of this block would not list the tables
            // twice.
            tables.clear();
            const auto rows = client->executeQuery(query, blockError);
            QBImportTableModelPtr current;
            while (rows && rows->next(blockError)) {
                const QString database = rows->stringForColumnIndex(0).value_or(QString());
                const QString table = rows->stringForColumnIndex(1).value_or(QString());
                const QStringList path = current ? current->tablePath() : QStringList();
                // The test of current must come first: without a current table the path is empty
                // and first() has nothing to return. Rows (db, a, x), (db, a, y), (db, b, z) give
                // table a with two columns and table b with one.
                if (!current || path.first().compare(database, Qt::CaseInsensitive) != 0
                    || path.last().compare(table, Qt::CaseInsensitive) != 0) {
                    current = createImportTableModelWithPath({database, table});
                    // Listed before its columns are known; the list shares the model, so columns
                    // added later show up in it.
                    tables.append(current);
                }
                // The column numbers 0 to 5 follow the query's select list: database, table,
                // column name, type, nullable, primary key. A change to that order must be made
                // here too.
                auto column = std::make_shared<QBImportTableColumnModel>();
                column->setName(rows->stringForColumnIndex(2).value_or(QString()));
                column->setDataTypeDisplay(rows->stringForColumnIndex(3).value_or(QString()));
                column->setAllowsNulls(rows->boolForColumnIndex(4).toBool());
                column->setIsPrimaryKey(rows->boolForColumnIndex(5).toBool());
                current->addColumn(column);
            }
        },
        QStringLiteral("ClickHouse:tablesForImport"), m_dbc, &error);
    // A failed listing offers no table rather than part of one.
    if (!error.isNull())
        return {};
    return tables;
}

QString ClickHouseDatabaseImportHelper::emptyTableStatement(const QString& escapedTable) const
{
    // The name is inserted as it stands, so the caller must have escaped it.
    return QStringLiteral("TRUNCATE TABLE %1;").arg(escapedTable);
}

std::optional<QString> ClickHouseDatabaseImportHelper::rollbackWarningForTable(const QStringList& tablePath)
{
    return QStringLiteral("ClickHouse cannot roll back an import into “%1”: if it fails or is cancelled, the rows sent "
                          "so far stay in the table, and emptying it first cannot be undone.")
        .arg(tablePath.isEmpty() ? QString() : tablePath.last());
}
