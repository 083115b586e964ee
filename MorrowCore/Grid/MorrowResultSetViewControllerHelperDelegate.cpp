/*
 * Anchors the interface's vtable here through its one out-of-line virtual member.
 */
#include "MorrowResultSetViewControllerHelperDelegate.h"

MorrowResultSetViewControllerHelperDelegate::~MorrowResultSetViewControllerHelperDelegate() = default;
