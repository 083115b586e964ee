/*
 * Gives the delegate interface's virtual destructor its one out-of-line definition.
 */
#include "MySQLTableDesignerDelegate.h"

MySQLTableDesignerDelegate::~MySQLTableDesignerDelegate() = default;
