#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

// The CREATE TRIGGER of the named trigger of the table; an unclosed
// "/* Failed to find trigger named ..." comment when the table has none.
class MORROWMYSQLCORE_EXPORT MySQLScriptCreateTriggerQueryLoader : public MorrowQueryLoader {
public:
    MySQLScriptCreateTriggerQueryLoader(const QString& triggerName, const QStringList& tablePath,
                                        const std::shared_ptr<MorrowDBC>& dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QString m_triggerName;
    const QStringList m_tablePath;
};
