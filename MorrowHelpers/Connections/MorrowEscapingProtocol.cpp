#include "MorrowEscapingProtocol.h"

MorrowEscapingProtocol::~MorrowEscapingProtocol() = default;
