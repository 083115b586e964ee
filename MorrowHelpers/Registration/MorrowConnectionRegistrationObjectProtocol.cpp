/*
 * Defines the virtual destructor that deleting an entry through the interface needs.
 */
#include "MorrowConnectionRegistrationObjectProtocol.h"

MorrowConnectionRegistrationObjectProtocol::~MorrowConnectionRegistrationObjectProtocol() = default;
