#pragma once

#include "MorrowClickHouseCoreExport.h"
#include <MorrowHelpers/Registration/MorrowClassReferences.h>

#include <QList>
#include <QString>

#include <memory>

class ClickHouseRecentConnection;

// The one ready-made ClickHouse connection of the connection list: a public
// demonstration server (its host a setting of the build), port 9440 so the
// connection uses TLS, user "explorer" without password. Nothing is
// downloaded: the first search makes the list and tells the list once.
class MORROWCLICKHOUSECORE_EXPORT ClickHouseSampleHelper {
public:
    ClickHouseSampleHelper() = delete;

    static inline const QString className = QStringLiteral("ClickHouseSampleHelper");
    static inline const QString sampleConnectionId = QStringLiteral("SAMPLE-CLICKHOUSE-PLAYGROUND");

    // Makes the list on the first call and queues the samples-changed
    // notification on the main thread; later calls do nothing.
    static void searchForSampleDatabases();
    // Empty before the first search.
    static QList<std::shared_ptr<ClickHouseRecentConnection>> sampleDatabases();
    static MorrowSampleHelperClass sampleHelperClass();
    // The demonstration server's host, fixed when the library is built.
    static QString sampleHost();
    // For tests: forgets the list.
    static void reset();
};
