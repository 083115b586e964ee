#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <MorrowPostgresMacOS/Tree/PostgresDatabaseTreeSchemaFolder.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

// The PostgreSQL tree's folders of views and of materialized views. A folder
// without a schema lists every schema and names its entries with theirs.

class MORROWPOSTGRESMACOS_EXPORT PostgresDatabaseTreeEntrySectionViews : public PostgresDatabaseTreeSchemaFolder {
public:
    QString className() const override { return QStringLiteral("PostgresDatabaseTreeEntrySectionViews"); }
    static std::shared_ptr<PostgresDatabaseTreeEntrySectionViews> create(const QString& parentSchema, bool materializedViews = false);

    bool materializedViews() const { return m_materializedViews; }
    void setMaterializedViews(bool value) { m_materializedViews = value; }
    QString displayName() const override;
    bool hasMenu() override { return true; }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    // The views or, for the materialized views' folder, those.
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    QBDatabaseTreeEntryList loadViews(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    QBDatabaseTreeEntryList loadMaterializedViews(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
    // A failure shows its error entry in place of the list.
    QBDatabaseTreeLoading::Finish finisher() const override { return QBDatabaseTreeLoading::errorReplacesList; }

private:
    bool m_materializedViews = false;
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};
