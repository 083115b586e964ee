#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>

#include <QString>

// Shown below a server root that lists no database: a double click (or the
// command key) opens the create-database sheet, a refresh reloads the server.
class QBSHARED_EXPORT QBDatabaseTreeNoDatabasesEntry : public QBDatabaseTreeEntry {
public:
    QString displayName() const override { return QStringLiteral("No databases"); }
    QString details() const override { return QStringLiteral("Double click to create a database"); }
    QIcon image() const override;
    double tableCellHeight() const override { return 26; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowColumnDetailsTableCellView"); }
    void openCreateDatabase();
    void onDoubleClicked() override { openCreateDatabase(); }
    void cmdDown() override { openCreateDatabase(); }
    // Reloads the server entry instead, from the main thread after this call.
    bool loadEntriesAsync(bool force) override;
};
