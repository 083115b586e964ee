#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/Grid/QBFilterPredicate.h>

#include <QHash>
#include <QVariant>

#include <functional>

// The tests a rule built for the cells it tried: a test depends only on the
// column's type and the kind of the cell's value (NULL, text, number,
// other), so it is built once per pair rather than per cell.
class QBSHARED_EXPORT QBFilterTestCache {
public:
    // The test for the pair, built with make the first time (maybe null).
    QBFilterPredicatePtr testFor(qint64 columnType, const QVariant& value,
                                 const std::function<QBFilterPredicatePtr()>& make);
    // Whether a cell value is text, one of the kinds the tests are kept apart by.
    static bool isText(const QVariant& value);

private:
    QHash<qint64, QBFilterPredicatePtr> m_tests;
};
