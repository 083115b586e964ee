/*
 * Defines the virtual destructor that lets completion sources be deleted through the interface.
 */
#include "Autocomplete/QBTextViewCompletionDelegate.h"

QBTextViewCompletionDelegate::~QBTextViewCompletionDelegate() = default;
