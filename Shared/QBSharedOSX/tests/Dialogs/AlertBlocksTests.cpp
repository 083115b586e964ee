/*
 * Checks that the answer to an alert reaches the right one of two handlers: the dismiss handler,
 * given the button's zero-based position among the other buttons, or the cancel handler, given
 * nothing. The first three tests build a RecordingDialogProvider, which lists the alerts and
 * answers with a preset response code or holds the answers back for the test to give. The last two
 * have no recorder and work a real QMessageBox found below a host window. AlertOutcome collects
 * what the handlers were told, so each check compares plain values after the answer.
 */
#include "Dialogs/AlertBlocks.h"
#include "QBSharedTestSupport.h"

#include "MorrowTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// What one alert's handlers were told.
struct AlertOutcome {
    // Positions in the order they arrived; an empty list means the dismiss handler never ran.
    QList<int> dismissed;
    // A count, not a flag, so a cancel handler run twice shows as 2.
    int cancels = 0;
};

// Both handlers hold outcome by reference, so it must live until the alert is answered. With the
// default others, Cancel comes third.
void showAlert(QWidget* window, AlertOutcome& outcome, const QString& cancelTitle,
               const QStringList& others = {QStringLiteral("Delete"), QStringLiteral("Keep")})
{
    QBAlertBlocks::showSheetModalForWindow(
        window, QStringLiteral("Delete the table \"orders\"?"), QStringLiteral("This cannot be undone."),
        QBAlert::Style::Warning, cancelTitle, others, [&outcome](int index) { outcome.dismissed.append(index); },
        [&outcome] { ++outcome.cancels; });
}

} // namespace

TEST(AlertBlocks, ButtonsGiveTheirIndexAndTheCancelButtonRunsTheCancelHandler)
{
    RecordingDialogProvider dialogs;
    struct Case {
        int response;
        QString cancelTitle;
        QList<int> dismissed;
        int cancels;
    };
    // Response codes start at 1000 for the first button. 1001 - 1000 = 1 is "Keep"; 1002 - 1000 =
    // 2 is Cancel, which follows the two others and so runs the cancel handler instead of giving
    // an index.
    const Case cases[] = {
        {1000, QStringLiteral("Cancel"), {0}, 0},
        {1001, QStringLiteral("Cancel"), {1}, 0},
        {1002, QStringLiteral("Cancel"), {}, 1},
        {1001, QString(), {1}, 0}, // without a cancel button the last one is an ordinary button
    };
    for (const Case& entry : cases) {
        // Must be set before showAlert: the recorder answers within that call, and the checks
        // below follow without waiting.
        dialogs.response = entry.response;
        AlertOutcome outcome;
        showAlert(nullptr, outcome, entry.cancelTitle);
        EXPECT_EQ(outcome.dismissed, entry.dismissed) << entry.response;
        EXPECT_EQ(outcome.cancels, entry.cancels) << entry.response;
    }
    // The recorder outlives the loop, so first() is the alert of the first row, with Cancel, and
    // last() that of the row without it, where cancelButton is -1.
    const QBAlert& shown = dialogs.alerts.first();
    EXPECT_EQ(shown.buttons, (QStringList{QStringLiteral("Delete"), QStringLiteral("Keep"), QStringLiteral("Cancel")}));
    EXPECT_EQ(shown.cancelButton, 2);
    EXPECT_EQ(shown.messageText, QStringLiteral("Delete the table \"orders\"?"));
    EXPECT_EQ(dialogs.alerts.last().cancelButton, -1);
}

TEST(AlertBlocks, EachAlertKeepsItsOwnHandlers)
{
    RecordingDialogProvider dialogs;
    // Leaves both alerts unanswered, so two pairs of handlers are pending at once.
    dialogs.holdAlerts = true;
    AlertOutcome first;
    AlertOutcome second;
    showAlert(nullptr, first, QStringLiteral("Cancel"));
    showAlert(nullptr, second, QStringLiteral("Cancel"));
    ASSERT_EQ(dialogs.heldAlerts.size(), 2);
    // Answered in the other order: each answer reaches its own alert's handlers.
    dialogs.heldAlerts.at(1)(1001);
    // 1002 is Cancel here, so only the first alert's cancel count moves.
    dialogs.heldAlerts.at(0)(1002);
    EXPECT_EQ(second.dismissed, QList<int>{1});
    EXPECT_EQ(second.cancels, 0);
    EXPECT_TRUE(first.dismissed.isEmpty());
    EXPECT_EQ(first.cancels, 1);
}

TEST(AlertBlocks, MissingHandlersAreNotRun)
{
    RecordingDialogProvider dialogs;
    // With "OK" as the only other button, 1001 is Cancel, so this answer takes the cancel path
    // with no handler there.
    dialogs.response = 1001;
    QBAlertBlocks::showSheetModalForWindow(nullptr, QStringLiteral("Saved"), QString(), QBAlert::Style::Informational,
                                           QStringLiteral("Cancel"), {QStringLiteral("OK")}, nullptr, nullptr);
    // Without a cancel title, 1000 is "OK" and takes the dismiss path, again with no handler.
    dialogs.response = 1000;
    QBAlertBlocks::showSheetModalForWindow(nullptr, QStringLiteral("Saved"), QString(), QBAlert::Style::Informational,
                                           QString(), {QStringLiteral("OK")}, nullptr, nullptr);
    EXPECT_EQ(dialogs.alerts.size(), 2);
}

TEST(AlertBlocks, ARealAlertMapsItsButtonsAndEscapeAndShowsTheAccessoryView)
{
    std::unique_ptr<QWidget> host(makeHostWindow());
    host->show();
    AlertOutcome outcome;
    auto* accessory = new QCheckBox(QStringLiteral("Drop dependent objects as well"));
    QBAlertBlocks::showSheetModalForWindow(host.get(), accessory, QStringLiteral("Drop the table \"orders\"?"),
                                           QStringLiteral("This cannot be undone."), QBAlert::Style::Critical,
                                           QStringLiteral("Cancel"), {QStringLiteral("Drop"), QStringLiteral("Keep")},
                                           [&](int index) { outcome.dismissed.append(index); },
                                           [&] { ++outcome.cancels; });
    QMessageBox* box = nullptr;
    // The box need not be up when the call returns, so events are run until it is visible. The
    // assertion also ends the test before a null box is used.
    ASSERT_TRUE(MorrowTest::waitUntil([&] {
        box = host->findChild<QMessageBox*>();
        return box && box->isVisible();
    }));
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(accessory->isVisibleTo(box));
    // Shown with their access keys.
    EXPECT_EQ(box->escapeButton()->text(), QStringLiteral("&Cancel"));
    QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
    // Compares titles without the "&" of the access key, so the lookup does not depend on which
    // letter was marked. Gives null when no button matches, hence the check before the click.
    auto byText = [&](const QString& text) -> QPushButton* {
        for (QPushButton* button : buttons)
            if (QString(button->text()).remove(u'&') == text)
                return button;
        return nullptr;
    };
    ASSERT_NE(byText(QStringLiteral("Keep")), nullptr);
    // "Keep" is second among the other buttons, so the handler gets 1, wherever the platform lays
    // the button out.
    byText(QStringLiteral("Keep"))->click();
    EXPECT_EQ(outcome.dismissed, QList<int>{1});

    // A second alert, ended with Escape: its cancel handler.
    AlertOutcome escaped;
    QBAlertBlocks::showSheetModalForWindow(host.get(), QStringLiteral("Close the window?"), QString(),
                                           QBAlert::Style::Warning, QStringLiteral("Cancel"), {QStringLiteral("Close")},
                                           [&](int index) { escaped.dismissed.append(index); },
                                           [&] { ++escaped.cancels; });
    QMessageBox* second = nullptr;
    ASSERT_TRUE(MorrowTest::waitUntil([&] {
        // The first box may still be a child of the host, so the new one is picked by its text and
        // visibility, not as the first child found.
        for (QMessageBox* candidate : host->findChildren<QMessageBox*>())
            if (candidate->isVisible() && candidate->text() == QStringLiteral("Close the window?"))
                second = candidate;
        return second != nullptr;
    }));
    second->escapeButton()->click();
    EXPECT_EQ(escaped.cancels, 1);
    EXPECT_TRUE(escaped.dismissed.isEmpty());
    // The second alert's cancel must not reach the first alert's handlers.
    EXPECT_EQ(outcome.cancels, 0);
}

// A short message does not squeeze a long informative text into a column of
// a few words a line.
TEST(AlertBlocks, AShortMessageLeavesTheInformativeTextItsWidth)
{
    std::unique_ptr<QWidget> host(makeHostWindow());
    host->show();
    const QString informative = QStringLiteral("The session is encrypted, but the server's certificate was not verified.");
    QBAlertBlocks::showSheetModalForWindow(host.get(), QStringLiteral("Connection succeeded."), informative,
                                           QBAlert::Style::Informational, QString(), {QStringLiteral("OK")},
                                           [](int) {}, [] {});
    QMessageBox* box = nullptr;
    ASSERT_TRUE(MorrowTest::waitUntil([&] {
        box = host->findChild<QMessageBox*>();
        return box && box->isVisible();
    }));
    QLabel* label = nullptr;
    // Picked by its text, as the box has other labels too.
    for (QLabel* candidate : box->findChildren<QLabel*>())
        if (candidate->text() == informative)
            label = candidate;
    ASSERT_TRUE(label);
    const QFontMetrics metrics = label->fontMetrics();
    // A few lines (it was five or more at the message's width).
    const int lines = label->heightForWidth(label->width()) / metrics.lineSpacing();
    EXPECT_LE(lines, 3) << label->width();
    // Ends the alert through its only button before the host goes away.
    box->buttons().first()->click();
}
