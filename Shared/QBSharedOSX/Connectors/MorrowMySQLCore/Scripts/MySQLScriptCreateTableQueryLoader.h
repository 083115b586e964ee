#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

// The server's CREATE TABLE without DEFINER, ending in one ";", as the
// server writes it in the default mode whatever mode the session is in:
// names in backticks, texts with backslash escapes, every option.
class MORROWMYSQLCORE_EXPORT MySQLScriptCreateTableQueryLoader : public MorrowQueryLoader {
public:
    MySQLScriptCreateTableQueryLoader(const QString& tableName, const std::shared_ptr<MorrowDBC>& dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    // The empty text and the error when the table cannot be read.
    static QString creationQueryForTable(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc,
                                         QBError* error);

private:
    const QString m_tableName;
};
