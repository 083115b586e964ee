/*
 * Declares the accounts folder that the server node creates for itself, with its own icon, a load
 * that lists accounts and a rule for showing failures.
 */
#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

class MORROWMYSQLMACOS_EXPORT MySQLDatabaseTreeEntrySectionUsers : public QBDatabaseTreeCatalogSection {
public:
    QString className() const override { return QStringLiteral("MySQLDatabaseTreeEntrySectionUsers"); }
    QString displayName() const override { return QStringLiteral("Users"); }
    QIcon image() const override;
    // Fixed at true, so the folder counts as expandable even before its accounts have been read.
    bool canHaveChildren() const override { return true; }
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    QMenu* menu(QWidget* parent) override;
    // The error entry only when nothing was read.
    QBDatabaseTreeLoading::Finish finisher() const override { return QBDatabaseTreeLoading::errorWhenListEmpty; }
};
