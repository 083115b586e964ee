/*
 * Defines the client interface's virtual destructor in one place, out of line.
 */
#include "MorrowClient.h"

MorrowClient::~MorrowClient() = default;
