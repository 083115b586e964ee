#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowPostgresCore/Connection/PostgresRecentConnection.h>

#include <QSslConfiguration>
#include <QUrl>

#include <optional>

class MorrowSampleList;

// The public PostgreSQL sample servers of the connection window: the last
// download kept in the caches folder, the list the library ships as a
// fallback, and a fresh download over HTTPS at every search. Main thread only.
class MORROWPOSTGRESCORE_EXPORT PostgresSampleHelper {
public:
    PostgresSampleHelper() = delete;

    static inline const QString className = QStringLiteral("PostgresSampleHelper");
    // The setting that holds the download address.
    static inline const QString addressSettingKey = QStringLiteral("PostgresSampleServersURL");

    // Reads the cached or built-in list when none is held, then starts a download.
    static void searchForSampleDatabases();
    // The held list; empty before any search.
    static QList<PostgresRecentConnectionPointer> sampleDatabases();
    // The entries of a JSON list; none when the bytes are not JSON, empty
    // when the top level is not an array.
    static std::optional<QList<PostgresRecentConnectionPointer>> samplesFromData(const QByteArray& data);
    static MorrowSampleHelperClass sampleHelperClass();

    // The list itself, for its cache path, address and test settings.
    static MorrowSampleList& sampleList();
};
