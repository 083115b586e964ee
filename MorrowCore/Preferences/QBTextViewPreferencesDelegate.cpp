/*
 * Defines the interface's destructor out of line, giving its vtable one home.
 */
#include "QBTextViewPreferencesDelegate.h"

QBTextViewPreferencesDelegate::~QBTextViewPreferencesDelegate() = default;
