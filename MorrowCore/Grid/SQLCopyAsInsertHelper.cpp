#include "SQLCopyAsInsertHelper.h"

SQLCopyAsInsertHelper::SQLCopyAsInsertHelper() = default;
SQLCopyAsInsertHelper::~SQLCopyAsInsertHelper() = default;
