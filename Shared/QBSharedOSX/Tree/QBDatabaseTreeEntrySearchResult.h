#pragma once

#include "QBSharedExport.h"

#include <QBCore/Platform/QBRange.h>

#include <QList>
#include <QVariantMap>

#include <memory>

// The decoration of a search hit: either a range of the display name or the
// positions a fuzzy search matched.
class QBSHARED_EXPORT QBDatabaseTreeEntrySearchResult {
public:
    quint64 sortOrder = 0;
    QList<qint64> highlightFuzzyMatch;
    QBRange highlightRange{QBNotFound, 0};

    QVariantMap dictionaryRepresentation() const;
    static std::shared_ptr<QBDatabaseTreeEntrySearchResult> fromDictionary(const QVariantMap& dictionary);
};
