/*
 * Defines the virtual destructor of the abstract script writer out of line.
 */
#include "MorrowExportObjectLogic.h"

MorrowExportObjectLogic::~MorrowExportObjectLogic() = default;
