#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

// The procedure's CREATE between DELIMITER lines, DEFINER kept. A CREATE, not
// an ALTER: ALTER PROCEDURE cannot change a body.
class MORROWMYSQLCORE_EXPORT MySQLCreateStoredProcedureQueryLoader : public MorrowQueryLoader {
public:
    MySQLCreateStoredProcedureQueryLoader(const QString& procedureName, const std::shared_ptr<MorrowDBC>& dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QString m_procedureName;
};
