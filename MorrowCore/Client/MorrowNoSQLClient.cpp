/*
 * Defines the destructor out of line, so one source file holds it.
 */
#include "MorrowNoSQLClient.h"

MorrowNoSQLClient::~MorrowNoSQLClient() = default;
