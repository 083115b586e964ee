/*
 * Never answers Intermediate, so an edit is either accepted or refused whole.
 */
#include "Controls/MaxLengthFieldFormatter.h"

QValidator::State MaxLengthFieldFormatter::validate(QString& input, int&) const
{
    return isPartialStringValid(input) ? Acceptable : Invalid;
}

#include "moc_MaxLengthFieldFormatter.cpp"
