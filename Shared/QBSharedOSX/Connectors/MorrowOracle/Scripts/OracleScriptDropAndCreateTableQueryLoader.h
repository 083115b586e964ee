#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

class MORROWORACLE_EXPORT OracleScriptDropAndCreateTableQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptDropAndCreateTableQueryLoader(const QStringList& tablePath, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptDropAndCreateTableQueryLoader() override;
    // "DROP ...;", a blank line, "CREATE ...;"; empty when there is no source.
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_tablePath;
};
