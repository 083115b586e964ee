#pragma once

#include "QBCoreExport.h"

class QBStyledText;
class QFont;

namespace QBAttributedString {

// A one-line preview of the first 200 characters: every line break (CRLF,
// CR or LF) shows as a light-grey pilcrow between spaces, NULs go, and the
// whole text takes the font while keeping its other attributes.
QBCORE_EXPORT QBStyledText newlineDisplayWithFont(const QBStyledText& text, const QFont& font);

} // namespace QBAttributedString
