#pragma once

#include "MorrowSnowflakeCoreExport.h"
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>

// The Snowflake connector's catalogue queries by title, from the resource
// "SnowflakeBackingQueries". "General_ListDatabases" answers a "name" column.
class MORROWSNOWFLAKECORE_EXPORT SnowflakeSystemDatabaseQueries : public QBSystemDatabaseQueryHelper {
public:
    static inline const QString resource = QStringLiteral(":/MorrowSnowflakeCore/SnowflakeBackingQueries.json");

    explicit SnowflakeSystemDatabaseQueries(const std::shared_ptr<MorrowDBC>& dbc);
    ~SnowflakeSystemDatabaseQueries() override;
};
