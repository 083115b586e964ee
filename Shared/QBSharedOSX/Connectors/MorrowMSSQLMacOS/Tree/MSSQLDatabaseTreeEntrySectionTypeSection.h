/*
 * Declares the folder for one kind of user-defined type, whose rows load from the catalog and
 * whose kind survives saving and restoring.
 */
#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <memory>

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntrySectionTypeSection : public QBDatabaseTreeCatalogSection {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntrySectionTypeSection"); }
    // 0 is data types, 1 table types, 2 user-defined types in general. Set it right after
    // creation, since title and query depend on it.
    qint32 typeType = 0;
    QString displayName() const override;
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
    // A failed reload keeps the rows it showed beside the error entry.
    QBDatabaseTreeLoading::Finish finisher() const override { return QBDatabaseTreeLoading::errorBesideShown; }

private:
    // Empty until searchScope() is first called.
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};
