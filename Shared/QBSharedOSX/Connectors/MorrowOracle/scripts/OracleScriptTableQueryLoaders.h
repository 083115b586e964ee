#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QList>
#include <QStringList>
#include <QVariantList>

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

class MORROWORACLE_EXPORT OracleScriptCreateTableQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptCreateTableQueryLoader(const QStringList& tablePath, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptCreateTableQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

    // The table's DDL from "Table_ViewSourceByName", formatted and trimmed;
    // nothing with the error when it could not be read.
    static std::optional<QString> creationQueryForTablePath(const QStringList& tablePath,
                                                            const std::shared_ptr<MorrowDBC>& dbc, QBError* error);

private:
    const QStringList m_tablePath;
};

class MORROWORACLE_EXPORT OracleScriptDropTableQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptDropTableQueryLoader(const QStringList& tablePath, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptDropTableQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    // "DROP TABLE path CASCADE CONSTRAINTS".
    static QString dropQueryForTablePath(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc);

private:
    const QStringList m_tablePath;
};

class MORROWORACLE_EXPORT OracleScriptDropAndCreateTableQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptDropAndCreateTableQueryLoader(const QStringList& tablePath, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptDropAndCreateTableQueryLoader() override;
    // "DROP ...;", a blank line, "CREATE ...;"; empty when there is no source.
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_tablePath;
};

class MORROWORACLE_EXPORT OracleScriptCreateViewQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptCreateViewQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptCreateViewQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

    // The view's query from "View_ViewSourceByName", formatted; a query that
    // does not begin with CREATE ... VIEW becomes
    // CREATE OR REPLACE VIEW "schema"."name" AS and the query.
    static std::optional<QString> creationQueryForPath(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc,
                                                       QBError* error);
    // "DROP VIEW path;".
    static QString dropQueryForPath(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc);

private:
    const QStringList m_path;
};

class MORROWORACLE_EXPORT OracleScriptDropViewQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptDropViewQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptDropViewQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_path;
};

class MORROWORACLE_EXPORT OracleScriptDropAndCreateViewQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptDropAndCreateViewQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptDropAndCreateViewQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_tablePath;
};

class MORROWORACLE_EXPORT OracleScriptDropColumnInTableQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptDropColumnInTableQueryLoader(const QString& columnName, const QStringList& tablePath,
                                             std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptDropColumnInTableQueryLoader() override;
    // "Table_DropColumn" filled in; without it code 1001.
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QString m_targetColumnName;
    const QStringList m_targetTablePath;
};

// One DELETE per row naming every column. Oracle stores '' as NULL, so an
// empty text is matched with IS NULL like a NULL.
class MORROWORACLE_EXPORT OracleScriptDeleteDataFromTableQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptDeleteDataFromTableQueryLoader(const QStringList& tablePath, const QStringList& columns,
                                               const QList<QVariantList>& data, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptDeleteDataFromTableQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_tablePath;
    const QStringList m_columns;
    const QList<QVariantList> m_data;
};
