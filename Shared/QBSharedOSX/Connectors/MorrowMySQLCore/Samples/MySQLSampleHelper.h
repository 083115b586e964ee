#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowMySQLCore/Connection/MySQLRecentConnection.h>

#include <QSslConfiguration>
#include <QUrl>

#include <optional>

// The public MySQL sample servers of the connection window: the last
// download kept in the caches folder, the list the library ships as a
// fallback, and a fresh download over HTTPS at every search. Main thread only.
class MORROWMYSQLCORE_EXPORT MySQLSampleHelper {
public:
    MySQLSampleHelper() = delete;

    static inline const QString className = QStringLiteral("MySQLSampleHelper");
    // The setting that holds the download address.
    static inline const QString addressSettingKey = QStringLiteral("MySQLSampleServersURL");

    // Reads the cached or built-in list when none is held, then starts a download.
    static void searchForSampleDatabases();
    // The held list; empty before any search.
    static QList<MySQLRecentConnectionPointer> sampleDatabases();
    // The entries of a JSON list; none when the bytes are not JSON, empty
    // when the top level is not an array.
    static std::optional<QList<MySQLRecentConnectionPointer>> samplesFromData(const QByteArray& data);
    static MorrowSampleHelperClass sampleHelperClass();

    static QString cacheFilePath();
    // The address the setting names, else the maker's.
    static QUrl downloadURL();
    // For tests: the TLS settings of the download, and forgetting the held list.
    static void setSslConfiguration(const QSslConfiguration& configuration);
    static void reset();
};
