/*
 * Gives the interface's virtual destructor its one definition, outside the header.
 */
#include "MorrowConnectionRegistrationMenuItemProtocol.h"

MorrowConnectionRegistrationMenuItemProtocol::~MorrowConnectionRegistrationMenuItemProtocol() = default;
