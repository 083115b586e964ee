#pragma once

// A struct another library defines too.
#include <QString>

struct PlantedTwinRecord {
    QString name;
};
