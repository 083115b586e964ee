/*
 * Declares the loader that scripts dropping a view and creating it again.
 */
#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include "PostgresScriptTableQueryLoaders.h"

#include <QStringList>

#include <utility>

class MORROWPOSTGRESCORE_EXPORT PostgresScriptDropAndCreateViewQueryLoader : public MorrowQueryLoader {
public:
    PostgresScriptDropAndCreateViewQueryLoader(const QStringList& path, bool isMaterialized,
                                               const PostgresDetailsPointer& dbc);
    ~PostgresScriptDropAndCreateViewQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_path;
    /* Passed to both halves; it selects the MATERIALIZED wording of the DROP and the route by
       which the definition is read. */
    const bool m_isMaterialized;
};
