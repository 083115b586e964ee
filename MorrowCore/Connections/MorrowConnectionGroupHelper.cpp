/*
 * Loads, repairs and saves the connection groups document, kept under the same key in the cloud
 * keychain and in user defaults. Reads pass through getJson and its cache, then are parsed and
 * completed with the built-in groups and any ungrouped connections. Changes pass through
 * updateGroups, which merges them into the stored document and hands the text to saveJson, which
 * drops the cache. Removed group ids are kept in a separate list that is applied whenever groups
 * are parsed. The mutex has to be recursive, because methods that hold it call others that lock it
 * again.
 */
#include "MorrowConnectionGroupHelper.h"

#include "Client/QBConnectionLogHelper.h"
#include "Connections/MorrowConnectionPersistance.h"
#include "Connections/MorrowConnectionStores.h"
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include <QBCore/QBCoreConstants.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <algorithm>

namespace {

const QString kGroups = QStringLiteral("groups");
const QString kModifications = QStringLiteral("modifications");

QString groupLabel(const char* operation)
{
    return QStringLiteral("MorrowConnectionGroupHelper:") + QString::fromLatin1(operation);
}

void logBoth(const QString& message)
{
    QBLog(message);
    QBConnectionLogHelper::logMessage(message);
}

QString prettyJson(const QJsonDocument& document)
{
    return QString::fromUtf8(document.toJson(QJsonDocument::Indented));
}

// Gives nothing for empty text, a parse error or a top level that is not an object. This lets
// updateGroups tell an unreadable document from a readable but empty one.
std::optional<QJsonObject> documentObject(const QString& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

MorrowConnectionGroupHelper& MorrowConnectionGroupHelper::sharedInstance()
{
    static MorrowConnectionGroupHelper instance;
    return instance;
}

QString MorrowConnectionGroupHelper::connectionGroupsKey()
{
    return QBApplicationIdentifier + QStringLiteral(".connectionGroups");
}

QString MorrowConnectionGroupHelper::removedConnectionGroupsKey()
{
    return QBApplicationIdentifier + QStringLiteral(".removedConnectionGroups");
}

// Holds the last stored text that updateGroups could not read, apart from the live document.
QString MorrowConnectionGroupHelper::unparsableConnectionGroupsKey()
{
    return QBApplicationIdentifier + QStringLiteral(".connectionGroups.unparsable");
}

// Everything cached here was read from the current stores, so this must run after they are
// exchanged. Otherwise getJson would go on returning text from the former ones.
void MorrowConnectionGroupHelper::resetForStores()
{
    std::lock_guard lock(m_mutex);
    m_cachedJson.reset();
    m_canAccessKeychain.reset();
    m_loggedFirstRead = false;
}

// The keychain is asked once and the answer is kept, a negative one too, until resetForStores. The
// outcome is therefore logged once as well.
bool MorrowConnectionGroupHelper::keychainReachable()
{
    std::lock_guard lock(m_mutex);
    if (!m_canAccessKeychain) {
        m_canAccessKeychain = MorrowConnectionStores::current().cloudStorage.canAccessKeychain();
        if (*m_canAccessKeychain) {
            QBConnectionLogHelper::logMessage(QStringLiteral("%1 - using cloud keychain.").arg(groupLabel("sharedInstance")));
        } else {
            QBConnectionLogHelper::logMessage(
                QStringLiteral("%1 - unable to access the keychain (will use local storage).").arg(groupLabel("sharedInstance")));
            QBLogHelper::sharedInstance().logError(
                QBError::withDescription(QStringLiteral("connectionGroup.noCloud"), 0, QStringLiteral("connectionGroup.noCloud")),
                std::nullopt);
        }
    }
    return *m_canAccessKeychain;
}

// Only non-empty text is served from the cache. While the stored document is empty each call reads
// the stores again, so text that turns up later is noticed.
QString MorrowConnectionGroupHelper::getJson()
{
    std::lock_guard lock(m_mutex);
    if (m_cachedJson && !m_cachedJson->isEmpty()) {
        QBConnectionLogHelper::logMessage(
            QStringLiteral("%1 - returning cached json (length %2)").arg(groupLabel("getJson")).arg(m_cachedJson->size()));
        return *m_cachedJson;
    }
    const MorrowConnectionStores stores = MorrowConnectionStores::current();
    QString text;
    const bool reachable = keychainReachable();
    if (reachable)
        text = stores.cloudStorage.stringForKey(connectionGroupsKey());
    // User defaults step in both when the keychain cannot be reached and when it holds nothing
    // under the key.
    if ((text.isEmpty() || !reachable) && stores.userDefaults)
        text = stores.userDefaults->stringForKey(connectionGroupsKey());
    m_cachedJson = text;
    // The full text is logged on the first read only; later cached reads log just its length.
    if (!m_loggedFirstRead) {
        m_loggedFirstRead = true;
        QBConnectionLogHelper::logMessage(QStringLiteral("%1 - jsonString (length %2) is: %3\r\n--END\r\n\r\n")
                                              .arg(groupLabel("getJson"))
                                              .arg(text.size())
                                              .arg(text));
    }
    return text;
}

// Writes both stores, but the result and the error tell only about the keychain. The copy in user
// defaults is written even when the keychain refuses, and updateGroups relies on that when there
// is no keychain access.
bool MorrowConnectionGroupHelper::saveJson(const QString& json, QBError* error)
{
    const MorrowConnectionStores stores = MorrowConnectionStores::current();
    bool stored = false;
    {
        std::lock_guard lock(m_mutex);
        // Dropping the cache instead of filling it with the new text makes the next getJson show
        // what the stores really hold, for instance after a refused write.
        m_cachedJson.reset();
        stored = stores.cloudStorage.setString(json, connectionGroupsKey(), error);
        if (stores.userDefaults)
            stores.userDefaults->setObject(json, connectionGroupsKey());
    }
    QBConnectionLogHelper::logMessage(
        QStringLiteral("%1 - saveJson called. Updated json is: %2\r\n--END\r\n\r\n").arg(groupLabel("saveJson:"), json));
    // Runs after this method has released its own lock, though a caller such as updateGroups still
    // holds the mutex at this point.
    MorrowConnectionPersistance::sharedInstance().markConnectionsChange();
    return stored;
}

// When the text cannot be read both outputs keep what the caller put in them, so callers should
// start with empty lists. Either pointer may be null to skip that part.
void MorrowConnectionGroupHelper::processJson(const QString& json, MorrowConnectionGroupList* groups,
                                              QList<MorrowConnectionModifiedEntry>* modifications)
{
    const std::optional<QJsonObject> document = documentObject(json);
    if (!document)
        return;
    if (groups)
        *groups = MorrowConnectionGroup::groupsFromJsonArray(document->value(kGroups).toArray());
    if (modifications)
        *modifications = MorrowConnectionModifiedEntry::entriesFromJsonArray(document->value(kModifications).toArray());
}

// Reading can also write: when a built-in group had to be added to a stored document, the result
// is saved at once. With no stored document the groups are built in memory on each call and stay
// unsaved until something calls updateGroups.
MorrowConnectionGroupList MorrowConnectionGroupHelper::groups()
{
    std::lock_guard lock(m_mutex);
    const QString json = getJson();
    MorrowConnectionGroupList groups;
    if (!json.isEmpty()) {
        processJson(json, &groups, nullptr);
        // Noted before the check below, which adds built-in groups and would leave the list
        // non-empty. It is true for an unreadable document and also when all stored groups are on
        // the removed list.
        const bool parsedNone = groups.isEmpty();
        bool hadMissing = false;
        checkForMissingConnections(groups, &hadMissing);
        if (parsedNone)
            groups = initializeConnectionsGroups();
        // Set only when a group was added. Connections that were merely put into an existing group
        // do not cause a save here.
        if (hadMissing)
            updateGroups(groups);
    } else {
        groups = initializeConnectionsGroups();
        bool hadMissing = false;
        checkForMissingConnections(groups, &hadMissing);
    }
    return groups;
}

// Builds a single group with all recent connections, ordered by displayed host and numbered from
// 0. With hosts "b" and "a", "a" gets 0 and "b" gets 1. The sample group is not part of the
// result.
MorrowConnectionGroupList MorrowConnectionGroupHelper::initializeConnectionsGroups()
{
    SQLRecentConnectionList connections = MorrowConnectionPersistance::sharedInstance().recentConnections();
    std::stable_sort(connections.begin(), connections.end(), [](const SQLRecentConnectionPointer& a, const SQLRecentConnectionPointer& b) {
        return a->hostDisplay() < b->hostDisplay();
    });
    auto group = std::make_shared<MorrowConnectionGroup>(MorrowConnectionGroupId::myConnections,
                                                         MorrowConnectionGroupId::myConnectionsName, 0, false);
    for (qsizetype i = 0; i < connections.size(); ++i) {
        MorrowConnectionGroupEntry entry;
        entry.setConnectionId(connections[i]->connectionId());
        entry.setSortOrder(static_cast<quint64>(i));
        group->addGroupEntry(entry);
    }
    return {group};
}

// Completes the list in place. The groups are shared pointers, so entries added to a group here
// show up in the caller's list too.
void MorrowConnectionGroupHelper::checkForMissingConnections(MorrowConnectionGroupList& groups, bool* hadMissing)
{
    const SQLRecentConnectionList connections = MorrowConnectionPersistance::sharedInstance().recentConnections();
    QSet<QString> grouped;
    for (const MorrowConnectionGroupPointer& group : groups) {
        for (const MorrowConnectionGroupEntry& entry : group->groupEntries())
            grouped.insert(entry.connectionId());
    }
    MorrowConnectionGroupPointer myConnections;
    MorrowConnectionGroupPointer sampleServers;
    qsizetype otherGroups = 0;
    for (const MorrowConnectionGroupPointer& group : groups) {
        if (group->groupId() == MorrowConnectionGroupId::myConnections)
            myConnections = group;
        else if (group->groupId() == MorrowConnectionGroupId::sampleServers)
            sampleServers = group;
        else
            ++otherGroups;
        // Stopping early can leave otherGroups too low, but that count matters only when "My
        // connections" was not found, and then the loop has run to the end.
        if (myConnections && sampleServers)
            break;
    }
    bool missing = false;
    // A user who has groups of their own but no "My connections" does not get it back; it is added
    // only when no such group exists.
    if (otherGroups == 0 && !myConnections) {
        const QString message = QStringLiteral("%1 - '%2' is missing. Going to add it.")
                                    .arg(groupLabel("checkForMissingConnections:hadMissing:"), MorrowConnectionGroupId::myConnectionsName);
        logBoth(message);
        myConnections = std::make_shared<MorrowConnectionGroup>(MorrowConnectionGroupId::myConnections,
                                                                MorrowConnectionGroupId::myConnectionsName, 0, false);
        groups.prepend(myConnections);
        missing = true;
    }
    if (!sampleServers) {
        groups.append(std::make_shared<MorrowConnectionGroup>(MorrowConnectionGroupId::sampleServers,
                                                              MorrowConnectionGroupId::sampleServersName,
                                                              MorrowConnectionGroupId::sampleServersSortOrder, false));
        missing = true;
    }
    // Without this group, connections that belong to no group stay ungrouped and are missing from
    // the result.
    if (myConnections) {
        for (const SQLRecentConnectionPointer& connection : connections) {
            if (grouped.contains(connection->connectionId()))
                continue;
            // Marks the id as placed, so a connection that occurs twice in the recent list gets
            // one entry.
            grouped.insert(connection->connectionId());
            MorrowConnectionGroupEntry entry;
            entry.setConnectionId(connection->connectionId());
            // The current size puts the entry behind the present ones when they are numbered from
            // 0: a group with 3 entries gives the new one 3.
            entry.setSortOrder(static_cast<quint64>(myConnections->groupEntries().size()));
            myConnections->addGroupEntry(entry);
        }
    }
    if (hadMissing)
        *hadMissing = missing;
}

// Returns the first group with the id, ignoring case, or null when there is none. Because it goes
// through groups(), a lookup may save the document.
MorrowConnectionGroupPointer MorrowConnectionGroupHelper::groupForConnectionId(const QString& connectionId)
{
    for (const MorrowConnectionGroupPointer& group : groups()) {
        for (const MorrowConnectionGroupEntry& entry : group->groupEntries()) {
            const QString& entryId = entry.connectionId();
            if ((entryId.isNull() && connectionId.isNull())
                || (entryId.size() == connectionId.size() && entryId.compare(connectionId, Qt::CaseInsensitive) == 0))
                return group;
        }
    }
    return nullptr;
}

// Exchanges the two sort orders, for example 0 and 2 become 2 and 0, and saves only these two
// groups. False means that a group was not found or that the save failed.
bool MorrowConnectionGroupHelper::swapConnectionGroupPositions(const QString& groupId1, const QString& groupId2)
{
    const MorrowConnectionGroupList all = groups();
    if (all.isEmpty())
        return false;
    MorrowConnectionGroupPointer first;
    MorrowConnectionGroupPointer second;
    for (const MorrowConnectionGroupPointer& group : all) {
        // The else keeps one group from filling both roles, so passing the same id twice fails
        // unless two groups carry it.
        if (!first && group->groupId() == groupId1)
            first = group;
        else if (!second && group->groupId() == groupId2)
            second = group;
        if (first && second)
            break;
    }
    if (!first || !second)
        return false;
    const quint64 order = first->sortOrder();
    first->setSortOrder(second->sortOrder());
    second->setSortOrder(order);
    return updateGroups({first, second});
}

bool MorrowConnectionGroupHelper::updateGroups(const MorrowConnectionGroupList& groups, QBError* error)
{
    return updateGroups(groups, {}, error);
}

// Has to run before the merge: an empty id matches no stored group, so such a group would be
// appended again with every save. The caller's own objects are changed, so they carry the new id
// afterwards.
void MorrowConnectionGroupHelper::fixupInvalidGroupSettings(const MorrowConnectionGroupList& groups)
{
    for (const MorrowConnectionGroupPointer& group : groups) {
        if (group->groupId().isEmpty())
            group->setGroupId(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
        if (group->groupName().isEmpty())
            group->setGroupName(QStringLiteral("Untitled Group"));
    }
}

// Keeps one entry per product: the one with this application's identifier gets the new date, or is
// appended when there is none. The date is local time without an offset.
void MorrowConnectionGroupHelper::updateLastModified(QList<MorrowConnectionModifiedEntry>& entries)
{
    QBConnectionLogHelper::logMessage(QStringLiteral("%1 - updaing last modified.").arg(groupLabel("updateLastModified:")));
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    for (MorrowConnectionModifiedEntry& entry : entries) {
        if (entry.modifiedByProductId() == QBApplicationIdentifier) {
            entry.setModifiedDate(now);
            return;
        }
    }
    MorrowConnectionModifiedEntry entry;
    entry.setModifiedByProductId(QBApplicationIdentifier);
    entry.setModifiedDate(now);
    entries.append(entry);
}

// Must run before saveJson, which overwrites the unreadable text in both stores. A later
// unreadable document replaces the copy kept here.
void MorrowConnectionGroupHelper::keepUnparsableAside(const QString& text)
{
    const MorrowConnectionStores stores = MorrowConnectionStores::current();
    logBoth(QStringLiteral("%1 - the stored groups document could not be read; keeping it as %2.")
                .arg(groupLabel("updateGroups:groupsToRemove:"), unparsableConnectionGroupsKey()));
    stores.cloudStorage.setString(text, unparsableConnectionGroupsKey());
    if (stores.userDefaults)
        stores.userDefaults->setObject(text, unparsableConnectionGroupsKey());
}

bool MorrowConnectionGroupHelper::updateGroups(const MorrowConnectionGroupList& groups,
                                               const MorrowConnectionGroupList& groupsToRemove, QBError* error)
{
    // Held from the read to the save, so that no other thread can change the document through this
    // class in between.
    std::lock_guard lock(m_mutex);
    QBLog(QStringLiteral("MorrowConnectionModifiedEntry:updateGroups entered"));
    QBConnectionLogHelper::logMessage(QStringLiteral("%1 - updating %2 groups. Removing %3 groups.")
                                          .arg(groupLabel("updateGroups:groupsToRemove:"))
                                          .arg(groups.size())
                                          .arg(groupsToRemove.size()));
    fixupInvalidGroupSettings(groups);
    const QString stored = getJson();
    const std::optional<QJsonObject> document = documentObject(stored);
    // Blank text counts as no document and is not kept aside.
    if (!document && !stored.trimmed().isEmpty())
        keepUnparsableAside(stored);
    // After an unreadable document the merge starts from nothing, so the new document holds only
    // what is passed in here.
    const QJsonObject existing = document.value_or(QJsonObject());

    QJsonArray jsonGroups = MorrowConnectionGroup::jsonObjectForUpdatedGroups(groups, existing.value(kGroups));
    // Comes after the merge, so a group found in both lists ends up removed.
    for (const MorrowConnectionGroupPointer& removed : groupsToRemove) {
        // Going backwards keeps the indexes still to be visited valid after removeAt.
        for (qsizetype i = jsonGroups.size() - 1; i >= 0; --i) {
            const QJsonValue storedId = jsonGroups.at(i).toObject().value(QStringLiteral("groupId"));
            // A group with a null id removes the stored groups that have no string id. Groups to
            // remove are not given new ids above, so a null id gets this far.
            const bool bothMissing = !storedId.isString() && removed->groupId().isNull();
            if (bothMissing || (storedId.isString() && storedId.toString() == removed->groupId()))
                jsonGroups.removeAt(i);
        }
    }
    const QJsonArray storedModifications = existing.value(kModifications).toArray();
    QList<MorrowConnectionModifiedEntry> modifications = MorrowConnectionModifiedEntry::entriesFromJsonArray(storedModifications);
    updateLastModified(modifications);
    // Keys other versions keep in the document stay.
    QJsonObject updated = existing;
    updated.insert(kGroups, jsonGroups);
    updated.insert(kModifications,
                   MorrowConnectionModifiedEntry::jsonObjectForUpdatedModifications(modifications, storedModifications));
    // With a reachable keychain a refused write gives false, even though user defaults already
    // hold the new text.
    const bool storedInKeychain = saveJson(prettyJson(QJsonDocument(updated)), error);
    // Without keychain access user defaults are the store in use.
    return storedInKeychain || !keychainReachable();
}

// Expects an array of ids. Elements that are not strings are skipped, and unreadable text counts
// as an empty list.
QStringList MorrowConnectionGroupHelper::removedGroupsFromJSON(const QString& json)
{
    if (json.isEmpty())
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    QStringList identifiers;
    for (const QJsonValue& value : document.array()) {
        if (value.isString())
            identifiers.append(value.toString());
    }
    return identifiers;
}

// Joins the lists of both stores, so a removal recorded in only one of them still applies. Nothing
// is cached, so each parse of the groups reads both lists again.
QSet<QString> MorrowConnectionGroupHelper::removedGroups()
{
    const MorrowConnectionStores stores = MorrowConnectionStores::current();
    QSet<QString> removed;
    for (const QString& identifier : removedGroupsFromJSON(stores.cloudStorage.stringForKey(removedConnectionGroupsKey())))
        removed.insert(identifier);
    if (stores.userDefaults) {
        for (const QString& identifier : removedGroupsFromJSON(stores.userDefaults->stringForKey(removedConnectionGroupsKey())))
            removed.insert(identifier);
    }
    return removed;
}

// Records the ids first and then takes the groups out of the document. From the first step on,
// parsing skips them even if a stored document still lists them.
void MorrowConnectionGroupHelper::removeGroups(const MorrowConnectionGroupList& groups)
{
    QBLog(
        QStringLiteral("%1 is removing %2 groups.").arg(groupLabel("removeGroups:")).arg(groups.size()));
    QBConnectionLogHelper::logMessage(QStringLiteral("%1 - removing %2 groups.").arg(groupLabel("removeGroups:")).arg(groups.size()));
    // Starting from the recorded ids keeps earlier removals in the list.
    QSet<QString> removed = removedGroups();
    for (const MorrowConnectionGroupPointer& group : groups)
        removed.insert(group->groupId());
    // QSet has no fixed order, so sorting gives the same text for the same ids.
    QStringList sorted(removed.begin(), removed.end());
    std::sort(sorted.begin(), sorted.end());
    const QString json = prettyJson(QJsonDocument(QJsonArray::fromStringList(sorted)));
    const MorrowConnectionStores stores = MorrowConnectionStores::current();
    stores.cloudStorage.setString(json, removedConnectionGroupsKey());
    if (stores.userDefaults) {
        stores.userDefaults->setObject(json, removedConnectionGroupsKey());
        stores.userDefaults->synchronize();
    }
    // No groups to write, only groups to remove; the rest of the document is kept.
    updateGroups({}, groups);
}

// Replaces the removed list as well as the document, in both stores. It calls saveJson directly
// instead of updateGroups, so nothing of the stored document is merged back in.
void MorrowConnectionGroupHelper::removeAllGroups()
{
    QBLog(QStringLiteral("Going to remove all connection groups"));
    QBConnectionLogHelper::logMessage(QStringLiteral("%1 - removing all connection groups.").arg(groupLabel("removeAllGroups")));
    const MorrowConnectionStores stores = MorrowConnectionStores::current();
    stores.cloudStorage.setString(QStringLiteral(""), removedConnectionGroupsKey());
    if (stores.userDefaults)
        stores.userDefaults->setObject(QStringLiteral(""), removedConnectionGroupsKey());
    // Also drops the cached text and marks the connections as changed, which writing to the stores
    // directly would not do.
    saveJson(QStringLiteral(""));
    if (stores.userDefaults)
        stores.userDefaults->synchronize();
}
