/*
 * Checks character by character whether a text is a plain number; signs, spaces and exponents
 * fail.
 */
#include "StringIsNumber.h"

namespace QBString {

bool isInteger(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar character : text) {
        if (character.category() != QChar::Number_DecimalDigit)
            return false;
    }
    return true;
}

bool isNumber(const QString& text)
{
    if (text.isEmpty() || text.front() == u'.')
        return false;
    bool sawPeriod = false;
    for (QChar character : text) {
        if (character == u'.') {
            if (sawPeriod)
                return false;
            // Remembered so that a second period fails: "1.5" passes, "1.5.2" does not.
            sawPeriod = true;
        } else if (character < u'0' || character > u'9') {
            return false;
        }
    }
    return true;
}

} // namespace QBString
