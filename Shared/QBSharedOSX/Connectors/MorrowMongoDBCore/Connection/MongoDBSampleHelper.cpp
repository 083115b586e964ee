/*
 * Fills in the reference to the sample helper: its names, a search that does nothing and an empty
 * list.
 */
#include "Connection/MongoDBSampleHelper.h"

MorrowSampleHelperClass MongoDBSampleHelper::sampleHelperClass()
{
    MorrowSampleHelperClass helper{className, &MongoDBSampleHelper::searchForSampleDatabases};
    helper.superclassName = QStringLiteral("MorrowSampleConnectionHelper");
    helper.sampleDatabases = [] { return QList<std::shared_ptr<SQLRecentConnectionProtocol>>(); };
    return helper;
}
