// The SQLite document window's parts that need no open database: outline
// entries, cells, toolbar title and preferences, Data tab texts and SQL.
#include "Outline/MorrowSQLiteDatabaseTreeEntry.h"
#include "Outline/SQLiteTreeCells.h"
#include "Outline/VerticalCenterTextFieldCell.h"
#include "Outline/ImageAndTextCell.h"
#include "Outline/OutlineHeaderCell.h"
#include "Tabs/SQLiteDDLTextPane.h"
#include "Tabs/SQLiteDataViewController.h"
#include "Tabs/SQLiteDocumentToolbarViewController.h"
#include "Tabs/SQLiteToolbarSegmentedControl.h"
#include "Tabs/SQLiteQueryViewController.h"
#include "Tabs/SQLiteTabViewController.h"
#include "Tabs/SQLiteTabViewDelegate.h"
#include "Tabs/SQLiteToolbarPreferences.h"
#include "DocumentWindow/SQLiteDocumentWindowController.h"

#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowHelpers/Controls/Sidebar/SidebarStateManager.h>
#include <MorrowSQLite/Schema/SQLiteTable.h>
#include <MorrowSQLite/Schema/SQLiteTableColumn.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include <QBSharedOSX/Tabs/TabRecoveryFiles.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "MorrowTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Without a row count the table gets an invalid QVariant, which means "not known yet" and is
// different from a count of zero.
std::shared_ptr<SQLiteTable> makeTable(const QString& name, const QVariant& rowCount = QVariant())
{
    auto table = std::make_shared<SQLiteTable>();
    table->setName(name);
    table->setRowCount(rowCount);
    return table;
}

// Sets the column's parent but does not add the column to the table. A test that needs the table
// to list its columns calls setColumns itself.
std::shared_ptr<SQLiteTableColumn> makeColumn(const std::shared_ptr<SQLiteTable>& table, const QString& name, const QString& type,
                                              const QString& length, bool primaryKey, bool nulls)
{
    auto column = std::make_shared<SQLiteTableColumn>();
    column->setName(name);
    column->setDataType(type);
    column->setDataTypeLength(length);
    column->setIsPrimaryKey(primaryKey);
    column->setAllowsNulls(nulls);
    column->setParentTable(table);
    return column;
}

// Restores the two tree preferences a test changes.
class TreePreferences {
public:
    // Reads the current values on construction, so a test must create this object before it
    // changes either preference. As a local object it also restores them when a failed assertion
    // leaves the test early.
    TreePreferences()
        : m_counts(MorrowApplicationPreferences::sharedInstance().enableTableRowCounts())
        , m_columns(MorrowApplicationPreferences::sharedInstance().displayColumnsInTreeView())
    {
    }
    ~TreePreferences()
    {
        MorrowApplicationPreferences::sharedInstance().setEnableTableRowCounts(m_counts);
        MorrowApplicationPreferences::sharedInstance().setDisplayColumnsInTreeView(m_columns);
    }

private:
    bool m_counts;
    bool m_columns;
};

// Fills a cell the way the outline does: the identifier goes in first, because prepareCell goes by
// it. A cell whose identifier does not suit the entry is left unfilled.
QVariantMap filledCell(MorrowSQLiteDatabaseTreeEntry& entry, bool* filled = nullptr)
{
    QVariantMap cell{{MorrowSQLiteDatabaseTreeEntry::kCellIdentifierKey, entry.tableCellIdentifier()}};
    const bool answer = entry.prepareCell(&cell);
    if (filled)
        *filled = answer;
    return cell;
}

} // namespace

TEST(SQLiteOutlineEntry, TableRowsShowCountsWithGroupingAndLoadingText)
{
    TreePreferences keep;
    // Row counts must be on, or the entry would ask for the general cell, as the next test shows.
    MorrowApplicationPreferences::sharedInstance().setEnableTableRowCounts(true);
    struct Case {
        QVariant count;
        QString text;
    };
    // An invalid count reads as still loading, while a real 0 reads "0 rows". Only 1 takes the
    // singular, and 1234 gets a grouping comma.
    const Case cases[] = {{QVariant(), QStringLiteral("Loading rows")},
                          {QVariant(qint64(1)), QStringLiteral("1 row")},
                          {QVariant(qint64(0)), QStringLiteral("0 rows")},
                          {QVariant(qint64(1234)), QStringLiteral("1,234 rows")}};
    for (const Case& c : cases) {
        auto entry = MorrowSQLiteDatabaseTreeEntry::itemWithTitle(QStringLiteral("orders"), QStringLiteral("orders"));
        entry->setData(makeTable(QStringLiteral("orders"), c.count));
        // The height goes with the kind of cell: 30 for this one, against 22 for the general cell.
        EXPECT_EQ(entry->tableCellIdentifier(), QStringLiteral("MorrowColumnDetailsTableCellView"));
        EXPECT_EQ(entry->tableCellHeight(), 30);
        const QVariantMap cell = filledCell(*entry);
        EXPECT_EQ(cell.value(MorrowSQLiteDatabaseTreeEntry::kColumnNameKey).toString(), QStringLiteral("orders"));
        EXPECT_EQ(cell.value(MorrowSQLiteDatabaseTreeEntry::kColumnDetailsKey).toString(), c.text);
    }
}

TEST(SQLiteOutlineEntry, SystemTablesAndCountsOffUseTheGeneralCell)
{
    TreePreferences keep;
    MorrowApplicationPreferences::sharedInstance().setEnableTableRowCounts(true);
    // The mixed case is deliberate: the name must count as a system table whatever its letters'
    // case. Row counts are on and a count of 5 is set, so only the name can lead to the general
    // cell.
    auto system = MorrowSQLiteDatabaseTreeEntry::itemWithTitle(QStringLiteral("SQLITE_Sequence"), QStringLiteral("SQLITE_Sequence"));
    system->setData(makeTable(QStringLiteral("SQLITE_Sequence"), qint64(5)));
    EXPECT_EQ(system->tableCellIdentifier(), QStringLiteral("MorrowGeneralTableCellView"));
    EXPECT_EQ(system->tableCellHeight(), 22);
    const QVariantMap cell = filledCell(*system);
    EXPECT_EQ(cell.value(MorrowSQLiteDatabaseTreeEntry::kMainTextKey).toString(), QStringLiteral("SQLITE_Sequence"));
    // The known count of 5 must not reach the cell at all.
    EXPECT_FALSE(cell.contains(MorrowSQLiteDatabaseTreeEntry::kColumnDetailsKey));

    MorrowApplicationPreferences::sharedInstance().setEnableTableRowCounts(false);
    // Now the other way round: an ordinary name with a known count, where only the preference
    // leads to the general cell.
    auto table = MorrowSQLiteDatabaseTreeEntry::itemWithTitle(QStringLiteral("t"), QStringLiteral("t"));
    table->setData(makeTable(QStringLiteral("t"), qint64(5)));
    EXPECT_EQ(table->tableCellIdentifier(), QStringLiteral("MorrowGeneralTableCellView"));
    EXPECT_EQ(table->image().isNull(), false);
}

TEST(SQLiteOutlineEntry, ColumnDetailsAndHeaders)
{
    auto table = makeTable(QStringLiteral("people"));
    auto entry = MorrowSQLiteDatabaseTreeEntry::itemWithTitle(QStringLiteral("name"), QStringLiteral("name"));
    // The type is shown in lower case with its length in brackets, so VARCHAR and 255 become
    // varchar(255), followed by whether nulls are allowed.
    entry->setData(makeColumn(table, QStringLiteral("name"), QStringLiteral("VARCHAR"), QStringLiteral("255"), false, true));
    EXPECT_EQ(filledCell(*entry).value(MorrowSQLiteDatabaseTreeEntry::kColumnDetailsKey).toString(),
              QStringLiteral("varchar(255), allows nulls"));
    EXPECT_EQ(entry->imageName(), QStringLiteral("tableColumn"));

    auto key = MorrowSQLiteDatabaseTreeEntry::itemWithTitle(QStringLiteral("id"), QStringLiteral("id"));
    // With no type the text says "unknown", with no length there are no brackets, and a primary
    // key is named first.
    key->setData(makeColumn(table, QStringLiteral("id"), QString(), QString(), true, false));
    EXPECT_EQ(filledCell(*key).value(MorrowSQLiteDatabaseTreeEntry::kColumnDetailsKey).toString(), QStringLiteral("PK, unknown, not null"));
    EXPECT_EQ(key->imageName(), QStringLiteral("PrimaryKey"));

    // A column in a cell of another kind fills nothing.
    QVariantMap general{{MorrowSQLiteDatabaseTreeEntry::kCellIdentifierKey, QStringLiteral("MorrowGeneralTableCellView")}};
    EXPECT_FALSE(key->prepareCell(&general));

    // This entry is given no data object, and it is expected to act as a group header: not
    // selectable, without an outline arrow cell or an image.
    auto header = MorrowSQLiteDatabaseTreeEntry::itemWithTitle(QStringLiteral("Tables"), QStringLiteral("Tables"));
    EXPECT_FALSE(header->shouldSelectItem());
    EXPECT_FALSE(header->shouldShowOutlineCell());
    EXPECT_EQ(header->tableCellIdentifier(), QStringLiteral("MorrowSQLiteHeaderTableCellView"));
    EXPECT_EQ(header->tableCellHeight(), 30);
    EXPECT_TRUE(header->image().isNull());
    EXPECT_EQ(filledCell(*header).value(MorrowSQLiteDatabaseTreeEntry::kMainTextKey).toString(), QStringLiteral("Tables"));
    EXPECT_TRUE(header->description().contains(QStringLiteral("| identifier = Tables | title = Tables >")));
}

TEST(SQLiteOutlineEntry, TablesHaveNoChildrenWhileColumnsAreHidden)
{
    TreePreferences keep;
    auto table = makeTable(QStringLiteral("people"));
    auto entry = MorrowSQLiteDatabaseTreeEntry::itemWithTitle(QStringLiteral("people"), QStringLiteral("people"));
    entry->setData(table);
    auto column = MorrowSQLiteDatabaseTreeEntry::itemWithTitle(QStringLiteral("id"), QStringLiteral("id"));
    column->setData(makeColumn(table, QStringLiteral("id"), QStringLiteral("integer"), QString(), true, false));
    // The child is attached once and stays attached. The preference alone decides whether it is
    // offered.
    entry->setChildTreeEntries(QBDatabaseTreeEntryList{column});
    // The same entry must answer differently after the change, so the preference has to be read on
    // each call and not when the entry is made.
    MorrowApplicationPreferences::sharedInstance().setDisplayColumnsInTreeView(false);
    EXPECT_FALSE(entry->canHaveChildren());
    // Hidden children come back as no list at all, which is not the same as an empty list.
    EXPECT_FALSE(entry->childTreeEntries().has_value());
    MorrowApplicationPreferences::sharedInstance().setDisplayColumnsInTreeView(true);
    EXPECT_TRUE(entry->canHaveChildren());
    ASSERT_TRUE(entry->childTreeEntries().has_value());
    EXPECT_EQ(entry->childTreeEntries()->size(), 1);
}

TEST(SQLiteTreeCells, VerticalCentringDrawsAndEditsOnTheSameLine)
{
    VerticalCenterTextFieldCell cell(QStringLiteral("a.sqlite"));
    // Measured and not written as a number, because it depends on the font in use.
    const double textHeight = cell.cellSizeForBounds(QRectF(0, 0, 200, 40)).height();
    const QRectF tall = cell.drawingRectForBounds(QRectF(0, 0, 200, 40));
    EXPECT_DOUBLE_EQ(tall.height(), textHeight);
    // The space left over is split evenly above and below: a text 16 high in this frame of 40
    // would start at (40 - 16) * 0.5 = 12.
    EXPECT_DOUBLE_EQ(tall.top(), (40 - textHeight) * 0.5);
    // As tall as the text, or shorter: the base's rectangle.
    const QRectF exact(0, 0, 200, textHeight);
    EXPECT_EQ(cell.drawingRectForBounds(exact), cell.baseDrawingRectForBounds(exact));
    // With a frame 4 lower than the text, centring would start it 2 above the frame, so the base's
    // rectangle is expected instead.
    const QRectF shorter(0, 0, 200, textHeight - 4);
    EXPECT_EQ(cell.drawingRectForBounds(shorter), cell.baseDrawingRectForBounds(shorter));
    QLineEdit editor;
    const QRectF edited = cell.editWithFrame(QRectF(0, 0, 200, 40), &editor);
    EXPECT_EQ(edited, tall);
    // Widgets have whole-number geometry, so the editor gets the smallest integer rectangle that
    // holds the drawing rectangle.
    EXPECT_EQ(editor.geometry(), tall.toAlignedRect());
    EXPECT_FALSE(cell.isEditingOrSelecting());
    // Start 0 and length 1 select the "a" of "a.sqlite". The test never sets the editor's text, so
    // the cell has to put it there.
    cell.selectWithFrame(QRectF(0, 0, 200, 40), &editor, 0, 1);
    EXPECT_EQ(editor.selectedText(), QStringLiteral("a"));
}

TEST(SQLiteTreeCells, ImageAndTextGeometry)
{
    // Without an image there is no image area, and only the margin of 3 is added to the width.
    ImageAndTextCell plain;
    plain.setStringValue(QStringLiteral("orders"));
    EXPECT_EQ(plain.imageRectForBounds(QRectF(0, 0, 100, 21)), QRectF());
    EXPECT_DOUBLE_EQ(plain.cellSize().width(), plain.baseCellSize().width() + 3);

    ImageAndTextCell cell;
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    cell.setImage(QIcon(pixmap));
    // The left edge is 10 plus the margin of 3. The vertical centre is rounded up: (21 - 16) / 2 =
    // 2.5 gives 103, and in the frame of 19 below, 1.5 gives 102.
    EXPECT_EQ(cell.imageRectForBounds(QRectF(10, 100, 200, 21)), QRectF(13, 103, 16, 16));
    EXPECT_EQ(cell.imageRectForBounds(QRectF(10, 100, 200, 19)), QRectF(13, 102, 16, 16));
    // The title starts after the margin and the image, 3 + 16 = 19, so it begins at 29 and has 200
    // - 19 = 181 left.
    EXPECT_EQ(cell.titleRectForBounds(QRectF(10, 100, 200, 21)), QRectF(29, 100, 181, 21));
    EXPECT_DOUBLE_EQ(cell.cellSize().width(), cell.baseCellSize().width() + 19);
    EXPECT_EQ(cell.textFrameForFrame(QRectF(10.5, 0, 200, 21)).left(), 32);
    // The image area begins at the frame's top, not at the drawn image.
    EXPECT_EQ(cell.hitTestForPoint(QPointF(15, 1), QRectF(10, 0, 200, 40)), SQLiteCellHit::ContentArea);
    // A copied cell has to carry the image with it.
    ImageAndTextCell copy(cell);
    EXPECT_FALSE(copy.image().isNull());

    OutlineHeaderCell header;
    EXPECT_EQ(header.cellSize().height(), 100);
}

TEST(SQLiteToolbar, TitleTexts)
{
    using Toolbar = SQLiteDocumentToolbarViewController;
    // The home folder is passed in, so the results do not depend on who runs the test. The last
    // field is the length of the title's leading part, which includes the two blanks.
    struct Case {
        QString path;
        bool screenshot;
        QString home;
        QString text;
        int secondary;
    };
    // The leading part ends before the file name: two blanks and "/" make 3, and two blanks and
    // "~/Documents/" make 2 + 12 = 14. The home folder is shortened only at a folder boundary, so
    // /home/annex is not taken to lie in /home/ann. In screenshot mode the folders are left out
    // and only the 2 blanks remain.
    const Case cases[] = {
        {QStringLiteral("/a.sqlite"), false, QStringLiteral("/home/ann"), QStringLiteral("  /a.sqlite"), 3},
        {QStringLiteral("/home/ann/Documents/a.sqlite"), false, QStringLiteral("/home/ann"), QStringLiteral("  ~/Documents/a.sqlite"), 14},
        {QStringLiteral("/home/annex/a.sqlite"), false, QStringLiteral("/home/ann"), QStringLiteral("  /home/annex/a.sqlite"), 14},
        {QStringLiteral("/srv/data/a.sqlite"), true, QStringLiteral("/home/ann"), QStringLiteral("  a.sqlite"), 2},
        // A name's line breaks are drawn: the title shows all of it.
        {QStringLiteral("/srv/da\nta/first\nsecond.sqlite"), false, QStringLiteral("/home/ann"),
         QStringLiteral("  /srv/da\u21B5ta/first\u21B5second.sqlite"), 13},
    };
    for (const Case& c : cases) {
        const Toolbar::Title title = Toolbar::documentTitleText(QUrl::fromLocalFile(c.path), c.screenshot, c.home);
        EXPECT_EQ(title.text, c.text) << c.path.toStdString();
        EXPECT_EQ(title.secondaryLength, c.secondary) << c.path.toStdString();
    }
    EXPECT_EQ(Toolbar::documentTitleText(QUrl(), false, QString()).text, QStringLiteral("  Untitled Database"));
    // The menu climbs from the file to the topmost folder; the root "/" itself is not listed.
    const auto entries = Toolbar::pathMenuEntries(QUrl::fromLocalFile(QStringLiteral("/home/ann/Documents/a.sqlite")));
    QStringList titles;
    for (const auto& entry : entries)
        titles.append(entry.first);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("a.sqlite"), QStringLiteral("Documents"), QStringLiteral("ann"), QStringLiteral("home")}));
    EXPECT_EQ(entries.last().second, QUrl::fromLocalFile(QStringLiteral("/home")));
    // The window's title has no blanks before it; the toolbar's keeps its own.
    EXPECT_EQ(SQLiteDocumentWindowController::documentTitleText(QUrl::fromLocalFile(QStringLiteral("/a.sqlite")), false),
              QStringLiteral("/a.sqlite"));
    // A carriage return and line feed together become one mark, not two.
    EXPECT_EQ(SQLiteDocumentWindowController::documentTitleText(QUrl::fromLocalFile(QStringLiteral("/x/a\r\nb.sqlite")), true),
              QStringLiteral("a\u21B5b.sqlite"));
}

TEST(SQLiteToolbar, DisplayModesChangeSegments)
{
    QTemporaryDir folder;
    // These preferences are shared by the process, so the test starts from the defaults and
    // returns to them at the end.
    SQLiteToolbarPreferences::shared().resetToDefaults();
    SQLiteDocumentToolbarViewController toolbar(folder.path());
    toolbar.setFileURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("a.sqlite"))));
    toolbar.resize(900, 48);
    // The segment control is asked for only once the view has been loaded.
    toolbar.loadViewIfNeeded();
    SQLiteToolbarSegmentedControl* control = toolbar.tabControl();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->label(0), QStringLiteral("Schema"));
    EXPECT_EQ(control->width(0), 80);
    EXPECT_EQ(control->toolTip(3), QStringLiteral("View database DDL"));
    toolbar.setIconsOnlyMode();
    for (int segment = 0; segment < 4; ++segment) {
        EXPECT_TRUE(control->label(segment).isEmpty());
        EXPECT_EQ(control->width(segment), 50);
    }
    // The menu is never opened here, so the update that sets its check marks is called by hand.
    // Only the mode now in use may be ticked.
    toolbar.menuNeedsUpdate(toolbar.appearanceMenu());
    for (QAction* item : toolbar.appearanceMenu()->actions())
        EXPECT_EQ(item->isChecked(), item->text() == QStringLiteral("Icons Only"));
    toolbar.setTextOnlyMode();
    EXPECT_TRUE(control->image(0).isNull());
    // The width follows the mode: 80 for icons with text, 50 for icons only, 70 for text only.
    EXPECT_EQ(control->width(1), 70);
    // There is no segment 7, and the selection must read back as 0.
    toolbar.setSelectedTab(7);
    EXPECT_EQ(toolbar.selectedTab(), 0);
    toolbar.setSelectedTab(2);
    EXPECT_EQ(toolbar.selectedTab(), 2);
    SQLiteToolbarPreferences::shared().resetToDefaults();
}

// The title's path menu opens on a context click and on a click, lists the
// file shown now, and reveals the entry chosen.
TEST(SQLiteToolbar, TheTitlesPathMenuOpensWithTheFileShown)
{
    QTemporaryDir folder;
    QList<QUrl> revealed;
    // The handler is shared by the whole class and refers to the local list, so it is taken back
    // at the end of the test.
    SQLiteDocumentToolbarViewController::setRevealHandler([&revealed](const QUrl& url) { revealed.append(url); });
    SQLiteDocumentToolbarViewController toolbar(folder.path());
    toolbar.resize(900, 48);
    toolbar.show();
    SQLiteToolbarTitleField* field = toolbar.titleTextField();
    ASSERT_NE(field, nullptr);
    // Waits for a popup to become active and returns null if none does. The caller makes the
    // assertion, because a fatal one cannot be used in a lambda that returns a value.
    const auto openedMenu = [] {
        QMenu* menu = nullptr;
        MorrowTest::waitUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); });
        return menu;
    };
    // Each round shows a different file, so a menu built once and kept from the first round would
    // fail in the second.
    for (const bool contextClick : {true, false}) {
        SCOPED_TRACE(contextClick);
        const QString file = folder.filePath(contextClick ? QStringLiteral("a.sqlite") : QStringLiteral("b.sqlite"));
        toolbar.setFileURL(QUrl::fromLocalFile(file));
        if (contextClick) {
            // Sent straight to the field, with both its local and its screen position, as the
            // platform would do for a right click.
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), field->mapToGlobal(QPoint(10, 10)));
            QApplication::sendEvent(field, &event);
        } else {
            QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(10, 10));
        }
        QMenu* menu = openedMenu();
        ASSERT_NE(menu, nullptr);
        QStringList titles;
        // Taken from the function that the title test checks with fixed values, so here only the
        // link between menu and file is tested.
        QStringList expected;
        for (QAction* item : menu->actions())
            titles.append(item->text());
        for (const auto& entry : SQLiteDocumentToolbarViewController::pathMenuEntries(QUrl::fromLocalFile(file)))
            expected.append(entry.first);
        EXPECT_EQ(titles, expected);
        ASSERT_FALSE(menu->actions().isEmpty());
        // The first entry is the file itself, so choosing it must reveal that file.
        menu->actions().first()->trigger();
        // Triggering an action by code does not close its menu. Left open, it would be found as
        // the active popup in the next round.
        menu->close();
        ASSERT_FALSE(revealed.isEmpty());
        EXPECT_EQ(revealed.last(), QUrl::fromLocalFile(file));
    }
    SQLiteDocumentToolbarViewController::setRevealHandler(nullptr);
}

TEST(SQLiteToolbar, PreferencesReadBadValuesAsDefaultsAndPostOnTheirCentre)
{
    QTemporaryDir folder;
    // A settings file and a notification centre of the test's own keep the user's settings
    // untouched and make sure that only this object's notifications are counted.
    QBUserDefaults defaults(folder.filePath(QStringLiteral("defaults.ini")));
    QBNotificationCenter center;
    int posted = 0;
    center.addObserver(SQLiteToolbarPreferences::kChangedNotification, [&posted](const QBNotification&) { ++posted; });
    SQLiteToolbarPreferences preferences(defaults, center);
    EXPECT_TRUE(preferences.toolbarVisible());
    EXPECT_EQ(preferences.displayMode(), SQLiteToolbarDisplayMode::iconsAndText);
    // Written past the preferences object, so it posts nothing. 7 is no known mode and reads as
    // the default.
    defaults.setInteger(7, SQLiteToolbarPreferences::kDisplayModeKey);
    EXPECT_EQ(preferences.displayMode(), SQLiteToolbarDisplayMode::iconsAndText);
    preferences.setDisplayMode(SQLiteToolbarDisplayMode::textOnly);
    // Text only already shows labels, so the mode stays as it is. Turning labels off next has to
    // change it to icons only.
    preferences.setShowLabels(true);
    EXPECT_EQ(preferences.displayMode(), SQLiteToolbarDisplayMode::textOnly);
    preferences.setShowLabels(false);
    EXPECT_EQ(preferences.displayMode(), SQLiteToolbarDisplayMode::iconsOnly);
    EXPECT_FALSE(preferences.showLabels());
    preferences.toggleToolbarVisible();
    EXPECT_FALSE(preferences.toolbarVisible());
    preferences.toggleToolbarVisible();
    EXPECT_TRUE(preferences.toolbarVisible());
    // The notification comes on the main queue, after the write; keeping
    // textOnly wrote nothing.
    EXPECT_TRUE(MorrowTest::waitUntil([&posted] { return posted >= 4; }));
    // Waits a little longer so that a fifth notification would be noticed. The four come from
    // setting text only, turning labels off, and toggling the toolbar twice.
    MorrowTest::pumpEvents(std::chrono::milliseconds(100));
    EXPECT_EQ(posted, 4);
    EXPECT_FALSE(SQLiteToolbarDisplayModeFromRaw(3).has_value());
}

TEST(SQLiteDataTab, StatementsCountsAndWidths)
{
    auto table = makeTable(QStringLiteral("events"));
    // With no columns known, the statement falls back to an asterisk, even though a date format is
    // asked for.
    EXPECT_EQ(SQLiteDataViewController::selectStatementForTable(*table, 2), QStringLiteral("SELECT * FROM events"));
    // One column for each case of the type rule: the mixed-case TimeStamp is converted, while date
    // and "timestamp with time zone" are left as they are.
    table->setColumns({makeColumn(table, QStringLiteral("id"), QStringLiteral("integer"), QString(), true, false),
                       makeColumn(table, QStringLiteral("created"), QStringLiteral("TimeStamp"), QString(), false, true),
                       makeColumn(table, QStringLiteral("day"), QStringLiteral("date"), QString(), false, true),
                       makeColumn(table, QStringLiteral("at"), QStringLiteral("timestamp with time zone"), QString(), false, true)});
    EXPECT_EQ(SQLiteDataViewController::selectStatementForTable(*table, 0), QStringLiteral("SELECT id,created,day,at FROM events"));
    // SQLite's date functions give NULL for a value they cannot read, so IFNULL then shows the
    // stored value. The alias keeps the column's own name in the result.
    EXPECT_EQ(SQLiteDataViewController::selectStatementForTable(*table, 2),
              QStringLiteral("SELECT id,IFNULL(strftime('%Y-%m-%d %H:%M:%S',datetime(created + 978307200, 'unixepoch')), created) "
                             "AS created,day,at FROM events"));
    EXPECT_TRUE(SQLiteDataViewController::selectStatementForTable(*table, 1).contains(QStringLiteral("'unixepoch','localtime'")));
    // An unknown format number gives the plain column list, the same as format 0.
    EXPECT_EQ(SQLiteDataViewController::selectStatementForTable(*table, 9), QStringLiteral("SELECT id,created,day,at FROM events"));

    EXPECT_EQ(SQLiteDataViewController::recordCountText(1, 1, false), QStringLiteral("1 record"));
    EXPECT_EQ(SQLiteDataViewController::recordCountText(0, 0, false), QStringLiteral("0 records"));
    // The total is added only if it differs from the number shown: 7 of 10 names it, while 10 of
    // 10 in the next check does not.
    EXPECT_EQ(SQLiteDataViewController::recordCountText(7, 10, true), QStringLiteral("7 records (of 10)"));
    EXPECT_EQ(SQLiteDataViewController::recordCountText(10, 10, true), QStringLiteral("10 records"));
    EXPECT_EQ(SQLiteDataViewController::recordCountText(1234, 1234, false), QStringLiteral("1,234 records"));
    // Four columns share 800 evenly at 200 each. For five the even share would be 160, but the
    // expected width is a fixed 120.
    EXPECT_DOUBLE_EQ(SQLiteDataViewController::defaultColumnWidth(4, 800), 200);
    EXPECT_DOUBLE_EQ(SQLiteDataViewController::defaultColumnWidth(5, 800), 120);
    // Sizes are kept under this exact text, so changing its form would lose touch with those
    // already stored.
    EXPECT_EQ(SQLiteDataViewController::columnKey(QStringLiteral("a.sqlite"), QStringLiteral("t")), QStringLiteral("DataTableSize_v3_a.sqlite_t"));
}

TEST(SQLiteQueryTab, KeysOfTextAndSplit)
{
    // Both keys share a prefix, but the text key puts " - " before the description. That is what
    // tells query texts from split positions when the texts are moved out of the settings.
    EXPECT_EQ(SQLiteQueryViewController::textKeyForDescription(QStringLiteral("D")), QStringLiteral("SQLiteQueryResultsSaveNamePrefix_v1_ - D"));
    EXPECT_EQ(SQLiteQueryViewController::splitKeyForFileName(QStringLiteral("a.sqlite")),
              QStringLiteral("SQLiteQueryResultsSaveNamePrefix_v1_a.sqlite"));
}

// Texts earlier versions kept in the settings move to their private files
// once, and leave the settings; a text this version wrote is newer and stays.
TEST(SQLiteQueryTab, TextsInTheSettingsMoveToTheirFilesOnce)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Sends the private files to the test's folder. The guard after it undoes this even when an
    // assertion leaves the test early.
    TabRecoveryFiles::setStateDirectory(folder.filePath(QStringLiteral("state")));
    const auto restore = qScopeGuard([] { TabRecoveryFiles::setStateDirectory(QString()); });
    QBUserDefaults defaults(folder.filePath(QStringLiteral("defaults.ini")));
    const QString old = QStringLiteral("/home/u/old.sqlite");
    const QString newer = QStringLiteral("/home/u/newer.sqlite");
    // Holds a non-ASCII letter, a line break, quotes and a percent sequence, which careless
    // encoding or text formatting would change on the way.
    const QString text = QStringLiteral("select * from t -- é\nwhere x = '%1/2'");
    // The first text exists only in the settings. The second is in the settings and, through
    // storeText below, also in a file with different content.
    defaults.setObject(text, SQLiteQueryViewController::textKeyForDescription(old));
    defaults.setObject(QStringLiteral("select 'left behind'"), SQLiteQueryViewController::textKeyForDescription(newer));
    ASSERT_TRUE(SQLiteQueryViewController::storeText(newer, QStringLiteral("select 'newer'")));
    // A split position is stored under the same prefix but is no query text, so the move has to
    // leave it where it is.
    const QString split = SQLiteQueryViewController::splitKeyForFileName(QStringLiteral("old.sqlite"));
    defaults.setDouble(120, split);

    SQLiteQueryViewController::moveTextsOutOfUserDefaults(defaults);
    EXPECT_EQ(SQLiteQueryViewController::storedText(old), text);
    // The file's text wins over the one in the settings, yet the settings entry is removed for
    // both, as the next checks show.
    EXPECT_EQ(SQLiteQueryViewController::storedText(newer), QStringLiteral("select 'newer'"));
    EXPECT_FALSE(defaults.hasStoredValue(SQLiteQueryViewController::textKeyForDescription(old)));
    EXPECT_FALSE(defaults.hasStoredValue(SQLiteQueryViewController::textKeyForDescription(newer)));
    EXPECT_TRUE(defaults.hasStoredValue(split));
    // Readable and writable by the user alone (Qt names the owner twice, as owner and as user).
    EXPECT_EQ(QFile::permissions(TabRecoveryFiles::queryTextPathFor(old)) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Reads the same settings file through a second object, so the removal is seen by more than
    // the object that made it.
    EXPECT_FALSE(QBUserDefaults(defaults.filePath()).hasStoredValue(SQLiteQueryViewController::textKeyForDescription(old)));
}

TEST(SQLiteDocumentWindowFrame, SizeCheckOnAScreen)
{
    // requiredFrame returns the frame to move to, or no value when the present one may stay. The
    // cases below go through a new window, restored windows, a small screen and no screen.
    const QRect screen(0, 0, 1440, 900);
    // Small and not restored: three quarters of the screen, centred.
    const auto frame = SQLiteDocumentWindowController::requiredFrame(QRect(10, 10, 600, 400), QSize(), false, screen);
    ASSERT_TRUE(frame.has_value());
    // Three quarters of 1440 x 900.
    EXPECT_EQ(frame->size(), QSize(1080, 675));
    EXPECT_EQ(frame->center(), screen.center());
    // A restored frame partly off the screen moves to the default frame.
    const auto off = SQLiteDocumentWindowController::requiredFrame(QRect(1200, 100, 800, 600), QSize(), true, screen);
    // The frame starts at 1200 and is 800 wide, so it would end at 2000 on a screen 1440 wide.
    ASSERT_TRUE(off.has_value());
    EXPECT_EQ(off->size(), QSize(1080, 675));
    // A restored frame inside the screen and above the minimum stays.
    EXPECT_FALSE(SQLiteDocumentWindowController::requiredFrame(QRect(100, 100, 600, 400), QSize(), true, screen).has_value());
    // A 1280 x 800 screen at scale 2: a window whose controls ask for more
    // than three quarters opens as wide as they ask, never past the screen.
    const QRect scaled(0, 0, 640, 400);
    const auto wide = SQLiteDocumentWindowController::requiredFrame(QRect(0, 0, 100, 100), QSize(), false, scaled, QSize(600, 300));
    ASSERT_TRUE(wide.has_value());
    // Three quarters of 640 x 400 is 480 x 300. The width asked for, 600, is larger and wins. The
    // height asked for is also 300, so the minimum of 360 decides it.
    EXPECT_EQ(wide->size(), QSize(600, 360));
    const auto wider = SQLiteDocumentWindowController::requiredFrame(QRect(0, 0, 100, 100), QSize(), false, scaled, QSize(900, 500));
    ASSERT_TRUE(wider.has_value());
    // The controls ask for 900 x 500, more than the screen has, so the whole screen is the limit.
    EXPECT_EQ(wider->size(), QSize(640, 400));
    // Without a screen the minimum applies.
    const auto noScreen = SQLiteDocumentWindowController::requiredFrame(QRect(0, 0, 200, 200), QSize(), false, std::nullopt);
    ASSERT_TRUE(noScreen.has_value());
    EXPECT_EQ(noScreen->size(), QSize(480, 360));
    // Only the first divider has a lower limit: a proposed 40 is raised to 100 there and passes
    // unchanged for the second.
    EXPECT_EQ(SQLiteDocumentWindowController::splitViewConstrainMinCoordinate(40, 0), 100);
    EXPECT_EQ(SQLiteDocumentWindowController::splitViewConstrainMinCoordinate(40, 1), 40);
}

namespace {

// Records the questions and the completed switches apart, so a refusal shows up as an entry in
// asked with none in switched.
class RefusingTabDelegate : public SQLiteTabViewDelegate {
public:
    // Notes the tab even when the answer is no. The answer returned here always holds a value.
    std::optional<bool> tabViewControllerShouldSwitchToTab(SQLiteTabViewController*, int tab) override
    {
        asked.append(tab);
        return allow;
    }
    void tabViewControllerDidSwitchToTab(SQLiteTabViewController*, int tab) override { switched.append(tab); }

    bool allow = true;
    QList<int> asked;
    QList<int> switched;
};

} // namespace

TEST(SQLiteTabView, SwitchesFollowTheDelegateAndMoveTheSegments)
{
    QTemporaryDir folder;
    SQLiteTabViewController tabs(folder.path());
    RefusingTabDelegate delegate;
    tabs.setDelegate(&delegate);
    // Tabs are numbered from 1 and the toolbar's segments from 0. The first tab is current both
    // before and after the view is loaded.
    EXPECT_EQ(tabs.currentTab(), 1);
    tabs.loadViewIfNeeded();
    EXPECT_EQ(tabs.currentTab(), 1);
    // A tab is its place plus one, and a place of -1, meaning none, counts as the first tab.
    EXPECT_EQ(SQLiteTabViewController::tabForPlace(-1), 1);
    EXPECT_EQ(SQLiteTabViewController::tabForPlace(3), 4);

    // A menu action moves the segment control through setSelectedTab.
    tabs.switchToDataTab();
    EXPECT_EQ(tabs.currentTab(), 2);
    EXPECT_EQ(tabs.toolbarViewController()->selectedTab(), 1);
    // Exactly one switch is reported, so loading the view must not have reported one of its own.
    EXPECT_EQ(delegate.switched, QList<int>{2});

    // Refused: the stack keeps its place; the segment keeps the user's click.
    delegate.allow = false;
    // Setting the segment by code stands for the click, and the change handler is then called by
    // hand. Segment 2 asks for tab 3.
    tabs.toolbarViewController()->tabControl()->setSelectedSegment(2);
    tabs.toolbarViewController()->tabControlChanged();
    EXPECT_EQ(tabs.currentTab(), 2);
    EXPECT_EQ(tabs.toolbarViewController()->selectedTab(), 2);
    EXPECT_EQ(delegate.asked.last(), 3);

    delegate.allow = true;
    // The segment still stands at 2 after the refusal, so running the handler again asks for tab 3
    // a second time, now with consent.
    tabs.toolbarViewController()->tabControlChanged();
    EXPECT_EQ(tabs.currentTab(), 3);
    // Showing the query tab must also hand the focus to its editor.
    EXPECT_TRUE(tabs.queryViewController()->hasCalledFocus());
    tabs.switchToStructureTab();
    EXPECT_EQ(tabs.currentTab(), 4);
    auto* ddl = dynamic_cast<SQLiteDDLTextPane*>(tabs.ddlViewController());
    // The reload count is checked only when the last tab holds this kind of pane; with another
    // kind the cast gives null and the check is left out.
    if (ddl) {
        EXPECT_EQ(ddl->reloadCount(), 2);
    }
}

TEST(SQLiteToolbar, TitleFollowsTheSidebar)
{
    for (const bool button : {true, false}) {
        // A setting of the whole class, so it is chosen before the toolbar is created and set back
        // to true after both rounds.
        SQLiteDocumentToolbarViewController::setShowCustomToggleSidebarButton(button);
        QTemporaryDir folder;
        SQLiteDocumentToolbarViewController toolbar(folder.path());
        toolbar.resize(900, 48);
        toolbar.loadViewIfNeeded();
        EXPECT_EQ(toolbar.sidebarToggleButton() != nullptr, button);
        // The title starts at 20 with or without the button, so the wait below can tell a change
        // from the starting value.
        EXPECT_EQ(toolbar.leadingConstant(), 20);
        // The state is filed under the path the toolbar was created with, which is how the two
        // find each other. Each round has a new folder, so no state carries over.
        SidebarStateManager::shared().updateStateFor(folder.path(), QStringLiteral("detailOnly"), 250, false);
        // The change arrives later through the event loop. The wait ends on any value other than
        // 20, and the exact one is compared next.
        EXPECT_TRUE(MorrowTest::waitUntil([&] { return toolbar.leadingConstant() != 20; }));
        // With the sidebar hidden the title moves in to 80 if the toolbar has its own toggle
        // button, and to 160 if it has not.
        EXPECT_EQ(toolbar.leadingConstant(), button ? 80 : 160);
    }
    SQLiteDocumentToolbarViewController::setShowCustomToggleSidebarButton(true);
}
