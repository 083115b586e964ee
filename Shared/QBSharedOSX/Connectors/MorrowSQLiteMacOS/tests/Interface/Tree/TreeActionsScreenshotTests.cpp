// The windows of the tree's actions on a 1280x800 main window, light and dark.
#include "Tree/TreeActionsTestSupport.h"

#include <QBSharedOSX/Designer/MorrowDesignerViewController.h>
#include <QBSharedOSX/Designer/QBTableViewTabWrap.h>
#include <QBSharedOSX/Tree/QBServerDatabaseCollectionPickerViewController.h>

#include <MorrowCore/Client/MorrowDBCProtocol.h>
#include <MorrowScreenshotSupport.h>
#include <MorrowTestSupport.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Gives the picker a fixed set of names, so each run draws the same picture. The test fills
// servers itself before it hands the object over as delegate.
class PickerSource : public QObject, public QBServerDatabaseCollectionPickerViewControllerDelegate {
public:
    QList<std::shared_ptr<MorrowDBC>> allRootConnections(const QBDBCProtocolTest&) override { return servers; }
    QStringList databasesForDBC(const std::shared_ptr<MorrowDBC>& dbc) override
    {
        // The id "prod" gets three databases and any other id gets the single name "staging", so
        // the picture shows whether the list follows the selected server.
        return dbc->connectionId() == QStringLiteral("prod") ? QStringList{QStringLiteral("analytics"), QStringLiteral("shop"), QStringLiteral("users")}
                                                             : QStringList{QStringLiteral("staging")};
    }
    CollectionsLoader collectionsLoaderForDBC(const std::shared_ptr<MorrowDBC>&) override
    {
        // The loader captures nothing, so it can run after this call has returned. The order of
        // the names matters: "orders" is at index 1, the row the picker test waits for.
        return [] {
            return std::optional<QStringList>(QStringList{QStringLiteral("carts"), QStringLiteral("orders"),
                                                          QStringLiteral("products"), QStringLiteral("reviews")});
        };
    }
    void changeServerByConnectionPath(const QStringList&, bool) override {}
    void closeServerDatabasePicker(QBServerDatabaseCollectionPickerViewController*) override {}
    QList<std::shared_ptr<MorrowDBC>> servers;
};

// The bool parameter picks the palette, false for light and true for dark. It goes to the theme in
// SetUp.
class TreeActionsScreenshot : public TreeActionsFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        TreeActionsFixture::SetUp();
        // The theme comes first, so the host window is created with the palette already in force.
        theme.emplace(GetParam());
        host.reset(makeHostWindow());
        host->move(0, 0);
        host->show();
        // A failure here is fatal within SetUp, so GoogleTest skips the test body but still calls
        // TearDown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the host goes while its theme is still in force, then the base
        // fixture lets go of the shared dialog provider.
        host.reset();
        theme.reset();
        TreeActionsFixture::TearDown();
    }
    // The host, dimmed as under a sheet, with the window drawn centred near its top.
    void saveSheet(QWidget* window, const QString& name)
    {
        window->adjustSize();
        window->show();
        // Lets pending layout and paint events run before anything is grabbed.
        QApplication::processEvents();
        // Grabbing the host draws only the host and its child widgets. The sheet is a window of
        // its own, so it has to be painted on afterwards.
        QImage image = host->grab().toImage();
        QPainter painter(&image);
        // Black at alpha 90 of 255 darkens the host by about 35 percent. It is filled in before
        // the sheet is drawn, which keeps the sheet at full brightness.
        painter.fillRect(image.rect(), QColor(0, 0, 0, 90));
        const QPixmap sheet = window->grab();
        // For an image 1280 wide and a sheet 480 wide, x is (1280 - 480) / 2 = 400.
        painter.drawPixmap(QPoint((image.width() - sheet.width()) / 2, 60), sheet);
        painter.end();
        save(image, name);
        window->hide();
    }
    void save(const QImage& image, const QString& name)
    {
        // Reads theme without a check, so this may be called only between SetUp and TearDown.
        const QString file = MorrowTest::screenshotPath(QStringLiteral("QBShared-") + name + theme->suffix());
        // A fatal assertion leaves only this function: the test is marked as failed, but saveSheet
        // still goes on to hide the window.
        ASSERT_TRUE(image.save(file)) << file.toStdString();
    }
    std::unique_ptr<QWidget> host;
    std::optional<MorrowTest::ScreenshotTheme> theme;
};

} // namespace

TEST_P(TreeActionsScreenshot, ConfirmDropByName)
{
    QBConfirmActionByNameWindowController sheet(
        QStringLiteral("Confirm you would like to drop the database 'sales' by entering it's name below and pressing continue."),
        QStringLiteral("sales"));
    // A mere prefix of "sales", so the sheet is pictured with the name half typed and not yet
    // matching.
    sheet.confirmTextField()->setText(QStringLiteral("sal"));
    saveSheet(&sheet, QStringLiteral("confirm-drop-by-name"));
}

TEST_P(TreeActionsScreenshot, DuplicateTable)
{
    auto dbc = openDatabase(QStringLiteral("CREATE TABLE customers(id INTEGER); CREATE TABLE order_items(id INTEGER);"
                                           "CREATE TABLE orders(id INTEGER); CREATE TABLE products(id INTEGER);"));
    MorrowDuplicateTableWindowController sheet({QStringLiteral("orders")});
    sheet.setDbc(dbc);
    // The spy is connected before the load starts. Its wait runs an event loop for up to ten
    // seconds and returns once a new signal arrives, so the picture is taken with the table list
    // filled.
    QSignalSpy loaded(&sheet, &MorrowDuplicateTableWindowController::tablesLoaded);
    sheet.windowDidLoad();
    ASSERT_TRUE(loaded.wait(10000));
    saveSheet(&sheet, QStringLiteral("duplicate-table"));
}

TEST_P(TreeActionsScreenshot, DuplicateDatabase)
{
    QBDuplicateDatabaseWindowController sheet(QStringLiteral("sales"));
    saveSheet(&sheet, QStringLiteral("duplicate-database"));
}

TEST_P(TreeActionsScreenshot, TableExportProgress)
{
    QBTableExportProgressWindowController sheet(QStringLiteral("Loading data from main.orders. Please wait."));
    // 42 is the percentage that matches the 42,000 of 100,000 rows in the text.
    sheet.setProgress(42, QStringLiteral("Loading rows: 42,000 of 100,000..."));
    // Called by hand, so the test need not wait for a timer to fire.
    sheet.onTimerTick();
    saveSheet(&sheet, QStringLiteral("table-export-progress"));
}

TEST_P(TreeActionsScreenshot, ServerDatabaseCollectionPicker)
{
    // Declared before the picker and so destroyed after it, which keeps the delegate pointer valid
    // for the picker's whole life.
    PickerSource source;
    for (const auto& [id, alias] : {std::pair{QStringLiteral("prod"), QStringLiteral("Production cluster")},
                                    std::pair{QStringLiteral("stage"), QStringLiteral("Staging")}}) {
        auto details = std::make_shared<TestConnectionDetails>(id);
        details->setAlias(alias);
        source.servers.append(details);
    }
    QBServerDatabaseCollectionPickerViewController picker([](const MorrowDBC&) { return true; });
    picker.setDelegate(&source);
    // The server, database and collection are all chosen before the view loads, so the first load
    // already has a selection to restore.
    picker.setSelectedDBCId(QStringLiteral("prod"));
    picker.setSelectedDatabaseName(QStringLiteral("shop"));
    picker.setSelectedCollectionName(QStringLiteral("orders"));
    picker.loadViewIfNeeded();
    // Row 1 is "orders" in carts, orders, products, reviews. Once it is selected, the collections
    // have arrived and the preset name has been found among them.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return picker.collectionTableView()->selectedRow() == 1; }));
    // Changing window flags hides a widget in Qt; saveSheet shows it again.
    picker.setWindowFlags(Qt::Popup);
    picker.resize(640, 320);
    saveSheet(&picker, QStringLiteral("server-database-collection-picker"));
}

TEST_P(TreeActionsScreenshot, DesignerCommentPopover)
{
    QWidget page;
    page.resize(1280, 800);
    QStandardItemModel model(4, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Comment")});
    const QStringList names{QStringLiteral("id"), QStringLiteral("customer_id"), QStringLiteral("total"), QStringLiteral("created_at")};
    for (int row = 0; row < names.size(); ++row) {
        model.setItem(row, 0, new QStandardItem(names.at(row)));
        // Row 2, "total", is the only row with a decimal type and a comment, and it is the cell
        // the popover opens on.
        model.setItem(row, 1, new QStandardItem(row == 2 ? QStringLiteral("DECIMAL(10,2)") : QStringLiteral("INTEGER")));
        model.setItem(row, 2, new QStandardItem(row == 2 ? QStringLiteral("Order total with tax") : QString()));
    }
    auto* grid = new QBTableViewTabWrap(&page);
    grid->setModel(&model);
    grid->setGeometry(0, 0, 1280, 800);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(0, 220);
    grid->setColumnWidth(1, 200);
    grid->setColumnWidth(2, 420);
    MorrowDesignerViewController designer(&page);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    designer.displayCommentFromTableView(grid, 2, 2, QStringLiteral("Order total with tax, in the shop's currency."), [](const QString&) {});
    ASSERT_NE(designer.commentPopover(), nullptr);
    QApplication::processEvents();
    QImage image = page.grab().toImage();
    QPainter painter(&image);
    // The difference of the two global origins is the popover's place within the page: a popover
    // at (700, 300) over a page at (100, 50) is drawn at (600, 250).
    painter.drawPixmap(designer.commentPopover()->mapToGlobal(QPoint()) - page.mapToGlobal(QPoint()), designer.commentPopover()->grab());
    painter.end();
    save(image, QStringLiteral("designer-comment-popover"));
}

// Runs each test of the fixture once per palette, under names such as
// Palettes/TreeActionsScreenshot.DuplicateTable/Dark.
INSTANTIATE_TEST_SUITE_P(Palettes, TreeActionsScreenshot, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });
