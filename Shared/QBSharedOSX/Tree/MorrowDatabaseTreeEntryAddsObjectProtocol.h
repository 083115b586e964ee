#pragma once

#include "QBSharedExport.h"

#include <QStringList>

#include <memory>

class QBDatabaseTreeEntry;

// An entry below which a created object's entry is added at once.
class QBSHARED_EXPORT MorrowDatabaseTreeEntryAddsObjectProtocol {
public:
    virtual ~MorrowDatabaseTreeEntryAddsObjectProtocol();
    virtual std::shared_ptr<QBDatabaseTreeEntry> addObject(const QStringList& path, qint32 objectType, bool* alreadyExists) = 0;
    virtual bool objectExists(const QStringList& path, qint32 objectType) = 0;
};
