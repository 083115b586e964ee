#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/Connections/MorrowSampleList.h>
#include <MorrowOracle/Connection/OracleRecentConnection.h>

// The public Oracle sample servers of the connection window: the last
// download kept in the caches folder as "OracleSampleServers.json", the list
// the library ships as a fallback, and a fresh download over HTTPS at every
// search. An entry's "serviceName" is a service name. Main thread only.
class MORROWORACLE_EXPORT OracleSampleHelper : public MorrowSampleHelperOf<OracleSampleHelper, OracleRecentConnection> {
public:
    OracleSampleHelper() = delete;

    static inline const QString className = QStringLiteral("OracleSampleHelper");
    // The setting that holds the download address.
    static inline const QString addressSettingKey = QStringLiteral("OracleSampleServersURL");

    // The list itself, for its cache path, address and test settings.
    static MorrowSampleList& sampleList();
};
