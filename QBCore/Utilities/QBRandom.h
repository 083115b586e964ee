#pragma once

#include "QBCoreExport.h"

#include <QtGlobal>

class QBCORE_EXPORT QBRandom {
public:
    // Uniform over [a, b]; needs a <= b and b - a below 2^32.
    static quint64 randomBetween(quint64 a, quint64 upToAndIncluding);
};
