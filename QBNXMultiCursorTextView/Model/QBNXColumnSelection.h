#pragma once

#include "QBNXMultiCursorTextViewExport.h"

#include <QList>

#include <functional>
#include <optional>

// A column of carets from a rectangular (Alt-drag) selection.
class QBNXMULTICURSORTEXTVIEW_EXPORT QBNXColumnSelection {
public:
    // One laid-out line of the dragged-over text: the horizontal extent of its
    // glyphs and the insertion position nearest an x on it.
    struct LineFragment {
        double minX = 0;
        double maxX = 0;
        std::function<qint64(double x)> positionAt;
    };

    // A caret on every line whose text reaches x, in order; none when that
    // makes fewer than two carets.
    static std::optional<QList<qint64>> insertionLocations(double x, const QList<LineFragment>& fragments);
};
