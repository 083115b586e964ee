/*
 * Declares a loader that scripts the drop of one view.
 */
#pragma once

#include "MorrowSnowflakeCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

class MORROWSNOWFLAKECORE_EXPORT SnowflakeScriptDropViewQueryLoader : public MorrowQueryLoader {
public:
    SnowflakeScriptDropViewQueryLoader(const QString& viewName, const QString& schema, std::shared_ptr<MorrowDBC> dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    /* Stored as given and escaped when loadQuery runs. */
    const QString m_viewName;
    const QString m_schema;
};
