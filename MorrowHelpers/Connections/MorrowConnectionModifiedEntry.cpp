/*
 * Converts modification records between JSON and objects. Reading goes from text to array to
 * entries and turns each field into text through textOf. Writing starts from the existing
 * dictionary of the same application, if there is one, and overwrites just the two known keys, so
 * keys this code does not know survive a round trip.
 */
#include "MorrowConnectionModifiedEntry.h"

#include "MorrowConnectionEntryJson.h"

#include <QVariant>

namespace {

const QString kProductIdKey = QStringLiteral("modifiedByProductId");
const QString kDateKey = QStringLiteral("modifiedDate");

// A text is taken as it is and a number as its text form; anything else is null.
QString textOf(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    // Booleans become digits too: true reads as "1" and false as "0".
    if (value.isBool())
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (value.isDouble()) {
        // Whole numbers held as 64-bit integers are printed as such; going through double would
        // round those above 2^53, such as 9007199254740993.
        const QVariant number = value.toVariant();
        if (number.typeId() == QMetaType::LongLong)
            return QString::number(number.toLongLong());
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    return QString();
}

} // namespace

QList<MorrowConnectionModifiedEntry> MorrowConnectionModifiedEntry::entriesFromJsonString(const QString& text)
{
    const std::optional<QJsonArray> array = MorrowConnectionEntryJson::arrayOfObjects(text);
    return array ? entriesFromJsonArray(*array) : QList<MorrowConnectionModifiedEntry>();
}

QList<MorrowConnectionModifiedEntry> MorrowConnectionModifiedEntry::entriesFromJsonArray(const QJsonArray& array)
{
    QList<MorrowConnectionModifiedEntry> entries;
    for (const QJsonValue& element : array) {
        if (!element.isObject())
            continue;
        const QJsonObject dictionary = element.toObject();
        MorrowConnectionModifiedEntry entry;
        entry.setModifiedByProductId(textOf(dictionary.value(kProductIdKey)));
        entry.setModifiedDate(textOf(dictionary.value(kDateKey)));
        entries << entry;
    }
    return entries;
}

QJsonArray MorrowConnectionModifiedEntry::jsonObjectForUpdatedModifications(
    const QList<MorrowConnectionModifiedEntry>& entries, const QJsonArray& existingJsonArray)
{
    QJsonArray result;
    for (const MorrowConnectionModifiedEntry& entry : entries) {
        // Covers null and empty identifiers alike; such a record could not be matched to an
        // application later.
        if (entry.modifiedByProductId().isEmpty())
            continue;
        QJsonObject dictionary;
        // The first dictionary with the same textual identifier wins. Existing dictionaries that
        // no record names do not reach the result.
        for (const QJsonValue& existing : existingJsonArray) {
            const QJsonValue productId = existing.toObject().value(kProductIdKey);
            if (productId.isString() && productId.toString() == entry.modifiedByProductId()) {
                dictionary = existing.toObject();
                break;
            }
        }
        updateConnectionModifiedEntry(entry, dictionary);
        result.append(dictionary);
    }
    return result;
}

void MorrowConnectionModifiedEntry::updateConnectionModifiedEntry(const MorrowConnectionModifiedEntry& entry,
                                                                  QJsonObject& dictionary)
{
    const auto write = [&dictionary](const QString& key, const QString& value) {
        // Null and empty differ here: a null text removes the key, an empty one is stored as "".
        if (value.isNull())
            dictionary.remove(key);
        else
            dictionary.insert(key, value);
    };
    write(kProductIdKey, entry.modifiedByProductId());
    write(kDateKey, entry.modifiedDate());
}
