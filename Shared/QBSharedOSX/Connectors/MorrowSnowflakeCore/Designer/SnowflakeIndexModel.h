#pragma once

#include "MorrowSnowflakeCoreExport.h"
#include <MorrowSnowflakeCore/Designer/SnowflakeIndexColumnEntry.h>

#include <QList>
#include <QStringList>

#include <memory>

class MorrowDBC;

class MORROWSNOWFLAKECORE_EXPORT SnowflakeIndexModel {
public:
    bool isUnique = false;
    bool isNewIndex = false;
    QString indexName;
    QList<std::shared_ptr<SnowflakeIndexColumnEntry>> columns;
    std::shared_ptr<SnowflakeIndexModel> modifiedIndex;

    std::shared_ptr<SnowflakeIndexModel> copy() const;
    // Name, flags and the columns in order.
    bool operator==(const SnowflakeIndexModel& other) const;
    // "CREATE INDEX name ON path (columns)"; a unique index is a UNIQUE
    // constraint of the table.
    QString creationQueryForTable(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc) const;
    // "DROP INDEX path.name", or the constraint's drop for a unique index.
    QString dropQueryForTable(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc) const;
};
