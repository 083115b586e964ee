#pragma once

#include "QBCoreExport.h"

#include <QString>

// Recognising IP literals and masking IPv4 addresses inside texts.
namespace QBString {

// True when the text, or the part inside surrounding "[" and "]", is an IPv4 or IPv6 address.
QBCORE_EXPORT bool isValidIPAddress(const QString& text);
// True when the text, brackets removed, is an IPv6 address.
QBCORE_EXPORT bool isIPV6(const QString& text);
// Four dot-separated decimal parts of 0 to 255 each (leading zeros allowed), at most 15 characters.
QBCORE_EXPORT bool isIPV4(const QString& text);
// The text without surrounding "[" and "]" when it has both and is longer than 2.
QBCORE_EXPORT QString stringByStrippingIPBrackets(const QString& text);
// Replaces each IPv4 address in the text by the template; "$0" to "$9" in the
// template refer to the match and its groups, "\" takes the next character literally.
QBCORE_EXPORT QString stringByReplacingIPWith(const QString& text, const QString& replacementTemplate);

} // namespace QBString
