// Renders each dialog, sheet, bezel and popover on a 1280x800 main window
// with realistic content, in light and dark palettes, for a person to look at.
#include "Bezels/QBCopiedBezelController.h"
#include "Bezels/QBHighlightBezelWindowController.h"
#include "Bezels/QBSearchWrappedBezelController.h"
#include "Dialogs/AlertBlocks.h"
#include "Windows/MorrowRenameTabWindowController.h"
#include "Windows/QBCommentEditorViewController.h"
#include "Windows/QBCommentEditorTextView.h"
#include "Popover/QBResizablePopover.h"
#include "QBSharedTestSupport.h"
#include "Sheets/QBProgressWindowController.h"

#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QTableWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {


// An application icon for the progress sheet, as the program sets one.
QIcon sampleAppIcon()
{
    QPixmap pixmap(128, 128);
    // A new pixmap has undefined contents, so it is cleared first; the corners outside the rounded
    // square stay transparent.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x2f, 0x6f, 0xd0));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(8, 8, 112, 112), 26, 26);
    painter.setBrush(QColor(255, 255, 255, 235));
    // The discs start at y = 30, 52 and 74 and are 22 high, so each touches the next and the stack
    // ends at 96, inside the square that ends at 120.
    for (int disc = 0; disc < 3; ++disc)
        painter.drawEllipse(QRectF(34, 30 + disc * 22, 60, 22));
    return QIcon(pixmap);
}

// Gives each test a host window to place its dialogs on. A test shows its window, waits until it
// is exposed, and passes it to compose(), which paints it over the host at its real position, then
// to save(). Windows that are not passed to compose() do not appear in the picture, even when they
// are on screen.
class QBSharedDialogScreenshot : public MorrowTest::ScreenshotTest {
protected:
    void SetUp() override
    {
        MorrowTest::ScreenshotTest::SetUp();
        // The icon is set for the whole application before any window exists, so the windows made
        // later can pick it up.
        QApplication::setWindowIcon(sampleAppIcon());
        host.reset(makeHostWindow());
        // A fixed corner makes the positions worked out from the host the same from run to run, as
        // far as the window system honours the move.
        host->move(0, 0);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }

    void TearDown() override
    {
        // The host goes first, and takes with it any windows that are its children. The icon is
        // cleared after that, since it would otherwise stay for later tests in the same process.
        host.reset();
        QApplication::setWindowIcon(QIcon());
        MorrowTest::ScreenshotTest::TearDown();
    }

    // The host window with the given windows drawn where they stand on it.
    QImage compose(const QList<QWidget*>& windows)
    {
        // Pending moves, layouts and paints are handled first, so a window moved just before the
        // call is drawn in its new place.
        QApplication::processEvents();
        QImage image = host->grab().toImage();
        QPainter painter(&image);
        // Windows are painted in list order, so a later one covers an earlier one where they
        // overlap.
        for (QWidget* window : windows) {
            // The offset is the difference of two global positions, so it holds wherever the host
            // stands. With the host at (100, 50) and a sheet at (490, 250), the sheet is painted
            // at (390, 200).
            const QPoint at = window->mapToGlobal(QPoint()) - host->mapToGlobal(QPoint());
            painter.drawPixmap(at, window->grab());
        }
        return image;
    }

    // A failed write fails the test but returns only from this helper, so the test still goes on
    // to close its window.
    void save(const QImage& image, const QString& name)
    {
        const QString file = MorrowTest::screenshotPath(QStringLiteral("QBShared-") + name + suffix());
        ASSERT_TRUE(image.save(file)) << file.toStdString();
    }

    // Made in SetUp() and destroyed in TearDown(), so each test starts with a fresh host.
    std::unique_ptr<QWidget> host;
};

} // namespace

// Uses a real modal sheet, begun on the host and ended by code, where the next test shows the same
// dialog alone.
TEST_P(QBSharedDialogScreenshot, SheetOnItsDimmedHost)
{
    auto* sheet = new MorrowRenameTabWindowController(QStringLiteral("Monthly revenue by region"));
    sheet->beginSheetModalForWindow(host.get(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    const QImage image = compose({sheet});
    // The image is counted in device pixels, so this size assumes a device pixel ratio of 1.
    EXPECT_EQ(image.size(), QSize(1280, 800));
    save(image, QStringLiteral("sheet-host"));
    // The sheet pointer is not used after this call.
    sheet->endSheetWithReturnCode(0);
}

// The dialog stands on its own here, so it is grabbed directly and the host is left out of the
// picture.
TEST_P(QBSharedDialogScreenshot, RenameTabDialog)
{
    MorrowRenameTabWindowController dialog(QStringLiteral("Query 1"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    save(dialog.grab().toImage(), QStringLiteral("rename-tab"));
}

// Shows a warning with a checkbox in it. The alert is opened through a helper that hands back no
// pointer here, so the test has to look for the message box among the host's children.
TEST_P(QBSharedDialogScreenshot, AlertWithAnAccessoryView)
{
    auto* accessory = new QCheckBox(QStringLiteral("Also drop dependent views and triggers"));
    QBAlertBlocks::showSheetModalForWindow(host.get(), accessory, QStringLiteral("Drop the table \"orders\"?"),
                                           QStringLiteral("The table and its 18,204 rows will be deleted. This "
                                                          "cannot be undone."),
                                           QBAlert::Style::Warning, QStringLiteral("Cancel"),
                                           {QStringLiteral("Drop Table")}, nullptr, nullptr);
    QMessageBox* box = nullptr;
    // The search is repeated until the box exists and is visible. The null check comes first
    // because findChild() returns null until then.
    ASSERT_TRUE(MorrowTest::waitUntil([&] {
        box = host->findChild<QMessageBox*>();
        return box && box->isVisible();
    }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    // The box is a window of its own, so the point is turned into global coordinates: centred
    // across the host and 160 below its top.
    box->move(host->mapToGlobal(QPoint((host->width() - box->width()) / 2, 160)));
    save(compose({box}), QStringLiteral("alert"));
    // The escape button closes the box as the Escape key would, without choosing to drop the
    // table.
    box->escapeButton()->click();
}

// Draws the progress sheet twice, first with a bar at 42 percent and then with a Cancel button.
// The first sheet is ended before the second begins on the same host.
TEST_P(QBSharedDialogScreenshot, ProgressSheet)
{
    auto* sheet = new QBProgressWindowController;
    sheet->beginSheetModalForWindow(host.get(), nullptr);
    // The number and the text are passed separately, so they have to be kept in step by hand: 42.0
    // and "42.00%".
    sheet->setProgress(42.0, QStringLiteral("Importing data, please wait. 42.00% complete."));
    // The tick is called directly, so the picture does not have to wait for a timer.
    sheet->onTimerTick();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    // The sheet is centred only after it is exposed, when its size is settled.
    sheet->move(QBWindowController::centeredOrigin(host->geometry(), sheet->size()));
    save(compose({sheet}), QStringLiteral("progress-sheet"));
    sheet->endSheetWithReturnCode(1);

    // Work that can stop: a Cancel button under the bar.
    auto* sorting = new QBProgressWindowController;
    sorting->setLabelString(QStringLiteral("Sorting 10,000,000 rows. Please wait."));
    // The block holds the sheet's pointer by value and is what ends the sheet; the click on Cancel
    // at the end of the test relies on it.
    sorting->setCancelBlock([sorting] { sorting->endSheetWithReturnCode(0); });
    sorting->beginSheetModalForWindow(host.get(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sorting));
    sorting->move(QBWindowController::centeredOrigin(host->geometry(), sorting->size()));
    save(compose({sorting}), QStringLiteral("progress-sheet-cancel"));
    sorting->cancelButton()->click();
}

// Draws the floating notices over the host's table. The bezels are single shared objects, so the
// test shows, grabs and hides them instead of creating its own.
TEST_P(QBSharedDialogScreenshot, Bezels)
{
    auto* grid = host->findChild<QTableWidget*>();
    ASSERT_NE(grid, nullptr);
    // A found cell flashing yellow under its text, and the copied notice.
    const QRect cell = grid->visualRect(grid->model()->index(3, 1));
    // visualRect() answers in viewport coordinates. Mapping through the grid itself would shift
    // the highlight by the size of the headers.
    const QPoint cellTopLeft = grid->viewport()->mapToGlobal(cell.topLeft());
    QBHighlightBezelWindowController::displayFloatingPanelAt(cellTopLeft, cell.size());
    QBCopiedBezelController::displayFloatingPanelAt(host->mapToGlobal(QPoint(760, 560)));
    // The highlight is listed first, so the copied notice would be painted over it if the two met.
    save(compose({&QBHighlightBezelWindowController::shared(), &QBCopiedBezelController::shared()}),
         QStringLiteral("bezel-copied"));

    QBSearchWrappedBezelController::displayFloatingPanelAt(grid->viewport()->mapToGlobal(grid->viewport()->rect().center()));
    // The first two bezels have not been hidden yet; they are left out simply because they are not
    // in this list.
    save(compose({&QBSearchWrappedBezelController::shared()}), QStringLiteral("bezel-search-wrapped"));
    // The shared bezels outlive the test, so they are hidden here and do not remain on screen for
    // the next one.
    for (QWidget* bezel : QList<QWidget*>{&QBHighlightBezelWindowController::shared(), &QBCopiedBezelController::shared(),
                                          &QBSearchWrappedBezelController::shared()})
        bezel->hide();
}

// Fills a popover with a query history, then resizes it through its mouse handlers as a drag
// would, and checks the new size before taking the picture.
TEST_P(QBSharedDialogScreenshot, ResizablePopover)
{
    auto* history = new QListWidget;
    const QStringList queries = {
        QStringLiteral("SELECT * FROM orders WHERE status = 'pending' ORDER BY created_at DESC;"),
        QStringLiteral("UPDATE orders SET status = 'shipped' WHERE id IN (10417, 10418, 10420);"),
        QStringLiteral("SELECT c.region, SUM(o.total_amount) FROM orders o JOIN customers c ON c.id = o.customer_id "
                       "GROUP BY c.region;"),
        QStringLiteral("SELECT COUNT(*) FROM order_items;"),
        QStringLiteral("CREATE INDEX idx_orders_created_at ON orders (created_at);"),
        QStringLiteral("SELECT name, email FROM customers WHERE email LIKE '%@example.org';"),
        QStringLiteral("DELETE FROM shipments WHERE delivered_at < DATE('now', '-2 years');"),
    };
    // Times run backwards down the list: entry 0 gives 14:58, entry 3 gives 13:37 and entry 6
    // gives 12:16. Minutes are padded to two digits. They stay above zero up to entry 8 (58 - 56 =
    // 2), so a list longer than nine needs another formula. The query is appended after the arg()
    // calls, so a percent sign in it is not read as a placeholder.
    for (int i = 0; i < queries.size(); ++i)
        history->addItem(QStringLiteral("Today %1:%2   ").arg(14 - i / 3).arg(58 - i * 7, 2, 10, QLatin1Char('0'))
                         + queries.at(i));
    history->setCurrentRow(2);
    QBResizablePopover popover(QSize(840, 382), QSize(1170, 700), 0);
    popover.setContentViewController(history, QSize(840, 382));
    // The anchor is a 40x24 rectangle in global coordinates, like a toolbar button near the top of
    // the host.
    popover.showRelativeToRect(QRect(host->mapToGlobal(QPoint(620, 30)), QSize(40, 24)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popover));
    // Dragged 30 points wider on the right edge.
    popover.mouseEntered(QBResizablePopover::RightEdge);
    // Press, drag and release must follow in this order, after the pointer has entered the right
    // edge. The drag from x = 900 to 930 is the 30 points.
    popover.mouseDown(QPoint(900, 200));
    popover.mouseDragged(QPoint(930, 200));
    popover.mouseUp();
    // The width grows by twice the drag, 840 + 2 * 30 = 900, while the height stays at 382.
    EXPECT_EQ(popover.contentSize(), QSize(900, 382));
    save(compose({&popover}), QStringLiteral("popover"));
    popover.close();
}

// Opens the comment editor in a popover anchored to a table cell, with text long enough to wrap
// and a blank line between its paragraphs.
TEST_P(QBSharedDialogScreenshot, ColumnCommentEditor)
{
    QBResizablePopover popover(QSize(320, 160), QSize(), 0);
    auto* editor = new QBCommentEditorViewController;
    editor->setComment(QStringLiteral(
        "Total of the order in the store's currency, taxes included and discounts applied. Filled by the "
        "checkout service when the order is paid; refunds are kept in order_refunds and never change it.\n\n"
        "Used by the monthly revenue report."));
    // The size comes from the editor's own defaults, so the picture follows if they change.
    popover.setContentViewController(editor, QSize(QBCommentEditorViewController::defaultWidth,
                                                   QBCommentEditorViewController::defaultHeight));
    auto* grid = host->findChild<QTableWidget*>();
    // Row 2 and column 2 count from zero, so this is the third cell of the third row.
    const QRect cell = grid->visualRect(grid->model()->index(2, 2));
    popover.showRelativeToRect(QRect(grid->viewport()->mapToGlobal(cell.topLeft()), cell.size()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popover));
    save(compose({&popover}), QStringLiteral("comment-editor"));
    popover.close();
}

// Each test above runs once as Light and once as Dark.
INSTANTIATE_TEST_SUITE_P(Palettes, QBSharedDialogScreenshot, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });
