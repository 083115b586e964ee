#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>
#include <QVariantList>

class PostgresDatabaseConnectionDetails;

// The scripts of a table and of its rows. Names are escaped by the
// connection's escaper; the fixed parts of a script use CR LF line breaks.
using PostgresDetailsPointer = std::shared_ptr<PostgresDatabaseConnectionDetails>;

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

class MORROWPOSTGRESCORE_EXPORT PostgresScriptDropTableQueryLoader : public MorrowQueryLoader {
public:
    PostgresScriptDropTableQueryLoader(const QString& tableName, const QString& schema, const PostgresDetailsPointer& dbc);
    ~PostgresScriptDropTableQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    static QString queryForDropTable(const QStringList& tablePath, const PostgresDetailsPointer& dbc);

private:
    const QString m_tableName;
    const QString m_schema;
};

class MORROWPOSTGRESCORE_EXPORT PostgresScriptDropAndCreateTableQueryLoader : public MorrowQueryLoader {
public:
    PostgresScriptDropAndCreateTableQueryLoader(const QString& tableName, const QString& schema,
                                                const PostgresDetailsPointer& dbc);
    ~PostgresScriptDropAndCreateTableQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QString m_tableName;
    const QString m_schema;
};

class MORROWPOSTGRESCORE_EXPORT PostgresScriptDropColumnInTableQueryLoader : public MorrowQueryLoader {
public:
    PostgresScriptDropColumnInTableQueryLoader(const QString& columnName, const QString& tableName, const QString& schema,
                                               const PostgresDetailsPointer& dbc);
    ~PostgresScriptDropColumnInTableQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QString m_columnName;
    const QString m_tableName;
    const QString m_schema;
};

// "SELECT * FROM path" or the column list, with an optional LIMIT (0: none).
class MORROWPOSTGRESCORE_EXPORT PostgresScriptSelectQueryLoader : public MorrowQueryLoader {
public:
    PostgresScriptSelectQueryLoader(const QStringList& tablePath, const PostgresDetailsPointer& dbc,
                                    bool includeColumnNames, quint64 limit);
    ~PostgresScriptSelectQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    static std::optional<QString> scriptForTablePath(const QStringList& tablePath, const PostgresDetailsPointer& dbc,
                                                     bool includeColumnNames, quint64 limit, QBError* error);

private:
    const QStringList m_tablePath;
    const bool m_includeColumnNames;
    const quint64 m_limit;
};

// An INSERT naming the columns that no sequence fills, VALUES left to the user.
class MORROWPOSTGRESCORE_EXPORT PostgresScriptInsertToTableQueryLoader : public MorrowQueryLoader {
public:
    PostgresScriptInsertToTableQueryLoader(const QStringList& tablePath, const PostgresDetailsPointer& dbc);
    ~PostgresScriptInsertToTableQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_tablePath;
};

// One DELETE per row, every column compared (IS NULL for a null value).
class MORROWPOSTGRESCORE_EXPORT PostgresScriptDeleteDataFromTableQueryLoader : public MorrowQueryLoader {
public:
    PostgresScriptDeleteDataFromTableQueryLoader(const QStringList& tablePath, const QStringList& columns,
                                                 const QList<QVariantList>& data, const PostgresDetailsPointer& dbc);
    ~PostgresScriptDeleteDataFromTableQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_tablePath;
    const QStringList m_columns;
    const QList<QVariantList> m_data;
};
