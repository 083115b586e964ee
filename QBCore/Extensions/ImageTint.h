#pragma once

#include "QBCoreExport.h"

#include <QImage>

class QColor;

namespace QBImage {

// A copy whose shape keeps its alpha and takes the colour; with an invalid
// colour the plain copy.
QBCORE_EXPORT QImage tintImageWithColor(const QImage& image, const QColor& color);

} // namespace QBImage
