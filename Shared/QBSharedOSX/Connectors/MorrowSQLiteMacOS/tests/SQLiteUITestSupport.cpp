/*
 * Builds a small SQLite store on disk, reads it back, and stands in for the dialog provider so
 * that UI tests run without a person. A Dialogs object registers itself as the shared provider for
 * its lifetime, notes what was asked, and replies from fields the test sets beforehand. The other
 * helpers flatten query rows, tree entries and menus into string lists that a test can compare
 * directly.
 */
#include "SQLiteUITestSupport.h"

#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/CSV/CSVVirtualTable.h>
#include <MorrowSQLite/Wrapper/SQLiteCursor.h>
#include <MorrowSQLite/Wrapper/SQLiteDatabase.h>

#include <QDialog>
#include <QMenu>

#include <gtest/gtest.h>

namespace SQLiteUITest {

QString makeStore(const QTemporaryDir& folder, const QString& name)
{
    const QString path = folder.filePath(name);
    SQLiteDatabase db(path);
    EXPECT_TRUE(db.open(SQLiteDatabase::OpenReadWrite | SQLiteDatabase::OpenCreate));
    // Order matters for the view, which reads orders. The doubled quotes are SQL escapes: the last
    // table is named a"b and its first column x"y. A failing statement is reported with its SQL
    // and the loop goes on.
    for (const char* sql : {"CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT NOT NULL, country)",
                            "CREATE TABLE orders (id INTEGER PRIMARY KEY, customer_id INTEGER REFERENCES customers (id), "
                            "ordered_on TEXT, status TEXT)",
                            "CREATE TABLE \"it's quoted\" (value REAL)",
                            "CREATE TABLE \"a\"\"b\" (\"x\"\"y\" INTEGER NOT NULL, z)",
                            "CREATE VIEW recent AS SELECT * FROM orders",
                            "INSERT INTO customers (name, country) VALUES ('Ada', 'UK'), ('Grace', 'US'), ('Linus', 'FI')"})
        EXPECT_TRUE(db.executeUpdate(QString::fromLatin1(sql))) << sql;
    db.close();
    return path;
}

std::shared_ptr<SQLiteDatabaseConnectionDetails> detailsFor(const QString& path, const QString& connectionId)
{
    const QUrl url = QUrl::fromLocalFile(path);
    return SQLiteDatabaseConnectionDetails::make(url, url, connectionId);
}

Dialogs::Dialogs()
{
    QBDialogProvider::setShared(this);
}

Dialogs::~Dialogs()
{
    // Clears the shared provider instead of restoring an earlier one, so keep one Dialogs alive at
    // a time.
    QBDialogProvider::setShared(nullptr);
}

void Dialogs::beginAlert(QWidget* parent, const QBAlert& alert, AlertCompletion completion)
{
    alerts.append(alert);
    alertParents.append(parent);
    // The view is freed here, so the recorded copy must drop its pointer or a test would read a
    // dangling one.
    delete alert.accessoryView;
    alerts.last().accessoryView = nullptr;
    if (answerAlerts && completion)
        completion(answer);
    else
        pending = completion;
}

void Dialogs::beginOpenPanel(QWidget*, const QBOpenPanelOptions& options, OpenCompletion completion)
{
    ++openPanels;
    panels.append(options.title);
    delete options.accessoryView;
    if (completion)
        completion(openAnswer);
}

void Dialogs::beginSavePanel(QWidget*, const QBSavePanelOptions& options, SaveCompletion completion)
{
    savePanels.append(options);
    if (completion)
        completion(saveAnswer);
}

void Dialogs::beginSheet(QWidget*, QDialog*)
{
    // Sheets are not shown; the test ends them.
    ++sheets;
}

QStringList rows(const QString& path, const QString& query)
{
    SQLiteDatabase db(path);
    EXPECT_TRUE(db.open(SQLiteDatabase::OpenReadWrite));
    // SQLite modules are registered per connection, so this has to happen on the new handle before
    // the query runs.
    sq3_register_virtual_csv(db.sqliteHandle());
    QStringList result;
    auto cursor = db.executeQuery(query);
    EXPECT_TRUE(cursor) << query.toStdString();
    // A failed query gives an empty list after the reported expectation. Selecting id and name for
    // the first customer gives "1|Ada".
    while (cursor && cursor->next()) {
        QStringList values;
        for (int i = 0; i < cursor->columnCount(); ++i)
            values.append(cursor->stringForColumnIndex(i));
        result.append(values.join(u'|'));
    }
    return result;
}

QStringList namesOf(const std::optional<QBDatabaseTreeEntryList>& entries)
{
    QStringList names;
    for (const QBDatabaseTreeEntryPointer& entry : entries.value_or(QBDatabaseTreeEntryList()))
        names.append(entry->displayName());
    return names;
}

QStringList menuTitles(const QMenu* menu)
{
    QStringList titles;
    for (const QAction* item : menu->actions()) {
        // Visibility is tested for plain items alone; separators and submenus are listed even when
        // hidden.
        if (item->isSeparator())
            titles.append(QStringLiteral("-"));
        else if (item->menu())
            titles.append(item->menu()->title() + u'>');
        else if (item->isVisible())
            titles.append(item->text());
    }
    return titles;
}

} // namespace SQLiteUITest
