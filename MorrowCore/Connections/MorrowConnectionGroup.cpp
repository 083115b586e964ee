/*
 * Turns the stored groups JSON into sorted group objects and merges changed groups back into it.
 * Reading leaves out the groups on the helper's removed list, sorts the rest and may renumber
 * them. Writing starts from the stored dictionaries, matching groups by id and entries by
 * connection id, so that keys unknown to this code are carried along. Nothing is saved here: the
 * caller gets the merged array back and stores it.
 */
#include "MorrowConnectionGroup.h"

#include "Connections/MorrowConnectionGroupHelper.h"

#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kGroupId = QStringLiteral("groupId");
const QString kGroupName = QStringLiteral("groupName");
const QString kSortOrder = QStringLiteral("sortOrder");
const QString kGroupIsCollapsed = QStringLiteral("groupIsCollapsed");
const QString kGroupEntries = QStringLiteral("groupEntries");
const QString kConnectionId = QStringLiteral("connectionId");

// Reads a number stored as a bool, a string or a double. Unparsable text and other types give 0
// and fractions are cut, so "12" gives 12 and 2.9 gives 2. Doubles of magnitude 9.2e18 or more
// also give 0, since converting one that does not fit qint64 is undefined.
qint64 integerOf(const QJsonValue& value)
{
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    if (value.isString())
        return value.toString().toLongLong();
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::fabs(number) >= 9.2e18)
        return 0;
    return static_cast<qint64>(number);
}

// QJsonValue has no unsigned integer form, so a value above the qint64 maximum goes in as a
// double, which may round it.
QJsonValue unsignedValue(quint64 value)
{
    if (value <= static_cast<quint64>(std::numeric_limits<qint64>::max()))
        return static_cast<qint64>(value);
    return static_cast<double>(value);
}

// Null and empty differ here: null removes the key, while empty is stored as a string.
void insertOrRemove(QJsonObject& dictionary, const QString& key, const QString& value)
{
    if (value.isNull())
        dictionary.remove(key);
    else
        dictionary.insert(key, value);
}

} // namespace

MorrowConnectionGroup::MorrowConnectionGroup(QString groupId, QString groupName, quint64 sortOrder, bool isCollapsed)
    : m_isCollapsed(isCollapsed)
    , m_groupId(std::move(groupId))
    , m_groupName(std::move(groupName))
    , m_sortOrder(sortOrder)
{
}

// The text must hold a bare array; an object or unparsable text gives an empty list.
MorrowConnectionGroupList MorrowConnectionGroup::groupsFromJsonString(const QString& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    return groupsFromJsonArray(document.array());
}

MorrowConnectionGroupList MorrowConnectionGroup::groupsFromJsonArray(const QJsonArray& array)
{
    const QSet<QString> removed = MorrowConnectionGroupHelper::removedGroups();
    MorrowConnectionGroupList groups;
    for (const QJsonValue& element : array) {
        const QJsonObject dictionary = element.toObject();
        auto group = std::make_shared<MorrowConnectionGroup>();
        const QJsonValue groupId = dictionary.value(kGroupId);
        if (groupId.isString())
            group->setGroupId(groupId.toString());
        if (removed.contains(group->groupId()))
            continue;
        const QJsonValue groupName = dictionary.value(kGroupName);
        if (groupName.isString())
            group->setGroupName(groupName.toString());
        group->setSortOrder(static_cast<quint64>(integerOf(dictionary.value(kSortOrder))));
        // Only the low byte decides, so 1 means collapsed and 256 does not. Without the key the
        // group stays expanded.
        if (dictionary.contains(kGroupIsCollapsed))
            group->setIsCollapsed((integerOf(dictionary.value(kGroupIsCollapsed)) & 0xFF) != 0);
        group->setGroupEntries(MorrowConnectionGroupEntry::entriesFromJsonArray(dictionary.value(kGroupEntries).toArray()));
        groups.append(group);
    }
    // Stable, so groups with equal orders keep their order in the document.
    std::stable_sort(groups.begin(), groups.end(), [](const MorrowConnectionGroupPointer& a, const MorrowConnectionGroupPointer& b) {
        return a->sortOrder() < b->sortOrder();
    });
    const qsizetype count = groups.size();
    const bool anyNonZero =
        std::any_of(groups.begin(), groups.end(), [](const MorrowConnectionGroupPointer& group) { return group->sortOrder() != 0; });
    // This is 0, 1 or 2, and the stored orders are kept only when it equals the count. Two groups
    // with orders 0 and 5 give 2 and stay as they are; two zeros give 1 and become 0 and 1. Three
    // or more groups never match, so 0, 5, 9 become 0, 1, 2. The sample group gets 1000 instead of
    // its position.
    const qsizetype meaningful = (anyNonZero ? 1 : 0) + (count >= 2 ? 1 : 0);
    if (count != 0 && count != meaningful) {
        for (qsizetype i = 0; i < count; ++i)
            groups[i]->setSortOrder(groups[i]->isSampleServers() ? 1000 : static_cast<quint64>(i));
    }
    return groups;
}

void MorrowConnectionGroup::updateConnectionGroup(const MorrowConnectionGroup& group, QJsonObject& dictionary)
{
    insertOrRemove(dictionary, kGroupId, group.groupId());
    insertOrRemove(dictionary, kGroupName, group.groupName());
    dictionary.insert(kSortOrder, unsignedValue(group.sortOrder()));
    dictionary.insert(kGroupIsCollapsed, group.isCollapsed());

    // Ids not written yet. An id is taken out once written, so an entry listed twice is stored
    // once, from its first occurrence.
    QSet<QString> pending;
    for (const MorrowConnectionGroupEntry& entry : group.groupEntries())
        pending.insert(entry.connectionId());
    const QJsonArray stored = dictionary.value(kGroupEntries).toArray();
    QList<QJsonObject> entries;
    if (!group.isSampleServers()) {
        for (const MorrowConnectionGroupEntry& entry : group.groupEntries()) {
            if (!pending.contains(entry.connectionId()))
                continue;
            // Starting from the stored entry keeps its other keys. An entry without a match, or
            // with an empty id, starts from an empty dictionary.
            QJsonObject entryDictionary;
            for (const QJsonValue& candidate : stored) {
                const QJsonValue candidateId = candidate.toObject().value(kConnectionId);
                if (candidateId.isString() && !candidateId.toString().isEmpty() && candidateId.toString() == entry.connectionId()) {
                    entryDictionary = candidate.toObject();
                    break;
                }
            }
            MorrowConnectionGroupEntry::updateConnectionGroupEntry(entry, entryDictionary);
            entries.append(entryDictionary);
            pending.remove(entry.connectionId());
        }
    }
    // For ordinary groups the loop above has already emptied pending, so this one has work only
    // for the sample group, whose entries are written afresh without their stored keys.
    for (const MorrowConnectionGroupEntry& entry : group.groupEntries()) {
        if (!pending.contains(entry.connectionId()))
            continue;
        QJsonObject entryDictionary;
        MorrowConnectionGroupEntry::updateConnectionGroupEntry(entry, entryDictionary);
        entries.append(entryDictionary);
        pending.remove(entry.connectionId());
    }
    std::stable_sort(entries.begin(), entries.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return integerOf(a.value(kSortOrder)) < integerOf(b.value(kSortOrder));
    });
    QJsonArray array;
    for (const QJsonObject& entry : entries)
        array.append(entry);
    // The whole array is replaced, so stored entries that the group no longer lists disappear.
    dictionary.insert(kGroupEntries, array);
}

// Stored groups that are not in the list stay untouched; taking groups out is left to the caller.
// Ids are compared exactly and an empty id matches nothing, so a group without an id is appended
// as new each time.
QJsonArray MorrowConnectionGroup::jsonObjectForUpdatedGroups(const MorrowConnectionGroupList& groups,
                                                             const QJsonValue& existingJsonGroups)
{
    QJsonArray result = existingJsonGroups.isArray() ? existingJsonGroups.toArray() : QJsonArray();
    for (const MorrowConnectionGroupPointer& group : groups) {
        bool written = false;
        for (qsizetype i = 0; i < result.size(); ++i) {
            QJsonObject dictionary = result.at(i).toObject();
            const QJsonValue storedId = dictionary.value(kGroupId);
            if (!storedId.isString() || storedId.toString().isEmpty() || storedId.toString() != group->groupId())
                continue;
            updateConnectionGroup(*group, dictionary);
            // The dictionary is a copy of the array element, so the change has to be put back.
            result.replace(i, dictionary);
            written = true;
            break;
        }
        if (!written) {
            QJsonObject dictionary;
            updateConnectionGroup(*group, dictionary);
            result.append(dictionary);
        }
    }
    return result;
}
