#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

// An INSERT of every column with "<name>" placeholders as values.
class MORROWMYSQLCORE_EXPORT MySQLScriptInsertPlaceholderForTableQueryLoader : public MorrowQueryLoader {
public:
    MySQLScriptInsertPlaceholderForTableQueryLoader(const QString& tableName, const std::shared_ptr<MorrowDBC>& dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QString m_tableName;
};
