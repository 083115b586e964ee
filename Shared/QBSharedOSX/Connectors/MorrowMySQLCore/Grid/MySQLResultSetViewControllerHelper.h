#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/Grid/MorrowResultSetViewControllerHelper.h>

#include <QStringList>

#include <memory>
#include <optional>

// The MySQL connector's helper of one result grid: the grid data type of
// each column from the client's field type, boolean and date texts, the
// DELETE loader for rows, and the source table's primary and foreign keys,
// loaded off the main thread and reported to the delegate on it.
class MORROWMYSQLCORE_EXPORT MySQLResultSetViewControllerHelper
    : public MorrowResultSetViewControllerHelper,
      public std::enable_shared_from_this<MySQLResultSetViewControllerHelper> {
public:
    // Statements this long or longer are not examined for their table's keys.
    static constexpr qsizetype longestKeyedStatement = 1000;

    explicit MySQLResultSetViewControllerHelper(std::shared_ptr<MorrowDBC> dbc);
    ~MySQLResultSetViewControllerHelper() override;

    // Nothing for a long statement or a JOIN. Keys from the cache at once;
    // otherwise read on a global queue in the table's own database. Only a
    // load that succeeded is reported and cached: a failed one leaves the
    // grid read-only and is tried again next time.
    void beginLoadingPrimaryKeys(const QStringList& tablePath) override;
    void beginLoadingForeignKeys(const QStringList& tablePath);
    // On the calling thread; nothing when the query failed.
    std::optional<QStringList> loadPrimaryKeys(const QStringList& tablePath) const;

    // The grid's identifier is the column's position (the filter asks by it).
    qint64 dataTypeForTableColumn(const QString& columnIdentifier, const QVariant& value) const override;
    qint64 dataTypeForTableColumnIndex(qint64 columnIndex, const QVariant& value) const override;
    // A non-empty text with a digit other than 0 (a zero date is no date).
    static bool isStringValidDateTime(const QVariant& value);
    std::shared_ptr<MorrowQueryLoader> createQueryLoaderForDeleteFromTablePath(const QStringList& tablePath,
                                                                              const QStringList& columns,
                                                                              const QList<QVariantList>& data) override;
    std::optional<QString> stringValueForObject(const QVariant& value, qint64 column, bool forInsert,
                                                bool allowTruncate) const override;

private:
    qint64 columnTypeCode(qint64 columnIndex) const;
};
