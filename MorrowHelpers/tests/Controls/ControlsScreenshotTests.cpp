// The About window, toasts and the database picker at 1280x800 with
// realistic content, in light and dark palettes, for a person to look at.
#include "Controls/About/QBNXAboutWindowController.h"
#include "Controls/DatabasePicker/MultiLevelPickerView.h"
#include "Controls/DatabasePicker/SQLDatabaseGroup.h"
#include "Controls/DatabasePicker/SQLDatabaseLeaf.h"
#include "Controls/DatabasePicker/SQLDatabasePickerBridge.h"
#include "Controls/Toasts/ToastManager.h"
#include "Controls/Toasts/ToastView.h"

#include "ControlsTestSupport.h"
#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"

#include <QApplication>
#include <QPainter>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using Path = QList<SQLDatabaseItemPtr>;

using ControlsScreenshot = MorrowTest::ScreenshotTest;

// A window body that looks like a query tab, for things shown over it.
QWidget* queryWindow()
{
    // The caller owns the returned window. The layout is its child, and addWidget hands the editor
    // to the window too, so deleting the window frees everything.
    auto* window = new QWidget;
    window->resize(1280, 800);
    auto* layout = new QVBoxLayout(window);
    auto* editor = new QPlainTextEdit;
    editor->setPlainText(QStringLiteral("SELECT c.id, c.name, SUM(o.total_amount) AS revenue\n"
                                        "  FROM customers c\n  JOIN orders o ON o.customer_id = c.id\n"
                                        " WHERE o.created_at >= DATE '2024-01-01'\n GROUP BY c.id, c.name\n"
                                        " ORDER BY revenue DESC;"));
    layout->addWidget(editor);
    return window;
}

SQLDatabaseItemPtr database(const QString& name, const QStringList& schemas)
{
    // The name serves as identifier as well, which is what lets DatabasePicker preselect "sales"
    // by identifier.
    Path children;
    for (const QString& schema : schemas)
        children.append(std::make_shared<SQLDatabaseLeaf>(schema));
    return std::make_shared<SQLDatabaseGroup>(name, name, std::nullopt, QIcon(), children, QStringList());
}

Path pickerTree()
{
    const QIcon server = QApplication::style()->standardIcon(QStyle::SP_DriveNetIcon);
    // Two level titles plus the server column give the picker three columns, on which the expected
    // width of 972 in DatabasePicker depends.
    const QStringList levels{QStringLiteral("Database"), QStringLiteral("Schema")};
    auto local = std::make_shared<SQLDatabaseGroup>(
        QStringLiteral("Local PostgreSQL"), QStringLiteral("conn-1"), QStringLiteral("postgres@localhost:5432"), server,
        Path{database(QStringLiteral("sales"), {QStringLiteral("public"), QStringLiteral("audit"), QStringLiteral("reporting")}),
             database(QStringLiteral("hr"), {QStringLiteral("public")}),
             database(QStringLiteral("inventory"), {QStringLiteral("public"), QStringLiteral("archive")}),
             database(QStringLiteral("postgres"), {QStringLiteral("public")})},
        levels);
    auto staging = std::make_shared<SQLDatabaseGroup>(
        QStringLiteral("Staging cluster"), QStringLiteral("conn-2"), QStringLiteral("deploy@staging.internal:6432"), server,
        Path{database(QStringLiteral("app"), {QStringLiteral("public")})}, levels);
    auto warehouse = std::make_shared<SQLDatabaseGroup>(
        QStringLiteral("Warehouse (read only)"), QStringLiteral("conn-3"), QStringLiteral("etl@10.0.0.7:5432"), server,
        Path{database(QStringLiteral("dwh"), {QStringLiteral("staging"), QStringLiteral("marts")})}, levels);
    return {local, staging, warehouse};
}

} // namespace

// Passes when the picture could be saved; nothing compares pixels. The scene is put together by
// hand because the About window is a top-level widget, which rendering the background does not
// include.
TEST_P(ControlsScreenshot, AboutWindow)
{
    QBNXAboutBundle bundle({{QStringLiteral("CFBundleName"), QStringLiteral("Morrow Bench")},
                            {QStringLiteral("CFBundleShortVersionString"), QStringLiteral("0.1.0")},
                            {QStringLiteral("CFBundleVersion"), QStringLiteral("20261217")},
                            {QStringLiteral("NSHumanReadableCopyright"),
                             QStringLiteral("Copyright © 2026 Morrow Software. All rights reserved.")}},
                           {QStringLiteral(":/MorrowHelpers/About")});
    QBNXAboutWindowController about(QUrl(QStringLiteral("https://morrow.example/bench")), bundle);
    // Without the bundled text the picture would show a window with no acknowledgments, so the
    // test stops here.
    ASSERT_TRUE(about.acknowledgments());
    std::unique_ptr<QWidget> background(queryWindow());
    background->show();
    about.showWindow(background.get());
    QWidget* window = about.window();
    // The window on a 1280x800 backdrop, as it would sit over the main window.
    QImage canvas(1280, 800, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the background, as large as the canvas, has to be
    // drawn before anything translucent.
    background->render(&canvas);
    QPainter painter(&canvas);
    painter.fillRect(canvas.rect(), QColor(0, 0, 0, 60));
    // Centres the window: at 560 by 320 pixels this gives (360, 240). The dark rectangle behind it
    // then starts at (359, 239) and is 2 pixels larger each way, which leaves a 1-pixel border.
    const QPoint at((1280 - window->width()) / 2, (800 - window->height()) / 2);
    painter.fillRect(QRect(at - QPoint(1, 1), window->size() + QSize(2, 2)), QColor(0, 0, 0, 120));
    window->render(&painter, at);
    // Ends painting before the canvas is read for saving.
    painter.end();
    EXPECT_TRUE(canvas.save(MorrowTest::screenshotPath(QStringLiteral("about-window") + suffix())));
    window->close();
}

TEST_P(ControlsScreenshot, Toasts)
{
    std::unique_ptr<QWidget> window(queryWindow());
    window->show();
    // The manager is one instance shared by both palette runs, so toasts left over from one would
    // spoil the count of 2 in the next. That is why the test dismisses them and waits for the list
    // to empty.
    ToastManager& manager = ToastManager::sharedInstance();
    manager.showToastIn(window.get(), QStringLiteral("Copied to clipboard"), QStringLiteral("1,284 rows copied as CSV."), 30);
    // A long text beside the short one above shows how a toast deals with more than a line.
    manager.showToastIn(window.get(), QStringLiteral("Index has been dropped"),
                        QStringLiteral("Index idx_orders_customer_created_at has been dropped from table orders in "
                                       "schema public, together with the statistics that the planner kept for it."),
                        30);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return manager.activeToasts().size() == 2; }));
    MorrowTest::pumpEvents(std::chrono::milliseconds(450)); // slid in
    EXPECT_TRUE(ControlsTest::saveScreenshot(*window, QStringLiteral("toasts") + suffix()));
    for (ToastView* toast : manager.activeToasts())
        toast->dismiss();
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return manager.activeToasts().isEmpty(); }));
}

TEST_P(ControlsScreenshot, DatabasePicker)
{
    std::unique_ptr<QWidget> window(queryWindow());
    window->show();
    // Declared after window, so it is destroyed first, while the window it is anchored to still
    // exists.
    SQLDatabasePickerBridge bridge;
    bridge.showPickerWithRootItems(pickerTree(), QStringList{QStringLiteral("conn-1"), QStringLiteral("sales")},
                                   QRect(446, 40, 160, 24), window.get(), Qt::BottomEdge, {}, {});
    QWidget* popover = bridge.popover();
    ASSERT_NE(popover, nullptr);
    // The picker's final size arrives through the event loop. 972 by 255 is the three-column size,
    // so waiting for it avoids a picture of an earlier layout.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return bridge.popoverContentSize() == QSize(972, 255); }));
    MorrowTest::pumpEvents(std::chrono::milliseconds(250)); // the resize animation
    // The popover composed over its window, where it opens.
    QImage canvas(window->size(), QImage::Format_ARGB32);
    window->render(&canvas);
    QPainter painter(&canvas);
    // The popover is a window of its own; mapping its global position into the query window puts
    // it where it appears on screen.
    popover->render(&painter, window->mapFromGlobal(popover->pos()));
    painter.end();
    EXPECT_TRUE(canvas.save(MorrowTest::screenshotPath(QStringLiteral("database-picker") + suffix())));
    popover->close();
}

// Runs each test above twice: false is named Light and true Dark, as in
// Palettes/ControlsScreenshot.Toasts/Dark.
INSTANTIATE_TEST_SUITE_P(Palettes, ControlsScreenshot, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });
