// The table-designer bases: Tab wrapping in designer grids, the comment
// popover, the list pages' base, the tabbed designer's tabs, the designer
// sheet and the grid's centred check boxes.
#include "QBSharedTestSupport.h"

#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
#include <QBSharedOSX/Designer/MorrowDesignerListPage.h>
#include <QBSharedOSX/Designer/MorrowDesignerListPane.h>
#include <QBSharedOSX/Designer/MorrowDesignerViewController.h>
#include <QBSharedOSX/Designer/MorrowSegmentedControl.h>
#include <QBSharedOSX/Designer/MorrowTabbedTableDesignerViewController.h>
#include <QBSharedOSX/Designer/MorrowTableDesignerWindow.h>
#include <QBSharedOSX/Designer/TableDesignerDelegate.h>
#include <QBSharedOSX/Designer/QBTableViewTabWrap.h>
#include <QBSharedOSX/Windows/QBCommentEditorViewController.h>
#include <QBSharedOSX/Designer/MorrowDesignerGridModel.h>
#include <QBSharedOSX/Designer/MorrowDesignerTableView.h>

#include <MorrowTestSupport.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// Rows of: name (text), type (pop-up), not null (check box), default (text), a read-only note.
std::unique_ptr<QStandardItemModel> designerRows(int rows)
{
    // Columns 0 and 3 are the ones Tab can stop at. The other three stand for the kinds of cell it
    // has to pass over.
    auto model = std::make_unique<QStandardItemModel>(rows, 5);
    for (int row = 0; row < rows; ++row) {
        model->setItem(row, 0, new QStandardItem(QStringLiteral("column%1").arg(row)));
        auto* type = new QStandardItem(QStringLiteral("INTEGER"));
        // The item is editable like the name beside it; this role is what marks the cell as a
        // pop-up.
        type->setData(true, QBTableViewTabWrap::popUpCellRole);
        model->setItem(row, 1, type);
        auto* notNull = new QStandardItem;
        notNull->setCheckable(true);
        model->setItem(row, 2, notNull);
        model->setItem(row, 3, new QStandardItem(QStringLiteral("0")));
        auto* note = new QStandardItem(QStringLiteral("note"));
        // Standard items are editable unless told otherwise, so the note has to be locked
        // explicitly.
        note->setEditable(false);
        model->setItem(row, 4, note);
    }
    return model;
}

// A list page over a list of names that records what its buttons asked for.
class NameListPane : public MorrowDesignerListPane {
public:
    explicit NameListPane(bool busyBar = false)
        : m_busyBar(busyBar)
    {
        // The members are initialised before this body runs, although they are declared further
        // down, so the view gets a finished model.
        auto* view = new QTableView(this);
        view->setModel(&names);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        // With whole rows and single selection there is at most one row for remove and edit to act
        // on.
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        installList(view, QStringLiteral("index"), QStringLiteral("No indexes"));
    }
    QStandardItemModel names{0, 1};
    // A plain flag that tells nobody when it changes. A test that flips it has to call
    // updateListState() before the buttons follow.
    bool modifiable = true;
    // Holds the requests in order, with the row where there is one, such as "remove 1".
    QStringList asked;

protected:
    int numberOfListRows() const override { return names.rowCount(); }
    bool canAddListItem() const override { return modifiable; }
    bool canChangeListItems() const override { return modifiable; }
    void addListItem() override { asked.append(QStringLiteral("add")); }
    void removeListItemAtRow(int row) override { asked.append(QStringLiteral("remove %1").arg(row)); }
    void editListItemAtRow(int row) override { asked.append(QStringLiteral("edit %1").arg(row)); }
    bool showsBusyIndicator() const override { return m_busyBar; }

private:
    // Set in the initialiser list, so showsBusyIndicator() already gives the right answer while
    // installList() runs.
    bool m_busyBar = false;
};

// Counts what a list page reports to its designer.
class CountingDesigner : public TableDesignerDelegate {
public:
    void tabBeganProcessing() override { ++began; }
    void tabFinishedProcessing() override { ++finished; }
    void tableColumnsWereUpdated() override {}
    int began = 0;
    int finished = 0;
};

// A list page over a list of names, loaded by the test.
class NameListPage : public MorrowDesignerListPage {
public:
    // A virtual call from a constructor reaches the override of the class being built, which here
    // is loadView() below. The two lists are already initialised by then. An override in a class
    // derived from this one would not be reached.
    NameListPage() { loadViewIfNeeded(); }
    using MorrowDesignerListPage::beginLoading;
    using MorrowDesignerListPage::failLoading;
    using MorrowDesignerListPage::finishLoading;
    // Filled by the test between beginLoading() and finishLoading(), in place of a real query.
    QStringList names;
    QStringList asked;

protected:
    void loadView() override
    {
        // The grid gets functions and not a copy of the names: row count and text are read from
        // the list whenever the grid asks. A row number must therefore stay below the current size
        // of the list, as at() does not allow more.
        makeGrid({{QStringLiteral("Name"), QStringLiteral("Name"), MorrowDesignerCellKind::Text, 100}},
                 [this] { return int(names.size()); },
                 [this](int row, const QString&, int role) { return role == Qt::DisplayRole ? QVariant(names.at(row)) : QVariant(); },
                 QStringLiteral("trigger"), QStringLiteral("No triggers"));
    }
    void addListItem() override { asked.append(QStringLiteral("add")); }
    void removeListItemAtRow(int row) override { asked.append(QStringLiteral("remove %1").arg(row)); }
    void editListItemAtRow(int row) override { asked.append(QStringLiteral("edit %1").arg(row)); }
};

// Three plain pages, the last with a tab only while the flag says so.
class ThreeTabDesigner : public MorrowTabbedTableDesignerViewController {
public:
    // The flag and the list are initialised before this body, so hasTab() and tabSelected() can be
    // called while the view is being built.
    ThreeTabDesigner() { loadViewIfNeeded(); }
    bool lastHasTab = true;
    // Collects the index of every reported selection. Tests clear it before a step to see what
    // that step alone causes.
    QList<int> selected;
    using MorrowTabbedTableDesignerViewController::updateTabs;

protected:
    void loadView() override
    {
        QList<Page> pages;
        for (const QString& title : {QStringLiteral("Indexes"), QStringLiteral("Foreign Keys"), QStringLiteral("Triggers")})
            pages.append({QStringLiteral("TableDesigner-Indexes"), title, new QWidget(this), new QWidget(this)});
        buildDesignerLayout(new QWidget(this), pages);
    }
    void tabSelected(int index) override { selected.append(index); }
    // The index is that of the page, not the position of a tab: page 2 is the one that comes and
    // goes.
    bool hasTab(int index) const override { return index != 2 || lastHasTab; }
};

// A designer sheet over the three-tab designer that counts what the base
// asks of it; Save's statements count as applied when the test says so.
class CountingSheet : public MorrowTableDesignerWindow {
public:
    explicit CountingSheet(bool returnSaves)
        : MorrowTableDesignerWindow({QStringLiteral("t")}, nullptr, nullptr)
        , m_returnSaves(returnSaves)
    {
    }
    // Called in this destructor while the members and overrides of this class still exist; by the
    // time the base destructor runs they are gone.
    ~CountingSheet() override { deleteDesigner(); }
    int made = 0;
    int started = 0;
    int saves = 0;
    // The callback handed over by the latest save. Calling it is how a test says that the
    // statements were applied.
    std::function<void()> applied;

protected:
    MorrowTabbedTableDesignerViewController* makeDesigner() override
    {
        ++made;
        return new ThreeTabDesigner;
    }
    void startDesigner() override { ++started; }
    void save(std::function<void()> done) override
    {
        ++saves;
        // Nothing is called back here, so the save stays pending until the test runs the stored
        // callback.
        applied = std::move(done);
    }
    bool savesOnReturn() const override { return m_returnSaves; }

private:
    bool m_returnSaves = true;
};

} // namespace

TEST(MorrowDesignerListPane, ButtonsFollowTheSelectionAndWhatMayChangeAndAnEmptyListSaysSo)
{
    NameListPane pane;
    pane.resize(400, 200);
    pane.show();
    MorrowSegmentedControl* buttons = pane.listButtons();
    EXPECT_EQ(buttons->parentWidget(), &pane);
    EXPECT_FALSE(pane.emptyStateLabel()->isHidden());
    EXPECT_EQ(pane.emptyStateLabel()->text(), QStringLiteral("No indexes"));
    // Adding needs no selection, removing does.
    EXPECT_TRUE(buttons->isEnabledForSegment(MorrowDesignerListPane::AddSegment));
    EXPECT_FALSE(buttons->isEnabledForSegment(MorrowDesignerListPane::RemoveSegment));

    // Rows arriving hide the empty text; a selection enables remove and edit.
    pane.names.appendRow(new QStandardItem(QStringLiteral("orders_by_date")));
    pane.names.appendRow(new QStandardItem(QStringLiteral("orders_by_customer")));
    // Nothing was called on the pane in between: it follows the rows its model reports.
    EXPECT_TRUE(pane.emptyStateLabel()->isHidden());
    pane.listView()->selectRow(1);
    EXPECT_EQ(pane.selectedListRow(), 1);
    for (int segment : {0, 1, 2})
        EXPECT_TRUE(buttons->isEnabledForSegment(segment)) << segment;
    buttons->clickSegment(MorrowDesignerListPane::EditSegment);
    buttons->clickSegment(MorrowDesignerListPane::RemoveSegment);
    buttons->clickSegment(MorrowDesignerListPane::AddSegment);
    // The double-click brings its own row. Row 1 is still selected, yet the request recorded is
    // "edit 0".
    pane.onListRowDoubleClicked(0);
    EXPECT_EQ(pane.asked, (QStringList{QStringLiteral("edit 1"), QStringLiteral("remove 1"), QStringLiteral("add"),
                                       QStringLiteral("edit 0")}));

    // A list that may not change: every button off, and neither a call nor a double-click does anything.
    pane.modifiable = false;
    // Needed because the flag changed without any signal from the model or the selection.
    pane.updateListState();
    for (int segment : {0, 1, 2})
        EXPECT_FALSE(buttons->isEnabledForSegment(segment)) << segment;
    pane.asked.clear();
    // Calls the handlers directly, past the disabled buttons, so the refusal has to come from the
    // handlers themselves.
    pane.onListButton(MorrowDesignerListPane::RemoveSegment);
    pane.onListRowDoubleClicked(0);
    EXPECT_TRUE(pane.asked.isEmpty());

    // Emptied again: the text comes back.
    pane.names.removeRows(0, 2);
    EXPECT_FALSE(pane.emptyStateLabel()->isHidden());
    // Removing the rows took the selection with them, and no selection is reported as -1.
    EXPECT_EQ(pane.selectedListRow(), -1);
}

TEST(MorrowDesignerListPane, ATextInPlaceOfTheListLeavesNothingToActOnAndTheBusyBarStandsForTheEmptyText)
{
    NameListPane plain;
    // Without a subclass that asks for it there is no indicator at all, so callers have to expect
    // null.
    EXPECT_EQ(plain.busyIndicator(), nullptr);
    NameListPane pane(true);
    pane.resize(400, 200);
    pane.show();
    ASSERT_TRUE(pane.busyIndicator());
    EXPECT_TRUE(pane.busyIndicator()->isHidden());
    pane.setListBusy(true);
    EXPECT_FALSE(pane.busyIndicator()->isHidden());
    // The list is empty here, but while it is busy the bar takes the place of the empty text. The
    // text returns once the list is no longer busy.
    EXPECT_TRUE(pane.emptyStateLabel()->isHidden());
    pane.setListBusy(false);
    EXPECT_TRUE(pane.busyIndicator()->isHidden());
    EXPECT_FALSE(pane.emptyStateLabel()->isHidden());

    pane.names.appendRow(new QStandardItem(QStringLiteral("orders_by_date")));
    // A row is selected first, so that remove would have something to act on. If it still does
    // nothing below, the text covering the list is the reason.
    pane.listView()->selectRow(0);
    const QString notice = QStringLiteral("This table's storage engine does not support foreign keys.");
    pane.showTextInPlaceOfList(notice);
    EXPECT_TRUE(pane.showsTextInPlaceOfList());
    // Page 0 of the stack is the list and page 1 the text that replaces it.
    EXPECT_EQ(pane.listStack()->currentIndex(), 1);
    EXPECT_EQ(pane.listTextLabel()->text(), notice);
    // The control is disabled as a whole here, unlike the case above where single segments are
    // off.
    EXPECT_FALSE(pane.listButtons()->isEnabled());
    pane.onListButton(MorrowDesignerListPane::AddSegment);
    pane.onListButton(MorrowDesignerListPane::RemoveSegment);
    pane.onListRowDoubleClicked(0);
    EXPECT_TRUE(pane.asked.isEmpty());

    pane.showList();
    EXPECT_EQ(pane.listStack()->currentIndex(), 0);
    EXPECT_TRUE(pane.listButtons()->isEnabled());
    pane.onListButton(MorrowDesignerListPane::RemoveSegment);
    // The selection made before the list was covered is still there, so remove finds row 0 again.
    EXPECT_EQ(pane.asked, QStringList{QStringLiteral("remove 0")});
}

TEST(MorrowDesignerListPage, AFailedLoadShowsItsTextUntilALoadSucceedsAndEachLoadIsReportedOnce)
{
    CountingDesigner designer;
    NameListPage page;
    // The designer is declared before the page and so outlives it; the page keeps reporting to it
    // through this pointer.
    page.setDelegate(&designer);
    page.beginLoading();
    EXPECT_TRUE(page.isLoading());
    page.failLoading(QStringLiteral("The triggers could not be loaded: denied"));
    EXPECT_FALSE(page.isLoading());
    // A failed load is over but does not count as loaded, which is why the two flags are checked
    // apart.
    EXPECT_FALSE(page.isLoaded());
    EXPECT_EQ(page.listTextLabel()->text(), QStringLiteral("The triggers could not be loaded: denied"));
    EXPECT_TRUE(page.showsTextInPlaceOfList());
    // While the error text stands in for the list, even adding is refused, though it needs no row.
    page.onListButton(MorrowDesignerListPane::AddSegment);
    EXPECT_TRUE(page.asked.isEmpty());

    page.beginLoading();
    // The names have to be in place before finishLoading(), because the grid reads its row count
    // from this list.
    page.names = {QStringLiteral("stamp")};
    page.finishLoading();
    EXPECT_TRUE(page.isLoaded());
    EXPECT_FALSE(page.showsTextInPlaceOfList());
    EXPECT_EQ(page.listView()->model()->rowCount(), 1);
    page.onListButton(MorrowDesignerListPane::AddSegment);
    EXPECT_EQ(page.asked, QStringList{QStringLiteral("add")});
    // Two loads ran, one failed and one succeeded. Both reported a start and an end, so a designer
    // that counts running loads gets back to zero after a failure too.
    EXPECT_EQ(designer.began, 2);
    EXPECT_EQ(designer.finished, 2);
}

TEST(MorrowTabbedTableDesignerViewController, APageLosesAndRegainsItsTabWhenAskedAgain)
{
    ThreeTabDesigner designer;
    ASSERT_EQ(designer.tabBar()->count(), 3);
    // Selects the page that is about to lose its tab, so that the selection has to move.
    designer.selectTab(2);
    EXPECT_EQ(designer.tabView()->currentIndex(), 2);

    // The connection is set: the pages are asked again, and the page that
    // lost its tab hands the selection to the first.
    designer.lastHasTab = false;
    designer.selected.clear();
    // Setting a connection makes the designer ask hasTab() again, even when the connection is null
    // as here. updateTabs() is not called by the test at this point.
    designer.setDbc(nullptr);
    ASSERT_EQ(designer.tabBar()->count(), 2);
    EXPECT_EQ(designer.tabBar()->tabText(1), QStringLiteral("Foreign Keys"));
    EXPECT_EQ(designer.tabView()->currentIndex(), 0);
    // value() gives -1 when nothing was recorded, so a missing selection fails the check and does
    // not index into an empty list.
    EXPECT_EQ(designer.selected.value(0, -1), 0);
    designer.selected.clear();
    // Two tabs are left, so position 2 does not exist. The call is ignored: no report and no
    // change of page.
    designer.selectTab(2);
    EXPECT_TRUE(designer.selected.isEmpty()) << "no tab at that position";
    EXPECT_EQ(designer.tabView()->currentIndex(), 0);

    // Back again: the selection stays where it is.
    designer.selectTab(1);
    designer.lastHasTab = true;
    designer.updateTabs();
    ASSERT_EQ(designer.tabBar()->count(), 3);
    // The third tab comes back behind the selected one and does not take the selection.
    EXPECT_EQ(designer.tabBar()->currentIndex(), 1);
    EXPECT_EQ(designer.tabView()->currentIndex(), 1);
    designer.selectTab(2);
    EXPECT_EQ(designer.selected.last(), 2);
}

TEST(MorrowTableDesignerWindow, TheFirstShowBuildsTheSheetReturnSavesUnlessTheSheetSaysNotAndSaveEndsOnceApplied)
{
    // Both variants run the same steps; what differs is whether Save is the default button and so
    // answers to Return.
    for (const bool returnSaves : {true, false}) {
        CountingSheet sheet(returnSaves);
        std::optional<int> code;
        sheet.beginCenterWindow(nullptr, [&](int ended) { code = ended; });
        sheet.windowDidLoad();
        // Both beginCenterWindow() and windowDidLoad() have run by now, and still one designer was
        // made and started.
        EXPECT_EQ(sheet.made, 1);
        EXPECT_EQ(sheet.started, 1);
        EXPECT_EQ(sheet.size(), QSize(1024, 600));
        ASSERT_TRUE(sheet.saveButton());
        // Save starts out disabled. The test enables it by hand below, because a disabled default
        // button would not react to Return.
        EXPECT_FALSE(sheet.saveButton()->isEnabled());
        EXPECT_EQ(sheet.saveButton()->isDefault(), returnSaves);
        sheet.saveButton()->setEnabled(true);
        // Made while the sheet shows, the buttons show on the next turn.
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return sheet.saveButton()->isVisible(); }));
        QTest::keyClick(&sheet, Qt::Key_Return);
        EXPECT_EQ(sheet.saves, returnSaves ? 1 : 0) << "Return saves: " << returnSaves;

        // Accepting saves in both variants, whatever Return did before. In the first variant this
        // is the second save, and its callback replaces the one stored by the key press.
        sheet.onAccept();
        ASSERT_TRUE(sheet.applied);
        EXPECT_FALSE(code) << "a save ends the sheet only once applied";
        sheet.applied();
        // The end handler may run on a later turn of the event loop, so the result is waited for
        // and not read at once.
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return code.has_value(); }));
        EXPECT_EQ(*code, QBModalResponseOK);
    }
    CountingSheet cancelled(true);
    std::optional<int> code;
    cancelled.beginCenterWindow(nullptr, [&](int ended) { code = ended; });
    cancelled.onCancel();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return code.has_value(); }));
    EXPECT_EQ(*code, QBModalResponseCancel);
    // Cancelling ends the sheet with its own code and without asking for a save.
    EXPECT_EQ(cancelled.saves, 0);
}

TEST(QBTableViewTabWrap, TabAndShiftTabMoveToTheNextTextCellAcrossRows)
{
    auto model = designerRows(3);
    QBTableViewTabWrap grid;
    grid.setModel(model.get());
    // A target of -1, -1 means that no cell is current afterwards, so editing has ended. Rows hold
    // text cells in columns 0 and 3, so Tab goes 0, 3, then column 0 of the next row, and
    // Shift+Tab the same way back.
    const struct {
        int row;
        int column;
        qint64 movement;
        int toRow;
        int toColumn;
    } cases[] = {
        {0, 0, QBTableViewTabWrap::tabTextMovement, 0, 3},     // the pop-up and the check box are passed over
        {0, 3, QBTableViewTabWrap::tabTextMovement, 1, 0},     // the last editable cell goes to the next row
        {2, 3, QBTableViewTabWrap::tabTextMovement, -1, -1},   // the last row's: editing ends
        {1, 0, QBTableViewTabWrap::backtabTextMovement, 0, 3}, // back to the row above's last text cell
        {0, 0, QBTableViewTabWrap::backtabTextMovement, -1, -1},
        {1, 0, 0, -1, -1}, // Return and other endings do not move
    };
    for (const auto& item : cases) {
        // Without this, the cell reached in the case before would still be current and could pass
        // for the result of this one.
        grid.setCurrentIndex(QModelIndex());
        grid.clearSelection();
        // Calls the handler directly, with no editor open, so that the movement alone decides what
        // happens.
        grid.textDidEndEditing(item.row, item.column, item.movement);
        const QModelIndex current = grid.currentIndex();
        EXPECT_EQ(current.isValid() ? current.row() : -1, item.toRow) << item.row << "," << item.column;
        EXPECT_EQ(current.isValid() ? current.column() : -1, item.toColumn) << item.row << "," << item.column;
        // Row and movement are remembered even when the ending leads nowhere.
        EXPECT_EQ(grid.lastEditedRow(), item.row);
        EXPECT_EQ(grid.lastTextMovement(), item.movement);
        if (current.isValid()) {
            EXPECT_TRUE(grid.isEditing());
        }
        // Takes down the editor that the move opened, so the next case starts without one.
        grid.closePersistentEditor(current);
    }
}

// A designer's cells are edited by keys alone: F2 and Return edit the cell
// that has the keyboard, a character typed replaces its text, Escape takes
// the edit back and Return keeps it. A row reached by keys has its check box
// current: its first text cell is edited then.
TEST(QBTableViewTabWrap, CellsAreEditedByKeysAlone)
{
    struct Step {
        int key;  // a key pressed on what has the keyboard, or 0
        const char* text;  // then typed
        // Goes with the key alone; the text after it is typed without modifiers.
        Qt::KeyboardModifiers modifiers = {};
    };
    // editedRow and editedColumn name the cell whose text is checked, which need not be the one
    // the case starts on: typing on the check box at 1, 2 changes 1, 0. End is pressed before text
    // that should be added, because an editor opens with its text selected and typing would
    // replace it. So F2, End, "_id" turns "column0" into "column0_id".
    const struct {
        const char* name;
        int row;
        int column;
        QList<Step> steps;
        int editedRow;
        int editedColumn;
        const char* value;
        bool editing;
    } cases[] = {
        {"F2 edits the text cell", 0, 0, {{Qt::Key_F2, ""}, {Qt::Key_End, "_id"}, {Qt::Key_Return, ""}}, 0, 0, "column0_id", false},
        {"Return edits it too", 0, 3, {{Qt::Key_Return, ""}, {Qt::Key_End, "1"}, {Qt::Key_Return, ""}}, 0, 3, "01", false},
        {"typing replaces the text", 1, 0, {{0, "name"}, {Qt::Key_Return, ""}}, 1, 0, "name", false},
        {"typing on a check box edits the row's first text cell", 1, 2, {{0, "k"}, {Qt::Key_Enter, ""}}, 1, 0, "k", false},
        {"F2 on the read-only note too", 0, 4, {{Qt::Key_F2, ""}, {Qt::Key_End, "2"}, {Qt::Key_Return, ""}}, 0, 0, "column02", false},
        {"Escape takes the edit back", 0, 0, {{0, "gone"}, {Qt::Key_Escape, ""}}, 0, 0, "column0", false},
        {"Tab keeps the edit and edits the next text cell", 0, 0, {{0, "kept"}, {Qt::Key_Tab, ""}}, 0, 0, "kept", true},
        {"a command chord edits nothing", 0, 0, {{Qt::Key_Return, "", Qt::ControlModifier}}, 0, 0, "column0", false},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        // The steps change the data, so each case gets rows of its own.
        auto model = designerRows(2);
        QBTableViewTabWrap grid;
        grid.setModel(model.get());
        grid.setSelectionBehavior(QAbstractItemView::SelectRows);
        grid.resize(700, 200);
        grid.show();
        // Keyboard focus needs a window that is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        grid.setFocus();
        grid.setCurrentIndex(model->index(item.row, item.column));
        // Each key goes where the keyboard is, as the window sends it.
        const auto focused = [&grid]() -> QWidget* { return QApplication::focusWidget() ? QApplication::focusWidget() : &grid; };
        // The target is looked up again for each key: the first one goes to the grid and opens an
        // editor, which then has the focus and has to get the rest.
        for (const Step& step : item.steps) {
            if (step.key)
                QTest::keyClick(focused(), Qt::Key(step.key), step.modifiers);
            for (const char character : std::string(step.text))
                QTest::keyClick(focused(), character);
        }
        // Read from the model and not from the editor, so an edit counts here once it was
        // committed. In the Escape case the old text has to be there still.
        EXPECT_EQ(model->index(item.editedRow, item.editedColumn).data().toString().toStdString(), item.value);
        EXPECT_EQ(grid.isEditing(), item.editing);
    }

    // In a window with a default button Return stays its key; F2 edits.
    auto model = designerRows(1);
    // Declared after the model, so the window and the grid in it are destroyed first, while the
    // model still exists.
    QWidget window;
    auto* grid = new QBTableViewTabWrap(&window);
    grid->setModel(model.get());
    grid->setGeometry(0, 0, 600, 150);
    auto* save = new QPushButton(QStringLiteral("Save"), &window);
    save->setGeometry(0, 160, 80, 30);
    // This is the one thing that keeps Return from opening an editor below; the same key on the
    // same kind of cell does so in the cases above.
    save->setDefault(true);
    window.resize(600, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    grid->setFocus();
    grid->setCurrentIndex(model->index(0, 0));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_FALSE(grid->isEditing());
    QTest::keyClick(grid, Qt::Key_F2);
    EXPECT_TRUE(grid->isEditing());
}

TEST(QBTableViewTabWrap, TheTabKeyInAnEditorWrapsToTheNextRow)
{
    auto model = designerRows(2);
    QBTableViewTabWrap grid;
    grid.setModel(model.get());
    grid.resize(600, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // Column 3 is the last text cell of row 0, so the next stop is column 0 of row 1.
    grid.setCurrentIndex(model->index(0, 3));
    grid.edit(model->index(0, 3));
    // The editor is created by the view, and as it takes the focus it can be fetched this way.
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    // A real key press on the editor, where the test with the table of cases calls
    // textDidEndEditing() itself.
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(grid.currentIndex(), model->index(1, 0));
    EXPECT_TRUE(grid.isEditing());
}

TEST(MorrowDesignerViewController, TheCommentPopoverReportsChangesAndClosesOnTheSameCell)
{
    QWidget window;
    window.resize(800, 400);
    auto model = designerRows(3);
    auto* grid = new QBTableViewTabWrap(&window);
    grid->setModel(model.get());
    grid->setGeometry(10, 10, 700, 300);
    MorrowDesignerViewController designer(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QStringList updates;
    // Writes to the list above, which has to live as long as a popover can still close and report.
    const auto record = [&updates](const QString& comment) { updates.append(comment); };
    designer.displayCommentFromTableView(grid, 1, 4, QStringLiteral("old"), record);
    ASSERT_NE(designer.commentPopover(), nullptr);
    ASSERT_NE(designer.commentEditorViewController(), nullptr);
    EXPECT_EQ(designer.commentEditorViewController()->comment(), QStringLiteral("old"));
    // Changes the text in the popover; nothing is reported before it closes.
    designer.commentEditorViewController()->commentTextView()->setPlainText(QStringLiteral("new"));

    // The same cell again closes the popover, reports the change and opens nothing.
    designer.displayCommentFromTableView(grid, 1, 4, QStringLiteral("new"), record);
    // The second call for a cell works as a switch. A call for another cell, as the next one
    // shows, opens a popover.
    EXPECT_EQ(designer.commentPopover(), nullptr);
    // One entry: the change is reported once, with the text as it was on closing.
    EXPECT_EQ(updates, QStringList{QStringLiteral("new")});

    // An edit put back to its old text is reported only if the editor calls it a change; Ctrl+Return closes.
    designer.displayCommentFromTableView(grid, 2, 4, QStringLiteral("same"), record);
    ASSERT_NE(designer.commentPopover(), nullptr);
    designer.commentEditorViewController()->commentTextView()->setPlainText(QStringLiteral("same"));
    // Asked before the key press, because the press closes the popover that the editor belongs to.
    const bool changed = designer.commentEditorViewController()->hasCommentChanged();
    QTest::keyClick(designer.commentEditorViewController()->commentTextView(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(designer.commentPopover(), nullptr);
    // One report is left from the first popover, and a second comes if the editor sees a change.
    EXPECT_EQ(updates.size(), changed ? 2 : 1);
}

TEST(MorrowDesignerViewController, ThePopoverSitsUnderTheCellCentredNearItsRightEdge)
{
    // The popover is 480 wide, so half of it is 240. The cell's right edge is at 10 + 100 + 120 =
    // 230 and the popover's centre 4 left of it at 226, which puts its left edge at -14; the value
    // is not clamped to zero. The top is 20 + 40 + 22 - 1 = 81, one point above the cell's lower
    // edge.
    EXPECT_EQ(MorrowDesignerViewController::popoverPoint(QRect(10, 20, 700, 300), QRect(100, 40, 120, 22), 480),
              QPoint(10 + 100 + 120 - 240 - 4, 20 + 40 + 22 - 1));
}

TEST(MorrowDesignerGrid, ACentredCheckTogglesOnAClickAnywhereInItsCellOrSpaceButNotOnADoubleClick)
{
    // Row 1 of the centred column is disabled; the plain column keeps the style's own toggling.
    QList<bool> centred{false, false};
    // Both lists are declared before the grid, as the model's functions below refer to them for as
    // long as the grid may ask.
    QList<bool> plain{false, false};
    auto* model = new MorrowDesignerGridModel({{QStringLiteral("Key"), QStringLiteral("PK"), MorrowDesignerCellKind::Check, 60, true},
                                               {QStringLiteral("Null"), QStringLiteral("Null"), MorrowDesignerCellKind::Check, 60}});
    model->setRowCountFunction([] { return 2; });
    // A check cell carries its state in the display role here, as a bool; for other roles the
    // value is empty. The column is told by its identifier, "Key", and not by its title, "PK".
    model->setValueFunction([&](int row, const QString& identifier, int role) -> QVariant {
        if (role != Qt::DisplayRole)
            return {};
        return identifier == QLatin1String("Key") ? centred.at(row) : plain.at(row);
    });
    // Clicks and keys reach the lists through this function alone, so reading a list shows whether
    // a toggle was committed.
    model->setCommitFunction([&](int row, const QString& identifier, const QVariant& value) {
        (identifier == QLatin1String("Key") ? centred : plain)[row] = value.toBool();
    });
    model->setEditableFunction([](int, const QString&) { return true; });
    // Row 1 of the centred column is still editable by the function above, so being disabled is
    // what has to stop the click there.
    model->setEnabledFunction([](int row, const QString& identifier) { return !(row == 1 && identifier == QLatin1String("Key")); });
    MorrowDesignerTableView grid(model);
    grid.resize(300, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // Gives a point 3 inside the right edge. In a column 60 wide that is far from a box in the
    // middle or at the left, so a toggle there means that the whole cell reacts.
    auto nearRightEdge = [&](int row, int column) {
        const QRect cell = grid.visualRect(model->index(row, column));
        return QPoint(cell.right() - 3, cell.center().y());
    };

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, nearRightEdge(0, 0));
    EXPECT_TRUE(centred.at(0));
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, nearRightEdge(0, 0));
    EXPECT_TRUE(centred.at(0)) << "a double click leaves it";
    // Space acts on the current cell, so it is set explicitly and not left to the clicks before.
    grid.setCurrentIndex(model->index(0, 0));
    QTest::keyClick(&grid, Qt::Key_Space);
    EXPECT_FALSE(centred.at(0));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, nearRightEdge(1, 0));
    EXPECT_FALSE(centred.at(1)) << "a disabled cell stays";
    // Far from its box a plain check box does not toggle.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, nearRightEdge(0, 1));
    EXPECT_FALSE(plain.at(0));
}
