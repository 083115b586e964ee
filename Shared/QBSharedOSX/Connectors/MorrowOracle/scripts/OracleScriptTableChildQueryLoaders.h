#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

// The scripts of a table's triggers, indexes and foreign keys. Triggers and
// indexes are paths [owner, name] (an index of an older saved tree may be
// its name alone). The trigger's definition is ALL_TRIGGERS' description (with
// its WHEN clause) and body; the index's is DBMS_METADATA's CREATE INDEX. A
// drop and create script is the DROP with ";", a blank line and exactly the
// CREATE script, and is empty when there is no definition.

// "CREATE TRIGGER", the definition and a "/" line.
class MORROWORACLE_EXPORT OracleScriptCreateTriggerQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptCreateTriggerQueryLoader(const QStringList& triggerPath, const QStringList& tablePath,
                                         std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptCreateTriggerQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    // The definition as read, nothing added; nothing with the error when it
    // could not be read, empty when there is none.
    static std::optional<QString> queryForCreateTrigger(const QStringList& triggerPath, const QStringList& tablePath,
                                                        const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    // The CREATE script of a definition; empty stays empty.
    static std::optional<QString> createScript(const std::optional<QString>& definition);

private:
    const QStringList m_triggerPath;
    const QStringList m_tablePath;
};

// "DROP TRIGGER path" (the table plays no part).
class MORROWORACLE_EXPORT OracleScriptDropTriggerQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptDropTriggerQueryLoader(const QStringList& triggerPath, const QStringList& tablePath,
                                       std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptDropTriggerQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    static QString scriptForDropTrigger(const QStringList& triggerPath, const QStringList& tablePath,
                                        const std::shared_ptr<MorrowDBC>& dbc);

private:
    const QStringList m_trigger;
    const QStringList m_tablePath;
};

class MORROWORACLE_EXPORT OracleScriptDropAndCreateTriggerQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptDropAndCreateTriggerQueryLoader(const QStringList& triggerPath, const QStringList& tablePath,
                                                std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptDropAndCreateTriggerQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_trigger;
    const QStringList m_tablePath;
};

// The index's CREATE INDEX statement as the server gives it, trimmed.
class MORROWORACLE_EXPORT OracleScriptCreateIndexQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptCreateIndexQueryLoader(const QStringList& indexPath, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptCreateIndexQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    static std::optional<QString> queryForCreateIndex(const QStringList& indexPath, const std::shared_ptr<MorrowDBC>& dbc,
                                                      QBError* error);

private:
    const QStringList m_indexName;
};

// "DROP INDEX path".
class MORROWORACLE_EXPORT OracleScriptDropIndexQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptDropIndexQueryLoader(const QStringList& indexPath, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptDropIndexQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    static QString scriptForDropIndex(const QStringList& indexPath, const std::shared_ptr<MorrowDBC>& dbc);

private:
    const QStringList m_indexName;
};

class MORROWORACLE_EXPORT OracleScriptDropAndCreateIndexQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptDropAndCreateIndexQueryLoader(const QStringList& indexPath, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptDropAndCreateIndexQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_indexName;
};

// "ALTER TABLE table DROP CONSTRAINT name": a constraint is named without its
// owner, which is the table's.
class MORROWORACLE_EXPORT OracleScriptDropForeignKeyQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptDropForeignKeyQueryLoader(const QStringList& keyPath, const QStringList& tablePath,
                                          std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptDropForeignKeyQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    static QString scriptForDropKey(const QStringList& keyPath, const QStringList& tablePath,
                                    const std::shared_ptr<MorrowDBC>& dbc);

private:
    const QStringList m_foreignKey;
    const QStringList m_tablePath;
};
