/*
 * Exercises the windows around a query tab without a server: the history browser, the favourites
 * editor, the default-query sheet and the editor's context menu, plus two pure size calculations.
 * Small builders make the history entries and favourites, the controllers are driven through the
 * same handlers their buttons call, and the outcome is read back from labels, lists, a recording
 * delegate or recorded alerts. Steps within a test build on each other, since selection, search
 * and edits stay in the controller from one step to the next. The last suite checks no behaviour
 * beyond saving its pictures, one set for each palette.
 */
#include "QBSharedTestSupport.h"

#include "Editor/QBTextView.h"
#include "Query/QBQueryFavoriteDesignerWindowController.h"
#include "Query/QBQueryHistoryViewController.h"
#include "Query/QBQueryTabMenuHelper.h"
#include "Query/QBQueryTabViewController.h"
#include "Query/QBSetDefaultQueryWindowController.h"

#include <MorrowCore/Favorites/QBFavoriteQuery.h>
#include <MorrowCore/History/MorrowQueryHistoryEntry.h>
#include <MorrowCore/QueryLoaders/SQLDefaultQueryActionHelper.h>
#include <QBCore/Platform/QBUserDefaults.h>

#include "MorrowEditorScreenshotTheme.h"
#include "MorrowTestSupport.h"
#include "Scripted/ScriptedClient.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Writes every callback into one list with a prefix for its kind, so a test can compare both the
// text handed over and the order across different callbacks, such as a restore followed by a
// close.
class RecordingHistoryDelegate : public QueryHistoryDelegate {
public:
    void queryHistoryViewControllerRestoreQuery(QBQueryHistoryViewController*, const QString& query) override
    {
        calls << QStringLiteral("restore:") + query;
    }
    void queryHistoryViewControllerRestoreAndExecuteQuery(QBQueryHistoryViewController*, const QString& query) override
    {
        calls << QStringLiteral("execute:") + query;
    }
    void queryHistoryViewControllerInsertOrReplace(QBQueryHistoryViewController*, const QString& query) override
    {
        calls << QStringLiteral("insert:") + query;
    }
    void queryHistoryViewControllerClosePopover(QBQueryHistoryViewController*) override { calls << QStringLiteral("close"); }
    QStringList calls;
};

// With the defaults the entry has no title and an invalid date, and the browser then shows its SQL
// bare, without a comment block above it.
MorrowQueryHistoryEntry entry(const QString& query, const QString& title = QString(), const QDateTime& date = QDateTime())
{
    MorrowQueryHistoryEntry made;
    made.setQuery(query);
    made.setSystemQueryTitle(title);
    made.setQueryDate(date);
    return made;
}

// The order is first, previous, next, last, so {false, false, true, true} reads as standing on the
// first of several entries.
QList<bool> buttonStates(const QBQueryHistoryViewController& browser)
{
    return {browser.firstButton()->isEnabled(), browser.previousButton()->isEnabled(), browser.nextButton()->isEnabled(),
            browser.lastButton()->isEnabled()};
}

QBFavoriteQueryPtr favorite(const QString& name, const QString& sql)
{
    auto made = std::make_shared<QBFavoriteQuery>();
    made->setFavoriteName(name);
    made->setFavoriteQuerySQL(sql);
    return made;
}

// The folder is created on demand, and mkpath also succeeds when it is already there. Its result
// is not looked at here: a folder that could not be made shows up as a failed save in the caller.
// The macro has to expand to a string literal, as QStringLiteral takes nothing else.
QString screenshotPath(const QString& name)
{
    const QString out = QStringLiteral(MORROW_SCREENSHOT_DIR);
    QDir().mkpath(out);
    return QDir(out).filePath(name);
}

} // namespace

TEST(QueryHistoryBrowser, EmptyAndSingleHistoriesDisableNavigation)
{
    RecordingHistoryDelegate delegate;
    QBQueryHistoryViewController empty;
    empty.setQueryHistoryDelegate(&delegate);
    empty.loadViewIfNeeded();
    EXPECT_EQ(empty.positionLabel()->text(), QStringLiteral("No history for this connection."));
    EXPECT_TRUE(empty.sqlView()->string().isEmpty());
    EXPECT_EQ(buttonStates(empty), (QList<bool>{false, false, false, false}));
    // Restoring with no entries still reaches the delegate, with an empty text, and still closes
    // the popover afterwards; a delegate must cope with the empty query.
    empty.onRestoreHistory();
    EXPECT_EQ(delegate.calls, (QStringList{QStringLiteral("restore:"), QStringLiteral("close")}));
    // An owner that answers neither new-tab operation gets no such item.
    for (QAction* item : empty.actionMenu()->actions())
        EXPECT_NE(item->objectName(), QStringLiteral("onRestoreInNewTab"));

    QBQueryHistoryViewController one;
    one.setQueryHistoryArray({entry(QStringLiteral("SELECT 1"))});
    one.loadViewIfNeeded();
    EXPECT_EQ(one.positionLabel()->text(), QStringLiteral("Query 1 of 1."));
    // A single entry is first and last at once, so there is nowhere to go in either direction.
    EXPECT_EQ(buttonStates(one), (QList<bool>{false, false, false, false}));
    EXPECT_EQ(one.sqlView()->string(), QStringLiteral("SELECT 1"));
}

TEST(QueryHistoryBrowser, StepsSearchesAndShowsTheCommentBlock)
{
    QBQueryHistoryViewController browser;
    const QDateTime date(QDate(2026, 3, 4), QTime(15, 30, 12));
    // The three entries are picked for the searches further down: one without the word select, one
    // in lower case with an accent, one in mixed case. Only the first has a title and a date, so
    // only it gets a comment block.
    browser.setQueryHistoryArray({entry(QStringLiteral("UPDATE t SET a = 1"), QStringLiteral("Update records"), date),
                                  entry(QStringLiteral("select * from café")), entry(QStringLiteral("Select 2"))});
    browser.loadViewIfNeeded();
    const QString block = browser.displayTextForEntry(browser.entriesForHistoryTable().first());
    // The block uses CR LF line ends. Only its start and its end are compared, which leaves the
    // wording of the date between "Executed on " and " at " open.
    EXPECT_TRUE(block.startsWith(QStringLiteral("/*\r\n * System query: Update records\r\n * Executed on "))) << block.toStdString();
    EXPECT_TRUE(block.endsWith(QStringLiteral(" at 15:30:12\r\n */\r\n\r\nUPDATE t SET a = 1"))) << block.toStdString();
    EXPECT_TRUE(browser.sqlView()->string().endsWith(QStringLiteral("UPDATE t SET a = 1")));
    EXPECT_EQ(browser.displayTextForEntry(entry(QStringLiteral("SELECT 1"))), QStringLiteral("SELECT 1"));
    EXPECT_EQ(buttonStates(browser), (QList<bool>{false, false, true, true}));
    browser.onNextButton();
    EXPECT_EQ(browser.positionLabel()->text(), QStringLiteral("Query 2 of 3."));
    EXPECT_EQ(buttonStates(browser), (QList<bool>{true, true, true, true}));
    browser.onLastButton();
    EXPECT_EQ(buttonStates(browser), (QList<bool>{true, true, false, false}));
    // Next on the last entry stays there: with three entries the index remains 2 and neither wraps
    // to 0 nor runs past the end.
    browser.onNextButton();
    EXPECT_EQ(browser.currentIndex(), 2u);

    struct Case {
        QString search;
        QString label;
    };
    // Matching ignores case and accents: "SELECT" finds "select * from café" and "Select 2" but
    // not the UPDATE, and "cafe" finds "café". Each search starts again at the first match,
    // although the browser stood on the third entry before. A search without matches shows the
    // same label as an empty history, and an empty search brings all three back.
    for (const Case& c : {Case{QStringLiteral("SELECT"), QStringLiteral("Query 1 of 2.")},
                          Case{QStringLiteral("cafe"), QStringLiteral("Query 1 of 1.")},
                          Case{QStringLiteral("nothing"), QStringLiteral("No history for this connection.")},
                          Case{QString(), QStringLiteral("Query 1 of 3.")}}) {
        browser.onSearch(c.search);
        EXPECT_EQ(browser.positionLabel()->text(), c.label) << c.search.toStdString();
    }
}

TEST(FavoritesEditor, NamesRemovalsAndDuplicateChecks)
{
    RecordingDialogProvider dialogs;
    QBQueryFavoriteDesignerWindowController editor;
    editor.setFavorites({favorite(QStringLiteral("New favorite"), QStringLiteral("SELECT 1")),
                         favorite(QStringLiteral("New favorite 1"), QStringLiteral("SELECT 2")),
                         favorite(QStringLiteral("Orders"), QStringLiteral("SELECT * FROM orders"))});
    editor.windowDidLoad();
    // "New favorite" and "New favorite 1" are both taken, so the next free number is 2.
    EXPECT_EQ(editor.getNewFavoriteQueryName(), QStringLiteral("New favorite 2"));

    // A new favourite removed at once leaves the list.
    editor.onFavoriteSegmentedControl(0);
    EXPECT_EQ(editor.favorites().size(), 4);
    EXPECT_EQ(editor.rowText(3), QStringLiteral("* New favorite 2"));
    editor.onFavoriteSegmentedControl(1);
    EXPECT_EQ(editor.favorites().size(), 3);

    // A saved one is marked, then restored.
    editor.selectRow(2);
    // For a saved favourite the call is a toggle on the working copy: the first marks it removed
    // and strikes its row through, the second clears the mark. The row stays in the list
    // throughout.
    editor.removeSelectedFavorite();
    EXPECT_TRUE(editor.favorites().at(2)->modifiedInstance()->isRemoved());
    EXPECT_TRUE(editor.favoritesTable()->item(2, 0)->font().strikeOut());
    editor.selectRow(2);
    editor.removeSelectedFavorite();
    EXPECT_FALSE(editor.favorites().at(2)->modifiedInstance()->isRemoved());

    // Editing only the working copy: the search looks at the saved SQL.
    editor.selectRow(2);
    editor.sqlView()->setFocus();
    editor.sqlView()->setString(QStringLiteral("SELECT * FROM invoices"));
    editor.nameField()->setText(QStringLiteral("orders"));
    // QLineEdit emits textEdited only for typing, not for setText, so the signal is sent by hand;
    // without it the editor would not hear of the new name.
    Q_EMIT editor.nameField()->textEdited(QStringLiteral("orders"));
    // "invoices" stands only in the unsaved text, while the saved SQL still reads "orders", so
    // nothing is found.
    editor.onDidSearch(QStringLiteral("invoices"));
    EXPECT_EQ(editor.displayedFavorites().size(), 0);
    // Clears the filter, which had left no rows to select.
    editor.onDidSearch(QString());

    // Names differing only in case are duplicates.
    editor.selectRow(0);
    // The third favourite was renamed to "orders" above, so "ORDERS" on the first collides with
    // it. The alert quotes the name as the first of the two spells it.
    editor.nameField()->setText(QStringLiteral("ORDERS"));
    Q_EMIT editor.nameField()->textEdited(QStringLiteral("ORDERS"));
    editor.onOK();
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts.first().messageText, QStringLiteral("Duplicate favorite name"));
    EXPECT_EQ(dialogs.alerts.first().informativeText,
              QStringLiteral("Two or more favorites have the name `ORDERS`. All favorite names must be unique."));

    // An empty name stops OK even on a removed favourite.
    editor.nameField()->setText(QString());
    Q_EMIT editor.nameField()->textEdited(QString());
    // The first row is still selected. With its name emptied the duplicate is gone, so the second
    // alert can only come from the missing name, and the removed mark does not exempt it.
    editor.removeSelectedFavorite();
    EXPECT_TRUE(editor.favorites().at(0)->modifiedInstance()->isRemoved());
    editor.onOK();
    ASSERT_EQ(dialogs.alerts.size(), 2);
    EXPECT_EQ(dialogs.alerts.last().messageText, QStringLiteral("Missing favorite name"));
}

TEST(FavoritesEditor, TheDividerKeepsItsStoredPlaceWithinBounds)
{
    struct Case {
        double stored;
        int expected;
    };
    // A stored place out of bounds falls back to 250 instead of moving to the nearest bound: in a
    // width of 760, 660 is kept but 700 gives 250, as do 50 and 0.
    for (const Case& c : {Case{50, 250}, Case{300, 300}, Case{700, 250}, Case{660, 660}, Case{0, 250}})
        EXPECT_EQ(QBQueryFavoriteDesignerWindowController::dividerPositionFor(c.stored, 760), c.expected) << c.stored;
}

TEST(HistoryPopoverSize, StoredSizesStayWithinTheRoomBelowTheButton)
{
    // Width and height are bounded separately: 500 is raised to 840 while 2000 is cut to the 700
    // available. The default-constructed QSize in the next case is invalid, stands for nothing
    // stored, and gives 840 by 382.
    EXPECT_EQ(QBQueryTabViewController::historyPopoverSize(QSize(500, 2000), QSize(1800, 700)), QSize(840, 700));
    EXPECT_EQ(QBQueryTabViewController::historyPopoverSize(QSize(), QSize(1800, 700)), QSize(840, 382));
    EXPECT_EQ(QBQueryTabViewController::historyPopoverSize(QSize(1000, 500), QSize(1800, 700)), QSize(1000, 500));
}

TEST(DefaultQuerySheet, AcceptStoresPerConnectionAndEmptyRemoves)
{
    const auto first = ScriptedDBC::make(QStringLiteral("default-query-a"));
    const auto second = ScriptedDBC::make(QStringLiteral("default-query-b"));
    const QStringList object{QStringLiteral("main"), QStringLiteral("orders")};

    QBSetDefaultQueryWindowController sheet(object, first);
    EXPECT_TRUE(sheet.editor()->string().isEmpty());
    EXPECT_EQ(sheet.objectPathLabel()->text(), QStringLiteral("main.orders"));
    sheet.editor()->setString(QStringLiteral("SELECT * FROM orders ORDER BY id DESC"));
    sheet.onAccept();

    // A new sheet for the same object and connection has to read the query from the store, not
    // from the first sheet's editor.
    QBSetDefaultQueryWindowController again(object, first);
    EXPECT_EQ(again.editor()->string(), QStringLiteral("SELECT * FROM orders ORDER BY id DESC"));
    // The same object path on another connection finds nothing, so the connection is part of the
    // key.
    QBSetDefaultQueryWindowController other(object, second);
    EXPECT_TRUE(other.editor()->string().isEmpty());

    again.editor()->setString(QString());
    again.onAccept();
    // Accepting an empty text deletes the stored file instead of leaving an empty one. It also
    // leaves nothing behind that would make the first check of this test find a query.
    EXPECT_FALSE(QFile::exists(SQLDefaultQueryActionHelper::pathForObject(object, *first)));
}

TEST(EditorContextMenu, NothingUnderThePointerDisablesTheGroupAndItIsAddedOnce)
{
    const auto dbc = ScriptedDBC::make(QStringLiteral("menu-tests"));
    QBTextView editor;
    editor.setString(QStringLiteral("SELECT *   FROM orders"));
    QMenu menu;
    menu.addAction(QStringLiteral("Copy"));
    QBQueryTabMenuHelper helper(dbc);
    // Position 9 is the middle of the three spaces after the asterisk, so no word touches it.
    // Three calls on the same menu must leave 5 items, the group of 4 and the Copy that was there;
    // adding the group each time would give 13.
    for (int i = 0; i < 3; ++i)
        helper.initializeMenu(&editor, &menu, nullptr, 9);
    const QList<QAction*> items = menu.actions();
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items.at(0), QBQueryTabMenuHelper::contextTableIdentifierMenuItem());
    EXPECT_EQ(items.at(1)->text(), QStringLiteral("Select top 1,000 rows"));
    EXPECT_EQ(items.at(2)->text(), QStringLiteral("Script as"));
    EXPECT_TRUE(items.at(3)->isSeparator());
    EXPECT_EQ(QBQueryTabMenuHelper::menuItemTablePlaceholderTextField()->text(), QStringLiteral("no object selected"));
    // The accessors are static and return the very actions placed in the menu, so the state read
    // here is what the last initializeMenu call left.
    for (QAction* item : {QBQueryTabMenuHelper::selectTopRowsMenuItem(), QBQueryTabMenuHelper::scriptAsMenuItem(),
                          QBQueryTabMenuHelper::scriptAsCreateMenuItem(), QBQueryTabMenuHelper::scriptAsDropMenuItem()})
        EXPECT_FALSE(item->isEnabled());
    const QStringList script{QBQueryTabMenuHelper::scriptAsCreateMenuItem()->text(),
                             QBQueryTabMenuHelper::scriptAsDropAndCreateMenuItem()->text(),
                             QBQueryTabMenuHelper::scriptAsDropMenuItem()->text()};
    EXPECT_EQ(script, (QStringList{QStringLiteral("Create statement"), QStringLiteral("Drop and create statement"),
                                   QStringLiteral("Drop statement")}));
}

class QueryTabWindowsScreenshot : public ::testing::TestWithParam<bool> {};

TEST_P(QueryTabWindowsScreenshot, HistoryFavoritesAndDefaultQuery)
{
    const bool dark = GetParam();
    const QString suffix = dark ? QStringLiteral("dark") : QStringLiteral("light");
    // Kept in a named local to the end of the test, so that it is alive for every grab below.
    const MorrowTest::EditorScreenshotTheme palette(dark, false);
    const auto dbc = ScriptedDBC::make(QStringLiteral("screenshot-shop"));

    QBQueryHistoryViewController history;
    history.setKeywords(dbc->sqlKeywords(), dbc->sqlFunctions(), dbc->createPreParserOptions());
    history.setInsertReplaceMenuTitle(QStringLiteral("Insert at cursor"));
    history.setQueryHistoryArray(
        {entry(QStringLiteral("SELECT c.name, SUM(o.total) AS spent\nFROM customers c\nJOIN orders o ON o.customer_id = c.id\n"
                              "GROUP BY c.name\nORDER BY spent DESC\nLIMIT 20;"),
               QString(), QDateTime(QDate(2026, 12, 17), QTime(9, 41, 5))),
         entry(QStringLiteral("UPDATE orders SET status = 'shipped' WHERE id = 1042;"), QStringLiteral("Update records"),
               QDateTime(QDate(2026, 12, 16), QTime(17, 2, 44))),
         entry(QStringLiteral("SELECT * FROM products;"))});
    history.resize(840, 382);
    history.loadViewIfNeeded();
    history.show();
    // Gives layout and painting a chance to run before the grab; the same pause stands before each
    // picture.
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    EXPECT_TRUE(history.grab().toImage().save(screenshotPath(QStringLiteral("query-history-%1.png").arg(suffix))));

    // Declared first, so the sheets standing on it go before it.
    const std::unique_ptr<QWidget> host(makeHostWindow());
    host->resize(1280, 800);
    host->show();
    // A Qt parent deletes the children it still has, and this window and the sheet below are
    // locals on the stack, so they must be destroyed before the host.
    QBQueryFavoriteDesignerWindowController favorites(host.get());
    favorites.setDbc(dbc);
    favorites.setFavorites({favorite(QStringLiteral("Top customers"), QStringLiteral("SELECT name, total\nFROM customers\nORDER BY total DESC\nLIMIT 10;")),
                            favorite(QStringLiteral("Open orders"), QStringLiteral("SELECT * FROM orders WHERE status = 'open';")),
                            favorite(QStringLiteral("Stock check"), QStringLiteral("SELECT sku, stock FROM products WHERE stock < 5;"))});
    favorites.addAndSelectFavorite(QStringLiteral("SELECT count(*) FROM order_items;"));
    favorites.windowDidLoad();
    // Moves the selection from the favourite just added to the first of the three given ones,
    // which the picture then shows.
    favorites.selectRow(0);
    favorites.show();
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    EXPECT_TRUE(favorites.grab().toImage().save(screenshotPath(QStringLiteral("favorites-editor-%1.png").arg(suffix))));
    favorites.hide();

    // onAccept is not called, so this text appears in the picture only and is not stored for the
    // connection.
    QBSetDefaultQueryWindowController sheet({QStringLiteral("main"), QStringLiteral("orders")}, dbc, host.get());
    sheet.editor()->setString(QStringLiteral("SELECT *\nFROM orders\nWHERE placed_at >= date('now', '-30 days')\nORDER BY id DESC;"));
    sheet.show();
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    EXPECT_TRUE(sheet.grab().toImage().save(screenshotPath(QStringLiteral("default-query-%1.png").arg(suffix))));
    sheet.hide();
}

// false gives the light pictures and true the dark ones; the suffix in the file names keeps the
// second run from overwriting the first.
INSTANTIATE_TEST_SUITE_P(Palettes, QueryTabWindowsScreenshot, ::testing::Values(false, true));
