#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <MorrowSQLite/Files/SQLiteFileWatcher.h>
#include <MorrowSQLite/Notifications/SQLiteChangeNotificationAction.h>
#include <MorrowSQLite/Schema/SQLiteTable.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tabs/TabDocument.h>

#include <QList>

#include <memory>

class SQLiteDocument;

// What the document asks of its window: the tree panel, the tab view and the
// window's controls. The window installs it; without one the document works
// headless (tests, conversions), and every call does nothing.
class MORROWSQLITEMACOS_EXPORT SQLiteDocumentWindowHooks {
public:
    virtual ~SQLiteDocumentWindowHooks();

    // Tree panel.
    virtual void setTables(const QList<std::shared_ptr<SQLiteTable>>& tables, const QList<std::shared_ptr<SQLiteTable>>& views,
                           const QList<std::shared_ptr<SQLiteTable>>& systemTables);
    virtual void storeDatabaseTreeState();
    virtual void restoreDatabaseTreeState();
    virtual void reloadDatabaseTree();
    virtual void deselectAll();

    // Tabs: 1 Schema, 2 Data, 3 Query, 4 DDL.
    virtual int selectedTab() const;
    virtual void selectTab(int tab);
    // The tab view is given the document again (after each schema load).
    virtual void setTabsDocument(SQLiteDocument* document);
    // The Query tab's view takes the document once the database is open.
    virtual void setQueryTabDocument(SQLiteDocument* document);
    // Each tab view is told the document came back from the versions browser.
    virtual void restoredFromVersions();
    virtual void setDataTabRequiresUpdate();
    virtual void reloadDataTab();
    virtual void reloadDDLTab();
    // Whether the Query tab's editor has the focus.
    virtual bool isQueryFirstResponder() const;

    // Window.
    virtual void updateUI();
    virtual void updateTitle();
};
