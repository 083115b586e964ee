/*
 * Holds the out-of-line definition of the interface's virtual destructor.
 */
#include "MorrowSQLClient.h"

MorrowSQLClient::~MorrowSQLClient() = default;
