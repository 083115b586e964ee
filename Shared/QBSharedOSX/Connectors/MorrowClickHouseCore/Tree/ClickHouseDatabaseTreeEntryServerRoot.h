#pragma once

#include "MorrowClickHouseCoreExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryServerRoot.h>

#include <QStringList>

#include <memory>

class MorrowDBC;
class QBError;

class MORROWCLICKHOUSECORE_EXPORT ClickHouseDatabaseTreeEntryServerRoot : public MorrowDatabaseTreeEntryServerRoot {
public:
    QString className() const override { return QStringLiteral("ClickHouseDatabaseTreeEntryServerRoot"); }
    void customInit() override;
    // "<alias or host> (<user>)".
    QString displayName() const override;
    QIcon image() const override;
    double tableCellHeight() const override { return 34; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowServerDetailsTableCellView"); }
    bool canHaveChildren() const override { return true; }
    bool hasMenu() override { return true; }
    QMenu* menu(QWidget* parent) override;
    QStringList allDatabaseNames() const override { return m_internalDatabaseNames; }
    // The tree takes no part in the search: it is never offered a connection scope.
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override { return nullptr; }
    void initWithSearchResults(const QBDatabaseTreeEntryList& entries) override { setChildTreeEntries(entries); }

    bool loadEntriesAsync(bool force) override;
    // On the loading thread: the databases in server order and the version ("" when it failed).
    QStringList loadDatabases(const std::shared_ptr<MorrowDBC>& dbc, QString* version, QBError* error);

private:
    QStringList m_internalDatabaseNames;
};
