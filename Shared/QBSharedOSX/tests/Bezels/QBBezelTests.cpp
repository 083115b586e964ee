/*
 * Checks where the floating bezels appear, how they fade and that they stay out of the user's way.
 * Each bezel class has one shared panel, reached through shared() and placed by the static
 * displayFloatingPanelAt. The panels outlive a single test, so each test shows the panel itself
 * before it relies on its state. Positions worked out with y up are flipped to Qt's y-down screen
 * frame first, and fades are followed by running events until a condition holds.
 */
#include "Bezels/QBCopiedBezelController.h"
#include "Bezels/QBHighlightBezelWindowController.h"
#include "Bezels/QBSearchWrappedBezelController.h"
#include "Windows/QBScreenGeometry.h"

#include "MorrowTestSupport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// The height that every flip here is measured against. It needs a running application with a
// primary screen.
qreal screenHeight()
{
    return QGuiApplication::primaryScreen()->geometry().height();
}

} // namespace

TEST(QBBezel, ACentredBezelLandsWhereItsWorkedNumbersSay)
{
    // 200 x 100 shown at (500, 500) with y up has its origin at (400, 450);
    // both turned to the screen's y-down frame once.
    const QPoint point = QBScreenGeometry::flipped(QPointF(500, 500), screenHeight()).toPoint();
    // With a screen 800 high the point becomes (500, 300) and this rectangle starts at (400, 250):
    // half of 200 x 100 to the left of and above the point. A rectangle flips by its far edge, 800
    // - 450 - 100, so its origin cannot be flipped as a lone point.
    const QRect expected = QBScreenGeometry::flipped(QRectF(400, 450, 200, 100), screenHeight()).toRect();
    QBSearchWrappedBezelController::displayFloatingPanelAt(point);
    EXPECT_EQ(QBSearchWrappedBezelController::shared().size(), QSize(200, 100));
    EXPECT_EQ(QBSearchWrappedBezelController::shared().geometry(), expected);
    QBCopiedBezelController::displayFloatingPanelAt(point);
    EXPECT_EQ(QBCopiedBezelController::shared().geometry(), expected);
    // The two bezels share size and placement but not the fade time, so a change to common code
    // must keep this value separate for each class.
    EXPECT_EQ(QBCopiedBezelController::shared().fadeOutMilliseconds(), 1500);
    EXPECT_EQ(QBSearchWrappedBezelController::shared().fadeOutMilliseconds(), 900);
}

TEST(QBBezel, TheHighlightCoversTheGivenRectangle)
{
    // A cell whose bottom-left corner is at (300, 200), 120 x 22, y up.
    const QRect cell = QBScreenGeometry::flipped(QRectF(300, 200, 120, 22), screenHeight()).toRect();
    // Unlike the other two bezels, this one takes a top-left corner and a size, not a centre, and
    // has to match the cell exactly.
    QBHighlightBezelWindowController::displayFloatingPanelAt(cell.topLeft(), cell.size());
    EXPECT_EQ(QBHighlightBezelWindowController::shared().geometry(), cell);
    EXPECT_EQ(QBHighlightBezelWindowController::shared().fadeOutMilliseconds(), 900);
    // grab() renders the widget itself, so the colour does not depend on the fade or on what else
    // is on the screen. The point (10, 10) lies well inside the 120 x 22 cell.
    const QColor flash = QBHighlightBezelWindowController::shared().grab().toImage().pixelColor(10, 10);
    EXPECT_EQ(flash.red(), 255);
    EXPECT_EQ(flash.green(), 255);
    EXPECT_EQ(flash.blue(), 0);
}

TEST(QBBezel, ASecondCallMovesTheOnePanelAndRestartsTheFade)
{
    QBCopiedBezelController& panel = QBCopiedBezelController::shared();
    QBCopiedBezelController::displayFloatingPanelAt(QPoint(300, 300));
    // The fade has to be under way first; otherwise an opacity of 1.0 after the second call would
    // prove nothing about a restart.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return panel.windowOpacity() < 1.0; }));
    QBCopiedBezelController::displayFloatingPanelAt(QPoint(700, 400));
    EXPECT_EQ(&QBCopiedBezelController::shared(), &panel);
    // The panel is centred on the new point: 700 - 100 = 600 and 400 - 50 = 350.
    EXPECT_EQ(panel.geometry(), QRect(600, 350, 200, 100));
    EXPECT_DOUBLE_EQ(panel.windowOpacity(), 1.0);
    EXPECT_TRUE(panel.isFading());
    int panels = 0;
    // Looks through the application's top-level widgets, hidden ones included, so a second panel
    // would be found even if it were not showing.
    for (QWidget* widget : QApplication::topLevelWidgets())
        panels += qobject_cast<QBCopiedBezelController*>(widget) ? 1 : 0;
    EXPECT_EQ(panels, 1);

    // Faded out, it is gone: without a compositor an opacity of 0 still draws.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !panel.isFading(); }, std::chrono::seconds(20)));
    EXPECT_DOUBLE_EQ(panel.windowOpacity(), 0.0);
    EXPECT_FALSE(panel.isVisible());
}

TEST(QBBezel, ABezelGoesWithTheWindowItWasShownOver)
{
    QBSearchWrappedBezelController& panel = QBSearchWrappedBezelController::shared();
    // The actions take the owning pointer by reference, so that the "deleted" case can destroy the
    // window through it.
    const struct {
        const char* name;
        std::function<void(std::unique_ptr<QWidget>&)> leave;
    } cases[] = {
        {"hidden", [](std::unique_ptr<QWidget>& window) { window->hide(); }},
        {"closed", [](std::unique_ptr<QWidget>& window) { window->close(); }},
        {"deleted", [](std::unique_ptr<QWidget>& window) { window.reset(); }},
        {"minimized", [](std::unique_ptr<QWidget>& window) { window->showMinimized(); }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto window = std::make_unique<QWidget>();
        window->setGeometry(100, 100, 600, 400);
        window->show();
        // The bezel is given a child, not the window itself, so it has to find and follow the
        // window around that child. The child belongs to the window and goes with it.
        auto* grid = new QWidget(window.get());
        QBSearchWrappedBezelController::displayFloatingPanelAt(QPoint(400, 300), grid);
        ASSERT_TRUE(panel.isVisible());
        test.leave(window);
        // No events are run after the window leaves, so the panel must go at that moment and not
        // at the next turn of the event loop or the end of its fade.
        EXPECT_FALSE(panel.isVisible());
        EXPECT_FALSE(panel.isFading());
    }
    // Shown again later, over another window, it shows and fades as before.
    QWidget other;
    other.show();
    QBSearchWrappedBezelController::displayFloatingPanelAt(QPoint(400, 300), &other);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(panel.isFading());
}

TEST(QBBezel, ClicksPassThroughAndItNeverTakesFocus)
{
    // This window covers the point (400, 300), so the lookup under the mouse has something other
    // than the bezel to find.
    QWidget beneath;
    beneath.setGeometry(100, 100, 600, 400);
    beneath.show();
    QBSearchWrappedBezelController::displayFloatingPanelAt(QPoint(400, 300));
    QBSearchWrappedBezelController& panel = QBSearchWrappedBezelController::shared();
    // The window flags speak to the window system and the attributes below to Qt's own event
    // delivery and activation. Both sides are needed for clicks to pass and the focus to stay.
    EXPECT_TRUE(panel.windowFlags() & Qt::WindowTransparentForInput);
    EXPECT_TRUE(panel.windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(panel.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(panel.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(panel.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(panel.focusPolicy(), Qt::NoFocus);
    // The bezel is never what is under the mouse.
    EXPECT_NE(QApplication::widgetAt(QPoint(400, 300)), &panel);
    EXPECT_NE(QApplication::activeWindow(), &panel);
}

TEST(QBBezel, APopupStillOpensWhileABezelIsShown)
{
    QBCopiedBezelController::displayFloatingPanelAt(QPoint(400, 300));
    // The offscreen platform activates every window it shows, asynchronously,
    // whatever its flags; that activation would close a popup opened at once.
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    QWidget popup(nullptr, Qt::Popup);
    popup.setGeometry(200, 200, 300, 200);
    popup.show();
    EXPECT_TRUE(popup.isVisible());
    // A second run of events gives a late activation the chance to close the popup. Checking only
    // right after show() would miss it.
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    EXPECT_TRUE(popup.isVisible());
}
