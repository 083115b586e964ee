/*
 * Lists the database's tables with their columns as import targets and picks column types for
 * detected CSV data. tablesForImportMapper runs one catalogue query through the connection pool
 * and folds its flat rows, one per column, into table models. It works on the details copied in
 * the constructor; mapDataTypes and createImportTableModelWithPath need no connection.
 */
#include "Import/SnowflakeDatabaseImportHelper.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowHelpers/Import/QBImportTableColumnModel.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

// Keeps its own copy of the connection details. A null dbc is allowed and makes
// tablesForImportMapper answer an empty list.
SnowflakeDatabaseImportHelper::SnowflakeDatabaseImportHelper(const std::shared_ptr<MorrowDBC>& dbc)
    : QBDatabaseImportHelper(dbc)
    , m_dbc(dbc ? dbc->copyWithZone() : nullptr)
{
}

SnowflakeDatabaseImportHelper::~SnowflakeDatabaseImportHelper() = default;

QList<QBImportTableModelPtr> SnowflakeDatabaseImportHelper::tablesForImportMapper(const QVariant&)
{
    QList<QBImportTableModelPtr> tables;
    if (!m_dbc)
        return tables;
    const std::shared_ptr<QBSystemDatabaseQueryHelper> queries = m_dbc->queryLoader();
    const std::optional<QString> query =
        queries ? queries->queryByTitle(QStringLiteral("List_TablesAndColumnsForImport")) : std::nullopt;
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // Starts from an empty list, so running the block again would not leave tables from an
            // earlier run in it.
            tables.clear();
            const std::shared_ptr<DatabaseResultSet> rows = query ? client->executeQuery(*query, blockError) : nullptr;
            // The sixth column is optional in the query's result. Without it no column is marked
            // as a primary key.
            const bool hasKeyColumn = rows && rows->columnNames().size() > 5;
            QBImportTableModelPtr current;
            while (rows && rows->next(blockError)) {
                const QString schema = rows->stringForColumnIndex(0).value_or(QString());
                const QString table = rows->stringForColumnIndex(1).value_or(QString());
                // Compares only with the table of the row before, so the query must deliver a
                // table's rows together. PUBLIC.A, public.a, PUBLIC.B give two models, but A, B, A
                // would give three.
                if (!current || current->tablePath().value(0).compare(schema, Qt::CaseInsensitive) != 0
                    || current->tablePath().value(current->tablePath().size() - 1).compare(table, Qt::CaseInsensitive) != 0) {
                    current = std::make_shared<QBImportTableModel>();
                    current->setTablePath({schema, table});
                    // The list shares the model, so columns added below still show up in it.
                    tables.append(current);
                }
                auto column = std::make_shared<QBImportTableColumnModel>();
                column->setName(rows->stringForColumnIndex(2).value_or(QString()));
                column->setDataTypeDisplay(rows->stringForColumnIndex(3).value_or(QString()));
                column->setAllowsNulls(rows->boolForColumnIndex(4).toBool());
                column->setIsPrimaryKey(hasKeyColumn && rows->boolForColumnIndex(5).toBool());
                current->addColumn(column);
            }
        },
        QStringLiteral("SnowflakeDatabaseImportHelper:tablesForImportMapper:"), m_dbc, &error);
    // Tables read before the failure are dropped too, so the mapper does not offer a list that is
    // cut short.
    if (!error.isNull()) {
        QBLog(QStringLiteral("List_TablesAndColumnsForImport had no entries. Error: %1.").arg(error.localizedDescription()));
        return {};
    }
    return tables;
}

QStringList SnowflakeDatabaseImportHelper::mapDataTypes(const QList<QBCSVDataTypeDetectorResult>& types)
{
    QStringList mapped;
    for (const QBCSVDataTypeDetectorResult& type : types) {
        // A largest value of 2147483647 still fits "integer", while 2147483648 gives "bigint".
        // Decimals get the same fixed type whatever their size.
        if (type.dataType() == QBCSVDataTypeDetectorResult::Numeric) {
            if (type.isDecimal())
                mapped.append(QStringLiteral("decimal(18,3)"));
            else
                mapped.append(type.maxNumericValue() < 2147483648ULL ? QStringLiteral("integer") : QStringLiteral("bigint"));
            continue;
        }
        // Starting at 1 gives even an empty column a valid length. A longest text of 100 leads
        // through 64 to 128, and one of exactly 128 stays at 128.
        quint64 length = 1;
        while (length < type.maxLength())
            length *= 2;
        mapped.append(QStringLiteral("nvarchar(%1)").arg(length));
    }
    return mapped;
}

QBImportTableModelPtr SnowflakeDatabaseImportHelper::createImportTableModelWithPath(const QStringList& path)
{
    auto model = std::make_shared<QBImportTableModel>();
    model->setTablePath(path);
    return model;
}
