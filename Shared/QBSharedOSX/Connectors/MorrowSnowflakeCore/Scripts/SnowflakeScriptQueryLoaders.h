#pragma once

#include "MorrowSnowflakeCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QList>
#include <QStringList>
#include <QVariantList>

// The scripts of a Snowflake table, view, column and rows. Names go through
// the connection's escaper; a name inside a quoted literal has its quotes
// doubled. Statements end in ";" and are separated by CR LF.

class MORROWSNOWFLAKECORE_EXPORT SnowflakeScriptCreateTableQueryLoader : public MorrowQueryLoader {
public:
    SnowflakeScriptCreateTableQueryLoader(const QString& tableName, const QString& schema, std::shared_ptr<MorrowDBC> dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    // The server's DDL of the table (GET_DDL); "" when it cannot be read
    // (the failure is reported).
    static QString creationQueryForTable(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc);

private:
    const QString m_tableName;
    const QString m_schema;
};

class MORROWSNOWFLAKECORE_EXPORT SnowflakeScriptDropTableQueryLoader : public MorrowQueryLoader {
public:
    SnowflakeScriptDropTableQueryLoader(const QString& tableName, const QString& schema, std::shared_ptr<MorrowDBC> dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QString m_tableName;
    const QString m_schema;
};

// "DROP TABLE path;", a blank line, then the DDL.
class MORROWSNOWFLAKECORE_EXPORT SnowflakeScriptDropAndCreateTableQueryLoader : public MorrowQueryLoader {
public:
    SnowflakeScriptDropAndCreateTableQueryLoader(const QString& tableName, const QString& schema,
                                                 std::shared_ptr<MorrowDBC> dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QString m_tableName;
    const QString m_schema;
};

// The view's DDL, or a comment naming why it could not be read.
class MORROWSNOWFLAKECORE_EXPORT SnowflakeScriptAlterViewQueryLoader : public MorrowQueryLoader {
public:
    SnowflakeScriptAlterViewQueryLoader(const QString& view, const QString& schema, std::shared_ptr<MorrowDBC> dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    static QString alterQueryForView(const QString& view, const QString& schema, const std::shared_ptr<MorrowDBC>& dbc);
    // The DDL with every "ALTER VIEW" made "CREATE VIEW".
    static QString creationQueryForView(const QString& view, const QString& schema, const std::shared_ptr<MorrowDBC>& dbc);
    static std::optional<QString> loadQueryForDatabaseConnection(const std::shared_ptr<MorrowDBC>& dbc, const QString& view,
                                                                 const QString& schema, QBError* error);

private:
    const QString m_view;
    const QString m_schema;
};

class MORROWSNOWFLAKECORE_EXPORT SnowflakeScriptCreateViewQueryLoader : public MorrowQueryLoader {
public:
    SnowflakeScriptCreateViewQueryLoader(const QString& viewName, const QString& schema, std::shared_ptr<MorrowDBC> dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QString m_viewName;
    const QString m_schema;
};

class MORROWSNOWFLAKECORE_EXPORT SnowflakeScriptDropViewQueryLoader : public MorrowQueryLoader {
public:
    SnowflakeScriptDropViewQueryLoader(const QString& viewName, const QString& schema, std::shared_ptr<MorrowDBC> dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QString m_viewName;
    const QString m_schema;
};

class MORROWSNOWFLAKECORE_EXPORT SnowflakeScriptDropAndCreateViewQueryLoader : public MorrowQueryLoader {
public:
    SnowflakeScriptDropAndCreateViewQueryLoader(const QString& viewName, const QString& schema,
                                                std::shared_ptr<MorrowDBC> dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QString m_viewName;
    const QString m_schema;
};

class MORROWSNOWFLAKECORE_EXPORT SnowflakeScriptDropColumnInTableQueryLoader : public MorrowQueryLoader {
public:
    SnowflakeScriptDropColumnInTableQueryLoader(const QString& columnName, const QString& tableName,
                                                const QString& schema, std::shared_ptr<MorrowDBC> dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QString m_columnName;
    const QString m_tableName;
    const QString m_schema;
};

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

// With one key column one DELETE with an IN list of every row's key;
// otherwise one DELETE per row matching all its key pairs (IS NULL for a
// null). Snowflake's DELETE has no TOP.
class MORROWSNOWFLAKECORE_EXPORT SnowflakeScriptDeleteDataFromTableQueryLoader : public MorrowQueryLoader {
public:
    SnowflakeScriptDeleteDataFromTableQueryLoader(const QStringList& tablePath, const QStringList& columns,
                                                  const QList<QVariantList>& data, std::shared_ptr<MorrowDBC> dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_tablePath;
    const QStringList m_columns;
    const QList<QVariantList> m_data;
};
