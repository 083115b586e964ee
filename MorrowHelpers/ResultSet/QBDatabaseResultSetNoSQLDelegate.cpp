#include "QBDatabaseResultSetNoSQLDelegate.h"

QBDatabaseResultSetNoSQLDelegate::~QBDatabaseResultSetNoSQLDelegate() = default;
