/*
 * Defines the interface's destructor out of line, in one translation unit.
 */
#include "MorrowDBCCollection.h"

MorrowDBCCollection::~MorrowDBCCollection() = default;
