/*
 * Anchors the listener interface by defining its virtual destructor out of line.
 */
#include "MorrowConnectionPortTesterDelegate.h"

MorrowConnectionPortTesterDelegate::~MorrowConnectionPortTesterDelegate() = default;
