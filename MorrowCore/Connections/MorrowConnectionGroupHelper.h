#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Connections/MorrowConnectionGroup.h>
#include <MorrowHelpers/Connections/MorrowConnectionModifiedEntry.h>

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>

class QBError;

// Keeps the connection groups as one JSON document {"groups", "modifications"}
// in the shared cloud keychain store and in user defaults (read from the
// keychain unless it is empty or unreachable), merges changes into the stored
// document without losing what other versions wrote, tracks removed groups
// and keeps the built-in groups in place.
class MORROWCORE_EXPORT MorrowConnectionGroupHelper {
public:
    static MorrowConnectionGroupHelper& sharedInstance();

    // "<application identifier>.connectionGroups" and ".removedConnectionGroups".
    static QString connectionGroupsKey();
    static QString removedConnectionGroupsKey();
    // Where a stored document that could not be parsed is kept before it is replaced.
    static QString unparsableConnectionGroupsKey();

    // Reads, repairs and, when built-in groups were missing, saves.
    MorrowConnectionGroupList groups();
    MorrowConnectionGroupPointer groupForConnectionId(const QString& connectionId);
    bool swapConnectionGroupPositions(const QString& groupId1, const QString& groupId2);
    bool updateGroups(const MorrowConnectionGroupList& groups, QBError* error = nullptr);
    // False with the error when the document could not be written.
    bool updateGroups(const MorrowConnectionGroupList& groups, const MorrowConnectionGroupList& groupsToRemove,
                      QBError* error = nullptr);
    void removeGroups(const MorrowConnectionGroupList& groups);
    void removeAllGroups();

    QString getJson();
    // True when the keychain write succeeded.
    bool saveJson(const QString& json, QBError* error = nullptr);
    // Only a JSON object fills the outputs.
    void processJson(const QString& json, MorrowConnectionGroupList* groups,
                     QList<MorrowConnectionModifiedEntry>* modifications);
    void checkForMissingConnections(MorrowConnectionGroupList& groups, bool* hadMissing);
    MorrowConnectionGroupList initializeConnectionsGroups();
    void fixupInvalidGroupSettings(const MorrowConnectionGroupList& groups);
    void updateLastModified(QList<MorrowConnectionModifiedEntry>& entries);

    static QSet<QString> removedGroups();
    static QStringList removedGroupsFromJSON(const QString& json);

    // Forgets the cached document and the keychain answer (the stores changed).
    void resetForStores();

private:
    MorrowConnectionGroupHelper() = default;
    bool keychainReachable();
    void keepUnparsableAside(const QString& text);

    std::recursive_mutex m_mutex;
    std::optional<QString> m_cachedJson;
    std::optional<bool> m_canAccessKeychain;
    bool m_loggedFirstRead = false;
};
