/*
 * Turns a trigger path into its drop statement, through loadQuery on an instance or through the
 * static function when no loader object is needed.
 */
#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

// "DROP TRIGGER path" (the table plays no part).
class MORROWORACLE_EXPORT OracleScriptDropTriggerQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptDropTriggerQueryLoader(const QStringList& triggerPath, const QStringList& tablePath,
                                       std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptDropTriggerQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    static QString scriptForDropTrigger(const QStringList& triggerPath, const QStringList& tablePath,
                                        const std::shared_ptr<MorrowDBC>& dbc);

private:
    const QStringList m_trigger;
    // Only passed on to scriptForDropTrigger, whose result does not depend on it.
    const QStringList m_tablePath;
};
