/*
 * Declares an index script loader whose lookup is also available as a static call, without
 * building a loader.
 */
#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

// The index's CREATE INDEX statement as the server gives it, trimmed.
class MORROWORACLE_EXPORT OracleScriptCreateIndexQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptCreateIndexQueryLoader(const QStringList& indexPath, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptCreateIndexQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    // Gives nothing, with the error, when the read fails.
    static std::optional<QString> queryForCreateIndex(const QStringList& indexPath, const std::shared_ptr<MorrowDBC>& dbc,
                                                      QBError* error);

private:
    // Path [owner, name], or the name alone; fixed for the loader's lifetime.
    const QStringList m_indexName;
};
