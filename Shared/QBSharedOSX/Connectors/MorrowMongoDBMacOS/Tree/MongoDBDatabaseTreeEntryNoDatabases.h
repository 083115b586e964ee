#pragma once

#include "MorrowMongoDBMacOSExport.h"
#include <MorrowCore/NoSQL/QBNoSQLFilter.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

// Shown when the server lists no database the connection may see.
class MORROWMONGODBMACOS_EXPORT MongoDBDatabaseTreeEntryNoDatabases : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("MongoDBDatabaseTreeEntryNoDatabases"); }
    QString displayName() const override { return QStringLiteral("No databases"); }
    QString details() const override { return QStringLiteral("Double click to create a database"); }
    QIcon image() const override;
    double tableCellHeight() const override { return 26; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowColumnDetailsTableCellView"); }
    bool canHaveChildren() const override { return false; }
    bool hasMenu() override { return false; }
    // MongoDB makes a database with its first collection: nothing to create here.
    void openCreateDatabase() {}
    void onDoubleClicked() override { openCreateDatabase(); }
    void cmdDown() override { openCreateDatabase(); }
    // Reloads the server instead.
    bool loadEntriesAsync(bool force) override;
};
