/*
 * Tests the window that edits or inserts a single table row, first through its static conversion
 * functions and then as a live window on a temporary SQLite database. The fixture shares one
 * edit-row helper with the window, so tests act on the widgets and check the result in the
 * helper's columns. Loading and accepting finish asynchronously, so tests wait for a signal, a
 * recorded alert or a changed return code before they check. Accepted values are read back from
 * the file itself.
 */
#include "Grid/Editing/EditingTestSupport.h"
#include "Grid/SQLiteGridTestSupport.h"
#include "QBSharedTestSupport.h"

#include <QBSharedOSX/Grid/Editing/QBEditRowWindowController.h>

#include <MorrowCore/Grid/QBEditRowColumn.h>
#include <MorrowCore/Grid/QBEditRowHelper.h>
#include <MorrowCore/Schema/QBDefaultValue.h>
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <QBCore/Platform/QBNull.h>

#include "MorrowTestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace EditingTest;

namespace {

// Builds a column with only a name and a current value, so valueText has no default or identity
// flag to fall back on.
QBEditRowColumn columnWith(const QVariant& current)
{
    QBEditRowColumn column;
    column.setColumnName(QStringLiteral("c"));
    column.setColumnCurrentValue(current);
    return column;
}

// Binary values are listed as hex, cut after 1024 bytes. The 1024-byte value shows in full as "0x"
// plus 2048 digits; one byte more gives the same digits plus "...", which is 2 + 2048 + 3 = 2053
// characters.
TEST(QBEditRowWindowControllerTests, FieldValuesAsTheListShowsThem)
{
    const QByteArray exact(1024, '\xAB');
    const QByteArray longer(1025, '\xAB');
    // Replacing each "AA" pair in 2048 letters yields 1024 times "AB", the hex form of the input.
    EXPECT_EQ(QBEditRowWindowController::valueText(columnWith(exact)), QStringLiteral("0x") + QString(2048, u'A').replace(QStringLiteral("AA"), QStringLiteral("AB")));
    const QString shown = QBEditRowWindowController::valueText(columnWith(longer));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("AB...")));
    EXPECT_EQ(shown.size(), 2 + 2048 + 3);
    EXPECT_EQ(QBEditRowWindowController::valueText(columnWith(QBNull())), QStringLiteral("NULL"));
    EXPECT_EQ(QBEditRowWindowController::valueText(columnWith(QBDefaultValue::defaultValueVariant())), QStringLiteral("DEFAULT"));
    EXPECT_EQ(QBEditRowWindowController::valueText(columnWith(qint64(42))), QStringLiteral("42"));

    // This column has no current value, so the text comes from its other properties: a declared
    // default wins over the identity marker, and with neither the field reads NULL.
    QBEditRowColumn identity;
    identity.setIsIdentity(true);
    EXPECT_EQ(QBEditRowWindowController::valueText(identity), QStringLiteral("<auto increment>"));
    identity.setColumnDefaultValue(QStringLiteral("CURRENT_TIMESTAMP"));
    EXPECT_EQ(QBEditRowWindowController::valueText(identity), QStringLiteral("CURRENT_TIMESTAMP"));
    EXPECT_EQ(QBEditRowWindowController::valueText(QBEditRowColumn()), QStringLiteral("NULL"));
}

// Imported bytes become a 64-bit integer, a double or text when they read as such, and otherwise
// stay a byte array. In the other direction, NULL and an invalid variant both export as the four
// letters NULL.
TEST(QBEditRowWindowControllerTests, ImportAndExportFormsOfAValue)
{
    const QVariant number = QBEditRowWindowController::importedValue("42");
    EXPECT_EQ(number.metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(number.toLongLong(), 42);
    EXPECT_EQ(QBEditRowWindowController::importedValue("2.5").toDouble(), 2.5);
    EXPECT_EQ(QBEditRowWindowController::importedValue("abc"), QVariant(QStringLiteral("abc")));
    // The explicit length keeps the zero byte and the one after it; without it the array would end
    // after two bytes. 0xFF never occurs in valid UTF-8, so these bytes cannot be taken for text.
    const QByteArray binary("\xff\xfe\x00\x01", 4);
    EXPECT_EQ(QBEditRowWindowController::importedValue(binary), QVariant(binary));

    EXPECT_EQ(QBEditRowWindowController::previewData(QBNull()), QByteArray("NULL"));
    EXPECT_EQ(QBEditRowWindowController::previewData(QVariant()), QByteArray("NULL"));
    EXPECT_EQ(QBEditRowWindowController::previewData(qint64(7)), QByteArray("7"));
    EXPECT_EQ(QBEditRowWindowController::previewData(binary), binary);
    // The DEFAULT marker and date-times have no preview bytes, so the result tests false instead
    // of holding empty data.
    EXPECT_FALSE(QBEditRowWindowController::previewData(QBDefaultValue::defaultValueVariant()));
    EXPECT_FALSE(QBEditRowWindowController::previewData(QDateTime::currentDateTimeUtc()));
}

// With a total of 300 the limits are 300 / 5 = 60 and 300 * 2 / 3 = 200: 10 is raised to 60, 250
// is lowered to 200, and 120 lies between and is kept.
TEST(QBEditRowWindowControllerTests, DividerStaysBetweenAFifthAndTwoThirds)
{
    EXPECT_EQ(QBEditRowWindowController::constrainedDividerPosition(10, 300), 60);
    EXPECT_EQ(QBEditRowWindowController::constrainedDividerPosition(250, 300), 200);
    EXPECT_EQ(QBEditRowWindowController::constrainedDividerPosition(120, 300), 120);
}

class EditRowWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The column order fixes the field indexes used below: 0 is id, 1 is name, 2 is note. The
        // NOT NULL on name is what makes the failing insert possible.
        path = GridTest::makeDatabase(folder.path(), QStringLiteral(
            "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT NOT NULL, note TEXT);"
            "INSERT INTO t VALUES (1, 'pen', 'blue');"));
        dbc = SQLiteDatabaseConnectionDetails::make(QUrl::fromLocalFile(path), QUrl::fromLocalFile(path));
        QBDialogProvider::setShared(&dialogs);
    }
    // The provider is a member of the fixture, so the shared pointer must be cleared before the
    // fixture is destroyed.
    void TearDown() override { QBDialogProvider::setShared(nullptr); }

    // Opens the window for a new row or for the seeded one and returns once its columns are
    // loaded. Each call replaces the helper member, and the sheet's callback writes into code, so
    // the fixture must outlive the window.
    std::unique_ptr<QBEditRowWindowController> open(bool insert)
    {
        helper = dbc->createEditRowHelper();
        helper->setDbc(dbc);
        helper->setTablePath({QStringLiteral("t")});
        helper->setIsInsert(insert);
        // These values repeat the row inserted in SetUp; change both together.
        if (!insert)
            helper->setInitialColumnValues(QVariantMap{{QStringLiteral("id"), qint64(1)},
                                                       {QStringLiteral("name"), QStringLiteral("pen")},
                                                       {QStringLiteral("note"), QStringLiteral("blue")}});
        auto window = std::make_unique<QBEditRowWindowController>();
        window->setEditRowHelper(helper);
        // The spy has to be connected before loading starts. The overlay check then runs before
        // the event loop gets a turn, while the load is still pending.
        QSignalSpy loaded(window.get(), &QBEditRowWindowController::columnsLoaded);
        window->beginSheetModalForWindow(nullptr, [this](int returnCode) { code = returnCode; });
        window->windowDidLoad();
        EXPECT_TRUE(window->loadingOverlay());
        EXPECT_TRUE(loaded.wait(20000));
        return window;
    }

    QTemporaryDir folder;
    QString path;
    std::shared_ptr<SQLiteDatabaseConnectionDetails> dbc;
    std::shared_ptr<QBEditRowHelper> helper;
    RecordingDialogProvider dialogs;
    // Stays -1 until the sheet ends, so -1 means the window is still open.
    int code = -1;
};

TEST_F(EditRowWindowTest, EditingAFieldMarksItAndNullOffLeavesEmptyText)
{
    auto window = open(false);
    EXPECT_TRUE(window->defaultButton()->isHidden()) << "an existing row never offers DEFAULT";
    ASSERT_EQ(window->columnsTableView()->rowCount(), 3);
    window->selectField(2);
    window->previewTextView()->setPlainText(QStringLiteral("red"));
    const QBEditRowColumnPtr note = helper->tableColumns().at(2);
    EXPECT_EQ(note->columnCurrentValue().toString(), QStringLiteral("red"));
    EXPECT_TRUE(note->hasBeenModified());
    EXPECT_EQ(window->columnsTableView()->item(2, 1)->text(), QStringLiteral("red"));

    // onNull acts on the button's checked state, so that is set first. Unchecking gives an empty
    // string, not the earlier "red".
    window->nullButton()->setChecked(true);
    window->onNull();
    EXPECT_TRUE(isQBNull(note->columnCurrentValue()));
    window->nullButton()->setChecked(false);
    window->onNull();
    EXPECT_EQ(note->columnCurrentValue(), QVariant(QString()));
}

// Return in the value field ends that field's edit and keeps what was
// typed (the window stays open); Down goes on to the next field, and typing
// there edits it: each field keeps its own value.
TEST_F(EditRowWindowTest, ReturnEndsTheFieldsEditAndTypingDownTheFieldsKeepsEachValue)
{
    auto window = open(false);
    window->selectField(1);
    // Selects the existing "pen", so that typing replaces it instead of adding to it.
    QTest::keyClick(window->previewTextView(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(window->previewTextView(), QStringLiteral("cap"));
    QTest::keyClick(window->previewTextView(), Qt::Key_Return);
    EXPECT_EQ(code, -1) << "Return in the value field is no accept";
    QTest::keyClick(window->columnsTableView(), Qt::Key_Down);
    EXPECT_EQ(window->columnsTableView()->currentRow(), 2);
    // The first key typed on the list starts the field's edit; the rest follow it there.
    QTest::keyClicks(window->columnsTableView(), QStringLiteral("m"));
    QTest::keyClicks(window->previewTextView(), QStringLiteral("emo"));
    QTest::keyClick(window->previewTextView(), Qt::Key_Return);
    const QList<QBEditRowColumnPtr> columns = helper->tableColumns();
    EXPECT_EQ(columns.at(1)->columnCurrentValue().toString(), QStringLiteral("cap"));
    EXPECT_EQ(columns.at(2)->columnCurrentValue().toString(), QStringLiteral("memo"));
    EXPECT_EQ(window->columnsTableView()->item(1, 1)->text(), QStringLiteral("cap"));
    EXPECT_EQ(window->columnsTableView()->item(2, 1)->text(), QStringLiteral("memo"));
    // Shift+Return is a new line of the value.
    QTest::keyClick(window->previewTextView(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(window->previewTextView(), QStringLiteral("x"));
    EXPECT_EQ(columns.at(2)->columnCurrentValue().toString(), QStringLiteral("memo\nx"));
    // Accepting saves in the background; the return code changes only when the sheet ends, and the
    // file is read after that.
    window->onAccept();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return code != -1; }, std::chrono::seconds(10)));
    EXPECT_EQ(code, QBModalResponseOK);
    EXPECT_EQ(column(path, QStringLiteral("SELECT name FROM t WHERE id = 1")), QVariantList{QStringLiteral("cap")});
}

// The type follows the content of the file, not the column: note is declared TEXT, yet "42" is
// held as a 64-bit integer.
TEST_F(EditRowWindowTest, ImportingAFileOfDigitsStoresANumber)
{
    auto window = open(true);
    EXPECT_FALSE(window->defaultButton()->isHidden());
    const QString file = QDir(folder.path()).filePath(QStringLiteral("value.txt"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("42");
    // Closing flushes the digits to disk before the import reads them.
    out.close();
    window->selectField(2);
    // Answers the open dialog in advance, so onImport gets this path without a user.
    dialogs.openAnswer = {file};
    window->onImport();
    const QVariant value = helper->tableColumns().at(2)->columnCurrentValue();
    EXPECT_EQ(value.metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(value.toLongLong(), 42);

    // An unreadable file leaves the field as it was.
    window->importFromFile(QDir(folder.path()).filePath(QStringLiteral("absent")));
    EXPECT_EQ(helper->tableColumns().at(2)->columnCurrentValue().toLongLong(), 42);
    // The successful import raised no alert, so the single one recorded belongs to the absent
    // file.
    EXPECT_EQ(dialogs.alerts.size(), 1);

    const QString exported = QDir(folder.path()).filePath(QStringLiteral("out.bin"));
    window->nullButton()->setChecked(true);
    window->onNull();
    EXPECT_TRUE(window->exportToFile(exported));
    QFile back(exported);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), QByteArray("NULL"));
}

// A rejected INSERT must leave the sheet open, its buttons enabled and the typed values in place,
// so the user can correct one field and accept again.
TEST_F(EditRowWindowTest, AFailedAcceptKeepsTheWindowOpenWithTheValues)
{
    auto window = open(true);
    window->selectField(2);
    window->previewTextView()->setPlainText(QStringLiteral("memo"));
    // name is NOT NULL: the INSERT fails.
    window->selectField(1);
    window->nullButton()->setChecked(true);
    window->onNull();
    window->onAccept();
    // The recorded alert marks the end of the failed save; checking code earlier would prove
    // nothing, since it is -1 during the save too.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !dialogs.alerts.isEmpty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(code, -1);
    EXPECT_TRUE(window->acceptButton()->isEnabled());
    EXPECT_TRUE(window->cancelButton()->isEnabled());
    EXPECT_EQ(helper->tableColumns().at(2)->columnCurrentValue().toString(), QStringLiteral("memo"));

    // Only name is corrected. Finding "memo" in the stored row shows that note survived the failed
    // attempt without being typed again.
    window->selectField(1);
    window->previewTextView()->setPlainText(QStringLiteral("cap"));
    window->onAccept();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return code != -1; }, std::chrono::seconds(10)));
    EXPECT_EQ(code, QBModalResponseOK);
    EXPECT_EQ(column(path, QStringLiteral("SELECT note FROM t WHERE name = 'cap'")), QVariantList{QStringLiteral("memo")});
}

} // namespace
