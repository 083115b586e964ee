/*
 * Converts between JSON objects and group entries. Reading goes from text through the array check
 * to one entry per object, with the position normalised by positionOf(), and ends in a sort. An
 * unusable position counts as 0 instead of dropping the record, so such records come first.
 * Writing changes just the two keys below and leaves the rest of the dictionary alone.
 */
#include "MorrowConnectionGroupEntry.h"

#include "MorrowConnectionEntryJson.h"

#include <QVariant>

#include <algorithm>
#include <limits>

namespace {

const QString kConnectionIdKey = QStringLiteral("connectionId");
const QString kSortOrderKey = QStringLiteral("sortOrder");

// 2^64: the first double beyond the unsigned 64-bit range.
constexpr double kUnsignedRangeEnd = 18446744073709551616.0;

// A decimal unsigned integer with an optional leading plus sign; anything else reads as 0.
quint64 positionFromText(const QString& text)
{
    // "+12" reads as 12; an empty text, "+", "-3" and "1.5" read as 0.
    const qsizetype start = text.startsWith(u'+') ? 1 : 0;
    if (text.size() == start)
        return 0;
    // Checked by hand because toULongLong() tolerates surrounding white space, which would let "
    // 7" through.
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return 0;
    }
    bool ok = false;
    const quint64 value = text.mid(start).toULongLong(&ok, 10);
    // Digits alone can still overflow: "18446744073709551616" is one past the maximum and reads as
    // 0.
    return ok ? value : 0;
}

// Negative or out-of-range numbers cannot be positions and read as 0, as such
// texts do; fractions are cut off.
quint64 positionFromNumber(const QJsonValue& value)
{
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    const QVariant number = value.toVariant();
    // Integers are taken without a detour through double, which would turn 9007199254740993 into
    // 9007199254740992.
    if (number.typeId() == QMetaType::LongLong) {
        const qint64 integer = number.toLongLong();
        return integer < 0 ? 0 : static_cast<quint64>(integer);
    }
    const double real = value.toDouble();
    // The negated comparison also catches NaN. Casting a value outside the range would be
    // undefined behaviour; 2.9 passes and becomes 2.
    if (!(real >= 0) || real >= kUnsignedRangeEnd)
        return 0;
    return static_cast<quint64>(real);
}

quint64 positionOf(const QJsonValue& value)
{
    if (value.isString())
        return positionFromText(value.toString());
    if (value.isDouble() || value.isBool())
        return positionFromNumber(value);
    // Reached for null, arrays, objects and a missing key, which reads as undefined.
    return 0;
}

} // namespace

QList<MorrowConnectionGroupEntry> MorrowConnectionGroupEntry::entriesFromJsonString(const QString& text)
{
    const std::optional<QJsonArray> array = MorrowConnectionEntryJson::arrayOfObjects(text);
    // Stricter than the array version: one element that is not an object makes the whole text give
    // an empty list.
    return array ? entriesFromJsonArray(*array) : QList<MorrowConnectionGroupEntry>();
}

QList<MorrowConnectionGroupEntry> MorrowConnectionGroupEntry::entriesFromJsonArray(const QJsonArray& array)
{
    QList<MorrowConnectionGroupEntry> entries;
    for (const QJsonValue& element : array) {
        if (!element.isObject())
            continue;
        const QJsonObject dictionary = element.toObject();
        MorrowConnectionGroupEntry entry;
        const QJsonValue connectionId = dictionary.value(kConnectionIdKey);
        // Otherwise the identifier stays null, which updateConnectionGroupEntry() turns back into
        // a missing key.
        if (connectionId.isString())
            entry.setConnectionId(connectionId.toString());
        entry.setSortOrder(positionOf(dictionary.value(kSortOrderKey)));
        entries << entry;
    }
    // Positions 2, "1" and a missing one come out as 0, 1, 2; equal positions keep their array
    // order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const MorrowConnectionGroupEntry& a, const MorrowConnectionGroupEntry& b) {
                         return a.sortOrder() < b.sortOrder();
                     });
    return entries;
}

void MorrowConnectionGroupEntry::updateConnectionGroupEntry(const MorrowConnectionGroupEntry& entry,
                                                            QJsonObject& dictionary)
{
    // Null and empty differ here: an empty identifier is still written, as an empty text.
    if (entry.connectionId().isNull())
        dictionary.remove(kConnectionIdKey);
    else
        dictionary.insert(kConnectionIdKey, entry.connectionId());
    // JSON integers are signed; larger positions can only travel as doubles.
    const quint64 position = entry.sortOrder();
    // The limit is 2^63 - 1; 2^63 is the first to take the double branch, and positionFromNumber()
    // reads it back through its own double path.
    if (position <= static_cast<quint64>(std::numeric_limits<qint64>::max()))
        dictionary.insert(kSortOrderKey, static_cast<qint64>(position));
    else
        dictionary.insert(kSortOrderKey, static_cast<double>(position));
}

QString MorrowConnectionGroupEntry::debugDescription() const
{
    // A null identifier adds nothing, leaving "3 - ".
    return QString::number(m_sortOrder) + QStringLiteral(" - ") + m_connectionId;
}
