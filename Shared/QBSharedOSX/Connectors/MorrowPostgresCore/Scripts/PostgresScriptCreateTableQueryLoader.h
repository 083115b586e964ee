#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariantList>
#include <MorrowPostgresCore/Scripts/PostgresScriptTableQueryLoaders.h>

// BEGIN, the sequences of the table's nextval defaults, CREATE TABLE IF NOT
// EXISTS with identity, key, CHECK and partition clauses, its UNIQUE and
// exclusion constraints, indexes and comments, OWNED BY, COMMIT, then the
// foreign keys outside the transaction.
class MORROWPOSTGRESCORE_EXPORT PostgresScriptCreateTableQueryLoader : public MorrowQueryLoader {
public:
    // What a script says beyond the columns, their sequences and the keys.
    enum class Written {
        // Nothing more (an export writes the constraints and indexes after the rows).
        WithoutDetails,
        // CHECK, UNIQUE and exclusion constraints, secondary indexes and the
        // comments of the table and its columns, under their own names.
        AsTheTable,
        // The same for a copy beside its source: the server names its
        // identities' sequences, its UNIQUE and exclusion constraints and its
        // indexes, as these names are the schema's, not the table's.
        ForACopy,
    };
    PostgresScriptCreateTableQueryLoader(const QString& tableName, const QString& schema, const PostgresDetailsPointer& dbc,
                                         Written written = Written::AsTheTable);
    ~PostgresScriptCreateTableQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

    // The rows of one catalogue read: column names, and the values as the
    // server's cursor gives them.
    struct Rows {
        QStringList columns;
        QList<QVariantList> rows;
    };
    // Reads made beforehand, by the title of the loader's own query they
    // stand for (an export reads them for every table at once).
    using Prefetched = QHash<QString, Rows>;
    // The loader's reads that an export may make beforehand: the title of
    // each, with the title of its query over every table (whose first two
    // columns name the table, schema and name; the others are the read's).
    static const QList<QPair<QString, QString>>& prefetchableReads();

    // The script up to COMMIT; the foreign-key statements go to the list.
    // A definition that cannot be read gives a comment naming the failure.
    // The reads found among the prefetched ones are not made again.
    // With keyAfterRows, a plain table's named primary key is left out of the
    // CREATE and given there as its ALTER TABLE, for a copy that builds it
    // once its rows are in.
    static QString creationQueryForTable(const QStringList& tablePath, const PostgresDetailsPointer& dbc,
                                         QStringList* foreignKeyStatements, QBError* error,
                                         const Prefetched& prefetched = {}, QString* keyAfterRows = nullptr,
                                         Written written = Written::WithoutDetails);

private:
    const QString m_tableName;
    const QString m_schema;
    const Written m_written;
};
