/*
 * Declares a drop loader with two ways in: an instance for one table name, and a static method for
 * callers that hold a longer path, such as database and table.
 */
#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

class MORROWMYSQLCORE_EXPORT MySQLScriptDropTableQueryLoader : public MorrowQueryLoader {
public:
    MySQLScriptDropTableQueryLoader(const QString& tableName, const std::shared_ptr<MorrowDBC>& dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    // "DROP TABLE IF EXISTS path;\r\n"; no server call.
    static QString queryForDropTable(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc);

private:
    const QString m_tableName;
};
