#pragma once

#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>

#include <QJsonObject>
#include <QList>
#include <QStringList>

class QMenu;

// What the Oracle tree's tests share: rules of the fake driver, loads
// waited for, and the texts of entries and menus.
namespace OracleTreeTest {

// A rule answering SQL that holds `match` with text columns C0, C1, ...
QJsonObject treeRows(const QString& match, const QList<QStringList>& values, qsizetype width = 0);
// A rule failing SQL that holds `match` with an ORA- error.
QJsonObject treeFailure(const QString& match);
// The children once the load the call started has ended.
QBDatabaseTreeEntryList loadedChildren(const QBDatabaseTreeEntryPointer& entry, bool force = false);
QStringList entryNames(const QBDatabaseTreeEntryList& entries);
// The titles of a menu's items (a submenu by its title), separators left out.
QStringList menuTitles(QMenu* menu);
// The submenu or item of that title, depth first; null when none.
QMenu* findSubmenu(QMenu* menu, const QString& title);
// The sent statements holding the text.
QStringList sentHolding(const QStringList& statements, const QString& text);

} // namespace OracleTreeTest
