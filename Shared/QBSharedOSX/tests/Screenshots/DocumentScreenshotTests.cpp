// Renders a main window with a connection in its tree and three query tabs,
// in light and dark palettes, for a person to look at.
#include "Documents/Document.h"
#include "MorrowScreenshotSupport.h"
#include "QBSharedTestSupport.h"
#include "Documents/DocumentWindow.h"
#include "Documents/MainTabViewController.h"
#include "Documents/MorrowAppStateHelper.h"
#include "Tabs/QBDBCTabColorHelper.h"
#include "Documents/QBDocumentController.h"
#include "Documents/SQLDocument.h"
#include "Tabs/TabViewController.h"


#include "Scripted/ScriptedClient.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTabBar>
#include <QTemporaryDir>
#include <QDir>
#include <QStyle>
#include <QStyleFactory>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds a whole main window, with a scripted catalogue in its tree and three query tabs, and
// writes one picture of it for each palette. This function supplies the dark colours, which the
// test hands to the theme object along with its bool parameter. The order in the test matters: the
// document and its tabs are set up first, then the window is shown, the tree is given time to
// load, a hover is simulated and only then is the window grabbed. The theme outlives the block
// that holds the controller, so the window is gone before the theme ends.
QPalette darkWindowPalette()
{
    QPalette palette;
    // setColor() without a colour group sets the active, inactive and disabled groups alike, so
    // disabled text gets no shade of its own.
    palette.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    palette.setColor(QPalette::WindowText, QColor(0xdd, 0xdd, 0xdd));
    // Text areas are darker than the window around them, 0x1e against 0x2b, and alternate rows at
    // 0x26 lie between the two.
    palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    palette.setColor(QPalette::AlternateBase, QColor(0x26, 0x26, 0x26));
    palette.setColor(QPalette::Text, QColor(0xd4, 0xd4, 0xd4));
    palette.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::ButtonText, QColor(0xdd, 0xdd, 0xdd));
    palette.setColor(QPalette::Highlight, QColor(0x26, 0x4f, 0x78));
    palette.setColor(QPalette::HighlightedText, QColor(0xff, 0xff, 0xff));
    palette.setColor(QPalette::PlaceholderText, QColor(0x88, 0x88, 0x88));
    // These shades are what styles use for bevels and edges. They step down around Button (0x35):
    // Light 0x45 and Midlight 0x3a above it, Mid 0x30, Dark 0x20 and Shadow 0x10 below. Keep that
    // order, or raised edges look sunken.
    palette.setColor(QPalette::Light, QColor(0x45, 0x45, 0x45));
    palette.setColor(QPalette::Midlight, QColor(0x3a, 0x3a, 0x3a));
    palette.setColor(QPalette::Mid, QColor(0x30, 0x30, 0x30));
    palette.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
    palette.setColor(QPalette::Shadow, QColor(0x10, 0x10, 0x10));
    return palette;
}

// The fixture adds nothing of its own; the bool parameter chooses the palette and the test builds
// its theme itself.
class DocumentScreenshot : public ::testing::TestWithParam<bool> {};

} // namespace

TEST_P(DocumentScreenshot, MainWindowWithThreeTabs)
{
    // A named local, so the theme lasts until the end of the test.
    const MorrowTest::ScreenshotTheme theme(GetParam(), darkWindowPalette());
    // The window's state is not the user's to keep.
    MorrowAppStateHelper::sharedInstance().setSavingEnabled(false);
    {
        // The controller lives in an inner block so that it is destroyed while saving is still
        // switched off; what closing the window changes is then not saved either.
        QBDocumentController controller;
        Document* document = controller.newDocument();
        // A server's catalogue, so the tree lists its levels and tables.
        const QString orders = QStringLiteral("orders");
        // Each table is given its columns as a name and a type in one string.
        auto dbc = scriptedCatalogueDetails(
            QStringLiteral("screenshot-orders"),
            {scriptedCatalogueTable(orders, QStringLiteral("customers"),
                                    {QStringLiteral("id integer"), QStringLiteral("name text"), QStringLiteral("email text")}),
             scriptedCatalogueTable(orders, QStringLiteral("orders"),
                                    {QStringLiteral("id integer"), QStringLiteral("customer_id integer"),
                                     QStringLiteral("placed_at timestamp"), QStringLiteral("total numeric")}),
             scriptedCatalogueTable(orders, QStringLiteral("products"),
                                    {QStringLiteral("id integer"), QStringLiteral("name text"), QStringLiteral("price numeric")})});
        // The colour is stored under the connection's id before the connection is opened and the
        // tabs are added, so it is already there when they are first drawn.
        QBDBCTabColorHelper::sharedInstance().setHexColor(QStringLiteral("#3c8dde"), dbc->connectionId());
        document->openDBC(dbc);
        const QStringList queries = {
            QStringLiteral("select o.id, o.placed_at, c.name, o.total\n  from orders o\n  join customers c on c.id = o.customer_id\n"
                           " where o.placed_at >= date('now', '-7 days')\n order by o.placed_at desc;\n"),
            QStringLiteral("-- Monthly revenue\nselect strftime('%Y-%m', placed_at) as month, sum(total)\n  from orders\n group by 1\n"
                           " order by 1;\n"),
            QStringLiteral("update customers\n   set email = lower(email)\n where email <> lower(email);\n")};
        const QStringList titles = {QStringLiteral("Recent orders.sql"), QStringLiteral("Revenue by month.sql"),
                                    QStringLiteral("Untitled 3.sql")};
        for (int i = 0; i < 3; ++i) {
            // The first two tabs get the connection and the third gets nullptr, so the picture
            // holds tabs with and without one.
            SQLDocument* tab = document->addQueryTabWithText(queries[i], titles[i], i < 2 ? dbc : nullptr);
            ASSERT_TRUE(tab);
        }
        // Index 1 is the middle tab. The hover further down uses the same index and must follow if
        // this changes.
        document->mainTabController()->selectTabAtIndex(1);
        // The first tab is at work.
        document->mainTabController()->allTabViewControllers().at(0)->setProcessing(true);
        DocumentWindow* window = document->window();
        window->resize(1280, 800);
        window->show();
        QSignalSpy listed(document, &Document::connectionLoaded);
        // wait() runs the event loop and returns at the first connectionLoaded signal, or after 20
        // seconds at the latest.
        listed.wait(20000);
        QTest::qWait(100); // the layout settles
        // The pointer rests on the selected tab, whose close button shows.
        QTabBar* bar = document->mainTabController()->tabBar();
        const QPoint over = bar->tabRect(1).center();
        // The event is sent straight to the tab bar, so the real pointer need not move. It carries
        // no buttons, which makes it a hover and not a drag.
        QMouseEvent move(QEvent::MouseMove, over, bar->mapToGlobal(over), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        const QImage image = window->grab().toImage();
        const QString file = MorrowTest::screenshotPath(QStringLiteral("main-window") + theme.suffix());
        EXPECT_TRUE(image.save(file)) << file.toStdString();
        // A grabbed image is measured in device pixels: at a ratio of 2 the 1280x800 window gives
        // 2560x1600. EXPECT is used so that a mismatch still lets the tabs and the document close
        // below.
        EXPECT_EQ(image.size(), QSize(1280, 800) * window->devicePixelRatioF());
        document->mainTabController()->closeAllTabs();
        document->close();
    }
    // The helper is shared by the whole process, so saving is switched on again for whatever runs
    // next.
    MorrowAppStateHelper::sharedInstance().setSavingEnabled(true);
}

// The parameter becomes the last part of the test name, Light for false and Dark for true.
INSTANTIATE_TEST_SUITE_P(Palettes, DocumentScreenshot, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });
