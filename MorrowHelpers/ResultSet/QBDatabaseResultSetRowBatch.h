#pragma once

#include "MorrowHelpersExport.h"

#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRow.h>

#include <QList>
#include <QVariant>

#include <cstring>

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
    void addNull() { addCell(nullTag, nullptr, 0); }
    void addInteger(qint64 value)
    {
        // Little-endian: the low bytes hold the value, its sign in the
        // highest one kept. All eight are written, only those are kept.
        const auto magnitude = quint64(value ^ (value >> 63));
        const auto length = quint32((65 - __builtin_clzll(magnitude | 1) + 7) / 8);
        if (m_cellCount < m_tags.size() && m_data.size() - m_dataSize >= sizeof value) {
            std::memcpy(m_data.data() + m_dataSize, &value, sizeof value);
            m_dataSize += length;
            m_tags[m_cellCount] = integerTag;
            m_ends[m_cellCount] = m_dataSize;
            ++m_cellCount;
        } else {
            addCellGrowing(integerTag, &value, length);
        }
    }
    // A server's decimal integer text (an optional '-', digits); false, and
    // nothing added, when it is none or does not fit 64 bits.
    bool addIntegerText(const char* text, qsizetype length);
    void addDouble(double value)
    {
        const auto narrow = float(value);
        // Kept in four bytes when a float holds it exactly (NaN never compares equal).
        if (double(narrow) == value)
            addCell(doubleTag, &narrow, sizeof narrow);
        else
            addCell(doubleTag, &value, sizeof value);
    }
    // UTF-8 text, read back as a QString.
    void addText(const char* utf8, qsizetype length) { addCell(textTag, utf8, size_t(length)); }
    // Bytes, read back as a QByteArray (empty, never null).
    void addBytes(const char* bytes, qsizetype length) { addCell(bytesTag, bytes, size_t(length)); }
    // An exact decimal from a server's text, read back as a QBDecimal; stored
    // as a text is, so a million of them cost no allocation. Text that is no
    // decimal number is kept as a text, and the answer is false.
    bool addDecimal(const char* text, qsizetype length);
    // The same for a text QBDecimal::isPlain accepts, without checking it.
    void addPlainDecimal(const char* text, qsizetype length) { addCell(decimalTag, text, size_t(length)); }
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

    // The packed tags of the cells added inline (QBRowCells' kinds).
    static constexpr quint8 nullTag = 0;
    static constexpr quint8 integerTag = 1;
    static constexpr quint8 doubleTag = 5;
    static constexpr quint8 textTag = 7;
    static constexpr quint8 bytesTag = 9;
    static constexpr quint8 decimalTag = 14;
    // The room the current row's bytes may take before the slow road checks
    // for cells past what a row addresses.
    static constexpr size_t inlineDataRoom = 0x40000000;

    QBDatabaseResultSetRow* placeRow(size_t cellBytes, unsigned char** cells);
    // The common case inline: room for the cell and its bytes.
    void addCell(quint8 tag, const void* bytes, size_t length)
    {
        if (m_cellCount < m_tags.size() && length <= m_data.size() - m_dataSize) {
            if (length > 0)
                std::memcpy(m_data.data() + m_dataSize, bytes, length);
            m_dataSize += quint32(length);
            m_tags[m_cellCount] = tag;
            m_ends[m_cellCount] = m_dataSize;
            ++m_cellCount;
        } else {
            addCellGrowing(tag, bytes, length);
        }
    }
    void addCellGrowing(quint8 tag, const void* bytes, size_t length);
    void addSigned(quint8 tag, qint64 value);
    void addUnsigned(quint8 tag, quint64 value);
    unsigned char* reserveData(size_t length);
    void clearCurrentRow();

    // The current row, packed as its row will be but with 4-byte ends; the
    // vectors only grow, their used parts are the counts.
    std::vector<quint8> m_tags;
    std::vector<quint32> m_ends;
    std::vector<unsigned char> m_data;
    quint32 m_cellCount = 0;
    quint32 m_dataSize = 0;
    bool m_rowHasOthers = false;
    // The block rows go into, and the size of the next one.
    BlockPtr m_block;
    size_t m_nextBlockSize;
    // The finished rows, and each block they live in with the index of its first row.
    std::vector<QBDatabaseResultSetRow*> m_rows;
    std::vector<std::pair<BlockPtr, size_t>> m_rowBlocks;
};
