/*
 * Keeps the lines whose extent contains x, both ends included, skips those without a positionAt,
 * and refuses a lone caret as no column.
 */
#include "Model/QBNXColumnSelection.h"

std::optional<QList<qint64>> QBNXColumnSelection::insertionLocations(double x, const QList<LineFragment>& fragments)
{
    QList<qint64> positions;
    for (const LineFragment& fragment : fragments) {
        if (fragment.minX <= x && x <= fragment.maxX && fragment.positionAt)
            positions.append(fragment.positionAt(x));
    }
    if (positions.size() < 2)
        return std::nullopt;
    return positions;
}
