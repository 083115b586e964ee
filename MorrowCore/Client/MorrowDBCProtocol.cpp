/*
 * Defines the three interfaces' destructors out of line, in one translation unit.
 */
#include "MorrowDBCProtocol.h"

MorrowDBCProtocol::~MorrowDBCProtocol() = default;
MorrowDBCFileProtocol::~MorrowDBCFileProtocol() = default;
MorrowDBCImportHelperProtocol::~MorrowDBCImportHelperProtocol() = default;
