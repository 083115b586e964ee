/*
 * Pairs a stored table path with a static builder, so the drop statement can be had through the
 * common loader interface or directly from a path and a connection.
 */
#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

class MORROWORACLE_EXPORT OracleScriptDropTableQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptDropTableQueryLoader(const QStringList& tablePath, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptDropTableQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    // "DROP TABLE path CASCADE CONSTRAINTS".
    static QString dropQueryForTablePath(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc);

private:
    const QStringList m_tablePath;
};
