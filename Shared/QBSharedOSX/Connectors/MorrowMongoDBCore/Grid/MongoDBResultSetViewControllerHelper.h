#pragma once

#include "MorrowMongoDBCoreExport.h"
#include <MorrowCore/Grid/MorrowResultSetViewControllerHelper.h>

// The grid helper of MongoDB results. Documents are shown, not edited in
// place: there are no keys to load, no DELETE or UPDATE statements and no
// pick lists; a cell's type follows its value.
class MORROWMONGODBCORE_EXPORT MongoDBResultSetViewControllerHelper : public MorrowResultSetViewControllerHelper {
public:
    // A column's JSON export converter for the grid's result set. The set
    // keeps the documents its rows came from, so the set's own kind answers
    // (MongoDBResultSet::jsonExportConverter); the details hand it over.
    using ColumnConverter =
        std::function<JSONExportConverter(const std::shared_ptr<QBDatabaseResultSet>& set, qint64 columnIndex)>;
    MongoDBResultSetViewControllerHelper(std::shared_ptr<MorrowDBC> dbc, ColumnConverter columnConverter);

    void beginLoadingPrimaryKeys(const QStringList& tablePath) override;
    QString readOnlyReason() const override;
    qint64 dataTypeForTableColumn(const QString& columnIdentifier, const QVariant& value) const override;
    qint64 dataTypeForTableColumnIndex(qint64 columnIndex, const QVariant& value) const override;
    std::shared_ptr<MorrowQueryLoader> createQueryLoaderForDeleteFromTablePath(const QStringList& tablePath,
                                                                              const QStringList& columns,
                                                                              const QList<QVariantList>& data) override;
    QString updateQueryForTablePath(const QStringList& tablePath, const QString& setClause,
                                    const QString& whereClause) const override;
    std::shared_ptr<QBEnumHelper> enumDetailsForColumn(const QString& columnIdentifier) const override;
    // The column converter's answer for the grid's result set.
    JSONExportConverter jsonExportConverter(qint64 columnIndex) const override;

private:
    ColumnConverter m_columnConverter;
};
