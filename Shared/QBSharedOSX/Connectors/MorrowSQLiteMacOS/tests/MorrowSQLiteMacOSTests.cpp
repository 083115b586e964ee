/*
 * Drives the SQLite connector through real document windows: a database is written to a temporary
 * folder, opened by URL, and checked through the tree model, the saved UI state and the result
 * grid. The fixture registers the connector and points the shared state helper at a file in its
 * own folder, so a restore reads back what the same test saved. Listings arrive asynchronously, so
 * the tests wait on the model with a timeout before they read rows. The state helper, preferences,
 * theme and palette are shared by the whole process, so the fixture sets the values it depends on
 * and the screenshot test puts back the palette, theme and editor preferences it changes.
 */
#include "MorrowSQLiteMacOSRegistration.h"
#include "Registration/SQLiteConnectionRegistrationObject.h"
#include <MorrowCore/Theme/CoderTheme.h>
#include <MorrowSQLite/MorrowSQLiteRegistration.h>
#include <MorrowSQLite/Opening/MorrowSQLiteHelper.h>
#include <MorrowSQLite/Wrapper/SQLiteDatabase.h>
#include <QBSharedOSX/Documents/Document.h>
#include <QBSharedOSX/Documents/DocumentWindow.h>
#include <QBSharedOSX/Documents/MorrowAppStateHelper.h>
#include <QBSharedOSX/Documents/QBDocumentController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeModel.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>
#include <QBSharedOSX/Tree/QBOutlineView.h>
#include <QBSharedOSX/Grid/QBResultSetViewController.h>
#include <QBSharedOSX/Grid/QBResultSetTableModel.h>
#include <QBSharedOSX/Documents/MainTabViewController.h>
#include <QBSharedOSX/Documents/SQLDocument.h>
#include <QBSharedOSX/Query/QBQueryTabViewController.h>
#include "MorrowTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTemporaryDir>

#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>

#include <gtest/gtest.h>

namespace {

// The store holds three tables and one view, and the tests wait for exactly those counts, so a
// change to the schema has to be matched there. The checks are EXPECT because ASSERT needs a
// function returning void; the path is therefore returned even if a statement failed.
QString makeRegistrationStore(const QTemporaryDir& folder, const QString& name = QStringLiteral("store.sqlite"))
{
    const QString path = folder.filePath(name);
    SQLiteDatabase db(path);
    EXPECT_TRUE(db.open(SQLiteDatabase::OpenReadWrite | SQLiteDatabase::OpenCreate));
    // The apostrophe in the third table's name ends a single-quoted SQL string early, so a listing
    // that pasted names into its queries unescaped would lose that table or its columns.
    for (const char* sql : {"CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT NOT NULL, country TEXT)",
                            "CREATE TABLE orders (id INTEGER PRIMARY KEY, customer_id INTEGER REFERENCES customers (id), "
                            "ordered_on TEXT, status TEXT)",
                            "CREATE TABLE \"it's quoted\" (value REAL)",
                            "CREATE VIEW recent AS SELECT * FROM orders"})
        EXPECT_TRUE(db.executeUpdate(QString::fromLatin1(sql))) << sql;
    // Closed before the path is handed out, so the document under test does not share the file
    // with this connection.
    db.close();
    return path;
}

// Waits for the document's first listing, so no load is left running when the test ends.
bool waitForListing(Document* document)
{
    // True says nothing about the second group, Views, which may still be loading; a caller that
    // needs it has to wait again. After 20 seconds without rows the result is false.
    return MorrowTest::waitUntil([document] {
        const QAbstractItemModel* tree = document->databaseTreeViewController()->outlineView()->model();
        return tree->rowCount() > 0 && tree->rowCount(tree->index(0, 0, tree->index(0, 0))) > 0;
    }, std::chrono::seconds(20));
}

QStringList childTexts(const QModelIndex& item)
{
    QStringList texts;
    // An invalid index has a null model, so validity is tested before the model is used. A poll
    // can thus ask for a group that does not exist yet and simply get an empty list.
    for (int i = 0; item.isValid() && i < item.model()->rowCount(item); ++i)
        texts.append(item.model()->index(i, 0, item).data().toString());
    return texts;
}

class MorrowSQLiteMacOSTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerMorrowSQLiteCore();
        registerMorrowSQLiteUI();
        // The folder member is built before SetUp runs, so the path is valid here. A file per test
        // keeps a restore from picking up windows saved by another test.
        MorrowAppStateHelper::sharedInstance().setStateFilePath(m_folder.filePath(QStringLiteral("UIState.json")));
        // Tests that run before in this program may have turned saving off.
        MorrowAppStateHelper::sharedInstance().setSavingEnabled(true);
        // Restoring is on unless the user turned it off (the launch registers that default).
        MorrowApplicationPreferences::sharedInstance().setStartupRestoreStyle(1);
    }

    // Declared before the controller, so it is destroyed after it and the database files outlast
    // the controller.
    QTemporaryDir m_folder;
    QBDocumentController m_controller;
};

} // namespace

// The classes are compared by their registered name strings, so this also pins the platform
// subclass to its shared superclass.
TEST_F(MorrowSQLiteMacOSTest, TheRegistryEntryNamesTheSavedSQLiteClassAndItsWindow)
{
    SQLiteConnectionRegistrationObject entry;
    EXPECT_EQ(entry.displayString(), QStringLiteral("SQLite"));
    EXPECT_EQ(entry.connectionType(), QStringLiteral("SQLite"));
    EXPECT_EQ(entry.recentConnectionClass().className, QStringLiteral("SQLiteRecentConnection_macOS"));
    EXPECT_EQ(entry.recentConnectionClass().superclassName, QStringLiteral("SQLiteRecentConnection"));
    EXPECT_EQ(entry.connectionWindowControllerClass().className, QStringLiteral("SQLiteConnectionWindowController"));
    EXPECT_FALSE(entry.sampleHelperClass());
}

TEST_F(MorrowSQLiteMacOSTest, AnOpenedFileListsItsTablesAndColumnsInANewMainWindow)
{
    const QString path = makeRegistrationStore(m_folder);
    MorrowSQLiteHelper::openSQLiteURL(QUrl::fromLocalFile(path));
    ASSERT_EQ(m_controller.documents().size(), 1);
    auto* document = qobject_cast<Document*>(m_controller.documents().first());
    ASSERT_TRUE(document);
    bool loaded = false;
    // Connected after the open call, so the test relies on the load finishing later, in the event
    // loop, and not inside openSQLiteURL.
    QObject::connect(document, &Document::connectionLoaded, [&] { loaded = true; });
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return loaded; }, std::chrono::seconds(20)));

    const QAbstractItemModel* tree = document->databaseTreeViewController()->outlineView()->model();
    ASSERT_EQ(tree->rowCount(), 1);
    const QModelIndex root = tree->index(0, 0);
    EXPECT_EQ(root.data().toString(), QStringLiteral("store.sqlite"));
    EXPECT_TRUE(document->databaseTreeViewController()->outlineView()->isExpanded(root));
    // Tables and views are listed by loads of their own, in either order.
    ASSERT_TRUE(MorrowTest::waitUntil([&] {
        // Row 0 is Tables and row 1 is Views; 3 and 1 are the counts the store was created with.
        // Waiting for both keeps the exact comparisons below from seeing half a listing.
        return childTexts(tree->index(1, 0, root)).size() == 1 && childTexts(tree->index(0, 0, root)).size() == 3;
    }));
    EXPECT_EQ(childTexts(root), (QStringList{QStringLiteral("Tables"), QStringLiteral("Views")}));
    const QModelIndex tables = tree->index(0, 0, root);
    // Views are not tables; a name with a quote is read, not injected.
    EXPECT_EQ(childTexts(tables), (QStringList{QStringLiteral("customers"), QStringLiteral("it's quoted"), QStringLiteral("orders")}));
    EXPECT_EQ(childTexts(tree->index(1, 0, root)), QStringList{QStringLiteral("recent")});
    EXPECT_TRUE(document->hasConnectionToConnectionFileURL(QUrl::fromLocalFile(path)));

    // The state written now brings the same window and file back.
    MorrowAppStateHelper::sharedInstance().saveUIStateNow();
    // Saved while the document is still open, since the state has to describe this window.
    document->close();
    // Lets the close finish. The empty list asserted next proves that the document found after the
    // restore is a new one.
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    ASSERT_TRUE(m_controller.documents().isEmpty());
    MorrowAppStateHelper::sharedInstance().restoreUIState();
    ASSERT_EQ(m_controller.documents().size(), 1);
    auto* restored = qobject_cast<Document*>(m_controller.documents().first());
    EXPECT_TRUE(restored->hasConnectionToConnectionFileURL(QUrl::fromLocalFile(path)));
    EXPECT_TRUE(waitForListing(restored));
}

TEST_F(MorrowSQLiteMacOSTest, AFileThatWentAwayIsLeftOutOfTheRestoredWindow)
{
    const QString path = makeRegistrationStore(m_folder, QStringLiteral("gone.sqlite"));
    MorrowSQLiteHelper::openSQLiteURL(QUrl::fromLocalFile(path));
    ASSERT_TRUE(waitForListing(qobject_cast<Document*>(m_controller.documents().first())));
    // The state is written while the file exists, so it still names the path when the file is
    // removed below.
    MorrowAppStateHelper::sharedInstance().saveUIStateNow();
    qobject_cast<Document*>(m_controller.documents().first())->close();
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    ASSERT_TRUE(QFile::remove(path));
    MorrowAppStateHelper::sharedInstance().restoreUIState();
    ASSERT_EQ(m_controller.documents().size(), 1);
    // The window itself comes back; only its connection is missing.
    EXPECT_TRUE(qobject_cast<Document*>(m_controller.documents().first())->databaseTreeViewController()->connections().isEmpty());
}

TEST_F(MorrowSQLiteMacOSTest, Screenshot_DoubleClickingATableOpensAQueryTabWithItsRows)
{
    const QPalette previous = QApplication::palette();
    QApplication::setPalette(MorrowTest::darkPalette());
    // The editors draw in the theme of the palette, as the application picks
    // it, coloured and with the gutter, as the application's defaults have them.
    MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
    const bool previousHighlighting = preferences.enableSyntaxHighlighting();
    const bool previousLineNumbers = preferences.showLineNumbers();
    preferences.setEnableSyntaxHighlighting(true);
    preferences.setShowLineNumbers(true);
    const CoderThemePointer previousTheme = CoderTheme::currentTheme();
    // If the theme file cannot be loaded the pointer is null and the current theme stays.
    if (const CoderThemePointer night = CoderTheme::themeFromPath(CoderTheme::resourceThemesPath() + "/Dark.theme"))
        CoderTheme::setCurrentTheme(night, night);
    // As the application makes its query tabs.
    SQLDocument::setTabFactory([] { return new QBQueryTabViewController(); });
    const QString path = makeRegistrationStore(m_folder, QStringLiteral("Sample Store.sqlite"));
    {
        SQLiteDatabase db(path);
        ASSERT_TRUE(db.open(SQLiteDatabase::OpenReadWrite));
        // Three rows here, and none in the other tables, make a row count of 3 enough to recognise
        // the customers grid below. The ids are left out because SQLite assigns an INTEGER PRIMARY
        // KEY itself.
        ASSERT_TRUE(db.executeUpdate(QStringLiteral("INSERT INTO customers (name, country) VALUES ('Ada', 'UK'), "
                                                    "('Grace', 'US'), ('Linus', 'FI')")));
        db.close();
    }
    MorrowSQLiteHelper::openSQLiteURL(QUrl::fromLocalFile(path));
    auto* document = qobject_cast<Document*>(m_controller.documents().first());
    ASSERT_TRUE(waitForListing(document));
    document->window()->resize(1280, 800);
    document->window()->show();
    QBOutlineView* outline = document->databaseTreeViewController()->outlineView();
    const QAbstractItemModel* tree = outline->model();
    const QModelIndex root = tree->index(0, 0);
    // The earlier wait does not cover the views, so this one makes sure they are listed before the
    // clicks and the picture.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return childTexts(tree->index(1, 0, root)).size() == 1; }));
    // Tables are sorted by name, so customers comes before "it's quoted" and orders; the assertion
    // guards the click against a change of order.
    const QModelIndex customers = tree->index(0, 0, tree->index(0, 0, root));
    ASSERT_EQ(customers.data().toString(), QStringLiteral("customers"));
    // Scrolled into view first, because the click needs a point that lies inside the viewport.
    // visualRect gives viewport coordinates, which is why the events go to the viewport and not to
    // the outline.
    outline->scrollTo(customers);
    const QPoint at = outline->visualRect(customers).center();
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(outline->viewport(), Qt::LeftButton, {}, at);
    // The tab runs its select: the grid shows the three customers.
    const auto grid = [&]() -> QBResultSetViewController* {
        // Searched anew on each poll, as the tab and its grid are created only after the double
        // click. The model may still be null at that time.
        for (QBResultSetViewController* view : document->window()->findChildren<QBResultSetViewController*>())
            if (view->isVisible() && view->tableModel() && view->tableModel()->rowCount() == 3)
                return view;
        return nullptr;
    };
    // An EXPECT, so the shared settings are still restored at the end when no grid turns up.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return grid() != nullptr; }, std::chrono::seconds(20)));
    outline->expand(customers);
    // Gives the expanded table's columns time to load and paint before the window is grabbed.
    MorrowTest::pumpEvents(std::chrono::milliseconds(300));
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    EXPECT_TRUE(document->window()->grab().save(QStringLiteral(SCREENSHOT_DIR "/main-window-sqlite.png")));
    document->mainTabController()->closeAllTabs();
    document->close();
    // Back to no factory; like the settings below, it would otherwise carry over into later tests.
    SQLDocument::setTabFactory({});
    QApplication::setPalette(previous);
    CoderTheme::setCurrentTheme(previousTheme, previousTheme);
    preferences.setEnableSyntaxHighlighting(previousHighlighting);
    preferences.setShowLineNumbers(previousLineNumbers);
}
