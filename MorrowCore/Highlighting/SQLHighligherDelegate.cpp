/*
 * Defines the destructor out of line, so the class's vtable has one home.
 */
#include "Highlighting/SQLHighligherDelegate.h"

SQLHighligherDelegate::~SQLHighligherDelegate() = default;
