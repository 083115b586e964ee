#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Connections/SQLRecentConnection.h>
#include <MorrowHelpers/Registration/MorrowClassReferences.h>

#include <QByteArray>
#include <QList>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QJsonObject;

// One connector's list of public sample servers for the connection window:
// the last download kept in the caches folder, the list the library ships as
// a fallback, and a fresh download over HTTPS at every search. A download
// replaces the cache and the list only when it parses. Main thread only.
class MORROWCORE_EXPORT MorrowSampleList {
public:
    struct Source {
        // File name in the caches folder.
        QString cacheFileName;
        // The shipped list (a resource path).
        QString builtInPath;
        // The setting naming the download address, and the address without it.
        QString addressSettingKey;
        QString defaultAddress;
        // A new saved connection of the connector; the entry's fields are set by the list.
        std::function<SQLRecentConnectionPointer()> makeConnection;
        // The connector's own members of an entry ("database").
        std::function<void(SQLRecentConnection&, const QJsonObject&)> readEntry;
    };

    explicit MorrowSampleList(Source source);

    // Reads the cached or built-in list when none is held, then starts a download.
    void search();
    // The held list; empty before any search.
    SQLRecentConnectionList samples() const { return m_held.value_or(SQLRecentConnectionList()); }
    // The entries of a JSON list; none when the bytes are not JSON, empty
    // when the top level is not an array. Entries without an "id" get a new
    // "SAMPLE-" one at each reading.
    std::optional<SQLRecentConnectionList> samplesFromData(const QByteArray& data) const;

    // The registry's entry for the connector's helper class; the list must
    // live as long as the process.
    MorrowSampleHelperClass helperClass(const QString& className, void (*searchForSampleDatabases)()) const;

    QString cacheFilePath() const;
    // The address the setting names, else the default.
    QUrl downloadURL() const;
    // For tests: the TLS settings and the time-out of the download, and forgetting the held list.
    void setSslConfiguration(const QSslConfiguration& configuration) { m_ssl = configuration; }
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    void reset() { m_held.reset(); }

    // The member's text when it is a JSON string, else none.
    static std::optional<QString> textMember(const QJsonObject& entry, const QString& key);

private:
    Source m_source;
    std::optional<SQLRecentConnectionList> m_held;
    QSslConfiguration m_ssl = QSslConfiguration::defaultConfiguration();
    int m_timeoutMs = 30000;
};
