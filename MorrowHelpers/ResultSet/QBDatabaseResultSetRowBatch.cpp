/*
 * Collects the cells of one unfinished row in three growing vectors (a tag per cell, the end
 * offset of its bytes, and the bytes themselves), then packs them when the row is finished. The
 * add functions reduce values to a tag and as few bytes as they need, falling back to a heap
 * QVariant for what has no compact form. finishRow copies the row into a shared block, or builds
 * it a block of its own when it is large or holds such QVariants, and resets the counters.
 * takeRows then hands out pointers that keep the whole block alive, while the batch goes on
 * filling the same block.
 */
#include "QBDatabaseResultSetRowBatch.h"

#include "ResultSet/QBDatabaseResultSetRowBlock.h"
#include "ResultSet/QBDatabaseResultSetRowCells.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Blocks start small, for one-row results, and grow fourfold up to huge pages.
constexpr size_t firstBlockSize = 512;
// Longer rows get a block of their own rather than crowding a shared one.
constexpr size_t largeRowBytes = 64 * 1024;

} // namespace

QBDatabaseResultSetRowBatch::QBDatabaseResultSetRowBatch() : m_nextBlockSize(firstBlockSize)
{
    // The header spells these tag numbers out for its inline adders, so a change to the kinds in
    // QBRowCells must be repeated there.
    static_assert(nullTag == QBRowCells::Null);
    static_assert(integerTag == QBRowCells::LongLong);
    static_assert(doubleTag == QBRowCells::Double);
    static_assert(textTag == QBRowCells::TextInline);
    static_assert(bytesTag == QBRowCells::BytesInline);
    static_assert(decimalTag == QBRowCells::DecimalInline);
    static_assert(inlineDataRoom < size_t(QBRowCells::Encoded::areaLimit) - 8);
}

QBDatabaseResultSetRowBatch::~QBDatabaseResultSetRowBatch()
{
    clearCurrentRow();
    // Untaken rows go with their blocks.
    m_rows.clear();
    // Dropped before the count below is read: these entries share the block too and would make it
    // look used by taken rows.
    m_rowBlocks.clear();
    if (m_block && m_block.use_count() > 1)
        QBDatabaseResultSetRowBlock::releaseUnusedLater(std::move(m_block));
}

QBDatabaseResultSetRow* QBDatabaseResultSetRowBatch::placeRow(size_t cellBytes, unsigned char** cells)
{
    // A row never spans two blocks. The block left behind lives on through m_rowBlocks or the rows
    // already taken from it.
    if (!m_block || !m_block->fits(cellBytes)) {
        const size_t needed = QBDatabaseResultSetRowBlock::footprint(cellBytes);
        size_t size = m_nextBlockSize;
        // Aims for room for at least four rows like this one: with 1000 bytes needed, 512 grows to
        // 2048 and then 8192, unless hugeSize stops it earlier. The max below still fits a single
        // row larger than that.
        while (size < needed * 4 && size < QBDatabaseResultSetRowBlock::hugeSize)
            size *= 4;
        const bool firstHuge = !m_block || m_block->size() < QBDatabaseResultSetRowBlock::hugeSize;
        m_block = std::make_shared<QBDatabaseResultSetRowBlock>(std::max(size, needed), firstHuge);
        m_nextBlockSize = std::min(size * 4, QBDatabaseResultSetRowBlock::hugeSize);
    }
    QBDatabaseResultSetRow* row = m_block->placeRow(cellBytes, cells);
    // Also true for the first row after takeRows, which opens a new group at index 0 in a block
    // already in use.
    if (m_rowBlocks.empty() || m_rowBlocks.back().first != m_block)
        m_rowBlocks.emplace_back(m_block, m_rows.size());
    m_rows.push_back(row);
    return row;
}

void QBDatabaseResultSetRowBatch::addCellGrowing(quint8 tag, const void* bytes, size_t length)
{
    using namespace QBRowCells;
    // Eight bytes are held back for the pointer that stands in for an oversized value. That
    // pointer comes back here tagged Other, which skips this test, so the detour is taken once.
    if (tag != Other && size_t(m_dataSize) + length > size_t(Encoded::areaLimit) - sizeof(quint64)) {
        // Past what a row's ends address: kept as a value of its own.
        const auto* data = static_cast<const char*>(bytes);
        const quint8 kind = kindOf(tag);
        auto* value = new QVariant(kind == TextInline      ? QVariant(textFrom(data, qsizetype(length)))
                                   : kind == DecimalInline ? decimalFrom(data, qsizetype(length))
                                                           : QVariant(bytesFrom(data, qsizetype(length))));
        const auto pointer = quint64(quintptr(value));
        m_rowHasOthers = true;
        addCellGrowing(Other, &pointer, sizeof pointer);
        return;
    }
    // Both vectors grow together because the inline adders compare the cell count with m_tags
    // alone.
    if (m_cellCount == m_tags.size()) {
        const size_t grown = std::max<size_t>(m_tags.size() * 2, 16);
        m_tags.resize(grown);
        m_ends.resize(grown);
    }
    const size_t needed = size_t(m_dataSize) + length;
    if (needed > m_data.size()) {
        // Beyond inlineDataRoom the room is exactly what is needed, so every
        // further cell comes back here.
        size_t room = std::max<size_t>(m_data.size() * 2, 256);
        // With 256 bytes held, a need of 300 gives 512 and a need of 2000 gives 2000.
        room = needed > inlineDataRoom ? needed : std::min(std::max(room, needed), inlineDataRoom);
        m_data.resize(room);
    }
    // Both room checks now hold, so this stores the cell and does not return here.
    addCell(tag, bytes, length);
}

void QBDatabaseResultSetRowBatch::addSigned(quint8 tag, qint64 value)
{
    using namespace QBRowCells;
    // Little-endian: the low bytes are the value's.
    const quint64 bits = quint64(value);
    addCell(tag, &bits, size_t(signedByteCount(value)));
}

void QBDatabaseResultSetRowBatch::addUnsigned(quint8 tag, quint64 value)
{
    using namespace QBRowCells;
    addCell(tag, &value, size_t(unsignedByteCount(value)));
}

bool QBDatabaseResultSetRowBatch::addIntegerText(const char* text, qsizetype length)
{
    const bool negative = length > 0 && text[0] == '-';
    const qsizetype first = negative ? 1 : 0;
    // 19 digits stay below 2^64; more are past 64 bits anyway.
    if (length <= first || length - first > 19)
        return false;
    quint64 magnitude = 0;
    for (qsizetype index = first; index < length; ++index) {
        // Characters below '0' wrap to huge unsigned values, so one comparison refuses them along
        // with those above '9'.
        const auto digit = unsigned(text[index] - '0');
        if (digit > 9)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    constexpr quint64 signedLimit = quint64(1) << 63;
    // The negative range reaches one further: -9223372036854775808 is accepted,
    // 9223372036854775808 is not.
    if (negative ? magnitude > signedLimit : magnitude >= signedLimit)
        return false;
    // Negated while unsigned, since 2^63 has no positive qint64 to negate.
    addInteger(negative ? qint64(0 - magnitude) : qint64(magnitude));
    return true;
}

// Exactly one cell is added whatever the answer, unlike addIntegerText, so the caller must not add
// the text again after false.
bool QBDatabaseResultSetRowBatch::addDecimal(const char* text, qsizetype length)
{
    if (QBDecimal::isPlain(text, length)) {
        addPlainDecimal(text, length);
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
        // The current row owns this copy through the pointer bytes until finishRow passes it on or
        // clearCurrentRow deletes it.
        const auto pointer = quint64(quintptr(new QVariant(value)));
        m_rowHasOthers = true;
        addCell(Other, &pointer, sizeof pointer);
        return;
    }
    const quint8 kind = kindOf(cell.tag);
    switch (kind) {
    case LongLong:
        addSigned(kind, qint64(cell.slot));
        break;
    case Int:
        // Read back as an int first, so that a negative value keeps its sign when widened.
        addSigned(kind, valueOf<int>(cell.slot));
        break;
    case ULongLong:
    case UInt:
        addUnsigned(kind, cell.slot);
        break;
    case Double:
        addDouble(valueOf<double>(cell.slot));
        break;
    case Bool:
        // False takes no bytes at all, true takes one.
        addCell(Bool, &cell.slot, cell.slot != 0 ? 1 : 0);
        break;
    case TextInline:
    case BytesInline:
    case DecimalInline:
        addCell(kind, &cell.slot, size_t(cell.tag >> 4));
        break;
    // Packed cells get their length from the ends, so long values share the tag of the short ones.
    case TextArea:
        addCell(TextInline, cell.bytes, size_t(cell.length));
        break;
    case BytesArea:
        addCell(BytesInline, cell.bytes, size_t(cell.length));
        break;
    case DecimalArea:
        addCell(DecimalInline, cell.bytes, size_t(cell.length));
        break;
    default:
        addCell(kind, nullptr, 0);
        break;
    }
}

void QBDatabaseResultSetRowBatch::finishRow()
{
    using namespace QBRowCells;
    const quint32 count = m_cellCount;
    const quint32 width = packedWidthFor(m_dataSize);
    // An integer 5 and the text "abc" with one-byte ends take 8 bytes: tags 1 and 7, ends 1 and 4,
    // then four value bytes.
    const size_t cellBytes = size_t(count) * (1 + width) + m_dataSize;
    unsigned char* target = nullptr;
    QBDatabaseResultSetRow* row = nullptr;
    if (m_rowHasOthers || cellBytes > largeRowBytes) {
        // A row of its own, in QBDatabaseResultSetRow's own layout; the row
        // frees it and the values kept as QVariants now belong to it.
        std::vector<unsigned char> packed(size_t(count) * 5 + m_dataSize);
        std::memcpy(packed.data(), m_tags.data(), count);
        std::memcpy(packed.data() + count, m_ends.data(), size_t(count) * 4);
        if (m_dataSize > 0)
            std::memcpy(packed.data() + size_t(count) * 5, m_data.data(), m_dataSize);
        QBDatabaseResultSetRow owned;
        owned.m_data = QBDatabaseResultSetRow::ownedFromPacked(packed.data(), count, 4);
        owned.m_ownsData = 1;
        owned.m_capacity = count;
        owned.m_count = count;
        // Cleared before placeRow, which may throw: the QVariants belong to the owned row by now,
        // and clearCurrentRow must not delete them again.
        m_rowHasOthers = false;
        row = placeRow(0, &target);
        *row = std::move(owned);
    } else {
        row = placeRow(cellBytes, &target);
        row->m_data = count > 0 ? target : nullptr;
        // The field has two bits, so width 4 is stored as 3; packedWidth() turns it back.
        row->m_packed = count > 0 ? (width == 4 ? 3 : width) : 0;
        if (count > 0) {
            std::memcpy(target, m_tags.data(), count);
            unsigned char* ends = target + count;
            if (width == 1) {
                for (quint32 index = 0; index < count; ++index)
                    ends[index] = quint8(m_ends[index]);
            } else if (width == 2) {
                for (quint32 index = 0; index < count; ++index) {
                    const auto end = quint16(m_ends[index]);
                    // Copied bytewise because the ends follow the tags directly: after three tags
                    // they start at an odd offset.
                    std::memcpy(ends + size_t(index) * 2, &end, sizeof end);
                }
            } else {
                std::memcpy(ends, m_ends.data(), size_t(count) * 4);
            }
            if (m_dataSize > 0)
                std::memcpy(ends + size_t(count) * width, m_data.data(), m_dataSize);
        }
    }
    row->m_count = count;
    m_rowHasOthers = false;
    m_cellCount = 0;
    m_dataSize = 0;
}

void QBDatabaseResultSetRowBatch::clearCurrentRow()
{
    using namespace QBRowCells;
    if (m_rowHasOthers) {
        for (quint32 index = 0; index < m_cellCount; ++index) {
            if (kindOf(m_tags[index]) == Other) {
                quint64 pointer;
                // The end offset lies just past the pointer, hence the step back; the bytes before
                // it can have any length, so it may be unaligned.
                std::memcpy(&pointer, m_data.data() + m_ends[index] - sizeof pointer, sizeof pointer);
                delete otherOf(pointer);
            }
        }
    }
    m_rowHasOthers = false;
    m_cellCount = 0;
    m_dataSize = 0;
}

QList<QBDatabaseResultSetRowPtr> QBDatabaseResultSetRowBatch::takeRows()
{
    QList<QBDatabaseResultSetRowPtr> result;
    if (m_rows.empty())
        return result;
    result.reserve(qsizetype(m_rows.size()));
    for (size_t group = 0; group < m_rowBlocks.size(); ++group) {
        const BlockPtr& block = m_rowBlocks[group].first;
        // Groups starting at 0 and 3 among five rows cover 0 to 2 and 3 to 4.
        const size_t end = group + 1 < m_rowBlocks.size() ? m_rowBlocks[group + 1].second : m_rows.size();
        // Each row shares its block's lifetime.
        for (size_t index = m_rowBlocks[group].second; index < end; ++index)
            result.append(QBDatabaseResultSetRowPtr(block, m_rows[index]));
    }
    // Cells of a row not finished yet are untouched and go into a later take.
    m_rows.clear();
    m_rowBlocks.clear();
    return result;
}
