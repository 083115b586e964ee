#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

// A procedure's "Modify": DROP PROCEDURE IF EXISTS and its CREATE between
// DELIMITER lines.
class MORROWMYSQLCORE_EXPORT MySQLAlterStoredProcedureQueryLoader : public MorrowQueryLoader {
public:
    MySQLAlterStoredProcedureQueryLoader(const QString& procedureName, const std::shared_ptr<MorrowDBC>& dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    static QString creationQueryForObject(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc,
                                          QBError* error);

private:
    const QString m_procedureName;
};
