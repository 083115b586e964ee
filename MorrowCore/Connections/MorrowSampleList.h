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
    // A readEntry for connectors whose samples name a "database".
    template <typename Connection>
    static void readDatabase(SQLRecentConnection& connection, const QJsonObject& entry)
    {
        static_cast<Connection&>(connection).setDatabase(textMember(entry, QStringLiteral("database")));
    }

private:
    Source m_source;
    std::optional<SQLRecentConnectionList> m_held;
    QSslConfiguration m_ssl = QSslConfiguration::defaultConfiguration();
    int m_timeoutMs = 30000;
};

// A connector's sample helper class over its one list: the helper derives
// from this with itself and its saved-connection class, and gives className
// and sampleList() (a list that lives as long as the process).
template <typename Helper, typename Connection>
class MorrowSampleHelperOf {
public:
    using ConnectionList = QList<std::shared_ptr<Connection>>;

    // Reads the cached or built-in list when none is held, then starts a download.
    static void searchForSampleDatabases() { Helper::sampleList().search(); }
    // The held list; empty before any search.
    static ConnectionList sampleDatabases() { return typed(Helper::sampleList().samples()); }
    // The entries of a JSON list; none when the bytes are not JSON, empty
    // when the top level is not an array.
    static std::optional<ConnectionList> samplesFromData(const QByteArray& data)
    {
        const std::optional<SQLRecentConnectionList> samples = Helper::sampleList().samplesFromData(data);
        return samples ? std::optional<ConnectionList>(typed(*samples)) : std::nullopt;
    }
    static MorrowSampleHelperClass sampleHelperClass()
    {
        return Helper::sampleList().helperClass(Helper::className, &MorrowSampleHelperOf::searchForSampleDatabases);
    }
    static QString cacheFilePath() { return Helper::sampleList().cacheFilePath(); }
    // The address the setting names, else the maker's.
    static QUrl downloadURL() { return Helper::sampleList().downloadURL(); }
    // For tests: the TLS settings of the download, and forgetting the held list.
    static void setSslConfiguration(const QSslConfiguration& configuration) { Helper::sampleList().setSslConfiguration(configuration); }
    static void reset() { Helper::sampleList().reset(); }

private:
    static ConnectionList typed(const SQLRecentConnectionList& list)
    {
        ConnectionList samples;
        for (const SQLRecentConnectionPointer& connection : list)
            samples.append(std::static_pointer_cast<Connection>(connection));
        return samples;
    }
};
