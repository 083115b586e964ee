/*
 * Declares a loader that gives std::nullopt when the view's definition fails to load and otherwise
 * follows the create view loader's result.
 */
#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

// The create script with an ALTER VIEW head.
class MORROWMYSQLCORE_EXPORT MySQLScriptAlterViewQueryLoader : public MorrowQueryLoader {
public:
    MySQLScriptAlterViewQueryLoader(const QString& viewName, const std::shared_ptr<MorrowDBC>& dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QString m_viewName;
};
