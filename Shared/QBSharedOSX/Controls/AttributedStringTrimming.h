#pragma once

#include "QBSharedExport.h"

#include <QBCore/Extensions/StringTrimmingAdditions.h>
#include <QBCore/Text/QBStyledText.h>

namespace QBAttributedString {
// From the first to the last character outside the set, attributes kept;
// the text unchanged when no character lies outside the set.
QBSHARED_EXPORT QBStyledText attributedStringByTrimming(const QBStyledText& text, const QBString::CharacterSet& set);
}
