#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

// DROP TRIGGER IF EXISTS in the trigger's own database: its table path's,
// else the connection's.
class MORROWMYSQLCORE_EXPORT MySQLScriptDropTriggerQueryLoader : public MorrowQueryLoader {
public:
    MySQLScriptDropTriggerQueryLoader(const QString& triggerName, const QStringList& tablePath,
                                      const std::shared_ptr<MorrowDBC>& dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QString m_triggerName;
    const QStringList m_tablePath;
};
