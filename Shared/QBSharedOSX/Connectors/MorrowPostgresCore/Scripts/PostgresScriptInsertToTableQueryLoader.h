#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>
#include <MorrowPostgresCore/Scripts/PostgresScriptTableQueryLoaders.h>

// An INSERT naming the columns that no sequence fills, VALUES left to the user.
class MORROWPOSTGRESCORE_EXPORT PostgresScriptInsertToTableQueryLoader : public MorrowQueryLoader {
public:
    PostgresScriptInsertToTableQueryLoader(const QStringList& tablePath, const PostgresDetailsPointer& dbc);
    ~PostgresScriptInsertToTableQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_tablePath;
};
