// The compact cell encoding shared by QBDatabaseResultSetRow and
// QBDatabaseResultSetRowBatch; private to the library.
#pragma once

#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Platform/QBNull.h>

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstring>

namespace QBRowCells {

// The low four bits of a tag; inline texts, bytes and decimals keep their
// length (0 to 8) in the high four. Packed rows use the inline kinds for
// texts, bytes and decimals of any length.
enum Kind : quint8 {
    Null = 0,
    LongLong,
    Int,
    ULongLong,
    UInt,
    Double,
    Bool,
    TextInline,
    TextArea,
    BytesInline,
    BytesArea,
    NullText,
    NullBytes,
    // A QVariant of its own, owned through the slot.
    Other,
    // A QBDecimal's text, stored like a text.
    DecimalInline,
    DecimalArea,
};
static_assert(DecimalArea <= 0x0F);

constexpr quint32 slotSize = 8;
constexpr qsizetype inlineLimit = 8;

inline quint8 kindOf(quint8 tag)
{
    return tag & 0x0F;
}

// Kinds whose bytes follow the row's slots and tags.
inline bool isAreaKind(quint8 kind)
{
    return kind == TextArea || kind == BytesArea || kind == DecimalArea;
}

inline quint64 readSlot(const unsigned char* slot)
{
    quint64 value;
    std::memcpy(&value, slot, sizeof value);
    return value;
}

inline void writeSlot(unsigned char* slot, quint64 value)
{
    std::memcpy(slot, &value, sizeof value);
}

// Area texts and bytes: offset into the row's text bytes in the low half,
// length in the high half.
inline quint64 areaSlot(quint32 offset, quint32 length)
{
    return quint64(offset) | (quint64(length) << 32);
}

inline QVariant* otherOf(quint64 slot)
{
    return reinterpret_cast<QVariant*>(quintptr(slot));
}

template <typename T>
quint64 bitsOf(T value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof value);
    return bits;
}

template <typename T>
T valueOf(quint64 bits)
{
    T value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline QString textFrom(const char* utf8, qsizetype length)
{
    // SQLite and the grid both tell an empty text from a missing one.
    if (length == 0)
        return QString(QLatin1String(""));
    return QString::fromUtf8(utf8, length);
}

inline QByteArray bytesFrom(const char* bytes, qsizetype length)
{
    return length == 0 ? QByteArray("", 0) : QByteArray(bytes, length);
}

// Only texts that QBDecimal kept are stored as decimals.
inline QVariant decimalFrom(const char* text, qsizetype length)
{
    return QVariant::fromValue(QBDecimal::fromText(text, length).value_or(QBDecimal()));
}

// The cell as a QVariant; textArea is where the row's text bytes start.
inline QVariant decode(quint8 tag, const unsigned char* slot, const unsigned char* textArea)
{
    const quint64 bits = readSlot(slot);
    switch (kindOf(tag)) {
    case Null:
        return QBNull();
    case LongLong:
        return QVariant(valueOf<qint64>(bits));
    case Int:
        return QVariant(valueOf<int>(bits));
    case ULongLong:
        return QVariant(valueOf<quint64>(bits));
    case UInt:
        return QVariant(valueOf<uint>(bits));
    case Double:
        return QVariant(valueOf<double>(bits));
    case Bool:
        return QVariant(bits != 0);
    case TextInline:
        return textFrom(reinterpret_cast<const char*>(slot), tag >> 4);
    case TextArea:
        return textFrom(reinterpret_cast<const char*>(textArea + quint32(bits)), qsizetype(bits >> 32));
    case BytesInline:
        return bytesFrom(reinterpret_cast<const char*>(slot), tag >> 4);
    case BytesArea:
        return bytesFrom(reinterpret_cast<const char*>(textArea + quint32(bits)), qsizetype(bits >> 32));
    case NullText:
        return QString();
    case NullBytes:
        return QByteArray();
    case DecimalInline:
        return decimalFrom(reinterpret_cast<const char*>(slot), tag >> 4);
    case DecimalArea:
        return decimalFrom(reinterpret_cast<const char*>(textArea + quint32(bits)), qsizetype(bits >> 32));
    default:
        return *otherOf(bits);
    }
}

// Packed rows (a batch's rows, never changed): one tag per cell, then each
// cell's end in the data (1, 2 or 4 bytes wide, as the data's size needs),
// then the cells' bytes. Integers keep only the bytes their value needs
// (none for 0), doubles that a float holds exactly four bytes, true one byte
// and false none, texts, bytes and decimal texts their bytes.
struct Packed {
    const unsigned char* tags = nullptr;
    const unsigned char* ends = nullptr;
    const unsigned char* data = nullptr;
    quint32 width = 1;

    Packed(const unsigned char* cells, quint32 count, quint32 endWidth)
        : tags(cells)
        , ends(cells + count)
        , data(cells + count + size_t(count) * endWidth)
        , width(endWidth)
    {
    }

    quint32 endOf(quint32 index) const
    {
        const unsigned char* at = ends + size_t(index) * width;
        switch (width) {
        case 1:
            return *at;
        case 2: {
            quint16 value;
            std::memcpy(&value, at, sizeof value);
            return value;
        }
        default: {
            quint32 value;
            std::memcpy(&value, at, sizeof value);
            return value;
        }
        }
    }

    // The cell's bytes: where they start, and how many.
    const unsigned char* bytesOf(quint32 index, qsizetype* length) const
    {
        const quint32 start = index == 0 ? 0 : endOf(index - 1);
        *length = qsizetype(endOf(index) - start);
        return data + start;
    }
};

// The end width a packed row with the given data size takes.
inline quint32 packedWidthFor(size_t dataSize)
{
    return dataSize <= 0xFF ? 1 : dataSize <= 0xFFFF ? 2 : 4;
}

// The bytes a signed value needs, its sign kept in the highest one.
inline int signedByteCount(qint64 value)
{
    const quint64 magnitude = quint64(value ^ (value >> 63));
    if (magnitude == 0)
        return value == 0 ? 0 : 1;
    const int bits = 64 - __builtin_clzll(magnitude) + 1;
    return (bits + 7) / 8;
}

inline int unsignedByteCount(quint64 value)
{
    return value == 0 ? 0 : (64 - __builtin_clzll(value) + 7) / 8;
}

// The packed bytes of an integer read back into 64 bits (little-endian).
inline quint64 packedUnsigned(const unsigned char* bytes, qsizetype length)
{
    quint64 value = 0;
    std::memcpy(&value, bytes, size_t(length));
    return value;
}

inline qint64 packedSigned(const unsigned char* bytes, qsizetype length)
{
    if (length == 0)
        return 0;
    const int shift = int(64 - 8 * length);
    return qint64(packedUnsigned(bytes, length) << shift) >> shift;
}

inline double packedDouble(const unsigned char* bytes, qsizetype length)
{
    if (length == 4) {
        float value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    double value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// A packed cell as the slot of the 8-byte layout: numbers widened, texts,
// bytes and decimals of up to 8 bytes inline; longer ones are left to the
// caller (bytes and length), with the area kind as the tag.
struct Unpacked {
    quint8 tag = Null;
    quint64 slot = 0;
    const char* bytes = nullptr;
    qsizetype length = 0;
};

inline Unpacked unpack(quint8 tag, const unsigned char* bytes, qsizetype length)
{
    Unpacked cell;
    const quint8 kind = kindOf(tag);
    cell.tag = kind;
    switch (kind) {
    case LongLong:
    case Int:
        cell.slot = quint64(packedSigned(bytes, length));
        if (kind == Int)
            cell.slot = bitsOf(int(qint64(cell.slot)));
        break;
    case ULongLong:
    case UInt:
        cell.slot = packedUnsigned(bytes, length);
        break;
    case Double:
        cell.slot = bitsOf(packedDouble(bytes, length));
        break;
    case Bool:
        cell.slot = length > 0 ? 1 : 0;
        break;
    case TextInline:
    case BytesInline:
    case DecimalInline:
        if (length <= inlineLimit) {
            cell.tag = quint8(kind | (length << 4));
            if (length > 0)
                std::memcpy(&cell.slot, bytes, size_t(length));
        } else {
            cell.tag = kind == TextInline ? TextArea : kind == BytesInline ? BytesArea : DecimalArea;
            cell.bytes = reinterpret_cast<const char*>(bytes);
            cell.length = length;
        }
        break;
    case Other:
        std::memcpy(&cell.slot, bytes, sizeof cell.slot);
        break;
    default:
        break;
    }
    return cell;
}

// A packed cell as a QVariant.
inline QVariant decodePacked(quint8 tag, const unsigned char* bytes, qsizetype length)
{
    const auto* text = reinterpret_cast<const char*>(bytes);
    switch (kindOf(tag)) {
    case Null:
        return QBNull();
    case LongLong:
        return QVariant(packedSigned(bytes, length));
    case Int:
        return QVariant(int(packedSigned(bytes, length)));
    case ULongLong:
        return QVariant(packedUnsigned(bytes, length));
    case UInt:
        return QVariant(uint(packedUnsigned(bytes, length)));
    case Double:
        return QVariant(packedDouble(bytes, length));
    case Bool:
        return QVariant(length > 0);
    case TextInline:
        return textFrom(text, length);
    case BytesInline:
        return bytesFrom(text, length);
    case NullText:
        return QString();
    case NullBytes:
        return QByteArray();
    case DecimalInline:
        return decimalFrom(text, length);
    default: {
        quint64 bits;
        std::memcpy(&bits, bytes, sizeof bits);
        return *otherOf(bits);
    }
    }
}

// A value taken apart for storing: the tag, the slot, and for area kinds the
// bytes still to place (then the slot is filled in by the caller).
struct Encoded {
    quint8 tag = Null;
    quint64 slot = 0;
    const char* bytes = nullptr;
    qsizetype length = 0;

    bool needsArea() const { return isAreaKind(kindOf(tag)); }

    // Texts and bytes longer than the row's offsets can address stay QVariants.
    static constexpr qsizetype areaLimit = 0x7FFFFFFF;

    void setBytes(Kind inlineKind, Kind areaKind, const char* data, qsizetype size)
    {
        if (size <= inlineLimit) {
            tag = quint8(inlineKind | (size << 4));
            if (size > 0)
                std::memcpy(&slot, data, size_t(size));
        } else {
            tag = areaKind;
            bytes = data;
            length = size;
        }
    }

    // False when the value must be kept as a QVariant of its own.
    bool encode(const QVariant& value)
    {
        switch (value.metaType().id()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            tag = Null;
            return true;
        case QMetaType::LongLong:
            tag = LongLong;
            slot = bitsOf(*static_cast<const qint64*>(value.constData()));
            return true;
        case QMetaType::Int:
            tag = Int;
            slot = bitsOf(*static_cast<const int*>(value.constData()));
            return true;
        case QMetaType::ULongLong:
            tag = ULongLong;
            slot = *static_cast<const quint64*>(value.constData());
            return true;
        case QMetaType::UInt:
            tag = UInt;
            slot = *static_cast<const uint*>(value.constData());
            return true;
        case QMetaType::Double:
            tag = Double;
            slot = bitsOf(*static_cast<const double*>(value.constData()));
            return true;
        case QMetaType::Bool:
            tag = Bool;
            slot = *static_cast<const bool*>(value.constData()) ? 1 : 0;
            return true;
        case QMetaType::QString:
            return encodeText(*static_cast<const QString*>(value.constData()));
        case QMetaType::QByteArray: {
            const auto& data = *static_cast<const QByteArray*>(value.constData());
            if (data.isNull()) {
                tag = NullBytes;
                return true;
            }
            if (data.size() > areaLimit)
                return false;
            setBytes(BytesInline, BytesArea, data.constData(), data.size());
            return true;
        }
        default:
            if (value.metaType() == QMetaType::fromType<QBDecimal>()) {
                const QByteArray& text = static_cast<const QBDecimal*>(value.constData())->text();
                if (text.size() > areaLimit)
                    return false;
                setBytes(DecimalInline, DecimalArea, text.constData(), text.size());
                return true;
            }
            return false;
        }
    }

private:
    bool encodeText(const QString& text)
    {
        if (text.isNull()) {
            tag = NullText;
            return true;
        }
        // Lone surrogates would not survive UTF-8.
        if (text.size() > areaLimit / 3 || !text.isValidUtf16())
            return false;
        const ushort* units = text.utf16();
        const qsizetype size = text.size();
        bool ascii = size <= qsizetype(sizeof m_local);
        for (qsizetype index = 0; ascii && index < size; ++index)
            ascii = units[index] < 0x80;
        if (ascii) {
            for (qsizetype index = 0; index < size; ++index)
                m_local[index] = char(units[index]);
            setBytes(TextInline, TextArea, m_local, size);
        } else {
            m_holder = text.toUtf8();
            setBytes(TextInline, TextArea, m_holder.constData(), m_holder.size());
        }
        return true;
    }

    char m_local[64];
    QByteArray m_holder;
};

} // namespace QBRowCells
