/*
 * Defines the snapshot's destructor out of line, in this one translation unit.
 */
#include "Grid/MorrowExportSnapshot.h"

MorrowExportSnapshot::~MorrowExportSnapshot() = default;
