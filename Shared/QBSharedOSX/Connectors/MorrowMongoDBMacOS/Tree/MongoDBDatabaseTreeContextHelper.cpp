#include "Tree/MongoDBDatabaseTreeContextHelper.h"

#include "moc_MongoDBDatabaseTreeContextHelper.cpp"
