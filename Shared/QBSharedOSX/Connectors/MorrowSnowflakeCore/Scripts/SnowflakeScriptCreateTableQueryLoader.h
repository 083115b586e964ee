#pragma once

#include "MorrowSnowflakeCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

// The scripts of a Snowflake table, view, column and rows. Names go through
// the connection's escaper; a name inside a quoted literal has its quotes
// doubled. Statements end in ";" and are separated by CR LF.

class MORROWSNOWFLAKECORE_EXPORT SnowflakeScriptCreateTableQueryLoader : public MorrowQueryLoader {
public:
    SnowflakeScriptCreateTableQueryLoader(const QString& tableName, const QString& schema, std::shared_ptr<MorrowDBC> dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    // The server's DDL of the table (GET_DDL); "" when it cannot be read
    // (the failure is reported).
    static QString creationQueryForTable(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc);

private:
    const QString m_tableName;
    const QString m_schema;
};
