#pragma once

#include "MorrowClickHouseCoreExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <memory>

class MorrowDBC;
class QBError;

// The Tables or Views folder of a database.
class MORROWCLICKHOUSECORE_EXPORT ClickHouseDatabaseTreeEntrySection : public QBDatabaseTreeCatalogSection {
public:
    const QString& databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString& name);
    bool hasMenu() override { return true; }
    // On the loading thread: a table node per listed name, in server order.
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

protected:
    virtual bool listsViews() const = 0;
    // A failed listing shows what it read, without an error entry.
    QBDatabaseTreeLoading::Finish finisher() const override { return QBDatabaseTreeLoading::loadedAsIs; }

private:
    QString m_databaseName;
};
