#pragma once

#include "MorrowHelpersExport.h"

#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRow.h>

#include <QList>
#include <QVariant>

#include <memory>
#include <utility>
#include <vector>

class QBDatabaseResultSetRowBlock;

// Builds the rows of a fetch without a heap block per row: rows and their
// cells go into large blocks shared by many rows, each living as long as any
// of its rows. Blocks grow with the fetch, so a one-row result takes little
// and a million rows take few, huge-page backed, blocks. A connector adds each
// row's cells in column order, finishes the row, and hands the taken rows to
// its result set; a builder is used by one thread at a time.
class MORROWHELPERS_EXPORT QBDatabaseResultSetRowBatch final {
public:
    QBDatabaseResultSetRowBatch();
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
    // An exact decimal from a server's text, read back as a QBDecimal; stored
    // as a text is, so a million of them cost no allocation. Text that is no
    // decimal number is kept as a text, and the answer is false.
    bool addDecimal(const char* text, qsizetype length);
    // Any value, as QBDatabaseResultSetRow::addObject stores it.
    void addValue(const QVariant& value);
    // Ends the current row.
    void finishRow();

    // Finished rows not taken yet.
    qsizetype rowCount() const { return qsizetype(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    // The finished rows, at position 0 each; the batch starts over empty.
    // Later rows may share a block with rows already taken.
    QList<QBDatabaseResultSetRowPtr> takeRows();

private:
    using BlockPtr = std::shared_ptr<QBDatabaseResultSetRowBlock>;

    QBDatabaseResultSetRow* placeRow(size_t cellBytes, unsigned char** cells);
    void addCell(quint8 tag, quint64 slot);
    void addArea(quint8 areaKind, const char* bytes, qsizetype length);
    void clearCurrentRow();

    // The current row.
    std::vector<quint64> m_slots;
    std::vector<quint8> m_tags;
    std::vector<char> m_text;
    bool m_rowHasOthers = false;
    // The block rows go into, and the size of the next one.
    BlockPtr m_block;
    size_t m_nextBlockSize;
    // The finished rows, and each block they live in with the index of its first row.
    std::vector<QBDatabaseResultSetRow*> m_rows;
    std::vector<std::pair<BlockPtr, size_t>> m_rowBlocks;
};
