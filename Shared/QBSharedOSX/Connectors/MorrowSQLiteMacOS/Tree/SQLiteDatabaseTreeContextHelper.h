#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>

#include <QObject>
#include <QPointer>
#include <QVariant>

class MorrowCreateTableWindowController;
class QBDatabaseTreeViewController;
class QBQueryLoader;
class QBSQLPreviewSQLConfirmWindowController;

// The target of the SQLite entries' context menus: drop, empty, create and
// alter a table. The actions every connector shares are the tree panel's;
// they are passed on to it. Lives as long as the panel (its parent).
// Main thread only.
class MORROWSQLITEMACOS_EXPORT SQLiteDatabaseTreeContextHelper : public QObject {
    Q_OBJECT

public:
    explicit SQLiteDatabaseTreeContextHelper(QBDatabaseTreeViewController* databaseTreeViewController);
    ~SQLiteDatabaseTreeContextHelper() override;

    QBDatabaseTreeViewController* databaseTreeViewController() const;
    // The window every sheet of the helper is shown on.
    QWidget* targetWindow() const;

    Q_INVOKABLE void confirmDropTable(const QVariant& sender);
    Q_INVOKABLE void confirmTruncateTable(const QVariant& sender);
    Q_INVOKABLE void addNewTable(const QVariant& sender);
    Q_INVOKABLE void alterTable(const QVariant& sender);
    Q_INVOKABLE void onCopyDisplayToClipboard(const QVariant& sender);

    // The shared actions, answered by the panel.
    Q_INVOKABLE void addQueryTab(const QVariant& sender);
    Q_INVOKABLE void addQueryTabWithQueryLoader(const QVariant& sender);
    Q_INVOKABLE void addAndExecuteQueryTabWithQueryLoader(const QVariant& sender);
    Q_INVOKABLE void exportQueryToFileWithQueryLoader(const QVariant& sender);
    Q_INVOKABLE void exportQueryToClipboardWithQueryLoader(const QVariant& sender);
    Q_INVOKABLE void refreshDatabaseTreeItem(const QVariant& sender);
    Q_INVOKABLE void openConnectionDialog(const QVariant& sender);
    Q_INVOKABLE void disconnectFromServer(const QVariant& sender);

    // The statements the two confirmations run, for the tests.
    static QString truncateScript(const QStringList& tablePath, const MorrowDBC& dbc);

    QBSQLPreviewSQLConfirmWindowController* previewWindowController() const;
    MorrowCreateTableWindowController* createTableWindowController() const;

private:
    QPointer<QBDatabaseTreeViewController> m_databaseTreeViewController;
    QPointer<QBSQLPreviewSQLConfirmWindowController> m_previewWindowController;
    QPointer<MorrowCreateTableWindowController> m_createTableWindowController;
};
