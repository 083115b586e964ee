#pragma once

#include "QBCoreExport.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <set>

// Index sets are ordered sets of unsigned indexes, visited in ascending order.
namespace QBIndexSet {

// "1,5,9"; the empty text for an empty set.
QBCORE_EXPORT QString toCSV(const std::set<quint64>& indexes);
QBCORE_EXPORT QList<quint64> toArray(const std::set<quint64>& indexes);
QBCORE_EXPORT QStringList toStringArray(const std::set<quint64>& indexes);
// Every index greater than the threshold moved by the offset, the others
// kept; with QBNotFound as threshold the set itself. Indexes that an offset
// would move below 0 are dropped.
QBCORE_EXPORT std::set<quint64> indexSetWithOffset(const std::set<quint64>& indexes, qint64 offset,
                                                   qint64 forIndexesGreaterThan);

} // namespace QBIndexSet
