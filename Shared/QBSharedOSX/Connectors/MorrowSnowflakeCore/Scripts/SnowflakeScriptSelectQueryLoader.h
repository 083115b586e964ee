#pragma once

#include "MorrowSnowflakeCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

// "SELECT * FROM path" or the table's columns by name, " LIMIT n" unless 0, ";".
class MORROWSNOWFLAKECORE_EXPORT SnowflakeScriptSelectQueryLoader : public MorrowQueryLoader {
public:
    SnowflakeScriptSelectQueryLoader(const QStringList& tablePath, std::shared_ptr<MorrowDBC> dbc, bool includeColumnNames,
                                     quint64 limit);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    // The column names come from the empty result of "… WHERE 1=2"; nothing
    // when that fails.
    static std::optional<QString> scriptForTablePath(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc,
                                                     bool includeColumnNames, quint64 limit, QBError* error);

private:
    const QStringList m_tablePath;
    const bool m_includeColumnNames;
    const quint64 m_limit;
};
