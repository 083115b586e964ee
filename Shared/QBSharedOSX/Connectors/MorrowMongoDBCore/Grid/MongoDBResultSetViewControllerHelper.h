#pragma once

#include "MorrowMongoDBCoreExport.h"
#include <MorrowCore/Grid/MorrowResultSetViewControllerHelper.h>

// The grid helper of MongoDB results. Documents are shown, not edited in
// place: there are no keys to load, no DELETE or UPDATE statements and no
// pick lists; a cell's type follows its value.
class MORROWMONGODBCORE_EXPORT MongoDBResultSetViewControllerHelper : public MorrowResultSetViewControllerHelper {
public:
    using MorrowResultSetViewControllerHelper::MorrowResultSetViewControllerHelper;

    void beginLoadingPrimaryKeys(const QStringList& tablePath) override;
    qint64 dataTypeForTableColumn(const QString& columnIdentifier, const QVariant& value) const override;
    qint64 dataTypeForTableColumnIndex(qint64 columnIndex, const QVariant& value) const override;
    std::shared_ptr<MorrowQueryLoader> createQueryLoaderForDeleteFromTablePath(const QStringList& tablePath,
                                                                              const QStringList& columns,
                                                                              const QList<QVariantList>& data) override;
    QString updateQueryForTablePath(const QStringList& tablePath, const QString& setClause,
                                    const QString& whereClause) const override;
    std::shared_ptr<QBEnumHelper> enumDetailsForColumn(const QString& columnIdentifier) const override;
    // Each cell as its field is in the row's document, in relaxed extended
    // JSON: sub-documents and arrays nested in their own field order,
    // ObjectIds, dates, decimals and 64-bit integers past 2^53 as their
    // $oid, $date, $numberDecimal and $numberLong; a field the document lacks
    // stays as the grid has it.
    JSONExportConverter jsonExportConverter(qint64 columnIndex) const override;
};
