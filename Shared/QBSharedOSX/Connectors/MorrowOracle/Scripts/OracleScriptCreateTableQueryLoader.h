#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

class MORROWORACLE_EXPORT OracleScriptCreateTableQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptCreateTableQueryLoader(const QStringList& tablePath, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptCreateTableQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

    // The table's DDL from "Table_ViewSourceByName", formatted and trimmed;
    // nothing with the error when it could not be read.
    static std::optional<QString> creationQueryForTablePath(const QStringList& tablePath,
                                                            const std::shared_ptr<MorrowDBC>& dbc, QBError* error);

private:
    const QStringList m_tablePath;
};
