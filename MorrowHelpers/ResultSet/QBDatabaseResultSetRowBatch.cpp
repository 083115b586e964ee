#include "QBDatabaseResultSetRowBatch.h"

#include "ResultSet/QBDatabaseResultSetRowCells.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

using namespace QBRowCells;

namespace {

// The rows of a taken batch and the block their cells live in.
struct SharedBatch {
    std::unique_ptr<unsigned char[]> cells;
    std::unique_ptr<QBDatabaseResultSetRow[]> rows;
};

constexpr size_t ownedHeaderSize = 2 * sizeof(quint32);

} // namespace

QBDatabaseResultSetRowBatch::~QBDatabaseResultSetRowBatch()
{
    clearCurrentRow();
    for (const Pending& pending : m_rows) {
        if (!pending.ownedData)
            continue;
        // Let a row free the block and its values.
        QBDatabaseResultSetRow row;
        row.m_data = pending.ownedData;
        row.m_count = pending.count;
        row.m_capacity = pending.count;
        row.m_ownsData = 1;
    }
}

void QBDatabaseResultSetRowBatch::addCell(quint8 tag, quint64 slot)
{
    m_tags.push_back(tag);
    m_slots.push_back(slot);
}

void QBDatabaseResultSetRowBatch::addArea(quint8 areaKind, const char* bytes, qsizetype length)
{
    const size_t offset = m_text.size();
    if (offset + size_t(length) > 0x7FFFFFFFu) {
        // Past what a row's offsets address: kept as a value of its own.
        const QVariant value = areaKind == TextArea ? QVariant(textFrom(bytes, length))
                                                    : QVariant(bytesFrom(bytes, length));
        addCell(Other, quint64(quintptr(new QVariant(value))));
        m_rowHasOthers = true;
        return;
    }
    m_text.insert(m_text.end(), bytes, bytes + length);
    addCell(areaKind, areaSlot(quint32(offset), quint32(length)));
}

void QBDatabaseResultSetRowBatch::addNull()
{
    addCell(Null, 0);
}

void QBDatabaseResultSetRowBatch::addInteger(qint64 value)
{
    addCell(LongLong, quint64(value));
}

void QBDatabaseResultSetRowBatch::addDouble(double value)
{
    addCell(Double, bitsOf(value));
}

void QBDatabaseResultSetRowBatch::addText(const char* utf8, qsizetype length)
{
    if (length <= inlineLimit) {
        quint64 slot = 0;
        if (length > 0)
            std::memcpy(&slot, utf8, size_t(length));
        addCell(quint8(TextInline | (length << 4)), slot);
    } else {
        addArea(TextArea, utf8, length);
    }
}

void QBDatabaseResultSetRowBatch::addBytes(const char* bytes, qsizetype length)
{
    if (length <= inlineLimit) {
        quint64 slot = 0;
        if (length > 0)
            std::memcpy(&slot, bytes, size_t(length));
        addCell(quint8(BytesInline | (length << 4)), slot);
    } else {
        addArea(BytesArea, bytes, length);
    }
}

void QBDatabaseResultSetRowBatch::addValue(const QVariant& value)
{
    Encoded cell;
    if (!cell.encode(value)) {
        addCell(Other, quint64(quintptr(new QVariant(value))));
        m_rowHasOthers = true;
    } else if (cell.needsArea()) {
        addArea(cell.tag, cell.bytes, cell.length);
    } else {
        addCell(cell.tag, cell.slot);
    }
}

void QBDatabaseResultSetRowBatch::finishRow()
{
    const auto count = quint32(m_tags.size());
    const size_t slotBytes = size_t(count) * slotSize;
    Pending pending{0, count, nullptr};
    unsigned char* target = nullptr;
    if (m_rowHasOthers) {
        // The layout of QBDatabaseResultSetRow's own blocks.
        auto* block = static_cast<unsigned char*>(std::malloc(ownedHeaderSize + slotBytes + count + m_text.size()));
        if (!block)
            throw std::bad_alloc();
        const quint32 header[2] = {quint32(m_text.size()), quint32(m_text.size())};
        std::memcpy(block, header, sizeof header);
        pending.ownedData = block + ownedHeaderSize;
        target = pending.ownedData;
    } else {
        pending.offset = m_cells.size();
        m_cells.resize(m_cells.size() + slotBytes + count + m_text.size());
        target = m_cells.data() + pending.offset;
    }
    if (count > 0) {
        std::memcpy(target, m_slots.data(), slotBytes);
        std::memcpy(target + slotBytes, m_tags.data(), count);
    }
    if (!m_text.empty())
        std::memcpy(target + slotBytes + count, m_text.data(), m_text.size());
    m_rows.push_back(pending);
    // The values kept as QVariants now belong to the row.
    m_rowHasOthers = false;
    m_slots.clear();
    m_tags.clear();
    m_text.clear();
}

void QBDatabaseResultSetRowBatch::clearCurrentRow()
{
    if (m_rowHasOthers) {
        for (size_t index = 0; index < m_tags.size(); ++index) {
            if (kindOf(m_tags[index]) == Other)
                delete otherOf(m_slots[index]);
        }
    }
    m_rowHasOthers = false;
    m_slots.clear();
    m_tags.clear();
    m_text.clear();
}

QList<QBDatabaseResultSetRowPtr> QBDatabaseResultSetRowBatch::takeRows()
{
    QList<QBDatabaseResultSetRowPtr> result;
    if (m_rows.empty())
        return result;
    auto batch = std::make_shared<SharedBatch>();
    if (!m_cells.empty()) {
        batch->cells = std::make_unique_for_overwrite<unsigned char[]>(m_cells.size());
        std::memcpy(batch->cells.get(), m_cells.data(), m_cells.size());
    }
    batch->rows = std::make_unique<QBDatabaseResultSetRow[]>(m_rows.size());
    result.reserve(qsizetype(m_rows.size()));
    for (size_t index = 0; index < m_rows.size(); ++index) {
        const Pending& pending = m_rows[index];
        QBDatabaseResultSetRow& row = batch->rows[index];
        row.m_data = pending.ownedData ? pending.ownedData : batch->cells.get() + pending.offset;
        row.m_count = pending.count;
        row.m_capacity = pending.count;
        row.m_ownsData = pending.ownedData ? 1 : 0;
        if (pending.count == 0 && !pending.ownedData)
            row.m_data = nullptr;
        // Each row shares the batch's lifetime.
        result.append(QBDatabaseResultSetRowPtr(batch, &row));
    }
    m_rows.clear();
    m_cells.clear();
    return result;
}
