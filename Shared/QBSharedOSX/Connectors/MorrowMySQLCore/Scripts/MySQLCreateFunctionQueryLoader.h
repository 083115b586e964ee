#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

// The function's CREATE between DELIMITER lines, without its DEFINER.
class MORROWMYSQLCORE_EXPORT MySQLCreateFunctionQueryLoader : public MorrowQueryLoader {
public:
    MySQLCreateFunctionQueryLoader(const QString& functionName, const std::shared_ptr<MorrowDBC>& dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QString m_functionName;
};
