#pragma once

#include "MorrowHelpersExport.h"

#include "ResultSet/QBDatabaseResultSetRow.h"

#include <QList>
#include <QVariant>

#include <vector>

// Builds the rows of one fetched batch without a heap block per row: the
// cells of every row go into one block shared by the batch, which lives as
// long as any of its rows. A connector adds each row's cells in column order,
// finishes the row, and hands the taken rows to its result set.
class MORROWHELPERS_EXPORT QBDatabaseResultSetRowBatch final {
public:
    QBDatabaseResultSetRowBatch() = default;
    ~QBDatabaseResultSetRowBatch();
    QBDatabaseResultSetRowBatch(const QBDatabaseResultSetRowBatch&) = delete;
    QBDatabaseResultSetRowBatch& operator=(const QBDatabaseResultSetRowBatch&) = delete;

    // Cells of the current row.
    void addNull();
    void addInteger(qint64 value);
    void addDouble(double value);
    // UTF-8 text, read back as a QString.
    void addText(const char* utf8, qsizetype length);
    // Bytes, read back as a QByteArray (empty, never null).
    void addBytes(const char* bytes, qsizetype length);
    // Any value, as QBDatabaseResultSetRow::addObject stores it.
    void addValue(const QVariant& value);
    // Ends the current row.
    void finishRow();

    // Finished rows not taken yet.
    qsizetype rowCount() const { return qsizetype(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    // The finished rows, at position 0 each; the batch starts over empty.
    QList<QBDatabaseResultSetRowPtr> takeRows();

private:
    struct Pending {
        size_t offset;
        quint32 count;
        // A row holding a value kept as a QVariant of its own gets an owned block.
        unsigned char* ownedData;
    };

    void addCell(quint8 tag, quint64 slot);
    void addArea(quint8 areaKind, const char* bytes, qsizetype length);
    void clearCurrentRow();

    // The current row.
    std::vector<quint64> m_slots;
    std::vector<quint8> m_tags;
    std::vector<char> m_text;
    bool m_rowHasOthers = false;
    // The finished rows.
    std::vector<unsigned char> m_cells;
    std::vector<Pending> m_rows;
};
