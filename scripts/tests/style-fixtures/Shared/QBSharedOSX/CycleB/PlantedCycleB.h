/*
 * Links one class to the other by a raw pointer, null at construction and not owned.
 */
#pragma once

#include <QBSharedOSX/CycleA/PlantedCycleA.h>

class PlantedCycleB {
    PlantedCycleA* m_other = nullptr;
};
