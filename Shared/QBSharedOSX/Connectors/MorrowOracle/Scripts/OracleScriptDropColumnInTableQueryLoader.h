/*
 * Declares the loader for the script that drops one column from a table, with the SQL taken from a
 * named query.
 */
#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

class MORROWORACLE_EXPORT OracleScriptDropColumnInTableQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptDropColumnInTableQueryLoader(const QString& columnName, const QStringList& tablePath,
                                             std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptDropColumnInTableQueryLoader() override;
    // "Table_DropColumn" filled in; without it code 1001.
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    // The bare column name; the table is given apart from it in m_targetTablePath.
    const QString m_targetColumnName;
    const QStringList m_targetTablePath;
};
