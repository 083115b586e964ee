#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

// "ALTER TABLE table DROP CONSTRAINT name": a constraint is named without its
// owner, which is the table's.
class MORROWORACLE_EXPORT OracleScriptDropForeignKeyQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptDropForeignKeyQueryLoader(const QStringList& keyPath, const QStringList& tablePath,
                                          std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptDropForeignKeyQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    static QString scriptForDropKey(const QStringList& keyPath, const QStringList& tablePath,
                                    const std::shared_ptr<MorrowDBC>& dbc);

private:
    const QStringList m_foreignKey;
    const QStringList m_tablePath;
};
