#pragma once

#include "MorrowCoreExport.h"

#include <QHash>
#include <QString>

#include <shared_mutex>

class MorrowDBC;

// The per-connection choice of how the database tree groups objects by
// schema; the values belong to the tree. Kept for the process only.
class MORROWCORE_EXPORT MorrowConnectionHelper {
public:
    static MorrowConnectionHelper& sharedInstance();
    // Posted with the helper as its object when a choice changes.
    static QString notificationName();
    // The details' connectionId, or their description when they have none.
    static QString idForDBC(const MorrowDBC& dbc);

    // 0 when nothing is stored.
    qint64 groupBySchemaTypeForId(const QString& key) const;
    qint64 groupBySchemaTypeForDBC(const MorrowDBC& dbc) const;
    // Stores a choice; a change posts the notification on the caller's thread.
    void setGroupBySchemaType(qint64 type, const QString& key);
    void setGroupBySchemaType(qint64 type, const MorrowDBC& dbc);

private:
    mutable std::shared_mutex m_lock;
    QHash<QString, qint64> m_groupBySchemaTypes;
};
