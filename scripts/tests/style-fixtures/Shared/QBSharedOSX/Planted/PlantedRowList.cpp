// A file of no header of its own that names the panel's cache.
#include "PlantedPanel.h"

QString plantedFirstRow(const PlantedRowCache& cache)
{
    return cache.rowText(0);
}
