#pragma once

#include "MorrowCoreExport.h"
#include <QBCore/Platform/QBRange.h>

#include <QString>

class QTextDocument;

// A document's plain text as the highlighters read it: line breaks between
// blocks read as line feeds, positions in UTF-16 code units.
namespace QBTextDocumentString {

MORROWCORE_EXPORT qint64 length(const QTextDocument* document);
// The whole text.
MORROWCORE_EXPORT QString string(const QTextDocument* document);
// The part of the text in the range, cut at the text's end.
MORROWCORE_EXPORT QString substring(const QTextDocument* document, QBRange range);

} // namespace QBTextDocumentString
