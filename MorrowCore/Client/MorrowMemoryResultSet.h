#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>

#include <QList>

#include <memory>

class QBDatabaseResultSet;
class QBDatabaseResultSetRow;

// A forward-only cursor over one finished result set held in memory, so it
// stays usable after the connection that made it is gone: a connector whose
// executeQuery reads every row first answers one, as does a test or a
// stand-in server with fixed rows. Values are those stored in the set.
class MORROWCORE_EXPORT MorrowMemoryResultSet : public DatabaseResultSet {
public:
    // An empty cursor: no columns, no rows.
    MorrowMemoryResultSet();
    explicit MorrowMemoryResultSet(std::shared_ptr<QBDatabaseResultSet> resultSet);
    // A cursor over the rows given, one value per column each.
    MorrowMemoryResultSet(const QStringList& columnNames, const QList<QVariantList>& rows);
    ~MorrowMemoryResultSet() override;

    // False past the last row, which then stays current; never an error.
    bool next(QBError* error = nullptr) override;
    QStringList columnNames() override;
    // The result set's column types.
    QVariantList columnTypes() override;
    // The result set's affected-row count; -1 when it has none (row statements).
    qint64 numberOfAffectedRows() override;
    // The current row's value as stored; no value before the first row or
    // past the columns.
    QVariant objectForColumnIndex(quint64 index) override;

    QList<std::shared_ptr<QBDatabaseResultSetRow>> rows() const;
    // The current row's position; -1 before the first next().
    qint64 currentPosition() const { return m_currentPosition; }

private:
    std::shared_ptr<QBDatabaseResultSet> m_internalResultSet;
    QStringList m_columnNames;
    qint64 m_currentPosition = -1;
    std::shared_ptr<QBDatabaseResultSetRow> m_currentRow;
};
