// The MySQL table designer: the rules of its column, index, foreign-key and
// trigger pages called on the controllers, the frame's load counting, the
// window's Save, and the whole round on the MariaDB test server.
#include "Designer/MySQLTableColumnDesignerViewController.h"
#include "Designer/MySQLTableDesignerViewController.h"
#include "Designer/MySQLTableDesignerWindowController.h"
#include "Designer/MySQLTableForeignKeyDesignerViewController.h"
#include "Designer/MySQLTableIndexDesignerViewController.h"
#include "Designer/MySQLTableTriggerDesignerViewController.h"
#include "MorrowMySQLMacOSRegistration.h"

#include "MorrowEditorScreenshotTheme.h"
#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"
#include "MySQLTestSupport.h"
#include <MorrowMySQLCore/Client/MySQLClient.h>
#include <QBSharedOSX/Sheets/QBSQLPreviewSQLConfirmWindowController.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowMySQLCore/Connection/MySQLDatabaseConnectionDetails.h>
#include <MorrowMySQLCore/Designer/MorrowMySQLAlterTableAction.h>
#include <MorrowMySQLCore/Designer/MySQLAlterTableLogic.h>
#include <MorrowMySQLCore/Designer/MySQLDesignerLoaders.h>
#include <MorrowMySQLCore/Designer/MySQLAlterTriggersLogic.h>
#include <MorrowMySQLCore/MorrowMySQLCoreRegistration.h>
#include <MorrowMySQLCore/Version/MySQLVersionHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <QBSharedOSX/Designer/MorrowSegmentedControl.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Tabs/TabModel.h>
#include <QBSharedOSX/Tabs/TabProtocol.h>
#include <QBSharedOSX/Editor/QBTextView.h>

#include <QComboBox>
#include <QIcon>
#include <QPushButton>
#include <QLineEdit>
#include <QMimeData>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

using Column = std::shared_ptr<MySQLColumnModel>;

// Keeps the alerts and the sheets; sheets are not shown.
class DesignerDialogs : public QBDialogProvider {
public:
    // The instance is the shared dialog provider for as long as it lives, so alerts raised by the
    // code under test land in the lists below. Its destructor resets the provider to null instead
    // of restoring an earlier one, so a test keeps a single instance. It is declared before the
    // frames and windows, so that it outlives them.
    DesignerDialogs() { QBDialogProvider::setShared(this); }
    ~DesignerDialogs() override { QBDialogProvider::setShared(nullptr); }
    // Answers inside the call itself with the first button, so whatever waits on the alert has
    // continued by the time the caller returns, and a test can check the result without running
    // the event loop. The title and the informative text are appended together: alerts.at(i) and
    // details.at(i) belong to the same alert.
    void beginAlert(QWidget*, const QBAlert& alert, AlertCompletion completion) override
    {
        alerts.append(alert.messageText);
        details.append(alert.informativeText);
        if (completion)
            completion(QBAlertFirstButtonReturn);
    }
    // Only counts. The dialog is neither shown nor run, so tests fetch the sheet's controller from
    // its page and drive it directly through setObjectValue, onAccept and onCancel. A count of
    // zero proves that an edit was refused before any sheet came up.
    void beginSheet(QWidget*, QDialog*) override { ++sheets; }
    QStringList alerts;
    QStringList details;
    int sheets = 0;
};

// Collects what the pages report, as the designer window would.
class RecordingDesigner : public MySQLTableDesignerDelegate {
public:
    // Appends on every call, even when the same model is reported again, so the size of the list
    // is the number of reports and not of distinct changes. Three edits on two rows give three
    // entries.
    void addAction(const std::shared_ptr<MorrowMySQLAlterTableAction>& action) override { actions.append(action); }
    // Keeps one list per call, so the number of lists is the number of reported moves, while each
    // list holds the columns that were passed with that move.
    void setReorderdColumns(const QList<Column>& columns) override { reorders.append(columns); }
    bool isNewTable() const override { return newTable; }
    QList<std::shared_ptr<MorrowMySQLAlterTableAction>> actions;
    QList<QList<Column>> reorders;
    // Has to be set before the frame is initialized: the frame tests set it first and then expect
    // the starter column of a new table.
    bool newTable = false;
};

// Counts how often the frame reports itself busy and done. Loads that overlap are expected to
// arrive here as one start and one finish, so the counters measure busy periods and not single
// loads.
class RecordingTabStrip : public TabProtocol {
public:
    void tabStartedProcess(TabModel*) override { ++started; }
    void tabFinishedProcess(TabModel*) override { ++finished; }
    void tabSetWarning(TabModel*, const QString&) override {}
    void tabClearWarning(TabModel*) override {}
    int started = 0;
    int finished = 0;
};

// Builds a column in its loaded state, with nothing edited yet. The default value has distinct
// states that must not be mixed up: an invalid QVariant means no default at all, QBNull means a
// default of null, and a string holds the default as SQL text, so that two single quotes are the
// empty string.
Column designerColumn(const QString& name, const QString& type, const QString& size = QString(), bool key = false,
                      bool autoIncrement = false, bool nullable = false, const QVariant& value = QVariant())
{
    auto column = std::make_shared<MySQLColumnModel>();
    column->setColumnName(name);
    column->setColumnType(type);
    column->setColumnSize(size);
    column->setIsPrimaryKey(key);
    column->setIsAutoIncrement(autoIncrement);
    column->setIsNullable(nullable);
    column->setColumnDefault(value);
    return column;
}

// Each call makes a new random connection id, so anything stored per connection, such as the
// server version that the MySQL 4 test registers, stays out of the other tests. No host is set,
// because the tests using these details put fixtures where loaded data would be.
std::shared_ptr<MySQLDatabaseConnectionDetails> offlineDetails()
{
    auto details = std::make_shared<MySQLDatabaseConnectionDetails>();
    details->setConnectionId(QUuid::createUuid().toString(QUuid::WithoutBraces));
    details->setCommentsEnabled(2);
    return details;
}

// Reads the models as they are in the list and ignores pending edits, so a renamed column still
// appears under its loaded name. Use designerCurrentNames where the edited names count.
QStringList columnNames(const QList<Column>& columns)
{
    QStringList names;
    for (const auto& column : columns)
        names.append(column->columnName());
    return names;
}

// The column page of a frame, given a fixture instead of a load.
class MySQLColumnDesignerTest : public ::testing::Test {
protected:
    // The page belongs to the frame and is fetched anew each time. The frame is declared last in
    // this fixture, so it is destroyed first, while the designer it reports to still exists.
    MySQLTableColumnDesignerViewController* page() { return frame.tableColumnDesignerViewController(); }
    // The frame is not initialized here, so no load starts that could replace the fixture. The
    // page therefore gets its connection and table path by hand.
    void SetUp() override
    {
        frame.setDbc(offlineDetails());
        frame.setDesignerDelegate(&designer);
        page()->setDbc(frame.dbc());
        page()->setTablePath({QStringLiteral("shop"), QStringLiteral("items")});
    }
    // Replaces the page's columns but leaves the recorded actions alone. A test that loads twice
    // and then counts actions has to clear the recorder in between.
    void load(const QList<Column>& columns) { page()->setColumns(columns); }
    // Returns the text the cell displays, which can differ from the stored value: an
    // auto-increment column shows <auto>, and a stored pair of quotes shows as "empty string".
    QString defaultShown(int row) { return page()->objectValue(row, QStringLiteral("Default")).toString(); }

    DesignerDialogs dialogs;
    RecordingDesigner designer;
    MySQLTableDesignerViewController frame;
};

// The number search ignores case, as MySQL does for column names: NewColumn1 takes 1 and
// newcolumn2 takes 2, so the added column becomes NewColumn3. A case-sensitive search would pick
// NewColumn2, which the server would refuse as a duplicate.
TEST_F(MySQLColumnDesignerTest, AddNamesTheFirstFreeNumberAndRemoveKeepsTheLastColumn)
{
    load({designerColumn(QStringLiteral("NewColumn1"), QStringLiteral("int")),
          designerColumn(QStringLiteral("newcolumn2"), QStringLiteral("int"))});
    page()->addNewColumn();
    EXPECT_EQ(columnNames(page()->columns()),
              (QStringList{QStringLiteral("NewColumn1"), QStringLiteral("newcolumn2"), QStringLiteral("NewColumn3")}));
    ASSERT_EQ(designer.actions.size(), 1);
    EXPECT_TRUE(designer.actions.first()->isNewEntry());

    // A table needs at least one column, so deleting the only one ends in an alert and leaves the
    // list as it is.
    load({designerColumn(QStringLiteral("only"), QStringLiteral("int"))});
    page()->selectRow(0);
    page()->handleDeleteColumn();
    EXPECT_EQ(dialogs.alerts, QStringList{QStringLiteral("Unable to remove column")});
    EXPECT_EQ(page()->columns().size(), 1);

    QList<Column> five;
    for (int i = 0; i < 5; ++i)
        five.append(designerColumn(QStringLiteral("c%1").arg(i), QStringLiteral("int")));
    load(five);
    // The action from the add above is still recorded. Without this the count after the delete
    // would be two.
    designer.actions.clear();
    page()->selectRow(4);
    page()->handleDeleteColumn();
    EXPECT_EQ(page()->columns().size(), 4);
    // Row 4 was the last of five, so the selection falls back to row 3, the new last row, and does
    // not stay on an index that no longer exists.
    EXPECT_EQ(page()->selectedRow(), 3);
    ASSERT_EQ(designer.actions.size(), 1);
    EXPECT_TRUE(designer.actions.first()->isDeleteAction());
}

TEST_F(MySQLColumnDesignerTest, KeyAutoIncrementAndNullableRules)
{
    // Row 0 is the key with auto-increment, row 1 a second key column without it, and row 2 a
    // nullable column whose default is null. The checks below depend on this order.
    load({designerColumn(QStringLiteral("id"), QStringLiteral("int"), {}, true, true),
          designerColumn(QStringLiteral("code"), QStringLiteral("int"), {}, true),
          designerColumn(QStringLiteral("note"), QStringLiteral("varchar"), QStringLiteral("20"), false, false, true, QBNull())});
    const QString autoIncrement = QStringLiteral("AutoIncrement");
    // One auto-increment column: the second key row cannot get it.
    EXPECT_TRUE(page()->isCellEnabled(0, autoIncrement));
    EXPECT_FALSE(page()->isCellEnabled(1, autoIncrement));
    EXPECT_FALSE(page()->isCellEnabled(2, autoIncrement));
    // A primary key column cannot hold null, so its Nullable cell is locked. Its default is a
    // placeholder and no stored value, which isDefaultPlaceholder tells the grid.
    EXPECT_FALSE(page()->isCellEnabled(0, QStringLiteral("Nullable")));
    EXPECT_EQ(defaultShown(0), QStringLiteral("<auto>"));
    EXPECT_TRUE(page()->isDefaultPlaceholder(0));

    // Taking a column out of the key also takes its auto-increment flag, and that frees the flag
    // for row 1, whose cell becomes enabled. The edit goes into a separate modified model which
    // currentColumn returns; the loaded one stays unchanged so that the two can be compared later.
    page()->setObjectValue(0, QStringLiteral("Primary"), false);
    EXPECT_FALSE(page()->currentColumn(0)->isAutoIncrement());
    EXPECT_FALSE(page()->columns().at(0)->modifiedColumn() == nullptr);
    EXPECT_TRUE(page()->columns().at(0)->isAutoIncrement()) << "the loaded model keeps the loaded values";
    EXPECT_TRUE(page()->isCellEnabled(1, autoIncrement));

    // The choices follow Nullable: a nullable column offers null, a column that is not nullable
    // offers "no default" in its place. Clearing Nullable therefore has to discard a stored null
    // default as well, or the cell would hold a value missing from its own list.
    EXPECT_EQ(page()->cellChoices(2, QStringLiteral("Default")), (QStringList{QStringLiteral("empty string"), QStringLiteral("null")}));
    page()->setObjectValue(2, QStringLiteral("Nullable"), false);
    EXPECT_FALSE(page()->currentColumn(2)->columnDefault().isValid());
    EXPECT_EQ(defaultShown(2), QStringLiteral("no default"));
    EXPECT_EQ(page()->cellChoices(2, QStringLiteral("Default")),
              (QStringList{QStringLiteral("no default"), QStringLiteral("empty string")}));
    // The chosen label is translated into SQL text. The two quotes that get stored keep an
    // empty-string default apart from a missing one, which is an invalid QVariant.
    page()->setObjectValue(2, QStringLiteral("Default"), QStringLiteral("empty string"));
    EXPECT_EQ(page()->currentColumn(2)->columnDefault().toString(), QStringLiteral("''"));
    EXPECT_EQ(defaultShown(2), QStringLiteral("empty string"));
    // Each edit reports the row's own model again.
    EXPECT_EQ(designer.actions.size(), 3);

    // An identifier that names no grid column is ignored without a report, so the count stays at
    // three.
    page()->setObjectValue(2, QStringLiteral("Nonsense"), QStringLiteral("x"));
    EXPECT_EQ(designer.actions.size(), 3);

    // Through the grid: an editor closed without a change is no edit; a check box is.
    MorrowDesignerGridModel* grid = page()->gridModel();
    // Closing an editor writes the cell's text back even if nobody typed. The grid compares it
    // with the current value and returns false, so no modified model is created and Save is not
    // enabled by merely opening a cell.
    EXPECT_FALSE(grid->setData(grid->index(1, grid->columnOf(QStringLiteral("Type"))), QStringLiteral("int")));
    EXPECT_FALSE(page()->columns().at(1)->modifiedColumn());
    // A check box arrives under Qt::CheckStateRole with a check state instead of a bool. It has to
    // reach the same setter as a direct edit, which the fourth reported action confirms.
    EXPECT_TRUE(grid->setData(grid->index(1, grid->columnOf(QStringLiteral("Primary"))), Qt::Unchecked,
                              Qt::CheckStateRole));
    EXPECT_FALSE(page()->currentColumn(1)->isPrimaryKey());
    EXPECT_EQ(designer.actions.size(), 4);
}

// A type change carries along or drops the attributes that depend on the type. Each case starts
// from one loaded column, changes only its type, and checks size, auto-increment, the shown
// default and which flags can still be edited.
TEST_F(MySQLColumnDesignerTest, TypeChanges)
{
    // The first two members are the input; the remaining ones are the state expected after the
    // change.
    struct Case {
        Column column;
        QString newType;
        QString size;
        bool autoIncrement;
        QString defaultShown;
        bool unsignedEnabled;
    };
    // The timestamp loses its function default and shows the empty string as DATETIME. A key
    // turned into TEXT loses size and auto-increment. An int(11) turned into VARCHAR takes 11 over
    // as its length, while BIGINT drops the 11 but keeps auto-increment, and it alone leaves the
    // Unsigned and Zerofill cells enabled.
    const Case cases[] = {
        {designerColumn(QStringLiteral("at"), QStringLiteral("timestamp"), {}, false, false, false,
                        QStringLiteral("current_timestamp()")),
         QStringLiteral("DATETIME"), QString(), false, QStringLiteral("empty string"), false},
        {designerColumn(QStringLiteral("id"), QStringLiteral("int"), QStringLiteral("11"), true, true),
         QStringLiteral("TEXT"), QString(), false, QStringLiteral("no default"), false},
        {designerColumn(QStringLiteral("n"), QStringLiteral("int"), QStringLiteral("11")), QStringLiteral("VARCHAR"),
         QStringLiteral("11"), false, QStringLiteral("no default"), false},
        {designerColumn(QStringLiteral("k"), QStringLiteral("int"), QStringLiteral("11"), true, true),
         QStringLiteral("BIGINT"), QString(), true, QStringLiteral("<auto>"), true},
    };
    for (const Case& test : cases) {
        // Both flags are set in every case, also where the new type disables them. The last check
        // of the loop can then show that a disabled cell hides the flag without clearing it, so
        // changing the type back does not lose it.
        test.column->setIsUnsigned(true);
        test.column->setIsZerofill(true);
        load({test.column});
        page()->setObjectValue(0, QStringLiteral("Type"), test.newType);
        // Fetched after the edit, because the change goes into the modified model; test.column
        // would still report the old type.
        const Column current = page()->currentColumn(0);
        // Each target type occurs once in the table, so its name is enough to tell which case
        // failed.
        SCOPED_TRACE(test.newType.toStdString());
        EXPECT_EQ(current->columnType(), test.newType);
        EXPECT_TRUE(current->hasColumnTypeBeenModified());
        EXPECT_EQ(current->columnSize(), test.size);
        EXPECT_EQ(current->isAutoIncrement(), test.autoIncrement);
        EXPECT_EQ(defaultShown(0), test.defaultShown);
        EXPECT_EQ(page()->isCellEnabled(0, QStringLiteral("Unsigned")), test.unsignedEnabled);
        EXPECT_EQ(page()->isCellEnabled(0, QStringLiteral("Zerofill")), test.unsignedEnabled);
        EXPECT_TRUE(current->isUnsigned() && current->isZerofill()) << "disabled flags keep their values";
    }
}

// The result belongs to the caller, hence the unique_ptr around it in the tests. It is null when
// the selection cannot be dragged, which is the case for more than one row.
QMimeData* dragFrom(MySQLTableColumnDesignerViewController* page, QList<int> rows)
{
    return page->writeRows(rows);
}

// Drop positions are gaps between rows, counted before the dragged row is taken out: with three
// rows, 0 lies above the first and 3 below the last. Rows are counted from 0 as well.
TEST_F(MySQLColumnDesignerTest, DraggingRows)
{
    load({designerColumn(QStringLiteral("a"), QStringLiteral("int")), designerColumn(QStringLiteral("b"), QStringLiteral("int")),
          designerColumn(QStringLiteral("c"), QStringLiteral("int"))});
    EXPECT_EQ(dragFrom(page(), {0, 1}), nullptr);
    std::unique_ptr<QMimeData> drag(dragFrom(page(), {1}));
    ASSERT_TRUE(drag);
    EXPECT_TRUE(drag->hasFormat(QStringLiteral("com.morrow.bench.mysqlcolumndragdrop")));
    // The payload is the row index as decimal text.
    EXPECT_EQ(drag->data(QStringLiteral("com.morrow.bench.mysqlcolumndragdrop")), QByteArray("1"));
    // Gap 1 lies directly above row 1 and gap 2 directly below it. Both would put the row back
    // where it is, so the order stays and no move is reported; a report would otherwise turn into
    // a needless ALTER.
    for (int gap : {1, 2}) {
        page()->acceptDrop(drag.get(), gap);
        EXPECT_EQ(columnNames(page()->columns()), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    }
    EXPECT_TRUE(designer.reorders.isEmpty());

    // A row of another designer's grid carries an index too; it moves nothing here.
    MySQLTableDesignerViewController other;
    other.tableColumnDesignerViewController()->setColumns(
        {designerColumn(QStringLiteral("x"), QStringLiteral("int")), designerColumn(QStringLiteral("y"), QStringLiteral("int"))});
    std::unique_ptr<QMimeData> foreign(other.tableColumnDesignerViewController()->writeRows({0}));
    // Row 0 into gap 3 is a real move in this grid, as the page's own drag shows further down. The
    // refusal must therefore come from where the drag started and not from the numbers.
    EXPECT_FALSE(page()->acceptDrop(foreign.get(), 3));
    std::unique_ptr<QMimeData> outside(new QMimeData);
    // A hand-made payload under the right format name, but with row 7 where only three rows exist.
    // It has to be refused before the index is used on the list.
    outside->setData(QStringLiteral("com.morrow.bench.mysqlcolumndragdrop"), "7");
    EXPECT_FALSE(page()->acceptDrop(outside.get(), 0));
    EXPECT_TRUE(designer.reorders.isEmpty());

    std::unique_ptr<QMimeData> first(dragFrom(page(), {0}));
    // Row 0 goes into the gap after the last row. Once it is taken out the others move up by one,
    // so a ends at index 2 and the order is b, c, a. The next drop takes row 2 to gap 0 and
    // restores a, b, c.
    EXPECT_TRUE(page()->acceptDrop(first.get(), 3));
    EXPECT_EQ(columnNames(page()->columns()), (QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}));
    std::unique_ptr<QMimeData> last(dragFrom(page(), {2}));
    EXPECT_TRUE(page()->acceptDrop(last.get(), 0));
    EXPECT_EQ(columnNames(page()->columns()), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // Each accepted drop is one report, two in all. The list that comes with the second still has
    // one entry, because it collects the moved columns and a was moved both times.
    ASSERT_EQ(designer.reorders.size(), 2);
    EXPECT_EQ(designer.reorders.last().size(), 1) << "one moved column, moved twice";
}

// Follows the busy counting through two rounds: the loads that start with the frame, then those of
// the two pages that load when they are first chosen.
TEST(MySQLTableDesignerFrame, NewTableStartsWithOneKeyColumnAndLoadsCountOnce)
{
    DesignerDialogs dialogs;
    RecordingDesigner designer;
    designer.newTable = true;
    RecordingTabStrip strip;
    // RecordingTabStrip is not a QObject, and setDelegate takes one beside the strip. This plain
    // object fills that place and lives as long as the strip does.
    QObject stripObject;
    TabModel model;
    MySQLTableDesignerViewController frame;
    frame.setDbc(offlineDetails());
    frame.setTable({QStringLiteral("fresh")});
    frame.setDesignerDelegate(&designer);
    frame.setDelegate(&strip, &stripObject);
    frame.setTabModel(&model);
    // Comes after the connection, table, delegates and tab model are set, since the loads begin
    // here and report to all of them.
    frame.initialize();
    // A counter of zero could also be seen before any load began. Asking for one finished process
    // as well makes sure that a whole round has passed.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return frame.actionCounter() == 0 && strip.finished == 1; }));
    EXPECT_EQ(strip.started, 1);
    const auto columns = frame.columnModels();
    ASSERT_EQ(columns.size(), 1);
    EXPECT_EQ(columns.first()->columnName(), QStringLiteral("newColumn1"));
    EXPECT_EQ(columns.first()->columnType(), QStringLiteral("int"));
    EXPECT_TRUE(columns.first()->isPrimaryKey() && columns.first()->isAutoIncrement() && columns.first()->isNewColumn());
    // Three tabs: columns with indexes, foreign keys and triggers. The numbers given to selectPage
    // count them from 0.
    EXPECT_EQ(frame.tabBar()->count(), 3);

    // The foreign-key and trigger pages load when first chosen, once.
    frame.selectPage(1);
    frame.selectPage(0);
    frame.selectPage(1);
    frame.selectPage(2);
    EXPECT_EQ(frame.tableForeignKeyDesignerViewController()->loadCount(), 1);
    EXPECT_EQ(frame.tableTriggerDesignerViewController()->loadCount(), 1);
    // Both pages were first chosen without a wait in between, so their loads overlap and count as
    // one busy period. That makes two starts and two finishes for the whole test, not three.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return frame.actionCounter() == 0 && strip.finished == 2; }));
    EXPECT_EQ(strip.started, 2);
    EXPECT_EQ(frame.tableForeignKeyDesignerViewController()->foreignKeyTabView()->currentIndex(), 0)
        << "a new table's keys go into its CREATE script";
}

TEST(MySQLTableDesignerFrame, TheCommentCellHasItsImageWhereTheDesktopThemeHasNone)
{
    DesignerDialogs dialogs;
    RecordingDesigner designer;
    designer.newTable = true;
    RecordingTabStrip strip;
    QObject stripObject;
    TabModel model;
    MySQLTableDesignerViewController frame;
    const auto details = offlineDetails();
    // Replaces the value from offlineDetails before the frame sees the details. This test needs
    // the Comment column in the grid.
    details->setCommentsEnabled(1);
    frame.setDbc(details);
    frame.setTable({QStringLiteral("fresh")});
    frame.setDesignerDelegate(&designer);
    frame.setDelegate(&strip, &stripObject);
    frame.setTabModel(&model);
    frame.initialize();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return frame.actionCounter() == 0 && strip.finished == 1; }));
    MorrowDesignerGridModel* grid = frame.tableColumnDesignerViewController()->gridModel();
    const int comment = grid->columnOf(QStringLiteral("Comment"));
    // Stops here if the grid has no Comment column, because a negative column would give an
    // invalid index and the icon check would fail for the wrong reason.
    ASSERT_GE(comment, 0);
    const QString themeName = QIcon::themeName();
    // The icon theme is global to the process. It is switched to a name that no theme has, the
    // cell is read, and the old name is put back before the check, so a failure leaves no wrong
    // theme for later tests. An icon found this way cannot come from the desktop theme.
    QIcon::setThemeName(QStringLiteral("morrow-no-such-theme"));
    const QIcon icon = grid->data(grid->index(0, comment), Qt::DecorationRole).value<QIcon>();
    QIcon::setThemeName(themeName);
    EXPECT_FALSE(icon.isNull());
}

// The server version decides which parts of the designer exist. MySQL has had triggers since 5.0,
// so for 4.1.22 the third tab is absent, and the column grid comes without its AutoIncrement
// column.
TEST(MySQLTableDesignerFrame, AMySQL4ServerHasNoTriggersAndNoAutoIncrement)
{
    const auto details = offlineDetails();
    // The version is stored under the connection id, so it has to be set with the same details
    // object that the frame gets, and before the frame is initialized.
    MySQLVersionHelper::sharedInstance().setVersion(QStringLiteral("4.1.22"), details->connectionId());
    RecordingDesigner designer;
    designer.newTable = true;
    MySQLTableDesignerViewController frame;
    frame.setDbc(details);
    frame.setTable({QStringLiteral("old")});
    frame.setDesignerDelegate(&designer);
    frame.initialize();
    // No tab strip is attached here, so there is no finished count to wait for. The starter column
    // is the sign that the load is through.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return frame.actionCounter() == 0 && !frame.columnModels().isEmpty(); }));
    EXPECT_EQ(frame.tabBar()->count(), 2);
    const auto items = frame.createTabBarItems();
    ASSERT_EQ(items.size(), 2);
    // Shortcuts count from 0 like the pages: the second tab answers to 1.
    EXPECT_EQ(items.at(1).keyEquivalent, QStringLiteral("1"));
    EXPECT_FALSE(frame.tableColumnDesignerViewController()->gridIdentifiers().contains(QStringLiteral("AutoIncrement")));
    EXPECT_EQ(frame.tableColumnDesignerViewController()->gridIdentifiers().at(1), QStringLiteral("Field"));
}

// The index page over a frame whose columns are a fixture.
class MySQLIndexDesignerTest : public ::testing::Test {
protected:
    MySQLTableIndexDesignerViewController* page() { return frame.tableIndexDesignerViewController(); }
    // The index page takes its selectable columns from the frame's column page, so those are set
    // first. The indexes follow in a fixed order: row 0 is PRIMARY over id, row 1 is by_title over
    // title.
    void SetUp() override
    {
        frame.setDbc(offlineDetails());
        frame.setDesignerDelegate(&designer);
        frame.tableColumnDesignerViewController()->setColumns(
            {designerColumn(QStringLiteral("id"), QStringLiteral("int"), {}, true),
             designerColumn(QStringLiteral("title"), QStringLiteral("varchar"), QStringLiteral("80")),
             designerColumn(QStringLiteral("body"), QStringLiteral("text"))});
        page()->setDbc(frame.dbc());
        page()->setTableDesignerViewController(&frame);
        page()->setDesignerDelegate(&designer);
        page()->setTablePath({QStringLiteral("posts")});
        auto primary = std::make_shared<MySQLIndexModel>();
        primary->indexName = QStringLiteral("PRIMARY");
        auto entry = std::make_shared<MySQLIndexColumnEntry>();
        entry->name = QStringLiteral("id");
        primary->columns = {entry};
        primary->isUnique = true;
        primary->indexType = QStringLiteral("BTREE");
        auto plain = std::make_shared<MySQLIndexModel>();
        plain->indexName = QStringLiteral("by_title");
        auto titleEntry = std::make_shared<MySQLIndexColumnEntry>();
        titleEntry->name = QStringLiteral("title");
        // The prefix length in characters. It appears in brackets after the column name, as "title
        // (10)"; an entry without one shows the bare name.
        titleEntry->subpart = 10;
        plain->columns = {titleEntry};
        // by_title has none of the kind flags set, and that is what makes its Type read INDEX.
        page()->setIndexes({primary, plain});
    }
    DesignerDialogs dialogs;
    RecordingDesigner designer;
    MySQLTableDesignerViewController frame;
};

// Both ways of changing the selected PRIMARY row are tried, the double click and the delete
// button. Each ends in its own alert, with no sheet opened, the list intact and nothing reported
// to the designer.
TEST_F(MySQLIndexDesignerTest, PrimaryIsProtectedAndRowsShowTheirColumns)
{
    EXPECT_EQ(page()->objectValue(1, QStringLiteral("Fields")).toString(), QStringLiteral("title (10)"));
    EXPECT_EQ(page()->objectValue(1, QStringLiteral("Type")).toString(), QStringLiteral("INDEX"));
    EXPECT_EQ(page()->objectValue(0, QStringLiteral("Format")).toString(), QStringLiteral("BTREE"));
    page()->selectRow(0);
    page()->indexTableViewDoubleClicked();
    page()->handleDeleteIndex();
    EXPECT_EQ(dialogs.alerts,
              (QStringList{QStringLiteral("Unable to modify PRIMARY index"), QStringLiteral("Unable to remove PRIMARY index")}));
    EXPECT_EQ(dialogs.sheets, 0);
    EXPECT_EQ(page()->indexes().size(), 2);
    EXPECT_TRUE(designer.actions.isEmpty());
}

TEST_F(MySQLIndexDesignerTest, TheTypeColumnSaysWhichIndexIsUnique)
{
    auto unique = std::make_shared<MySQLIndexModel>();
    unique->indexName = QStringLiteral("one_title");
    unique->isUnique = true;
    unique->indexType = QStringLiteral("BTREE");
    auto fullText = std::make_shared<MySQLIndexModel>();
    fullText->indexName = QStringLiteral("words");
    fullText->isFullText = true;
    fullText->indexType = QStringLiteral("FULLTEXT");
    QList<std::shared_ptr<MySQLIndexModel>> indexes = page()->indexes();
    // setIndexes replaces the whole list, so the new ones are appended to a copy of the current
    // list and set together. They become rows 2 and 3.
    indexes.append({unique, fullText});
    page()->setIndexes(indexes);
    // The kind of each index; the server's storage type is its format.
    const QStringList kinds{QStringLiteral("PRIMARY"), QStringLiteral("INDEX"), QStringLiteral("UNIQUE"), QStringLiteral("FULLTEXT")};
    // PRIMARY is flagged unique as well, yet it must read PRIMARY: its name is decisive before the
    // flag. A check of isUnique first would show UNIQUE in row 0.
    for (int row = 0; row < kinds.size(); ++row)
        EXPECT_EQ(page()->objectValue(row, QStringLiteral("Type")).toString(), kinds[row]) << row;
    EXPECT_EQ(page()->objectValue(2, QStringLiteral("Format")).toString(), QStringLiteral("BTREE"));
}

TEST_F(MySQLIndexDesignerTest, NewFullTextIndexOfTwoColumnsIsAddedLastAndSelected)
{
    page()->addNewIndex();
    // The sheet exists although nothing was shown, because the dialog provider only counts it.
    // From here on the test plays the user by calling the sheet's methods.
    MySQLEditIndexWindowController* sheet = page()->editIndexWindowController();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->indexTypePopupButton()->currentText(), QStringLiteral("UNIQUE"));
    // The single row is the blank one for choosing a further column. It stays at the end while
    // columns are added.
    EXPECT_EQ(sheet->numberOfRows(), 1);
    // Entry 0 is an action and no column. The columns follow in alphabetical order and not in
    // table order, so a choice number is only valid for the list of that row at that moment.
    EXPECT_EQ(sheet->entriesForColumnRow(0),
              (QStringList{QStringLiteral("Add column to index"), QStringLiteral("body"), QStringLiteral("id"), QStringLiteral("title")}));
    // The arguments are the number of the choice, the row and the grid column. Choice 3 of row 0
    // is title. In row 1 title is no longer offered, so choice 1 is body. With the blank row that
    // makes three rows.
    sheet->setObjectValue(3, 0, QStringLiteral("Column"));
    sheet->setObjectValue(1, 1, QStringLiteral("Column"));
    EXPECT_EQ(sheet->numberOfRows(), 3);
    // In a filled row entry 0 removes the column. The list leaves out what other rows use, here
    // body, but keeps the row's own title, since the current choice must stay selectable.
    EXPECT_EQ(sheet->entriesForColumnRow(0),
              (QStringList{QStringLiteral("Remove column from index"), QStringLiteral("id"), QStringLiteral("title")}));
    // A prefix length belongs to text columns only.
    EXPECT_TRUE(sheet->shouldEditTableColumn(0, QStringLiteral("Size")));
    sheet->setObjectValue(2, 2, QStringLiteral("Column"));
    EXPECT_FALSE(sheet->shouldEditTableColumn(2, QStringLiteral("Size")));
    sheet->setObjectValue(0, 2, QStringLiteral("Column"));
    EXPECT_EQ(sheet->columnEntries().size(), 2);

    // Accepting without a name raises an alert and the sheet stays usable, so the same sheet is
    // completed and accepted below.
    sheet->onAccept();
    EXPECT_EQ(dialogs.alerts, QStringList{QStringLiteral("Index name is required.")});
    sheet->indexNameTextField()->setText(QStringLiteral("search"));
    sheet->indexTypePopupButton()->setCurrentText(QStringLiteral("FULLTEXT"));
    sheet->onAccept();
    ASSERT_EQ(page()->indexes().size(), 3);
    // New indexes go to the end of the list and get selected, so the added one is row 2 behind the
    // two of the fixture.
    const auto added = page()->indexes().last();
    EXPECT_EQ(page()->selectedRow(), 2);
    EXPECT_TRUE(added->isFullText);
    // The sheet opened with UNIQUE. Choosing FULLTEXT has to clear that flag, because an index has
    // just one kind.
    EXPECT_FALSE(added->isUnique || added->isSpatial);
    EXPECT_EQ(page()->objectValue(2, QStringLiteral("Fields")).toString(), QStringLiteral("title, body"));
    // The refused accept reported nothing, so the successful one is the only action.
    ASSERT_EQ(designer.actions.size(), 1);
    EXPECT_TRUE(designer.actions.first()->isNewEntry());
}

// The sheet's changes must stay in the sheet until it is accepted. A new name and a removed column
// are both entered and then cancelled.
TEST_F(MySQLIndexDesignerTest, CancellingAnEditChangesNothing)
{
    page()->selectRow(1);
    page()->indexTableViewDoubleClicked();
    MySQLEditIndexWindowController* sheet = page()->editIndexWindowController();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->indexTypePopupButton()->currentText(), QStringLiteral("INDEX"));
    sheet->indexNameTextField()->setText(QStringLiteral("renamed"));
    // Choice 0 of a filled row removes its column, so the sheet's list is now empty while the
    // index itself must still have title.
    sheet->setObjectValue(0, 0, QStringLiteral("Column"));
    sheet->onCancel();
    EXPECT_TRUE(designer.actions.isEmpty());
    EXPECT_EQ(page()->objectValue(1, QStringLiteral("Name")).toString(), QStringLiteral("by_title"));
    // Opening the sheet leaves a modified model on the index even after the cancel. It has to hold
    // the one column as before, or a later Save would see a difference.
    EXPECT_EQ(page()->indexes().at(1)->modifiedIndex()->columns.size(), 1);
}

// Runs the page through its two outcomes, the notice for an engine without foreign keys and the
// normal list, and then through the rules of its sheet. Results are handed to applyLoad directly,
// so no server takes part.
TEST(MySQLForeignKeyDesigner, NoticeListAndSheetRules)
{
    DesignerDialogs dialogs;
    RecordingDesigner designer;
    MySQLTableDesignerViewController frame;
    frame.setDbc(offlineDetails());
    frame.setDesignerDelegate(&designer);
    MySQLTableForeignKeyDesignerViewController* page = frame.tableForeignKeyDesignerViewController();
    page->setDelegate(&frame);

    // No load has begun here, so its start is counted by hand. The wait below then shows that a
    // load ending in an error brings the counter back to zero as well.
    frame.tabBeganProcessing();
    page->applyLoad({}, QBError(mySQLForeignKeysErrorDomain(), MySQLForeignKeysUnsupportedCode));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return frame.actionCounter() == 0; }));
    // View 1 is the notice and view 0 the list of keys. The add and remove control is disabled
    // with the notice, since the table could not keep a key.
    EXPECT_EQ(page->foreignKeyTabView()->currentIndex(), 1);
    EXPECT_FALSE(page->foreignKeySegmenetedControl()->isEnabled());

    auto key = std::make_shared<MySQLForeignKeyModel>();
    key->keyName = QStringLiteral("owner");
    key->setTargetTablePath({QStringLiteral("shop"), QStringLiteral("people")});
    // Two pairs, to show that a key over several columns lists both sides in the same order: "a,
    // b" against "x, y".
    key->setColumnMapping({std::make_shared<MorrowForeignKeyColumnMapModel>(QStringLiteral("a"), QStringLiteral("x")),
                           std::make_shared<MorrowForeignKeyColumnMapModel>(QStringLiteral("b"), QStringLiteral("y"))});
    key->onDelete = QStringLiteral("CASCADE");
    // A later load without an error must undo the notice: the list returns and the control is
    // enabled again.
    page->applyLoad({key}, QBError());
    EXPECT_EQ(page->foreignKeyTabView()->currentIndex(), 0);
    EXPECT_TRUE(page->foreignKeySegmenetedControl()->isEnabled());
    EXPECT_EQ(page->objectValue(0, QStringLiteral("TargetTable")).toString(), QStringLiteral("shop.people"));
    EXPECT_EQ(page->objectValue(0, QStringLiteral("localfields")).toString(), QStringLiteral("a, b"));
    EXPECT_EQ(page->objectValue(0, QStringLiteral("TargetFields")).toString(), QStringLiteral("x, y"));

    page->selectRow(0);
    page->foreignKeyTableViewDoubleClicked();
    MySQLEditForeignKeyWindowController* sheet = page->editForeignKeyWindowController();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->onDeletePopup()->currentText(), QStringLiteral("Cascade"));
    // The key names no action for updates, and the popup then shows No Action, which is MySQL's
    // own default. The stored CASCADE is matched to the entry Cascade regardless of case.
    EXPECT_EQ(sheet->onUpdatePopup()->currentText(), QStringLiteral("No Action"));
    // The sheet loads on opening. That load has to end first, or the wait after targetTableChanged
    // could be satisfied by the wrong one.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !sheet->isLoading(); }));
    sheet->targetTableChanged();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !sheet->isLoading(); }));
    ASSERT_EQ(sheet->columnPairs().size(), 2);
    // A change of the target table empties both sides of each pair but keeps the number of pairs.
    // Column names picked for one target need not exist in another.
    for (const auto& pair : sheet->columnPairs())
        EXPECT_TRUE(pair->localColumn().isEmpty() && pair->targetColumn().isEmpty());
    sheet->onCancel();
    EXPECT_TRUE(designer.actions.isEmpty());
    EXPECT_EQ(key->modifiedKey()->columnMapping().size(), 2) << "cancel leaves the key as it was";

    page->onAddForeignKey();
    // Fetched again, because the add opens a new sheet and the earlier pointer belongs to the
    // cancelled one.
    sheet = page->editForeignKeyWindowController();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->columnPairs().size(), 1);
    // A new key starts with one blank pair. Accepting it is refused with an alert, and after the
    // cancel neither the list nor the designer has changed.
    sheet->onAccept();
    EXPECT_EQ(dialogs.alerts, QStringList{QStringLiteral("Not all columns specified.")});
    sheet->onCancel();
    EXPECT_EQ(page->foreignKeys().size(), 1);
    EXPECT_TRUE(designer.actions.isEmpty());
}

TEST(MySQLTriggerDesigner, RowsTooltipsAndSheetChecks)
{
    DesignerDialogs dialogs;
    RecordingDesigner designer;
    MySQLTableDesignerViewController frame;
    frame.setDbc(offlineDetails());
    frame.setDesignerDelegate(&designer);
    MySQLTableTriggerDesignerViewController* page = frame.tableTriggerDesignerViewController();
    auto trigger = std::make_shared<MySQLTriggerModel>();
    trigger->triggerName = QStringLiteral("stamp");
    trigger->timing = QStringLiteral("before");
    trigger->event = QStringLiteral("insert");
    // Windows line ends, a tab and outer blank space on purpose, to tell the cell text from the
    // tooltip. The cell turns each run of white space into one space; the tooltip trims only the
    // ends and keeps the inner layout.
    trigger->statement = QStringLiteral("\r\n  BEGIN\r\n    SET NEW.a = 1;\r\n\tSET NEW.b = 2;\r\n  END\r\n");
    page->applyLoad({trigger}, QBError());
    EXPECT_EQ(page->objectValue(0, QStringLiteral("Statement")).toString(),
              QStringLiteral("BEGIN SET NEW.a = 1; SET NEW.b = 2; END"));
    EXPECT_EQ(page->toolTip(0, QStringLiteral("Statement")),
              QStringLiteral("BEGIN\r\n    SET NEW.a = 1;\r\n\tSET NEW.b = 2;\r\n  END"));
    // Timing and event are stored in lower case here and shown in capitals.
    EXPECT_EQ(page->objectValue(0, QStringLiteral("Timing")).toString(), QStringLiteral("BEFORE"));
    EXPECT_EQ(page->objectValue(0, QStringLiteral("Event")).toString(), QStringLiteral("INSERT"));

    page->handleAddTrigger();
    MySQLEditTriggerWindowController* sheet = page->editTriggerWindowController();
    ASSERT_TRUE(sheet);
    // Carriage returns are removed before the comparison, so the check is about the template's
    // text and not about the line ends the editor uses.
    EXPECT_EQ(sheet->queryTextView()->toPlainText().remove(u'\r'),
              QStringLiteral("BEGIN\n    SET @todo = 'enter trigger';\nEND"));
    // Body and name are both empty now, but only the alert about the name appears: the name is
    // checked first and the accept stops there.
    sheet->queryTextView()->setString(QString());
    sheet->onAccept();
    EXPECT_EQ(dialogs.alerts, QStringList{QStringLiteral("A trigger name must be specified.")});
    sheet->triggerNameTextField()->setText(QStringLiteral("audit"));
    sheet->queryTextView()->setString(QStringLiteral("SET NEW.a = 2"));
    sheet->triggerTimePopupButton()->setCurrentText(QStringLiteral("AFTER"));
    sheet->onAccept();
    // The new trigger is row 1, behind the loaded one. It has the AFTER chosen in the sheet, and
    // the refused accept before it left no action.
    ASSERT_EQ(page->triggers().size(), 2);
    EXPECT_EQ(page->objectValue(1, QStringLiteral("Timing")).toString(), QStringLiteral("AFTER"));
    ASSERT_EQ(designer.actions.size(), 1);
    page->selectRow(1);
    page->handleDropTrigger();
    EXPECT_EQ(page->triggers().size(), 1);
}

// The window's Save over a fixture of columns, without a server.
class MySQLDesignerWindowTest : public ::testing::Test {
protected:
    // May be called more than once in a test; the new window replaces the old one, while the
    // recorded alerts and the sheet count carry on. The assert inside only leaves this function,
    // not the test that called it.
    void open(bool isNewTable, const QList<Column>& columns)
    {
        window = std::make_unique<MySQLTableDesignerWindowController>(QStringList{QStringLiteral("items")}, isNewTable,
                                                                      MySQLCreateTableParameters{}, offlineDetails());
        // Called by hand because the window is not shown. It makes the designer frame, so nothing
        // may ask for the pages before this line.
        window->windowDidLoad();
        // Without a server the loads end at once; the fixture takes their place.
        MySQLTableDesignerViewController* frame = window->tableDesignerViewController();
        // The fixture may only be set once the loads are done, because a late result would
        // overwrite it. The pages' own loading flags are asked besides the counter, which may
        // still be zero when a load has not been counted yet.
        ASSERT_TRUE(MorrowTest::waitUntil([&] {
            return frame->actionCounter() == 0 && !page()->isLoading()
                && !frame->tableIndexDesignerViewController()->isLoading();
        }, std::chrono::seconds(20)));
        page()->setColumns(columns);
    }
    MySQLTableColumnDesignerViewController* page() { return window->tableDesignerViewController()->tableColumnDesignerViewController(); }

    DesignerDialogs dialogs;
    std::unique_ptr<MySQLTableDesignerWindowController> window;
};

// Save compares the design with what was loaded instead of remembering that something was edited.
// Renaming name to title enables it, and renaming it back disables it again.
TEST_F(MySQLDesignerWindowTest, SaveFollowsWhetherAnythingWouldChange)
{
    open(false, {designerColumn(QStringLiteral("id"), QStringLiteral("int"), {}, true),
                 designerColumn(QStringLiteral("name"), QStringLiteral("varchar"), QStringLiteral("40"))});
    EXPECT_FALSE(window->saveButton()->isEnabled());
    page()->setObjectValue(1, QStringLiteral("Field"), QStringLiteral("title"));
    EXPECT_TRUE(window->saveButton()->isEnabled());
    page()->setObjectValue(1, QStringLiteral("Field"), QStringLiteral("name"));
    EXPECT_FALSE(window->saveButton()->isEnabled());

    // A new table has its whole CREATE statement to save, so the button is enabled without an
    // edit. The type is written in mixed case to show that the size rule for VARCHAR ignores case.
    open(true, {designerColumn(QStringLiteral("c"), QStringLiteral("VarChar"))});
    EXPECT_TRUE(window->saveButton()->isEnabled());
    window->onAccept();
    EXPECT_EQ(dialogs.alerts, QStringList{QStringLiteral("Column c must provide a size.")});
    // The size check stops the save before a statement is built, so no preview comes up.
    EXPECT_EQ(dialogs.sheets, 0);
}

// The sheet keeps no default button: Return, in the grid or on the sheet,
// opens no preview; Ctrl and a digit pick a page and Escape ends the sheet
// as Cancel does.
TEST_F(MySQLDesignerWindowTest, TheTitleSaysCreateOrAlterAndReturnOpensNoPreview)
{
    open(false, {designerColumn(QStringLiteral("id"), QStringLiteral("int"), {}, true)});
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Alter Table"));
    open(true, {designerColumn(QStringLiteral("id"), QStringLiteral("int"), {}, true)});
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Create Table"));
    EXPECT_EQ(window->size(), QSize(1024, 600));
    window->show();
    window->activateWindow();
    // Key events reach the right widget only in an active window, so the test stops if the
    // platform does not activate it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Save must be enabled for the Return checks to mean anything: with a disabled button no
    // preview would open in any case.
    ASSERT_TRUE(window->saveButton()->isEnabled());
    EXPECT_FALSE(window->saveButton()->isDefault());
    QTableView* grid = page()->findChild<QTableView*>();
    ASSERT_TRUE(grid);
    // Return is sent twice, to the grid with a row selected and to the window itself, as either
    // could pass it on to a default button.
    page()->selectRow(0);
    QTest::keyClick(grid, Qt::Key_Return);
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_FALSE(window->sqlConfirmWindow());
    EXPECT_EQ(dialogs.sheets, 0);

    window->tableDesignerViewController()->tabBar()->setFocus();
    // Ctrl and 1 picks the page with index 1, the foreign keys, because the pages count from 0.
    QTest::keyClick(window.get(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(window->tableDesignerViewController()->selectedPage(), 1);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(window->windowHasClosed());
}

TEST_F(MySQLDesignerWindowTest, NewColumnsTakeTheirPlaceAndACancelledPreviewKeepsTheEdits)
{
    open(false, {designerColumn(QStringLiteral("id"), QStringLiteral("int"), {}, true)});
    // A new column goes directly below the selected row. With row 0 selected it becomes row 1, and
    // with row 1 selected the next one becomes row 2.
    page()->selectRow(0);
    page()->addNewColumn();
    page()->selectRow(1);
    page()->addNewColumn();
    page()->setObjectValue(1, QStringLiteral("Field"), QStringLiteral("second"));
    // Gives every new column that is not last its place in the ALTER statement. The one in row 1
    // gets "after id"; the one at the end needs no place, because ADD COLUMN appends anyway.
    window->positionNewColumns();
    const auto columns = page()->columns();
    ASSERT_EQ(columns.size(), 3);
    EXPECT_EQ(columns.at(1)->modifiedColumn()->moveAfterColumnNamed(), QStringLiteral("id"));
    // The place may be kept on the column itself or on its modified model, so both have to be
    // empty, and the second exists only if the column was edited.
    EXPECT_TRUE(columns.at(2)->moveAfterColumnNamed().isEmpty()
                && (!columns.at(2)->modifiedColumn() || columns.at(2)->modifiedColumn()->moveAfterColumnNamed().isEmpty()));

    // Clears the selection before the order is changed under it.
    page()->selectRow(-1);
    // The local list keeps its old order, so columns.at(1) is still the renamed column although it
    // now stands in row 0. With nothing above it, its place becomes FIRST instead of a column
    // name.
    page()->setColumns({columns.at(1), columns.at(0), columns.at(2)});
    window->positionNewColumns();
    EXPECT_EQ(columns.at(1)->modifiedColumn()->moveAfterColumnNamed(), QStringLiteral("FIRST"));

    window->onAccept();
    auto* preview = window->sqlConfirmWindow();
    ASSERT_TRUE(preview);
    EXPECT_EQ(dialogs.sheets, 1);
    EXPECT_EQ(preview->titleText(), QStringLiteral("Alter table 'items'?"));
    // The preview is counted but not shown, so its loading is started by hand. The statements can
    // be read only once isLoading is false.
    preview->windowDidLoad();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !preview->isLoading(); }));
    EXPECT_TRUE(preview->queryTextView()->toPlainText().contains(QStringLiteral("ADD COLUMN")));
    // Cancelling the preview returns to the designer. The window stays open, Save stays enabled,
    // and the two added columns are still pending. The rename of one of them is part of its add
    // and makes no third action.
    preview->onCancel();
    EXPECT_FALSE(window->windowHasClosed());
    EXPECT_TRUE(window->saveButton()->isEnabled());
    EXPECT_EQ(window->alterTableLogic()->alterTableActions().size(), 2);
}

// ---------------------------------------------------------------------------
// On the MariaDB test server

QString designerShowCreate(const QString& table)
{
    QBError error;
    // Uses a connection of its own, so the text shows what the server has stored and not what a
    // designer window believes. On failure the error text is returned instead, which makes a
    // failed comparison print the reason.
    const auto client = MySQLTest::connectedClient(MySQLTest::serverDetails(), &error);
    if (!client)
        return error.localizedDescription();
    // The name is put between the backticks as it is, so it must not contain a backtick itself.
    const auto rows = client->executeQuery(QStringLiteral("SHOW CREATE TABLE `%1`").arg(table), &error);
    // The second field of the row holds the CREATE text; the first is the table's name.
    return rows && rows->next(&error) ? rows->stringForColumnIndex(1).value_or(QString()) : error.localizedDescription();
}

// The column names of a CREATE TABLE text, in order.
QStringList designerCreatedColumns(const QString& create)
{
    QStringList names;
    for (const QString& line : create.split(u'\n')) {
        // In this text a column line begins with its quoted name, while the other lines begin with
        // a word such as CREATE, PRIMARY KEY, KEY or CONSTRAINT. Split at the backticks, "`id`
        // int(11)" gives an empty part, then id, so part 1 is the name.
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u'`'))
            names.append(trimmed.section(u'`', 1, 1));
    }
    return names;
}

// The names as the user sees them: the modified model is asked where one exists, the loaded one
// otherwise. After title is renamed to headline this gives headline, where columnNames would still
// give title.
QStringList designerCurrentNames(const QList<Column>& columns)
{
    QStringList names;
    for (const auto& column : columns) {
        const auto edited = column->modifiedColumn();
        names.append((edited ? edited : column)->columnName());
    }
    return names;
}

// Saves through the preview and waits until the statements ran.
void designerSave(MySQLTableDesignerWindowController& window)
{
    // For saves that are expected to succeed, since the closing of the window is the sign of
    // success. Tests that expect a refusal step through the preview themselves and wait for
    // isRunning instead. The asserts only leave this helper, so the caller goes on after a failure
    // and has to check the stored table.
    window.onAccept();
    QBSQLPreviewSQLConfirmWindowController* preview = window.sqlConfirmWindow();
    ASSERT_TRUE(preview);
    preview->windowDidLoad();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !preview->isLoading(); }));
    preview->onAccept();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return window.windowHasClosed(); }, std::chrono::seconds(20)))
        << preview->queryTextView()->toPlainText().toStdString();
}

// Returns -1 if the name is absent. It is used to turn a name into the choice or row number that
// the page and sheet setters want, because sorting, moves and action entries shift those numbers.
int designerIndexOf(const QStringList& list, const QString& name)
{
    return int(list.indexOf(name));
}

// One table goes through both kinds of save. First it is created with five columns, an index, a
// foreign key and a trigger, then opened again, altered and compared with what the server reports.
TEST(MySQLTableDesignerServer, CreateThenAlterThroughThePreview)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    registerMorrowMySQLCore();
    registerMorrowMySQLUI();
    DesignerDialogs dialogs;
    const auto dbc = MySQLTest::serverDetails();
    const QString parent = MySQLTest::uniqueName(QStringLiteral("designer_parent"));
    const QString table = MySQLTest::uniqueName(QStringLiteral("designer_table"));
    // The parent must exist before the foreign-key sheet loads its list of tables, and both tables
    // use InnoDB, as MyISAM does not enforce foreign keys.
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY) ENGINE=InnoDB").arg(parent)}).isNull());

    {
        MySQLTableDesignerWindowController window({table}, true, {QStringLiteral("InnoDB"), {}, {}}, dbc);
        window.windowDidLoad();
        MySQLTableDesignerViewController* frame = window.tableDesignerViewController();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return frame->actionCounter() == 0 && frame->columnModels().size() == 1; }));
        EXPECT_TRUE(window.saveButton()->isEnabled());
        MySQLTableColumnDesignerViewController* columns = frame->tableColumnDesignerViewController();
        columns->setObjectValue(0, QStringLiteral("Field"), QStringLiteral("id"));
        const auto addColumn = [&](const QString& name, const QString& type, bool key) {
            // Selecting the last row first makes the new column land at the end, so its row is the
            // size minus one. Name and type go in before the flags; a key column gets Primary and
            // any other gets Nullable, as a key cannot be nullable.
            columns->selectRow(int(columns->columns().size()) - 1);
            columns->addNewColumn();
            const int row = int(columns->columns().size()) - 1;
            columns->setObjectValue(row, QStringLiteral("Field"), name);
            columns->setObjectValue(row, QStringLiteral("Type"), type);
            if (key)
                columns->setObjectValue(row, QStringLiteral("Primary"), true);
            else
                columns->setObjectValue(row, QStringLiteral("Nullable"), true);
        };
        addColumn(QStringLiteral("code"), QStringLiteral("INT"), true);
        addColumn(QStringLiteral("parent_id"), QStringLiteral("INT"), false);
        // The length is typed as part of the type. A VARCHAR without a size is refused at Save, so
        // the page has to take the 40 from this text.
        addColumn(QStringLiteral("title"), QStringLiteral("VARCHAR(40)"), false);
        addColumn(QStringLiteral("note"), QStringLiteral("TEXT"), false);
        columns->setObjectValue(0, QStringLiteral("AutoIncrement"), false);

        MySQLTableIndexDesignerViewController* indexes = frame->tableIndexDesignerViewController();
        indexes->addNewIndex();
        MySQLEditIndexWindowController* indexSheet = indexes->editIndexWindowController();
        ASSERT_TRUE(indexSheet);
        // The choice is looked up by name, since entry 0 is an action and the columns behind it
        // are sorted.
        indexSheet->setObjectValue(designerIndexOf(indexSheet->entriesForColumnRow(0), QStringLiteral("title")), 0,
                                   QStringLiteral("Column"));
        indexSheet->indexNameTextField()->setText(QStringLiteral("by_title"));
        indexSheet->indexTypePopupButton()->setCurrentText(QStringLiteral("INDEX"));
        indexSheet->onAccept();
        ASSERT_EQ(indexes->indexes().size(), 1);

        // The page loads when it is first chosen, and that load must be over before a key is
        // added, or its result could replace the list.
        frame->selectPage(1);
        MySQLTableForeignKeyDesignerViewController* keys = frame->tableForeignKeyDesignerViewController();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !keys->isLoading(); }));
        keys->onAddForeignKey();
        MySQLEditForeignKeyWindowController* keySheet = keys->editForeignKeyWindowController();
        ASSERT_TRUE(keySheet);
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !keySheet->isLoading(); }));
        const int target = keySheet->targetTablePopup()->findText(parent);
        ASSERT_GE(target, 0);
        keySheet->targetTablePopup()->setCurrentIndex(target);
        // Called by hand after the index is set. It empties the column pairs and loads the new
        // target's columns, so the columns may be chosen only after the wait below.
        keySheet->targetTableChanged();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !keySheet->isLoading(); }));
        keySheet->setObjectValue(designerIndexOf(keySheet->possibleColumnsInLocalTable(), QStringLiteral("parent_id")), 0,
                                 QStringLiteral("localColumn"));
        // The parent has the single column id, so choice 0 is that one.
        keySheet->setObjectValue(0, 0, QStringLiteral("targetColumn"));
        keySheet->nameTextField()->setText(QStringLiteral("to_parent"));
        keySheet->onAccept();
        ASSERT_EQ(keys->foreignKeys().size(), 1) << dialogs.alerts.join(u'|').toStdString();

        frame->selectPage(2);
        MySQLTableTriggerDesignerViewController* triggers = frame->tableTriggerDesignerViewController();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !triggers->isLoading(); }));
        triggers->handleAddTrigger();
        MySQLEditTriggerWindowController* triggerSheet = triggers->editTriggerWindowController();
        ASSERT_TRUE(triggerSheet);
        triggerSheet->triggerNameTextField()->setText(table + QStringLiteral("_stamp"));
        // The body contains semicolons. The save has to send the trigger as one statement and must
        // not split it there.
        triggerSheet->queryTextView()->setString(
            QStringLiteral("BEGIN\r\n    SET NEW.title = UPPER(NEW.title);\r\n    SET NEW.note = NULL;\r\nEND"));
        triggerSheet->onAccept();
        ASSERT_EQ(triggers->triggers().size(), 1);

        designerSave(window);
    }
    const QString created = designerShowCreate(table);
    EXPECT_EQ(designerCreatedColumns(created),
              (QStringList{QStringLiteral("id"), QStringLiteral("code"), QStringLiteral("parent_id"), QStringLiteral("title"),
                           QStringLiteral("note")}))
        << created.toStdString();
    // The key lists its columns in table order, id before code, as they were added.
    EXPECT_TRUE(created.contains(QStringLiteral("PRIMARY KEY (`id`,`code`)"))) << created.toStdString();
    EXPECT_TRUE(created.contains(QStringLiteral("KEY `by_title` (`title`)"))) << created.toStdString();
    EXPECT_TRUE(created.contains(QStringLiteral("CONSTRAINT `to_parent` FOREIGN KEY (`parent_id`) REFERENCES `%1` (`id`)").arg(parent)))
        << created.toStdString();
    QBError error;
    // Read back from the server, which shows that the trigger was created along with the table
    // although it needs a statement of its own.
    EXPECT_EQ(MySQLAlterTriggersLogic({table}, dbc).loadTriggers(&error).size(), 1);

    {
        MySQLTableDesignerWindowController window({table}, false, {}, dbc);
        window.windowDidLoad();
        MySQLTableDesignerViewController* frame = window.tableDesignerViewController();
        MySQLTableColumnDesignerViewController* columns = frame->tableColumnDesignerViewController();
        // Five columns prove that the stored table was loaded and not the single starter column of
        // a new one.
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return frame->actionCounter() == 0 && columns->columns().size() == 5; }));
        EXPECT_FALSE(window.saveButton()->isEnabled());
        // Rename title and move it to the front, add a column after code, drop note.
        columns->setObjectValue(3, QStringLiteral("Field"), QStringLiteral("headline"));
        // The rename must not get lost in the move: row 3 goes to gap 0, and the order becomes
        // headline, id, code, parent_id, note.
        std::unique_ptr<QMimeData> drag(columns->writeRows({3}));
        ASSERT_TRUE(columns->acceptDrop(drag.get(), 0));
        // Row 2 is code now, since headline moved in front. The new column goes below it and
        // becomes row 3.
        columns->selectRow(2);
        columns->addNewColumn();
        columns->setObjectValue(3, QStringLiteral("Field"), QStringLiteral("added"));
        // The move and the add have shifted the rows, so note is looked up by name; it stands in
        // row 5 by now. The lookup uses the edited names, as a loaded name could belong to a
        // renamed column.
        const int note = designerIndexOf(designerCurrentNames(columns->columns()), QStringLiteral("note"));
        columns->selectRow(note);
        columns->handleDeleteColumn();
        EXPECT_TRUE(window.saveButton()->isEnabled());
        // Kept before the save as the expected order. The server has to report exactly this order
        // afterwards, which covers the places of the moved and the added column at once.
        const QStringList designed = designerCurrentNames(columns->columns());
        EXPECT_EQ(designed, (QStringList{QStringLiteral("headline"), QStringLiteral("id"), QStringLiteral("code"),
                                         QStringLiteral("added"), QStringLiteral("parent_id")}));
        designerSave(window);
        const QString altered = designerShowCreate(table);
        EXPECT_EQ(designerCreatedColumns(altered), designed) << altered.toStdString();
        EXPECT_TRUE(altered.contains(QStringLiteral("PRIMARY KEY (`id`,`code`)"))) << altered.toStdString();
    }
    // The child is dropped before the parent, because the server refuses to drop a table that a
    // foreign key still refers to. Its trigger goes with it.
    MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE `%1`").arg(table), QStringLiteral("DROP TABLE `%1`").arg(parent)});
}

TEST(MySQLTableDesignerServer, AMyISAMTableShowsTheNoticeAndAnOddNameListsItsColumns)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    DesignerDialogs dialogs;
    const auto dbc = MySQLTest::serverDetails();
    const QString plain = MySQLTest::uniqueName(QStringLiteral("designer_myisam"));
    // A quote and a backslash in the name, so any place that puts the name into SQL without
    // escaping fails. This test itself writes it through escapeObject.
    const QString odd = MySQLTest::uniqueName(QStringLiteral("o'b\\x"));
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY) ENGINE=MyISAM").arg(plain),
                                       QStringLiteral("CREATE TABLE %1 (first INT, second INT) ENGINE=InnoDB")
                                           .arg(dbc->escaper()->escapeObject(odd))})
                    .isNull());
    RecordingDesigner designer;
    RecordingTabStrip strip;
    QObject stripObject;
    TabModel model;
    MySQLTableDesignerViewController frame;
    frame.setDbc(dbc);
    frame.setTable({plain});
    frame.setDesignerDelegate(&designer);
    frame.setDelegate(&strip, &stripObject);
    frame.setTabModel(&model);
    frame.initialize();
    // Chosen at once after initialize, and twice. The key load joins the loads already running, so
    // the strip sees one start and one finish, and the second choice starts no further load.
    frame.selectPage(1);
    frame.selectPage(1);
    MySQLTableForeignKeyDesignerViewController* keys = frame.tableForeignKeyDesignerViewController();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return frame.actionCounter() == 0 && !keys->isLoading() && strip.finished == 1; },
                                      std::chrono::seconds(10)));
    EXPECT_EQ(strip.started, 1);
    EXPECT_EQ(keys->loadCount(), 1);
    // MyISAM keeps no foreign keys, so the page shows the notice and disables its control,
    // although the table's column loaded normally.
    EXPECT_EQ(keys->foreignKeyTabView()->currentIndex(), 1);
    EXPECT_FALSE(keys->foreignKeySegmenetedControl()->isEnabled());
    EXPECT_EQ(frame.columnModels().size(), 1);

    // Receives the raw name, so the escaping has to happen inside. The columns come back in table
    // order, not sorted.
    EXPECT_EQ(MySQLEditForeignKeyWindowController::loadColumnsForTable(dbc, odd),
              (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE %1").arg(plain),
                           QStringLiteral("DROP TABLE %1").arg(dbc->escaper()->escapeObject(odd))});
}

// MySQL cannot replace a trigger's body in place, so an edit is a DROP followed by a CREATE. If
// the server refuses the CREATE, the table would be left without its trigger unless the old one is
// created again.
TEST(MySQLTableDesignerServer, ATriggerWhoseNewBodyIsRefusedIsPutBack)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    DesignerDialogs dialogs;
    const auto dbc = MySQLTest::serverDetails();
    const QString table = MySQLTest::uniqueName(QStringLiteral("designer_restore"));
    const QString trigger = table + QStringLiteral("_t");
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, a INT) ENGINE=InnoDB").arg(table),
                                       QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW SET NEW.a = 1")
                                           .arg(trigger, table)})
                    .isNull());
    MySQLTableDesignerWindowController window({table}, false, {}, dbc);
    window.windowDidLoad();
    MySQLTableDesignerViewController* frame = window.tableDesignerViewController();
    // Triggers load only when their page is chosen, so without this line the wait below would run
    // out.
    frame->selectPage(2);
    MySQLTableTriggerDesignerViewController* triggers = frame->tableTriggerDesignerViewController();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return frame->actionCounter() == 0 && triggers->triggers().size() == 1; }));
    triggers->selectRow(0);
    triggers->triggerTableViewDoubleClicked();
    MySQLEditTriggerWindowController* sheet = triggers->editTriggerWindowController();
    ASSERT_TRUE(sheet);
    // The table has no column named nowhere, so the DROP succeeds and the CREATE is refused.
    sheet->queryTextView()->setString(QStringLiteral("SET NEW.nowhere = 2"));
    sheet->onAccept();
    ASSERT_TRUE(window.saveButton()->isEnabled());

    window.onAccept();
    QBSQLPreviewSQLConfirmWindowController* preview = window.sqlConfirmWindow();
    ASSERT_TRUE(preview);
    preview->windowDidLoad();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !preview->isLoading(); }));
    preview->onAccept();
    // A failed save leaves the window open, so the end of the run is awaited and not the closing
    // of the window.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !preview->isRunning(); }, std::chrono::seconds(20)));
    EXPECT_FALSE(window.windowHasClosed());
    EXPECT_EQ(dialogs.alerts.size(), 1);
    QBError error;
    const auto stored = MySQLAlterTriggersLogic({table}, dbc).loadTriggers(&error);
    ASSERT_EQ(stored.size(), 1) << "the DROP went through; the old trigger is created again";
    EXPECT_TRUE(stored.first()->statement.contains(QStringLiteral("NEW.a = 1")));
    MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE %1").arg(table)});
}

// MySQL commits each DDL statement: a save that fails half-way names what
// ran and what failed, reads the design again, and leaves only the rest.
TEST(MySQLTableDesignerServer, ASaveThatFailsHalfWayKeepsOnlyWhatDidNotRun)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    DesignerDialogs dialogs;
    const auto dbc = MySQLTest::serverDetails();
    const QString table = MySQLTest::uniqueName(QStringLiteral("designer_half"));
    // The suffixes also fix the sort order: the name ending in _i comes before the one ending in
    // _u, which the sorted list further down relies on.
    const QString first = table + QStringLiteral("_i");
    const QString second = table + QStringLiteral("_u");
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, a INT) ENGINE=InnoDB").arg(table),
                                       QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW SET NEW.a = 1").arg(first, table),
                                       QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE ON %2 FOR EACH ROW SET NEW.a = 2").arg(second, table)})
                    .isNull());
    MySQLTableDesignerWindowController window({table}, false, {}, dbc);
    window.windowDidLoad();
    MySQLTableDesignerViewController* frame = window.tableDesignerViewController();
    frame->selectPage(2);
    MySQLTableTriggerDesignerViewController* triggers = frame->tableTriggerDesignerViewController();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return frame->actionCounter() == 0 && triggers->triggers().size() == 2; }));
    // Finds the trigger by name, since the order of the loaded list is not assumed. It returns
    // right after the accept, so the loop does not continue over a list that has just been edited,
    // and it fails the test if the name is not found.
    const auto edit = [&](const QString& name, const QString& body) {
        for (qsizetype row = 0; row < triggers->triggers().size(); ++row) {
            if (triggers->triggers().at(row)->triggerName != name)
                continue;
            triggers->selectRow(int(row));
            triggers->triggerTableViewDoubleClicked();
            MySQLEditTriggerWindowController* sheet = triggers->editTriggerWindowController();
            ASSERT_TRUE(sheet);
            sheet->queryTextView()->setString(body);
            sheet->onAccept();
            return;
        }
        FAIL() << name.toStdString();
    };
    // The first edit is valid and the second is not, so the save has already changed something on
    // the server when it fails.
    edit(first, QStringLiteral("SET NEW.a = 3"));
    edit(second, QStringLiteral("SET NEW.nowhere = 4"));

    window.onAccept();
    QBSQLPreviewSQLConfirmWindowController* preview = window.sqlConfirmWindow();
    ASSERT_TRUE(preview);
    EXPECT_FALSE(preview->useTransaction());
    preview->windowDidLoad();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !preview->isLoading(); }));
    preview->onAccept();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !preview->isRunning(); }, std::chrono::seconds(20)));
    ASSERT_EQ(dialogs.details.size(), 1);
    const QString details = dialogs.details.first();
    // The alert's text has two parts, divided by this phrase: before it what ran, after it what
    // failed. The checks below cut the text at this position.
    const qsizetype failedAt = details.indexOf(QStringLiteral("This statement failed:"));
    ASSERT_NE(failedAt, -1) << details.toStdString();
    EXPECT_NE(details.left(failedAt).indexOf(QStringLiteral("NEW.a = 3")), -1) << details.toStdString();
    // The second trigger was dropped and then created again from its old body, so in the end
    // nothing of it ran. Listing its DROP as done would tell the user that the trigger is gone.
    EXPECT_EQ(details.left(failedAt).indexOf(second), -1) << "its DROP was put back: " << details.toStdString();
    EXPECT_NE(details.mid(failedAt).indexOf(QStringLiteral("NEW.nowhere = 4")), -1) << details.toStdString();

    QBError error;
    QStringList stored;
    // Name and body are joined so that sorting by name keeps them together: entry 0 is the insert
    // trigger with its new body, entry 1 the update trigger with its old one.
    for (const auto& trigger : MySQLAlterTriggersLogic({table}, dbc).loadTriggers(&error))
        stored.append(trigger->triggerName + u':' + trigger->statement);
    stored.sort();
    ASSERT_EQ(stored.size(), 2) << stored.join(u'|').toStdString();
    EXPECT_TRUE(stored.at(0).contains(QStringLiteral("NEW.a = 3"))) << stored.at(0).toStdString();
    EXPECT_TRUE(stored.at(1).contains(QStringLiteral("NEW.a = 2"))) << stored.at(1).toStdString();

    // Only the second trigger's change is left; the design shows the first as the server has it.
    ASSERT_EQ(window.pendingStatements().size(), 2) << window.pendingStatements().join(u'|').toStdString();
    EXPECT_TRUE(window.pendingStatements().at(0).startsWith(QStringLiteral("DROP TRIGGER")));
    EXPECT_TRUE(window.pendingStatements().at(1).contains(QStringLiteral("NEW.nowhere = 4")));
    EXPECT_FALSE(window.statementsForSave().contains(QStringLiteral("NEW.a = 3")));
    EXPECT_TRUE(window.saveButton()->isEnabled());
    // The design is read again after the failure, and that load ends later than the run. The wait
    // asks for the new body and an idle frame, because the old list stays visible until the result
    // arrives.
    ASSERT_TRUE(MorrowTest::waitUntil([&] {
        for (const auto& trigger : triggers->triggers()) {
            if (trigger->triggerName == first && trigger->statement.contains(QStringLiteral("NEW.a = 3")))
                return frame->actionCounter() == 0;
        }
        return false;
    }));
    MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE %1").arg(table)});
}

// A table whose BEFORE INSERT trigger fills a column from another, with a
// generated column over that one and an index on it, and a view: the
// designer does what the server does with each change, as the mariadb
// client shows. A rename is accepted and carried into the generated
// column, not into the trigger's body or the view (the server rewrites
// neither); a drop the generated column refuses is shown and applies
// nothing.
TEST(MySQLTableDesignerServer, ATableOthersDependOnIsAlteredAsTheServerAlters)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    DesignerDialogs dialogs;
    const auto dbc = MySQLTest::serverDetails();
    const QString table = MySQLTest::uniqueName(QStringLiteral("designer_kept"));
    // Three things depend on title: the generated title_len with its index, the trigger that fills
    // slug, and the view. The inserted row makes the rename run on a table with data.
    ASSERT_TRUE(MySQLTest::runAsAdmin(
                    {QStringLiteral("CREATE TABLE %1 (id INT AUTO_INCREMENT PRIMARY KEY, title VARCHAR(100), slug VARCHAR(100), "
                                    "title_len INT AS (CHAR_LENGTH(title)) STORED, KEY (title_len)) ENGINE=InnoDB")
                         .arg(table),
                     QStringLiteral("CREATE TRIGGER %1_bi BEFORE INSERT ON %1 FOR EACH ROW SET NEW.slug = LOWER(NEW.title)")
                         .arg(table),
                     QStringLiteral("CREATE VIEW %1_v AS SELECT id, title FROM %1").arg(table),
                     QStringLiteral("INSERT INTO %1 (title) VALUES ('Kiwi')").arg(table)})
                    .isNull());
    {
        MySQLTableDesignerWindowController window({table}, false, {}, dbc);
        window.windowDidLoad();
        MySQLTableDesignerViewController* frame = window.tableDesignerViewController();
        MySQLTableColumnDesignerViewController* columns = frame->tableColumnDesignerViewController();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return frame->actionCounter() == 0 && columns->columns().size() == 4; }));
        // The row is looked up by name. The only edit is the rename, so all that happens to the
        // dependent objects is the server's work.
        columns->setObjectValue(designerIndexOf(designerCurrentNames(columns->columns()), QStringLiteral("title")),
                                QStringLiteral("Field"), QStringLiteral("heading"));
        designerSave(window);
        EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.join(u'\n').toStdString();
    }
    EXPECT_TRUE(designerShowCreate(table).contains(QStringLiteral("char_length(`heading`)"))) << designerShowCreate(table).toStdString();
    QString failure;
    // The insert fires the trigger, whose body still says NEW.title, and so the server refuses the
    // row. The client's error output is collected in failure.
    MySQLTest::mariadb({dbc->database(), QStringLiteral("-e"), QStringLiteral("INSERT INTO %1 (heading) VALUES ('Plum')").arg(table)}, {}, &failure);
    EXPECT_TRUE(failure.contains(QStringLiteral("Unknown column 'title' in 'NEW'"))) << failure.toStdString();
    // Emptied so that the view's message cannot be confused with the one from the insert.
    failure.clear();
    MySQLTest::mariadb({dbc->database(), QStringLiteral("-e"), QStringLiteral("SELECT * FROM %1_v").arg(table)}, {}, &failure);
    EXPECT_TRUE(failure.contains(QStringLiteral("references invalid table(s) or column(s)"))) << failure.toStdString();

    {
        MySQLTableDesignerWindowController window({table}, false, {}, dbc);
        window.windowDidLoad();
        MySQLTableDesignerViewController* frame = window.tableDesignerViewController();
        MySQLTableColumnDesignerViewController* columns = frame->tableColumnDesignerViewController();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return frame->actionCounter() == 0 && columns->columns().size() == 4; }));
        // Taken before the save. Comparing the whole CREATE text afterwards shows that the refused
        // drop changed nothing at all, including the index and the generated column.
        const QString before = designerShowCreate(table);
        columns->selectRow(designerIndexOf(designerCurrentNames(columns->columns()), QStringLiteral("heading")));
        columns->handleDeleteColumn();
        window.onAccept();
        QBSQLPreviewSQLConfirmWindowController* preview = window.sqlConfirmWindow();
        ASSERT_TRUE(preview);
        preview->windowDidLoad();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !preview->isLoading(); }));
        preview->onAccept();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !preview->isRunning(); }, std::chrono::seconds(20)));
        EXPECT_FALSE(window.windowHasClosed());
        ASSERT_FALSE(dialogs.alerts.isEmpty());
        // The server's words may stand in the alert's title or in its details, so both are
        // searched together.
        EXPECT_TRUE(QString(dialogs.alerts.join(u'\n') + dialogs.details.join(u'\n')).contains(QStringLiteral("GENERATED ALWAYS AS")))
            << dialogs.alerts.join(u'\n').toStdString() << dialogs.details.join(u'\n').toStdString();
        EXPECT_EQ(designerShowCreate(table), before);
    }
    // The view goes first, as a separate object; the trigger is removed with its table.
    MySQLTest::runAsAdmin({QStringLiteral("DROP VIEW %1_v").arg(table), QStringLiteral("DROP TABLE %1").arg(table)});
}

// ---------------------------------------------------------------------------
// Screenshots

class MySQLTableDesignerScreenshot : public MorrowTest::ScreenshotTest {
protected:
    // The short event loop run lets layout and painting finish before the widget is grabbed. The
    // suffix is part of the file name because the test runs once for each parameter value. A
    // picture that cannot be saved is a failure but does not stop the remaining ones.
    void shoot(QWidget& widget, const QString& name)
    {
        widget.show();
        MorrowTest::pumpEvents(std::chrono::milliseconds(80));
        EXPECT_TRUE(widget.grab().save(MorrowTest::screenshotPath(QStringLiteral("mysql-designer-%1%2").arg(name, suffix()))));
    }
    DesignerDialogs dialogs;
};

// Takes one picture after another of the same window. The order matters, because each step leaves
// its page, list and sheet state to the next.
TEST_P(MySQLTableDesignerScreenshot, PagesAndSheets)
{
    MySQLTableDesignerWindowController window({QStringLiteral("shop"), QStringLiteral("orders")}, false, {}, offlineDetails());
    window.resize(1280, 800);
    // Shown, the window makes its designer and starts its loads; without a
    // server they end at once and the fixtures below take their place.
    window.show();
    MySQLTableDesignerViewController* frame = window.tableDesignerViewController();
    ASSERT_TRUE(frame);
    MySQLTableColumnDesignerViewController* columns = frame->tableColumnDesignerViewController();
    MySQLTableIndexDesignerViewController* indexes = frame->tableIndexDesignerViewController();
    ASSERT_TRUE(MorrowTest::waitUntil(
        [&] { return frame->actionCounter() == 0 && !columns->isLoading() && !indexes->isLoading(); },
        std::chrono::seconds(20)));
    // The columns cover the different ways a default is shown: auto-increment, none, null, a
    // function and a literal value.
    const auto placed = designerColumn(QStringLiteral("placed_at"), QStringLiteral("timestamp"), {}, false, false, false,
                                       QStringLiteral("current_timestamp()"));
    const auto total = designerColumn(QStringLiteral("total"), QStringLiteral("decimal"), QStringLiteral("10,2"));
    total->setIsUnsigned(true);
    total->setColumnDefault(QStringLiteral("0.00"));
    columns->setColumns({designerColumn(QStringLiteral("id"), QStringLiteral("int"), QStringLiteral("11"), true, true),
                         designerColumn(QStringLiteral("customer_id"), QStringLiteral("int"), QStringLiteral("11")),
                         designerColumn(QStringLiteral("status"), QStringLiteral("varchar"), QStringLiteral("20"), false,
                                        false, true, QBNull()),
                         placed, total,
                         designerColumn(QStringLiteral("note"), QStringLiteral("text"), {}, false, false, true)});
    columns->selectRow(2);

    auto primary = std::make_shared<MySQLIndexModel>();
    primary->indexName = QStringLiteral("PRIMARY");
    primary->indexType = QStringLiteral("BTREE");
    primary->isUnique = true;
    auto idEntry = std::make_shared<MySQLIndexColumnEntry>();
    idEntry->name = QStringLiteral("id");
    primary->columns = {idEntry};
    auto byCustomer = std::make_shared<MySQLIndexModel>();
    byCustomer->indexName = QStringLiteral("by_customer");
    byCustomer->indexType = QStringLiteral("BTREE");
    auto customerEntry = std::make_shared<MySQLIndexColumnEntry>();
    customerEntry->name = QStringLiteral("customer_id");
    auto statusEntry = std::make_shared<MySQLIndexColumnEntry>();
    statusEntry->name = QStringLiteral("status");
    statusEntry->subpart = 8;
    byCustomer->columns = {customerEntry, statusEntry};
    indexes->setIndexes({primary, byCustomer});
    shoot(window, QStringLiteral("columns-indexes"));

    MySQLTableForeignKeyDesignerViewController* keys = frame->tableForeignKeyDesignerViewController();
    auto key = std::make_shared<MySQLForeignKeyModel>();
    key->keyName = QStringLiteral("orders_customer");
    key->setTargetTablePath({QStringLiteral("shop"), QStringLiteral("customers")});
    key->setColumnMapping({std::make_shared<MorrowForeignKeyColumnMapModel>(QStringLiteral("customer_id"), QStringLiteral("id"))});
    key->onDelete = QStringLiteral("CASCADE");
    // Given before the page is shown. The result goes in directly, so no load has to run for the
    // picture.
    keys->applyLoad({key}, QBError());
    frame->tabView()->setCurrentIndex(1);
    // The page was switched directly above. With its signals blocked the tab bar only shows the
    // matching tab; otherwise the change could select the page, and the load of a first visit
    // would replace the fixture. The signals stay blocked until the trigger picture is set up.
    frame->tabBar()->blockSignals(true);
    frame->tabBar()->setCurrentIndex(1);
    shoot(window, QStringLiteral("foreign-keys"));
    // The same page a second time, now with the error that brings up the notice. This empties the
    // list of keys, so the key is applied again before its sheet is opened below.
    keys->applyLoad({}, QBError(mySQLForeignKeysErrorDomain(), MySQLForeignKeysUnsupportedCode));
    shoot(window, QStringLiteral("myisam-notice"));

    MySQLTableTriggerDesignerViewController* triggers = frame->tableTriggerDesignerViewController();
    auto trigger = std::make_shared<MySQLTriggerModel>();
    trigger->triggerName = QStringLiteral("orders_stamp");
    trigger->timing = QStringLiteral("before");
    trigger->event = QStringLiteral("insert");
    trigger->definer = QStringLiteral("shop@%");
    trigger->statement = QStringLiteral("BEGIN\r\n    SET NEW.placed_at = NOW();\r\n    SET NEW.status = 'new';\r\nEND");
    triggers->applyLoad({trigger}, QBError());
    frame->tabView()->setCurrentIndex(2);
    frame->tabBar()->setCurrentIndex(2);
    frame->tabBar()->blockSignals(false);
    shoot(window, QStringLiteral("triggers"));

    frame->tabView()->setCurrentIndex(0);
    indexes->selectRow(1);
    // The double click acts on the selected row and PRIMARY in row 0 is protected, so a wrong
    // selection would raise an alert and open no sheet.
    ASSERT_EQ(indexes->selectedRow(), 1);
    indexes->indexTableViewDoubleClicked();
    ASSERT_TRUE(indexes->editIndexWindowController());
    shoot(*indexes->editIndexWindowController(), QStringLiteral("edit-index"));
    indexes->editIndexWindowController()->onCancel();

    keys->applyLoad({key}, QBError());
    frame->tabView()->setCurrentIndex(1);
    keys->selectRow(0);
    keys->foreignKeyTableViewDoubleClicked();
    MySQLEditForeignKeyWindowController* keySheet = keys->editForeignKeyWindowController();
    ASSERT_TRUE(keySheet);
    // The sheet fills its lists after opening, so a picture taken earlier would show it
    // unfinished.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !keySheet->isLoading(); }));
    shoot(*keySheet, QStringLiteral("edit-foreign-key"));
    keySheet->onCancel();

    frame->tabView()->setCurrentIndex(2);
    triggers->selectRow(0);
    triggers->triggerTableViewDoubleClicked();
    ASSERT_TRUE(triggers->editTriggerWindowController());
    shoot(*triggers->editTriggerWindowController(), QStringLiteral("edit-trigger"));
    triggers->editTriggerWindowController()->onCancel();

    // A rename and a change of type, made last so that the earlier pictures show the unedited
    // table. Without a pending change the preview would have nothing to show.
    columns->setObjectValue(2, QStringLiteral("Field"), QStringLiteral("state"));
    columns->setObjectValue(3, QStringLiteral("Type"), QStringLiteral("datetime"));
    // Made before the preview, so that its editor is built with the colours that belong to the
    // test's parameter. It stays in force until the test ends.
    const MorrowTest::EditorScreenshotTheme editorTheme(GetParam(), false);
    window.onAccept();
    QBSQLPreviewSQLConfirmWindowController* preview = window.sqlConfirmWindow();
    ASSERT_TRUE(preview);
    preview->windowDidLoad();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !preview->isLoading(); }));
    preview->resize(1024, 600);
    shoot(*preview, QStringLiteral("preview"));
    preview->onCancel();
}

// Runs the test twice, with false and with true, so every page and sheet is pictured once per
// palette.
INSTANTIATE_TEST_SUITE_P(Palettes, MySQLTableDesignerScreenshot, ::testing::Bool());

} // namespace
