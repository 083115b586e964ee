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
// length (0 to 8) in the high four.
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
