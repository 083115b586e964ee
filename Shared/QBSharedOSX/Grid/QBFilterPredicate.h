#pragma once

#include "QBSharedExport.h"

#include <QVariant>

#include <functional>
#include <memory>

// One compiled test on a cell value, with the flag that tells NULL checks
// ("is null", "is not null") from the rest.
struct QBSHARED_EXPORT QBFilterPredicate {
    std::function<bool(const QVariant&)> evaluate;
    bool QBIsNullCheckPredicate = false;
};

using QBFilterPredicatePtr = std::shared_ptr<QBFilterPredicate>;
