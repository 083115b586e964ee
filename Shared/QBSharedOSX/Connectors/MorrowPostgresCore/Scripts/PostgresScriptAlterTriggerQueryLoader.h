#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include "PostgresScriptTableQueryLoaders.h"

#include <QStringList>

#include <utility>

// DROP TRIGGER, then the server's own CREATE TRIGGER text, which keeps the
// trigger's level, events and condition.
class MORROWPOSTGRESCORE_EXPORT PostgresScriptAlterTriggerQueryLoader : public MorrowQueryLoader {
public:
    PostgresScriptAlterTriggerQueryLoader(const QString& triggerName, const QStringList& tablePath,
                                          const PostgresDetailsPointer& dbc);
    ~PostgresScriptAlterTriggerQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QString m_triggerName;
    const QStringList m_tablePath;
};
