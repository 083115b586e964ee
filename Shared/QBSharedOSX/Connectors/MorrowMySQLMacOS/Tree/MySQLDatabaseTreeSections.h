#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

// The folders of the MySQL tree: under a database "Tables", "Views" and
// "Programmability" (with "Stored Procedures" and "Functions"), under a table
// "Triggers", under the server "Users". Each lists its objects on a worker
// when first expanded or refreshed.

class MORROWMYSQLMACOS_EXPORT MySQLDatabaseTreeEntrySectionTables : public QBDatabaseTreeFolderEntry,
                                                                    public MorrowDatabaseTreeEntryAddsObjectProtocol {
public:
    QString className() const override { return QStringLiteral("MySQLDatabaseTreeEntrySectionTables"); }
    QString displayName() const override { return QStringLiteral("Tables"); }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    bool loadEntriesAsync(bool force) override;
    // The base tables of the details' database, sorted ignoring case; also
    // the MySQL 4 database node's listing.
    static QBDatabaseTreeEntryList loadTablesWithDBC(const std::shared_ptr<MorrowDBC>& dbc, QBDatabaseTreeEntry& parent,
                                                     QBError* error);
    QBDatabaseTreeEntryPointer addObject(const QStringList& path, qint32 objectType, bool* alreadyExists) override;
    bool objectExists(const QStringList& path, qint32 objectType) override;
    QMenu* menu(QWidget* parent) override;
    QAction* createExportMenuItem(QObject* parent);

private:
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};

class MORROWMYSQLMACOS_EXPORT MySQLDatabaseTreeEntrySectionViews : public QBDatabaseTreeFolderEntry {
public:
    QString className() const override { return QStringLiteral("MySQLDatabaseTreeEntrySectionViews"); }
    QString displayName() const override { return QObject::tr("Views"); }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList loadTables(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    QMenu* menu(QWidget* parent) override;

private:
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};

class MORROWMYSQLMACOS_EXPORT MySQLDatabaseTreeEntrySectionProgrammability : public QBDatabaseTreeFolderEntry {
public:
    QString className() const override { return QStringLiteral("MySQLDatabaseTreeEntrySectionProgrammability"); }
    QString displayName() const override { return QObject::tr("Programmability"); }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    // "Stored Procedures" and "Functions", made at once and kept on refresh.
    bool loadEntriesAsync(bool force) override;

private:
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};

class MORROWMYSQLMACOS_EXPORT MySQLDatabaseTreeEntrySectionStoredProcedures : public QBDatabaseTreeFolderEntry {
public:
    QString className() const override { return QStringLiteral("MySQLDatabaseTreeEntrySectionStoredProcedures"); }
    QString displayName() const override { return QStringLiteral("Stored Procedures"); }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList loadProcedures(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    QMenu* menu(QWidget* parent) override;

private:
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};

class MORROWMYSQLMACOS_EXPORT MySQLDatabaseTreeEntrySectionFunctions : public QBDatabaseTreeFolderEntry {
public:
    QString className() const override { return QStringLiteral("MySQLDatabaseTreeEntrySectionFunctions"); }
    QString displayName() const override { return QStringLiteral("Functions"); }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList loadFunctions(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    QMenu* menu(QWidget* parent) override;

private:
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};

class MORROWMYSQLMACOS_EXPORT MySQLDatabaseTreeEntrySectionTriggers : public QBDatabaseTreeFolderEntry {
public:
    QString className() const override { return QStringLiteral("MySQLDatabaseTreeEntrySectionTriggers"); }
    QString displayName() const override { return QObject::tr("Triggers"); }
    const QStringList& tablePath() const { return m_tablePath; }
    void setTablePath(const QStringList& path) { m_tablePath = path; }
    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList loadTriggers(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QStringList m_tablePath;
};

class MORROWMYSQLMACOS_EXPORT MySQLDatabaseTreeEntrySectionUsers : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("MySQLDatabaseTreeEntrySectionUsers"); }
    QString displayName() const override { return QStringLiteral("Users"); }
    QIcon image() const override;
    bool canHaveChildren() const override { return true; }
    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList loadUsers(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    QMenu* menu(QWidget* parent) override;
};
