/*
 * Sends F10 and Shift+F10 to a tree and a line edit in an active window and checks which keys lead
 * to a context-menu request, and at which point. An event filter on the receiving widget notes the
 * position and swallows the event, so no menu opens. Each widget gets the focus before its keys
 * are sent.
 */
#include "Desktop/MorrowContextMenuKey.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Notes the keyboard's context-menu requests a widget gets, and shows none.
class MenuRequests : public QObject {
public:
    QList<QPoint> positions;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ContextMenu)
            return false;
        const auto* menu = static_cast<QContextMenuEvent*>(event);
        // Requests with another reason, such as the mouse, are swallowed as well but not noted.
        if (menu->reason() == QContextMenuEvent::Keyboard)
            positions.append(menu->pos());
        return true;
    }
};

} // namespace

// Shift+F10 asks the focused grid, tree or list for its context menu at its
// current item, and any other widget at its middle; plain F10 does not.
TEST(MorrowContextMenuKey, ShiftF10OpensTheFocusedWidgetsContextMenu)
{
    MorrowContextMenuKey::install();
    // Installing twice must leave one handler under the application object.
    MorrowContextMenuKey::install();
    EXPECT_EQ(qApp->findChildren<MorrowContextMenuKey*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* tree = new QTreeWidget(&window);
    tree->setHeaderHidden(true);
    for (const char* name : {"customers", "orders", "products"})
        new QTreeWidgetItem(tree, {QString::fromLatin1(name)});
    auto* field = new QLineEdit(&window);
    layout->addWidget(tree);
    layout->addWidget(field);
    window.resize(400, 300);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    MenuRequests treeMenus;
    // The tree's request is expected at its viewport, the field's at the field itself.
    tree->viewport()->installEventFilter(&treeMenus);
    tree->setFocus();
    tree->setCurrentItem(tree->topLevelItem(1));
    QTest::keyClick(tree, Qt::Key_F10);
    EXPECT_TRUE(treeMenus.positions.isEmpty());
    QTest::keyClick(tree, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_EQ(treeMenus.positions.size(), 1);
    // visualItemRect() is in viewport coordinates, the same as the noted position.
    EXPECT_EQ(treeMenus.positions.first(), tree->visualItemRect(tree->topLevelItem(1)).center());

    MenuRequests fieldMenus;
    field->installEventFilter(&fieldMenus);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_EQ(fieldMenus.positions.size(), 1);
    EXPECT_EQ(fieldMenus.positions.first(), field->rect().center());
}
