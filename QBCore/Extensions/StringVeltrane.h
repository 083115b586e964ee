#pragma once

#include "QBCoreExport.h"

#include <QString>

#include <optional>

namespace QBString {

// The decoded bytes as UTF-8 text; nothing for invalid Base64 or UTF-8.
QBCORE_EXPORT std::optional<QString> decodeBase64String(const QString& base64);
// "1 hour, 2 minutes, 3 seconds" and the like, for the absolute value.
QBCORE_EXPORT QString stringFromSeconds(double seconds, bool includeMillaseconds);

// Tabs, line feeds, carriage returns and spaces before the first other character.
QBCORE_EXPORT qint64 countWhitespaceAtBeginningOfString(const QString& text);
QBCORE_EXPORT qint64 countWhitespaceAtEndOfString(const QString& text);

// The character at index, or 0 (logged with the caller's label) when it lies outside.
QBCORE_EXPORT char16_t safeCharacterAtIndex(const QString& text, quint64 index, const QString& calledFrom);

// One safe file-name component: "%", ":" and "/" are percent-encoded, and
// "." and ".." are encoded whole so the name never leaves its folder.
QBCORE_EXPORT QString escapeForFileName(const QString& text);
// Removes all percent-encoding; nothing for malformed sequences or bytes that are not UTF-8.
QBCORE_EXPORT std::optional<QString> unescapeForFileName(const QString& text);

} // namespace QBString
