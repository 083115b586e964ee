#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>
#include <QVariantList>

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

// The server's CREATE TABLE without DEFINER, ending in one ";".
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

class MORROWMYSQLCORE_EXPORT MySQLScriptDropTableQueryLoader : public MorrowQueryLoader {
public:
    MySQLScriptDropTableQueryLoader(const QString& tableName, const std::shared_ptr<MorrowDBC>& dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    // "DROP TABLE IF EXISTS path;\r\n"; no server call.
    static QString queryForDropTable(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc);

private:
    const QString m_tableName;
};

// "DROP TABLE name;", CR LF, the CREATE script.
class MORROWMYSQLCORE_EXPORT MySQLScriptDropAndCreateTableQueryLoader : public MorrowQueryLoader {
public:
    MySQLScriptDropAndCreateTableQueryLoader(const QString& tableName, const std::shared_ptr<MorrowDBC>& dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QString m_tableName;
};

// An INSERT of every column with "<name>" placeholders as values.
class MORROWMYSQLCORE_EXPORT MySQLScriptInsertPlaceholderForTableQueryLoader : public MorrowQueryLoader {
public:
    MySQLScriptInsertPlaceholderForTableQueryLoader(const QString& tableName, const std::shared_ptr<MorrowDBC>& dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QString m_tableName;
};

// One "DELETE ... LIMIT 1;" per row, every column compared; only a null
// value (not the text "NULL") gives IS NULL. The table's database stays
// when the path names one.
class MORROWMYSQLCORE_EXPORT MySQLScriptDeleteDataFromTableQueryLoader : public MorrowQueryLoader {
public:
    MySQLScriptDeleteDataFromTableQueryLoader(const QStringList& tablePath, const QStringList& columns,
                                              const QList<QVariantList>& data, const std::shared_ptr<MorrowDBC>& dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_tablePath;
    const QStringList m_columns;
    const QList<QVariantList> m_data;
};

// "ALTER TABLE t DROP c" (no semicolon).
class MORROWMYSQLCORE_EXPORT MySQLScriptDropColumnInTableQueryLoader : public MorrowQueryLoader {
public:
    MySQLScriptDropColumnInTableQueryLoader(const QString& columnName, const QString& tableName,
                                            const std::shared_ptr<MorrowDBC>& dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QString m_columnName;
    const QString m_tableName;
};

// "DROP INDEX i ON path;".
class MORROWMYSQLCORE_EXPORT MySQLScriptDropIndexQueryLoader : public MorrowQueryLoader {
public:
    MySQLScriptDropIndexQueryLoader(const QString& indexName, const QStringList& tablePath,
                                    const std::shared_ptr<MorrowDBC>& dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    const QString& indexName() const { return m_indexName; }
    const QStringList& tablePath() const { return m_tablePath; }

private:
    const QString m_indexName;
    const QStringList m_tablePath;
};
