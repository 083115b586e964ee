/*
 * Drives the schema pages of a database document (columns, indexes, triggers, foreign keys, DDL
 * and the tab that holds them) through their widgets and checks what ends up in a real SQLite
 * file. The fixture builds a small shop database, opens it as a document and counts the document's
 * load and save signals. A typical test hands a designer a table, makes an edit, waits for the
 * reload and the write-back, then reads the result over a separate connection. Tables are looked
 * up again after a change, because the document may hold a new schema by then. Alerts are
 * collected rather than shown, so tests can count and read them. The last tests write screenshots
 * in a dark theme.
 */
#include "AccessTestFile.h"
#include "Designer/SQLiteTableDesignerWindowController.h"
#include "Document/SQLiteDocument.h"
#include "SQLiteUITestSupport.h"
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
#include "SchemaTab/SQLiteForeignKeysViewController.h"
#include "SchemaTab/SQLiteForeignKeyWindowController.h"
#include "SchemaTab/SQLiteIndexDesignerViewController.h"
#include "SchemaTab/ColumnIndexEditorWindowController.h"
#include "SchemaTab/SQLiteStuctureViewController.h"
#include "SchemaTab/SQLiteTableColumnDesignerViewController.h"
#include "SchemaTab/SQLiteTableDetailsTabViewController.h"
#include "SchemaTab/SQLiteTriggersViewController.h"
#include "SchemaTab/SQLiteTriggerWindowController.h"
#include "MorrowTestSupport.h"
#include <QScopeGuard>
#include "MorrowChildProcess.h"
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/Theme/CoderTheme.h>
#include <MorrowSQLite/Files/SQLiteDeferredCopy.h>
#include <MorrowSQLite/MorrowSQLiteRegistration.h>
#include <MorrowSQLite/Schema/SQLiteForeignKeyColumnMapping.h>
#include <MorrowSQLite/Schema/SQLiteTable.h>
#include <MorrowSQLite/Schema/SQLiteTableColumn.h>
#include <MorrowSQLite/Schema/SQLiteTableForeignKey.h>
#include <MorrowSQLite/Schema/SQLiteTableIndex.h>
#include <MorrowSQLite/Schema/SQLiteTableTrigger.h>
#include <MorrowSQLite/Wrapper/SQLiteCursor.h>
#include <MorrowSQLite/Wrapper/SQLiteDatabase.h>
#include <QBSharedOSX/Editor/QBTextView.h>
#include <QBSharedOSX/Designer/MorrowDesignerTableView.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextCursor>

#include <gtest/gtest.h>

using namespace SQLiteUITest;

namespace {

// Runs one statement on its own read-only connection and returns the first column of the result as
// text, one entry per row. An empty list stands for a result without rows, and also for a file
// that could not be opened or a statement that gave no cursor.
QStringList queryColumn(const QString& path, const QString& sql)
{
    SQLiteDatabase db(path);
    QStringList values;
    if (!db.open(SQLiteDatabase::OpenReadOnly))
        return values;
    // The document may be writing the copy back at that moment.
    db.executeUpdate(QStringLiteral("PRAGMA busy_timeout = 5000"));
    auto cursor = db.executeQuery(sql);
    while (cursor && cursor->next())
        values.append(cursor->stringForColumnIndex(0));
    // The cursor goes before the connection is closed: an unfinished statement would keep the
    // SQLite connection, and with it a read lock, alive.
    cursor.reset();
    db.close();
    return values;
}

// Creates the database the fixture opens and returns its path. The tests rely on its exact
// contents, so changing a row, a name or the order of columns here changes their expected values.
QString makeSchemaShop(const QTemporaryDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("shop.sqlite"));
    SQLiteDatabase db(path);
    EXPECT_TRUE(db.open(SQLiteDatabase::OpenReadWrite | SQLiteDatabase::OpenCreate));
    // Several details serve one test each: Ada's NULL nickname makes NOT NULL fail there, "solo"
    // has a single column that cannot be dropped, and "pairs" has a two-column key that rules out
    // Auto Increment. The view reads "age", which blocks dropping that column. The two index names
    // differ in case, so that the search for a free name has to ignore case. Both people are over
    // 18, so the view returns two rows.
    for (const char* sql :
         {"CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT NOT NULL, nickname TEXT, age INTEGER)",
          "CREATE INDEX NewIndex0 ON people (name)", "CREATE INDEX newindex1 ON people (age DESC)",
          "CREATE TABLE pets (id INTEGER PRIMARY KEY, owner_id INTEGER, name varchar(40))",
          "CREATE TABLE solo (only_column TEXT)", "CREATE TABLE pairs (a INTEGER, b INTEGER, PRIMARY KEY (a, b))",
          "CREATE TRIGGER people_audit AFTER UPDATE ON people\nBEGIN\n  SELECT 1;\nEND",
          "CREATE VIEW adults AS SELECT * FROM people WHERE age >= 18",
          "INSERT INTO people (name, nickname, age) VALUES ('Ada', NULL, 36), ('Grace', 'Amazing', 45)",
          "INSERT INTO pets (owner_id, name) VALUES (1, 'Rex'), (2, 'Tom')"})
        EXPECT_TRUE(db.executeUpdate(QString::fromLatin1(sql))) << sql;
    db.close();
    return path;
}

// Opens a fresh shop database for each test and checks the database again afterwards. The counters
// and the alert list belong to this one document; a test that opens a second document cannot use
// waitForSchema for it.
class SQLiteSchemaTabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerMorrowSQLiteCore();
        MorrowApplicationPreferences::sharedInstance().setEnableTableRowCounts(false);
        m_path = makeSchemaShop(m_folder);
        m_document = SQLiteDocument::openDocumentWithURL(QUrl::fromLocalFile(m_path));
        // The shop has four tables and one view, hence five entries. If this times out the test
        // body is skipped, but TearDown still runs, which is why it checks the document pointer.
        ASSERT_TRUE(MorrowTest::waitUntil([this] { return m_document->tables().size() >= 5; }, std::chrono::seconds(20)));
        // Connected after the first tables have arrived, so that the counters follow later loads.
        // The lambdas capture the fixture, which is fine as long as TearDown deletes the document
        // before the fixture goes.
        QObject::connect(m_document, &SQLiteDocument::schemaLoaded, [this] { ++m_loads; });
        QObject::connect(m_document, &SQLiteDocument::savedToFile, [this](bool) { ++m_saves; });
    }

    void TearDown() override
    {
        // A change still on its way finishes first.
        MorrowTest::pumpEvents(std::chrono::milliseconds(400));
        // The alerts are printed just for a failed test, where a refused change often explains a
        // wait that ran out.
        if (HasFailure()) {
            for (const QBAlert& alert : m_dialogs.alerts)
                ADD_FAILURE() << "alert: " << alert.messageText.toStdString() << " / " << alert.informativeText.toStdString();
        }
        // Every change leaves a sound database behind.
        if (m_document && m_document->dbcSQLite()) {
            // Asked for here and not stored earlier, since the path moves from the user's file to
            // the copy with the first change.
            const QString copy = workingCopy();
            // SQLite answers integrity_check with the single row "ok" when it finds no problem,
            // and foreign_key_check with one row per violation, so the second list has to be
            // empty. A test that adds a foreign key must therefore leave matching parent rows.
            EXPECT_EQ(queryColumn(copy, QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
            EXPECT_EQ(queryColumn(copy, QStringLiteral("PRAGMA foreign_key_check")), QStringList());
        }
        delete m_document;
        // Lets events still queued at the deletion run while the alert collector and the folder
        // exist.
        MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    }

    // Looks the name up anew on each call. Tests call it again after a change instead of keeping
    // the pointer, so that the designer starts from the schema the document has just read.
    std::shared_ptr<SQLiteTable> table(const QString& name) const { return m_document->tableFromTableName(name); }
    // What the document reads: its copy, or the user's file until a change makes one.
    QString workingCopy() const { return SQLiteDeferredCopy::pathToRead(m_document->tempDatabasePath()); }
    QStringList query(const QString& sql) const { return queryColumn(workingCopy(), sql); }
    // Returns the CREATE text SQLite keeps for an object, or an empty string if there is no such
    // row. Tests use the empty string as proof that an index or trigger is gone or was not
    // created. The comparison is case-sensitive, and the name is put between single quotes as it
    // is, so it must not hold one itself.
    QString storedSQL(const QString& name) const
    {
        return query(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '%1'").arg(name)).value(0);
    }
    // Waits until the change reached the database and the document read its schema again.
    bool waitForSchema(const std::function<bool()>& predicate)
    {
        // The database is read only once the document has read it again: a
        // reader polling meanwhile would hold the lock the rebuild needs.
        // The write-back of the copy is awaited too: a rebuild started while
        // it reads the copy finds the database locked.
        const int loads = m_loads;
        // Both counters are sampled at the call. With 3 loads and 2 saves seen so far, it waits
        // for a 4th load and a 3rd save. Signals that arrived earlier do not count, so the call
        // has to follow the edit directly, with no event pumping in between.
        const int saves = m_saves;
        // The predicate is not polled: it runs once, after both signals have come, and not at all
        // when the wait times out. A state that settles later than the reload needs its own
        // waitUntil, as several tests do for the designer's rows.
        return MorrowTest::waitUntil([&] { return m_loads > loads && m_saves > saves; }, std::chrono::seconds(15))
               && predicate();
    }

    // Declared first and so destroyed last: the folder with the database is removed after the
    // members below are gone, and after TearDown has deleted the document.
    QTemporaryDir m_folder;
    QString m_path;
    // Tests address its alerts by position, so a position counts from the start of the test or
    // from the last time the list was cleared.
    Dialogs m_dialogs;
    SQLiteDocument* m_document = nullptr;
    // Raised by the signal handlers connected in SetUp and read by waitForSchema, which compares
    // them with earlier values and does not reset them.
    int m_loads = 0;
    int m_saves = 0;
};

} // namespace

// Checks the two directions of a default value: quotedDefault turns what was typed into what is
// stored, displayDefault turns what is stored into what the grid shows. Both are static, so no
// designer is needed.
TEST_F(SQLiteSchemaTabTest, ColumnDesignerShowsDefaultsAndQuotesTextDefaults)
{
    struct Case {
        QString typed;
        QString type;
        QString stored;
    };
    // Whether quotes are added depends on the column type. "abc" becomes 'abc' on varchar, text,
    // clob and char, which SQLite treats as text, but stays abc on integer. A quote typed at one
    // end gets its partner, a complete pair is left alone, and an empty entry stays empty on a
    // text column instead of turning into ''.
    for (const Case& c : QList<Case>{{QStringLiteral("abc"), QStringLiteral("varchar"), QStringLiteral("'abc'")},
                                     {QStringLiteral("abc"), QStringLiteral("TEXT"), QStringLiteral("'abc'")},
                                     {QStringLiteral("abc"), QStringLiteral("integer"), QStringLiteral("abc")},
                                     {QStringLiteral("42"), QStringLiteral("INTEGER"), QStringLiteral("42")},
                                     {QStringLiteral("'abc"), QStringLiteral("text"), QStringLiteral("'abc'")},
                                     {QStringLiteral("abc'"), QStringLiteral("clob"), QStringLiteral("'abc'")},
                                     {QStringLiteral("'abc'"), QStringLiteral("char"), QStringLiteral("'abc'")},
                                     // A quote inside stays part of the literal.
                                     {QStringLiteral("it's"), QStringLiteral("text"), QStringLiteral("'it''s'")},
                                     {QString(), QStringLiteral("text"), QString()}})
        EXPECT_EQ(SQLiteTableColumnDesignerViewController::quotedDefault(c.typed, c.type), c.stored)
            << c.typed.toStdString() << " on " << c.type.toStdString();

    // A column without a default that allows nulls shows NULL, since that is the value a new row
    // would get.
    SQLiteTableColumn column;
    column.setAllowsNulls(true);
    EXPECT_EQ(SQLiteTableColumnDesignerViewController::displayDefault(column), QStringLiteral("NULL"));
    // The outer quotes are dropped for display, so 'abc' shows as abc. An empty literal keeps its
    // quotes, because stripping them would leave a blank cell that looks like no default. A lone
    // quote is no pair and stays too.
    for (const auto& [stored, shown] : QList<std::pair<QString, QString>>{{QStringLiteral("'abc'"), QStringLiteral("abc")},
                                                                         {QStringLiteral("''"), QStringLiteral("''")},
                                                                         {QStringLiteral("\"\""), QStringLiteral("\"\"")},
                                                                         {QStringLiteral("'"), QStringLiteral("'")},
                                                                         {QStringLiteral("42"), QStringLiteral("42")}}) {
        column.setDefaultValue(stored);
        EXPECT_EQ(SQLiteTableColumnDesignerViewController::displayDefault(column), shown) << stored.toStdString();
    }
    EXPECT_EQ(SQLiteTableColumnDesignerViewController::suggestedColumnTypes(),
              (QStringList{"integer", "blob", "varchar", "char", "double", "float", "nvarchar", "text"}));
}

// Walks one designer through an ordinary table, a view, a system table and a reset, and checks
// after each which segments and cells can be used. The same object is reused on purpose, so that
// state left from the previous table would show up.
TEST_F(SQLiteSchemaTabTest, ColumnDesignerButtonsAndEditingFollowTheTable)
{
    SQLiteTableColumnDesignerViewController designer;
    designer.setDocument(m_document);
    MorrowSegmentedControl* buttons = designer.columnButtonsSegmentedControl();

    designer.setTable(table(QStringLiteral("people")));
    designer.reloadData();
    EXPECT_EQ(designer.numberOfRows(), 4);
    EXPECT_TRUE(buttons->isEnabledForSegment(0));
    // Nothing is selected yet, so the segments that act on a row have to wait for one, while
    // adding does not.
    EXPECT_FALSE(buttons->isEnabledForSegment(1));
    designer.columnTableView()->selectRow(0);
    EXPECT_TRUE(buttons->isEnabledForSegment(1));
    EXPECT_FALSE(buttons->isEnabledForSegment(2)) << "move up on the first row";
    EXPECT_TRUE(buttons->isEnabledForSegment(3));
    designer.columnTableView()->selectRow(3);
    EXPECT_TRUE(buttons->isEnabledForSegment(2));
    EXPECT_FALSE(buttons->isEnabledForSegment(3)) << "move down on the last row";
    EXPECT_TRUE(designer.shouldEditTableColumn(0, QStringLiteral("Field")));
    EXPECT_FALSE(designer.isCellEnabled(1, QStringLiteral("AutoIncrement"))) << "not in the key";
    EXPECT_TRUE(designer.isCellEnabled(0, QStringLiteral("AutoIncrement")));
    EXPECT_FALSE(designer.columnTableView()->isColumnHidden(3));
    // The rowid alias is never NULL, whatever it declares: nothing to allow.
    EXPECT_FALSE(designer.objectValue(0, QStringLiteral("AllowNull")).toBool());
    EXPECT_FALSE(designer.isCellEnabled(0, QStringLiteral("AllowNull")));
    // Belongs with the NULL rule: "id" cannot hold NULL, so its missing default shows as an empty
    // cell and not as NULL.
    EXPECT_EQ(designer.objectValue(0, QStringLiteral("Default")).toString(), QString());
    // "nickname" is declared without NOT NULL, so its box is ticked and can be changed, in
    // contrast to the key column in row 0.
    EXPECT_TRUE(designer.objectValue(2, QStringLiteral("AllowNull")).toBool());
    EXPECT_TRUE(designer.isCellEnabled(2, QStringLiteral("AllowNull")));

    // A view: nothing but name, type and length, and nothing to change.
    designer.setTable(table(QStringLiteral("adults")));
    designer.reloadData();
    // A row is selected first, so that the disabled segments are due to the view and not to a
    // missing selection.
    designer.columnTableView()->selectRow(1);
    for (int segment = 0; segment < 4; ++segment)
        EXPECT_FALSE(buttons->isEnabledForSegment(segment)) << segment;
    EXPECT_FALSE(designer.shouldEditTableColumn(0, QStringLiteral("Field")));
    // The grid has seven columns, 0 to 6. Hiding 3 to 6 leaves the name, type and length.
    for (int column = 3; column < 7; ++column)
        EXPECT_TRUE(designer.columnTableView()->isColumnHidden(column)) << column;
    EXPECT_FALSE(designer.columnTableView()->isColumnHidden(0));

    // A system table: all buttons off, check boxes and combo boxes disabled.
    auto master = std::make_shared<SQLiteTable>();
    // Built by hand with nothing set but its name and one column, so no document state can account
    // for the disabled controls.
    master->setName(QStringLiteral("sqlite_master"));
    master->addDefaultColumn(QStringLiteral("type"));
    designer.setTable(master);
    designer.reloadData();
    designer.columnTableView()->selectRow(0);
    for (int segment = 0; segment < 4; ++segment)
        EXPECT_FALSE(buttons->isEnabledForSegment(segment)) << segment;
    EXPECT_FALSE(designer.isCellEnabled(0, QStringLiteral("AllowNull")));
    EXPECT_FALSE(designer.isCellEnabled(0, QStringLiteral("DataType")));
    EXPECT_FALSE(designer.shouldEditTableColumn(0, QStringLiteral("Field")));

    // Add opens the table designer on a copy holding one new column.
    designer.setTable(table(QStringLiteral("people")));
    designer.reloadData();
    designer.onColumnSegment(SQLiteTableColumnDesignerViewController::AddSegment);
    SQLiteTableDesignerWindowController* window = designer.tableDesginerWindowController();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isNewColumn());
    // The window keeps a reference to the table it came from and edits a copy: the copy has five
    // columns while the designer's own table still has four. Leaving the sheet without saving
    // therefore has nothing to undo.
    EXPECT_EQ(window->origionalTable(), designer.table());
    ASSERT_EQ(window->table()->columns().size(), 5);
    EXPECT_EQ(window->table()->columns().last()->name(), QStringLiteral("NewColumn0"));
    EXPECT_EQ(window->table()->columns().last()->dataType(), QStringLiteral("char"));
    EXPECT_EQ(designer.table()->columns().size(), 4);
    window->endSheetWithReturnCode(0);

    // After a restore the designer drops its table: no rows are left, and even adding is off,
    // unlike the state with a table but no selection.
    designer.restoredFromVersions();
    EXPECT_EQ(designer.numberOfRows(), 0);
    EXPECT_FALSE(buttons->isEnabledForSegment(0));
}

// Each refused edit must raise its own alert and leave the stored CREATE text as it was. The first
// three refusals are decided at once, the fourth needs a look at the data.
TEST_F(SQLiteSchemaTabTest, ColumnDesignerRefusalsChangeNothing)
{
    SQLiteTableColumnDesignerViewController designer;
    designer.setDocument(m_document);
    const QString before = storedSQL(QStringLiteral("people"));

    designer.setTable(table(QStringLiteral("people")));
    designer.reloadData();
    // Row 1 is "name", which is outside the key. In "pairs" below, row 0 is in the key, but the
    // key has two columns, so the other message applies.
    designer.setObjectValue(1, QStringLiteral("AutoIncrement"), true);
    designer.setTable(table(QStringLiteral("pairs")));
    designer.setObjectValue(0, QStringLiteral("AutoIncrement"), true);
    designer.setTable(table(QStringLiteral("solo")));
    // The grid has to take over the rows of the new table before one of them can be selected;
    // deleting works on the selected row.
    designer.columnTableView()->gridModel()->reload();
    designer.columnTableView()->selectRow(0);
    designer.onDeleteColumn();
    // Stops the test if an alert is missing, because the positions read below would otherwise lie
    // outside the list.
    ASSERT_EQ(m_dialogs.alerts.size(), 3);
    EXPECT_EQ(m_dialogs.alerts.at(0).messageText,
              QStringLiteral("In order to set Auto Increment, the column must first be a primary key."));
    EXPECT_EQ(m_dialogs.alerts.at(1).messageText,
              QStringLiteral("Auto Increment can only be set only if there is a single primary key."));
    EXPECT_EQ(m_dialogs.alerts.at(2).messageText, QStringLiteral("You cannot remove the last column from an SQLite table."));

    // NOT NULL over a column that holds NULLs.
    designer.setTable(table(QStringLiteral("people")));
    designer.setObjectValue(2, QStringLiteral("AllowNull"), false);
    // Awaited, unlike the first three alerts, because the answer depends on the rows of the table:
    // Ada has no nickname.
    ASSERT_TRUE(MorrowTest::waitUntil([this] { return m_dialogs.alerts.size() == 4; }));
    EXPECT_EQ(m_dialogs.alerts.at(3).messageText,
              QStringLiteral("You must remove all nulls from the column before removing the 'Allow Null' option."));
    EXPECT_EQ(m_dialogs.alerts.at(3).informativeText, QStringLiteral("The column 'nickname' currently contains nulls."));

    // "null" on a column without a default, and an unchanged length, run nothing.
    designer.setObjectValue(2, QStringLiteral("Default"), QStringLiteral("null"));
    // "age" is declared without a length, so 0 describes what it already has.
    designer.setObjectValue(3, QStringLiteral("DataTypeLength"), QStringLiteral("0"));
    // Gives an unwanted change time to reach the database. Without the pause the comparison could
    // pass simply because it ran too early.
    MorrowTest::pumpEvents(std::chrono::milliseconds(300));
    EXPECT_EQ(storedSQL(QStringLiteral("people")), before);
    EXPECT_EQ(m_dialogs.alerts.size(), 4);
}

// Makes a chain of edits on one table: default, rename, NOT NULL, move, refused drop, accepted
// drop. Every step builds on the column order and names left by the one before, so steps cannot be
// swapped or removed without adjusting the row numbers that follow.
TEST_F(SQLiteSchemaTabTest, ColumnDesignerEditsRebuildTheTable)
{
    SQLiteTableColumnDesignerViewController designer;
    designer.setDocument(m_document);
    // Fetched again before each edit, as the document reads its schema again after a change.
    const auto people = [this] { return table(QStringLiteral("people")); };
    designer.setTable(people());

    // Typed without quotes on a TEXT column, so the stored text must contain 'abc', following the
    // rule for quotedDefault.
    designer.setObjectValue(2, QStringLiteral("Default"), QStringLiteral("abc"));
    ASSERT_TRUE(waitForSchema([&] { return storedSQL("people").contains(QStringLiteral("'abc'")); }))
        << storedSQL("people").toStdString();
    // Waited for separately: the designer takes over the reloaded table by itself, without
    // setTable, and may do so after the signals waitForSchema counts.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return designer.table()->columns().at(2)->defaultValue() == QStringLiteral("'abc'"); }));

    designer.setTable(people());
    designer.setObjectValue(2, QStringLiteral("Field"), QStringLiteral("alias"));
    // Reading Grace's nickname under the new name shows that the data moved along with the rename,
    // which the CREATE text alone would not prove.
    ASSERT_TRUE(waitForSchema([&] { return query("SELECT alias FROM people ORDER BY id").contains(QStringLiteral("Amazing")); }));

    // The allow-null change tells the delegate.
    struct Delegate : SQLiteTableDetailsDesignerDelegate {
        void tableStructureUpdated() override { ++told; }
        int told = 0;
    } delegate;
    // Set only now, so the default and rename edits above are not counted and the expected count
    // is exactly 1.
    designer.setDelegate(&delegate);
    designer.setTable(people());
    // This NOT NULL goes through, unlike the one on "nickname", since both ages are filled in.
    designer.setObjectValue(3, QStringLiteral("AllowNull"), false);
    ASSERT_TRUE(waitForSchema([&] { return delegate.told == 1; }));
    EXPECT_TRUE(storedSQL("people").contains(QStringLiteral("age INTEGER NOT NULL"), Qt::CaseInsensitive))
        << storedSQL("people").toStdString();

    // Dragging row 0 above row 3 puts it at index 2.
    designer.setTable(people());
    designer.columnTableView()->gridModel()->reload();
    // The second argument is the gap in front of which the row lands, counted before the row is
    // taken out. Taking out row 0 moves the gap from 3 to 2, so id, name, alias, age becomes name,
    // alias, id, age.
    designer.acceptDrop(0, 3);
    ASSERT_TRUE(waitForSchema([&] {
        return query("SELECT name FROM pragma_table_info('people') ORDER BY cid")
               == QStringList({"name", "alias", "id", "age"});
    })) << query("SELECT name FROM pragma_table_info('people') ORDER BY cid").join(',').toStdString();
    // The selection follows the moved column to its new index; it is awaited because the grid may
    // reload after the document.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return designer.columnTableView()->selectedRow() == 2; }));
    // Both rows must still be there after the moves and rebuilds.
    EXPECT_EQ(query("SELECT count(*) FROM people"), QStringList{QStringLiteral("2")});

    // Dropping a row where it is changes nothing.
    const QString before = storedSQL("people");
    designer.setTable(people());
    // The gaps just before and just after row 1 both mean its present place: 1 stays 1, and 2
    // becomes 1 once the row is taken out. Neither may start a rebuild.
    designer.acceptDrop(1, 1);
    designer.acceptDrop(1, 2);
    MorrowTest::pumpEvents(std::chrono::milliseconds(300));
    EXPECT_EQ(storedSQL("people"), before);

    // Removing a column the view reads is refused, as SQLite refuses it,
    // and changes nothing.
    designer.setTable(people());
    designer.columnTableView()->gridModel()->reload();
    // After the move above, row 3 is "age", the column the view filters on.
    designer.columnTableView()->selectRow(3);
    designer.onDeleteColumn();
    // Two alerts come in order: the question whether to drop the column, then SQLite's refusal
    // once the change has been tried.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_dialogs.alerts.size() == 2; }, std::chrono::seconds(15)));
    EXPECT_EQ(m_dialogs.alerts.at(0).messageText, QStringLiteral("Do you really want to drop the column 'age'?"));
    const QBAlert refusal = m_dialogs.alerts.at(1);
    // The two texts are joined, so the test does not depend on which of them carries the SQLite
    // message.
    EXPECT_TRUE(QString(refusal.messageText + refusal.informativeText).contains(QStringLiteral("error in view adults: no such column: age")))
        << refusal.messageText.toStdString() << " / " << refusal.informativeText.toStdString();
    EXPECT_TRUE(storedSQL("people").contains(QStringLiteral("age")));
    // Cleared so that the next question is at position 0 again.
    m_dialogs.alerts.clear();

    // Removing one nothing reads, after the confirmation.
    designer.setTable(people());
    designer.columnTableView()->gridModel()->reload();
    // In the order name, alias, id, age, row 1 is "alias".
    designer.columnTableView()->selectRow(1);
    designer.onDeleteColumn();
    ASSERT_EQ(m_dialogs.alerts.size(), 1);
    EXPECT_EQ(m_dialogs.alerts.at(0).messageText, QStringLiteral("Do you really want to drop the column 'alias'?"));
    ASSERT_TRUE(waitForSchema([&] { return !storedSQL("people").contains(QStringLiteral("alias")); }));
    // The view selects * and filters on "age", so it must still work without "alias" and return
    // both people.
    EXPECT_EQ(query("SELECT count(*) FROM adults"), QStringList{QStringLiteral("2")});
}

// Follows one index designer through adding, a refused accept, a cancel and a removal. The editor
// sheet is fetched from the designer again after it is opened, since the pointer belongs to that
// opening.
TEST_F(SQLiteSchemaTabTest, IndexDesignerProposesTheFirstFreeNameAndSavesTheIndex)
{
    SQLiteIndexDesignerViewController designer;
    designer.setDocument(m_document);
    designer.setTable(table(QStringLiteral("people")));
    EXPECT_EQ(designer.numberOfRows(), 2);
    // The order in which the two indexes are listed is not part of the test, so the row of the
    // descending one is looked up by name.
    const int descending = designer.objectValue(0, QStringLiteral("Name")).toString() == QStringLiteral("newindex1") ? 0 : 1;
    EXPECT_EQ(designer.objectValue(descending, QStringLiteral("Columns")).toString(), QStringLiteral("age DESC"));
    EXPECT_EQ(designer.viewTitle(), QStringLiteral("Indexes"));

    designer.onIndexSegment(SQLiteIndexDesignerViewController::AddSegment);
    ColumnIndexEditorWindowController* editor = designer.columnIndexEditorWindowController();
    ASSERT_TRUE(editor);
    // NewIndex0 is taken, and newindex1 takes number 1 as well, because SQLite does not tell index
    // names apart by case. The first free number is 2.
    EXPECT_EQ(editor->indexNameTextField()->text(), QStringLiteral("NewIndex2"));
    EXPECT_EQ(editor->objectValue(0, QStringLiteral("Column")).toString(), QStringLiteral("id"));
    EXPECT_EQ(editor->objectValue(0, QStringLiteral("SortOrder")).toString(), QStringLiteral("ASC"));
    // Column at position 1 (name), no sort order, a collation; then unique.
    editor->setObjectValue(0, QStringLiteral("Column"), 1);
    // The column and the sort order are set by their position in the pop-up, the collation by its
    // text. Position 0 of the sort orders is the empty entry.
    editor->setObjectValue(0, QStringLiteral("SortOrder"), 0);
    editor->setObjectValue(0, QStringLiteral("Collation"), QStringLiteral("NOCASE"));
    // A unique index can be built here because Ada and Grace differ even when case is ignored, as
    // NOCASE does.
    editor->indexUniqueButton()->setChecked(true);
    editor->onAccept();
    ASSERT_TRUE(waitForSchema([&] {
        return storedSQL(QStringLiteral("NewIndex2")).contains(QStringLiteral("UNIQUE"), Qt::CaseInsensitive);
    }));
    EXPECT_TRUE(storedSQL(QStringLiteral("NewIndex2")).contains(QStringLiteral("NOCASE"))) << storedSQL("NewIndex2").toStdString();
    // The designer has to show the third index without being given the table again.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return designer.numberOfRows() == 3; }));

    // An index without columns is not accepted; cancelling changes nothing.
    designer.setTable(table(QStringLiteral("people")));
    designer.indexTableView()->selectRow(0);
    designer.onIndexSegment(SQLiteIndexDesignerViewController::EditSegment);
    editor = designer.columnIndexEditorWindowController();
    ASSERT_TRUE(editor);
    // Whichever index is in row 0, it has a single column, so removing that one leaves the editor
    // empty.
    editor->indexTableView()->selectRow(0);
    editor->onColumnSegmentedControl(1);
    EXPECT_EQ(editor->numberOfRows(), 0);
    editor->onAccept();
    // A refused accept keeps the sheet open, which the cancel below needs.
    EXPECT_FALSE(editor->windowHasClosed());
    ASSERT_EQ(m_dialogs.alerts.size(), 1);
    EXPECT_EQ(m_dialogs.alerts.first().messageText, QStringLiteral("An index needs at least one column."));
    m_dialogs.alerts.clear();
    // A changed name together with the removed column gives the cancel something to discard; the
    // query after it must not find the new name.
    editor->indexNameTextField()->setText(QStringLiteral("renamed"));
    editor->onCancel();
    MorrowTest::pumpEvents(std::chrono::milliseconds(200));
    EXPECT_EQ(query("SELECT name FROM sqlite_master WHERE name = 'renamed'"), QStringList());

    // A lower-case sort order shows as "ASC".
    auto lower = std::make_shared<SQLiteTableIndex>();
    lower->addColumn(table(QStringLiteral("people"))->columns().first(), QStringLiteral("asc"), QString());
    // Used without a document or a table: showing an index needs no more than the index itself.
    ColumnIndexEditorWindowController sheet;
    sheet.setIndex(lower);
    EXPECT_EQ(sheet.objectValue(0, QStringLiteral("SortOrder")).toString(), QStringLiteral("ASC"));

    // Removing asks nothing.
    designer.setTable(table(QStringLiteral("people")));
    designer.indexTableView()->selectRow(0);
    // Read before the removal, because afterwards row 0 shows a different index.
    const QString removed = designer.objectValue(0, QStringLiteral("Name")).toString();
    designer.onIndexSegment(SQLiteIndexDesignerViewController::RemoveSegment);
    ASSERT_TRUE(waitForSchema([&] { return storedSQL(removed).isEmpty(); })) << removed.toStdString();
    EXPECT_TRUE(m_dialogs.alerts.isEmpty());

    // A view: nothing to press.
    designer.setTable(table(QStringLiteral("adults")));
    // SQLite does not allow indexes on views, so adding is disabled here as well.
    for (int segment = 0; segment < 3; ++segment)
        EXPECT_FALSE(designer.indexButtonsSegmentedControl()->isEnabledForSegment(segment));
}

// A contacts application's file, made by sqlite3: the Indexes list shows the
// indexes SQLite keeps for the table's UNIQUE constraints beside its own,
// marks the partial one, and offers no edit or removal of a constraint's
// index, which the constraint makes; a change of the table keeps them all.
TEST_F(SQLiteSchemaTabTest, TheIndexesListShowsConstraintsIndexesAndMarksPartialOnes)
{
    // A second file in the fixture's folder. The fixture's own document stays open beside it, and
    // its counters say nothing about this one.
    const QString path = m_folder.filePath(QStringLiteral("contacts.sqlite"));
    // Needs the sqlite3 command-line program. SQLite numbers the automatic indexes in the order of
    // the constraints: email gets 1, the pair (phone, deleted) gets 2. The INTEGER PRIMARY KEY of
    // "contacts" is the rowid and gets none, while the TEXT key of "tags" does.
    ASSERT_TRUE(MorrowTest::ChildProcess()
                    .run(QStringLiteral("sqlite3"),
                         {QStringLiteral("-batch"), path,
                          QStringLiteral("CREATE TABLE contacts (id INTEGER PRIMARY KEY, email TEXT UNIQUE, phone TEXT, deleted INTEGER,"
                                         " UNIQUE (phone, deleted));"
                                         "CREATE INDEX contacts_live ON contacts (email) WHERE deleted = 0;"
                                         "CREATE TABLE tags (name TEXT PRIMARY KEY, color TEXT);"
                                         "INSERT INTO contacts (email, phone, deleted) VALUES ('ada@example.org', '1', 0);")})
                    .ok);
    SQLiteDocument* document = SQLiteDocument::openDocumentWithURL(QUrl::fromLocalFile(path));
    // Deletes the second document on any way out, including a failed ASSERT. The guard is declared
    // before the designer, so the designer is destroyed first and does not outlive the document it
    // uses.
    const auto close = qScopeGuard([&] {
        MorrowTest::pumpEvents(std::chrono::milliseconds(400));
        delete document;
    });
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return document->tables().size() >= 2; }, std::chrono::seconds(20)));
    SQLiteIndexDesignerViewController designer;
    designer.setDocument(document);
    // Writes each row as one line, with the flags as 0 or 1, and sorts the lines, so that the
    // comparison covers the contents and not the order of the list.
    const auto rows = [&] {
        QStringList shown;
        for (int row = 0; row < designer.numberOfRows(); ++row)
            shown.append(QStringLiteral("%1 (%2) unique %3 partial %4")
                             .arg(designer.objectValue(row, QStringLiteral("Name")).toString(),
                                  designer.objectValue(row, QStringLiteral("Columns")).toString())
                             .arg(designer.objectValue(row, QStringLiteral("Unique")).toBool())
                             .arg(designer.objectValue(row, QStringLiteral("Partial")).toBool()));
        shown.sort();
        return shown;
    };
    designer.setTable(document->tableFromTableName(QStringLiteral("contacts")));
    const QStringList contacts{QStringLiteral("contacts_live (email) unique 0 partial 1"),
                               QStringLiteral("sqlite_autoindex_contacts_1 (email) unique 1 partial 0"),
                               QStringLiteral("sqlite_autoindex_contacts_2 (phone, deleted) unique 1 partial 0")};
    EXPECT_EQ(rows(), contacts);
    designer.setTable(document->tableFromTableName(QStringLiteral("tags")));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("sqlite_autoindex_tags_1 (name) unique 1 partial 0")});
    designer.indexTableView()->selectRow(0);
    // Called directly so that the segments match the selected row before they are checked.
    designer.updateListState();
    EXPECT_TRUE(designer.indexButtonsSegmentedControl()->isEnabledForSegment(SQLiteIndexDesignerViewController::AddSegment));
    // SQLite refuses to drop an index that belongs to a UNIQUE or PRIMARY KEY constraint; it goes
    // only when the table definition changes.
    EXPECT_FALSE(designer.indexButtonsSegmentedControl()->isEnabledForSegment(SQLiteIndexDesignerViewController::RemoveSegment));
    EXPECT_FALSE(designer.indexButtonsSegmentedControl()->isEnabledForSegment(SQLiteIndexDesignerViewController::EditSegment));

    // Removing the table's own index rebuilds nothing of the constraints'.
    designer.setTable(document->tableFromTableName(QStringLiteral("contacts")));
    // Stays -1 when no row matches, which the ASSERT below catches before a row is selected.
    int live = -1;
    for (int row = 0; row < designer.numberOfRows(); ++row)
        live = designer.objectValue(row, QStringLiteral("Name")).toString() == QStringLiteral("contacts_live") ? row : live;
    ASSERT_GE(live, 0);
    designer.indexTableView()->selectRow(live);
    designer.onIndexSegment(SQLiteIndexDesignerViewController::RemoveSegment);
    // Reads the index names with a separate sqlite3 process, sorted and joined by commas. The path
    // is worked out at each call, since the removal itself may switch the document from the user's
    // file to a copy.
    const auto indexes = [&] {
        return MorrowTest::ChildProcess()
            .run(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), SQLiteDeferredCopy::pathToRead(document->tempDatabasePath()),
                                             QStringLiteral("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master "
                                                            "WHERE type = 'index' AND tbl_name = 'contacts' ORDER BY name);")})
            .standardOutput.trimmed();
    };
    // Polls the file instead of calling waitForSchema, whose counters are tied to the fixture's
    // document.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return indexes() == "sqlite_autoindex_contacts_1,sqlite_autoindex_contacts_2"; },
                                      std::chrono::seconds(20)))
        << indexes().toStdString();
    // The alert text is taken only if there is one, because first() must not be called on an empty
    // list.
    EXPECT_TRUE(m_dialogs.alerts.isEmpty()) << (m_dialogs.alerts.isEmpty() ? std::string() : m_dialogs.alerts.first().informativeText.toStdString());
}

// A trigger the database refuses: its error is shown, and its sheet comes
// back with the text as typed, so nothing typed is lost; a corrected text
// then saves.
TEST_F(SQLiteSchemaTabTest, ARefusedTriggerComesBackInItsSheet)
{
    SQLiteTriggersViewController designer;
    designer.setDocument(m_document);
    designer.setTable(table(QStringLiteral("pets")));
    designer.addTrigger();
    SQLiteTriggerWindowController* sheet = designer.triggerWindowController();
    ASSERT_TRUE(sheet);
    // The sheet may fill in its proposed text after it has opened. Waiting for that keeps it from
    // mixing with the text set below.
    ASSERT_TRUE(MorrowTest::waitUntil([sheet] { return !sheet->triggerQueryTextView()->string().isEmpty(); }));
    // The misspelt SELEC makes SQLite itself report a syntax error, so the refusal comes from the
    // database and not from a check in the sheet.
    const QString typed = QStringLiteral("CREATE TRIGGER pets_typo AFTER INSERT ON pets\nBEGIN\n  SELEC 1;\nEND");
    sheet->triggerQueryTextView()->setString(typed);
    sheet->onAccept();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !m_dialogs.alerts.isEmpty(); }, std::chrono::seconds(20)));
    EXPECT_TRUE(m_dialogs.alerts.first().messageText.contains(QStringLiteral("syntax error")))
        << m_dialogs.alerts.first().messageText.toStdString();
    EXPECT_FALSE(sheet->windowHasClosed());
    // It must be the same sheet object, still open, and not a new one filled with a copy of the
    // text.
    EXPECT_EQ(designer.triggerWindowController(), sheet);
    EXPECT_EQ(sheet->triggerQueryTextView()->string(), typed);
    EXPECT_EQ(storedSQL(QStringLiteral("pets_typo")), QString());

    // The search text ends with a space, so it matches just the misspelt word. A copy is changed
    // because "typed" is const and still holds what the first attempt sent.
    sheet->triggerQueryTextView()->setString(QString(typed).replace(QStringLiteral("SELEC "), QStringLiteral("SELECT ")));
    sheet->onAccept();
    ASSERT_TRUE(waitForSchema([&] { return !storedSQL(QStringLiteral("pets_typo")).isEmpty(); }));
    EXPECT_TRUE(sheet->windowHasClosed());
    // Still the one alert from the first attempt: the corrected text raised none.
    EXPECT_EQ(m_dialogs.alerts.size(), 1);
    EXPECT_EQ(table(QStringLiteral("pets"))->triggers().size(), 1);
}

// Covers the proposed trigger, an edit that renames it, the one-line display, a cancel and a
// removal. The steps share "pets", which has no trigger at the start and one after each save.
TEST_F(SQLiteSchemaTabTest, TriggerDesignerDefaultTriggerLetsInsertWork)
{
    SQLiteTriggersViewController designer;
    designer.setDocument(m_document);
    designer.setTable(table(QStringLiteral("pets")));
    EXPECT_EQ(designer.numberOfRows(), 0);
    EXPECT_TRUE(designer.triggerSegmentedControl()->isEnabledForSegment(0));

    designer.addTrigger();
    SQLiteTriggerWindowController* sheet = designer.triggerWindowController();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(MorrowTest::waitUntil([sheet] { return !sheet->triggerQueryTextView()->string().isEmpty(); }));
    // Accepts the proposed text unchanged, to see that SQLite takes it as it is.
    sheet->onAccept();
    ASSERT_TRUE(waitForSchema([&] { return !storedSQL(QStringLiteral("NewTrigger0")).isEmpty(); }));
    // Inserts into "pets" over a separate connection, so a trigger body that broke inserts would
    // make the statement fail. The connection is closed again before the next edit, as an open one
    // could hold a lock the change needs.
    SQLiteDatabase db(workingCopy());
    ASSERT_TRUE(db.open(SQLiteDatabase::OpenReadWrite));
    db.executeUpdate(QStringLiteral("PRAGMA busy_timeout = 5000"));
    EXPECT_TRUE(db.executeUpdate(QStringLiteral("INSERT INTO pets (owner_id, name) VALUES (1, 'Kit')")))
        << db.lastErrorMessage().toStdString();
    db.close();

    // The name comes from the text; IF NOT EXISTS is no name.
    designer.setTable(table(QStringLiteral("pets")));
    ASSERT_EQ(designer.numberOfRows(), 1);
    designer.editTriggerAtRow(0);
    sheet = designer.triggerWindowController();
    ASSERT_TRUE(MorrowTest::waitUntil([sheet] { return !sheet->triggerQueryTextView()->string().isEmpty(); }));
    sheet->triggerQueryTextView()->setString(QStringLiteral(
        "CREATE TRIGGER IF NOT EXISTS pets_named\nAFTER DELETE ON pets\nBEGIN\n  SELECT 2;\nEND"));
    sheet->onAccept();
    // The name is read from the typed text during the accept, before the database has been
    // reloaded. Taking the word after TRIGGER would give IF here.
    EXPECT_EQ(sheet->trigger()->name(), QStringLiteral("pets_named"));
    ASSERT_TRUE(waitForSchema([&] { return !storedSQL(QStringLiteral("pets_named")).isEmpty(); }));
    // The edit replaces the old trigger: one remains although its name changed from NewTrigger0 to
    // pets_named.
    ASSERT_EQ(table(QStringLiteral("pets"))->triggers().size(), 1);

    // One line in the grid; carriage returns stay.
    EXPECT_EQ(SQLiteTriggersViewController::singleLineSQL(QStringLiteral("  CREATE TRIGGER t\r\nBEGIN\nEND \n")),
              QStringLiteral("CREATE TRIGGER t\r BEGIN END"));
    designer.setTable(table(QStringLiteral("people")));
    EXPECT_EQ(designer.objectValue(0, QStringLiteral("triggerName")), QStringLiteral("people_audit"));
    // Each line feed becomes one space and the indentation stays, so the line break and the two
    // spaces before SELECT show as three spaces.
    EXPECT_EQ(designer.objectValue(0, QStringLiteral("TRIGGERSQL")),
              QStringLiteral("CREATE TRIGGER people_audit AFTER UPDATE ON people BEGIN   SELECT 1; END"));
    // A column identifier the grid does not know comes back as its own text.
    EXPECT_EQ(designer.objectValue(0, QStringLiteral("other")), QStringLiteral("other"));

    // Cancel changes nothing; removing asks nothing.
    designer.editTriggerAtRow(0);
    sheet = designer.triggerWindowController();
    // The changed text is valid SQL, so if the cancel let it through, a trigger named "changed"
    // would be found below.
    sheet->triggerQueryTextView()->setString(QStringLiteral("CREATE TRIGGER changed AFTER INSERT ON people BEGIN SELECT 3; END"));
    sheet->onCancel();
    designer.setTable(table(QStringLiteral("pets")));
    designer.removeTriggerAtRow(0);
    // The removal runs a full reload and save, which also gives the cancelled edit time to show up
    // if it had been applied.
    ASSERT_TRUE(waitForSchema([&] { return storedSQL(QStringLiteral("pets_named")).isEmpty(); }));
    EXPECT_EQ(storedSQL(QStringLiteral("changed")), QString());
    EXPECT_TRUE(m_dialogs.alerts.isEmpty());

    // A view keeps add; a system table has none.
    designer.setTable(table(QStringLiteral("adults")));
    // SQLite allows INSTEAD OF triggers on views, so adding stays possible here, unlike for
    // indexes and foreign keys.
    EXPECT_TRUE(designer.triggerSegmentedControl()->isEnabledForSegment(0));
    designer.setTable(nullptr);
    EXPECT_EQ(designer.numberOfRows(), 0);
    EXPECT_FALSE(designer.triggerSegmentedControl()->isEnabledForSegment(0));
}

// Builds a foreign key in the sheet, saves it, and follows it into SQLite, the DDL text and the
// grid, then cancels an edit and removes the key.
TEST_F(SQLiteSchemaTabTest, ForeignKeyDesignerWritesTheClauseAfterReferences)
{
    SQLiteForeignKeysViewController designer;
    designer.setDocument(m_document);
    designer.setTable(table(QStringLiteral("pets")));
    EXPECT_EQ(designer.viewTitle(), QStringLiteral("Foreign Keys"));
    designer.addForeignKey();
    SQLiteForeignKeyWindowController* sheet = designer.foreignKeyWindowController();
    ASSERT_TRUE(sheet);
    // The new key targets the table itself and pairs its first column with nothing.
    EXPECT_EQ(sheet->tableComboBox()->currentText(), QStringLiteral("pets"));
    EXPECT_EQ(sheet->objectValue(0, QStringLiteral("localColumn")), QStringLiteral("id"));
    EXPECT_EQ(sheet->objectValue(0, QStringLiteral("targetColumn")), QString());
    EXPECT_EQ(sheet->localTableComboBox()->currentText(), QStringLiteral("pets"));

    sheet->tableComboBox()->setCurrentText(QStringLiteral("people"));
    // Choosing a table updates the key at once, and the list of target columns follows it: these
    // are the columns of "people", not of "pets".
    EXPECT_EQ(sheet->foreignKey()->targetTable(), QStringLiteral("people"));
    EXPECT_EQ(sheet->popUpItems(QStringLiteral("targetColumn")), (QStringList{"id", "name", "nickname", "age"}));
    // Values are positions in the pop-up lists: 1 is "owner_id" in "pets", 0 is "id" in "people".
    // The -1 stands for no choice and must leave the "id" set just before in place.
    sheet->setObjectValue(0, QStringLiteral("localColumn"), 1);
    sheet->setObjectValue(0, QStringLiteral("targetColumn"), 0);
    sheet->setObjectValue(0, QStringLiteral("targetColumn"), -1);
    EXPECT_EQ(sheet->objectValue(0, QStringLiteral("localColumn")), QStringLiteral("owner_id"));
    EXPECT_EQ(sheet->objectValue(0, QStringLiteral("targetColumn")), QStringLiteral("id"));
    // Free text that ends up behind the REFERENCES part of the column pair.
    sheet->actionTextField()->setText(QStringLiteral("ON DELETE CASCADE"));
    sheet->onAccept();
    ASSERT_TRUE(waitForSchema([&] { return storedSQL(QStringLiteral("pets")).contains(QStringLiteral("REFERENCES")); }));
    // Asks SQLite how it understood the key. CASCADE in the answer shows that the clause was
    // parsed as the delete action and not merely stored as text. The quoted names are needed
    // because table, from and to are SQL keywords. The pets belong to people 1 and 2, so the check
    // in TearDown finds no orphans.
    EXPECT_EQ(query("SELECT \"table\" || ':' || \"from\" || ':' || \"to\" || ':' || on_delete FROM pragma_foreign_key_list('pets')"),
              QStringList{QStringLiteral("people:owner_id:id:CASCADE")});
    ASSERT_EQ(table(QStringLiteral("pets"))->foreignKeys().size(), 1);

    // The DDL shows the clause right after the REFERENCES part.
    SQLiteStuctureViewController ddl(m_document);
    ddl.setTable(table(QStringLiteral("pets")));
    // One or more spaces are accepted before the clause, but nothing else may stand there; the
    // brackets are escaped because they are literal.
    EXPECT_TRUE(ddl.generateStructure().contains(QRegularExpression(QStringLiteral("REFERENCES people \\(id\\) +ON DELETE CASCADE"))))
        << ddl.generateStructure().toStdString();

    // The grid lists the key; a key without a target shows "Invalid Table".
    designer.setTable(table(QStringLiteral("pets")));
    EXPECT_EQ(designer.objectValue(0, QStringLiteral("localColumns")), QStringLiteral("owner_id"));
    EXPECT_EQ(designer.objectValue(0, QStringLiteral("targetTable")), QStringLiteral("people"));
    EXPECT_EQ(designer.objectValue(0, QStringLiteral("targetColumns")), QStringLiteral("id"));
    // Works on a copy, so that clearing the target does not alter the table the document holds.
    auto orphan = table(QStringLiteral("pets"))->copyTable();
    orphan->foreignKeys().first()->setTargetTable(QString());
    designer.setTable(orphan);
    EXPECT_EQ(designer.objectValue(0, QStringLiteral("targetTable")), QStringLiteral("Invalid Table"));

    // Cancel after edits changes nothing; removing asks nothing.
    designer.setTable(table(QStringLiteral("pets")));
    designer.editForeignKeyAtRow(0);
    sheet = designer.foreignKeyWindowController();
    // Changes the column pairs as well as the clause before the cancel, so both kinds of edit have
    // to be discarded.
    sheet->onForeignKeySegmentedControl(0);
    sheet->actionTextField()->setText(QStringLiteral("ON UPDATE SET NULL"));
    sheet->onCancel();
    // The remove segment is enabled just for a selected key, and the removal acts on that row.
    designer.foreignKeyTableView()->selectRow(0);
    EXPECT_TRUE(designer.foreignKeySegmentedControl()->isEnabledForSegment(1));
    designer.onForeignKeysSegmentedController(SQLiteForeignKeysViewController::RemoveSegment);
    ASSERT_TRUE(waitForSchema([&] { return !storedSQL(QStringLiteral("pets")).contains(QStringLiteral("REFERENCES")); }));
    EXPECT_TRUE(m_dialogs.alerts.isEmpty());

    designer.setTable(table(QStringLiteral("adults")));
    // Selecting changes nothing here, since a view has no foreign keys to list; the three
    // segments, including add, stay off.
    designer.foreignKeyTableView()->selectRow(0);
    for (int segment = 0; segment < 3; ++segment)
        EXPECT_FALSE(designer.foreignKeySegmentedControl()->isEnabledForSegment(segment));
}

// The three lower designers share one header. Selecting a tab moves that designer's buttons into
// the header and takes the previous ones out, which the parent widgets reveal.
TEST_F(SQLiteSchemaTabTest, DetailsTabHeaderFollowsTheBottomTab)
{
    SQLiteTableDetailsTabViewController tab(m_document);
    tab.setTable(table(QStringLiteral("people")));
    tab.resize(900, 600);
    tab.show();
    // The split view gets its sizes during the first layout, so they are measured after it.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return tab.didFinishInitialLayout(); }));
    EXPECT_EQ(tab.tabBar()->count(), 3);
    EXPECT_EQ(tab.tabBar()->tabToolTip(1), QStringLiteral("Foreign Keys"));
    EXPECT_EQ(tab.tabTitleTextField()->text(), QStringLiteral("INDEXES"));
    EXPECT_EQ(tab.tableIndexDesignerViewController()->numberOfRows(), 2);
    EXPECT_EQ(tab.tableDesignerViewController()->numberOfRows(), 4);
    const QList<int> sizes = tab.mainSplitView()->sizes();
    // Equal halves within two pixels, which leaves room for rounding.
    EXPECT_LE(std::abs(sizes.at(0) - sizes.at(1)), 2) << sizes.at(0) << " " << sizes.at(1);

    tab.selectTab(1);
    EXPECT_EQ(tab.tabTitleTextField()->text(), QStringLiteral("FOREIGN KEYS"));
    EXPECT_EQ(tab.tabView()->currentIndex(), 1);
    EXPECT_EQ(tab.tableForeignKeyViewController()->foreignKeySegmentedControl()->parentWidget(),
              tab.accessoryContainerView());
    EXPECT_NE(tab.tableIndexDesignerViewController()->indexButtonsSegmentedControl()->parentWidget(),
              tab.accessoryContainerView());

    // Each designer fills the header with its own title and buttons; no
    // tab's index changes nothing.
    tab.selectTab(2);
    EXPECT_EQ(tab.tabTitleTextField()->text(), QStringLiteral("TRIGGERS"));
    EXPECT_EQ(tab.designerForTab(2), tab.tableTriggersViewController());
    EXPECT_NE(tab.tableForeignKeyViewController()->foreignKeySegmentedControl()->parentWidget(),
              tab.accessoryContainerView());
    // The tabs are 0 to 2. An index outside that range must leave the header as it is, and
    // designerForTab answers with a null pointer.
    tab.updateTitleAndAccessoryForTabIndex(7);
    EXPECT_EQ(tab.tabTitleTextField()->text(), QStringLiteral("TRIGGERS"));
    EXPECT_EQ(tab.designerForTab(7), nullptr);
    EXPECT_EQ(tab.designerForTab(-1), nullptr);

    // The reset reaches the designers too: the column grid loses its rows together with the tab's
    // table.
    tab.restoredFromVersions();
    EXPECT_FALSE(tab.table());
    EXPECT_EQ(tab.tableDesignerViewController()->numberOfRows(), 0);
    // A symbol name that does not exist still yields an image that can be drawn.
    EXPECT_EQ(SFSymbolImageNamed(QStringLiteral("no-such-symbol-here")).isNull(), false);
    tab.hide();
}

// Checks how the DDL text is put together: statements are separated by an empty line in CRLF form,
// table first, then indexes, then triggers. Without a table, the text covers every entry of the
// document.
TEST_F(SQLiteSchemaTabTest, DDLTabShowsOneOrEveryTable)
{
    SQLiteStuctureViewController ddl(m_document);
    ddl.setTable(table(QStringLiteral("solo")));
    ddl.reloadData();
    const QString solo = ddl.generateStructure();
    EXPECT_TRUE(solo.startsWith(QStringLiteral("CREATE TABLE"))) << solo.toStdString();
    EXPECT_TRUE(solo.contains(QStringLiteral("only_column")));
    EXPECT_FALSE(solo.contains(QStringLiteral("\r\n\r\n"))) << "no indexes, no triggers";
    EXPECT_FALSE(solo.endsWith(u'\n'));

    ddl.setTable(table(QStringLiteral("people")));
    const QString people = ddl.generateStructure();
    const QStringList parts = people.split(QStringLiteral("\r\n\r\n"));
    // One table, two indexes and one trigger make four parts.
    ASSERT_EQ(parts.size(), 4) << people.toStdString();
    EXPECT_TRUE(parts.at(0).startsWith(QStringLiteral("CREATE TABLE")));
    EXPECT_EQ(parts.filter(QStringLiteral("CREATE INDEX")).size(), 2) << people.toStdString();
    // Either index may come first; just their place between the table and the trigger is fixed.
    EXPECT_TRUE(parts.at(1).contains(QStringLiteral("NewIndex0")) || parts.at(2).contains(QStringLiteral("NewIndex0")));
    EXPECT_TRUE(parts.at(3).startsWith(QStringLiteral("CREATE TRIGGER"))) << people.toStdString();
    EXPECT_TRUE(parts.at(3).contains(QStringLiteral("people_audit")));

    // The expected text is built from the single entries in the document's order, with the
    // separator between them and none before the first. It is then compared with what the view
    // produces for no table.
    ddl.setTable(nullptr);
    QString all;
    for (const auto& each : m_document->tables()) {
        ddl.setTable(each);
        all += (all.isEmpty() ? QString() : QStringLiteral("\r\n\r\n")) + ddl.generateStructure();
    }
    ddl.setTable(nullptr);
    EXPECT_EQ(ddl.generateStructure(), all);

    // Reloading the same text keeps the selection.
    ddl.reloadData();
    QTextCursor cursor = ddl.structureTextView()->textCursor();
    // The first call puts the anchor at 5, the second moves the cursor to 12 and leaves the
    // anchor, which selects 5 to 12.
    cursor.setPosition(5);
    cursor.setPosition(12, QTextCursor::KeepAnchor);
    ddl.structureTextView()->setTextCursor(cursor);
    ddl.reloadData();
    EXPECT_EQ(ddl.structureTextView()->textCursor().selectionStart(), 5);
    EXPECT_EQ(ddl.structureTextView()->textCursor().selectionEnd(), 12);

    ddl.onCopyToKeyboard();
    // The whole text is copied although a part of it is selected.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), all);
}

// Runs without the shop fixture, so it registers the core, collects alerts and deletes its
// document itself.
TEST(SQLiteSchemaTabAccessTest, AnAccessDocumentsDesignersStayReadOnly)
{
    registerMorrowSQLiteCore();
    Dialogs dialogs;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Shop.mdb"));
    ASSERT_TRUE(AccessTestFile::write(
        path, {{QStringLiteral("Items"),
                {{QStringLiteral("id"), AccessTestFile::LongInteger}, {QStringLiteral("name"), AccessTestFile::Text}},
                {{1, QStringLiteral("pen")}}}}));
    SQLiteDocument* document = SQLiteDocument::openDocumentWithURL(QUrl::fromLocalFile(path));
    ASSERT_TRUE(MorrowTest::waitUntil([document] { return !document->tables().isEmpty(); }, std::chrono::seconds(20)));
    ASSERT_TRUE(document->isMDB());
    {
        // Lives in an inner block, so the tab and its designers are destroyed before the document
        // they show is deleted.
        SQLiteTableDetailsTabViewController tab(document);
        // Looked up in lower case although the file was written with "Items"; the two rows
        // expected below depend on the lookup finding it.
        tab.setTable(document->tableFromTableName(QStringLiteral("items")));
        tab.resize(900, 600);
        tab.show();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return tab.didFinishInitialLayout(); }));
        MorrowTest::pumpEvents(std::chrono::milliseconds(50));
        SQLiteTableColumnDesignerViewController* columns = tab.tableDesignerViewController();
        EXPECT_EQ(columns->numberOfRows(), 2);
        // The column and index buttons are hidden here, not merely disabled as they are for a
        // view.
        EXPECT_TRUE(columns->columnButtonsSegmentedControl()->isHidden());
        EXPECT_FALSE(columns->shouldEditTableColumn(0, QStringLiteral("Field")));
        // All seven columns show: the view rule does not apply to Access documents.
        EXPECT_FALSE(columns->columnTableView()->isColumnHidden(3));
        EXPECT_TRUE(tab.tableIndexDesignerViewController()->indexButtonsSegmentedControl()->isHidden());
        EXPECT_FALSE(tab.tableTriggersViewController()->triggerSegmentedControl()->isHidden());
        // The bottom pane stays collapsed.
        EXPECT_EQ(tab.mainSplitView()->sizes().value(1), 0);
        tab.hide();
    }
    delete document;
    MorrowTest::pumpEvents(std::chrono::milliseconds(300));
}

namespace {

// The dark palette with the editor theme and colouring the application takes for it.
class DarkScope {
public:
    // Notes the current palette, theme and highlighting setting before changing them. These are
    // shared by the whole process, so later tests would otherwise run dark.
    DarkScope()
        : m_palette(QApplication::palette()), m_theme(CoderTheme::currentTheme()),
          m_highlighting(MorrowApplicationPreferences::sharedInstance().enableSyntaxHighlighting())
    {
        QApplication::setPalette(MorrowTest::darkPalette());
        MorrowApplicationPreferences::sharedInstance().setEnableSyntaxHighlighting(true);
        const CoderThemePointer night = CoderTheme::themeFromPath(CoderTheme::resourceThemesPath() + "/Dark.theme");
        // If the theme file cannot be loaded, the current theme stays in place and the palette is
        // still dark.
        if (night)
            CoderTheme::setCurrentTheme(night, night);
    }
    // Also runs when a failed ASSERT leaves a test early. The tests declare the scope first, so
    // their widgets are gone before the old look returns.
    ~DarkScope()
    {
        QApplication::setPalette(m_palette);
        CoderTheme::setCurrentTheme(m_theme, m_theme);
        MorrowApplicationPreferences::sharedInstance().setEnableSyntaxHighlighting(m_highlighting);
    }

private:
    QPalette m_palette;
    CoderThemePointer m_theme;
    bool m_highlighting;
};

// Saves the widget as a PNG in the folder named by SCREENSHOT_DIR, which has to be a string
// literal because it is joined with the file name pattern at compile time. It fails when the
// picture cannot be written; the contents are not compared with anything.
void saveScreenshot(QWidget& widget, const QString& name)
{
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    // Lets pending layout and paint events run, so the picture shows the finished state.
    MorrowTest::pumpEvents(std::chrono::milliseconds(100));
    EXPECT_TRUE(widget.grab().save(QStringLiteral(SCREENSHOT_DIR "/%1.png").arg(name)));
}

} // namespace

// Takes pictures of the three lower tabs, the column grid and the DDL view. Sample values are set
// on table copies in memory, so nothing is written to the database.
TEST_F(SQLiteSchemaTabTest, Screenshot_SchemaTabPages)
{
    const DarkScope dark;
    SQLiteTableDetailsTabViewController tab(m_document);
    tab.setTable(table(QStringLiteral("people")));
    tab.resize(1280, 800);
    tab.show();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return tab.didFinishInitialLayout(); }));
    tab.tableDesignerViewController()->columnTableView()->selectRow(1);
    saveScreenshot(tab, QStringLiteral("sqlite-schema-tab-indexes"));
    // The columns page of a table with a length, a default and a two-column key.
    auto columns = table(QStringLiteral("pets"))->copyTable();
    // Given with its quotes, in the form SQLite stores; the grid shows it without them.
    columns->columns().at(2)->setDefaultValue(QStringLiteral("'Rex'"));
    // "id" is already the key, so this makes it a key of two columns.
    columns->columns().at(1)->setIsPrimaryKey(true);
    tab.setTable(columns);
    tab.tableDesignerViewController()->reloadData();
    tab.tableDesignerViewController()->columnTableView()->selectRow(2);
    saveScreenshot(tab, QStringLiteral("sqlite-schema-tab-columns"));
    // Back to "people", the table that has a trigger to show.
    tab.setTable(table(QStringLiteral("people")));
    tab.tableDesignerViewController()->reloadData();
    tab.selectTab(2);
    saveScreenshot(tab, QStringLiteral("sqlite-schema-tab-triggers"));
    auto pets = table(QStringLiteral("pets"))->copyTable();
    auto key = pets->addDefaultForeignKey();
    // The new key starts with one column pair, which is filled in here before the tab gets the
    // table.
    key->setTargetTable(QStringLiteral("people"));
    key->columnMappings().first()->setLocalColumn(QStringLiteral("owner_id"));
    key->columnMappings().first()->setTargetColumn(QStringLiteral("id"));
    key->setExtraData(QStringLiteral("ON DELETE CASCADE"));
    tab.setTable(pets);
    tab.tableDesignerViewController()->reloadData();
    tab.selectTab(1);
    saveScreenshot(tab, QStringLiteral("sqlite-schema-tab-foreign-keys"));
    tab.hide();

    SQLiteStuctureViewController ddl(m_document);
    ddl.setTable(table(QStringLiteral("people")));
    ddl.reloadData();
    ddl.resize(1280, 800);
    ddl.show();
    saveScreenshot(ddl, QStringLiteral("sqlite-ddl-tab"));
    ddl.hide();
}

// Shows the three editor sheets on their own, without the designers that normally open them, so
// their table, document and object are set by hand. The copies of "people" and "pets" take the new
// index, trigger and key, and the document's tables stay unchanged.
TEST_F(SQLiteSchemaTabTest, Screenshot_DesignerSheets)
{
    const DarkScope dark;
    auto people = table(QStringLiteral("people"))->copyTable();

    ColumnIndexEditorWindowController index;
    // The sheet gets its table before the index, which refers to that table's columns.
    index.setTable(people);
    auto newIndex = people->addDefaultIndex();
    newIndex->addColumn(people->columns().at(1), QStringLiteral("DESC"), QStringLiteral("NOCASE"));
    index.setIndex(newIndex);
    index.show();
    saveScreenshot(index, QStringLiteral("sqlite-index-editor"));
    index.hide();

    SQLiteTriggerWindowController trigger;
    trigger.setDocument(m_document);
    trigger.setTrigger(people->addDefaultTrigger());
    trigger.show();
    // The text appears after the sheet does; a picture taken at once could show an empty editor.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !trigger.triggerQueryTextView()->string().isEmpty(); }));
    saveScreenshot(trigger, QStringLiteral("sqlite-trigger-editor"));
    trigger.hide();

    SQLiteForeignKeyWindowController foreignKey;
    foreignKey.setSqlDocument(m_document);
    auto pets = table(QStringLiteral("pets"))->copyTable();
    // Document and local table are set before the key, and the key is complete before it is handed
    // over, so the sheet opens with both column names in place.
    foreignKey.setLocalTable(pets);
    auto key = pets->addDefaultForeignKey();
    key->setTargetTable(QStringLiteral("people"));
    key->columnMappings().first()->setLocalColumn(QStringLiteral("owner_id"));
    key->columnMappings().first()->setTargetColumn(QStringLiteral("id"));
    key->setExtraData(QStringLiteral("ON DELETE CASCADE"));
    foreignKey.setForeignKey(key);
    foreignKey.show();
    saveScreenshot(foreignKey, QStringLiteral("sqlite-foreign-key-editor"));
    foreignKey.hide();
}
