#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

// The folders of the MySQL tree: under a database "Tables", "Views" and
// "Programmability" (with "Stored Procedures" and "Functions"), under a table
// "Triggers", under the server "Users". Each lists its objects on a worker
// when first expanded or refreshed.

class MORROWMYSQLMACOS_EXPORT MySQLDatabaseTreeEntrySectionTables : public QBDatabaseTreeCatalogSection,
                                                                    public MorrowDatabaseTreeEntryAddsObjectProtocol {
public:
    QString className() const override { return QStringLiteral("MySQLDatabaseTreeEntrySectionTables"); }
    QString displayName() const override { return QStringLiteral("Tables"); }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    // The base tables of the details' database, sorted ignoring case; also
    // the MySQL 4 database node's listing.
    static QBDatabaseTreeEntryList loadTablesWithDBC(const std::shared_ptr<MorrowDBC>& dbc, QBDatabaseTreeEntry& parent,
                                                     QBError* error);
    QBDatabaseTreeEntryPointer addObject(const QStringList& path, qint32 objectType, bool* alreadyExists) override;
    bool objectExists(const QStringList& path, qint32 objectType) override;
    QMenu* menu(QWidget* parent) override;
    QAction* createExportMenuItem(QObject* parent);
    // A failure shows its error entry in place of the list.
    QBDatabaseTreeLoading::Finish finisher() const override { return QBDatabaseTreeLoading::errorReplacesList; }

private:
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};
