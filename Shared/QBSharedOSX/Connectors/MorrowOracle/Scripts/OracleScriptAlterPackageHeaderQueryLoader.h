#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

// CREATE OR REPLACE and the package specification, ended by a "/" line.
class MORROWORACLE_EXPORT OracleScriptAlterPackageHeaderQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptAlterPackageHeaderQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptAlterPackageHeaderQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_targetPackageName;
};
