/*
 * Tests a text against one anchored pattern: a dotted or quoted local part, then a dotted domain
 * or a bracketed literal.
 */
#include "StringEmailValidation.h"

#include <QRegularExpression>

namespace QBString {

bool isValidEmail(const QString& text)
{
    // Compiled once, on the first call. The classes list only a-z, so the case option is what
    // admits capitals; \z refuses a trailing line feed, which $ would accept.
    static const QRegularExpression expression(
        QStringLiteral(
            R"(\A(?:[a-z0-9!#$%&'*+/=?^_`{|}~-]+(?:\.[a-z0-9!#$%&'*+/=?^_`{|}~-]+)*)"
            R"(|"(?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21\x23-\x5b\x5d-\x7f]|\\[\x01-\x09\x0b\x0c\x0e-\x7f])*"))"
            R"(@(?:(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\.)+[a-z0-9](?:[a-z0-9-]*[a-z0-9])?)"
            R"(|\[(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)"
            R"(|[a-z0-9-]*[a-z0-9]:(?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21-\x5a\x53-\x7f]|\\[\x01-\x09\x0b\x0c\x0e-\x7f])+)\])\z)"),
        QRegularExpression::CaseInsensitiveOption);
    return expression.match(text).hasMatch();
}

} // namespace QBString
