/*
 * Declares the loader for a script that rebuilds a table empty from the server's definition; the
 * table's rows are not part of it.
 */
#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

// "DROP TABLE name;", CR LF, the CREATE script.
class MORROWMYSQLCORE_EXPORT MySQLScriptDropAndCreateTableQueryLoader : public MorrowQueryLoader {
public:
    MySQLScriptDropAndCreateTableQueryLoader(const QString& tableName, const std::shared_ptr<MorrowDBC>& dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QString m_tableName;
};
