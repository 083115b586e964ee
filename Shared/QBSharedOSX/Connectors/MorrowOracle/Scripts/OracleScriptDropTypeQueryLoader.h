/*
 * Holds a type's path for loadQuery, while the static function builds the same statement for
 * callers that have just a path and a connection.
 */
#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

// "DROP TYPE path;", without reading the server.
class MORROWORACLE_EXPORT OracleScriptDropTypeQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptDropTypeQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptDropTypeQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    static QString scriptForDropType(const QStringList& type, const std::shared_ptr<MorrowDBC>& dbc);

private:
    const QStringList m_typePath;
};
