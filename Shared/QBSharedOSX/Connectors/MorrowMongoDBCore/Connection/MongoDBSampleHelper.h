#pragma once

#include "MorrowMongoDBCoreExport.h"
#include <MorrowHelpers/Registration/MorrowClassReferences.h>

// The sample helper of the MongoDB connection type: there are no public
// MongoDB sample servers, so its list stays empty.
class MORROWMONGODBCORE_EXPORT MongoDBSampleHelper {
public:
    MongoDBSampleHelper() = delete;

    static inline const QString className = QStringLiteral("MongoDBSampleHelper");
    static void searchForSampleDatabases() {}
    static MorrowSampleHelperClass sampleHelperClass();
};
