#pragma once

#include "MorrowHelpersExport.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The plain text of an RTF document: control words, destinations (font and
// colour tables, pictures, info) and styling dropped; \par and \line become
// line breaks, \tab a tab, \'hh and \uN characters. None for bytes that are
// not an RTF document.
namespace QBRTFPlainText {
MORROWHELPERS_EXPORT std::optional<QString> plainText(const QByteArray& rtf);
}
