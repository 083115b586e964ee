#pragma once

#include "MorrowSQLiteExport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>

#include <memory>

class QBDatabaseResultSet;
class QBDatabaseResultSetRow;

// A forward-only cursor over one finished, in-memory result set, so it stays
// usable after the block has closed the database. Values are those the
// client stored: numbers, texts, bytes and QBNull().
class MORROWSQLITE_EXPORT SQLiteDatabaseResultSet : public DatabaseResultSet {
public:
    SQLiteDatabaseResultSet();
    explicit SQLiteDatabaseResultSet(std::shared_ptr<QBDatabaseResultSet> resultSet);
    ~SQLiteDatabaseResultSet() override;

    bool next(QBError* error = nullptr) override;
    QStringList columnNames() override;
    // The storage classes of the first row's values, as the run set them.
    QVariantList columnTypes() override;
    QList<std::shared_ptr<QBDatabaseResultSetRow>> rows() const;
    quint64 columnCount() override;
    // -1 for row statements.
    qint64 numberOfAffectedRows() override;
    QVariant objectForColumnIndex(quint64 index) override;
    QVariant objectForColumn(const QString& columnName) override;
    std::optional<QString> stringForColumnIndex(quint64 index) override;
    std::optional<QString> stringForColumn(const QString& columnName) override;
    std::optional<QString> trimmedStringForColumnIndex(quint64 index) override;
    QVariant boolForColumnIndex(quint64 index) override;
    QVariant boolForColumn(const QString& columnName) override;
    QVariant numberForColumnIndex(quint64 index) override;
    QVariant numberForColumn(const QString& columnName) override;

    qint64 currentPosition() const { return m_currentPosition; }

private:
    qint64 indexOfColumn(const QString& columnName);

    std::shared_ptr<QBDatabaseResultSet> m_internalResultSet;
    QStringList m_columnNames;
    qint64 m_currentPosition = -1;
    std::shared_ptr<QBDatabaseResultSetRow> m_currentRow;
};
