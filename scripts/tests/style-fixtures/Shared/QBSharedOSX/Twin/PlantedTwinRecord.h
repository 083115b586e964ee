#pragma once

// The struct MorrowCore/Planted/PlantedTwin.h defines: one class of a name
// is included from its library, not declared again. A declaration alone is
// no second class.
#include <QString>

struct CleanSheetOptions;

struct PlantedTwinRecord {
    QString name;
};
