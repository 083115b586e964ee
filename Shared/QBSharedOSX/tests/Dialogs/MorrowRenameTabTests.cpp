/*
 * Works the rename sheet with key presses and clicks and checks when it ends, with which code and
 * which title. SetUp opens it over a host window with the title "Query 1", and its end code lands
 * in codes: 1 for accept, 0 for Escape, nothing while it stays open. The alert for an empty title
 * goes to the dialogs recorder, which answers it at once unless a test holds it.
 */
#include "Windows/MorrowRenameTabView.h"
#include "Windows/MorrowRenameTabWindowController.h"
#include "QBSharedTestSupport.h"

#include "MorrowTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// As the first member, dialogs is in place before SetUp opens the sheet and is destroyed last,
// after the host.
class MorrowRenameTabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.reset(makeHostWindow());
        host->show();
        // The alert's OK button, so an empty-title alert is dismissed as soon as it is raised.
        dialogs.response = QBAlertFirstButtonReturn;
        controller = new MorrowRenameTabWindowController(QStringLiteral("Query 1"));
        controller->beginSheetModalForWindow(host.get(), [this](int code) { codes.append(code); });
        // Shown for real, so its keys reach it.
        controller->show();
        controller->activateWindow();
        // A field gets the keyboard focus only in an active window, so this wait comes before
        // setFocus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(controller));
        field = controller->renameTabView()->titleField();
        field->setFocus();
    }

    void type(const QString& text)
    {
        // Backspace removes the whole selection. It is needed for an empty text, where keyClicks
        // sends no key and the old title would otherwise stay.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    RecordingDialogProvider dialogs;
    std::unique_ptr<QWidget> host;
    MorrowRenameTabWindowController* controller = nullptr;
    QLineEdit* field = nullptr;
    // A list, so a sheet that ended twice would show two codes.
    QList<int> codes;
};

} // namespace

TEST_F(MorrowRenameTabTest, OpensWithTheTitleAndFitsTheForm)
{
    EXPECT_EQ(field->text(), QStringLiteral("Query 1"));
    EXPECT_EQ(controller->tabTitle(), QStringLiteral("Query 1"));
    EXPECT_GE(controller->width(), 340);
    EXPECT_EQ(controller->size(), controller->sizeHint());
}

TEST_F(MorrowRenameTabTest, AnEmptyTitleRaisesTheAlertAndKeepsTheSheetOpen)
{
    type(QString());
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts.first().messageText, QStringLiteral("You must specify a tab title"));
    EXPECT_EQ(dialogs.alerts.first().informativeText, QStringLiteral("A tab title is required. Please enter a title."));
    EXPECT_EQ(dialogs.alerts.first().buttons, QStringList{QStringLiteral("OK")});
    EXPECT_FALSE(controller->renameTabView()->errorMessage().has_value()); // dismissed with OK
    EXPECT_TRUE(codes.isEmpty());
    EXPECT_FALSE(controller->windowHasClosed());

    // The button makes the same check as Return, and the dismissed alert does not stop a second
    // one.
    controller->renameTabView()->acceptButton()->click();
    EXPECT_EQ(dialogs.alerts.size(), 2);
    EXPECT_TRUE(codes.isEmpty());
}

TEST_F(MorrowRenameTabTest, TheAlertIsUpExactlyWhileItsMessageIsSet)
{
    // Keeps the alert unanswered, so the error message can be seen before OK clears it.
    dialogs.holdAlerts = true;
    type(QString());
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(dialogs.heldAlerts.size(), 1);
    EXPECT_EQ(controller->renameTabView()->errorMessage(),
              std::optional<QString>(QStringLiteral("A tab title is required. Please enter a title.")));
    dialogs.heldAlerts.first()(QBAlertFirstButtonReturn);
    EXPECT_FALSE(controller->renameTabView()->errorMessage().has_value());
}

TEST_F(MorrowRenameTabTest, TitlesAreAcceptedAsEnteredAndEndWithOne)
{
    // One space is not an empty title: nothing is trimmed before the check.
    type(QStringLiteral(" "));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(codes, QList<int>{1});
    EXPECT_EQ(controller->tabTitle(), QStringLiteral(" "));
    EXPECT_TRUE(dialogs.alerts.isEmpty());
}

TEST_F(MorrowRenameTabTest, AcceptEndsWithOneAndKeepsTheEnteredTitle)
{
    type(QStringLiteral("  Monthly revenue "));
    controller->renameTabView()->acceptButton()->click();
    EXPECT_EQ(codes, QList<int>{1});
    EXPECT_EQ(controller->tabTitle(), QStringLiteral("  Monthly revenue "));
    EXPECT_FALSE(controller->isVisible());
}

TEST_F(MorrowRenameTabTest, EscapeEndsWithZeroAndKeepsTheFirstTitle)
{
    // The typed text stays in the field only; a cancelled sheet still reports the title it was
    // opened with.
    type(QStringLiteral("Something else"));
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(codes, QList<int>{0});
    EXPECT_EQ(controller->tabTitle(), QStringLiteral("Query 1"));
}

TEST(MorrowRenameTabView, WithoutADelegateCancelAndAcceptDoNothingButAnEmptyTitleStillAlerts)
{
    RecordingDialogProvider dialogs;
    MorrowRenameTabView view(QStringLiteral("Query 1"), nullptr);
    view.cancel();
    view.accept();
    EXPECT_TRUE(dialogs.alerts.isEmpty());
    // The same accept call now alerts, so the check for an empty title does not depend on a
    // delegate.
    view.setTabTitle(QString());
    view.accept();
    EXPECT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(view.tabTitle(), QString());
}
