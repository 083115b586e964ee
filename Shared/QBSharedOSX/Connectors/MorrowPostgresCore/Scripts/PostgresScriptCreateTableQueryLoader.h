#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>
#include <MorrowPostgresCore/Scripts/PostgresScriptTableQueryLoaders.h>

// BEGIN, the sequences of the table's nextval defaults, CREATE TABLE IF NOT
// EXISTS with identity, key and partition clauses, OWNED BY, COMMIT, then the
// foreign keys outside the transaction.
class MORROWPOSTGRESCORE_EXPORT PostgresScriptCreateTableQueryLoader : public MorrowQueryLoader {
public:
    PostgresScriptCreateTableQueryLoader(const QString& tableName, const QString& schema, const PostgresDetailsPointer& dbc);
    ~PostgresScriptCreateTableQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

    // The script up to COMMIT; the foreign-key statements go to the list.
    // A definition that cannot be read gives a comment naming the failure.
    static QString creationQueryForTable(const QStringList& tablePath, const PostgresDetailsPointer& dbc,
                                         QStringList* foreignKeyStatements, QBError* error);

private:
    const QString m_tableName;
    const QString m_schema;
};
