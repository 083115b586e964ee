/*
 * Checks small widgets by driving them as a user would, with typed keys, context menu events and
 * grabbed pixels, and comparing what they show or report. Two helpers make side effects visible:
 * one counts the beeps of a formatter, the other collects log messages. The outline view is tested
 * both without and with its delegates, since it has to work in either state.
 */
#include "Controls/QBIntegerValueFormatter.h"
#include "Controls/QBLabel.h"
#include "Controls/QBNumericTextField.h"
#include "Controls/QBOutlineViewWithMenu.h"
#include "Controls/QBSeparator.h"
#include "Controls/QBStripedView.h"
#include "Logging/QBLogHelper.h"
#include "Logging/QBLogHelperDelegate.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class CountingFormatter : public QBIntegerValueFormatter {
public:
    // Mutable because beep is const and still has to count.
    mutable int beeps = 0;

protected:
    void beep() const override { ++beeps; }
};

// Makes itself the delegate of the shared log helper for as long as it lives. The destructor sets
// the delegate to null and does not restore an earlier one, so two of these should not overlap.
class RecordingLog : public QBLogHelperDelegate {
public:
    RecordingLog() { QBLogHelper::sharedInstance().setDelegate(this); }
    ~RecordingLog() override { QBLogHelper::sharedInstance().setDelegate(nullptr); }
    bool logMessageType(QBLogHelper&, quint64, const QString& message) override
    {
        messages.append(message);
        return true;
    }
    QStringList messages;
};

} // namespace

TEST(QBIntegerValueFormatter, AcceptsSignedIntegersAndRefusesTheRestWithABeep)
{
    struct Case { const char* text; bool valid; };
    // Blanks around the number and leading zeros pass, but a blank between digits or a second sign
    // does not. Empty text is valid, so a field can be cleared.
    const Case cases[] = {{"", true}, {"-12", true}, {"+7", true}, {" 42 ", true}, {"0012", true},
                          {"a", false}, {"12a", false}, {"1.5", false}, {"--1", false}, {"1 2", false}};
    for (const Case& c : cases)
        EXPECT_EQ(QBIntegerValueFormatter::isPartialStringValid(QString::fromLatin1(c.text)), c.valid) << c.text;

    CountingFormatter formatter;
    QString text = QStringLiteral("1a");
    int position = 2;
    EXPECT_EQ(formatter.validate(text, position), QValidator::Invalid);
    EXPECT_EQ(formatter.beeps, 1);
    // A lone sign may still grow into a number, so it is Intermediate rather than Invalid and
    // causes no beep.
    text = QStringLiteral("-");
    EXPECT_EQ(formatter.validate(text, position), QValidator::Intermediate);
    EXPECT_EQ(formatter.beeps, 1);
}

TEST(QBNumericTextField, ALetterIsRefusedAndANegativeNumberIsTyped)
{
    QBNumericTextField field;
    ASSERT_NE(field.intergerFormatter(), nullptr);
    EXPECT_EQ(field.validator(), field.intergerFormatter());
    QTest::keyClicks(&field, QStringLiteral("-12"));
    EXPECT_EQ(field.text(), QStringLiteral("-12"));
    QTest::keyClicks(&field, QStringLiteral("x"));
    EXPECT_EQ(field.text(), QStringLiteral("-12"));
    field.clear();
    QTest::keyClicks(&field, QStringLiteral("q"));
    // A null and an empty QString compare equal, so this only asks that no text was let in.
    EXPECT_EQ(field.text(), QString());
}

TEST(QBStripedView, LinesStartEveryGapPlusTwoThicknessesFromLeftOfTheView)
{
    QBStripedView view;
    EXPECT_EQ(view.lineGap(), 30);
    EXPECT_EQ(view.lineThickness(), 15);
    EXPECT_EQ(view.leftOffset(), 0);
    // Lines start 30 + 2 * 15 = 60 apart. The first start, -115, fits the longer side of 100 plus
    // one thickness of 15, taken to the left of zero; the start after 65 would be 125, past the
    // width.
    EXPECT_EQ(view.lineStarts(100, 20), (QList<double>{-115, -55, 5, 65}));
    view.setLeftOffset(10);
    // The offset moves the starts along: -115 + 10 = -105.
    EXPECT_EQ(view.lineStarts(100, 20).first(), -105);
    // A tall view starts further left so its lines still cover it.
    view.setLeftOffset(0);
    EXPECT_EQ(view.lineStarts(20, 100).first(), -115);
    view.resize(100, 20);
    EXPECT_FALSE(view.grab().isNull());
}

TEST(QBOutlineViewWithMenu, ReturnAndSpaceGoToTheDelegateAndDeleteTravelsOn)
{
    // The comma operator counts the call and then returns true, so each method tells the view that
    // the key was handled.
    struct Keys : QBOutlineViewWithMenuKeyDelegate {
        int enters = 0, deletes = 0;
        bool tableDidRecieveEnterOrSpaceKey(QBOutlineViewWithMenu*) override { return ++enters, true; }
        bool tableViewDidRecieveDeleteKey(QBOutlineViewWithMenu*) override { return ++deletes, true; }
    } keys;
    QStandardItemModel model;
    auto* parent = new QStandardItem(QStringLiteral("main"));
    parent->appendRow(new QStandardItem(QStringLiteral("users")));
    model.appendRow(parent);
    QBOutlineViewWithMenu view;
    view.setModel(&model);
    view.setCurrentIndex(model.index(0, 0));

    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_FALSE(view.performKeyEquivalent(&space)); // no delegate: the tree decides
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(keys.enters, 0); // no delegate yet
    view.setKeyDelegate(&keys);
    QTest::keyClick(&view, Qt::Key_Space);
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(keys.enters, 2);
    // The row has a child and could open. That it is still shut shows the handled keys did not
    // toggle it.
    EXPECT_FALSE(view.isExpanded(model.index(0, 0)));

    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    // The delegate is called and returns true, yet the answer stays false, so the key can still
    // reach whoever handles it next. Backspace and forward delete are treated alike.
    EXPECT_FALSE(view.performKeyEquivalent(&backspace));
    QKeyEvent forwardDelete(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    EXPECT_FALSE(view.performKeyEquivalent(&forwardDelete));
    EXPECT_EQ(keys.deletes, 2);
}

TEST(QBOutlineViewWithMenu, AsksItsMenuDelegateAndLogsWhatItGot)
{
    RecordingLog log;
    QBOutlineViewWithMenu view;
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
    // Without a menu delegate the result is null, and both log lines are still written, the second
    // with <nil>.
    EXPECT_EQ(view.menuForEvent(&event), nullptr);
    EXPECT_EQ(log.messages, (QStringList{QStringLiteral("QBOutlineViewWithMenu::menuForEvent"),
                                         QStringLiteral("QBOutlineViewWithMenu::menuForEvent created: <nil>")}));

    struct Menus : QBOutlineViewWithMenuDelegate {
        QMenu menu;
        QMenu* menuForEvent(QContextMenuEvent*) override { return &menu; }
    } menus;
    view.setMenuDelegate(&menus);
    // The view hands back the delegate's own menu, not a copy. It is a member of menus, so the
    // caller must not delete it.
    EXPECT_EQ(view.menuForEvent(&event), &menus.menu);
    EXPECT_EQ(log.messages.last(), QStringLiteral("QBOutlineViewWithMenu::menuForEvent created: QMenu"));
}

TEST(QBSmallControls, SeparatorAndLabelReadAsStaticParts)
{
    QBSeparator separator;
    separator.resize(50, 1);
    const QImage image = separator.grab().toImage();
    // The view is one pixel high, so row 0 is all there is; the sample is taken halfway along it.
    EXPECT_EQ(image.pixelColor(25, 0).rgb(), QBSeparator::separatorColor().rgb());

    QBLabel label(QStringLiteral("Host"));
    EXPECT_EQ(label.textInteractionFlags(), Qt::NoTextInteraction);
    EXPECT_EQ(label.frameShape(), QFrame::NoFrame);
}
