#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include "PostgresScriptTableQueryLoaders.h"

#include <QStringList>

#include <utility>

// A materialized view cannot be altered in place: the script drops and
// re-creates it.
class MORROWPOSTGRESCORE_EXPORT PostgresScriptAlterMateralizedViewQueryLoader : public MorrowQueryLoader {
public:
    PostgresScriptAlterMateralizedViewQueryLoader(const QStringList& path, const PostgresDetailsPointer& dbc);
    ~PostgresScriptAlterMateralizedViewQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_path;
};
