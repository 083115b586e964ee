/*
 * Declares the loader that yields an index's DROP and CREATE as one script.
 */
#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

class MORROWORACLE_EXPORT OracleScriptDropAndCreateIndexQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptDropAndCreateIndexQueryLoader(const QStringList& indexPath, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptDropAndCreateIndexQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    /* Holds the whole index path, not just its name; both halves of the script use it. */
    const QStringList m_indexName;
};
