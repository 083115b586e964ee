/*
 * Declares the loader that yields a trigger's DROP and CREATE as one script, for a trigger known
 * by its own path and its table's.
 */
#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

class MORROWORACLE_EXPORT OracleScriptDropAndCreateTriggerQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptDropAndCreateTriggerQueryLoader(const QStringList& triggerPath, const QStringList& tablePath,
                                                std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptDropAndCreateTriggerQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_trigger;
    /* Path of the table the trigger belongs to, passed beside m_trigger to both halves. */
    const QStringList m_tablePath;
};
