#pragma once

#include "MorrowSnowflakeCoreExport.h"
#include <MorrowCore/Grid/MorrowResultSetViewControllerHelper.h>

#include <QStringList>

class QBError;

// The Snowflake connector's helper of one result grid: the grid data type
// of each column from the cursor's value-type codes, booleans and dates as
// SQL text, the DELETE of rows, and the source table's primary and foreign
// keys, loaded off the main thread and reported to the delegate on it.
class MORROWSNOWFLAKECORE_EXPORT SnowflakeResultSetViewControllerHelper
    : public MorrowResultSetViewControllerHelper,
      public std::enable_shared_from_this<SnowflakeResultSetViewControllerHelper> {
public:
    // Statements longer than this are not worth a key query.
    static constexpr qsizetype longestKeyedStatement = 10000;

    explicit SnowflakeResultSetViewControllerHelper(std::shared_ptr<MorrowDBC> dbc);
    ~SnowflakeResultSetViewControllerHelper() override;

    void beginLoadingPrimaryKeys(const QStringList& tablePath) override;
    void beginLoadingForeignKeys(const QStringList& tablePath);
    void doLoadForeignKeys(const QStringList& tablePath);
    // The key columns of the table, from the cache or the server; nothing
    // when the statement is too long, the cache answered (reported) or the
    // query failed.
    std::optional<QStringList> loadPrimaryKeys(const QStringList& tablePath);
    // "List_PrimaryKeysForTable" for the path; a one-part path drops "{SCHEMA}.".
    std::optional<QString> primaryKeysQuery(const QStringList& tablePath, QBError* error) const;

    qint64 dataTypeForTableColumn(const QString& columnIdentifier, const QVariant& value) const override;
    qint64 dataTypeForTableColumnIndex(qint64 columnIndex, const QVariant& value) const override;
    std::shared_ptr<MorrowQueryLoader> createQueryLoaderForDeleteFromTablePath(const QStringList& tablePath,
                                                                              const QStringList& columns,
                                                                              const QList<QVariantList>& data) override;
    QString updateQueryForTablePath(const QStringList& tablePath, const QString& setClause,
                                    const QString& whereClause) const override;
    // Booleans "true"/"false", dates in UTC with milliseconds; the rest as
    // the base writes it.
    std::optional<QString> stringValueForObject(const QVariant& value, qint64 column, bool forInsert,
                                                bool allowTruncate) const override;

private:
    qint64 valueTypeCode(qint64 columnIndex) const;
};
