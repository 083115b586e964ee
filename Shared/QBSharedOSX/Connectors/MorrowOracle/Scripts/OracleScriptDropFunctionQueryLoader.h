/*
 * Declares the DROP FUNCTION loader, with the text also open to callers that have no loader
 * object.
 */
#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

// "DROP FUNCTION path;", without reading the server.
class MORROWORACLE_EXPORT OracleScriptDropFunctionQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptDropFunctionQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptDropFunctionQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    // Returns a finished statement with its ';', so a caller joining scripts must not add another.
    static QString scriptForDropProcedure(const QStringList& function, const std::shared_ptr<MorrowDBC>& dbc);

private:
    const QStringList m_targetFunction;
};
