/*
 * Lets an observer veto and follow tab switches, with defaults that allow overriding just the
 * operations of interest.
 */
#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <MorrowSQLiteMacOS/Tabs/SQLiteDocumentTabPane.h>
#include <MorrowSQLiteMacOS/Tabs/SQLiteDocumentToolbarViewController.h>
#include <MorrowSQLiteMacOS/Tabs/SQLiteDocumentToolbarDelegate.h>
#include <QBSharedOSX/Windows/QBViewController.h>

#include <optional>

class SQLiteTabViewController;

// Told about the tab view's switches; every operation is optional.
class MORROWSQLITEMACOS_EXPORT SQLiteTabViewDelegate {
public:
    virtual ~SQLiteTabViewDelegate();
    // No value leaves the switch to go ahead. The number is a tab from 1 to 4, not a place in the
    // stack.
    virtual std::optional<bool> tabViewControllerShouldSwitchToTab(SQLiteTabViewController*, int) { return std::nullopt; }
    virtual void tabViewControllerDidSwitchToTab(SQLiteTabViewController*, int) {}
    virtual bool tabViewControllerDidToggleDatabaseTree(SQLiteTabViewController*) { return false; }
};
