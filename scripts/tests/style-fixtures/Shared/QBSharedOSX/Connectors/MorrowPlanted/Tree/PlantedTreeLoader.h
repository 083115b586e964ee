#pragma once

// Exported classes and structs beside the header's class: one with
// behaviour, one with a maker of its own.
#include "MorrowPlantedExport.h"

#include <QString>
#include <QVariantMap>

class MORROWPLANTED_EXPORT PlantedTreeCache {
public:
    void clear();

private:
    int m_count = 0;
};

struct MORROWPLANTED_EXPORT PlantedTreeLoaderParameters {
    QString schema;
    static PlantedTreeLoaderParameters fromMap(const QVariantMap& map);
};

class MORROWPLANTED_EXPORT PlantedTreeLoader {
public:
    explicit PlantedTreeLoader(const PlantedTreeLoaderParameters& parameters);
};
