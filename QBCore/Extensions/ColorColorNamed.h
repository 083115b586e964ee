#pragma once

#include "QBCoreExport.h"

#include <QColor>
#include <QString>

namespace QBColor {

// The application's named colour, or the fallback when none has that name.
QBCORE_EXPORT QColor colorNamed(const QString& name, const QColor& fallbackColor);
// Names a colour for the whole process; the application registers its
// palette at start-up (it stands in for the bundle's asset catalogue).
QBCORE_EXPORT void setNamedColor(const QString& name, const QColor& color);

} // namespace QBColor
