#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

// The scripts of tables and views: SELECT, CREATE from the server's source,
// DROP, DROP then CREATE, DROP COLUMN and the DELETE of grid rows. A path is
// [schema, name]; names go through the connection's escaper. A drop and
// create script never drops what its CREATE could not be read for.

class MORROWORACLE_EXPORT OracleScriptSelectQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptSelectQueryLoader(const QStringList& tablePath, std::shared_ptr<MorrowDBC> dbc, bool includeColumnNames,
                                  quint64 limit);
    ~OracleScriptSelectQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

    // "SELECT * FROM path" or the columns the table answers for
    // "WHERE 1=2", then " WHERE rownum <= limit" unless the limit is 0, and ";".
    static std::optional<QString> scriptForTablePath(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc,
                                                     bool includeColumnNames, quint64 limit, QBError* error);

private:
    const QStringList m_targetTablePath;
    const bool m_includeColumnNames;
    const quint64 m_limit;
};
