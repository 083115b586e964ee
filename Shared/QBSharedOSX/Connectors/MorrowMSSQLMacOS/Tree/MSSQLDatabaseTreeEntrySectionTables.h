#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <memory>
#include <optional>

// The tables of a database, one flat list without hidden schemas; tables
// created elsewhere join it through the object-added notification.
class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntrySectionTables : public QBDatabaseTreeCatalogSection,
                                                                    public MorrowDatabaseTreeEntryAddsObjectProtocol {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntrySectionTables"); }
    QString displayName() const override { return QStringLiteral("Tables"); }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    QBDatabaseTreeEntryPointer addObject(const QStringList& path, qint32 objectType, bool* alreadyExists) override;
    bool objectExists(const QStringList& path, qint32 objectType) override;
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
    // A failed reload keeps the rows it showed beside the error entry.
    QBDatabaseTreeLoading::Finish finisher() const override { return QBDatabaseTreeLoading::errorBesideShown; }

private:
    std::optional<QString> m_defaultSchemaName;
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};
