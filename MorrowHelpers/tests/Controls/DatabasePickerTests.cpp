/*
 * Tests a multi-column picker for servers, databases and schemas from the inside out. The items
 * form a tree of groups and leaves; over it, the model keeps a selection path, a focused column
 * and a filter text, and reports through three callbacks for path, size and closing. The view
 * feeds key presses and clicks into the columns, and the bridge hosts the picker in a popover that
 * follows the reported sizes. Model and view tests compare what the callbacks recorded, while the
 * bridge tests also run the event loop, because the popover takes its size there.
 */
#include "Controls/DatabasePicker/MorrowDatabasePickerViewController.h"
#include "Controls/DatabasePicker/MultiLevelPickerModel.h"
#include "Controls/DatabasePicker/MultiLevelPickerView.h"
#include "Controls/DatabasePicker/SQLDatabaseGroup.h"
#include "Controls/DatabasePicker/SQLDatabaseLeaf.h"
#include "Controls/DatabasePicker/SQLDatabasePickerBridge.h"

#include "MorrowTestSupport.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using PickerPath = QList<SQLDatabaseItemPtr>;

SQLDatabaseItemPtr leaf(const QString& name)
{
    return std::make_shared<SQLDatabaseLeaf>(name);
}

// Two servers with databases and schemas, as the query tab builds them.
PickerPath servers()
{
    // The databases' identifiers differ from their names (pg-hr against hr), so a test can tell a
    // lookup by identifier from one by name.
    auto sales = std::make_shared<SQLDatabaseGroup>(QStringLiteral("sales"), QStringLiteral("pg-sales"), std::nullopt, QIcon(),
                                                    PickerPath{leaf(QStringLiteral("public")), leaf(QStringLiteral("audit"))},
                                                    QStringList());
    auto hr = std::make_shared<SQLDatabaseGroup>(QStringLiteral("hr"), QStringLiteral("pg-hr"), std::nullopt, QIcon(),
                                                 PickerPath{leaf(QStringLiteral("public"))}, QStringList());
    auto local = std::make_shared<SQLDatabaseGroup>(QStringLiteral("Local PostgreSQL"), QStringLiteral("conn-1"),
                                                    QStringLiteral("postgres@localhost:5432"), QIcon(), PickerPath{sales, hr},
                                                    QStringList{QStringLiteral("Database"), QStringLiteral("Schema")});
    // This server has one database with one schema, so in its columns the first row is also the
    // last; the key tests depend on that.
    auto warehouse = std::make_shared<SQLDatabaseGroup>(QStringLiteral("Warehouse"), QStringLiteral("conn-2"),
                                                        QStringLiteral("etl@10.0.0.7:5432"), QIcon(),
                                                        PickerPath{std::make_shared<SQLDatabaseGroup>(
                                                            QStringLiteral("dwh"), QStringLiteral("wh-dwh"), std::nullopt,
                                                            QIcon(), PickerPath{leaf(QStringLiteral("staging"))}, QStringList())},
                                                        QStringList{QStringLiteral("Database"), QStringLiteral("Schema")});
    return {local, warehouse};
}

// A popup closes when another window becomes active: the windows of the
// tests before settle first, and the test's own window is the active one.
bool isTheActiveWindow(QWidget& window)
{
    window.activateWindow();
    const bool active = MorrowTest::waitUntil([&] { return QApplication::activeWindow() == &window; });
    // Events still queued from earlier windows may take activation away again, so the state is
    // checked once more after 50 ms.
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    return active && QApplication::activeWindow() == &window;
}

// Collects what a model reports. The callbacks capture this, so a recorder must be declared before
// its models and must not be moved. Several models may share one, and their reports then end up in
// the same lists.
struct PickerRecorder {
    QList<PickerPath> paths;
    QList<QSizeF> sizes;
    int closes = 0;
    MultiLevelPickerModel model(const PickerPath& roots, const std::optional<QStringList>& ids = std::nullopt)
    {
        return MultiLevelPickerModel(
            roots, ids, [this](const PickerPath& path) { paths.append(path); },
            [this](double w, double h) { sizes.append(QSizeF(w, h)); }, [this] { ++closes; });
    }
};

QStringList names(const PickerPath& path)
{
    QStringList list;
    for (const SQLDatabaseItemPtr& item : path)
        list.append(item->itemName());
    return list;
}

} // namespace

TEST(SQLDatabaseItems, IdentifiersSearchDepthFirstAndChildrenAreKeptByIdentity)
{
    auto inner = std::make_shared<SQLDatabaseLeaf>(QStringLiteral("x-child"), QStringLiteral("x"));
    auto group = std::make_shared<SQLDatabaseGroup>(QStringLiteral("g"), QStringLiteral("x"), std::nullopt, QIcon());
    group->addChild(inner);
    // The group and its child share the identifier x; the search tests the item itself before its
    // children.
    EXPECT_EQ(group->itemWithIdentifier(QStringLiteral("x")), group);

    auto dbInB = std::make_shared<SQLDatabaseLeaf>(QStringLiteral("db"), QStringLiteral("db"));
    auto b = std::make_shared<SQLDatabaseGroup>(QStringLiteral("B"), std::nullopt, QIcon());
    b->addChild(dbInB);
    auto c = std::make_shared<SQLDatabaseGroup>(QStringLiteral("C"), std::nullopt, QIcon());
    c->addChild(std::make_shared<SQLDatabaseLeaf>(QStringLiteral("db")));
    auto root = std::make_shared<SQLDatabaseGroup>(QStringLiteral("R"), std::nullopt, QIcon());
    root->addChildren({b, c});
    // db exists under B and under C. B was added first and is searched to the bottom before C, so
    // its leaf is found; DB finds nothing, as case counts.
    EXPECT_EQ(root->itemWithIdentifier(QStringLiteral("db")), dbInB);
    EXPECT_EQ(root->itemWithIdentifier(QStringLiteral("DB")), nullptr);
    // Composed and decomposed é are the same identifier.
    auto accented = std::make_shared<SQLDatabaseLeaf>(QStringLiteral("caf\u00e9"));
    EXPECT_EQ(accented->itemWithIdentifier(QStringLiteral("cafe\u0301")), accented);

    EXPECT_EQ(SQLDatabaseLeaf(QStringLiteral("main")).itemIdentifier(), QStringLiteral("main"));
    EXPECT_EQ(b->itemIdentifier(), QStringLiteral("B"));
    EXPECT_TRUE(SQLDatabaseLeaf(QStringLiteral("main")).children().isEmpty());
    SQLDatabaseGroup empty(QStringLiteral("e"), QStringLiteral("id"), std::nullopt, QIcon());
    EXPECT_TRUE(empty.children().isEmpty());
    EXPECT_TRUE(empty.levelTitles().isEmpty());

    // The same child is added a second time and kept twice; one removeChild then takes out both
    // entries, since both are the same object.
    b->addChild(dbInB);
    EXPECT_EQ(b->children().size(), 2);
    b->removeChild(dbInB);
    EXPECT_TRUE(b->children().isEmpty());
    // Equal despite another identifier and other children. Both groups are called R and have two
    // children each.
    EXPECT_TRUE(root->isEqual(SQLDatabaseGroup(QStringLiteral("R"), QStringLiteral("other"), std::nullopt, QIcon(),
                                               PickerPath{leaf(QStringLiteral("1")), leaf(QStringLiteral("2"))}, QStringList())));
}

TEST(MultiLevelPickerModel, ColumnsAndSizesFollowTheFirstRootItem)
{
    PickerRecorder recorder;
    MultiLevelPickerModel none = recorder.model({});
    EXPECT_EQ(none.columnCount(), 1);
    EXPECT_EQ(none.columnTitles(), QStringList{QStringLiteral("Server")});
    EXPECT_EQ(none.emptyColumnMessage(0), QStringLiteral("No servers found"));
    // Each column adds 320 pixels to a base of 12: 12 + 320 = 332 here, then 12 + 2 × 320 = 652
    // and 12 + 3 × 320 = 972 below. Without items the height is 300, in the cases below with items
    // 255.
    EXPECT_EQ(none.calculateTotalSize(), QSizeF(332, 300));

    // As long as nothing is selected, the columns are one for the servers plus one for each level
    // title of the first root item.
    auto oneLevel = std::make_shared<SQLDatabaseGroup>(QStringLiteral("srv"), std::nullopt, QIcon(),
                                                       PickerPath{leaf(QStringLiteral("db1"))}, QStringList{QStringLiteral("Database")});
    MultiLevelPickerModel two = recorder.model({oneLevel});
    two.didAppear();
    EXPECT_EQ(two.columnTitles(), (QStringList{QStringLiteral("Server"), QStringLiteral("Database")}));
    EXPECT_EQ(two.emptyColumnMessage(1), QStringLiteral("Select a Server first"));
    EXPECT_EQ(recorder.sizes.last(), QSizeF(652, 255));
    EXPECT_EQ(two.footerWidth(), 622);

    MultiLevelPickerModel three = recorder.model(servers());
    three.select(three.rootItems().first(), 0);
    EXPECT_EQ(three.emptyColumnMessage(2), QStringLiteral("Select a Database first"));
    EXPECT_EQ(recorder.sizes.last(), QSizeF(972, 255));
}

TEST(MultiLevelPickerModel, InitialIdentifiersSelectTheirPathAsFarAsTheyMatch)
{
    PickerRecorder recorder;
    MultiLevelPickerModel both = recorder.model(servers(), QStringList{QStringLiteral("conn-1"), QStringLiteral("pg-hr")});
    EXPECT_EQ(names(both.selectionPath()), (QStringList{QStringLiteral("Local PostgreSQL"), QStringLiteral("hr")}));
    // Matching goes level by level and stops at the first identifier that is not found: conn-1
    // stays selected, nope selects nothing. Setting up this initial path is not reported as a
    // choice.
    MultiLevelPickerModel partial = recorder.model(servers(), QStringList{QStringLiteral("conn-1"), QStringLiteral("nope")});
    EXPECT_EQ(names(partial.selectionPath()), QStringList{QStringLiteral("Local PostgreSQL")});
    EXPECT_TRUE(recorder.paths.isEmpty());
}

TEST(MultiLevelPickerModel, SelectingClearingAndKeysReportThePath)
{
    PickerRecorder recorder;
    MultiLevelPickerModel model = recorder.model(servers(), QStringList{QStringLiteral("conn-1"), QStringLiteral("pg-sales")});
    // Another server drops the later selections.
    model.select(model.rootItems().at(1), 0);
    EXPECT_EQ(recorder.paths.last().size(), 1);

    // Selects dwh, so the path becomes Warehouse, dwh. Clearing column 1 cuts the path back to the
    // entries before it, moves the focus there and, with three columns before and after, reports
    // no size.
    model.select(model.itemsOfColumn(1).first(), 1);
    EXPECT_EQ(model.selectionPath().size(), 2);
    const qsizetype resizes = recorder.sizes.size();
    model.clearColumn(1);
    EXPECT_EQ(recorder.paths.last().size(), 1);
    EXPECT_EQ(model.focusedColumn(), 1);
    EXPECT_EQ(recorder.sizes.size(), resizes); // same column count

    // Keys: Down selects the first item, the last row stays put.
    model.focusColumn(1);
    model.keyDown(MultiLevelPickerModel::Key::Down);
    EXPECT_EQ(names(model.selectionPath()).last(), QStringLiteral("dwh"));
    // Warehouse has dwh as its one database, so Down has no next row and Up no previous one; the
    // selection neither wraps nor clears.
    model.keyDown(MultiLevelPickerModel::Key::Down);
    EXPECT_EQ(names(model.selectionPath()).last(), QStringLiteral("dwh"));
    model.keyDown(MultiLevelPickerModel::Key::Up);
    EXPECT_EQ(names(model.selectionPath()).last(), QStringLiteral("dwh"));
    model.keyDown(MultiLevelPickerModel::Key::Right);
    EXPECT_EQ(model.focusedColumn(), 2);
    model.keyDown(MultiLevelPickerModel::Key::Down);
    model.keyDown(MultiLevelPickerModel::Key::Right); // a leaf: focus stays
    EXPECT_EQ(model.focusedColumn(), 2);
    model.keyDown(MultiLevelPickerModel::Key::Left);
    model.keyDown(MultiLevelPickerModel::Key::Left);
    EXPECT_EQ(model.focusedColumn(), 0);

    // Return on the first column of a longer path keeps only the first entry, then closes.
    model.keyDown(MultiLevelPickerModel::Key::Return);
    EXPECT_EQ(names(recorder.paths.last()), QStringList{QStringLiteral("Warehouse")});
    EXPECT_EQ(recorder.closes, 1);
    // The model calls back on each closing key; calling just once is left to the bridge, whose
    // tests below check it.
    model.keyDown(MultiLevelPickerModel::Key::Escape);
    EXPECT_EQ(recorder.closes, 2);
}

TEST(MultiLevelPickerModel, ClearingTheFirstColumnResizesWhenTheColumnCountChanges)
{
    PickerRecorder recorder;
    auto flat = std::make_shared<SQLDatabaseGroup>(QStringLiteral("Files"), std::nullopt, QIcon(),
                                                   PickerPath{leaf(QStringLiteral("a.sqlite"))}, QStringList{QStringLiteral("Database")});
    PickerPath roots = servers();
    roots.prepend(flat);
    MultiLevelPickerModel model = recorder.model(roots);
    model.select(roots.at(1), 0); // three columns
    const qsizetype resizes = recorder.sizes.size();
    model.clearColumn(0); // back to the first root item's two
    // In contrast to clearing column 1 in the previous test, the count changes here from three to
    // two, so exactly one more size is reported.
    EXPECT_EQ(recorder.sizes.size(), resizes + 1);
    EXPECT_EQ(recorder.sizes.last(), QSizeF(652, 255));

    PickerRecorder empty;
    MultiLevelPickerModel nothing = empty.model({});
    // With no items, Return has no path to report but still closes.
    nothing.keyDown(MultiLevelPickerModel::Key::Return);
    EXPECT_TRUE(empty.paths.isEmpty());
    EXPECT_EQ(empty.closes, 1);
}

TEST(MultiLevelPickerModel, TypingFiltersTheFocusedColumnAndSelectsTheFirstMatch)
{
    PickerRecorder recorder;
    MultiLevelPickerModel model = recorder.model(servers(), QStringList{QStringLiteral("conn-1")});
    model.focusColumn(1);
    // The filter ignores case: H keeps hr, hides sales, and the first match is selected at once.
    model.typeText(QStringLiteral("H"));
    EXPECT_EQ(names(model.itemsOfColumn(1)), QStringList{QStringLiteral("hr")});
    EXPECT_EQ(names(model.selectionPath()).last(), QStringLiteral("hr"));
    model.typeText(QStringLiteral("zz"));
    EXPECT_TRUE(model.itemsOfColumn(1).isEmpty());
    EXPECT_EQ(model.emptyColumnMessage(1), QStringLiteral("No databases found"));
    // The filter is Hzz here. Two Backspaces lead to H with one match, a third to an empty filter
    // with both databases.
    model.keyDown(MultiLevelPickerModel::Key::Backspace);
    model.keyDown(MultiLevelPickerModel::Key::Backspace);
    EXPECT_EQ(model.itemsOfColumn(1).size(), 1);
    model.keyDown(MultiLevelPickerModel::Key::Backspace);
    EXPECT_EQ(model.itemsOfColumn(1).size(), 2);
    model.typeText(QStringLiteral("sal"));
    model.focusColumn(0); // moving on clears the filter
    EXPECT_EQ(model.filterText(), QString());
    EXPECT_EQ(model.itemsOfColumn(1).size(), 2);
}

TEST(MultiLevelPickerView, KeysAndClicksDriveTheColumnsAndTypingFilters)
{
    QList<PickerPath> paths;
    int closes = 0;
    MultiLevelPickerView view(servers(), std::nullopt, [&](const PickerPath& path) { paths.append(path); },
                              [](double, double) {}, [&] { ++closes; });
    view.resize(view.sizeHint());
    view.show();
    EXPECT_EQ(view.columnTitle(0)->text(), QStringLiteral("Server"));
    EXPECT_EQ(view.columnMessage(1)->text(), QStringLiteral("Select a Server first"));
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(names(paths.last()), QStringList{QStringLiteral("Local PostgreSQL")});
    ASSERT_NE(view.columnList(1), nullptr);
    EXPECT_EQ(view.columnList(1)->count(), 2);
    QTest::keyClick(&view, Qt::Key_Right);
    // The typed text narrows the focused column, so Right has to move the focus to the databases
    // first; the filter also shows in the column's title.
    QTest::keyClicks(&view, QStringLiteral("hr"));
    EXPECT_EQ(view.columnList(1)->count(), 1);
    EXPECT_EQ(names(paths.last()).last(), QStringLiteral("hr"));
    EXPECT_TRUE(view.columnTitle(1)->text().contains(QStringLiteral("hr")));

    QListWidget* servers = view.columnList(0);
    const QRect second = servers->visualItemRect(servers->item(1));
    QTest::mouseClick(servers->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    EXPECT_EQ(names(paths.last()), QStringList{QStringLiteral("Warehouse")});
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
}

// A server reached with the arrow keys far down a long list is scrolled
// into view, in the same column the keys move in.
TEST(MultiLevelPickerView, AnItemReachedWithTheArrowKeysIsInView)
{
    PickerPath many;
    for (int i = 0; i < 60; ++i) {
        many.append(std::make_shared<SQLDatabaseGroup>(QStringLiteral("Server %1").arg(i), QStringLiteral("conn-%1").arg(i),
                                                       std::nullopt, QIcon(), PickerPath{leaf(QStringLiteral("db"))},
                                                       QStringList{QStringLiteral("Database")}));
    }
    QList<PickerPath> paths;
    MultiLevelPickerView view(many, std::nullopt, [&](const PickerPath& path) { paths.append(path); }, [](double, double) {},
                              [] {});
    view.resize(view.sizeHint());
    view.show();
    // The first Down selects Server 0, so 45 presses end at Server 44.
    for (int i = 0; i < 45; ++i)
        QTest::keyClick(&view, Qt::Key_Down);
    ASSERT_FALSE(paths.isEmpty());
    EXPECT_EQ(names(paths.last()), QStringList{QStringLiteral("Server 44")});
    EXPECT_TRUE(MorrowTest::waitUntil([&] {
        // Fetched again on each poll, and null is tolerated, so the check holds even if the view
        // replaces its list meanwhile. The row's centre must be visible, not its whole height.
        QListWidget* list = view.columnList(0);
        return list && list->isVisible()
            && list->viewport()->rect().contains(list->visualItemRect(list->item(44)).center());
    }));
}

TEST(SQLDatabasePickerBridge, ShowsResizesOnceAndClosesOnce)
{
    QWidget window;
    window.resize(1280, 800);
    window.show();
    ASSERT_TRUE(isTheActiveWindow(window));
    auto* bridge = new SQLDatabasePickerBridge;
    QList<PickerPath> paths;
    int closes = 0;
    bridge->showPickerWithRootItems(servers(), QStringList{QStringLiteral("conn-1")}, QRect(20, 20, 120, 24), &window,
                                    Qt::BottomEdge, [&](const PickerPath& path) { paths.append(path); }, [&] { ++closes; });
    QWidget* popover = bridge->popover();
    ASSERT_NE(popover, nullptr);
    // The picker reports its real size on first display; the popover follows.
    ASSERT_TRUE(MorrowTest::waitUntil([&] {
        // The frame surrounds the content, so each side grows by twice the frame width: a width of
        // 1 would give 974 by 257. The unchecked cast relies on the popover being a QFrame.
        const int frame = 2 * static_cast<QFrame*>(popover)->frameWidth();
        return bridge->popoverContentSize() == QSize(972, 255) && popover->size() == QSize(972 + frame, 255 + frame);
    }));
    EXPECT_EQ(bridge->resizeAnimations(), 1);

    // The key goes to the widget that has the focus inside the picker, or to the picker itself if
    // none has.
    QTest::keyClick(bridge->pickerViewController()->focusWidget() ? bridge->pickerViewController()->focusWidget()
                                                                  : static_cast<QWidget*>(bridge->pickerViewController()),
                    Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(bridge->popover(), nullptr);
    // Gives the event loop another turn, in which a late second close callback would show up.
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    EXPECT_EQ(closes, 1);
    delete bridge;
}

TEST(SQLDatabasePickerBridge, ClosingThePopoverCallsCloseOnceAndReportsRoundAndCollapse)
{
    QWidget window;
    window.show();
    ASSERT_TRUE(isTheActiveWindow(window));
    SQLDatabasePickerBridge bridge;
    int closes = 0;
    bridge.showPickerWithRootItems({}, std::nullopt, QRect(0, 0, 10, 10), &window, Qt::BottomEdge, {}, [&] { ++closes; });
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return bridge.popoverContentSize() == QSize(332, 300); }));
    // Lets the first resize finish, so that the count taken next is a stable baseline.
    MorrowTest::pumpEvents(std::chrono::milliseconds(250));
    const int animations = bridge.resizeAnimations();
    // Fractions are rounded up: 254.5 to 255, 300.4 to 301. Both calls come before the event loop
    // runs again, so they end in one animation to the last size, 700 by 301.
    bridge.pickerSizeChanged(651.2, 254.5);
    bridge.pickerSizeChanged(700, 300.4);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return bridge.popoverContentSize() == QSize(700, 301); }));
    EXPECT_EQ(bridge.resizeAnimations(), animations + 1);
    bridge.pickerSizeChanged(699.5, 300.1); // the same once rounded up
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    EXPECT_EQ(bridge.resizeAnimations(), animations + 1);

    bridge.popover()->close();
    EXPECT_EQ(closes, 1);
    // A size reported after closing is ignored: it neither starts an animation nor calls the close
    // callback again.
    bridge.pickerSizeChanged(800, 400);
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(bridge.resizeAnimations(), animations + 1);
}
