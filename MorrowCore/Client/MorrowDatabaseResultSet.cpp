#include "MorrowDatabaseResultSet.h"

MorrowDatabaseResultSet::~MorrowDatabaseResultSet() = default;
