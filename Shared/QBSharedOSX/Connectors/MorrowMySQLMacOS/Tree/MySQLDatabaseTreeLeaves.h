#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>

#include <QStringList>

// The single objects of the MySQL tree: stored procedures, functions,
// triggers of a table and the server's accounts.

class MORROWMYSQLMACOS_EXPORT MySQLDatabaseTreeEntryStoredProcedure : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("MySQLDatabaseTreeEntryStoredProcedure"); }
    static std::shared_ptr<MySQLDatabaseTreeEntryStoredProcedure> create(const QString& displayName, const QString& procedureName);
    const QString& procedureName() const { return m_procedureName; }
    void setProcedureName(const QString& name) { m_procedureName = name; }
    QIcon image() const override;
    // Opens the procedure's script in a new tab, not run.
    void onDoubleClicked() override { cmdDown(); }
    void cmdDown() override;
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_procedureName;
};

class MORROWMYSQLMACOS_EXPORT MySQLDatabaseTreeEntryFunction : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("MySQLDatabaseTreeEntryFunction"); }
    static std::shared_ptr<MySQLDatabaseTreeEntryFunction> create(const QString& displayName, const QString& functionName);
    const QString& functionName() const { return m_functionName; }
    void setFunctionName(const QString& name) { m_functionName = name; }
    QIcon image() const override;
    void onDoubleClicked() override { cmdDown(); }
    void cmdDown() override;
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_functionName;
};

class MORROWMYSQLMACOS_EXPORT MySQLTreeEntryTriggerIndex : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("MySQLTreeEntryTriggerIndex"); }
    static std::shared_ptr<MySQLTreeEntryTriggerIndex> create(const QString& triggerName, const QStringList& tablePath);
    const QString& triggerName() const { return m_triggerName; }
    void setTriggerName(const QString& name) { m_triggerName = name; }
    const std::optional<QStringList>& tablePath() const { return m_tablePath; }
    void setTablePath(const std::optional<QStringList>& path) { m_tablePath = path; }
    QString displayName() const override { return m_triggerName; }
    QIcon image() const override;
    QMenu* menu(QWidget* parent) override;
    QMenu* createScriptAsMenu(QWidget* parent);

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_triggerName;
    std::optional<QStringList> m_tablePath;
};

class MORROWMYSQLMACOS_EXPORT MySQLDatabaseTreeEntryUser : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("MySQLDatabaseTreeEntryUser"); }
    static std::shared_ptr<MySQLDatabaseTreeEntryUser> create(const QString& username, const QString& host);
    const QString& username() const { return m_username; }
    void setUsername(const QString& name) { m_username = name; }
    const QString& host() const { return m_host; }
    void setHost(const QString& host) { m_host = host; }
    QString displayName() const override { return m_username; }
    QString details() const override { return m_host; }
    double tableCellHeight() const override { return 26; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowColumnDetailsTableCellView"); }
    QIcon image() const override;
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_username;
    QString m_host;
};
