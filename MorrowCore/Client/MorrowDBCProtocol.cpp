#include "MorrowDBCProtocol.h"

MorrowDBCProtocol::~MorrowDBCProtocol() = default;
MorrowDBCFileProtocol::~MorrowDBCFileProtocol() = default;
MorrowDBCCollection::~MorrowDBCCollection() = default;
MorrowDBCImportHelperProtocol::~MorrowDBCImportHelperProtocol() = default;
