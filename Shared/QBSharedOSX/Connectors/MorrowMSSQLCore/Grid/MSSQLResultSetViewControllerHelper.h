#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowCore/Grid/MorrowResultSetViewControllerHelper.h>

#include <memory>

// The SQL Server connector's helper of one result grid: the grid data kind of
// each column from its db-library type code, cell texts (bits as true/false,
// dates and times in UTC), the UPDATE batch of an edited row, and the source
// table's primary and foreign keys, loaded off the main thread and reported
// to the delegate on it.
class MORROWMSSQLCORE_EXPORT MSSQLResultSetViewControllerHelper
    : public MorrowResultSetViewControllerHelper,
      public std::enable_shared_from_this<MSSQLResultSetViewControllerHelper> {
public:
    explicit MSSQLResultSetViewControllerHelper(std::shared_ptr<MorrowDBC> dbc);
    ~MSSQLResultSetViewControllerHelper() override;

    // Not for statements over 10,000 characters: keys are not worth a
    // catalogue query for them.
    void beginLoadingPrimaryKeys(const QStringList& tablePath) override;
    void beginLoadingForeignKeys(const QStringList& tablePath);
    qint64 dataTypeForTableColumn(const QString& columnIdentifier, const QVariant& value) const override;
    qint64 dataTypeForTableColumnIndex(qint64 columnIndex, const QVariant& value) const override;
    std::optional<QString> stringValueForObject(const QVariant& value, qint64 column, bool forInsert,
                                                bool allowTruncate) const override;
    // BEGIN ... END; with QUOTED_IDENTIFIER OFF around the UPDATE when a
    // double quote is in it, and ON again after it, as the pooled session
    // outlives the batch.
    QString updateQueryForTablePath(const QStringList& tablePath, const QString& setClause,
                                    const QString& whereClause) const override;
    // DELETE TOP (n) … IN (…) for one key column, one DELETE TOP (1) per row otherwise.
    std::shared_ptr<MorrowQueryLoader> createQueryLoaderForDeleteFromTablePath(const QStringList& tablePath,
                                                                               const QStringList& columns,
                                                                               const QList<QVariantList>& data) override;
    // The grid kind of a db-library type code.
    static qint64 gridDataTypeForTypeCode(qint64 code, const QVariant& value);

private:
    qint64 columnTypeCode(qint64 columnIndex) const;
};
