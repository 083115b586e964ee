#include "QBDatabaseResultSetRowBatch.h"

#include "ResultSet/QBDatabaseResultSetRowBlock.h"
#include "ResultSet/QBDatabaseResultSetRowCells.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr size_t ownedHeaderSize = 2 * sizeof(quint32);
// Blocks start small, for one-row results, and grow fourfold up to huge pages.
constexpr size_t firstBlockSize = 512;
// Longer rows get a block of their own rather than crowding a shared one.
constexpr size_t largeRowBytes = 64 * 1024;

} // namespace

QBDatabaseResultSetRowBatch::QBDatabaseResultSetRowBatch() : m_nextBlockSize(firstBlockSize) {}

QBDatabaseResultSetRowBatch::~QBDatabaseResultSetRowBatch()
{
    clearCurrentRow();
    // Untaken rows go with their blocks.
    m_rows.clear();
    m_rowBlocks.clear();
    if (m_block && m_block.use_count() > 1)
        m_block->releaseUnused();
}

QBDatabaseResultSetRow* QBDatabaseResultSetRowBatch::placeRow(size_t cellBytes, unsigned char** cells)
{
    if (!m_block || !m_block->fits(cellBytes)) {
        const size_t needed = QBDatabaseResultSetRowBlock::footprint(cellBytes);
        size_t size = m_nextBlockSize;
        while (size < needed * 4 && size < QBDatabaseResultSetRowBlock::hugeSize)
            size *= 4;
        m_block = std::make_shared<QBDatabaseResultSetRowBlock>(std::max(size, needed));
        m_nextBlockSize = std::min(size * 4, QBDatabaseResultSetRowBlock::hugeSize);
    }
    QBDatabaseResultSetRow* row = m_block->placeRow(cellBytes, cells);
    if (m_rowBlocks.empty() || m_rowBlocks.back().first != m_block)
        m_rowBlocks.emplace_back(m_block, m_rows.size());
    m_rows.push_back(row);
    return row;
}

void QBDatabaseResultSetRowBatch::addCell(quint8 tag, quint64 slot)
{
    m_tags.push_back(tag);
    m_slots.push_back(slot);
}

void QBDatabaseResultSetRowBatch::addArea(quint8 areaKind, const char* bytes, qsizetype length)
{
    using namespace QBRowCells;
    const size_t offset = m_text.size();
    if (offset + size_t(length) > 0x7FFFFFFFu) {
        // Past what a row's offsets address: kept as a value of its own.
        const QVariant value = areaKind == TextArea      ? QVariant(textFrom(bytes, length))
                               : areaKind == DecimalArea ? decimalFrom(bytes, length)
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
    using namespace QBRowCells;
    addCell(Null, 0);
}

void QBDatabaseResultSetRowBatch::addInteger(qint64 value)
{
    using namespace QBRowCells;
    addCell(LongLong, quint64(value));
}

void QBDatabaseResultSetRowBatch::addDouble(double value)
{
    using namespace QBRowCells;
    addCell(Double, bitsOf(value));
}

void QBDatabaseResultSetRowBatch::addText(const char* utf8, qsizetype length)
{
    using namespace QBRowCells;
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
    using namespace QBRowCells;
    if (length <= inlineLimit) {
        quint64 slot = 0;
        if (length > 0)
            std::memcpy(&slot, bytes, size_t(length));
        addCell(quint8(BytesInline | (length << 4)), slot);
    } else {
        addArea(BytesArea, bytes, length);
    }
}

bool QBDatabaseResultSetRowBatch::addDecimal(const char* text, qsizetype length)
{
    using namespace QBRowCells;
    if (QBDecimal::isPlain(text, length)) {
        if (length <= inlineLimit) {
            quint64 slot = 0;
            std::memcpy(&slot, text, size_t(length));
            addCell(quint8(DecimalInline | (length << 4)), slot);
        } else {
            addArea(DecimalArea, text, length);
        }
        return true;
    }
    if (const std::optional<QBDecimal> decimal = QBDecimal::fromText(text, length)) {
        addValue(QVariant::fromValue(*decimal));
        return true;
    }
    addText(text, length);
    return false;
}

void QBDatabaseResultSetRowBatch::addValue(const QVariant& value)
{
    using namespace QBRowCells;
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
    using namespace QBRowCells;
    const auto count = quint32(m_tags.size());
    const size_t slotBytes = size_t(count) * slotSize;
    const size_t cellBytes = slotBytes + count + m_text.size();
    unsigned char* target = nullptr;
    QBDatabaseResultSetRow* row = nullptr;
    if (m_rowHasOthers || cellBytes > largeRowBytes) {
        // The layout of QBDatabaseResultSetRow's own blocks; the row frees it.
        auto* block = static_cast<unsigned char*>(std::malloc(ownedHeaderSize + cellBytes));
        if (!block)
            throw std::bad_alloc();
        try {
            row = placeRow(0, &target);
        } catch (...) {
            std::free(block);
            throw;
        }
        const quint32 header[2] = {quint32(m_text.size()), quint32(m_text.size())};
        std::memcpy(block, header, sizeof header);
        target = block + ownedHeaderSize;
        row->m_data = target;
        row->m_ownsData = 1;
    } else {
        row = placeRow(cellBytes, &target);
        row->m_data = count > 0 ? target : nullptr;
    }
    row->m_count = count;
    row->m_capacity = count;
    if (count > 0) {
        std::memcpy(target, m_slots.data(), slotBytes);
        std::memcpy(target + slotBytes, m_tags.data(), count);
    }
    if (!m_text.empty())
        std::memcpy(target + slotBytes + count, m_text.data(), m_text.size());
    // The values kept as QVariants now belong to the row.
    m_rowHasOthers = false;
    m_slots.clear();
    m_tags.clear();
    m_text.clear();
}

void QBDatabaseResultSetRowBatch::clearCurrentRow()
{
    using namespace QBRowCells;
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
    result.reserve(qsizetype(m_rows.size()));
    for (size_t group = 0; group < m_rowBlocks.size(); ++group) {
        const BlockPtr& block = m_rowBlocks[group].first;
        const size_t end = group + 1 < m_rowBlocks.size() ? m_rowBlocks[group + 1].second : m_rows.size();
        // Each row shares its block's lifetime.
        for (size_t index = m_rowBlocks[group].second; index < end; ++index)
            result.append(QBDatabaseResultSetRowPtr(block, m_rows[index]));
    }
    m_rows.clear();
    m_rowBlocks.clear();
    return result;
}
