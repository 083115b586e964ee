#pragma once

#include "MorrowClickHouseCoreExport.h"
#include <MorrowCore/Grid/MorrowResultSetViewControllerHelper.h>

#include <QStringList>

#include <memory>
#include <optional>

// The ClickHouse helper of one result grid: numbers, dates and text by
// the column's type, no column is a pick list, and the source table's key columns come from the
// catalogue (queries over 1,000 characters are not examined), cached for the
// connection and reported on the main thread. A table without key columns
// is reported with none and not cached. Rows are deleted with
// ALTER TABLE ... DELETE on the key columns' values, only for a table whose
// key is known, and refused when the condition matches more rows than were
// selected.
class MORROWCLICKHOUSECORE_EXPORT ClickHouseResultSetViewControllerHelper
    : public MorrowResultSetViewControllerHelper,
      public std::enable_shared_from_this<ClickHouseResultSetViewControllerHelper> {
public:
    static constexpr qsizetype longestKeyedStatement = 1000;

    explicit ClickHouseResultSetViewControllerHelper(std::shared_ptr<MorrowDBC> dbc);
    ~ClickHouseResultSetViewControllerHelper() override;

    void beginLoadingPrimaryKeys(const QStringList& tablePath) override;
    // On the calling thread: the key columns, empty when there are none or the query failed.
    QStringList loadPrimaryKeys(const QStringList& tablePath) const;

    // From the type the server named for the column, so the filter offers
    // number and date rules; text where it named none.
    qint64 dataTypeForTableColumn(const QString& columnIdentifier, const QVariant& value) const override;
    qint64 dataTypeForTableColumnIndex(qint64 columnIndex, const QVariant& value) const override;
    // Integers, floats and decimals, Date and Date32, DateTime and
    // DateTime64 (inside Nullable and LowCardinality); text otherwise.
    static qint64 gridDataTypeOfTypeName(const QString& typeName);
    // Arrays, maps and tuples as JSON arrays and objects; a cell whose
    // text does not read as a literal stays a string.
    JSONExportConverter jsonExportConverter(qint64 columnIndex) const override;
    std::shared_ptr<QBEnumHelper> enumDetailsForColumn(const QString&) const override { return nullptr; }
    std::shared_ptr<MorrowQueryLoader> createQueryLoaderForDeleteFromTablePath(const QStringList& tablePath,
                                                                              const QStringList& columns,
                                                                              const QList<QVariantList>& data) override;

    // The database and table a result's path names: the path's first of two
    // or more components, else the details' database, else "default".
    static QStringList databaseAndTable(const MorrowDBC& dbc, const QStringList& tablePath);
};
