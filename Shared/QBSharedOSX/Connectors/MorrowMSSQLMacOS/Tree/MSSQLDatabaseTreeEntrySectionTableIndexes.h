/*
 * Declares the Indexes folder, used for tables and views alike. The isView flag chooses between
 * them and is part of the saved form.
 */
#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <MorrowMSSQLMacOS/Tree/MSSQLTableSection.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <memory>

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntrySectionTableIndexes : public MSSQLTableSection {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntrySectionTableIndexes"); }
    QString displayName() const override { return QStringLiteral("Indexes"); }
    bool isView() const { return m_isView; }
    /* Only stores the value. Entries already loaded stay as they are, so set it before the load it
       should affect. */
    void setIsView(bool value) { m_isView = value; }
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    /* False, meaning a table, unless set or restored from a dictionary. */
    bool m_isView = false;
};
