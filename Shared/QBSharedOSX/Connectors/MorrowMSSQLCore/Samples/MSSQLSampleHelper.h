#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowCore/Connections/MorrowSampleList.h>
#include <MorrowMSSQLCore/Connection/MSSQLRecentConnection.h>

// The public SQL Server sample servers of the connection window: the last
// download kept in the caches folder, the list the library ships as a
// fallback, and a fresh download over HTTPS at every search. Entries may
// name the schemas the tree hides; the maker's own sample hides "dbo" unless
// it says otherwise. Main thread only.
class MORROWMSSQLCORE_EXPORT MSSQLSampleHelper : public MorrowSampleHelperOf<MSSQLSampleHelper, MSSQLRecentConnection> {
public:
    MSSQLSampleHelper() = delete;

    static inline const QString className = QStringLiteral("MSSQLSampleHelper");
    // The setting that holds the download address.
    static inline const QString addressSettingKey = QStringLiteral("MSSQLSampleServersURL");
    static inline const QString makersSampleId = QStringLiteral("morrow-mssql-sample");

    // The list itself, for its cache path, address and test settings.
    static MorrowSampleList& sampleList();
};
