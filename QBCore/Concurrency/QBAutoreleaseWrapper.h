#pragma once

#include "QBCoreExport.h"

#include <QString>

#include <functional>

// Runs a block between two log lines; the scope is where objects made for
// the block are released.
class QBCORE_EXPORT QBAutoreleaseWrapper {
public:
    static void performBlockInAutoreleasePool(const std::function<void()>& block, const QString& identifier);
};
