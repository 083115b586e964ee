#pragma once

#include "MorrowMongoDBMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>

// The tree's menu actions for a MongoDB connection: the shared helper's.
class MORROWMONGODBMACOS_EXPORT MongoDBDatabaseTreeContextHelper : public QBDatabaseTreeContextHelper {
    Q_OBJECT

public:
    using QBDatabaseTreeContextHelper::QBDatabaseTreeContextHelper;
};
