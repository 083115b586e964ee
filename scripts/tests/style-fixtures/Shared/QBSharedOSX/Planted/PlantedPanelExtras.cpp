// Named as an aspect of the panel, yet defining what is not the panel's.
#include "PlantedPanel.h"

namespace {

int plantedExtrasWidth()
{
    return 12;
}

} // namespace

class PlantedPanelExtrasWorker {
public:
    int run() const { return plantedExtrasWidth(); }
};

void PlantedPanelBadge::setCount(int count)
{
    m_count = count;
}

int plantedPanelExtrasHeight(const PlantedPanel& panel)
{
    return panel.height();
}

namespace PlantedPanelExtrasNames {

int plantedPanelExtrasDepth()
{
    return 3;
}

} // namespace PlantedPanelExtrasNames
