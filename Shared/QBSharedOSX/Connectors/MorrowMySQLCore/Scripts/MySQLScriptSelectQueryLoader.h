#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

// The scripts of a table and of its rows. A loader made from a table name
// works on the one-element path of that name, in the current database.
// Fixed parts of a script use CR LF line breaks.

// "SELECT * FROM path" or the column list, then " LIMIT n" unless 0, ";".
class MORROWMYSQLCORE_EXPORT MySQLScriptSelectQueryLoader : public MorrowQueryLoader {
public:
    MySQLScriptSelectQueryLoader(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc,
                                 bool includeColumnNames, quint64 limit);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    static QString scriptForTablePath(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc,
                                      bool includeColumnNames, quint64 limit, QBError* error);

private:
    const QStringList m_tablePath;
    const bool m_includeColumnNames;
    const quint64 m_limit;
};
