#pragma once

#include "MorrowOracleExport.h"
#include <MorrowOracle/Designer/OracleForeignKeyModel.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class DatabaseResultSet;
class MorrowDBC;
class QBError;

using OracleForeignKeyList = QList<std::shared_ptr<OracleForeignKeyModel>>;

// Reads foreign keys from the catalogue: those of one table for the result
// grid, those of every non-system schema for completion. Rows of one key are
// gathered by its owner and name, so keys of the same name in two schemas
// stay apart.
class MORROWORACLE_EXPORT OracleAlterForeignKeysLogic {
public:
    OracleAlterForeignKeysLogic(QStringList tablePath, std::shared_ptr<MorrowDBC> dbc);

    // The keys of the table; a one-name path looks in every schema.
    OracleForeignKeyList loadForeignKeys(QBError* error) const;
    static OracleForeignKeyList loadAllForeignKeys(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    // Keys from rows of the seven key columns, one row per column pair, in
    // the order the keys first appear.
    static OracleForeignKeyList populateResults(DatabaseResultSet& rows, QBError* error);
    // The condition on the key's owner for a [schema, table] path: empty
    // without a schema.
    static QString schemaClause(const QStringList& tablePath);
    // No key statements for Oracle.
    static QString creationQueryForForeignKey(const OracleForeignKeyModel&, const QStringList&) { return {}; }

    const QStringList& tablePath() const { return m_tablePath; }

private:
    QStringList m_tablePath;
    std::shared_ptr<MorrowDBC> m_dbc;
};
