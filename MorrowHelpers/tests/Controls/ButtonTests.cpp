/*
 * Drives two custom buttons with synthetic mouse and hover events and checks their geometry,
 * highlight state and the actions they send. SplitMenuButton is divided into a click area on the
 * left and a menu area on the right, each with its own pressed and hovered state; BorderlessButton
 * is a single area whose state shows in its background. Points in the menu area are measured from
 * the right edge, so they stay valid for whatever width the title produces.
 */
#include "Controls/Buttons/BorderlessButton.h"
#include "Controls/Buttons/SplitMenuButton.h"

#include "MorrowTestSupport.h"

#include <QLabel>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

TEST(SplitMenuButton, SizesToItsTitleWithA80By24Minimum)
{
    SplitMenuButton button;
    EXPECT_EQ(button.title(), QStringLiteral("Action"));
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Split menu button"));
    button.setTitle(QString());
    // An empty title would need 38 pixels, so the minimum of 80 wins.
    EXPECT_EQ(button.size(), QSize(80, 24));
    const QString title = QStringLiteral("Execute all statements in this tab");
    button.setTitle(title);
    const double text = QFontMetricsF(button.titleLabel()->font()).horizontalAdvance(title);
    EXPECT_EQ(button.width(), int(std::ceil(text + 38)));
    EXPECT_EQ(button.menuArea()->geometry(), QRect(button.width() - 20, 0, 20, 24));
    // One pixel column separates the areas. At the minimum width of 80, the click area covers x 0
    // to 58, the menu area x 60 to 79, and column 59 belongs to neither.
    EXPECT_EQ(button.buttonArea()->geometry(), QRect(0, 0, button.width() - 21, 24));
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Split menu button"));
}

TEST(SplitMenuButton, TheClickAreaActsOnceTheRightAreaOpensTheMenuAndItemsNeverAct)
{
    SplitMenuButton button;
    button.setTitle(QStringLiteral("Execute"));
    QStringList calls;
    button.setActionHandler([&] { calls.append(QStringLiteral("handler")); });
    QObject::connect(&button, &SplitMenuButton::action, [&] { calls.append(QStringLiteral("action")); });
    QMenu menu;
    int itemRuns = 0;
    QAction* item = menu.addAction(QStringLiteral("Execute current statement"));
    QObject::connect(item, &QAction::triggered, [&] { ++itemRuns; });
    button.setMenu(&menu);
    button.show();

    // x = 10 lies in the click area. The handler runs before the signal, and the order of the list
    // pins that.
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 12));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("handler"), QStringLiteral("action")}));
    EXPECT_FALSE(menu.isVisible());

    // Five pixels from the right edge is inside the 20-pixel menu area. That area stays pressed
    // while the menu is open and is released by closing it; triggering an item leaves calls at 2.
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(button.width() - 5, 12));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return menu.isVisible(); }));
    EXPECT_TRUE(button.isMenuAreaPressed());
    item->trigger();
    menu.close();
    EXPECT_EQ(itemRuns, 1);
    EXPECT_EQ(calls.size(), 2);
    EXPECT_FALSE(button.isMenuAreaPressed());

    // Pressed in one area, released in the other: nothing.
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 12));
    EXPECT_TRUE(button.isButtonAreaPressed());
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(button.width() - 5, 12));
    EXPECT_EQ(calls.size(), 2);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_FALSE(button.isButtonAreaPressed());
}

TEST(SplitMenuButton, WithoutAMenuTheMenuAreaOnlyHighlightsAndHoverIsPerArea)
{
    SplitMenuButton button;
    button.show();
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(button.width() - 5, 12));
    EXPECT_TRUE(button.isMenuAreaPressed());
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(button.width() - 5, 12));
    EXPECT_FALSE(button.isMenuAreaPressed());

    // Events go straight to each area. The click area's Enter also ends the menu area's hover,
    // though that area got no Leave.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(button.menuArea(), &enter);
    EXPECT_TRUE(button.isMenuAreaHovered());
    EXPECT_FALSE(button.isButtonAreaHovered());
    QCoreApplication::sendEvent(button.buttonArea(), &enter);
    EXPECT_TRUE(button.isButtonAreaHovered());
    EXPECT_FALSE(button.isMenuAreaHovered());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button.buttonArea(), &leave);
    EXPECT_FALSE(button.isButtonAreaHovered());
    // Succeeds even though no handler or receiver is set.
    EXPECT_TRUE(button.accessibilityPerformPress());
}

TEST(BorderlessButton, IdleHoveredAndPressedWithAnActionOnlyForAReleaseInside)
{
    BorderlessButton button;
    button.setTitle(QString());
    button.sizeToFit();
    EXPECT_EQ(button.size(), QSize(60, 24));
    button.setTitle(QStringLiteral("Favorites"));
    button.sizeToFit();
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Borderless button"));
    button.show();
    int actions = 0;

    // No receiver: the press still highlights and nothing is sent.
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(button.isPressed());
    EXPECT_EQ(button.currentBackground(), button.tappedColorBackground());
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));

    QObject::connect(&button, &BorderlessButton::action, [&] { ++actions; });
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(actions, 1);
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // x = 500 is beyond the button, so letting go there cancels the press: the count stays at 1
    // and the pressed state ends.
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(500, 5));
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(button.isPressed());

    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
    QCoreApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(button.isHovered());
    button.setHighlightColor(Qt::red);
    EXPECT_EQ(button.currentBackground(), QColor(Qt::red));
    // State 1 ends the hover, and the background turns fully transparent although a highlight
    // colour is set.
    button.setState(1);
    EXPECT_FALSE(button.isHovered());
    EXPECT_EQ(button.currentBackground().alpha(), 0);
}
