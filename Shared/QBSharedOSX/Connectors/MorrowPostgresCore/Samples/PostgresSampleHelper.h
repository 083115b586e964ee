#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/Connections/MorrowSampleList.h>
#include <MorrowPostgresCore/Connection/PostgresRecentConnection.h>

// The public PostgreSQL sample servers of the connection window: the last
// download kept in the caches folder, the list the library ships as a
// fallback, and a fresh download over HTTPS at every search. Main thread only.
class MORROWPOSTGRESCORE_EXPORT PostgresSampleHelper
    : public MorrowSampleHelperOf<PostgresSampleHelper, PostgresRecentConnection> {
public:
    PostgresSampleHelper() = delete;

    static inline const QString className = QStringLiteral("PostgresSampleHelper");
    // The setting that holds the download address.
    static inline const QString addressSettingKey = QStringLiteral("PostgresSampleServersURL");

    // The list itself, for its cache path, address and test settings.
    static MorrowSampleList& sampleList();
};
