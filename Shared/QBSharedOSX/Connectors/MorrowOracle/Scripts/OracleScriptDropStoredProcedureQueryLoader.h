/*
 * Declares the DROP PROCEDURE loader, with its text also available through a static method.
 */
#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

// "DROP PROCEDURE path;", without reading the server.
class MORROWORACLE_EXPORT OracleScriptDropStoredProcedureQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptDropStoredProcedureQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptDropStoredProcedureQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    // Needs a dbc that is not null, for its escaper, and returns the statement already closed by
    // ';'.
    static QString scriptForDropProcedure(const QStringList& procedure, const std::shared_ptr<MorrowDBC>& dbc);

private:
    const QStringList m_targetStoredProcedure;
};
