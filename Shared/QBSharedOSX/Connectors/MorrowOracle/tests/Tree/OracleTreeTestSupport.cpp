/*
 * Makes the fake driver's JSON rules and reduces loads, entries and menus to plain lists that
 * tests can compare. Tests put the rules into a driver script, load entries through the tree, then
 * check names, menu titles or sent statements. The helpers share no state; just the load helper
 * waits, running until the entry has children and is no longer loading.
 */
#include "Tree/OracleTreeTestSupport.h"

#include "MorrowTestSupport.h"

#include <QAction>
#include <QJsonArray>
#include <QMenu>

#include <gtest/gtest.h>

namespace OracleTreeTest {

QJsonObject treeRows(const QString& match, const QList<QStringList>& values, qsizetype width)
{
    QJsonArray list;
    for (const QStringList& row : values) {
        QJsonArray cells;
        // A null QString becomes JSON null and an empty one stays an empty string, so a test can
        // tell NULL from empty text.
        for (const QString& cell : row)
            cells.append(cell.isNull() ? QJsonValue() : QJsonValue(cell));
        list.append(cells);
    }
    // Width 0 means the first row's size, so three cells give C0 to C2; with no rows it is one
    // column. Pass a width when an empty result needs more.
    if (width == 0)
        width = values.isEmpty() ? 1 : values.first().size();
    QJsonArray columns;
    for (qsizetype i = 0; i < width; ++i)
        columns.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("C%1").arg(i)}, {QStringLiteral("type"), QStringLiteral("VARCHAR2")}});
    return {{QStringLiteral("match"), match}, {QStringLiteral("columns"), columns}, {QStringLiteral("rows"), list}};
}

QJsonObject treeFailure(const QString& match)
{
    return {{QStringLiteral("match"), match},
            {QStringLiteral("error"), QJsonObject{{QStringLiteral("state"), QStringLiteral("HY000")},
                                                  {QStringLiteral("message"), QStringLiteral("ORA-00942: table or view does not exist")}}}};
}

QBDatabaseTreeEntryList loadedChildren(const QBDatabaseTreeEntryPointer& entry, bool force)
{
    entry->loadEntriesAsync(force);
    // A timeout is recorded as a failure, yet the helper still returns whatever is there, possibly
    // an empty list.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return entry->childTreeEntries() && !entry->isLoadingAsync(); }, std::chrono::seconds(20)));
    return entry->childTreeEntries().value_or(QBDatabaseTreeEntryList());
}

QStringList entryNames(const QBDatabaseTreeEntryList& entries)
{
    QStringList shown;
    for (const QBDatabaseTreeEntryPointer& entry : entries)
        shown.append(entry->displayName());
    return shown;
}

QStringList menuTitles(QMenu* menu)
{
    QStringList shown;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
            shown.append(action->menu() ? action->menu()->title() : action->text());
    }
    return shown;
}

QMenu* findSubmenu(QMenu* menu, const QString& title)
{
    for (QAction* action : menu->actions()) {
        if (QMenu* inner = action->menu()) {
            if (inner->title() == title)
                return inner;
            // A submenu's own title is tested before its contents, and its contents before the
            // next sibling.
            if (QMenu* found = findSubmenu(inner, title))
                return found;
        }
    }
    return nullptr;
}

QStringList sentHolding(const QStringList& statements, const QString& text)
{
    QStringList found;
    for (const QString& statement : statements) {
        if (statement.contains(text))
            found.append(statement);
    }
    return found;
}

} // namespace OracleTreeTest
