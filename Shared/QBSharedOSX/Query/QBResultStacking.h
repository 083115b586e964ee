#pragma once

#include "QBSharedExport.h"

#include <QList>

// Heights and dividers of the stacked result grids.
namespace QBResultStacking {

inline constexpr double kDefaultHeight = 150;
inline constexpr double kMinimumDividerPosition = 40;

struct Grid {
    double calculatedHeight = 0;
    bool finished = false;
};

// Fills the height list (one entry per grid) and returns the document height.
QBSHARED_EXPORT double calculateRectAndSizes(const QList<Grid>& grids, double dividerThickness,
                                             double visibleHeight, QList<double>* heights);
// The divider positions the autosize puts, one per divider.
QBSHARED_EXPORT QList<double> dividerPositions(const QList<double>& heights, int paneCount);
// Pane heights that put the dividers at the positions in a split view of the
// given height.
QBSHARED_EXPORT QList<int> paneSizesForDividers(const QList<double>& positions, int paneCount, double dividerThickness,
                                                double totalHeight);

} // namespace QBResultStacking
