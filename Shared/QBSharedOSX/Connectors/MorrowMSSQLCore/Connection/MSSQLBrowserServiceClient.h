#pragma once

#include "MorrowMSSQLCoreExport.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One SQL Server instance found on the network.
struct MORROWMSSQLCORE_EXPORT MSSQLBrowserServiceClientEntry {
    QString host;
    QString instance;
    qint32 port = 0;
    QString version;
    QDateTime lastSeen;

    // "host,port\instance": the server text the connection window takes.
    QString connectionString() const;
    // Same host, instance and port; an empty instance matches nothing.
    bool isEqual(const MSSQLBrowserServiceClientEntry& other) const;
};

// Finds SQL Server instances on the local network through the browser
// service's UDP protocol: passes of a broadcast request (CLNT_BCAST_EX) and
// the replies (SVR_RESP) heard within the receive time-out, on a background
// queue until stopped. A pass that heard from anyone replaces the list and
// posts the updated notification; every pass first posts the started one,
// both on the browsing thread.
class MORROWMSSQLCORE_EXPORT MSSQLBrowserServiceClient {
public:
    MSSQLBrowserServiceClient() = delete;

    static inline const QString updatedNotification = QStringLiteral("MSSQLBrowserServiceClientUpdatedNotification");
    static inline const QString startedSearchingNotification =
        QStringLiteral("MSSQLBrowserServiceClientStartedSearchingNotification");

    // A copy of the list; none before a pass found anything.
    static std::optional<QList<MSSQLBrowserServiceClientEntry>> allDatabases();
    // True while a pass runs.
    static bool IsSearching();
    // Starts the passes; while a loop runs, a second call starts none.
    static void beginBrowseForServers();
    // The pass under way finishes, then the loop ends.
    static void stopBrowseForServers();
    // One pass, on the calling thread.
    static void doBrowseForServers();

    // Reads every datagram until a read fails (the time-out) and parses the
    // replies; none when fewer than 4 bytes arrived.
    static std::optional<QList<MSSQLBrowserServiceClientEntry>> reciveBroadcastRespondFromSocket(int socket, quint16 port);
    // The replies in the bytes, messages one after another.
    static QList<MSSQLBrowserServiceClientEntry> parseResponses(QByteArray buffer, const QDateTime& lastSeen);
    // The instances of one reply text, those with "tcp" 0 left out.
    static QList<MSSQLBrowserServiceClientEntry> processResponse(const QString& text, const QDateTime& lastSeen);
    // Sends the one-byte request to the target; false with the log line when it failed.
    static bool sendBroadcast(int socket, quint16 port);

    // Where requests go (255.255.255.255:1434) and how long a pass listens
    // (2 s); tests aim them at a responder on loopback.
    static void setTarget(const QString& address, quint16 port, int receiveTimeoutMs);
    static void resetTarget();
    // For tests: forgets the list.
    static void clearDatabases();
};
