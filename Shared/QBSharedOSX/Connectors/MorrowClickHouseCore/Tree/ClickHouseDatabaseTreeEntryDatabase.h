#pragma once

#include "MorrowClickHouseCoreExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <memory>

class MorrowDBC;

// One database: its Tables and Views folders.
class MORROWCLICKHOUSECORE_EXPORT ClickHouseDatabaseTreeEntryDatabase : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("ClickHouseDatabaseTreeEntryDatabase"); }
    const QString& databaseName() const { return m_databaseName; }
    // Also makes the node's details run in that database.
    void setDatabaseName(const QString& name);
    QString displayName() const override { return m_databaseName; }
    QIcon image() const override;
    bool canHaveChildren() const override { return true; }
    bool hasMenu() override { return true; }
    QMenu* menu(QWidget* parent) override;
    // Makes the folders at once; answers false.
    bool loadEntriesAsync(bool force) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_databaseName;
};
