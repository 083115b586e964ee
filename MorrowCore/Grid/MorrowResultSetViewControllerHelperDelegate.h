#pragma once

#include "MorrowCoreExport.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class MorrowForeignKeyModel;

// The result-set view that a result-grid helper reports key information to;
// called on the main thread.
class MORROWCORE_EXPORT MorrowResultSetViewControllerHelperDelegate {
public:
    virtual ~MorrowResultSetViewControllerHelperDelegate();
    // The table's path and its primary-key column names (possibly none).
    virtual void loadedPrimaryKeysForTablePath(const QStringList& tablePath, const QSet<QString>& primaryKeys) = 0;
    // The table's foreign keys, as the connector's key models.
    virtual void loadedForeignKeys(const QList<std::shared_ptr<MorrowForeignKeyModel>>& foreignKeys) = 0;
};
