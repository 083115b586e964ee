/*
 * An interface through which the toolbar reports the user's picks: an implementer must answer the
 * four tab calls, while the sidebar toggle does nothing unless overridden.
 */
#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <MorrowSQLiteMacOS/Tabs/SQLiteToolbarPreferences.h>
#include <QBSharedOSX/Windows/QBViewController.h>

// Told which tab the user picked in the toolbar.
class MORROWSQLITEMACOS_EXPORT SQLiteDocumentToolbarDelegate {
public:
    virtual ~SQLiteDocumentToolbarDelegate();
    virtual void toolbarDidSelectSchema() = 0;
    virtual void toolbarDidSelectData() = 0;
    virtual void toolbarDidSelectQuery() = 0;
    virtual void toolbarDidSelectDDL() = 0;
    virtual void toolbarDidToggleDatabaseTree() {}
};
