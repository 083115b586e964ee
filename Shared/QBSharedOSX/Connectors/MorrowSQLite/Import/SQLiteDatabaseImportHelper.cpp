/*
 * Serves the import windows from SQLite: detected source types become column type names through
 * mapDataTypes, and the existing schema passes through SQLiteTableManager into the import models.
 * The constructor sets the connection copy, on which only the schema reading depends; type mapping
 * and the model for a new table work without it.
 */
#include "Import/SQLiteDatabaseImportHelper.h"

#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include <MorrowHelpers/Import/QBImportTableColumnModel.h>
#include "Schema/SQLiteTableColumn.h"
#include "Schema/SQLiteTableManager.h"

namespace {

// Doubles from 1 until the length fits, so 0 and 1 give 1, 5 gives 8 and 8 stays 8.
quint64 varcharLength(quint64 maxLength)
{
    // The highest power of two a quint64 holds; doubling it would wrap to 0, and the loop would
    // never end for a longer maximum.
    constexpr quint64 largest = quint64(1) << 63;
    quint64 length = 1;
    while (length < maxLength && length < largest)
        length *= 2;
    return length;
}

} // namespace

SQLiteDatabaseImportHelper::SQLiteDatabaseImportHelper(const std::shared_ptr<MorrowDBC>& dbc)
    : QBDatabaseImportHelper(dbc)
{
    // The cast leaves m_dbc null when the copy is of another connection class, just as a null dbc
    // does; tablesForImportMapper then returns an empty list.
    if (dbc)
        m_dbc = std::dynamic_pointer_cast<SQLiteDatabaseConnectionDetails>(dbc->copyWithZone());
}

SQLiteDatabaseImportHelper::~SQLiteDatabaseImportHelper() = default;

QStringList SQLiteDatabaseImportHelper::mapDataTypes(const QList<QBCSVDataTypeDetectorResult>& types)
{
    QStringList names;
    names.reserve(types.size());
    for (const QBCSVDataTypeDetectorResult& type : types) {
        if (type.dataType() == QBCSVDataTypeDetectorResult::Numeric)
            names.append(type.isDecimal() ? QStringLiteral("decimal") : QStringLiteral("integer"));
        else
            names.append(QStringLiteral("varchar(%1)").arg(varcharLength(type.maxLength())));
    }
    return names;
}

QBImportTableModelPtr SQLiteDatabaseImportHelper::createImportTableModelWithPath(const QStringList& path)
{
    auto model = std::make_shared<QBImportTableModel>();
    model->setTablePath(path);
    return model;
}

QList<QBImportTableModelPtr> SQLiteDatabaseImportHelper::tablesForImportMapper(const QVariant&)
{
    QList<QBImportTableModelPtr> models;
    if (!m_dbc)
        return models;
    // A read failure gives whatever was read, as the mapper lists no errors.
    const SQLiteTableManager::Tables tables = SQLiteTableManager::tablesForDatabase(m_dbc);
    for (const auto& table : tables) {
        if (!table)
            continue;
        auto model = std::make_shared<QBImportTableModel>();
        model->setTablePath({table->name()});
        QList<QBImportTableColumnModelPtr> columns;
        for (const auto& column : table->columns()) {
            auto columnModel = std::make_shared<QBImportTableColumnModel>();
            columnModel->setName(column->name());
            columnModel->setAllowsNulls(column->allowsNulls());
            columnModel->setIsPrimaryKey(column->isPrimaryKey());
            QString display = column->dataType();
            // A type without a length is shown bare, while varchar with length 20 becomes
            // varchar(20).
            if (!column->dataTypeLength().isEmpty())
                display += QStringLiteral("(%1)").arg(column->dataTypeLength());
            columnModel->setDataTypeDisplay(display);
            columns.append(columnModel);
        }
        model->setColumns(columns);
        models.append(model);
    }
    return models;
}
