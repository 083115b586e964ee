#pragma once

#include "QBCoreExport.h"

#include <QString>

class QBStyledText;

namespace QBAttributedString {

// Plain text escaped for HTML: carriage returns dropped, & < > " ' as
// entities, line feeds as "<br />".
QBCORE_EXPORT QString textToHtml(const QString& text);
// A small HTML fragment keeping each run's colour and font family, on the
// background colour (a CSS colour text) when one is given. With pretty
// printing the fragment is laid out again as XML when it parses as such.
QBCORE_EXPORT QString htmlString(const QBStyledText& text, const QString& backgroundColor = QString(),
                                 bool prettyPrint = false);

} // namespace QBAttributedString
