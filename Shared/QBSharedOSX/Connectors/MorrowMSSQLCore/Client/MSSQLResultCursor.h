#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>

#include <atomic>
#include <functional>
#include <vector>

struct tds_dblib_dbprocess;

// The rows of the handle's current result, read with dbnextrow as the
// filler asks. Cells go from dbdata straight into the grid's batch: numbers
// as numbers, decimals and money as exact decimal texts, dates and times as
// texts computed in UTC. Once cancelled, the next read sends the attention
// itself (from the thread reading) and ends the rows.
class MORROWMSSQLCORE_EXPORT MSSQLResultCursor : public DatabaseResultSet {
public:
    MSSQLResultCursor(tds_dblib_dbprocess* dbproc, std::function<bool()> isCancelled);
    ~MSSQLResultCursor() override;

    bool next(QBError* error = nullptr) override;
    QStringList columnNames() override;
    QVariantList columnTypes() override;
    qint64 numberOfAffectedRows() override;
    QVariant objectForColumnIndex(quint64 index) override;
    void addCurrentRowTo(QBDatabaseResultSetRowBatch& batch) override;

    // Whether reading stopped at a cancel (the attention was sent).
    bool wasCancelled() const { return m_cancelled; }
    // Summary rows (COMPUTE) met between the rows, their values as texts
    // (none for NULL), and their column names.
    const QList<QVariantList>& computeRows() const { return m_computeRows; }
    const QStringList& computeColumnNames() const { return m_computeNames; }

private:
    void readComputeRow(int computeId);

    tds_dblib_dbprocess* m_dbproc;
    std::function<bool()> m_isCancelled;
    QStringList m_names;
    QVariantList m_types;
    // The same codes, read per cell.
    std::vector<int> m_typeCodes;
    bool m_cancelled = false;
    QList<QVariantList> m_computeRows;
    QStringList m_computeNames;
};
