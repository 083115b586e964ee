// The Snowflake designer on each page, its edit sheets, the create-table,
// create-database and rename sheets and a drop preview, light and dark.
#include "Designer/SnowflakeCreateTableWindowController.h"
#include "Designer/SnowflakeEditForeignKeyWindowController.h"
#include "Designer/SnowflakeEditIndexWindowController.h"
#include "Designer/SnowflakeTableColumnDesignerViewController.h"
#include "Designer/SnowflakeTableDesignerViewController.h"
#include "Designer/SnowflakeTableDesignerWindowController.h"
#include "Designer/SnowflakeTableIndexDesignerViewController.h"
#include "Designer/SnowflakeTableListForeignKeysViewController.h"
#include "MorrowSnowflakeMacOSRegistration.h"
#include "Operations/SnowflakeCreateDatabaseWindowController.h"
#include "Operations/SnowflakeRenameTableWindowController.h"
#include "SnowflakeUITestSupport.h"

#include "MorrowEditorScreenshotTheme.h"
#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <MorrowSnowflakeCore/Connection/SnowflakeDatabaseConnectionDetails.h>
#include <MorrowSnowflakeCore/Designer/SnowflakeForeignKeyModel.h>
#include <MorrowSnowflakeCore/MorrowSnowflakeCoreRegistration.h>
#include <QBSharedOSX/Sheets/QBSQLPreviewSQLConfirmWindowController.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The editor theme follows the palette, so the previews' SQL is dark too.
class SnowflakeDesignerScreenshots : public ::testing::TestWithParam<bool> {
protected:
    // The theme is set before the test body builds its first window, so the windows are created
    // under its palette. When the ASSERT fails, GoogleTest skips the body but still runs TearDown,
    // so the theme is taken down in that case too.
    void SetUp() override
    {
        m_theme.emplace(GetParam(), false);
        registerMorrowSnowflakeCore();
        registerMorrowSnowflakeUI();
        ASSERT_TRUE(SnowflakeTest::server().ready());
        SnowflakeUITest::scriptDesignedTable(m_answers);
    }
    void TearDown() override
    {
        // Lets queries still running in the pool finish while m_answers and m_dialogs exist, since
        // both are destroyed with the fixture after TearDown. The result is not checked: after 20
        // seconds the teardown goes on without failing the test.
        MorrowTest::waitUntil([] { return MorrowDatabaseConnectionPool::runsInFlight() == 0; }, std::chrono::seconds(20));
        m_theme.reset();
    }
    // The theme's suffix becomes part of the file name, so m_theme must hold a value: call this
    // only between SetUp and TearDown.
    QString shot(const QString& name) const { return MorrowTest::screenshotPath(name + m_theme->suffix()); }
    static void settle(QWidget* widget)
    {
        // Showing a widget only queues its layout and painting. The first pass handles what is
        // already queued, and the 80 ms after it give timers and late events a chance to run
        // before the caller grabs the picture.
        widget->show();
        QApplication::processEvents();
        MorrowTest::pumpEvents(std::chrono::milliseconds(80));
    }

    // Optional so that the theme can start in SetUp and end in TearDown, inside the fixture's own
    // lifetime.
    std::optional<MorrowTest::EditorScreenshotTheme> m_theme;
    SnowflakeTest::ScriptedAnswers m_answers;
    // Collects the texts of alerts the sheets raise, which TheTreeSheets reads back by position.
    SnowflakeUITest::RecordingDialogs m_dialogs;
};

} // namespace

TEST_P(SnowflakeDesignerScreenshots, TheDesignerOnEachPageAndItsSheets)
{
    SnowflakeTableDesignerWindowController window({QStringLiteral("S"), QStringLiteral("T")}, SnowflakeTest::details());
    window.windowDidLoad();
    auto* view = window.tableDesignerViewController();
    // Both pages have to be ready: the next step adds a column, and further down indexes().first()
    // needs a list that has arrived and is not empty.
    ASSERT_TRUE(MorrowTest::waitUntil(
        [&] { return !view->tableColumnDesignerViewController()->isLoading() && view->tableIndexDesignerViewController()->isLoaded(); },
        std::chrono::seconds(20)));
    // The unsaved column is the change that onAccept() later turns into a SQL preview.
    view->tableColumnDesignerViewController()->addNewColumn();
    settle(&window);
    EXPECT_TRUE(window.grab().save(shot(QStringLiteral("snowflake-designer-indexes"))));
    view->selectTab(1);
    auto* keys = view->tableForeignKeyDesignerViewController();
    // The foreign keys are awaited only once their tab is selected. Two flags are checked because
    // !isLoading() alone would also hold before a load has begun.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return keys->isLoaded() && !keys->isLoading(); }, std::chrono::seconds(20)));
    settle(&window);
    EXPECT_TRUE(window.grab().save(shot(QStringLiteral("snowflake-designer-foreign-keys"))));

    SnowflakeEditIndexWindowController index(view->tableIndexDesignerViewController()->indexes().first());
    index.setAllColumns(view->snowflakeColumns());
    index.windowDidLoad();
    settle(&index);
    EXPECT_TRUE(index.grab().save(shot(QStringLiteral("snowflake-edit-index"))));

    // The sheet gets its connection before windowDidLoad(), and the picture waits until its own
    // loading is over. first() relies on the scripted table having at least one foreign key.
    SnowflakeEditForeignKeyWindowController key(keys->foreignKeys().first(), {QStringLiteral("S"), QStringLiteral("T")});
    key.setDbc(SnowflakeTest::details());
    key.windowDidLoad();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !key.isLoading(); }, std::chrono::seconds(20)));
    settle(&key);
    EXPECT_TRUE(key.grab().save(shot(QStringLiteral("snowflake-edit-foreign-key"))));

    // The Save preview of the recorded change.
    window.onAccept();
    // onAccept() may return before the preview exists, so the test waits for the pointer to be set
    // before using it.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return window.sqlConfirmWindow() != nullptr; }, std::chrono::seconds(20)));
    QBSQLPreviewSQLConfirmWindowController* preview = window.sqlConfirmWindow();
    preview->windowDidLoad();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !preview->isLoading(); }));
    settle(preview);
    EXPECT_TRUE(preview->grab().save(shot(QStringLiteral("snowflake-designer-preview"))));
    window.close();
}

TEST_P(SnowflakeDesignerScreenshots, TheTreeSheets)
{
    SnowflakeCreateTableWindowController create;
    create.setDbc(SnowflakeTest::details());
    create.windowDidLoad();
    create.tableNameTextField()->setText(QStringLiteral("ORDERS_2024"));
    settle(&create);
    EXPECT_TRUE(create.grab().save(shot(QStringLiteral("snowflake-create-table"))));

    SnowflakeCreateDatabaseWindowController database;
    database.setDbc(SnowflakeTest::details());
    database.databaseNameTextField()->setText(QStringLiteral("ANALYTICS"));
    settle(&database);
    EXPECT_TRUE(database.grab().save(shot(QStringLiteral("snowflake-create-database"))));

    SnowflakeRenameTableWindowController rename(QStringLiteral("ORDERS"));
    settle(&rename);
    EXPECT_TRUE(rename.grab().save(shot(QStringLiteral("snowflake-rename-table"))));
    rename.renameTableView()->setTableName(QStringLiteral("new orders"));
    rename.renameTableView()->accept();
    // Exactly one alert is expected from accepting this name. The check is fatal because first()
    // on an empty list below would be invalid.
    ASSERT_EQ(m_dialogs.alerts.size(), 1);
    // The recorded texts are put in a real message box for the picture, shown by settle() and not
    // exec(), which would block. Being declared after its parent, the box is destroyed first and
    // leaves the parent's child list; otherwise the parent would try to delete a stack object.
    QMessageBox alert(QMessageBox::Warning, QString(), m_dialogs.alerts.first(), QMessageBox::Ok, &rename);
    alert.setInformativeText(m_dialogs.informative.first());
    settle(&alert);
    EXPECT_TRUE(alert.grab().save(shot(QStringLiteral("snowflake-rename-table-alert"))));

    // A drop's preview, as the tree's helper shows it.
    auto* drop = QBSQLPreviewSQLConfirmWindowController::createQueryPreviewViewContoller(SnowflakeTest::details());
    drop->setTitle(QStringLiteral("Do you really want to drop the table 'ORDERS'?"),
                   QStringLiteral("Once a table has been removed, it cannot be recovered."), QStringLiteral("Drop"),
                   QStringLiteral("Dropping Table 'ORDERS'"), QStringLiteral("Drop table"));
    // A static loader supplies ready-made SQL, so the preview shows this text and no DROP has to
    // be generated.
    drop->setQueryLoader(std::make_shared<MorrowStaticQueryLoader>(QStringLiteral("DROP TABLE SALES.ORDERS;")));
    drop->windowDidLoad();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !drop->isLoading(); }));
    settle(drop);
    EXPECT_TRUE(drop->grab().save(shot(QStringLiteral("snowflake-drop-preview"))));
    // The preview is a raw pointer made without a parent here, so the test deletes it itself.
    delete drop;
}

// Bool() yields false and true, so each test above runs twice, once per theme.
INSTANTIATE_TEST_SUITE_P(Palettes, SnowflakeDesignerScreenshots, ::testing::Bool());
