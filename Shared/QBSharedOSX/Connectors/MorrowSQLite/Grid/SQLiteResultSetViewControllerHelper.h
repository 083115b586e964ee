#pragma once

#include "MorrowSQLiteExport.h"
#include <MorrowCore/Grid/MorrowResultSetViewControllerHelper.h>
#include <MorrowCore/Keys/MorrowGridKeyLoader.h>

#include <QHash>
#include <QStringList>

#include <memory>

class SQLiteDatabaseConnectionDetails;

// The SQLite connector's helper of one result grid: the source table's
// primary keys (from the connection's table cache, on the main thread) and
// foreign keys (on a global queue, through the shared foreign-key cache),
// the grid data type of each column, and the DELETE scripts for rows.
class MORROWSQLITE_EXPORT SQLiteResultSetViewControllerHelper
    : public MorrowResultSetViewControllerHelper,
      public std::enable_shared_from_this<SQLiteResultSetViewControllerHelper> {
public:
    explicit SQLiteResultSetViewControllerHelper(std::shared_ptr<MorrowDBC> dbc);
    ~SQLiteResultSetViewControllerHelper() override;

    // Starts both key loads for the path's last component, unquoted, and
    // returns; the primary keys are reported on the main thread, at once
    // when called there.
    void beginLoadingPrimaryKeys(const QStringList& tablePath) override;
    // Loads the foreign keys on a global queue; a helper released before
    // then loads nothing.
    void beginLoadingForeignKeys(const QStringList& tablePath);
    // Loads and reports the foreign keys on the calling thread: cached keys
    // at once, fresh ones on the main thread and only when there are any.
    void doLoadForeignKeys(const QStringList& tablePath);

    qint64 dataTypeForTableColumn(const QString& columnIdentifier, const QVariant& value) const override;
    // From the column's storage class; a column whose first value was NULL
    // goes by the cell's value.
    qint64 dataTypeForTableColumnIndex(qint64 columnIndex, const QVariant& value) const override;
    // The row-delete script loader for the path's last component; rows of
    // a table not identified by its key are deleted one copy at a time.
    std::shared_ptr<MorrowQueryLoader> createQueryLoaderForDeleteFromTablePath(const QStringList& tablePath,
                                                                              const QStringList& columns,
                                                                              const QList<QVariantList>& data) override;

    // Columns whose numbers are shown as a date and time, by column index:
    // 1 seconds since 1970 in local time, 2 seconds since 2001 in UTC, 3
    // seconds since 2001 in local time. The rows keep their stored values,
    // so edits find their rows by what is stored. Set on the main thread.
    void setTimestampDisplayStyles(const QHash<qint64, qint32>& styles) { m_timestampStyles = styles; }
    // Columns no edit may write (generated columns), by column index, with
    // the reason. Set on the main thread.
    void setReadOnlyColumns(const QHash<qint64, QString>& reasons) { m_readOnlyColumns = reasons; }
    QString columnReadOnlyReason(qint64 columnIndex) const override { return m_readOnlyColumns.value(columnIndex); }
    // "yyyy-MM-dd HH:mm:ss" of a number in one of those styles; nothing for
    // other values, other styles and times outside the years 1 to 9999.
    static std::optional<QString> timestampText(const QVariant& value, qint32 style);
    std::optional<QString> stringValueForObject(const QVariant& value, qint64 column, bool forInsert,
                                                bool allowTruncate) const override;

    // The key columns last loaded.
    QStringList internalPrimaryKeyNames() const { return m_internalPrimaryKeyNames; }
    void setInternalPrimaryKeyNames(const QStringList& value) { m_internalPrimaryKeyNames = value; }

    std::shared_ptr<SQLiteDatabaseConnectionDetails> sqliteDBC() const;

private:
    // The table's foreign keys from the connection's table cache.
    static std::optional<MorrowGridKeyLoader::ForeignKeys> readForeignKeys(const std::shared_ptr<MorrowDBC>& dbc,
                                                                           const QStringList& tablePath);

    QStringList m_internalPrimaryKeyNames;
    QHash<qint64, qint32> m_timestampStyles;
    QHash<qint64, QString> m_readOnlyColumns;
};
