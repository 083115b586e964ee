#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <memory>

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntrySectionTypeSection : public QBDatabaseTreeFolderEntry {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntrySectionTypeSection"); }
    qint32 typeType = 0;
    QString displayName() const override;
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList loadUserTypes(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};
