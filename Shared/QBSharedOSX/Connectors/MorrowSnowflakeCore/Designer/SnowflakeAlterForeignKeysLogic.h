#pragma once

#include "MorrowSnowflakeCoreExport.h"

#include <QList>
#include <QMap>
#include <QStringList>

#include <memory>

class DatabaseResultSet;
class MorrowDBC;
class QBError;
class SnowflakeForeignKeyModel;

using SnowflakeForeignKeyList = QList<std::shared_ptr<SnowflakeForeignKeyModel>>;

// The foreign keys of a table or of the whole database, read from SHOW
// IMPORTED KEYS, and the constraint clause that adds one.
class MORROWSNOWFLAKECORE_EXPORT SnowflakeAlterForeignKeysLogic {
public:
    SnowflakeAlterForeignKeysLogic(const QStringList& tablePath, std::shared_ptr<MorrowDBC> dbc);

    // The table's keys, ordered by name; errors stay in the error out.
    SnowflakeForeignKeyList loadForeignKeys(QBError* error = nullptr) const;
    // Every key of the details' database, ordered by table and name.
    static SnowflakeForeignKeyList loadAllForeignKeys(const std::shared_ptr<MorrowDBC>& dbc, QBError* error = nullptr);
    // One model per key: rows of one key (same schema, table and name) add
    // their column pairs in order; keys of one name in two tables stay two.
    static bool populateResults(QMap<QString, std::shared_ptr<SnowflakeForeignKeyModel>>& results,
                                DatabaseResultSet& rows, QBError* error);
    // "ADD CONSTRAINT name\r\n\tFOREIGN KEY (…)\r\n\tREFERENCES path (…)", the
    // rules other than NO ACTION, and ";".
    static QString creationQueryForForeignKey(const SnowflakeForeignKeyModel& key, const std::shared_ptr<MorrowDBC>& dbc);

private:
    QStringList m_tablePath;
    std::shared_ptr<MorrowDBC> m_dbc;
};
