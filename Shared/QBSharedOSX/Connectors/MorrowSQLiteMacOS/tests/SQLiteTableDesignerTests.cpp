// The table designer, the create-table sheet and the rename confirmation,
// over real SQLite files.
#include "Designer/ConfirmChangesWindowController.h"
#include "Designer/PreviewWindowController.h"
#include "Designer/SQLiteCreateTableWindowController.h"
#include "Designer/SQLiteTableDesignerWindowController.h"
#include "MorrowSQLiteMacOSRegistration.h"
#include "SQLiteUITestSupport.h"

#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/MorrowSQLiteRegistration.h>
#include <MorrowSQLite/Schema/SQLiteChange.h>
#include <MorrowSQLite/Schema/SQLiteTable.h>
#include <MorrowSQLite/Schema/SQLiteTableColumn.h>
#include <MorrowSQLite/Schema/SQLiteTableManager.h>
#include <MorrowSQLite/Wrapper/SQLiteCursor.h>
#include <MorrowSQLite/Wrapper/SQLiteDatabase.h>

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBNull.h>
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
#include <QBSharedOSX/Editor/QBTextView.h>
#include <QBSharedOSX/Designer/QBTableDesignerViewController.h>
#include <QBSharedOSX/Import/ImportColumnMappingViewModel.h>
#include <QBSharedOSX/Import/QBCSVImportHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeModel.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>
#include <QBSharedOSX/Tree/QBOutlineView.h>
#include <QBSharedOSX/Windows/MorrowCreateTableWindowController.h>
#include "Tree/SQLiteDatabaseTreeContextHelper.h"
#include "MorrowTestSupport.h"
#include <QBSharedOSX/Designer/MorrowDesignerGridModel.h>
#include <QBSharedOSX/Designer/MorrowDesignerTableView.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>

#include <utility>

#include <gtest/gtest.h>

using namespace SQLiteUITest;

namespace {

using Column = std::shared_ptr<SQLiteTableColumn>;

// Each test gets its own temporary folder and one database file in it. run(), values() and
// schemaOf() open that file on a connection of their own and close it again, so what they see is
// what a designer has really written to the file, not what it holds in memory. The designers work
// through m_dbc instead, and their alerts and end code are collected in m_dialogs and m_endCode.
class DesignerTest : public ::testing::Test {
protected:
    // The two registrations come before detailsFor(), so the connection details are made with the
    // SQLite core and its windows already registered. A failed ASSERT here makes GoogleTest skip
    // the test body.
    void SetUp() override
    {
        registerMorrowSQLiteCore();
        registerMorrowSQLiteUI();
        ASSERT_TRUE(m_folder.isValid());
        // The file need not exist yet: run() and values() open it with OpenCreate, so the first of
        // them to run makes it.
        m_path = m_folder.filePath(QStringLiteral("design.sqlite"));
        m_dbc = detailsFor(m_path);
    }

    // GoogleTest calls this after the test body has returned, so designers held in local variables
    // are already destroyed when the file is checked and the connections are released.
    void TearDown() override
    {
        // Whatever a designer did, the file stays sound.
        EXPECT_EQ(values(QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
        EXPECT_EQ(values(QStringLiteral("PRAGMA foreign_key_check")), QStringList());
        // Pooled connections would otherwise stay open on a file whose folder goes away with the
        // fixture.
        MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(m_dbc);
    }

    void run(const QStringList& statements)
    {
        SQLiteDatabase db(m_path);
        ASSERT_TRUE(db.open(SQLiteDatabase::OpenReadWrite | SQLiteDatabase::OpenCreate));
        for (const QString& sql : statements)
            ASSERT_TRUE(db.executeUpdate(sql)) << sql.toStdString() << ": " << db.lastErrorMessage().toStdString();
        db.close();
    }

    // The first column of every row.
    QStringList values(const QString& sql)
    {
        // A file that cannot be opened gives the text "cannot open", which no expected list
        // contains, so it does not pass for an empty result. A statement that yields no cursor
        // gives an empty list, just as a query without rows does.
        QStringList result;
        SQLiteDatabase db(m_path);
        if (!db.open(SQLiteDatabase::OpenReadWrite | SQLiteDatabase::OpenCreate))
            return {QStringLiteral("cannot open")};
        // The cursor lives only inside this if, so it is gone before close(). SQLite does not
        // fully close a connection that still has an unfinished statement.
        if (auto cursor = db.executeQuery(sql)) {
            while (cursor->next())
                result.append(cursor->stringForColumnIndex(0));
        }
        db.close();
        return result;
    }

    // Gives the stored CREATE text of a table, view, index or trigger, or a null string when there
    // is none. The name is compared with its letter case and is put into the SQL as it stands, so
    // it must not contain a single quote.
    QString schemaOf(const QString& name)
    {
        return values(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '%1'").arg(name)).value(0);
    }

    // A designer opened through the connection's factory, as the main
    // window does, begun as a sheet whose end code lands in m_endCode.
    std::unique_ptr<SQLiteTableDesignerWindowController> openDesigner(const QString& table)
    {
        // The load reports through a callback that writes to two locals by reference, so the wait
        // further down has to finish before the function returns. A table that is not found fails
        // the expectation but still hands back the designer.
        auto designer = std::make_unique<SQLiteTableDesignerWindowController>();
        designer->setSqliteDBC(m_dbc);
        bool finished = false;
        bool found = false;
        designer->loadTableForPath({table}, [&](bool wasFound) {
            finished = true;
            found = wasFound;
        });
        designer->beginSheetModalForWindow(&m_parent, [this](int code) { m_endCode = code; });
        designer->windowDidLoad();
        EXPECT_TRUE(MorrowTest::waitUntil([&] { return finished; }));
        EXPECT_TRUE(found) << table.toStdString();
        return designer;
    }

    // A designer for a table that does not exist yet.
    std::unique_ptr<SQLiteTableDesignerWindowController> newTableDesigner(const QString& name)
    {
        // Nothing is loaded from the file for the new table, so the designer is given directly
        // what loadTableForPath() would otherwise supply: the list of existing tables and the
        // table to edit.
        auto designer = std::make_unique<SQLiteTableDesignerWindowController>();
        designer->setSqliteDBC(m_dbc);
        designer->setAllTables(SQLiteTableManager::tablesForDatabase(m_dbc));
        auto table = std::make_shared<SQLiteTable>();
        table->setName(name);
        // The default column is turned into a plain INTEGER key. The key is set in two places, as
        // a flag on the column and in the table's list of key columns, and the two have to agree.
        const Column column = table->addDefaultColumn(QStringLiteral("Column1"));
        column->setDataType(QStringLiteral("INTEGER"));
        column->setDataTypeLength(QString());
        column->setIsPrimaryKey(true);
        table->setPrimaryKeys({column});
        designer->setTable(table);
        designer->beginSheetModalForWindow(&m_parent, [this](int code) { m_endCode = code; });
        designer->windowDidLoad();
        return designer;
    }

    // Presses Save and waits for the update (or the rename alone) to end.
    bool save(SQLiteTableDesignerWindowController& designer, bool expectUpdate = true)
    {
        // success starts as false and changes only through the signal, so a save that never
        // reports counts as failed. The connection is made before onAccept(), so a result reported
        // at once is not missed.
        bool done = false;
        bool success = false;
        auto connection = QObject::connect(&designer, &SQLiteTableDesignerWindowController::updateFinished,
                                           [&](bool ok) {
                                               done = true;
                                               success = ok;
                                           });
        // Save is disabled while a null check runs, so pressing it earlier would not test a save
        // that a user can make.
        EXPECT_TRUE(MorrowTest::waitUntil([&] { return !designer.isCheckingNulls(); }));
        designer.onAccept();
        if (expectUpdate) {
            EXPECT_TRUE(MorrowTest::waitUntil([&] { return done; }, std::chrono::seconds(10)));
        }
        // The handler refers to done and success on this stack frame, and the designer lives on
        // after the return. Without the disconnect, a second save on the same designer would write
        // through dead references.
        QObject::disconnect(connection);
        // Callers read m_endCode straight after this, so events still waiting get 20 ms to run
        // first.
        MorrowTest::pumpEvents(std::chrono::milliseconds(20));
        return success;
    }

    // Letter case counts here, unlike in SQLite: "A" does not find a column named "a". The result
    // is null when no column matches.
    Column columnNamed(const SQLiteTableDesignerWindowController& designer, const QString& name)
    {
        for (const Column& column : designer.table()->columns()) {
            if (column->name() == name)
                return column;
        }
        return nullptr;
    }

    // Each alert becomes "message / information", in the order raised. An alert without
    // informative text therefore ends in " / ", and the expected texts in the tests keep that
    // ending.
    QStringList alertTexts() const
    {
        QStringList texts;
        for (const QBAlert& alert : m_dialogs.alerts)
            texts.append(alert.messageText + QStringLiteral(" / ") + alert.informativeText);
        return texts;
    }

    // Members are destroyed in reverse order, so the folder, declared first, is removed last,
    // after the connection details and the dialogs are gone.
    QTemporaryDir m_folder;
    QString m_path;
    std::shared_ptr<SQLiteDatabaseConnectionDetails> m_dbc;
    // Gathers the alerts of the whole test. A test that counts alerts after a second step has to
    // clear the list in between.
    Dialogs m_dialogs;
    // Serves only as the window that sheets are begun on.
    QWidget m_parent;
    // The value -1 means that no sheet has ended. All designers that the two helpers open in one
    // test share this field, and nothing resets it, so after a first successful save it no longer
    // tells whether a later designer closed.
    int m_endCode = -1;
};

// --- Editing rules --------------------------------------------------------

TEST_F(DesignerTest, RenamesKeepOneEntryPerStoredColumnAndAddedColumnsMapToNull)
{
    // The rename dictionary is keyed by the stored name and holds the current one. Renaming a to b
    // and then to c gives {a: b} and then {a: c}, never an entry for b. An added column has no
    // stored name, so it is keyed by its current name with a null value, and its key moves with
    // each rename: NewColumn0, x, y.
    run({QStringLiteral("CREATE TABLE t (a INTEGER, keep TEXT)")});
    auto designer = openDesigner(QStringLiteral("t"));
    designer->setObjectValue(QStringLiteral("b"), 0, QStringLiteral("Field"));
    designer->setObjectValue(QStringLiteral("c"), 0, QStringLiteral("Field"));
    designer->onAddColumn();
    const QString added = designer->table()->columns().last()->name();
    EXPECT_EQ(added, QStringLiteral("NewColumn0"));
    EXPECT_TRUE(isQBNull(designer->columnRenameDictionary().value(added)));
    designer->setObjectValue(QStringLiteral("x"), 2, QStringLiteral("Field"));
    designer->setObjectValue(QStringLiteral("y"), 2, QStringLiteral("Field"));

    // The map sorts its keys, so a comes before y whatever the order of the edits. The column
    // named keep has no entry, because it was never renamed.
    const QVariantMap& mapping = designer->columnRenameDictionary();
    EXPECT_EQ(mapping.keys(), (QStringList{QStringLiteral("a"), QStringLiteral("y")}));
    EXPECT_EQ(mapping.value(QStringLiteral("a")).toString(), QStringLiteral("c"));
    EXPECT_TRUE(isQBNull(mapping.value(QStringLiteral("y"))));

    // The mapping carries the rows across.
    run({QStringLiteral("INSERT INTO t VALUES (7, 'k')")});
    // The row was inserted after the designer had read the table, and the save still carries it
    // over: 7 moves from a to c, and y starts as NULL.
    EXPECT_TRUE(save(*designer));
    EXPECT_EQ(m_endCode, QBModalResponseOK);
    // In SQL, joining text with NULL gives NULL, so ifnull() is needed to make the empty new
    // column visible in the joined result.
    EXPECT_EQ(values(QStringLiteral("SELECT c || '/' || keep || '/' || ifnull(y, 'null') FROM t")),
              QStringList{QStringLiteral("7/k/null")});
}

TEST_F(DesignerTest, DefaultsAreStoredAsLiteralsOfTheColumnType)
{
    // The row numbers in the cases below pick the column: 0 is TEXT, 1 is VARCHAR(10) and 2 is
    // INTEGER.
    run({QStringLiteral("CREATE TABLE t (name TEXT, code VARCHAR(10), n INTEGER)")});
    auto designer = openDesigner(QStringLiteral("t"));
    // On a text column, one unpaired quote at either end is dropped, inner quotes are doubled and
    // the whole is wrapped: abc' gives 'abc' and O'Brien gives 'O''Brien'. A literal that is
    // already well formed is kept. On the INTEGER column, numbers, a bracketed expression and
    // CURRENT_TIMESTAMP stay bare, and anything else becomes one text literal. Starting with "("
    // and ending with ")" is not enough: "(1); DROP TABLE t; SELECT (1)" is quoted. The word null
    // in any letter case clears the default.
    const struct {
        int row;
        QString typed;
        QString stored;
    } cases[] = {
        {0, QStringLiteral("abc"), QStringLiteral("'abc'")},
        {1, QStringLiteral("\"abc\""), QStringLiteral("'abc'")},
        {0, QStringLiteral("abc'"), QStringLiteral("'abc'")},
        {0, QStringLiteral("'abc"), QStringLiteral("'abc'")},
        {0, QStringLiteral("''"), QStringLiteral("''")},
        {2, QStringLiteral("42"), QStringLiteral("42")},
        {0, QStringLiteral("O'Brien"), QStringLiteral("'O''Brien'")},
        {0, QStringLiteral("'O''Brien'"), QStringLiteral("'O''Brien'")},
        {0, QStringLiteral("x'); DROP TABLE t; --"), QStringLiteral("'x''); DROP TABLE t; --'")},
        {2, QStringLiteral("-1.5e3"), QStringLiteral("-1.5e3")},
        {2, QStringLiteral("(1 + 2)"), QStringLiteral("(1 + 2)")},
        {2, QStringLiteral("CURRENT_TIMESTAMP"), QStringLiteral("CURRENT_TIMESTAMP")},
        {2, QStringLiteral("1); DROP TABLE t; --"), QStringLiteral("'1); DROP TABLE t; --'")},
        {2, QStringLiteral("(1); DROP TABLE t; SELECT (1)"), QStringLiteral("'(1); DROP TABLE t; SELECT (1)'")},
        {2, QString(), QString()},
        {2, QStringLiteral("null"), QString()},
        {0, QStringLiteral("NuLl"), QString()},
    };
    // Qt treats a null string and an empty one as equal, so isNull() is compared as well to tell
    // "no default" from an empty text. Each case overwrites the one before it in the same row. Row
    // 0 ends with "NuLl", which leaves it without a default for the NULL marker check further
    // down.
    for (const auto& c : cases) {
        designer->setObjectValue(c.typed, c.row, QStringLiteral("Default"));
        const Column column = designer->table()->columns().at(c.row);
        EXPECT_EQ(column->defaultValue(), c.stored) << c.typed.toStdString();
        EXPECT_EQ(column->defaultValue().isNull(), c.stored.isNull()) << c.typed.toStdString();
    }
    // For display the surrounding quotes come off only when there is a pair with something between
    // them. A lone quote is shown as it is, and '' keeps its quotes, which tells a default of
    // empty text from no default.
    EXPECT_EQ(SQLiteTableDesignerWindowController::displayedDefault(QStringLiteral("'abc'")), QStringLiteral("abc"));
    EXPECT_EQ(SQLiteTableDesignerWindowController::displayedDefault(QStringLiteral("'")), QStringLiteral("'"));
    EXPECT_EQ(SQLiteTableDesignerWindowController::displayedDefault(QStringLiteral("''")), QStringLiteral("''"));
    // A nullable column without default shows the NULL marker.
    EXPECT_TRUE(isQBNull(designer->objectValue(0, QStringLiteral("Default"))));

    // Now the stored defaults are put to use. The text it's is stored as 'it''s', and SQLite turns
    // it back into it's when a row made with DEFAULT VALUES takes each column from its default.
    designer->setObjectValue(QStringLiteral("it's"), 0, QStringLiteral("Default"));
    designer->setObjectValue(QStringLiteral("42"), 2, QStringLiteral("Default"));
    designer->setObjectValue(QStringLiteral("abc"), 1, QStringLiteral("Default"));
    EXPECT_TRUE(save(*designer));
    run({QStringLiteral("INSERT INTO t DEFAULT VALUES")});
    EXPECT_EQ(values(QStringLiteral("SELECT name || '/' || code || '/' || n FROM t")), QStringList{QStringLiteral("it's/abc/42")});
}

TEST_F(DesignerTest, AutoIncrementNeedsTheSinglePrimaryKey)
{
    // The steps go through the states in order. The column other is no key, so auto increment is
    // refused. With id and other both in the key, it is refused for id too. Once other leaves the
    // key, id is the single key and the tick stays.
    run({QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, other INTEGER, third TEXT)")});
    auto designer = openDesigner(QStringLiteral("t"));
    designer->setObjectValue(true, 1, QStringLiteral("AutoIncrement"));
    EXPECT_FALSE(designer->table()->columns().at(1)->autoIncrement());
    designer->setObjectValue(true, 1, QStringLiteral("Primary"));
    designer->setObjectValue(true, 0, QStringLiteral("AutoIncrement"));
    EXPECT_FALSE(designer->table()->columns().at(0)->autoIncrement());
    designer->setObjectValue(false, 1, QStringLiteral("Primary"));
    designer->setObjectValue(true, 0, QStringLiteral("AutoIncrement"));
    EXPECT_TRUE(designer->table()->columns().at(0)->autoIncrement());
    MorrowTest::pumpEvents(std::chrono::milliseconds(10));
    // Exactly two alerts are expected, one for each refusal. The accepted tick adds none.
    EXPECT_EQ(alertTexts(),
              (QStringList{QStringLiteral("In order to set Auto Increment, the column must first be a primary key. / "),
                           QStringLiteral("Auto Increment can only be set only if there is a single primary key. / ")}));
    // Taking the key away takes auto increment with it.
    designer->setObjectValue(false, 0, QStringLiteral("Primary"));
    // The two values depend on the key in the same way: auto increment is cleared with it, and the
    // WITHOUT ROWID box is disabled, since SQLite accepts such a table only with a primary key.
    EXPECT_FALSE(designer->table()->columns().at(0)->autoIncrement());
    EXPECT_FALSE(designer->withoutRowIdButton()->isEnabled());
}

TEST_F(DesignerTest, RowsMoveByDragAndByTheSegments)
{
    run({QStringLiteral("CREATE TABLE t (c0, c1, c2, c3, c4)")});
    auto designer = openDesigner(QStringLiteral("t"));
    auto names = [&] { return designer->table()->columnNames().join(u','); };
    // The second argument is the position to insert before, counted while the row is still in its
    // old place. Moving c0 from 0 to 3 puts it before c3, so it ends at index 2, and the selection
    // follows it there.
    designer->moveRow(0, 3);
    EXPECT_EQ(names(), QStringLiteral("c1,c2,c0,c3,c4"));
    EXPECT_EQ(designer->selectedRow(), 2);
    // A target past the end is taken as the end: c2, now in row 1, becomes the last column.
    designer->moveRow(1, 99);
    EXPECT_EQ(names(), QStringLiteral("c1,c0,c3,c4,c2"));
    // When a row moves up, nothing above the target shifts, so c4 lands exactly at index 1.
    designer->moveRow(3, 1);
    EXPECT_EQ(names(), QStringLiteral("c1,c4,c0,c3,c2"));

    // Segment 2 moves the selected row up and segment 3 moves it down. Each is disabled at the
    // edge it would cross, so the first row cannot go up and the last cannot go down.
    designer->columnTableView()->selectRow(0);
    EXPECT_FALSE(designer->columnSegment(2)->isEnabled());
    EXPECT_TRUE(designer->columnSegment(3)->isEnabled());
    // The selection has to move with the row. The step back up by segment 2 works on the same
    // column only because row 1 is now selected.
    designer->onColumnSegment(3);
    EXPECT_EQ(names(), QStringLiteral("c4,c1,c0,c3,c2"));
    EXPECT_EQ(designer->selectedRow(), 1);
    designer->onColumnSegment(2);
    EXPECT_EQ(names(), QStringLiteral("c1,c4,c0,c3,c2"));
    designer->columnTableView()->selectRow(4);
    EXPECT_FALSE(designer->columnSegment(3)->isEnabled());

    // The mime road of the grid lands on the same move.
    MorrowDesignerGridModel* model = designer->columnModel();
    // Qt leaves ownership of the mime data with the caller, hence the unique_ptr. The dragged row
    // is 0, which holds c1 at this point.
    std::unique_ptr<QMimeData> data(model->mimeData({model->index(0, 2)}));
    ASSERT_TRUE(data);
    // A row and column of -1 with a valid parent index is Qt's way of saying "dropped on that
    // item". Dropping c1 on row 2, which holds c0, puts it after c0, the same result as moveRow(0,
    // 3).
    model->dropMimeData(data.get(), Qt::MoveAction, -1, -1, model->index(2, 0));
    EXPECT_EQ(names(), QStringLiteral("c4,c0,c1,c3,c2"));
    EXPECT_TRUE(designer->schemaChanged());
    EXPECT_TRUE(save(*designer));
    // table_info lists the columns in the order of the table itself, so this shows that the new
    // order reached the file.
    EXPECT_EQ(values(QStringLiteral("SELECT name FROM pragma_table_info('t')")).join(u','), QStringLiteral("c4,c0,c1,c3,c2"));
}

// The column grid is worked by keys alone: a row reached with Down has its
// key box current, and a name typed there replaces the row's name; Escape
// takes an edit back; the save renames the column.
TEST_F(DesignerTest, AColumnIsRenamedByKeysAlone)
{
    run({QStringLiteral("CREATE TABLE t (a INTEGER, b TEXT)")});
    auto designer = openDesigner(QStringLiteral("t"));
    // Keys are sent to whichever widget has the focus, so the window has to be shown, activated
    // and exposed first.
    MorrowDesignerTableView* grid = designer->columnTableView();
    // In front, as the sheet is on the screen.
    designer->show();
    designer->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(designer.get()));
    grid->setFocus();
    // The focus is looked up again for each key, because the first character typed opens an editor
    // that takes the focus from the grid. With no focus widget at all, the grid gets the key.
    const auto focused = [grid]() -> QWidget* { return QApplication::focusWidget() ? QApplication::focusWidget() : grid; };
    // toLatin1() turns characters outside Latin-1 into 0, so only plain names can be typed this
    // way.
    const auto type = [&](const QString& text) {
        for (const QChar character : text)
            QTest::keyClick(focused(), character.toLatin1());
    };
    // The first Down reaches row 0 and the second row 1. The check that follows is an ASSERT
    // because typing in another row would rename the wrong column.
    QTest::keyClick(focused(), Qt::Key_Down);
    QTest::keyClick(focused(), Qt::Key_Down);
    ASSERT_EQ(grid->selectedRow(), 1);
    type(QStringLiteral("renamed"));
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(designer->table()->columns().at(1)->name(), QStringLiteral("renamed"));
    EXPECT_FALSE(grid->isEditing());
    // F2 opens the name for editing again, and Escape has to throw away what was typed. If it did
    // not, the column would no longer be called "renamed", and the save would write the other
    // name.
    QTest::keyClick(focused(), Qt::Key_F2);
    type(QStringLiteral("_not"));
    QTest::keyClick(focused(), Qt::Key_Escape);
    EXPECT_EQ(designer->table()->columns().at(1)->name(), QStringLiteral("renamed"));
    EXPECT_TRUE(save(*designer));
    EXPECT_EQ(values(QStringLiteral("SELECT name FROM pragma_table_info('t')")).join(u','), QStringLiteral("a,renamed"));
}

TEST_F(DesignerTest, TheLastColumnStaysAndViewsAreReadOnly)
{
    // The view selects from the table, so both read only_column. One is refused because it is the
    // last column, the other because a view cannot be edited.
    run({QStringLiteral("CREATE TABLE one (only_column INTEGER)"),
         QStringLiteral("CREATE VIEW v AS SELECT only_column FROM one")});
    auto designer = openDesigner(QStringLiteral("one"));
    designer->columnTableView()->selectRow(0);
    // Segment 1 removes the selected column. The refusal has to leave the column in place as well
    // as raise the alert.
    designer->onColumnSegment(1);
    MorrowTest::pumpEvents(std::chrono::milliseconds(10));
    EXPECT_EQ(designer->table()->columns().size(), 1);
    EXPECT_EQ(alertTexts(), QStringList{QStringLiteral("You cannot remove the last column from an SQLite table. / ")});

    auto view = openDesigner(QStringLiteral("v"));
    // The view is closed to edits at several levels: the add button is off, the cell refuses an
    // editor, a value set directly on the designer is ignored, and the model does not flag the
    // cell as editable. A change that keeps only one of them would still let edits in by another
    // way.
    EXPECT_FALSE(view->columnSegment(0)->isEnabled());
    EXPECT_FALSE(view->shouldEditCell(0, QStringLiteral("Field")));
    view->setObjectValue(QStringLiteral("renamed"), 0, QStringLiteral("Field"));
    EXPECT_EQ(view->table()->columns().at(0)->name(), QStringLiteral("only_column"));
    EXPECT_FALSE(view->columnModel()->flags(view->columnModel()->index(0, 2)) & Qt::ItemIsEditable);
}

TEST_F(DesignerTest, WithoutRowIdDisablesKeyCellsAndNullChecksAskTheDatabase)
{
    // The two rows get the ids 1 and 2, and the first has a NULL note, which the null check below
    // has to find.
    run({QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, note TEXT)"),
         QStringLiteral("INSERT INTO t (note) VALUES (NULL), ('x')")});
    auto designer = openDesigner(QStringLiteral("t"));
    EXPECT_TRUE(designer->isCellEnabled(0, QStringLiteral("AutoIncrement")));
    designer->withoutRowIdButton()->setChecked(true);
    // SQLite does not allow AUTOINCREMENT in a WITHOUT ROWID table, and it enforces NOT NULL on
    // the key columns there. So the key row loses both options and both values are cleared, while
    // the ordinary column note keeps its Allow Null cell.
    designer->onToggleWithoutRowId();
    EXPECT_FALSE(designer->isCellEnabled(0, QStringLiteral("AutoIncrement")));
    EXPECT_FALSE(designer->isCellEnabled(0, QStringLiteral("AllowNull")));
    EXPECT_TRUE(designer->isCellEnabled(1, QStringLiteral("AllowNull")));
    EXPECT_FALSE(designer->table()->columns().at(0)->autoIncrement());
    EXPECT_FALSE(designer->table()->columns().at(0)->allowsNulls());

    // Taking Allow Null away from a stored column first asks the database whether it holds nulls.
    // The answer comes later, and until then Save is off, so that nobody can save a NOT NULL the
    // rows contradict.
    designer->setObjectValue(false, 1, QStringLiteral("AllowNull"));
    EXPECT_TRUE(designer->isCheckingNulls());
    EXPECT_FALSE(designer->saveButton()->isEnabled());
    // The NULL in the first row makes the check fail, so Save comes back, the column still allows
    // nulls, and the alert names the column.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !designer->isCheckingNulls(); }));
    EXPECT_TRUE(designer->saveButton()->isEnabled());
    EXPECT_TRUE(designer->table()->columns().at(1)->allowsNulls());
    EXPECT_EQ(alertTexts(),
              QStringList{QStringLiteral("You must remove all nulls from the column before removing the 'Allow Null' "
                                         "option. / The column 'note' currently contains nulls.")});
    // The refused null change does not get in the way of the accepted one: the save still rebuilds
    // the table as WITHOUT ROWID.
    EXPECT_TRUE(save(*designer));
    EXPECT_TRUE(schemaOf(QStringLiteral("t")).contains(QLatin1String("WITHOUT ROWID")));
}

TEST_F(DesignerTest, ANewColumnSheetStartsWithTheColumnMappedAndSelected)
{
    // Here the new column is already in the table when the designer gets it, without a call to
    // onAddColumn().
    run({QStringLiteral("CREATE TABLE t (a INTEGER)")});
    const auto stored = SQLiteTableManager::tablesForDatabase(m_dbc).value(0);
    // The designer edits the copy and keeps the stored table for comparison. Adding the column to
    // the stored object would leave no difference to save.
    auto copy = stored->copyTable();
    copy->addDefaultColumn();
    SQLiteTableDesignerWindowController designer;
    designer.setSqliteDBC(m_dbc);
    designer.setTable(copy);
    designer.setOrigionalTable(stored);
    designer.setAllTables({stored});
    designer.setIsNewColumn(true);
    // With the new column flag set beforehand, loading the window has to do what onAddColumn()
    // does otherwise: map NewColumn0 to null, so that the save does not look for it in the old
    // table, and select its row, here row 1 after a.
    designer.windowDidLoad();
    EXPECT_TRUE(designer.schemaChanged());
    EXPECT_EQ(designer.selectedRow(), 1);
    EXPECT_TRUE(isQBNull(designer.columnRenameDictionary().value(QStringLiteral("NewColumn0"))));
}

// --- Saving -----------------------------------------------------------------

TEST_F(DesignerTest, ANameTakenInAnotherLetterCaseIsRefused)
{
    // SQLite compares table names without regard to ASCII letter case, so USERS and users would be
    // the same table.
    run({QStringLiteral("CREATE TABLE users (id INTEGER PRIMARY KEY)")});
    auto designer = newTableDesigner(QStringLiteral("USERS"));
    // onAccept() is called directly because save() would wait for an update that never starts
    // after a refusal.
    designer->onAccept();
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    EXPECT_EQ(alertTexts(),
              QStringList{QStringLiteral("Please choose another name. / A table with the name 'USERS' already exists.")});
    EXPECT_EQ(m_endCode, -1);
    EXPECT_EQ(values(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'")),
              QStringList{QStringLiteral("1")});

    // The same designer can go on after the refusal. White space around the name, the line break
    // included, is cut off, so the table is called accounts.
    designer->tableNameTextField()->setText(QStringLiteral("  accounts \n"));
    EXPECT_TRUE(save(*designer));
    EXPECT_EQ(m_endCode, QBModalResponseOK);
    EXPECT_EQ(values(QStringLiteral("SELECT name FROM pragma_table_info('accounts')")), QStringList{QStringLiteral("Column1")});
}

TEST_F(DesignerTest, AChangeOfLetterCaseRenamesWithoutConfirmation)
{
    // To SQLite, t and T are one table. The check for a taken name must not find the table itself,
    // and the change has to reach the file all the same.
    run({QStringLiteral("CREATE TABLE t (a INTEGER)"), QStringLiteral("INSERT INTO t VALUES (1)")});
    auto designer = openDesigner(QStringLiteral("t"));
    designer->tableNameTextField()->setText(QStringLiteral("T"));
    EXPECT_TRUE(save(*designer));
    EXPECT_EQ(m_dialogs.alerts.size(), 0);
    // sqlite_master keeps the name as it was written, and values() compares it exactly, so this
    // tells T from t, where a SELECT would accept either.
    EXPECT_EQ(values(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")), QStringList{QStringLiteral("T")});
    EXPECT_EQ(values(QStringLiteral("SELECT a FROM T")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(designer->origionalTable()->name(), QStringLiteral("T"));
    EXPECT_EQ(m_endCode, QBModalResponseOK);
}

TEST_F(DesignerTest, AFailedRenameChangesNothingAndKeepsTheDesignerOpen)
{
    run({QStringLiteral("CREATE TABLE t (a INTEGER)"), QStringLiteral("INSERT INTO t VALUES (1)")});
    auto designer = openDesigner(QStringLiteral("t"));
    // Made after the designer read the tables: only the database refuses it.
    run({QStringLiteral("CREATE TABLE taken (b INTEGER)")});
    // The new name passes the designer's own check, since its table list is older than the table
    // taken. The refusal can come only from the rename statement.
    designer->tableNameTextField()->setText(QStringLiteral("taken"));
    bool finished = false;
    // This starts as true so that only a reported failure can make it false.
    bool renamed = true;
    QObject::connect(designer.get(), &SQLiteTableDesignerWindowController::renameFinished, [&](bool ok) {
        finished = true;
        renamed = ok;
    });
    designer->onAccept();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return finished; }, std::chrono::seconds(10)));
    EXPECT_FALSE(renamed);
    ASSERT_EQ(m_dialogs.alerts.size(), 1);
    EXPECT_TRUE(m_dialogs.alerts.first().messageText.contains(QLatin1String("taken"))) << m_dialogs.alerts.first().messageText.toStdString();
    // Both table objects have to go back to the stored name. If table() kept "taken", the designer
    // would hold a name that the file does not have.
    EXPECT_EQ(designer->origionalTable()->name(), QStringLiteral("t"));
    EXPECT_EQ(designer->table()->name(), QStringLiteral("t"));
    EXPECT_EQ(values(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")),
              (QStringList{QStringLiteral("t"), QStringLiteral("taken")}));
    EXPECT_EQ(values(QStringLiteral("SELECT a FROM t")), QStringList{QStringLiteral("1")});
    // A designer that closed by mistake might do so a little later, so events get 50 ms before the
    // end code is read.
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    EXPECT_EQ(m_endCode, -1);
}

TEST_F(DesignerTest, UntickedChangesRunNothingAndCancelRunsNothingAtAll)
{
    run({QStringLiteral("PRAGMA foreign_keys = ON"), QStringLiteral("CREATE TABLE parent (id INTEGER PRIMARY KEY)"),
         QStringLiteral("CREATE TABLE child (id INTEGER PRIMARY KEY, parent_id INTEGER REFERENCES parent (id))"),
         QStringLiteral("CREATE VIEW pv AS SELECT id FROM parent"), QStringLiteral("INSERT INTO parent VALUES (1)"),
         QStringLiteral("INSERT INTO child VALUES (10, 1)")});
    // The view's text is kept so that it can be compared letter for letter after the rename.
    const QString viewBefore = schemaOf(QStringLiteral("pv"));
    auto designer = openDesigner(QStringLiteral("parent"));
    designer->tableNameTextField()->setText(QStringLiteral("mother"));

    designer->onAccept();
    ConfirmChangesWindowController* confirm = designer->confirmChangesWindowController();
    // The sheet is there as soon as onAccept() returns, because the child's key and the view both
    // name parent.
    ASSERT_TRUE(confirm);
    ASSERT_FALSE(confirm->changes().isEmpty());
    // Cancelling the confirmation ends only that step: the table keeps its name and the designer
    // stays open, so Save can be pressed again.
    confirm->onCancel();
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    EXPECT_EQ(values(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'parent'")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(m_endCode, -1);

    bool renamed = false;
    QObject::connect(designer.get(), &SQLiteTableDesignerWindowController::renameFinished, [&](bool ok) { renamed = ok; });
    designer->onAccept();
    // The second Save begins a new confirmation, so the pointer is fetched again rather than
    // reused from the cancelled one.
    confirm = designer->confirmChangesWindowController();
    ASSERT_TRUE(confirm);
    ConfirmChangesTableModel* model = confirm->changesModel();
    // The boxes are cleared through the model, as a click would do it, and the loop after it
    // checks that this reaches shouldApply() on the changes themselves, which decides what runs.
    for (int row = 0; row < model->rowCount(); ++row)
        EXPECT_TRUE(model->setData(model->index(row, 0), Qt::Unchecked, Qt::CheckStateRole));
    for (const auto& change : confirm->changes())
        EXPECT_FALSE(change->shouldApply());
    confirm->onAccept();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return renamed; }, std::chrono::seconds(10)));
    // Nothing else was edited: the confirmed rename closes the designer.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return m_endCode == QBModalResponseOK; }));
    // The table is renamed although every change was unticked: the boxes govern the objects that
    // refer to the table, not the rename itself.
    EXPECT_EQ(values(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")),
              (QStringList{QStringLiteral("child"), QStringLiteral("mother")}));
    // SQLite's own table rename can rewrite references in views as well, so an unchanged text
    // shows that the user's choice held there too.
    EXPECT_EQ(schemaOf(QStringLiteral("pv")), viewBefore);
    // The child's key still names the old table, as the user chose.
    EXPECT_TRUE(schemaOf(QStringLiteral("child")).contains(QLatin1String("parent")));
    run({QStringLiteral("DROP VIEW pv")});
    // The child row 10 still points to id 1 in a table called parent, which no longer exists.
    // TearDown expects no foreign key violations, so a parent with that row is put back.
    run({QStringLiteral("CREATE TABLE parent (id INTEGER PRIMARY KEY)"), QStringLiteral("INSERT INTO parent VALUES (1)")});
}

TEST_F(DesignerTest, TickedChangesFollowTheRenameAndTheEditedSQLRuns)
{
    run({QStringLiteral("CREATE TABLE parent (id INTEGER PRIMARY KEY, name TEXT)"),
         QStringLiteral("CREATE TABLE child (id INTEGER PRIMARY KEY, parent_id INTEGER REFERENCES parent (id))"),
         QStringLiteral("CREATE VIEW pv AS SELECT id FROM parent"), QStringLiteral("INSERT INTO parent VALUES (1, 'p')"),
         QStringLiteral("INSERT INTO child VALUES (10, 1)")});
    auto designer = openDesigner(QStringLiteral("parent"));
    designer->tableNameTextField()->setText(QStringLiteral("mother"));
    // With a column renamed besides the table, one save has to do the rename, the confirmed
    // changes and the column update in turn.
    designer->setObjectValue(QStringLiteral("title"), 1, QStringLiteral("Field"));
    designer->onAccept();
    ConfirmChangesWindowController* confirm = designer->confirmChangesWindowController();
    ASSERT_TRUE(confirm);
    EXPECT_FALSE(confirm->previewButton()->isEnabled());
    // The row is searched by the view's name, so the test does not depend on the order in which
    // the changes are listed.
    int viewRow = -1;
    for (int row = 0; row < confirm->changes().size(); ++row) {
        if (confirm->changesModel()->objectValue(row, QStringLiteral("object")).toString().contains(QLatin1String("pv")))
            viewRow = row;
    }
    ASSERT_GE(viewRow, 0);
    EXPECT_EQ(confirm->changesModel()->objectValue(viewRow, QStringLiteral("other")).toString(), QStringLiteral("?"));
    // The preview works on the selected change, so its button is off until a row is selected.
    confirm->changesTableView()->selectRow(viewRow);
    EXPECT_TRUE(confirm->previewButton()->isEnabled());
    confirm->onPreview();
    PreviewWindowController* preview = confirm->previewWindowController();
    ASSERT_TRUE(preview);
    preview->windowDidLoad();
    // The right side is the SQL that will run. Accepting the preview writes it back to the change,
    // and the alias ident appears nowhere else, so it later shows that the edited text ran and not
    // the proposed one.
    preview->rightTextView()->setString(QStringLiteral("CREATE VIEW pv AS SELECT id AS ident FROM mother"));
    preview->onAccept();
    MorrowTest::pumpEvents(std::chrono::milliseconds(10));
    EXPECT_EQ(confirm->changes().at(viewRow)->updatedSQL(), QStringLiteral("CREATE VIEW pv AS SELECT id AS ident FROM mother"));
    confirm->onAccept();
    // The designer closes with OK only once the rename, the confirmed changes and the column
    // update are through, so waiting for the end code covers all three.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_endCode == QBModalResponseOK; }, std::chrono::seconds(10)))
        << alertTexts().join(u'\n').toStdString();
    EXPECT_EQ(values(QStringLiteral("SELECT ident FROM pv")), QStringList{QStringLiteral("1")});
    EXPECT_TRUE(schemaOf(QStringLiteral("child")).contains(QLatin1String("mother")));
    EXPECT_EQ(values(QStringLiteral("SELECT title FROM mother")), QStringList{QStringLiteral("p")});
}

TEST_F(DesignerTest, AFailedUpdateKeepsTheRenameAndTheNextSaveOnlyUpdates)
{
    // Column a holds 1 twice and b holds 5 and 6, so a unique constraint fails on a and works on
    // b.
    run({QStringLiteral("CREATE TABLE t (a INTEGER, b INTEGER)"), QStringLiteral("INSERT INTO t VALUES (1, 5), (1, 6)")});
    auto designer = openDesigner(QStringLiteral("t"));
    designer->tableNameTextField()->setText(QStringLiteral("renamed"));
    // A unique column over equal values: the rebuild fails.
    designer->setObjectValue(true, 0, QStringLiteral("Unique"));
    // The rename runs first and is not undone when the update after it fails. The designer stays
    // open with one alert.
    EXPECT_FALSE(save(*designer));
    EXPECT_EQ(m_endCode, -1);
    ASSERT_EQ(m_dialogs.alerts.size(), 1);
    EXPECT_TRUE(m_dialogs.alerts.first().messageText.contains(QLatin1String("UNIQUE constraint failed")));
    EXPECT_EQ(values(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")),
              QStringList{QStringLiteral("renamed")});
    // The original table has to take the new name as well. Otherwise the next save would see a
    // difference in names and try to rename a table t that is gone.
    EXPECT_EQ(designer->origionalTable()->name(), QStringLiteral("renamed"));
    EXPECT_EQ(values(QStringLiteral("SELECT count(*) FROM renamed")), QStringList{QStringLiteral("2")});

    // Moving the constraint from a to b removes the cause of the failure, and the retry has only
    // the update left to do.
    designer->setObjectValue(false, 0, QStringLiteral("Unique"));
    designer->setObjectValue(true, 1, QStringLiteral("Unique"));
    EXPECT_TRUE(save(*designer));
    EXPECT_EQ(m_endCode, QBModalResponseOK);
    EXPECT_TRUE(schemaOf(QStringLiteral("renamed")).contains(QLatin1String("UNIQUE")));
}

TEST_F(DesignerTest, ClausesTheGridDoesNotShowSurviveARebuild)
{
    // The table collects clauses that have no place in the grid: checks on a column and on the
    // table, a generated column, a deferred key and a partial index. A rebuild that wrote only
    // what the grid shows would lose them without an error.
    run({QStringLiteral("PRAGMA foreign_keys = ON"),
         QStringLiteral("CREATE TABLE parent (id INTEGER PRIMARY KEY)"),
         QStringLiteral("CREATE TABLE items (id INTEGER PRIMARY KEY, qty INTEGER CHECK (qty >= 0), price REAL, "
                        "total REAL GENERATED ALWAYS AS (qty * price) STORED, "
                        "parent_id INTEGER REFERENCES parent (id) DEFERRABLE INITIALLY DEFERRED, note TEXT, "
                        "CHECK (price > 0))"),
         QStringLiteral("CREATE INDEX items_positive ON items (qty) WHERE qty > 0"),
         QStringLiteral("CREATE VIEW items_view AS SELECT qty * price AS v FROM items"),
         QStringLiteral("INSERT INTO parent VALUES (1)"),
         QStringLiteral("INSERT INTO items (id, qty, price, parent_id, note) VALUES (1, 2, 3.0, 1, 'n')")});
    auto designer = openDesigner(QStringLiteral("items"));
    // Moving a column and a NOT NULL need the rebuild.
    designer->moveRow(4, 1);
    // The generated column total is not a row in the grid, so the rows are id, qty, price,
    // parent_id, note. The move above takes note from row 4 to row 1, and row 2 is now qty, which
    // becomes NOT NULL.
    designer->setObjectValue(false, 2, QStringLiteral("AllowNull"));
    EXPECT_TRUE(save(*designer)) << alertTexts().join(u'\n').toStdString();
    const QString sql = schemaOf(QStringLiteral("items"));
    EXPECT_TRUE(sql.contains(QLatin1String("CHECK (qty >= 0)"))) << sql.toStdString();
    EXPECT_TRUE(sql.contains(QLatin1String("CHECK (price > 0)"))) << sql.toStdString();
    EXPECT_TRUE(sql.contains(QLatin1String("GENERATED ALWAYS AS (qty * price) STORED"))) << sql.toStdString();
    EXPECT_TRUE(sql.contains(QLatin1String("DEFERRABLE INITIALLY DEFERRED"))) << sql.toStdString();
    const QString index = schemaOf(QStringLiteral("items_positive"));
    EXPECT_TRUE(index.contains(QLatin1String("WHERE qty > 0"))) << index.toStdString();
    // SQLite refuses to insert into a generated column, so the rebuild cannot copy total and has
    // to let it be computed again: 2 * 3.0 gives 6.0.
    EXPECT_EQ(values(QStringLiteral("SELECT total FROM items")), QStringList{QStringLiteral("6.0")});
    // The name at index 1 shows that the move reached the file.
    EXPECT_EQ(values(QStringLiteral("SELECT name FROM pragma_table_info('items')")).value(1), QStringLiteral("note"));
    // What names the table still runs.
    EXPECT_EQ(values(QStringLiteral("SELECT v FROM items_view")), QStringList{QStringLiteral("6.0")});
}

// A rename that comes with a rebuild carries the views and triggers that
// name the column along, as SQLite's own rename does: they still run.
TEST_F(DesignerTest, ARenameInARebuildKeepsViewsAndTriggersRunning)
{
    // The column total of orders is named in three ways: through an alias in a view, as NEW.total
    // in a trigger on orders itself, and in a trigger on another table. The table audit has a
    // column total of its own, which must keep its name.
    run({QStringLiteral("CREATE TABLE orders (id INTEGER PRIMARY KEY, total REAL, note TEXT)"),
         QStringLiteral("CREATE TABLE audit (id INTEGER, total REAL)"),
         QStringLiteral("CREATE VIEW revenue AS SELECT sum(o.total) AS s FROM orders o"),
         QStringLiteral("CREATE TRIGGER orders_audit AFTER INSERT ON orders BEGIN "
                        "INSERT INTO audit VALUES (NEW.id, NEW.total); END"),
         QStringLiteral("CREATE TRIGGER audit_check BEFORE INSERT ON audit BEGIN "
                        "SELECT total FROM orders WHERE id = NEW.id; END"),
         QStringLiteral("INSERT INTO orders (id, total, note) VALUES (1, 2.5, 'a')")});
    auto designer = openDesigner(QStringLiteral("orders"));
    designer->setObjectValue(QStringLiteral("amount"), 1, QStringLiteral("Field"));
    // A NOT NULL needs the rebuild.
    designer->setObjectValue(false, 2, QStringLiteral("AllowNull"));
    // The save has to rename total to amount in the view and in both triggers. Otherwise they
    // would name a column that is gone and fail when next used.
    EXPECT_TRUE(save(*designer)) << alertTexts().join(u'\n').toStdString();
    EXPECT_EQ(values(QStringLiteral("SELECT name FROM pragma_table_info('orders')")),
              (QStringList{QStringLiteral("id"), QStringLiteral("amount"), QStringLiteral("note")}));
    EXPECT_TRUE(schemaOf(QStringLiteral("orders")).contains(QLatin1String("NOT NULL")));
    EXPECT_EQ(values(QStringLiteral("SELECT s FROM revenue")), QStringList{QStringLiteral("2.5")});
    // This insert fires orders_audit, and the write to audit fires audit_check, so both triggers
    // have to run with the new column name.
    run({QStringLiteral("INSERT INTO orders (id, amount, note) VALUES (2, 4.0, 'b')")});
    // There is just one 2.5. Had copying the old row during the rebuild fired the insert trigger,
    // the amount would have been recorded a second time.
    EXPECT_EQ(values(QStringLiteral("SELECT total FROM audit ORDER BY id")),
              (QStringList{QStringLiteral("2.5"), QStringLiteral("4.0")}));
    EXPECT_EQ(values(QStringLiteral("SELECT s FROM revenue")), QStringList{QStringLiteral("6.5")});
    EXPECT_TRUE(schemaOf(QStringLiteral("audit_check")).contains(QLatin1String("amount")));
}

// A messages table as chat stores keep it: a full-text index over its rows
// kept by triggers that find rows by rowid (the table has no INTEGER PRIMARY
// KEY), rows deleted along the way, and an AUTOINCREMENT table beside it
// whose children cascade. A rebuild keeps every rowid and the sequence; a
// removal that would leave the index or a view unable to read is refused
// in SQLite's words and changes nothing.
TEST_F(DesignerTest, ARebuildKeepsRowidsAndSequencesAndRefusesToBreakWhatReadsTheTable)
{
    // The three messages get the rowids 1, 2 and 3, and deleting the second leaves a gap. If a
    // rebuild numbered the rows afresh, 3 would become 2 and the index would point to the wrong
    // text. In chats, the id 3 is used and deleted, so the sequence stands at 3 while the highest
    // id is 2.
    run({QStringLiteral("CREATE TABLE messages (sender TEXT, text TEXT, sent INTEGER)"),
         QStringLiteral("CREATE VIRTUAL TABLE messages_fts USING fts5 (text, content='messages')"),
         QStringLiteral("CREATE TRIGGER messages_ai AFTER INSERT ON messages BEGIN "
                        "INSERT INTO messages_fts (rowid, text) VALUES (new.rowid, new.text); END"),
         QStringLiteral("CREATE TRIGGER messages_ad AFTER DELETE ON messages BEGIN "
                        "INSERT INTO messages_fts (messages_fts, rowid, text) VALUES ('delete', old.rowid, old.text); END"),
         QStringLiteral("CREATE VIEW senders AS SELECT DISTINCT sender FROM messages"),
         QStringLiteral("INSERT INTO messages VALUES ('ann', 'kiwi pie', 1), ('bob', 'spam', 2), ('cy', 'kiwi jam', 3)"),
         QStringLiteral("DELETE FROM messages WHERE sender = 'bob'"),
         QStringLiteral("PRAGMA foreign_keys = ON"),
         QStringLiteral("CREATE TABLE chats (id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT)"),
         QStringLiteral("CREATE TABLE members (chat INTEGER REFERENCES chats (id) ON DELETE CASCADE, name TEXT)"),
         QStringLiteral("INSERT INTO chats (title) VALUES ('a'), ('b'), ('c')"),
         QStringLiteral("DELETE FROM chats WHERE id = 3"), QStringLiteral("INSERT INTO members VALUES (1, 'ann'), (2, 'cy')")});

    auto designer = openDesigner(QStringLiteral("messages"));
    // Moving sent to the front changes the column order, and with the added column the table has
    // to be written anew.
    designer->moveRow(2, 0);
    designer->onAddColumn();
    EXPECT_TRUE(save(*designer)) << alertTexts().join(u'\n').toStdString();
    // The full-text table takes the text from messages by rowid, so finding both kiwi rows with
    // their own text needs the rowids 1 and 3 unchanged.
    EXPECT_EQ(values(QStringLiteral("SELECT group_concat(rowid || ':' || text) FROM messages_fts WHERE messages_fts MATCH 'kiwi'")),
              QStringList{QStringLiteral("1:kiwi pie,3:kiwi jam")});
    EXPECT_EQ(values(QStringLiteral("SELECT group_concat(rowid || ':' || sender) FROM messages")),
              QStringList{QStringLiteral("1:ann,3:cy")});
    // FTS5 takes commands as inserts into a column named after the table. This one makes the
    // statement fail when the index is found damaged, so the assertion in run() is the check.
    run({QStringLiteral("INSERT INTO messages_fts (messages_fts) VALUES ('integrity-check')")});

    auto chats = openDesigner(QStringLiteral("chats"));
    chats->setObjectValue(QStringLiteral("name"), 1, QStringLiteral("Field"));
    chats->onAddColumn();
    EXPECT_TRUE(save(*chats)) << alertTexts().join(u'\n').toStdString();
    // AUTOINCREMENT never gives out an id twice. With the sequence lost, the next chat would get
    // the used id 3 again.
    EXPECT_EQ(values(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'chats'")), QStringList{QStringLiteral("3")});
    // Dropping the old chats table with foreign keys enforced would delete its rows and, by the
    // cascade, both members.
    EXPECT_EQ(values(QStringLiteral("SELECT count(*) FROM members")), QStringList{QStringLiteral("2")});

    // The index reads the text, the view the sender.
    for (const QString& column : {QStringLiteral("text"), QStringLiteral("sender")}) {
        SCOPED_TRACE(column.toStdString());
        // The count of one alert further down is meant for this round only, so alerts from earlier
        // steps have to go.
        m_dialogs.alerts.clear();
        // The text of every object, in a fixed order, is taken before the attempt, so any change
        // to the schema would show, not only one to messages.
        const QStringList before = values(QStringLiteral("SELECT sql FROM sqlite_master ORDER BY name"));
        auto dropping = openDesigner(QStringLiteral("messages"));
        const auto& columns = dropping->table()->columns();
        // The column is found by name, because the earlier move changed the order of the rows.
        for (int row = 0; row < columns.size(); ++row) {
            if (columns.at(row)->name() == column)
                dropping->deleteColumnAtIndex(row);
        }
        EXPECT_FALSE(save(*dropping));
        ASSERT_EQ(m_dialogs.alerts.size(), 1);
        EXPECT_TRUE(m_dialogs.alerts.first().messageText.contains(QLatin1String("The change was not made")))
            << m_dialogs.alerts.first().messageText.toStdString();
        EXPECT_EQ(values(QStringLiteral("SELECT sql FROM sqlite_master ORDER BY name")), before);
        // Reading through the view shows that it still works, with ann and cy in it.
        EXPECT_EQ(values(QStringLiteral("SELECT count(*) FROM senders")), QStringList{QStringLiteral("2")});
    }
}

TEST_F(DesignerTest, ARebuiltParentKeepsItsChildrenAndForeignKeysStayOn)
{
    // The key cascades, so a rebuild that dropped the old parent with enforcement on would take
    // both children with it.
    run({QStringLiteral("CREATE TABLE parent (id INTEGER PRIMARY KEY, name TEXT)"),
         QStringLiteral("CREATE TABLE child (id INTEGER PRIMARY KEY, "
                        "parent_id INTEGER REFERENCES parent (id) ON DELETE CASCADE)"),
         QStringLiteral("INSERT INTO parent VALUES (1, 'p')"), QStringLiteral("INSERT INTO child VALUES (10, 1), (11, 1)")});
    // Turns enforcement on for a pooled connection and reads it back. The setting stays with that
    // connection, so the save later meets a client with foreign keys on. The text stays null if
    // the query gives no row.
    auto pooledForeignKeys = [&] {
        QString value;
        QBError error;
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                client->executeNonQuery(QStringLiteral("PRAGMA foreign_keys = ON"), blockError);
                auto cursor = client->executeQuery(QStringLiteral("PRAGMA foreign_keys"), blockError);
                if (cursor && cursor->next(blockError))
                    value = cursor->stringForColumnIndex(0).value_or(QString());
            },
            QStringLiteral("test:foreignKeys"), m_dbc, &error);
        return value;
    };
    QString before;
    // The pool is used on the global queue, away from the main thread. sync() waits for the block,
    // so writing to the local by reference holds.
    QBDispatch::globalQueue()->sync([&] { before = pooledForeignKeys(); });
    EXPECT_EQ(before, QStringLiteral("1"));

    auto designer = openDesigner(QStringLiteral("parent"));
    // The move forces a rebuild of the very table that the child refers to, together with the
    // rename.
    designer->moveRow(1, 0);
    designer->tableNameTextField()->setText(QStringLiteral("mother"));
    designer->onAccept();
    // The child's key follows the rename once confirmed.
    ASSERT_TRUE(designer->confirmChangesWindowController());
    designer->confirmChangesWindowController()->onAccept();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_endCode == QBModalResponseOK; }, std::chrono::seconds(10)))
        << alertTexts().join(u'\n').toStdString();
    // Both children are still there, so enforcement must have been off while the old table was
    // replaced.
    EXPECT_EQ(values(QStringLiteral("SELECT count(*) FROM child")), QStringList{QStringLiteral("2")});
    EXPECT_EQ(values(QStringLiteral("SELECT name FROM pragma_table_info('mother')")).value(0), QStringLiteral("name"));
    EXPECT_TRUE(schemaOf(QStringLiteral("child")).contains(QLatin1String("mother")));

    // Read back on whatever client the pool hands out: enforcement is on again.
    QString after;
    QBDispatch::globalQueue()->sync([&] {
        QBError error;
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                auto cursor = client->executeQuery(QStringLiteral("PRAGMA foreign_keys"), blockError);
                if (cursor && cursor->next(blockError))
                    after = cursor->stringForColumnIndex(0).value_or(QString());
            },
            QStringLiteral("test:foreignKeys"), m_dbc, &error);
    });
    EXPECT_EQ(after, QStringLiteral("1"));
}

// --- Factories ----------------------------------------------------------------

TEST_F(DesignerTest, TheDetailsOfferBothWindows)
{
    run({QStringLiteral("CREATE TABLE Users (id INTEGER PRIMARY KEY)")});
    // The windows are made through functions registered with the connection details, so code that
    // knows only the details can open them. The caller owns the window returned and puts it into a
    // unique_ptr.
    const auto makeDesigner = m_dbc->classOperation(QBSharedDBCOperations::createTableDesignerWindowController);
    ASSERT_TRUE(makeDesigner);
    std::unique_ptr<QBWindowController> found(makeDesigner(*m_dbc, {QStringLiteral("Users")}, false, {}));
    auto* designer = qobject_cast<SQLiteTableDesignerWindowController*>(found.get());
    ASSERT_TRUE(designer);
    EXPECT_EQ(designer->sqliteDBC(), m_dbc);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !designer->isLoadingTable(); }));
    ASSERT_TRUE(designer->table());
    EXPECT_EQ(designer->table()->name(), QStringLiteral("Users"));
    // The designer edits a copy. If both pointers led to one object, edits would change the
    // original too and no difference would be left to save.
    EXPECT_NE(designer->table(), designer->origionalTable());

    // The path is matched with its letter case: "users" does not find the stored table Users. The
    // load then fails and the sheet ends with Cancel instead of showing an empty designer.
    std::unique_ptr<QBWindowController> missing(makeDesigner(*m_dbc, {QStringLiteral("users")}, false, {}));
    int code = -1;
    missing->beginSheetModalForWindow(&m_parent, [&](int response) { code = response; });
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return code != -1; }));
    EXPECT_EQ(code, QBModalResponseCancel);

    const auto makeCreate = m_dbc->classOperation(QBSharedDBCOperations::createTableWindowController);
    ASSERT_TRUE(makeCreate);
    std::unique_ptr<MorrowCreateTableWindowController> create(makeCreate(*m_dbc, {}));
    ASSERT_TRUE(qobject_cast<SQLiteCreateTableWindowController*>(create.get()));
    // The create sheet works on details of its own, while the designer above holds the very object
    // it was made from.
    EXPECT_NE(create->dbc(), std::static_pointer_cast<MorrowDBC>(m_dbc));
}

// What the tree asks of the main window: the alter requests, answered as
// the main window does, through the details' designer factory.
class AlterRecorder : public DatabaseTreeViewControllerDelegate {
public:
    void selectedConnectionChanged(const std::shared_ptr<MorrowDBC>&) override {}
    void openConnectionDialog(const QVariant&) override {}
    void databaseTreeViewControllerAddNewQueryTab(QBDatabaseTreeViewController*, const std::shared_ptr<QBQueryLoader>&,
                                                  const QString&, const std::shared_ptr<MorrowDBC>&, bool) override
    {
    }
    // Records the request and makes the designer at once. reset() destroys the designer of an
    // earlier request, so a pointer to it must be fetched again after each request.
    void databaseTreeViewControllerAlterTable(QBDatabaseTreeViewController*, const QStringList& tablePath, bool isNewTable,
                                              const QVariant&, const std::shared_ptr<MorrowDBC>& dbc) override
    {
        requests.append(tablePath);
        newTables.append(isNewTable);
        const auto make = dbc->classOperation(QBSharedDBCOperations::createTableDesignerWindowController);
        designer.reset(make ? make(*dbc, tablePath, isNewTable, {}) : nullptr);
    }
    void databaseTreeViewControllerAddNewNoSQLTab(QBDatabaseTreeViewController*, const QVariant&,
                                                  const std::shared_ptr<MorrowDBC>&, bool) override
    {
    }
    void disconnectedConnectionDBC(const std::shared_ptr<MorrowDBC>&, bool) override {}

    // The two lists grow together, so the same index in both belongs to one request.
    QList<QStringList> requests;
    QList<bool> newTables;
    std::unique_ptr<QBWindowController> designer;
};

TEST_F(DesignerTest, TheTreesNewTableOpensTheCreateSheetThenTheDesigner)
{
    run({QStringLiteral("CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT)")});
    // Declared before the panel, the recorder is destroyed after it, since the panel holds only a
    // plain pointer to its delegate.
    AlterRecorder recorder;
    QBDatabaseTreeViewController panel;
    panel.setDelegate(&recorder);
    panel.initializeWithConnectionDetails(m_dbc);
    const QBDatabaseTreeEntryPointer root = panel.rootTreeEntries().first();
    const QBDatabaseTreeEntryPointer tables = root->childTreeEntries()->at(0);
    // The children are loaded in the background and the list is null until then, so it is tested
    // before its size is read.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return tables->childTreeEntries() && tables->childTreeEntries()->size() == 1; }));
    auto* model = qobject_cast<QBDatabaseTreeModel*>(panel.outlineView()->model());
    ASSERT_TRUE(model);
    // The commands of the helper go by the selected entry, so each one is preceded by a selection.
    auto select = [&](const QBDatabaseTreeEntryPointer& entry) {
        panel.outlineView()->selectionModel()->setCurrentIndex(model->indexForEntry(entry.get()),
                                                               QItemSelectionModel::ClearAndSelect);
    };
    auto* helper = qobject_cast<SQLiteDatabaseTreeContextHelper*>(tables->contextHelper());
    ASSERT_TRUE(helper);

    select(tables);
    helper->addNewTable(QVariant());
    auto* create = qobject_cast<SQLiteCreateTableWindowController*>(helper->createTableWindowController());
    ASSERT_TRUE(create);
    create->tableNameTextField()->setText(QStringLiteral("invoices"));
    create->onAccept();
    // Accepting the sheet first creates the table and only then asks for the designer, so the
    // request comes some time later.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return recorder.requests.size() == 1; }));
    EXPECT_EQ(recorder.requests.first(), QStringList{QStringLiteral("invoices")});
    EXPECT_TRUE(recorder.newTables.first());
    auto* designer = qobject_cast<SQLiteTableDesignerWindowController*>(recorder.designer.get());
    ASSERT_TRUE(designer);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !designer->isLoadingTable(); }));
    ASSERT_TRUE(designer->table());
    // The designer shows the one column that the create sheet gives a new table.
    EXPECT_EQ(designer->table()->columnNames(), QStringList{QStringLiteral("id")});

    // Nobody refreshes the tree here: the new table has to appear in it as a result of the
    // creation.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return tables->childTreeEntries() && tables->childTreeEntries()->size() == 2; }));
    QBDatabaseTreeEntryPointer customers;
    for (const auto& entry : *tables->childTreeEntries()) {
        if (entry->displayName() == QLatin1String("customers"))
            customers = entry;
    }
    ASSERT_TRUE(customers);
    select(customers);
    helper->alterTable(QVariant());
    // No wait is needed, because altering an existing table passes the request on directly.
    ASSERT_EQ(recorder.requests.size(), 2);
    EXPECT_EQ(recorder.requests.last(), QStringList{QStringLiteral("customers")});
    EXPECT_FALSE(recorder.newTables.last());
    designer = qobject_cast<SQLiteTableDesignerWindowController*>(recorder.designer.get());
    ASSERT_TRUE(designer);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !designer->isLoadingTable(); }));
    EXPECT_EQ(designer->table()->columnNames(), (QStringList{QStringLiteral("id"), QStringLiteral("name")}));
    recorder.designer.reset();
    panel.close();
}

// --- Create-table sheet -------------------------------------------------------

TEST_F(DesignerTest, CreateTableSheetCreatesTheTableOrSaysWhy)
{
    run({QStringLiteral("CREATE TABLE existing (id INTEGER)")});
    SQLiteCreateTableWindowController window;
    window.setDbc(m_dbc);
    int code = -1;
    window.beginSheetModalForWindow(&m_parent, [&](int response) { code = response; });
    bool finished = false;
    bool success = false;
    // The handler sets both flags on each attempt, and accept() clears only finished, which is
    // what it waits for.
    QObject::connect(&window, &SQLiteCreateTableWindowController::acceptFinished, [&](bool ok) {
        finished = true;
        success = ok;
    });
    auto accept = [&](const QString& name) {
        finished = false;
        window.tableNameTextField()->setText(name);
        window.onAccept();
        EXPECT_TRUE(MorrowTest::waitUntil([&] { return finished; }));
        return success;
    };

    // The blank name is refused before the database is asked, while the name in use is refused by
    // SQLite, whose own message the second alert shows. Neither closes the sheet.
    EXPECT_FALSE(accept(QStringLiteral("   ")));
    EXPECT_FALSE(accept(QStringLiteral("existing")));
    EXPECT_EQ(alertTexts(),
              (QStringList{QStringLiteral("Invalid table name / The table name you have entered is invalid."),
                           QStringLiteral("Failed to create table / table existing already exists")}));
    EXPECT_EQ(code, -1);
    // Only the outer white space is cut. The space inside stays, so the name my table has to be
    // quoted in the statement.
    EXPECT_TRUE(accept(QStringLiteral("  my table\n")));
    EXPECT_EQ(code, QBModalResponseOK);
    EXPECT_EQ(window.createdTablePath(), QStringList{QStringLiteral("my table")});
    // The column notnull is quoted because NOTNULL is also an operator in SQLite. The result
    // reads: id, INTEGER, not null, first column of the key.
    EXPECT_EQ(values(QStringLiteral("SELECT name || ' ' || type || ' ' || \"notnull\" || ' ' || pk FROM "
                                    "pragma_table_info('my table')")),
              QStringList{QStringLiteral("id INTEGER 1 1")});
}

TEST_F(DesignerTest, CreateTableSheetWritesTheImportColumnsSafely)
{
    SQLiteCreateTableWindowController window;
    window.setDbc(m_dbc);
    // Builds a column as the import hands it over, then passes it as the base type that the window
    // takes.
    auto column = [](const QString& name, const QString& type, bool nullable, bool key = false) {
        auto definition = std::make_shared<ImportColumnDefinition>();
        definition->setColumnName(name);
        definition->setDataType(type);
        definition->setIsNullable(nullable);
        definition->setIsPrimaryKey(key);
        return std::static_pointer_cast<MorrowTableColumnModel>(definition);
    };
    window.setDefaultColumns({column(QStringLiteral("name"), QStringLiteral("TEXT"), true),
                              column(QStringLiteral("it\"s"), QStringLiteral("varchar(20)"), false)});
    // Names are quoted only where they need it, and a double quote inside is doubled: it"s becomes
    // "it""s". The text is compared as a whole, line breaks and tabs included.
    EXPECT_EQ(window.createStatement(QStringLiteral("people")),
              QStringLiteral("CREATE TABLE people (\r\n\tname TEXT NULL,\r\n\t\"it\"\"s\" varchar(20) NOT NULL\r\n);"));
    // The key columns, in column order, are the table's key and never NULL.
    window.setDefaultColumns({column(QStringLiteral("region"), QStringLiteral("TEXT"), true, true),
                              column(QStringLiteral("name"), QStringLiteral("TEXT"), true),
                              column(QStringLiteral("my id"), QStringLiteral("integer"), false, true)});
    // The column region was given as nullable, yet it comes out as NOT NULL. SQLite would
    // otherwise accept NULL in a key column that is not an INTEGER PRIMARY KEY.
    EXPECT_EQ(window.createStatement(QStringLiteral("people")),
              QStringLiteral("CREATE TABLE people (\r\n\tregion TEXT NOT NULL,\r\n\tname TEXT NULL,\r\n\t\"my id\" "
                             "integer NOT NULL,\r\n\tPRIMARY KEY (region, \"my id\")\r\n);"));

    // A type cannot be quoted as a name can, so it goes into the statement as text. One that is
    // more than a type therefore yields no statement at all, with the reason in the error.
    window.setDefaultColumns({column(QStringLiteral("x"), QStringLiteral("TEXT); DROP TABLE people; --"), true)});
    QBError error;
    EXPECT_EQ(window.createStatement(QStringLiteral("people"), &error), QString());
    EXPECT_FALSE(error.isNull());
}

TEST_F(DesignerTest, ImportingIntoANewTableGoesThroughTheCreateSheet)
{
    run({QStringLiteral("CREATE TABLE existing (id INTEGER)")});
    ImportColumnMappingViewModel model(QStringLiteral("people.csv"), {QStringLiteral("name"), QStringLiteral("it's")});
    model.setDbConnectionDetails(m_dbc);
    model.setDataRows({{QStringLiteral("Ada"), QStringLiteral("36")}, {QStringLiteral("Grace"), QStringLiteral("45")}});
    model.onAppear();
    // Tables and types load separately, and the choice of a new table is made only after both have
    // arrived.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !model.isLoadingTables() && !model.isLoadingTypes(); }));
    model.setSelectedTableID(ImportColumnMappingViewModel::newTableID);
    // The model may delete the window once the sheet has ended. A QPointer then turns null, so the
    // later check does not touch a deleted object.
    QPointer<MorrowCreateTableWindowController> shown;
    // The presenter has to begin the sheet with the completion it is given, since that is how the
    // import learns that the table exists and goes on with the rows.
    model.setPresentCreateTableSheet([&](MorrowCreateTableWindowController* window,
                                         ImportColumnMappingViewModel::CreateTableCompletion completion) {
        shown = window;
        window->beginSheetModalForWindow(&m_parent, completion);
        auto* sqlite = qobject_cast<SQLiteCreateTableWindowController*>(window);
        ASSERT_TRUE(sqlite);
        sqlite->tableNameTextField()->setText(QStringLiteral("people"));
        sqlite->onAccept();
    });
    int response = -1;
    model.setOnComplete([&](int code) { response = code; });
    model.performImport();
    // The import ends in one of two ways, with a response or with an error message. Waiting for
    // either makes a failure show at once instead of after 20 seconds.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return response != -1 || model.errorMessage(); }, std::chrono::seconds(20)))
        << model.errorMessage().value_or(QString()).toStdString();
    EXPECT_FALSE(model.errorMessage()) << model.errorMessage().value_or(QString()).toStdString();
    EXPECT_TRUE(shown.isNull() || shown->windowHasClosed());
    EXPECT_EQ(values(QStringLiteral("SELECT name FROM pragma_table_info('people')")),
              (QStringList{QStringLiteral("name"), QStringLiteral("it's")}));
    EXPECT_EQ(values(QStringLiteral("SELECT name FROM people ORDER BY name")),
              (QStringList{QStringLiteral("Ada"), QStringLiteral("Grace")}));
}

// A CSV file of awkward values goes the whole way a user takes: read, NULL
// texts and empty fields as the panel chose, types proposed, the new table
// made by the create sheet, rows inserted. Every value reads back with the
// meaning it had in the file, and the proposed key is the table's key.
TEST_F(DesignerTest, ImportedValuesKeepTheirMeaningAndTheProposedKey)
{
    // The user's database holds a table already; the import makes new ones beside it.
    run({QStringLiteral("CREATE TABLE existing (id INTEGER)")});
    const QString csv = m_folder.filePath(QStringLiteral("values.csv"));
    {
        // The inner block closes the file, and so writes it out, before it is copied below.
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Each column holds one value that decides its type. 007 would lose its zeros as a number,
        // and 0x10 is no decimal number. The big number and 9223372036854775808 do not fit in 64
        // signed bits, and 1e400 is beyond a double, so these columns become text with all their
        // values. The column edge holds the largest and the smallest number that still fit, and it
        // stays numeric.
        file.write("id,code,hex,big,real,inf,edge,beyond,n,note\n"
                   "1,007,0x10,12345678901234567890,0.788767609596357,1e400,9223372036854775807,9223372036854775808,,\n"
                   "2,12,16,1,1.5,1,-9223372036854775808,1,4,NULL\n"
                   "3,5,1,2,2,2,0,2,5,null\n");
    }
    // What the columns up to beyond hold whatever the choices: texts stay
    // texts, numbers that fit stay exact numbers.
    const QStringList fixed{
        QStringLiteral("1 '007' '0x10' '12345678901234567890' 0.788767609596357 '1e400' 9223372036854775807 "
                       "'9223372036854775808'"),
        QStringLiteral("2 '12' '16' '1' 1.5 '1' -9223372036854775808 '1'"),
        QStringLiteral("3 '5' '1' '2' 2 '2' 0 '2'"),
    };
    // The expected values are written as quote() gives them: 'NULL' is the text and NULL the
    // missing value. The first flag makes empty fields null, the second the words NULL and null.
    struct Case {
        bool emptyAsNull;
        bool nullTexts;
        QStringList n;    // "", 4, 5
        QStringList note; // "", NULL, null
    };
    // The first flag also decides the type of n. When the empty field stays a text, the column
    // cannot be numeric, so 4 is stored as '4'. When it becomes null, the rest are numbers and 4
    // stays 4.
    const QList<Case> cases{
        {false, true, {"''", "'4'", "'5'"}, {"''", "NULL", "NULL"}},
        {true, true, {"NULL", "4", "5"}, {"NULL", "NULL", "NULL"}},
        {false, false, {"''", "'4'", "'5'"}, {"''", "'NULL'", "'null'"}},
        {true, false, {"NULL", "4", "5"}, {"NULL", "'NULL'", "'null'"}},
    };
    for (qsizetype index = 0; index < cases.size(); ++index) {
        const Case& test = cases.at(index);
        // Every case imports into a table of its own, t0 to t3, in the same database.
        const QString table = QStringLiteral("t%1").arg(index);
        const std::string label = table.toStdString();
        QBError error;
        // The import's own copy of the file, which its second reading removes.
        const QString copy = m_folder.filePath(table + QStringLiteral(".csv"));
        ASSERT_TRUE(QFile::copy(csv, copy));
        std::optional<QBImportSourceData> data =
            QBCSVImportHelper::readCSVFirstPass(copy, ',', true, test.emptyAsNull, test.nullTexts, nullptr, &error);
        ASSERT_TRUE(data) << error.localizedDescription().toStdString();
        ImportColumnMappingViewModel model(QStringLiteral("CSV"), data->columnNames);
        // The reader and the model are given the same two choices, as the types were worked out
        // under them and the rows are inserted under them.
        model.setTreatEmptyStringsAsNull(test.emptyAsNull);
        model.setTreatNullTextsAsNull(test.nullTexts);
        model.setDbConnectionDetails(m_dbc);
        model.setDataRows(data->rows);
        // The stream is passed on and the old pointer set to null in one step, so it has just one
        // owner.
        model.setRowStream(std::exchange(data->rowStream, nullptr), data->rowCount, data->types);
        model.onAppear();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !model.isLoadingTables() && !model.isLoadingTypes(); }));
        model.setSelectedTableID(ImportColumnMappingViewModel::newTableID);
        // The first column, with 1, 2 and 3, has to be proposed as the key. The check of the
        // finished table below relies on it.
        ASSERT_TRUE(model.columnMappings().first()->isPrimaryKey()) << label;
        model.setPresentCreateTableSheet([&](MorrowCreateTableWindowController* window,
                                             ImportColumnMappingViewModel::CreateTableCompletion completion) {
            window->beginSheetModalForWindow(&m_parent, completion);
            auto* sqlite = qobject_cast<SQLiteCreateTableWindowController*>(window);
            ASSERT_TRUE(sqlite);
            sqlite->tableNameTextField()->setText(table);
            sqlite->onAccept();
        });
        int response = -1;
        model.setOnComplete([&](int code) { response = code; });
        model.performImport();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return response != -1 || model.errorMessage(); }, std::chrono::seconds(20)))
            << label << ": " << alertTexts().join(u'\n').toStdString();
        ASSERT_FALSE(model.errorMessage()) << label << ": " << model.errorMessage().value_or(QString()).toStdString();

        EXPECT_EQ(values(QStringLiteral("SELECT name FROM pragma_table_info('%1') WHERE pk > 0").arg(table)),
                  QStringList{QStringLiteral("id")})
            << label;
        QStringList expected;
        // For the second row of the first case this joins the fixed part with '4' and NULL: 2 '12'
        // '16' '1' 1.5 '1' -9223372036854775808 '1' '4' NULL.
        for (int row = 0; row < 3; ++row)
            expected.append(fixed.at(row) + u' ' + test.n.at(row) + u' ' + test.note.at(row));
        // quote() shows how a value is stored as well as what it is: texts come in quotes, numbers
        // bare, and a missing value as NULL. A plain SELECT would show 12 and '12' alike.
        EXPECT_EQ(values(QStringLiteral("SELECT quote(id) || ' ' || quote(code) || ' ' || quote(hex) || ' ' || "
                                        "quote(big) || ' ' || quote(real) || ' ' || quote(inf) || ' ' || quote(edge) "
                                        "|| ' ' || quote(beyond) || ' ' || quote(n) || ' ' || quote(note) FROM %1 "
                                        "ORDER BY id")
                             .arg(table)),
                  expected)
            << label;
    }
}

// --- Preview ------------------------------------------------------------------

TEST(PreviewWindow, MarksExactlyWhatChanged)
{
    // The two texts have the same length and differ in one word, so one range of positions serves
    // both sides.
    auto change = std::make_shared<SQLiteChange>();
    change->setOrigionalSQL(QStringLiteral("SELECT old FROM t"));
    change->setUpdatedSQL(QStringLiteral("SELECT new FROM t"));
    PreviewWindowController preview;
    preview.setChange(change);
    preview.windowDidLoad();
    preview.markDifferences();
    auto background = [](QBTextView* view, int position) {
        QTextCursor cursor(view->document());
        // A text cursor without a selection gives the format of the character before it, so the
        // cursor goes one place past the character that is asked about.
        cursor.setPosition(position + 1);
        return cursor.charFormat().background().color();
    };
    // The text has 17 characters, and the changed word takes the positions 7 to 9, after "SELECT
    // ". Comparing with inWord checks both ways: the word is marked in full and nothing outside it
    // is.
    for (int i = 0; i < 17; ++i) {
        const bool inWord = i >= 7 && i < 10;
        EXPECT_EQ(background(preview.leftTextView(), i) == PreviewWindowController::deleteColor(), inWord) << i;
        EXPECT_EQ(background(preview.rightTextView(), i) == PreviewWindowController::addColor(), inWord) << i;
    }
    EXPECT_EQ(preview.getCode(), QStringLiteral("SELECT new FROM t"));

    // Unchanged SQL gets no marks at all.
    change->setUpdatedSQL(change->origionalSQL());
    // A fresh window is used, so no marks from the first comparison can remain.
    PreviewWindowController same;
    same.setChange(change);
    same.windowDidLoad();
    for (int i = 0; i < 17; ++i)
        EXPECT_NE(background(same.rightTextView(), i), PreviewWindowController::addColor()) << i;
}

// --- Screenshots -----------------------------------------------------------------

TEST_F(DesignerTest, Screenshots)
{
    run({QStringLiteral("CREATE TABLE customers (id INTEGER PRIMARY KEY AUTOINCREMENT, name VARCHAR(128) NOT NULL, "
                        "email TEXT UNIQUE, country CHAR(2) DEFAULT 'UK', balance DOUBLE DEFAULT 0, notes TEXT, "
                        "created_on TEXT DEFAULT CURRENT_TIMESTAMP)"),
         QStringLiteral("CREATE VIEW uk_customers AS\nSELECT id, name\nFROM customers\nWHERE country = 'UK'")});
    // The object has to be named to last until the test ends. A temporary would be gone after its
    // own statement.
    const SQLiteUITest::DarkEditorScreenshot look;
    // Saving a picture does not create folders. SCREENSHOT_DIR has to be a string literal, since
    // the paths below are joined to it at compile time.
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));

    auto designer = openDesigner(QStringLiteral("customers"));
    designer->resize(1024, 600);
    designer->show();
    designer->columnTableView()->selectRow(1);
    // Layout and painting happen in the event loop, so events run for a moment before the window
    // is captured.
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    EXPECT_TRUE(designer->grab().save(QStringLiteral(SCREENSHOT_DIR "/sqlite-table-designer.png")));

    designer->tableNameTextField()->setText(QStringLiteral("clients"));
    // The view names customers, so the rename asks for confirmation and brings up the second
    // window to capture.
    designer->onAccept();
    ConfirmChangesWindowController* confirm = designer->confirmChangesWindowController();
    ASSERT_TRUE(confirm);
    confirm->show();
    confirm->changesTableView()->selectRow(0);
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    EXPECT_TRUE(confirm->grab().save(QStringLiteral(SCREENSHOT_DIR "/sqlite-confirm-changes.png")));
    confirm->onPreview();
    PreviewWindowController* preview = confirm->previewWindowController();
    ASSERT_TRUE(preview);
    preview->resize(1280, 800);
    preview->show();
    MorrowTest::pumpEvents(std::chrono::milliseconds(300));
    EXPECT_TRUE(preview->grab().save(QStringLiteral(SCREENSHOT_DIR "/sqlite-change-preview.png")));
    // Both sheets are cancelled, the inner one first, so the rename never runs and the database
    // stays as it was made.
    preview->onCancel();
    confirm->onCancel();
    designer->hide();

    SQLiteCreateTableWindowController create;
    create.setDbc(m_dbc);
    // The name is there only for the picture. The sheet is never accepted, so no table is created.
    create.tableNameTextField()->setText(QStringLiteral("invoices"));
    create.show();
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    EXPECT_TRUE(create.grab().save(QStringLiteral(SCREENSHOT_DIR "/sqlite-create-table.png")));
    create.hide();
}

} // namespace
