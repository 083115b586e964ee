#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>
#include <QVariantList>

// One "DELETE ... LIMIT 1;" per row, every column compared; only a null
// value (not the text "NULL") gives IS NULL. The table's database stays
// when the path names one.
class MORROWMYSQLCORE_EXPORT MySQLScriptDeleteDataFromTableQueryLoader : public MorrowQueryLoader {
public:
    MySQLScriptDeleteDataFromTableQueryLoader(const QStringList& tablePath, const QStringList& columns,
                                              const QList<QVariantList>& data, const std::shared_ptr<MorrowDBC>& dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_tablePath;
    const QStringList m_columns;
    const QList<QVariantList> m_data;
};
