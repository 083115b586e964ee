#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

// The DROP, CR LF, then the CREATE script; empty without a source.
class MORROWORACLE_EXPORT OracleScriptDropAndCreateStoredProcedureQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptDropAndCreateStoredProcedureQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptDropAndCreateStoredProcedureQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_targetStoredProcedure;
};
