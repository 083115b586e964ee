#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include "PostgresScriptTableQueryLoaders.h"

#include <QStringList>

#include <utility>

// ALTER SEQUENCE ... START with the value the next nextval would give, read
// without calling nextval, so producing the script changes nothing.
class MORROWPOSTGRESCORE_EXPORT PostgresScriptAlterSequenceQueryLoader : public MorrowQueryLoader {
public:
    PostgresScriptAlterSequenceQueryLoader(const QStringList& path, const PostgresDetailsPointer& dbc);
    ~PostgresScriptAlterSequenceQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_path;
};
