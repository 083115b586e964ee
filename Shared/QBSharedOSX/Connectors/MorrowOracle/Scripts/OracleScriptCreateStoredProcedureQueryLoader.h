/*
 * Declares the procedure script loader together with the static source query that the ALTER loader
 * reuses.
 */
#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

// CREATE OR REPLACE and the procedure's source, ended by a "/" line.
class MORROWORACLE_EXPORT OracleScriptCreateStoredProcedureQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptCreateStoredProcedureQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptCreateStoredProcedureQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    // Returns the source as read, without CREATE or a closing "/"; callers add those.
    static std::optional<QString> queryForStoredProcedure(const QStringList& procedure,
                                                          const std::shared_ptr<MorrowDBC>& dbc, QBError* error);

private:
    // Path [owner, name], fixed at construction.
    const QStringList m_targetStoredProcedure;
};
