#pragma once

#include "MorrowSnowflakeCoreExport.h"

#include <QString>

#include <memory>

class MorrowDBC;

// The default schema of schema clauses and display names: none, as a
// Snowflake session names its own.
class MORROWSNOWFLAKECORE_EXPORT SnowflakeDefaultSchemaHelper {
public:
    static SnowflakeDefaultSchemaHelper& sharedInstance();
    QString schemaForDBC(const std::shared_ptr<MorrowDBC>& dbc) const;
};
