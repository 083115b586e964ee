/*
 * Defines the printing interface's virtual destructor out of line.
 */
#include "MorrowPrinting.h"

MorrowPrinting::~MorrowPrinting() = default;
