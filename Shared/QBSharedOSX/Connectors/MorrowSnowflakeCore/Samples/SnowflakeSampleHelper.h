#pragma once

#include "MorrowSnowflakeCoreExport.h"
#include <MorrowHelpers/Registration/MorrowClassReferences.h>

#include <QList>

#include <memory>

class SQLRecentConnectionProtocol;

// Snowflake offers no sample connections: the search does nothing and
// touches no network, the list is empty.
class MORROWSNOWFLAKECORE_EXPORT SnowflakeSampleHelper {
public:
    SnowflakeSampleHelper() = delete;

    static inline const QString className = QStringLiteral("SnowflakeSampleHelper");

    static void searchForSampleDatabases() {}
    static QList<std::shared_ptr<SQLRecentConnectionProtocol>> sampleDatabases() { return {}; }
    static MorrowSampleHelperClass sampleHelperClass();
};
