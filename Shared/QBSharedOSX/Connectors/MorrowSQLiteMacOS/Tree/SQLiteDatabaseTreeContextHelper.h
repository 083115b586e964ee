#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>

#include <QObject>
#include <QPointer>
#include <QVariant>

class MorrowCreateTableWindowController;
class NewCSVVirtualTableWindowController;
class QBDatabaseTreeViewController;
class QBQueryLoader;
class QBSQLPreviewSQLConfirmWindowController;

// The target of the SQLite entries' context menus: drop, empty, create and
// alter a table; the actions every connector shares are the base's. SQLite
// has no TRUNCATE: emptying runs DELETE FROM. Lives as long as the panel
// (its parent). Main thread only.
class MORROWSQLITEMACOS_EXPORT SQLiteDatabaseTreeContextHelper : public QBDatabaseTreeContextHelper {
    Q_OBJECT

public:
    explicit SQLiteDatabaseTreeContextHelper(QBDatabaseTreeViewController* databaseTreeViewController);
    ~SQLiteDatabaseTreeContextHelper() override;

    void confirmDropTable(const QVariant& sender);
    void confirmTruncateTable(const QVariant& sender);
    void addNewTable(const QVariant& sender);
    void alterTable(const QVariant& sender) override;
    void onCopyDisplayToClipboard(const QVariant& sender);
    // A virtual table over a UTF-8 copy of a CSV file the user picks.
    void onNewVirtualCSVTable(const QVariant& sender);
    // Tables and views, scripted by the SQLite exporters.
    QList<MorrowExportObjectMapping> exportObjectMappers() const override;


    // The statements the two confirmations run, for the tests.
    static QString truncateScript(const QStringList& tablePath, const MorrowDBC& dbc);

    QBSQLPreviewSQLConfirmWindowController* previewWindowController() const;
    MorrowCreateTableWindowController* createTableWindowController() const { return createTableSheet(); }
    NewCSVVirtualTableWindowController* csvVirtualTableWindowController() const;

private:
    QPointer<QBSQLPreviewSQLConfirmWindowController> m_previewWindowController;
    QPointer<NewCSVVirtualTableWindowController> m_csvVirtualTableWindowController;
};
