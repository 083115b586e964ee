#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

// The columns, keys and indexes folders of a table. No entry makes them
// now; they come back from a saved tree state, so they load as stored.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeDatabaseTreeEntryTableSection : public QBDatabaseTreeCatalogSection {
public:
    QString schema;
    QString tableName;
    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
};
