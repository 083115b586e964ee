#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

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
