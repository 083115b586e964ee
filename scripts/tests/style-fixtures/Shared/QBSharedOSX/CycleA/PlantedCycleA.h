#pragma once

// Two folders that include each other round a cycle.
#include <QBSharedOSX/CycleB/PlantedCycleB.h>

class PlantedCycleA {
    PlantedCycleB* m_other = nullptr;
};
