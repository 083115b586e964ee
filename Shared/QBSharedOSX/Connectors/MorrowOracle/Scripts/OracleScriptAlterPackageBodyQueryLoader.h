#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

// CREATE OR REPLACE and the package body, ended by a "/" line.
class MORROWORACLE_EXPORT OracleScriptAlterPackageBodyQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptAlterPackageBodyQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptAlterPackageBodyQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_targetPackageName;
};
