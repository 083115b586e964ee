/*
 * Stacks result grids vertically: picks a height for each, turns heights into divider offsets,
 * then offsets into whole pane sizes. Every height after the first includes the divider above it,
 * so a running sum lands on each pane's bottom edge. The functions keep no state between calls.
 */
#include "Query/QBResultStacking.h"

#include <algorithm>
#include <cmath>

namespace QBResultStacking {

double calculateRectAndSizes(const QList<Grid>& grids, double dividerThickness, double visibleHeight,
                             QList<double>* heights)
{
    heights->clear();
    if (grids.isEmpty())
        return 0;
    const double t = dividerThickness;
    for (qsizetype i = 0; i < grids.size(); ++i) {
        const Grid& grid = grids.at(i);
        double value = kDefaultHeight;
        // An unfinished grid, or a finished one that measured 0, holds the default height.
        if (grid.finished)
            value = grid.calculatedHeight == 0 ? kDefaultHeight : grid.calculatedHeight;
        if (i > 0)
            value += t;
        heights->append(value);
    }
    double total = 0;
    for (double value : *heights)
        total += value;
    if (visibleHeight > total) {
        const qint64 plain = qint64(kDefaultHeight);
        const qint64 withDivider = qint64(std::fabs(t + kDefaultHeight));
        QList<qsizetype> flexible;
        for (qsizetype i = 0; i < heights->size(); ++i) {
            // Matching is by truncated value, so a finished grid whose height happens to equal the
            // default stretches too.
            const qint64 whole = qint64(heights->at(i));
            if (whole == plain || whole == withDivider)
                flexible.append(i);
        }
        if (!flexible.isEmpty()) {
            for (qsizetype i : flexible)
                total -= double(qint64(heights->at(i)));
            // Integer division drops the remainder: 301 left for two grids gives 150 each.
            const qint64 share = qint64(visibleHeight - total) / qint64(flexible.size());
            for (qsizetype i : flexible)
                (*heights)[i] = double(share);
        }
        return visibleHeight;
    }
    return std::max(0.0, total);
}

QList<double> dividerPositions(const QList<double>& heights, int paneCount)
{
    QList<double> positions;
    double p = 0;
    for (int i = 0; i + 1 < paneCount && i < heights.size(); ++i) {
        p += heights.at(i);
        positions.append(p);
    }
    return positions;
}

QList<int> paneSizesForDividers(const QList<double>& positions, int paneCount, double dividerThickness,
                                double totalHeight)
{
    QList<int> sizes;
    double start = 0;
    for (int i = 0; i < paneCount; ++i) {
        // The last pane has no divider below it and runs to totalHeight, absorbing any leftover.
        // With positions {100}, thickness 8 and total 158, the sizes are 100 and 50.
        const double end = i < positions.size() ? positions.at(i) : totalHeight;
        sizes.append(std::max(0, int(std::lround(end - start))));
        start = end + dividerThickness;
    }
    return sizes;
}

} // namespace QBResultStacking
