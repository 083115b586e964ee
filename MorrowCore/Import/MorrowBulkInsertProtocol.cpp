#include "MorrowBulkInsertProtocol.h"

MorrowBulkInsertProtocol::~MorrowBulkInsertProtocol() = default;
