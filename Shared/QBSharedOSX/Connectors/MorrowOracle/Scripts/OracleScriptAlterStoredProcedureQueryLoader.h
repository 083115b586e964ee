#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

// The same as the CREATE script: ALTER PROCEDURE cannot change a body.
class MORROWORACLE_EXPORT OracleScriptAlterStoredProcedureQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptAlterStoredProcedureQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptAlterStoredProcedureQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_targetStoredProcedure;
};
