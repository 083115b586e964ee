/*
 * Defines the interface's virtual destructor out of line, in one translation unit.
 */
#include "MorrowDatabaseTreeEntryAddsObjectProtocol.h"

MorrowDatabaseTreeEntryAddsObjectProtocol::~MorrowDatabaseTreeEntryAddsObjectProtocol() = default;
