#pragma once

#include "QBCoreExport.h"

#include <QString>

#include <functional>

namespace QBString {

// A set of characters, as a membership test.
using CharacterSet = std::function<bool(char16_t)>;

// Each returns the text itself when it is empty or made only of characters of the set.
QBCORE_EXPORT QString stringByTrimmingLeadingCharactersInSet(const QString& text, const CharacterSet& set);
QBCORE_EXPORT QString stringByTrimmingTrailingCharactersInSet(const QString& text, const CharacterSet& set);
QBCORE_EXPORT QString stringByTrimmingTrailingCharacter(const QString& text, char character);

} // namespace QBString
