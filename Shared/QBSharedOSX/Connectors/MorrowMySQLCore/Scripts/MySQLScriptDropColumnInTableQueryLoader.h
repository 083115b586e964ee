/*
 * Declares a loader whose constructor takes two plain QStrings in the order column, table; swapped
 * arguments still compile and give a statement on the wrong names.
 */
#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

// "ALTER TABLE t DROP c" (no semicolon).
class MORROWMYSQLCORE_EXPORT MySQLScriptDropColumnInTableQueryLoader : public MorrowQueryLoader {
public:
    MySQLScriptDropColumnInTableQueryLoader(const QString& columnName, const QString& tableName,
                                            const std::shared_ptr<MorrowDBC>& dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QString m_columnName;
    const QString m_tableName;
};
