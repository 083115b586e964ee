#pragma once

#include "MorrowClickHouseCoreExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <memory>

class MorrowDBC;
class QBError;

// The Tables or Views folder of a database.
class MORROWCLICKHOUSECORE_EXPORT ClickHouseDatabaseTreeEntrySection : public QBDatabaseTreeFolderEntry {
public:
    const QString& databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString& name);
    bool hasMenu() override { return true; }
    bool loadEntriesAsync(bool force) override;
    // On the loading thread: a table node per listed name, in server order.
    QBDatabaseTreeEntryList loadEntries(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

protected:
    virtual bool listsViews() const = 0;

private:
    QString m_databaseName;
};
