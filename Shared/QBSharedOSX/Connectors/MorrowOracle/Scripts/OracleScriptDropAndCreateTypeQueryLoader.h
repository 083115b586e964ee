#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

// The DROP, CR LF, then the CREATE script; without a source the failure
// comment alone, with the read error passed on.
class MORROWORACLE_EXPORT OracleScriptDropAndCreateTypeQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptDropAndCreateTypeQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptDropAndCreateTypeQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_typePath;
};
