#pragma once

#include "QBCoreExport.h"
#include <QBCore/Platform/QBRange.h>

#include <QString>

namespace QBString {

// Ranges running past the end are cut there.
QBCORE_EXPORT qint64 instancesOfCharacter(const QString& text, char16_t character);
QBCORE_EXPORT qint64 instancesOfCharacter(const QString& text, char16_t character, QBRange range);

// The line ends in the range: an LF, a CR and a CRLF each count once. The
// CR of a CRLF never counts (its LF does), so a CRLF that a range's end
// cuts in two counts in the range after the cut only.
QBCORE_EXPORT qint64 lineEnds(const QString& text, QBRange range);

// The position of the n-th occurrence (from 1), relative to the range's
// start; QBNotFound when there are fewer, n is 0 or the range is empty.
QBCORE_EXPORT qint64 findNth(const QString& text, quint64 n, char16_t character);
QBCORE_EXPORT qint64 findNth(const QString& text, quint64 n, char16_t character, QBRange range);

} // namespace QBString
