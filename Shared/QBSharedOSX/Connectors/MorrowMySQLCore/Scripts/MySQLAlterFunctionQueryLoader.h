#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

// A function's "Modify": DROP FUNCTION IF EXISTS and its CREATE between
// DELIMITER lines (ALTER FUNCTION cannot change a body).
class MORROWMYSQLCORE_EXPORT MySQLAlterFunctionQueryLoader : public MorrowQueryLoader {
public:
    MySQLAlterFunctionQueryLoader(const QString& functionName, const std::shared_ptr<MorrowDBC>& dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    // "DELIMITER $$\r\nCREATE ...$$\r\nDELIMITER ;"; empty for an empty text.
    static QString creationQueryForObject(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc,
                                          QBError* error);

private:
    const QString m_functionName;
};
