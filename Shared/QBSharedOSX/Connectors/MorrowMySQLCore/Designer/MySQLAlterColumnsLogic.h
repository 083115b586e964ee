#pragma once

#include "MorrowMySQLCoreExport.h"
#include "MySQLColumnModel.h"
#include "MySQLForeignKeyModel.h"
#include "MySQLIndexModel.h"
#include "MySQLTriggerModel.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

class QBError;

// What the table designer loads of a table: [database, table], or [table] in
// the connection's current database. Each load runs through the connection
// pool and blocks the calling thread, so callers run it off the main thread.
// Every load returns what it read, also when it reports an error.
class MORROWMYSQLCORE_EXPORT MySQLAlterColumnsLogic {
public:
    MySQLAlterColumnsLogic(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc);

    const QStringList& tablePath() const { return m_tablePath; }
    QList<std::shared_ptr<MySQLColumnModel>> loadColumns(QBError* error) const;
    // Only the named columns (exact match); all of them without a list.
    QList<std::shared_ptr<MySQLColumnModel>> loadColumns(const std::optional<QStringList>& names, QBError* error) const;
    std::shared_ptr<MySQLColumnModel> loadColumn(const QString& name, QBError* error) const;

private:
    const QStringList m_tablePath;
    const std::shared_ptr<MorrowDBC> m_dbc;
};
