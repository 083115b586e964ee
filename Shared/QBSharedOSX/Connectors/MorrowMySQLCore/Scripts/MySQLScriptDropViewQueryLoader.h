/*
 * Declares a loader that turns one view name, or through its static method a whole object path,
 * into a DROP VIEW script for the given connection.
 */
#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

class MORROWMYSQLCORE_EXPORT MySQLScriptDropViewQueryLoader : public MorrowQueryLoader {
public:
    MySQLScriptDropViewQueryLoader(const QString& viewName, const std::shared_ptr<MorrowDBC>& dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    static QString dropQueryForView(const QStringList& viewPath, const std::shared_ptr<MorrowDBC>& dbc);

private:
    const QString m_viewName;
};
