#pragma once

#include "MorrowHelpersExport.h"
#include "MorrowSchemaGroupingType.h"

#include <QHash>
#include <QMetaType>
#include <QString>

#include <shared_mutex>

class ConnectionIDProvider;

// The process-wide, in-memory table of each connection's schema-grouping
// choice. Changes are announced on the default notification centre, on the
// thread that made them, with the helper as object.
class MORROWHELPERS_EXPORT MorrowConnectionSchemaGroupingHelper {
public:
    MorrowConnectionSchemaGroupingHelper() = default;
    MorrowConnectionSchemaGroupingHelper(const MorrowConnectionSchemaGroupingHelper&) = delete;
    MorrowConnectionSchemaGroupingHelper& operator=(const MorrowConnectionSchemaGroupingHelper&) = delete;

    static MorrowConnectionSchemaGroupingHelper& sharedInstance();
    // "<application identifier>.morrowpostgres.connectionsettingschanged"
    static QString notificationName();

    // The stored choice; automatic when none or when the stored value is not a choice.
    MorrowSchemaGroupingType groupBySchemaTypeFor(const ConnectionIDProvider& provider) const;
    MorrowSchemaGroupingType groupBySchemaTypeForId(const QString& connectionId) const;

    // Stores the value as given and announces it, unless it reads the same already.
    void setGroupBySchemaType(MorrowSchemaGroupingType type, const ConnectionIDProvider& provider);
    void setGroupBySchemaType(MorrowSchemaGroupingType type, const QString& connectionId);

private:
    mutable std::shared_mutex m_groupBySchemaReadWriteLock;
    QHash<QString, qint64> m_groupBySchemaDictionary;
};

Q_DECLARE_METATYPE(MorrowConnectionSchemaGroupingHelper*)
