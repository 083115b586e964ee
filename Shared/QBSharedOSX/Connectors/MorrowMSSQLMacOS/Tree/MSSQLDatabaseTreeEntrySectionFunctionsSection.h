/*
 * Declares a tree section that lists functions of one kind, with its own loader, menu and saved
 * form. The functionType value travels with the object, and finisher() picks how a finished load
 * is merged into what is shown.
 */
#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <memory>

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntrySectionFunctionsSection : public QBDatabaseTreeCatalogSection {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntrySectionFunctionsSection"); }
    // Stays 0 until someone assigns it; a plain assignment does not reload rows already shown.
    qint32 functionType = 0;
    QString displayName() const override;
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
    // A failed reload keeps the rows it showed beside the error entry.
    QBDatabaseTreeLoading::Finish finisher() const override { return QBDatabaseTreeLoading::errorBesideShown; }
};
