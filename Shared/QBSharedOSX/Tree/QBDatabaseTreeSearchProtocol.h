#pragma once

#include "QBSharedExport.h"

#include <QList>
#include <QString>

#include <memory>

class QBDatabaseTreeEntry;
class QBDatabaseTreeSearchScope;
struct MorrowMetadataObject;

// Entries that copy their subtree reduced to the hits of a search.
class QBSHARED_EXPORT QBDatabaseTreeSearchProtocol {
public:
    virtual ~QBDatabaseTreeSearchProtocol();
    virtual std::shared_ptr<QBDatabaseTreeEntry> copyWithSearchResults(const QString& text,
                                                                       const QList<std::shared_ptr<QBDatabaseTreeSearchScope>>& scope,
                                                                       qint32 searchType, bool ignoreCase) = 0;
    // The entry standing for a metadata-store hit; null when not answered.
    virtual std::shared_ptr<QBDatabaseTreeEntry> treeEntryForMetadataObject(const MorrowMetadataObject& object);
    // Whether treeEntryForMetadataObject is answered at all.
    virtual bool answersTreeEntryForMetadataObject() const { return false; }
};
