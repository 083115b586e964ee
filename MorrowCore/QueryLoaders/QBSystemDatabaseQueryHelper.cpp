#include "QBSystemDatabaseQueryHelper.h"

QBSystemDatabaseQueryHelper::QBSystemDatabaseQueryHelper(const std::shared_ptr<MorrowDBC>&) {}

QBSystemDatabaseQueryHelper::~QBSystemDatabaseQueryHelper() = default;

bool QBSystemDatabaseQueryHelper::hasQueryByTitle(const QString&) const
{
    return false;
}
