#include "QBDatabaseResultSetRow.h"

#include "ResultSet/QBDatabaseResultSetRowCells.h"

#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Platform/QBRange.h>
#include <QBCore/QBCoreConstants.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

// An owned block starts with two words: text bytes used and text room.
constexpr size_t headerSize = 2 * sizeof(quint32);
constexpr qint64 maximumCapacity = (qint64(1) << 28) - 1;

quint32* headerOf(unsigned char* data)
{
    return reinterpret_cast<quint32*>(data - headerSize);
}

unsigned char* allocateOwned(quint32 capacity, quint32 textCapacity)
{
    auto* block = static_cast<unsigned char*>(std::malloc(headerSize + size_t(capacity) * 9 + textCapacity));
    if (!block)
        throw std::bad_alloc();
    const quint32 header[2] = {0, textCapacity};
    std::memcpy(block, header, sizeof header);
    return block + headerSize;
}

// The bytes the cells' area texts take.
quint64 areaBytes(const unsigned char* data, quint32 count, quint32 capacity)
{
    using namespace QBRowCells;
    quint64 total = 0;
    const unsigned char* tags = data + size_t(capacity) * slotSize;
    for (quint32 index = 0; index < count; ++index) {
        const quint8 kind = kindOf(tags[index]);
        if (isAreaKind(kind))
            total += readSlot(data + size_t(index) * slotSize) >> 32;
    }
    return total;
}

// A new owned block holding the cells of a block, area texts packed; the
// cells' own QVariants are cloned or taken over.
unsigned char* buildOwned(const unsigned char* data, quint32 count, quint32 capacity, quint32 newCapacity,
                          quint64 extraText, bool cloneOthers)
{
    using namespace QBRowCells;
    const quint64 used = data ? areaBytes(data, count, capacity) : 0;
    if (used + extraText > 0xFFFFFFFFull)
        throw std::bad_alloc();
    unsigned char* result = allocateOwned(newCapacity, quint32(used + extraText));
    if (!data)
        return result;
    const unsigned char* tags = data + size_t(capacity) * slotSize;
    const unsigned char* text = tags + capacity;
    unsigned char* newTags = result + size_t(newCapacity) * slotSize;
    unsigned char* newText = newTags + newCapacity;
    quint32 fill = 0;
    for (quint32 index = 0; index < count; ++index) {
        const quint8 tag = tags[index];
        quint64 slot = readSlot(data + size_t(index) * slotSize);
        const quint8 kind = kindOf(tag);
        if (isAreaKind(kind)) {
            const quint32 length = quint32(slot >> 32);
            std::memcpy(newText + fill, text + quint32(slot), length);
            slot = areaSlot(fill, length);
            fill += length;
        } else if (kind == Other && cloneOthers) {
            slot = quint64(quintptr(new QVariant(*otherOf(slot))));
        }
        writeSlot(result + size_t(index) * slotSize, slot);
        newTags[index] = tag;
    }
    headerOf(result)[0] = fill;
    return result;
}

// A new owned block holding a packed row's cells; values kept as QVariants
// (only while a batch builds the row) are cloned or taken over.
unsigned char* buildOwnedFromPacked(const unsigned char* cells, quint32 count, quint32 width, quint32 newCapacity,
                                    quint64 extraText, bool cloneOthers)
{
    using namespace QBRowCells;
    const Packed packed(cells, count, width);
    quint64 used = 0;
    for (quint32 index = 0; index < count; ++index) {
        qsizetype length = 0;
        packed.bytesOf(index, &length);
        const quint8 kind = kindOf(packed.tags[index]);
        if ((kind == TextInline || kind == BytesInline || kind == DecimalInline) && length > inlineLimit)
            used += quint64(length);
    }
    if (used + extraText > 0xFFFFFFFFull)
        throw std::bad_alloc();
    unsigned char* result = allocateOwned(newCapacity, quint32(used + extraText));
    unsigned char* newTags = result + size_t(newCapacity) * slotSize;
    unsigned char* newText = newTags + newCapacity;
    quint32 fill = 0;
    for (quint32 index = 0; index < count; ++index) {
        qsizetype length = 0;
        const unsigned char* bytes = packed.bytesOf(index, &length);
        Unpacked cell = unpack(packed.tags[index], bytes, length);
        if (cell.bytes) {
            std::memcpy(newText + fill, cell.bytes, size_t(cell.length));
            cell.slot = areaSlot(fill, quint32(cell.length));
            fill += quint32(cell.length);
        } else if (cell.tag == Other && cloneOthers) {
            cell.slot = quint64(quintptr(new QVariant(*otherOf(cell.slot))));
        }
        writeSlot(result + size_t(index) * slotSize, cell.slot);
        newTags[index] = cell.tag;
    }
    headerOf(result)[0] = fill;
    return result;
}

} // namespace

unsigned char* QBDatabaseResultSetRow::buildOwnedCells(quint32 newCapacity, quint64 extraText, bool cloneOthers) const
{
    if (m_packed)
        return buildOwnedFromPacked(m_data, m_count, packedWidth(), newCapacity, extraText, cloneOthers);
    return buildOwned(m_data, m_count, m_capacity, newCapacity, extraText, cloneOthers);
}

unsigned char* QBDatabaseResultSetRow::ownedFromPacked(const unsigned char* cells, quint32 count, quint32 width)
{
    return buildOwnedFromPacked(cells, count, width, count, 0, false);
}

QBDatabaseResultSetRow::QBDatabaseResultSetRow(qint64 capacity)
{
    if (capacity > 0)
        reserveCells(capacity);
}

QBDatabaseResultSetRow::QBDatabaseResultSetRow(const QBDatabaseResultSetRow& other)
    : m_resultSetRowIndex(other.m_resultSetRowIndex)
    , m_isNewRow(other.m_isNewRow)
{
    if (other.m_count > 0) {
        m_data = other.buildOwnedCells(other.m_count, 0, true);
        m_count = other.m_count;
        m_capacity = other.m_count;
        m_ownsData = 1;
    }
}

QBDatabaseResultSetRow::QBDatabaseResultSetRow(QBDatabaseResultSetRow&& other) noexcept
    : m_resultSetRowIndex(other.m_resultSetRowIndex)
    , m_isNewRow(other.m_isNewRow)
{
    *this = std::move(other);
}

QBDatabaseResultSetRow& QBDatabaseResultSetRow::operator=(const QBDatabaseResultSetRow& other)
{
    if (this != &other) {
        QBDatabaseResultSetRow copy(other);
        *this = std::move(copy);
    }
    return *this;
}

QBDatabaseResultSetRow& QBDatabaseResultSetRow::operator=(QBDatabaseResultSetRow&& other) noexcept
{
    if (this == &other)
        return *this;
    freeData();
    m_resultSetRowIndex = other.m_resultSetRowIndex;
    m_isNewRow = other.m_isNewRow;
    if (other.m_data && !other.m_ownsData) {
        // Cells in a batch's block live as long as the batch's rows: copy them.
        m_data = other.buildOwnedCells(other.m_count, 0, false);
        m_capacity = other.m_count;
    } else {
        m_data = other.m_data;
        m_capacity = other.m_capacity;
        other.m_data = nullptr;
        other.m_capacity = 0;
    }
    m_count = other.m_count;
    m_ownsData = m_data ? 1 : 0;
    m_packed = 0;
    other.m_count = 0;
    other.m_ownsData = 0;
    other.m_packed = 0;
    return *this;
}

QBDatabaseResultSetRow::~QBDatabaseResultSetRow()
{
    freeData();
}

void QBDatabaseResultSetRow::freeData()
{
    using namespace QBRowCells;
    if (m_data && m_ownsData) {
        const unsigned char* tags = m_data + size_t(m_capacity) * slotSize;
        for (quint32 index = 0; index < m_count; ++index) {
            if (kindOf(tags[index]) == Other)
                delete otherOf(readSlot(m_data + size_t(index) * slotSize));
        }
        std::free(m_data - headerSize);
    }
    m_data = nullptr;
    m_count = 0;
    m_capacity = 0;
    m_ownsData = 0;
    m_packed = 0;
}

QBDatabaseResultSetRowPtr QBDatabaseResultSetRow::array()
{
    return std::make_shared<QBDatabaseResultSetRow>();
}

QBDatabaseResultSetRowPtr QBDatabaseResultSetRow::arrayWithCapacity(qint64 capacity)
{
    return std::make_shared<QBDatabaseResultSetRow>(capacity);
}

QBDatabaseResultSetRowPtr QBDatabaseResultSetRow::rowWithResultSetRowIndex(quint64 resultSetRowIndex)
{
    auto row = std::make_shared<QBDatabaseResultSetRow>();
    row->m_resultSetRowIndex = resultSetRowIndex;
    return row;
}

QBDatabaseResultSetRowPtr QBDatabaseResultSetRow::rowWithArray(const QVariantList& values)
{
    auto row = std::make_shared<QBDatabaseResultSetRow>();
    row->addObjectsFrom(values);
    return row;
}

QBDatabaseResultSetRowPtr QBDatabaseResultSetRow::arrayWithCells(const QList<QBDatabaseResultSetRowPtr>& rows)
{
    auto row = std::make_shared<QBDatabaseResultSetRow>(rows.size());
    for (const QBDatabaseResultSetRowPtr& cell : rows)
        row->addObject(cell ? QVariant::fromValue(cell) : QVariant());
    return row;
}

QBDatabaseResultSetRowPtr QBDatabaseResultSetRow::copy() const
{
    return std::make_shared<QBDatabaseResultSetRow>(*this);
}

QVariant QBDatabaseResultSetRow::objectAtIndex(qint64 index) const
{
    using namespace QBRowCells;
    if (index < 0 || index >= qint64(m_count))
        return QVariant();
    if (m_packed) {
        const Packed packed(m_data, m_count, packedWidth());
        qsizetype length = 0;
        const unsigned char* bytes = packed.bytesOf(quint32(index), &length);
        return decodePacked(packed.tags[index], bytes, length);
    }
    const unsigned char* tags = m_data + size_t(m_capacity) * slotSize;
    return decode(tags[index], m_data + size_t(index) * slotSize, tags + m_capacity);
}

QBDatabaseResultSetRow::CellView QBDatabaseResultSetRow::cellViewAt(qint64 index) const
{
    using namespace QBRowCells;
    using Kind = CellView::Kind;
    CellView cell;
    if (index < 0 || index >= qint64(m_count))
        return cell;
    if (m_packed)
        return packedCellViewAt(quint32(index));
    const unsigned char* tags = m_data + size_t(m_capacity) * slotSize;
    const unsigned char* slot = m_data + size_t(index) * slotSize;
    const quint8 tag = tags[index];
    const quint64 bits = readSlot(slot);
    const auto* area = reinterpret_cast<const char*>(tags + m_capacity);
    switch (kindOf(tag)) {
    case Null:
        break;
    case LongLong:
        cell.kind = Kind::Signed;
        cell.signedValue = valueOf<qint64>(bits);
        break;
    case Int:
        cell.kind = Kind::Signed;
        cell.signedValue = valueOf<int>(bits);
        break;
    case ULongLong:
        cell.kind = Kind::Unsigned;
        cell.unsignedValue = bits;
        break;
    case UInt:
        cell.kind = Kind::Unsigned;
        cell.unsignedValue = valueOf<uint>(bits);
        break;
    case Double:
        cell.kind = Kind::Double;
        cell.doubleValue = valueOf<double>(bits);
        break;
    case Bool:
        cell.kind = Kind::Bool;
        cell.boolValue = bits != 0;
        break;
    case TextInline:
    case BytesInline:
    case DecimalInline:
        cell.kind = kindOf(tag) == TextInline ? Kind::Text : kindOf(tag) == BytesInline ? Kind::Bytes : Kind::Decimal;
        cell.data = reinterpret_cast<const char*>(slot);
        cell.size = tag >> 4;
        break;
    case TextArea:
    case BytesArea:
    case DecimalArea:
        cell.kind = kindOf(tag) == TextArea ? Kind::Text : kindOf(tag) == BytesArea ? Kind::Bytes : Kind::Decimal;
        cell.data = area + quint32(bits);
        cell.size = qsizetype(bits >> 32);
        break;
    case NullText:
        cell.kind = Kind::NullText;
        break;
    case NullBytes:
        cell.kind = Kind::NullBytes;
        break;
    default:
        cell.kind = Kind::Other;
        cell.other = otherOf(bits);
        break;
    }
    return cell;
}

QBDatabaseResultSetRow::CellView QBDatabaseResultSetRow::packedCellViewAt(quint32 index) const
{
    using namespace QBRowCells;
    using Kind = CellView::Kind;
    CellView cell;
    const Packed packed(m_data, m_count, packedWidth());
    qsizetype length = 0;
    const unsigned char* bytes = packed.bytesOf(index, &length);
    switch (kindOf(packed.tags[index])) {
    case LongLong:
    case Int:
        cell.kind = Kind::Signed;
        cell.signedValue = packedSigned(bytes, length);
        break;
    case ULongLong:
    case UInt:
        cell.kind = Kind::Unsigned;
        cell.unsignedValue = packedUnsigned(bytes, length);
        break;
    case Double:
        cell.kind = Kind::Double;
        cell.doubleValue = packedDouble(bytes, length);
        break;
    case Bool:
        cell.kind = Kind::Bool;
        cell.boolValue = length > 0;
        break;
    case TextInline:
    case BytesInline:
    case DecimalInline: {
        const quint8 kind = kindOf(packed.tags[index]);
        cell.kind = kind == TextInline ? Kind::Text : kind == BytesInline ? Kind::Bytes : Kind::Decimal;
        cell.data = reinterpret_cast<const char*>(bytes);
        cell.size = length;
        break;
    }
    case NullText:
        cell.kind = Kind::NullText;
        break;
    case NullBytes:
        cell.kind = Kind::NullBytes;
        break;
    default:
        break;
    }
    return cell;
}

qint64 QBDatabaseResultSetRow::indexOfObject(const QVariant& value) const
{
    for (quint32 index = 0; index < m_count; ++index) {
        if (objectAtIndex(index) == value)
            return index;
    }
    return QBNotFound;
}

QVariantList QBDatabaseResultSetRow::asArray() const
{
    QVariantList cells;
    cells.reserve(m_count);
    for (quint32 index = 0; index < m_count; ++index)
        cells.append(objectAtIndex(index));
    return cells;
}

void QBDatabaseResultSetRow::makeOwned(quint32 capacity, quint32 extraText)
{
    unsigned char* data = buildOwnedCells(capacity, extraText, false);
    if (m_data && m_ownsData)
        std::free(m_data - headerSize);
    m_data = data;
    m_capacity = capacity;
    m_ownsData = 1;
    m_packed = 0;
}

void QBDatabaseResultSetRow::reserveCells(qint64 capacity)
{
    if (capacity > maximumCapacity)
        throw std::bad_alloc();
    if (m_ownsData && capacity <= qint64(m_capacity))
        return;
    quint32 wanted = quint32(std::max<qint64>(capacity, m_count));
    if (m_ownsData)
        wanted = quint32(std::min<qint64>(maximumCapacity, std::max<qint64>(wanted, qint64(m_capacity) * 2)));
    makeOwned(wanted, 0);
}

void QBDatabaseResultSetRow::releaseCell(quint32 index)
{
    using namespace QBRowCells;
    unsigned char* tags = m_data + size_t(m_capacity) * slotSize;
    if (kindOf(tags[index]) == Other)
        delete otherOf(readSlot(m_data + size_t(index) * slotSize));
    tags[index] = Null;
}

void QBDatabaseResultSetRow::storeCell(quint32 index, const QVariant& value)
{
    using namespace QBRowCells;
    Encoded cell;
    if (!cell.encode(value)) {
        cell.tag = Other;
        cell.slot = quint64(quintptr(new QVariant(value)));
    } else if (cell.needsArea()) {
        quint32* header = headerOf(m_data);
        if (quint64(header[0]) + quint64(cell.length) > header[1]) {
            // The text bytes sit at the block's end: grow them in place.
            const quint64 wanted = quint64(header[0]) + quint64(cell.length) + std::max<quint64>(header[0], 32);
            if (wanted > 0xFFFFFFFFull)
                throw std::bad_alloc();
            const size_t bytes = headerSize + size_t(m_capacity) * 9 + size_t(wanted);
            auto* block = static_cast<unsigned char*>(std::realloc(m_data - headerSize, bytes));
            if (!block)
                throw std::bad_alloc();
            m_data = block + headerSize;
            header = headerOf(m_data);
            header[1] = quint32(wanted);
        }
        unsigned char* text = m_data + size_t(m_capacity) * 9;
        std::memcpy(text + header[0], cell.bytes, size_t(cell.length));
        cell.slot = areaSlot(header[0], quint32(cell.length));
        header[0] += quint32(cell.length);
    }
    writeSlot(m_data + size_t(index) * slotSize, cell.slot);
    m_data[size_t(m_capacity) * slotSize + index] = cell.tag;
}

void QBDatabaseResultSetRow::addObject(const QVariant& value)
{
    using namespace QBRowCells;
    if (!m_ownsData || m_count == m_capacity)
        reserveCells(qint64(m_count) + 1);
    const quint32 index = m_count++;
    m_data[size_t(m_capacity) * slotSize + index] = Null;
    storeCell(index, value);
}

void QBDatabaseResultSetRow::addObjectsFrom(const QVariantList& values)
{
    reserveCells(qint64(m_count) + values.size());
    for (const QVariant& value : values)
        addObject(value);
}

void QBDatabaseResultSetRow::insertObject(const QVariant& value, qint64 index)
{
    using namespace QBRowCells;
    Q_ASSERT(index >= 0 && index <= qint64(m_count));
    if (index < 0 || index > qint64(m_count))
        return;
    if (!m_ownsData || m_count == m_capacity)
        reserveCells(qint64(m_count) + 1);
    const auto at = quint32(index);
    unsigned char* tags = m_data + size_t(m_capacity) * slotSize;
    std::memmove(m_data + size_t(at + 1) * slotSize, m_data + size_t(at) * slotSize, size_t(m_count - at) * slotSize);
    std::memmove(tags + at + 1, tags + at, m_count - at);
    tags[at] = Null;
    ++m_count;
    storeCell(at, value);
}

void QBDatabaseResultSetRow::replaceObjectAt(qint64 index, const QVariant& value)
{
    using namespace QBRowCells;
    Q_ASSERT(index >= 0 && index < qint64(m_count));
    if (index < 0 || index >= qint64(m_count))
        return;
    if (!m_ownsData) {
        // A batch row's cells are its own: a value that needs no text bytes
        // is written in place where the row has slots.
        Encoded cell;
        if (!m_packed && cell.encode(value) && !cell.needsArea()) {
            writeSlot(m_data + size_t(index) * slotSize, cell.slot);
            m_data[size_t(m_capacity) * slotSize + size_t(index)] = cell.tag;
            return;
        }
        makeOwned(m_count, 0);
    }
    releaseCell(quint32(index));
    storeCell(quint32(index), value);
}

void QBDatabaseResultSetRow::moveObject(qint64 from, qint64 to)
{
    using namespace QBRowCells;
    Q_ASSERT(from >= 0 && from < qint64(m_count) && to >= 0 && to < qint64(m_count));
    if (from < 0 || from >= qint64(m_count) || to < 0 || to >= qint64(m_count) || from == to)
        return;
    // Cells only change places, so a batch row moves them in place too: a
    // column moved in the grid moves it in every row.
    if (m_packed) {
        movePackedCell(quint32(from), quint32(to));
        return;
    }
    unsigned char* tags = m_data + size_t(m_capacity) * slotSize;
    const quint64 slot = readSlot(m_data + size_t(from) * slotSize);
    const quint8 tag = tags[from];
    if (from < to) {
        std::memmove(m_data + size_t(from) * slotSize, m_data + size_t(from + 1) * slotSize, size_t(to - from) * slotSize);
        std::memmove(tags + from, tags + from + 1, size_t(to - from));
    } else {
        std::memmove(m_data + size_t(to + 1) * slotSize, m_data + size_t(to) * slotSize, size_t(from - to) * slotSize);
        std::memmove(tags + to + 1, tags + to, size_t(from - to));
    }
    writeSlot(m_data + size_t(to) * slotSize, slot);
    tags[to] = tag;
}

void QBDatabaseResultSetRow::movePackedCell(quint32 from, quint32 to)
{
    using namespace QBRowCells;
    const Packed packed(m_data, m_count, packedWidth());
    const auto startOf = [&](quint32 index) { return index == 0 ? 0 : packed.endOf(index - 1); };
    const quint32 low = std::min(from, to);
    const quint32 high = std::max(from, to);
    std::vector<quint32> ends(high - low + 1);
    for (quint32 index = low; index <= high; ++index)
        ends[index - low] = packed.endOf(index);
    const quint32 length = packed.endOf(from) - startOf(from);
    auto* data = const_cast<unsigned char*>(packed.data);
    unsigned char* first = data + startOf(low);
    unsigned char* last = data + packed.endOf(high);
    unsigned char* tags = m_data;
    const quint8 tag = tags[from];
    if (from < to) {
        std::rotate(first, first + length, last);
        std::memmove(tags + from, tags + from + 1, to - from);
        for (quint32 index = from; index < to; ++index)
            ends[index - low] = ends[index - low + 1] - length;
    } else {
        std::rotate(first, last - length, last);
        std::memmove(tags + to + 1, tags + to, from - to);
        for (quint32 index = from; index > to; --index)
            ends[index - low] = ends[index - low - 1] + length;
        ends[0] = startOf(to) + length;
    }
    tags[to] = tag;
    unsigned char* endBytes = m_data + m_count;
    const quint32 width = packedWidth();
    for (quint32 index = low; index <= high; ++index) {
        const quint32 end = ends[index - low];
        if (width == 1)
            endBytes[index] = quint8(end);
        else if (width == 2) {
            const auto value = quint16(end);
            std::memcpy(endBytes + size_t(index) * 2, &value, sizeof value);
        } else
            std::memcpy(endBytes + size_t(index) * 4, &end, sizeof end);
    }
}

void QBDatabaseResultSetRow::removeObjectAt(qint64 index)
{
    using namespace QBRowCells;
    Q_ASSERT(index >= 0 && index < qint64(m_count));
    if (index < 0 || index >= qint64(m_count))
        return;
    if (!m_ownsData)
        makeOwned(m_count, 0);
    const auto at = quint32(index);
    releaseCell(at);
    unsigned char* tags = m_data + size_t(m_capacity) * slotSize;
    std::memmove(m_data + size_t(at) * slotSize, m_data + size_t(at + 1) * slotSize,
                 size_t(m_count - at - 1) * slotSize);
    std::memmove(tags + at, tags + at + 1, m_count - at - 1);
    --m_count;
}

void QBDatabaseResultSetRow::removeObject(const QVariant& value)
{
    using namespace QBRowCells;
    // No cell is ever missing, so a missing value matches none.
    if (!value.isValid() || indexOfObject(value) == QBNotFound)
        return;
    if (!m_ownsData)
        makeOwned(m_count, 0);
    unsigned char* tags = m_data + size_t(m_capacity) * slotSize;
    quint32 write = 0;
    for (quint32 read = 0; read < m_count; ++read) {
        if (objectAtIndex(read) == value) {
            releaseCell(read);
            continue;
        }
        if (write != read) {
            std::memcpy(m_data + size_t(write) * slotSize, m_data + size_t(read) * slotSize, slotSize);
            tags[write] = tags[read];
        }
        ++write;
    }
    m_count = write;
}

bool QBDatabaseResultSetRow::setObject(const QVariant& value, qint64 index, QBError* error)
{
    if (index >= 0 && index < qint64(m_count)) {
        replaceObjectAt(index, value);
        return true;
    }
    if (index == qint64(m_count)) {
        addObject(value);
        return true;
    }
    const QString message = QStringLiteral("Index %1 out of bounds (%2)").arg(index).arg(m_count);
    QBLog(message);
    QBSetError(error, QBError::withDescription(QBApplicationIdentifier, 1, message));
    return false;
}

void QBDatabaseResultSetRow::squeeze()
{
    if (!m_ownsData)
        return;
    if (m_count == 0) {
        freeData();
        return;
    }
    quint32* header = headerOf(m_data);
    if (m_capacity != m_count) {
        makeOwned(m_count, 0);
    } else if (header[1] > header[0]) {
        const size_t bytes = headerSize + size_t(m_capacity) * 9 + header[0];
        if (auto* block = static_cast<unsigned char*>(std::realloc(m_data - headerSize, bytes))) {
            m_data = block + headerSize;
            header = headerOf(m_data);
            header[1] = header[0];
        }
    }
}
