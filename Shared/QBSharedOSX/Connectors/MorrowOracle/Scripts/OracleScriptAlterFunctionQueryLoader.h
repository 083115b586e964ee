#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

// CREATE OR REPLACE and the source: ALTER FUNCTION cannot change a body.
class MORROWORACLE_EXPORT OracleScriptAlterFunctionQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptAlterFunctionQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptAlterFunctionQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_targetFunction;
};
