#pragma once

#include "QBCoreExport.h"

#include <QString>

namespace QBString {

// The text on one line with nothing of it hidden, for a place that shows a
// single line (a title, a grid cell): each line break (CR LF, LF, CR, NEL,
// the line and paragraph separators) becomes "↵", every other control
// character but the tab its picture ("␀", "␡", …), which fonts draw, instead
// of a break that cuts the rest off or a missing-glyph box.
QBCORE_EXPORT QString withVisibleControls(const QString& text);

} // namespace QBString
