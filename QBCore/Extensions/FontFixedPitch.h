#pragma once

#include "QBCoreExport.h"

#include <QFont>

namespace QBFont {

// The font of every view whose text must line up: the system's fixed font
// when Qt reports it fixed-pitch, else the first of a short list of common
// monospaced families that is. Some monospaced families (Noto Sans Mono)
// are not flagged fixed-pitch by Qt, and the system's fixed font may
// resolve to them. Chosen once per process; needs a GUI application.
QBCORE_EXPORT QFont fixedPitchFont();

} // namespace QBFont
