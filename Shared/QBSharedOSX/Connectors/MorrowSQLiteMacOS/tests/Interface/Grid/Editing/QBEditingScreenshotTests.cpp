/*
 * Draws the editing windows in known states and saves their pictures: the grid with pending edits,
 * the sheet for a new row, the SQL preview and the text editor. The tests build a products
 * database in a temporary folder that outlives the windows using it. They set up a window, let the
 * event loop run so that loading and painting finish, then grab it. The picture checks ask only
 * that the file could be saved, so a changed look does not fail them. Nothing is applied or
 * accepted, so the stored rows stay as they were created.
 */
#include "Grid/Editing/EditingTestSupport.h"
#include "Grid/SQLiteGridTestSupport.h"
#include "QBSharedTestSupport.h"

#include <QBSharedOSX/Grid/Editing/QBEditRowWindowController.h>
#include <QBSharedOSX/Grid/Editing/QBResultSetEditController.h>
#include <QBSharedOSX/Grid/Editing/QBTextEditorWindowController.h>
#include <QBSharedOSX/Grid/QBResultsTableView.h>
#include <QBSharedOSX/Sheets/QBSQLPreviewSQLConfirmWindowController.h>

#include <MorrowCore/Grid/QBEditRowHelper.h>
#include <MorrowCore/Grid/QBResultSetUpdateValueHelper.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>

#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace EditingTest;

namespace {


// Rows and columns are addressed by zero-based index in the tests, so row 1 is id 2 and column 2
// is price. The NULL stock of id 3 and the NULL pictures put empty cells next to filled ones.
const QString kEditingShop = QStringLiteral(
    "CREATE TABLE products(id INTEGER PRIMARY KEY, name TEXT NOT NULL, price REAL, stock INTEGER,"
    " added TEXT DEFAULT CURRENT_TIMESTAMP, picture BLOB);"
    "INSERT INTO products VALUES (1, 'Fountain pen', 24.5, 12, '2024-03-01 09:12:00', x'89504E470D0A1A0A'),"
    " (2, 'Ink bottle, blue', 6.75, 40, '2024-03-02 10:00:00', NULL),"
    " (3, 'Notebook A5', 4.2, NULL, '2024-03-05 16:45:10', NULL),"
    " (4, 'Desk lamp', 39.0, 3, '2024-04-11 08:30:00', NULL);");

// The edits stay pending, so the dark pass builds a new grid from the same four stored rows and
// repeats them from the start.
TEST(QBEditingScreenshotTests, GridWithPendingEditsAndANewRow)
{
    QTemporaryDir folder;
    const QString path = GridTest::makeDatabase(folder.path(), kEditingShop);
    for (const bool dark : {false, true}) {
        const MorrowTest::ScreenshotTheme theme(dark);
        EditableGrid edit = makeEditableGrid(path, QStringLiteral("products"));
        edit.grid->resize(1280, 800);
        QAbstractItemModel* model = edit.grid->resultsTableView()->model();
        // Row 1, column 2 is the price of id 2, which goes from 6.75 to 7.25; the next line fills
        // the NULL stock of id 3.
        model->setData(model->index(1, 2), QStringLiteral("7.25"));
        model->setData(model->index(2, 3), QStringLiteral("25"));
        edit.editing->onInsertRow();
        // The inserted row reaches the model through the event loop. Without this pause, index (4,
        // 1) below might not exist yet and the name would be lost.
        MorrowTest::pumpEvents(std::chrono::milliseconds(200));
        model->setData(model->index(4, 1), QStringLiteral("Blotting paper"));
        // Selecting a cell of the first row moves the selection away from the new row before the
        // picture is taken.
        edit.grid->resultsTableView()->selectRowColumn(0, 1);
        MorrowTest::pumpEvents(std::chrono::milliseconds(30));
        EXPECT_TRUE(edit.grid->grab().save(MorrowTest::screenshotPath(dark ? QStringLiteral("grid-editing-dark")
                                                                           : QStringLiteral("grid-editing"))));
    }
}

// Takes two pictures of the insert sheet: one soon after it opens, and one with two fields filled
// in after the columns have loaded.
TEST(QBEditingScreenshotTests, EditRowWindow)
{
    QTemporaryDir folder;
    const QString path = GridTest::makeDatabase(folder.path(), kEditingShop);
    const auto dbc = SQLiteDatabaseConnectionDetails::make(QUrl::fromLocalFile(path), QUrl::fromLocalFile(path));
    RecordingDialogProvider dialogs;
    // The shared provider is a plain pointer to a local object, so it has to be reset before this
    // test returns.
    QBDialogProvider::setShared(&dialogs);
    auto helper = dbc->createEditRowHelper();
    helper->setDbc(dbc);
    helper->setTablePath({QStringLiteral("products")});
    helper->setIsInsert(true);
    QBEditRowWindowController window;
    window.setEditRowHelper(helper);
    window.resize(1280, 800);
    // The spy has to exist before the sheet begins, since it records only signals emitted after it
    // is connected.
    QSignalSpy loaded(&window, &QBEditRowWindowController::columnsLoaded);
    window.beginSheetModalForWindow(nullptr, nullptr);
    window.show();
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    EXPECT_TRUE(window.grab().save(MorrowTest::screenshotPath(QStringLiteral("edit-row-loading"))));
    // The steps below pick fields by index and need the columns, so the test stops here if they
    // have not come within 20 seconds.
    ASSERT_TRUE(loaded.wait(20000));
    window.selectField(1);
    window.previewTextView()->setPlainText(QStringLiteral("Blotting paper"));
    window.selectField(2);
    window.previewTextView()->setPlainText(QStringLiteral("2.5"));
    // Going back to the name after filling in the price shows that field again, with its typed
    // text, in the picture.
    window.selectField(1);
    MorrowTest::pumpEvents(std::chrono::milliseconds(30));
    EXPECT_TRUE(window.grab().save(MorrowTest::screenshotPath(QStringLiteral("edit-row"))));
    window.hide();
    QBDialogProvider::setShared(nullptr);
}

// The preview is given ready-made SQL and is never accepted, so the statements are only displayed.
// The text editor needs no database.
TEST(QBEditingScreenshotTests, PreviewAndTextEditorWindows)
{
    // Other tests may have switched colouring off in the shared settings.
    MorrowApplicationPreferences::sharedInstance().setEnableSyntaxHighlighting(true);
    QTemporaryDir folder;
    const QString path = GridTest::makeDatabase(folder.path(), kEditingShop);
    const auto dbc = SQLiteDatabaseConnectionDetails::make(QUrl::fromLocalFile(path), QUrl::fromLocalFile(path));
    RecordingDialogProvider dialogs;
    QBDialogProvider::setShared(&dialogs);
    std::unique_ptr<QBSQLPreviewSQLConfirmWindowController> preview(
        QBSQLPreviewSQLConfirmWindowController::createQueryPreviewViewContoller(dbc));
    preview->setTitle(QStringLiteral("Confirm changes"), QStringLiteral("The following changes will be applied."),
                      QStringLiteral("Apply"), QStringLiteral("Performing updates"), QStringLiteral("Update records"));
    // The loader hands out this fixed text instead of building SQL from edits. One gap has a blank
    // line and the other does not, so both spacings appear in the preview.
    preview->setQueryLoader(std::make_shared<MorrowStaticQueryLoader>(QStringLiteral(
        "UPDATE \"products\" SET \"price\" = 7.25 WHERE \"id\" = 2;\r\n\r\n"
        "UPDATE \"products\" SET \"stock\" = 25 WHERE \"id\" = 3;\r\n"
        "INSERT INTO \"products\" (\"name\") VALUES ('Blotting paper');")));
    preview->setAllowTransaction(true);
    preview->resize(1024, 600);
    preview->beginSheetModalForWindow(nullptr, nullptr);
    preview->show();
    // An enabled accept button is the sign that the preview has taken in its SQL; a picture taken
    // earlier could show it half loaded.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return preview->acceptButton()->isEnabled(); }));
    MorrowTest::pumpEvents(std::chrono::milliseconds(150));
    EXPECT_TRUE(preview->grab().save(MorrowTest::screenshotPath(QStringLiteral("sql-preview"))));
    preview->hide();

    QBTextEditorWindowController editor;
    editor.resize(1280, 800);
    // The JSON is set as a single line, so the line breaks and indentation in the picture come
    // from onPrettyPrint, which must run after the text is set.
    editor.setText(QStringLiteral("{\"sku\":\"FP-01\",\"colours\":[\"blue\",\"black\"],\"nib\":{\"size\":\"M\",\"gold\":true}}"));
    editor.setHighlighterClass(QBTextEditorWindowController::jsonHighlighterClass());
    editor.onPrettyPrint();
    editor.show();
    MorrowTest::pumpEvents(std::chrono::milliseconds(150));
    EXPECT_TRUE(editor.grab().save(MorrowTest::screenshotPath(QStringLiteral("text-editor"))));
    editor.hide();
    QBDialogProvider::setShared(nullptr);
}

} // namespace
