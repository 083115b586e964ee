#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/Connections/MorrowSampleList.h>
#include <MorrowMySQLCore/Connection/MySQLRecentConnection.h>

// The public MySQL sample servers of the connection window: the last
// download kept in the caches folder, the list the library ships as a
// fallback, and a fresh download over HTTPS at every search. Main thread only.
class MORROWMYSQLCORE_EXPORT MySQLSampleHelper : public MorrowSampleHelperOf<MySQLSampleHelper, MySQLRecentConnection> {
public:
    MySQLSampleHelper() = delete;

    static inline const QString className = QStringLiteral("MySQLSampleHelper");
    // The setting that holds the download address.
    static inline const QString addressSettingKey = QStringLiteral("MySQLSampleServersURL");

    // The list itself, for its cache path, address and test settings.
    static MorrowSampleList& sampleList();
};
