#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

// The scripts of views, triggers, functions and procedures. A loader made
// from a name works on the one-element path of that name. Routine texts come
// from SHOW CREATE, between DELIMITER lines and, unless said otherwise,
// without their DEFINER.

class MORROWMYSQLCORE_EXPORT MySQLScriptCreateViewQueryLoader : public MorrowQueryLoader {
public:
    MySQLScriptCreateViewQueryLoader(const QString& viewName, const std::shared_ptr<MorrowDBC>& dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    // "CREATE OR REPLACE VIEW path\r\nAS\r\ndefinition;"; the empty text for a
    // missing view, nothing for a definition the server does not show.
    static std::optional<QString> creationQueryForView(const QStringList& viewPath,
                                                       const std::shared_ptr<MorrowDBC>& dbc, QBError* error);

private:
    const QString m_viewName;
};
