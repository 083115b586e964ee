/*
 * Declares the folder of stored functions, a catalog section that provides its own query, menu and
 * search scope and leaves the loading steps to its base class.
 */
#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

class MORROWMYSQLMACOS_EXPORT MySQLDatabaseTreeEntrySectionFunctions : public QBDatabaseTreeCatalogSection {
public:
    QString className() const override { return QStringLiteral("MySQLDatabaseTreeEntrySectionFunctions"); }
    QString displayName() const override { return QStringLiteral("Functions"); }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    QMenu* menu(QWidget* parent) override;
    // A failed listing leaves the folder empty: the error was reported.
    QBDatabaseTreeLoading::Finish finisher() const override { return QBDatabaseTreeLoading::nothingOnFailure; }

private:
    // Null until searchScope is first called, then the same object is returned for as long as the
    // folder lives.
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};
