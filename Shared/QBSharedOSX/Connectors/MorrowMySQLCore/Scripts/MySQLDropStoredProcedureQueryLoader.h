/*
 * Declares the loader of a procedure's DROP statement; the static method does the composing and
 * needs only a path and a connection, so no instance is required.
 */
#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

class MORROWMYSQLCORE_EXPORT MySQLDropStoredProcedureQueryLoader : public MorrowQueryLoader {
public:
    MySQLDropStoredProcedureQueryLoader(const QString& procedureName, const std::shared_ptr<MorrowDBC>& dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    static QString dropQueryForObject(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc);

private:
    const QString m_procedureName;
};
