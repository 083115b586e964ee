#pragma once

#include "MorrowCoreExport.h"
#include <MorrowHelpers/Connections/MorrowConnectionGroupEntry.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <memory>

class MorrowConnectionGroup;
using MorrowConnectionGroupPointer = std::shared_ptr<MorrowConnectionGroup>;
using MorrowConnectionGroupList = QList<MorrowConnectionGroupPointer>;

// The identifiers and names of the built-in groups.
namespace MorrowConnectionGroupId {
inline const QString myConnections = QStringLiteral("my-connections");
inline const QString sampleServers = QStringLiteral("sample-servers");
inline const QString myConnectionsName = QStringLiteral("My connections");
inline const QString sampleServersName = QStringLiteral("Sample connections");
inline constexpr quint64 sampleServersSortOrder = 65535;
} // namespace MorrowConnectionGroupId

// One named, ordered, collapsible group of the connection list, and its
// place in the stored groups document.
class MORROWCORE_EXPORT MorrowConnectionGroup {
public:
    MorrowConnectionGroup() = default;
    MorrowConnectionGroup(QString groupId, QString groupName, quint64 sortOrder, bool isCollapsed = false);

    bool isCollapsed() const { return m_isCollapsed; }
    void setIsCollapsed(bool value) { m_isCollapsed = value; }
    QString groupId() const { return m_groupId; }
    void setGroupId(const QString& value) { m_groupId = value; }
    QString groupName() const { return m_groupName; }
    void setGroupName(const QString& value) { m_groupName = value; }
    quint64 sortOrder() const { return m_sortOrder; }
    void setSortOrder(quint64 value) { m_sortOrder = value; }
    QList<MorrowConnectionGroupEntry> groupEntries() const { return m_groupEntries; }
    void setGroupEntries(const QList<MorrowConnectionGroupEntry>& value) { m_groupEntries = value; }
    void addGroupEntry(const MorrowConnectionGroupEntry& entry) { m_groupEntries.append(entry); }

    bool isSampleServers() const { return m_groupId == MorrowConnectionGroupId::sampleServers; }

    static MorrowConnectionGroupList groupsFromJsonString(const QString& text);
    // Groups of the document's "groups", removed groups left out, sorted and
    // renumbered when their orders say nothing.
    static MorrowConnectionGroupList groupsFromJsonArray(const QJsonArray& array);
    // Writes the group into its stored dictionary, keeping the keys and entry
    // keys this version does not know.
    static void updateConnectionGroup(const MorrowConnectionGroup& group, QJsonObject& dictionary);
    // The stored group dictionaries with these groups written into them.
    static QJsonArray jsonObjectForUpdatedGroups(const MorrowConnectionGroupList& groups, const QJsonValue& existingJsonGroups);

private:
    bool m_isCollapsed = false;
    QString m_groupId;
    QString m_groupName;
    quint64 m_sortOrder = 0;
    QList<MorrowConnectionGroupEntry> m_groupEntries;
};
