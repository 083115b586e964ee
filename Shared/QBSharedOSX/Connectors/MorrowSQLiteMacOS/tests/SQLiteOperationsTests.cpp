/*
 * Exercises the SQLite dialogs and the work behind them: renaming, the context-click field, CSV
 * virtual tables, retrying on a locked file and the tree's menu item. The CSV tests follow one
 * path: a file is picked, the options are collected, the text is decoded, a UTF-8 copy is written
 * to the application's data folder, and a virtual table is created over that copy. Tests built on
 * the fixture share its temporary folder for sources and databases, and a Dialogs object that
 * records alerts and answers file panels. Results are checked by querying the database again and
 * by looking for the copy on disk.
 */
#include "Operations/ContextClickTextField.h"
#include "Operations/NewCSVVirtualTableViewController.h"
#include "Operations/NewCSVVirtualTableWindowController.h"
#include "Operations/SQLiteBusyRetry.h"
#include "Operations/SQLiteCSVVirtualTable.h"
#include "Operations/SQLiteRenameTableView.h"
#include "Operations/SQLiteRenameTableWindowController.h"
#include "SQLiteUITestSupport.h"
#include "Tree/SQLiteDatabaseTreeContextHelper.h"
#include "Tree/SQLiteDatabaseTreeEntrySectionTables.h"

#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/CSV/CSVVirtualTable.h>
#include <MorrowSQLite/Wrapper/SQLiteCursor.h>
#include <MorrowSQLite/Wrapper/SQLiteDatabase.h>

#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>

#include "MorrowTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using SQLiteUITest::Dialogs;

// Stands where the window controller normally does and records what the view reports, so the view
// can be tested without a sheet.
class RenameDelegate : public SQLiteRenameTableViewDelegate {
public:
    void onCancel() override { ++cancelled; }
    void onAcceptWithTableName(const QString& name) override { accepted.append(name); }
    int cancelled = 0;
    QStringList accepted;
};

// The bytes go out unchanged, so a test can write invalid text on purpose. The file is closed when
// the function returns, which flushes it before the code under test opens it. An existing file of
// that name is replaced.
QString writeFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

// Call it once per folder, since CREATE TABLE fails when the table is already there. The table
// "kept" serves twice: as the name that is already taken, and as the proof that failures leave the
// schema alone.
QString makeDatabase(const QTemporaryDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("csv.sqlite"));
    SQLiteDatabase db(path);
    EXPECT_TRUE(db.open(SQLiteDatabase::OpenReadWrite | SQLiteDatabase::OpenCreate));
    EXPECT_TRUE(db.executeUpdate(QStringLiteral("CREATE TABLE kept (id INTEGER PRIMARY KEY)")));
    db.close();
    return path;
}

using SQLiteUITest::rows;

// The path of the copy is settled here, before any table is made, so a test can look for that file
// after success or failure. Encoding 0 leaves the choice to the reader.
SQLiteCSVVirtualTableOptions optionsFor(const QString& file, const QString& separator, const QString& name,
                                        int encoding = 0)
{
    SQLiteCSVVirtualTableOptions options;
    options.filePath = file;
    options.seperatorText = separator;
    options.encodingIndex = encoding;
    options.tableName = name;
    options.copyPath = SQLiteCSVVirtualTable::copyPathForTableName(SQLiteCSVVirtualTable::folderPath(), name);
    return options;
}

class SQLiteOperationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The copies are written below AppDataLocation. Test mode redirects that location, so the
        // tests stay out of the user's real data; it must be on before folderPath() is first
        // asked.
        QStandardPaths::setTestModeEnabled(true);
        ASSERT_TRUE(folder.isValid());
    }
    QTemporaryDir folder;
    Dialogs dialogs;
};

} // namespace

// ------------------------------------------------------------------ rename sheet

TEST_F(SQLiteOperationsTest, RenameViewRefusesBlankNamesAndTrimsTheOthers)
{
    RenameDelegate delegate;
    SQLiteRenameTableView view(QStringLiteral("orders"), QStringLiteral("Enter new table name"), &delegate);
    EXPECT_EQ(view.promptLabel()->text(), QStringLiteral("Enter new table name"));
    EXPECT_EQ(view.tableName(), QStringLiteral("orders"));

    // The alert is left open so that the error state can be seen while it is showing; calling
    // pending further down presses its button. Spaces and a tab trim to nothing, so the delegate
    // must hear nothing.
    dialogs.answerAlerts = false;
    view.nameField()->setText(QStringLiteral(" \t  "));
    view.acceptButton()->click();
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts.first().messageText, QStringLiteral("Error"));
    EXPECT_EQ(dialogs.alerts.first().informativeText, QStringLiteral("The specified name is invalid."));
    EXPECT_EQ(dialogs.alerts.first().buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(view.errorMessage(), std::optional<QString>(QStringLiteral("The specified name is invalid.")));
    EXPECT_TRUE(delegate.accepted.isEmpty());
    // "OK" clears the error and the form is usable again.
    dialogs.pending(QBAlertFirstButtonReturn);
    EXPECT_FALSE(view.errorMessage().has_value());

    view.nameField()->setText(QStringLiteral("  order lines \n"));
    view.show();
    view.activateWindow();
    // Qt delivers shortcuts only in an active window, so the keys have to wait for this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    QTest::keyClick(view.nameField(), Qt::Key_Return);
    EXPECT_EQ(delegate.accepted, QStringList{QStringLiteral("order lines")});
    // The view reports to its delegate and does not close itself, so Escape still counts after
    // Return was accepted. The button then brings the count to 2.
    QTest::keyClick(view.nameField(), Qt::Key_Escape);
    EXPECT_EQ(delegate.cancelled, 1);
    view.cancelButton()->click();
    EXPECT_EQ(delegate.cancelled, 2);
}

// The controller passes the view's outcome on to the sheet's callback. userEnteredTableName()
// starts as the old name and changes only on acceptance, so a caller that ignores the result code
// after Cancel still reads "orders".
TEST_F(SQLiteOperationsTest, RenameWindowEndsWithTheAcceptedName)
{
    SQLiteRenameTableWindowController accepted(QStringLiteral("orders"), QStringLiteral("Enter new view name"));
    int code = -1;
    accepted.beginSheetModalForWindow(nullptr, [&](int c) { code = c; });
    EXPECT_EQ(accepted.userEnteredTableName(), QStringLiteral("orders"));
    accepted.renameTableView()->nameField()->setText(QStringLiteral(" Orders2 "));
    accepted.renameTableView()->accept();
    EXPECT_EQ(code, QBModalResponseOK);
    EXPECT_EQ(accepted.userEnteredTableName(), QStringLiteral("Orders2"));

    SQLiteRenameTableWindowController cancelled(QStringLiteral("orders"), QStringLiteral("Enter new column name"));
    // Both sheets write to the same variable. It holds the OK code at this point, so finding
    // Cancel in it later proves that the second callback ran.
    cancelled.beginSheetModalForWindow(nullptr, [&](int c) { code = c; });
    cancelled.renameTableView()->nameField()->setText(QStringLiteral("other"));
    cancelled.renameTableView()->cancel();
    EXPECT_EQ(code, QBModalResponseCancel);
    EXPECT_EQ(cancelled.userEnteredTableName(), QStringLiteral("orders"));
}

// ------------------------------------------------------------------ context-click field

TEST_F(SQLiteOperationsTest, ContextClickFieldOpensItsMenuOnModifiedClicksOnly)
{
    ContextClickTextField field;
    field.setText(QStringLiteral("store.sqlite"));
    field.resize(200, 24);
    field.show();
    QList<QPoint> opened;
    QObject::connect(&field, &ContextClickTextField::contextMenuOpened,
                     [&](QMenu* menu, const QPoint& position) {
                         EXPECT_TRUE(menu);
                         opened.append(position);
                     });
    // The menus are children of the field, which is how they are found. Closing them between press
    // and release keeps a popup from staying open into the next step.
    const auto closeMenus = [&] {
        for (QMenu* menu : field.findChildren<QMenu*>())
            menu->close();
    };

    field.setCursorPosition(0);
    QTest::mouseClick(&field, Qt::LeftButton, Qt::NoModifier, QPoint(150, 12));
    EXPECT_EQ(opened.size(), 0);
    // A plain click at this spot does move the cursor. Without that, the later check that a
    // modified click leaves it at 0 would prove nothing.
    const int plainPosition = field.cursorPosition();
    EXPECT_GT(plainPosition, 0);

    field.setCursorPosition(0);
    // On macOS Qt reports the Control key as MetaModifier and the Command key as ControlModifier,
    // so both are tried.
    for (const Qt::KeyboardModifier modifier : {Qt::MetaModifier, Qt::ControlModifier}) {
        QTest::mousePress(&field, Qt::LeftButton, modifier, QPoint(150, 12));
        closeMenus();
        QTest::mouseRelease(&field, Qt::LeftButton, modifier, QPoint(150, 12));
    }
    EXPECT_EQ(opened.size(), 2);
    // Not also a click into the text.
    EXPECT_EQ(field.cursorPosition(), 0);

    // The right button needs no modifier. It adds the third opening to the two from the loop.
    QTest::mousePress(&field, Qt::RightButton, Qt::NoModifier, QPoint(20, 12));
    closeMenus();
    EXPECT_EQ(opened.size(), 3);
    EXPECT_FALSE(ContextClickTextField::opensMenuForModifiers(Qt::ShiftModifier | Qt::AltModifier));
}

// ------------------------------------------------------------------ CSV options and window

TEST_F(SQLiteOperationsTest, CSVOptionsProposeTheFileNameAndRequireATableName)
{
    NewCSVVirtualTableViewController options;
    options.view();
    options.panelSelectionDidChange(QStringLiteral("/data/exports/people.csv"));
    EXPECT_EQ(options.tableName(), QStringLiteral("people"));
    // A new selection replaces even a typed name. Only the last suffix is dropped, so
    // archive.2024.csv proposes "archive.2024".
    options.tableNameTextField()->setText(QStringLiteral("typed"));
    options.panelSelectionDidChange(QStringLiteral("/data/exports/archive.2024.csv"));
    EXPECT_EQ(options.tableName(), QStringLiteral("archive.2024"));

    options.tableNameTextField()->clear();
    QBError error;
    EXPECT_FALSE(options.panelValidateURL(QStringLiteral("/data/people.csv"), &error));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("You must enter a table name."));
    // The error carries its message alone, with no code or domain, so callers cannot tell it apart
    // by number.
    EXPECT_EQ(error.code(), 0);
    EXPECT_TRUE(error.domain().isEmpty());

    // One character typed at most; the list's words are chosen as they are.
    QLineEdit* typed = options.csvSeperatorComboBox()->lineEdit();
    typed->clear();
    QTest::keyClicks(typed, QStringLiteral("ab"));
    EXPECT_EQ(options.seperatorText(), QStringLiteral("a"));
    options.csvSeperatorComboBox()->setCurrentIndex(2);
    EXPECT_EQ(options.seperatorText(), QStringLiteral("Semicolon"));
    // The position in this list is the encodingIndex used by the CSV tests: 0 detects, 1 is ASCII,
    // 2 is UTF-8 and 3 is UTF-16. Reordering the entries would change what each index means.
    EXPECT_EQ(options.exportCSVEncodingComboBox()->count(), 4);
}

// Follows the window from the disabled Create button through the file panel to a refused and then
// an accepted attempt. The refusal must leave the sheet open, so the user can add a name without
// picking the file again.
TEST_F(SQLiteOperationsTest, CSVWindowStaysOpenWithoutATableName)
{
    const QString file = writeFile(folder, QStringLiteral("people.csv"), "name,age\nAda,36\n");
    dialogs.openAnswer = {file};
    NewCSVVirtualTableWindowController window;
    int code = -1;
    window.beginSheetModalForWindow(nullptr, [&](int c) { code = c; });
    EXPECT_FALSE(window.createButton()->isEnabled());
    window.chooseButton()->click();
    EXPECT_EQ(dialogs.panels, QStringList{QStringLiteral("Pick a CSV file")});
    EXPECT_EQ(window.filePath(), file);
    EXPECT_EQ(window.optionsViewController()->tableName(), QStringLiteral("people"));

    window.optionsViewController()->tableNameTextField()->clear();
    window.createButton()->click();
    // Still the starting value, so the sheet's callback has not run.
    EXPECT_EQ(code, -1);
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts.first().messageText, QStringLiteral("You must enter a table name."));

    window.optionsViewController()->tableNameTextField()->setText(QStringLiteral("people"));
    window.createButton()->click();
    EXPECT_EQ(code, QBModalResponseOK);
    const SQLiteCSVVirtualTableOptions options = window.options();
    EXPECT_EQ(options.tableName, QStringLiteral("people"));
    EXPECT_EQ(options.seperatorText, QStringLiteral("<Auto>"));
    EXPECT_EQ(QFileInfo(options.copyPath).absolutePath(), QDir::cleanPath(SQLiteCSVVirtualTable::folderPath()));
}

// ------------------------------------------------------------------ CSV virtual tables

TEST_F(SQLiteOperationsTest, CSVSeparatorFollowsTheBoxText)
{
    // The file uses semicolons, so a result of ';' for <Auto> comes from its content and not from
    // the comma used as the fallback.
    const QString semicolons = writeFile(folder, QStringLiteral("s.csv"), "a;b;c\n1;2;3\n");
    struct Case {
        QString text;
        char expected;
    };
    // Words match in any case, and a single ASCII character stands for itself. An unknown word, a
    // character outside ASCII and a line break all become a comma. "Pipe" shows that this fallback
    // does not look at the file, which would have given ';'.
    for (const Case& c : QList<Case>{{QStringLiteral("<Auto>"), ';'},
                                     {QStringLiteral("<auto>"), ';'},
                                     {QStringLiteral("TAB"), '\t'},
                                     {QStringLiteral("semicolon"), ';'},
                                     {QStringLiteral("|"), '|'},
                                     {QStringLiteral("'"), '\''},
                                     {QStringLiteral("Pipe"), ','},
                                     {QStringLiteral("\u00E9"), ','},
                                     {QStringLiteral("\n"), ','}}) {
        EXPECT_EQ(SQLiteCSVVirtualTable::seperatorForText(c.text, semicolons), c.expected) << c.text.toStdString();
    }
}

// Single quotes inside literals are doubled: o'brien becomes o''brien, and a quote as separator
// becomes ''''. The table name gets double quotes only when it needs them, as "my people" does.
// The encoding is UTF-8 whatever the source was, because the table reads the converted copy.
TEST_F(SQLiteOperationsTest, CSVStatementQuotesItsLiterals)
{
    EXPECT_EQ(SQLiteCSVVirtualTable::createStatement(QStringLiteral("my people"), QStringLiteral("/d/o'brien.csv"), '\''),
              QStringLiteral("CREATE VIRTUAL TABLE \"my people\" USING CSVFILE( '/d/o''brien.csv', 'UTF-8', '''');"));
    EXPECT_EQ(SQLiteCSVVirtualTable::createStatement(QStringLiteral("people"), QStringLiteral("/d/p.csv"), ','),
              QStringLiteral("CREATE VIRTUAL TABLE people USING CSVFILE( '/d/p.csv', 'UTF-8', ',');"));
}

// The file name is derived from a table name the user types, so slashes, "..", an empty name and a
// leading dash must all end as a plain file directly below the base folder.
TEST_F(SQLiteOperationsTest, CSVCopyNamesStayInsideTheirFolder)
{
    const QString base = QDir::cleanPath(folder.filePath(QStringLiteral("CSV Tables")));
    for (const QString& name : {QStringLiteral("../../etc/passwd"), QStringLiteral("/tmp/x"), QStringLiteral(".."),
                                QStringLiteral(""), QStringLiteral("a\\b/c"), QStringLiteral("-rf"),
                                QString(300, u'x'), QStringLiteral("people")}) {
        const QString path = SQLiteCSVVirtualTable::copyPathForTableName(base, name);
        const QFileInfo info(path);
        EXPECT_EQ(info.absolutePath(), base) << name.toStdString();
        EXPECT_FALSE(info.fileName().startsWith(u'.')) << name.toStdString();
        EXPECT_FALSE(info.fileName().startsWith(u'-')) << name.toStdString();
        // The limit is on the whole path in UTF-8 bytes, not just on the file name. The name of
        // 300 letters has to be shortened to fit, and a longer base leaves less room for it.
        EXPECT_LE(path.toUtf8().size(), 255) << name.toStdString();
    }
    EXPECT_TRUE(QFileInfo(SQLiteCSVVirtualTable::copyPathForTableName(base, QStringLiteral("people")))
                    .fileName()
                    .startsWith(QStringLiteral("people-")));
    // Copies live with the application's data, not in a temporary folder.
    EXPECT_TRUE(SQLiteCSVVirtualTable::folderPath().startsWith(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
}

// Takes the hardest separator through the whole path: the quote must survive the SQL literal and
// still split "Ada'36" into two columns.
TEST_F(SQLiteOperationsTest, CSVVirtualTableReadsItsCopyWithAQuoteSeparator)
{
    const QString path = makeDatabase(folder);
    const QString file = writeFile(folder, QStringLiteral("people.csv"), "name'age\nAda'36\nGrace'85\n");
    const SQLiteCSVVirtualTableOptions options = optionsFor(file, QStringLiteral("'"), QStringLiteral("people"));
    // Starts with the opposite of the expected value, so the call itself has to clear it.
    bool readFailed = true;
    QBError error;
    ASSERT_TRUE(SQLiteCSVVirtualTable::createTable(options, SQLiteUITest::detailsFor(path), QStringLiteral("test"),
                                                   &readFailed, &error))
        << error.localizedDescription().toStdString();
    EXPECT_FALSE(readFailed);
    // The source may go: the table reads the copy.
    QFile::remove(file);
    // rows() gives one string per row with the columns joined by '|'.
    EXPECT_EQ(rows(path, QStringLiteral("SELECT name, age FROM people ORDER BY name")),
              (QStringList{QStringLiteral("Ada|36"), QStringLiteral("Grace|85")}));
    EXPECT_TRUE(QFile::exists(options.copyPath));
    EXPECT_EQ(rows(path, QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
}

// Three kinds of failure run against one database: a table that cannot be made, a file that cannot
// be decoded and a name already in use. readFailed tells the second kind from the others. The
// checks at the end cover all of them together.
TEST_F(SQLiteOperationsTest, CSVVirtualTableFailuresChangeNothing)
{
    const QString path = makeDatabase(folder);
    const auto dbc = SQLiteUITest::detailsFor(path);
    // Builds a header of 100 columns, c0 to c99, with no comma before the first.
    QByteArray wide;
    for (int i = 0; i < 100; ++i)
        wide += (i ? "," : "") + QByteArray("c") + QByteArray::number(i);
    wide += '\n';
    const QString tooWide = writeFile(folder, QStringLiteral("wide.csv"), wide);
    bool readFailed = true;
    QBError error;
    SQLiteCSVVirtualTableOptions options = optionsFor(tooWide, QStringLiteral(","), QStringLiteral("wide"));
    EXPECT_FALSE(SQLiteCSVVirtualTable::createTable(options, dbc, QStringLiteral("test"), &readFailed, &error));
    // The file was read without trouble; it was the making of the table that failed. The copy had
    // a purpose only with the table, so it must be gone as well.
    EXPECT_FALSE(readFailed);
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("Too many columns!")))
        << error.localizedDescription().toStdString();
    EXPECT_FALSE(QFile::exists(options.copyPath));

    // Latin-1 bytes are neither marked, nor UTF-8, nor ASCII.
    const QString latin = writeFile(folder, QStringLiteral("latin.csv"), "name\nJos\xE9\n");
    // Cleared so that the message checked next can only come from the next call.
    error = QBError();
    options = optionsFor(latin, QStringLiteral(","), QStringLiteral("latin"));
    EXPECT_FALSE(SQLiteCSVVirtualTable::createTable(options, dbc, QStringLiteral("test"), &readFailed, &error));
    EXPECT_TRUE(readFailed);
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("ASCII"))) << error.localizedDescription().toStdString();
    // The same bytes with UTF-8 chosen: 0xE9 opens a sequence of three bytes, but a line break
    // follows it. The message now names the chosen encoding instead of ASCII, which automatic
    // reading reported.
    options.encodingIndex = 2;
    EXPECT_FALSE(SQLiteCSVVirtualTable::createTable(options, dbc, QStringLiteral("test"), &readFailed, &error));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("UTF-8")));

    // A name already taken.
    const QString good = writeFile(folder, QStringLiteral("kept.csv"), "id\n1\n");
    // This source is valid, so the clash with the existing table is the only reason left to fail.
    error = QBError();
    options = optionsFor(good, QStringLiteral(","), QStringLiteral("kept"));
    EXPECT_FALSE(SQLiteCSVVirtualTable::createTable(options, dbc, QStringLiteral("test"), &readFailed, &error));
    EXPECT_FALSE(readFailed);
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("already exists")));

    // The list is the one makeDatabase left, so none of the failed attempts added an entry to the
    // schema.
    EXPECT_EQ(rows(path, QStringLiteral("SELECT name FROM sqlite_master ORDER BY name")), QStringList{QStringLiteral("kept")});
    EXPECT_EQ(rows(path, QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
}

// Calls readText directly, without a database, to pin down what each encoding index accepts.
TEST_F(SQLiteOperationsTest, CSVEncodingsAreReadAsChosen)
{
    // UTF-16 with its mark, read automatically and as UTF-16.
    QByteArray utf16("\xFF\xFE", 2);
    // The loop also visits the literal's closing zero, which the test on c leaves out. The low
    // byte goes first to match the FF FE mark: U+00EB becomes EB 00.
    for (const char16_t c : u"name\nZo\u00EB\n")
        if (c) {
            utf16.append(char(c & 0xFF));
            utf16.append(char(c >> 8));
        }
    const QString marked = writeFile(folder, QStringLiteral("u16.csv"), utf16);
    for (const int index : {0, 3}) {
        const std::optional<QString> text = SQLiteCSVVirtualTable::readText(marked, index);
        ASSERT_TRUE(text) << index;
        // Only the end is compared, so the check does not depend on whether the mark stays in the
        // text.
        EXPECT_TRUE(text->endsWith(QStringLiteral("Zo\u00EB\n"))) << index;
    }
    const QString ascii = writeFile(folder, QStringLiteral("a.csv"), "name\nAda\n");
    EXPECT_EQ(SQLiteCSVVirtualTable::readText(ascii, 1), std::optional<QString>(QStringLiteral("name\nAda\n")));
    // A missing file gives no value at all, which differs from the empty text of an empty file.
    EXPECT_FALSE(SQLiteCSVVirtualTable::readText(folder.filePath(QStringLiteral("missing.csv")), 0));
}

// A copy of several pieces: characters of two and four bytes cut by the
// pieces' edges come through whole, in UTF-8 and in marked UTF-16; a byte
// that is no ASCII far into the file fails the copy and leaves none.
TEST_F(SQLiteOperationsTest, CSVCopyOfAFileOfSeveralPiecesKeepsEveryCharacter)
{
    const QString path = makeDatabase(folder);
    const auto dbc = SQLiteUITest::detailsFor(path);
    QString text = QStringLiteral("id,name\n");
    // A row with a five-digit number takes 63 bytes in UTF-8, so the 50000 such rows alone come to
    // 3150000 bytes, just over the 3 MiB asserted below. Lowering the count or the padding can
    // break that.
    const int rowCount = 60000;
    const QString padding(40, u'x');
    for (int row = 0; row < rowCount; ++row)
        text += QStringLiteral("%1,Zo\u00EB \U0001F600 %2 %1\n").arg(row).arg(padding);
    QByteArray utf16("\xFF\xFE", 2);
    // Goes by UTF-16 units, so U+1F600 is written as two units, in the bytes 3D D8 00 DE. A cut
    // between those units is one of the cases tested.
    for (const QChar c : std::as_const(text)) {
        utf16.append(char(c.unicode() & 0xFF));
        utf16.append(char(c.unicode() >> 8));
    }
    const struct {
        const char* name;
        QByteArray bytes;
        int encoding;
    } cases[] = {
        {"u8", text.toUtf8(), 0},
        {"u8chosen", text.toUtf8(), 2},
        {"u16", utf16, 0},
        {"u16chosen", utf16, 3},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Guards the test itself: a smaller file might fit in one piece, and then no character
        // would be cut.
        ASSERT_GT(entry.bytes.size(), 3 << 20);
        const QString file = writeFile(folder, QString::fromLatin1(entry.name) + QStringLiteral(".csv"), entry.bytes);
        const SQLiteCSVVirtualTableOptions options = optionsFor(file, QStringLiteral(","), QString::fromLatin1(entry.name), entry.encoding);
        bool readFailed = true;
        QBError error;
        ASSERT_TRUE(SQLiteCSVVirtualTable::createTable(options, dbc, QStringLiteral("test"), &readFailed, &error))
            << error.localizedDescription().toStdString();
        QFile copy(options.copyPath);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        // The copy is plain UTF-8 without a mark for all four cases, including those that began as
        // UTF-16.
        EXPECT_EQ(copy.readAll(), text.toUtf8());
        // Each name ends with its row number, so both counts must be 60000. A lost row would lower
        // both, and a repeated one only the second.
        EXPECT_EQ(rows(path, QStringLiteral("SELECT count(*), count(DISTINCT name) FROM %1").arg(QString::fromLatin1(entry.name))),
                  QStringList{QStringLiteral("%1|%1").arg(rowCount)});
    }

    // The bad byte comes after more than 3 MiB of good ones, when part of the copy may already be
    // written. That is why the copy's absence is checked at the end.
    QByteArray ascii = QByteArray("id\n").append(QByteArray(3 << 20, '1')).append("\n\xE9\n");
    const QString late = writeFile(folder, QStringLiteral("late.csv"), ascii);
    const SQLiteCSVVirtualTableOptions options = optionsFor(late, QStringLiteral(","), QStringLiteral("late"), 1);
    bool readFailed = false;
    QBError error;
    EXPECT_FALSE(SQLiteCSVVirtualTable::createTable(options, dbc, QStringLiteral("test"), &readFailed, &error));
    EXPECT_TRUE(readFailed);
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("ASCII")));
    EXPECT_FALSE(QFile::exists(options.copyPath));
}

// isBusy goes by the code or, failing that, by the message. 5 is SQLITE_BUSY, and 517 is an
// extended form of it: 517 = 5 + 2 * 256, so its low byte is still 5. A general error with code 1
// counts only if its text says the database is locked.
TEST(SQLiteBusyRetry, RetriesOnlyALockedFile)
{
    EXPECT_TRUE(SQLiteBusyRetry::isBusy(QBError::withDescription(QStringLiteral("sqlite"), 5, QStringLiteral("x"))));
    EXPECT_TRUE(SQLiteBusyRetry::isBusy(QBError::withDescription(QStringLiteral("sqlite"), 517, QStringLiteral("x"))));
    EXPECT_TRUE(SQLiteBusyRetry::isBusy(QBError::withDescription(QStringLiteral("sqlite"), 1, QStringLiteral("database is locked"))));
    EXPECT_FALSE(SQLiteBusyRetry::isBusy(QBError::withDescription(QStringLiteral("sqlite"), 1, QStringLiteral("no such table: x"))));
    EXPECT_FALSE(SQLiteBusyRetry::isBusy(QBError()));

    int tries = 0;
    QBError error;
    EXPECT_TRUE(SQLiteBusyRetry::run(
        [&](QBError* failure) {
            // Two failures and then success, so run() must call the action three times.
            if (++tries < 3) {
                QBSetError(failure, QBError::withDescription(QStringLiteral("sqlite"), 5, QStringLiteral("database is locked")));
                return false;
            }
            return true;
        },
        &error));
    EXPECT_EQ(tries, 3);
    // The failures on the way are not passed on: after a success the caller's error is empty.
    EXPECT_TRUE(error.isNull());

    tries = 0;
    EXPECT_FALSE(SQLiteBusyRetry::run(
        [&](QBError* failure) {
            ++tries;
            QBSetError(failure, QBError::withDescription(QStringLiteral("sqlite"), 1, QStringLiteral("no such table: x")));
            return false;
        },
        &error));
    // Waiting cannot cure a missing table, so the first such error is returned without another
    // try.
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("no such table: x"));

    // A lock that stays is reported once the time is up.
    EXPECT_FALSE(SQLiteBusyRetry::run(
        [&](QBError* failure) {
            QBSetError(failure, QBError::withDescription(QStringLiteral("sqlite"), 5, QStringLiteral("database is locked")));
            return false;
        },
        &error, 250));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("database is locked"));
}

// ------------------------------------------------------------------ the shared tree's item

TEST_F(SQLiteOperationsTest, TreeFromCSVItemMakesTheTableAndAnnouncesIt)
{
    const QString path = makeDatabase(folder);
    const QString file = writeFile(folder, QStringLiteral("people.csv"), "name,age\nAda,36\n");
    const auto dbc = SQLiteUITest::detailsFor(path);
    QBDatabaseTreeViewController tree;
    SQLiteDatabaseTreeContextHelper helper(&tree);
    // The section carries the connection details that the helper works with. The bare section at
    // the end has none.
    auto section = QBDatabaseTreeEntry::create<SQLiteDatabaseTreeEntrySectionTables>();
    section->setDbc(dbc);

    QStringList added;
    // Declared after the list its callback writes to, so it is destroyed before that list.
    QBNotificationObservation observer(
        QBNotificationCenter::defaultCenter(),
        QBNotificationCenter::defaultCenter().addObserver(
            MorrowDatabaseNotificationHelper::objectAddedNotificationName(), [&](const QBNotification& note) {
                if (const auto object = note.object.value<std::shared_ptr<MorrowDatabaseNotificationHelper>>())
                    added.append(object->objectPath().join(u'.'));
            }));

    // The section's item is offered and enabled.
    const std::unique_ptr<QMenu> menu(section->menu(nullptr));
    QAction* fromCSV = nullptr;
    // Finds the submenu by its title and takes its first entry. value(0) gives null for an empty
    // menu, so the assertion below catches a missing item as well as a missing submenu.
    for (QAction* item : menu->actions())
        if (item->menu() && item->menu()->title() == QStringLiteral("New Virtual Table"))
            fromCSV = item->menu()->actions().value(0);
    ASSERT_TRUE(fromCSV);
    EXPECT_EQ(fromCSV->text(), QStringLiteral("From CSV..."));
    EXPECT_TRUE(fromCSV->isEnabled());

    // Cancel changes nothing.
    helper.onNewVirtualCSVTable(QVariant::fromValue<QBDatabaseTreeEntryPointer>(section));
    ASSERT_TRUE(helper.csvVirtualTableWindowController());
    helper.csvVirtualTableWindowController()->onCancel();

    helper.onNewVirtualCSVTable(QVariant::fromValue<QBDatabaseTreeEntryPointer>(section));
    NewCSVVirtualTableWindowController* window = helper.csvVirtualTableWindowController();
    ASSERT_TRUE(window);
    // Sets the file directly, without the panel. The table name "people" is not given anywhere
    // here: it follows from the file's name.
    window->setFilePath(file);
    window->onAccept();
    // The table may not be there yet when onAccept returns, so the test waits for the notification
    // before it reads the database.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !added.isEmpty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(added, QStringList{QStringLiteral("people")});
    EXPECT_EQ(rows(path, QStringLiteral("SELECT name, age FROM people")), QStringList{QStringLiteral("Ada|36")});
    EXPECT_TRUE(dialogs.alerts.isEmpty());

    // Without connection details the item only beeps.
    auto bare = QBDatabaseTreeEntry::create<SQLiteDatabaseTreeEntrySectionTables>();
    // Remembers the window left by the previous run. Finding the same pointer afterwards shows
    // that no new window was opened.
    QPointer<NewCSVVirtualTableWindowController> before(helper.csvVirtualTableWindowController());
    helper.onNewVirtualCSVTable(QVariant::fromValue<QBDatabaseTreeEntryPointer>(bare));
    EXPECT_EQ(helper.csvVirtualTableWindowController(), before.data());
}

// ------------------------------------------------------------------ screenshots

TEST_F(SQLiteOperationsTest, Screenshot_CSVVirtualTableAndRenameWindows)
{
    // The palette belongs to the whole application, so it is saved here and put back at the end;
    // otherwise later tests would run with dark colours.
    const QPalette previous = QApplication::palette();
    QApplication::setPalette(MorrowTest::darkPalette());
    // save() does not create missing folders, so the target folder has to exist first.
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    {
        NewCSVVirtualTableWindowController window;
        window.setFilePath(QStringLiteral("/home/ada/Downloads/people.csv"));
        window.optionsViewController()->csvSeperatorComboBox()->setCurrentIndex(2);
        window.show();
        // Lets the window finish its layout and painting before it is grabbed.
        MorrowTest::pumpEvents(std::chrono::milliseconds(50));
        EXPECT_TRUE(window.grab().save(QStringLiteral(SCREENSHOT_DIR "/sqlite-csv-virtual-table-window.png")));
        window.hide();
    }
    {
        SQLiteRenameTableWindowController window(QStringLiteral("order_lines"), QStringLiteral("Enter new table name"));
        window.show();
        MorrowTest::pumpEvents(std::chrono::milliseconds(50));
        EXPECT_TRUE(window.grab().save(QStringLiteral(SCREENSHOT_DIR "/sqlite-rename-table-window.png")));
        window.hide();
    }
    // Each window lives in its own block, so both are gone before the palette changes back.
    QApplication::setPalette(previous);
}
