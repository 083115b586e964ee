/*
 * Defines the delegate's virtual destructor once, out of line, as defaulted.
 */
#include "Grid/QBResultSetViewControllerDelegate.h"

QBResultSetViewControllerDelegate::~QBResultSetViewControllerDelegate() = default;
