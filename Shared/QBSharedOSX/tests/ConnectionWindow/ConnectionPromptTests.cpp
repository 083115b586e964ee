// The prompts a connecting thread waits on, the group dialogs, the cells,
// the header, the colour bar and the connecting sheet, without servers.
#include "ConnectionWindowTestSupport.h"

#include "ConnectionWindow/MorrowConnectingWindowController.h"
#include "ConnectionWindow/MorrowConnectionHeaderView.h"
#include "ConnectionWindow/MorrowConnectionViewCell.h"
#include "ConnectionWindow/MorrowDynamicFieldViewController.h"
#include "ConnectionWindow/MorrowDynamicFieldWindowController.h"
#include "ConnectionWindow/MorrowEditConnectionGroupWindowController.h"
#include "ConnectionWindow/MorrowRemoveConnectionAndMoveChildrenWindowController.h"
#include "ConnectionWindow/MorrowSSHDelegateHelper.h"
#include "ConnectionWindow/MorrowSSHDelegateHelperProtocol.h"
#include "ConnectionWindow/QBConnectionColorView.h"
#include "ConnectionWindow/QBPasswordExpiredWindowController.h"
#include "ConnectionWindow/QBPasswordRequiredWindowController.h"
#include "ConnectionWindow/QBSSHTunnelRequestPasswordWindowController.h"

#include "MorrowTestSupport.h"
#include "ConnectionWindow/MorrowConnectionViewGridCell.h"
#include "ConnectionWindow/MorrowConnectionViewListCell.h"

#include <MorrowCore/SSH/MorrowSSHFingerprintHelper.h>
#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>
#include <MorrowHelpers/Connections/MorrowConnectionPortTesterResult.h>
#include <QBCore/SSH/QBChilkatSSHTunnelHelper.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

using namespace ConnectionWindowTest;

namespace {

// The owner of the prompts: a window, or none when told so.
class PromptOwner : public QWidget, public MorrowSSHDelegateHelperProtocol {
public:
    // Asked for when a question needs a window to attach to. Returning null stands for an owner
    // whose window is gone, and the helper must then answer without showing anything.
    QWidget* windowForDelegateHelper(MorrowSSHDelegateHelper&) override { return hasWindow ? this : nullptr; }
    bool hasWindow = true;
};

// Sets up a visible owner window and a helper that asks its questions through it. The dialogs
// member records the alerts, sheets and open panels and supplies their answers, so no test waits
// for a person.
class PromptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner = std::make_unique<PromptOwner>();
        owner->resize(800, 500);
        owner->show();
        helper = MorrowSSHDelegateHelper::create(std::make_shared<TestEngineDetails>(), owner.get());
    }
    void TearDown() override
    {
        // The helper was given a plain pointer to the owner, so it is released first.
        helper.reset();
        owner.reset();
    }
    // Gives the newest sheet if it is of the type asked for, and null if there is none, if it has
    // been destroyed or if it is of another type. The pointer is borrowed: the caller must not
    // delete it.
    template <class Sheet>
    Sheet* lastSheet()
    {
        return dialogs.sheets.isEmpty() ? nullptr : qobject_cast<Sheet*>(dialogs.sheets.last().data());
    }

    ConnectionDialogs dialogs;
    LogCapture log;
    std::unique_ptr<PromptOwner> owner;
    std::shared_ptr<MorrowSSHDelegateHelper> helper;
    // Only passed along as the tunnel that asks. No test here connects it.
    QBChilkatSSHTunnelHelper tunnel;
};

} // namespace

TEST_F(PromptTest, WithoutAWindowEveryQuestionIsAnsweredCancelledAtOnce)
{
    owner->hasWindow = false;
    // The outer optional tells whether the callback ran, the inner one what it answered. "Not
    // called" and "called with no password" would look the same with a single one.
    std::optional<std::optional<QString>> password;
    helper->sshTunnelRequestPasswordForUser(tunnel, QStringLiteral("u"), [&](std::optional<QString> answer) { password = answer; });
    std::optional<std::pair<qint64, QStringList>> prompts;
    helper->sshTunnelRequestKeyboardAuthWithPrompts(tunnel, {QStringLiteral("Code:")},
                                                    [&](qint64 result, QStringList answers) { prompts = {result, answers}; });
    std::optional<bool> trustNew, trustChanged;
    helper->sshTunnelVerifyHostFingerprint(tunnel, QStringLiteral("fp"), QStringLiteral("h"), 22, [&](bool trust) { trustNew = trust; });
    helper->sshTunnelVerifyChangedHostFingerprint(tunnel, QStringLiteral("fp"), {QStringLiteral("old")}, QStringLiteral("h"), 22,
                                                  [&](bool trust) { trustChanged = trust; });
    std::optional<QUrl> key;
    helper->sshTunnelRequestPrivateKeyURLForUser(tunnel, QStringLiteral("u"), [&](QUrl url) { key = url; });

    // No events are run between the questions and this line, so all five answers must have come
    // inside the calls themselves.
    ASSERT_TRUE(password && prompts && trustNew && trustChanged && key);
    EXPECT_FALSE(password->has_value());
    EXPECT_EQ(prompts->first, QBChilkatSSHKeyboardAuthCancelled);
    EXPECT_FALSE(*trustNew);
    EXPECT_FALSE(*trustChanged);
    // For a key file the cancelled answer is an empty URL, where a password uses an empty optional
    // and a fingerprint uses false.
    EXPECT_TRUE(key->isEmpty());
    EXPECT_TRUE(dialogs.sheets.isEmpty());
    EXPECT_TRUE(dialogs.alerts.isEmpty());

    // The blocking question from a connecting thread does not wait either.
    bool cancelled = false;
    // Starts with a value so that the empty answer below can be told from a variable that was
    // never written.
    std::optional<QString> newPassword = QStringLiteral("x");
    std::atomic<bool> done{false};
    // The request for a new database password returns its answer directly, so it may block the
    // thread that asks. It runs on a thread of its own here, as it would while connecting.
    std::thread asker([&] {
        ConnectionScriptedClient client(std::make_shared<TestEngineDetails>());
        newPassword = helper->databaseClientRequestNewPassword(client, &cancelled);
        // Set last, after both results have been written. The main thread reads them only once it
        // has seen this flag and joined the thread.
        done = true;
    });
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return done.load(); }));
    asker.join();
    EXPECT_FALSE(newPassword.has_value());
    EXPECT_TRUE(cancelled);
}

TEST_F(PromptTest, BlockingQuestionsOnTheMainThreadAnswerCancelledInsteadOfWaiting)
{
    bool cancelled = false;
    ConnectionScriptedClient client(std::make_shared<TestEngineDetails>());
    // The answer to a prompt comes through the main thread's event loop. Waiting for it on that
    // same thread would block for good, so the helper has to say cancelled at once, even though
    // the owner has a window.
    EXPECT_FALSE(helper->databaseClientRequestNewPassword(client, &cancelled).has_value());
    EXPECT_TRUE(cancelled);
    // Domain, code and file key are those of an error that does lead to a question on another
    // thread. The refusal below is therefore due to the calling thread and not to the error.
    const QBError fileError(MorrowSSHDelegateHelper::fileAccessErrorDomain(), 1024,
                            {{MorrowSSHDelegateHelper::fileAccessErrorFileKey(), QStringLiteral("/tmp/x.sqlite")}});
    EXPECT_FALSE(helper->checkFileAccessError(fileError));
    EXPECT_TRUE(dialogs.sheets.isEmpty());
    EXPECT_EQ(dialogs.openPanels, 0);
}

TEST_F(PromptTest, KeyboardInteractiveWithoutPromptsAnswersAtOnceAndAnswersAreOnlyHandedOver)
{
    std::optional<std::pair<qint64, QStringList>> answer;
    // With nothing to ask there is nothing to cancel: the result is 0, the same as for accepted
    // answers, with an empty list and no sheet.
    helper->sshTunnelRequestKeyboardAuthWithPrompts(tunnel, {}, [&](qint64 result, QStringList answers) { answer = {result, answers}; });
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->first, 0);
    EXPECT_TRUE(answer->second.isEmpty());
    EXPECT_TRUE(dialogs.sheets.isEmpty());

    // Cleared so that the check after the second request cannot be met by the first answer.
    answer.reset();
    helper->sshTunnelRequestKeyboardAuthWithPrompts(tunnel, {QStringLiteral("Password:"), QStringLiteral("Code:")},
                                                    [&](qint64 result, QStringList answers) { answer = {result, answers}; });
    auto* sheet = lastSheet<MorrowDynamicFieldWindowController>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("SSH Prompts:"));
    ASSERT_EQ(sheet->fieldsViewController()->inputTextFields().size(), 2);
    // The prompt's text does not say whether the reply is secret, so what is typed must be masked.
    EXPECT_EQ(sheet->fieldsViewController()->inputTextFields().first()->echoMode(), QLineEdit::Password);
    // Only the first of the two fields is filled in. The second must still give an entry, so that
    // the answers match the prompts by position.
    sheet->fieldsViewController()->inputTextFields().first()->setText(QStringLiteral("secret"));
    // Return in a field accepts; the empty field answers the empty text.
    QTest::keyClick(sheet->fieldsViewController()->inputTextFields().last(), Qt::Key_Return);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->first, 0);
    EXPECT_EQ(answer->second, (QStringList{QStringLiteral("secret"), QString(QLatin1String(""))}));
    // QString treats null and empty as equal, so the comparison above cannot tell them apart. This
    // check makes sure that the second answer is a real, empty text.
    EXPECT_FALSE(answer->second.last().isNull());
    // An answer goes to the callback and nowhere else; it must not show up in a log line.
    for (const QString& line : log.messages())
        EXPECT_FALSE(line.contains(QStringLiteral("secret")));
}

TEST_F(PromptTest, APromptEndsItsWaitWhenItsWindowCloses)
{
    std::optional<std::optional<QString>> password;
    helper->sshTunnelRequestPasswordForUser(tunnel, QString(), [&](std::optional<QString> answer) { password = answer; });
    auto* sheet = lastSheet<QBSSHTunnelRequestPasswordWindowController>();
    ASSERT_NE(sheet, nullptr);
    // The question is open at this point, so the answer seen after close() is caused by the
    // closing.
    EXPECT_FALSE(password.has_value());
    // Closing the owner has to end the question as well. Without that, whoever asked would wait
    // for an answer that can no longer come.
    owner->close();
    ASSERT_TRUE(password.has_value());
    EXPECT_FALSE(password->has_value());

    // A window destroyed under its prompt answers as well.
    owner->show();
    std::optional<bool> trust;
    // Held alerts stay open without an answer, which lets the test end one in another way than by
    // a button.
    dialogs.holdAlerts = true;
    helper->sshTunnelVerifyHostFingerprint(tunnel, QStringLiteral("fp"), QStringLiteral("h"), 0, [&](bool value) { trust = value; });
    ASSERT_EQ(dialogs.heldAlerts.size(), 1);
    // Dropping the held alert destroys it unanswered. The callback must still run, and it must say
    // no: a question that was cut off does not count as trust.
    dialogs.heldAlerts.clear();
    ASSERT_TRUE(trust.has_value());
    EXPECT_FALSE(*trust);
}

TEST_F(PromptTest, SSHPasswordSheetNamesHostAndUserAndAnswersWhatWasAccepted)
{
    // A missing host or user is replaced by a placeholder in angle brackets, so the sentence stays
    // readable.
    EXPECT_EQ(MorrowSSHDelegateHelper::sshPasswordMessage(QString(), QString()),
              QStringLiteral("The SSH host at <unknown host> is requesting a password. Please enter a valid password for the "
                             "user <no username specified>."));
    std::optional<std::optional<QString>> password;
    helper->sshTunnelRequestPasswordForUser(tunnel, QStringLiteral("deploy"), [&](std::optional<QString> answer) { password = answer; });
    auto* sheet = lastSheet<QBSSHTunnelRequestPasswordWindowController>();
    ASSERT_NE(sheet, nullptr);
    // Accepting an empty field answers the empty text, not nothing.
    sheet->acceptButton()->click();
    // The callback must have run and must carry a value. An empty password is a legitimate answer
    // and differs from the empty optional that cancelling gives.
    ASSERT_TRUE(password && password->has_value());
    EXPECT_TRUE((*password)->isEmpty());

    // This sheet is used directly, without the helper or a window, to test its keys alone.
    QBSSHTunnelRequestPasswordWindowController typed(QStringLiteral("m"));
    typed.passwordField()->setText(QStringLiteral("abc"));
    QTest::keyClick(typed.passwordField(), Qt::Key_Escape);
    // Escape discards what was typed: the field holds "abc" and yet there is no password to hand
    // out.
    EXPECT_FALSE(typed.password().has_value());
    typed.passwordField()->setText(QStringLiteral("abc"));
    QTest::keyClick(typed.passwordField(), Qt::Key_Return);
    EXPECT_EQ(typed.password(), QStringLiteral("abc"));
}

TEST_F(PromptTest, NewAndChangedHostKeysAreDifferentQuestions)
{
    // The fingerprints are kept outside the single store object, so entries left from elsewhere
    // could change which keys are found. They are cleared here and again at the end.
    MorrowSSHFingerprintHelper::clearAllFingerprints();
    MorrowSSHFingerprintHelper store;
    // Port 0 stands for the default, and the question names the port really meant, 22.
    EXPECT_TRUE(MorrowSSHDelegateHelper::trustHostInformativeText(QStringLiteral("localhost"), 0, QStringLiteral("fp"))
                    .contains(QStringLiteral("trust localhost on port 22 with fingerprint fp?")));

    std::optional<bool> trust;
    // The buttons are answered by position. In this question the first one is "Trust".
    dialogs.response = QBAlertFirstButtonReturn; // "Trust"
    helper->sshTunnelVerifyHostFingerprint(tunnel, QStringLiteral("first"), QStringLiteral("h"), 0, [&](bool value) { trust = value; });
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts.last().messageText, QStringLiteral("Trust SSH fingerprint?"));
    EXPECT_EQ(dialogs.alerts.last().buttons, (QStringList{QStringLiteral("Trust"), QStringLiteral("Cancel")}));
    EXPECT_TRUE(trust.value_or(false));
    // Asked with port 0 but stored under 22, so a later connection that names the port finds the
    // same key.
    EXPECT_EQ(store.SSHTunnelKeysForHost(tunnel, QStringLiteral("h"), 22), QStringList{QStringLiteral("first")});

    // A changed key: its own question, Cancel by default; trusting replaces.
    trust.reset();
    // The same question about a changed key has its buttons the other way round, so the second one
    // is the one that trusts.
    dialogs.response = QBAlertSecondButtonReturn;
    helper->sshTunnelVerifyChangedHostFingerprint(tunnel, QStringLiteral("second"), {QStringLiteral("first")}, QStringLiteral("h"),
                                                  22, [&](bool value) { trust = value; });
    ASSERT_EQ(dialogs.alerts.size(), 2);
    EXPECT_NE(dialogs.alerts.last().messageText, dialogs.alerts.first().messageText);
    EXPECT_EQ(dialogs.alerts.last().buttons.first(), QStringLiteral("Cancel"));
    EXPECT_TRUE(trust.value_or(false));
    // The list holds "second" alone: the old key is replaced, not kept beside the new one, and
    // would be reported as changed if it came back.
    EXPECT_EQ(store.SSHTunnelKeysForHost(tunnel, QStringLiteral("h"), 22), QStringList{QStringLiteral("second")});

    trust.reset();
    dialogs.response = QBAlertFirstButtonReturn; // "Cancel" comes first here
    helper->sshTunnelVerifyChangedHostFingerprint(tunnel, QStringLiteral("third"), {QStringLiteral("second")}, QStringLiteral("h"),
                                                  22, [&](bool value) { trust = value; });
    // The fallback is true, so this fails if the callback never ran as well as if it said yes. The
    // checks for trust use false for the same reason.
    EXPECT_FALSE(trust.value_or(true));
    // Declining leaves the stored key as it was, and "third" is not recorded.
    EXPECT_EQ(store.SSHTunnelKeysForHost(tunnel, QStringLiteral("h"), 22), QStringList{QStringLiteral("second")});
    MorrowSSHFingerprintHelper::clearAllFingerprints();
}

TEST_F(PromptTest, FileAccessIsAskedOnlyForTheFileErrorAndGrantsOnAChoice)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("shop.sqlite"));
    // Each of these errors misses one of the three marks of the real case: the domain, the code
    // 1024 or the path of the file. One mismatch is enough for a plain no without a panel.
    const QList<QBError> others = {
        QBError(QStringLiteral("other"), 1024, {{MorrowSSHDelegateHelper::fileAccessErrorFileKey(), path}}),
        QBError(MorrowSSHDelegateHelper::fileAccessErrorDomain(), 1, {{MorrowSSHDelegateHelper::fileAccessErrorFileKey(), path}}),
        QBError(MorrowSSHDelegateHelper::fileAccessErrorDomain(), 1024),
    };
    dialogs.openAnswer = {path};
    std::optional<bool> granted;
    // Asked from a second thread because the main thread would be refused at once. The main thread
    // meanwhile runs events, so that the open panel can be served there.
    std::thread asker([&] {
        for (const QBError& error : others)
            EXPECT_FALSE(helper->checkFileAccessError(error));
        granted = helper->checkFileAccessError(
            QBError(MorrowSSHDelegateHelper::fileAccessErrorDomain(), 1024, {{MorrowSSHDelegateHelper::fileAccessErrorFileKey(), path}}));
    });
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return granted.has_value(); }));
    asker.join();
    EXPECT_TRUE(*granted);
    // Four errors were checked but one panel was opened, so the three others were turned down
    // without asking.
    ASSERT_EQ(dialogs.openPanels, 1);
    // The panel starts in the folder that holds the file. Folders can be chosen too, so access may
    // be granted for the whole folder.
    EXPECT_EQ(dialogs.openPanelOptions.first().directory, folder.path());
    EXPECT_TRUE(dialogs.openPanelOptions.first().canChooseDirectories);
}

TEST_F(PromptTest, NewPasswordPromptAcceptsOnlyAConfirmedPassword)
{
    QBPasswordExpiredWindowController prompt;
    // Called directly, as the button would do. With both fields empty the missing password is
    // reported first; two empty fields are not treated as a match.
    prompt.onAccept();
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts.last().messageText, QStringLiteral("Please specify a password."));
    prompt.passwordTextField()->setText(QStringLiteral("a"));
    prompt.confirmPasswordTextField()->setText(QStringLiteral("b"));
    prompt.onAccept();
    EXPECT_EQ(dialogs.alerts.last().messageText, QStringLiteral("Passwords must match."));
    // A refused entry leaves the prompt open so that it can be corrected, as the next lines do.
    EXPECT_FALSE(prompt.windowHasClosed());
    prompt.confirmPasswordTextField()->setText(QStringLiteral("a"));
    // Starts at a value that differs from the 1 that accepting gives, so the check below also
    // shows that the callback ran.
    int code = -1;
    prompt.beginSheetModalForWindow(owner.get(), [&](int returnCode) { code = returnCode; });
    prompt.onAccept();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(prompt.userEnteredPassword(), QStringLiteral("a"));
}

// A connection's password is asked once however many ask for it (two
// windows restoring it), and a window shows one such prompt at a time: the
// next connection's prompt follows the answer of the first.
TEST_F(PromptTest, APasswordIsAskedOncePerConnectionAndOnePromptAtATimeOnAWindow)
{
    const auto first = makeConnection(QStringLiteral("PostgresRecentConnection"), QStringLiteral("a.example.com"), QString(), QStringLiteral("A"));
    const auto second = makeConnection(QStringLiteral("PostgresRecentConnection"), QStringLiteral("b.example.com"), QString(), QStringLiteral("B"));
    // One list for each connection. A callback that ran twice or for the wrong connection would
    // show as an extra or misplaced entry.
    QList<std::optional<QString>> firstAnswers;
    QList<std::optional<QString>> secondAnswers;
    // Makes a callback that appends to the given list. It captures the list itself through the
    // reference and not the parameter, so it stays valid after this function returns, as long as
    // the list lives.
    const auto keep = [](QList<std::optional<QString>>& into) {
        return [&into](const std::optional<QString>& password) { into.append(password); };
    };
    // Two requests for the first connection and one for the second, made while no prompt has been
    // answered. The first two must share a prompt and the third must wait.
    QBPasswordRequiredWindowController::askForPassword(owner.get(), first, keep(firstAnswers));
    QBPasswordRequiredWindowController::askForPassword(owner.get(), first, keep(firstAnswers));
    QBPasswordRequiredWindowController::askForPassword(owner.get(), second, keep(secondAnswers));
    // The recorded sheets include closed and destroyed ones, so the list is filtered: a destroyed
    // sheet gives a null pointer, one of another type fails the cast, and a closed one says so
    // itself.
    const auto openPrompts = [&] {
        QList<QBPasswordRequiredWindowController*> open;
        for (const QPointer<QDialog>& sheet : dialogs.sheets) {
            if (auto* prompt = qobject_cast<QBPasswordRequiredWindowController*>(sheet.data()); prompt && !prompt->windowHasClosed())
                open.append(prompt);
        }
        return open;
    };
    ASSERT_EQ(openPrompts().size(), 1);
    EXPECT_TRUE(openPrompts().first()->infoString().contains(QStringLiteral("'a.example.com'")));
    openPrompts().first()->passwordTextField()->setText(QStringLiteral("typed"));
    openPrompts().first()->onAccept();
    // One typed password answers both requests, in a single pass.
    EXPECT_EQ(firstAnswers, (QList<std::optional<QString>>{QStringLiteral("typed"), QStringLiteral("typed")}));
    // The waiting connection must not receive the password typed for the other one.
    EXPECT_TRUE(secondAnswers.isEmpty());

    // The second prompt has opened by the time onAccept() returns, without the test running any
    // events.
    ASSERT_EQ(openPrompts().size(), 1);
    EXPECT_TRUE(openPrompts().first()->infoString().contains(QStringLiteral("'b.example.com'")));
    openPrompts().first()->onCancel();
    // Cancelling is an answer too: the callback runs exactly once, with no value.
    EXPECT_EQ(secondAnswers, (QList<std::optional<QString>>{std::nullopt}));
    EXPECT_TRUE(openPrompts().isEmpty());
    // Nothing remembered on a plain answer.
    EXPECT_FALSE(first->rememberPassword());
}

TEST(ConnectionColorView, KeepsTheFillAndABorderAtThreeQuartersOfItsBrightness)
{
    QBConnectionColorView bar;
    bar.setBackgroundColor(QColor(255, 0, 0));
    EXPECT_EQ(bar.backgroundColor(), QColor(255, 0, 0));
    // Brightness is the value part of HSV: 255 x 0.75 = 191.25, kept as 191. The hue stays at 0,
    // so the border is a darker shade of the same red.
    EXPECT_EQ(bar.darkerColor().toHsv().value(), 191);
    EXPECT_EQ(bar.darkerColor().toHsv().hue(), 0);
    // An invalid colour means no colour. Fill and border must both become invalid, or the border
    // of the earlier red would remain.
    bar.setBackgroundColor(QColor());
    EXPECT_FALSE(bar.backgroundColor().isValid());
    EXPECT_FALSE(bar.darkerColor().isValid());
}

TEST(ConnectionGroupDialogs, RemovalTextAndTargets)
{
    // The count changes two places in the sentence: "1 connection ... this connection" and "2
    // connections ... these connections".
    EXPECT_EQ(MorrowRemoveConnectionAndMoveChildrenWindowController::explanation(QStringLiteral("Work"), 1),
              QStringLiteral("The connection group 'Work' contains 1 connection. Please pick a group to move this connection too:"));
    EXPECT_EQ(MorrowRemoveConnectionAndMoveChildrenWindowController::explanation(QStringLiteral("Work"), 2),
              QStringLiteral("The connection group 'Work' contains 2 connections. Please pick a group to move these connections too:"));

    auto mine = std::make_shared<MorrowConnectionGroup>(QStringLiteral("my-connections"), QStringLiteral("My connections"), 0);
    auto samples = std::make_shared<MorrowConnectionGroup>(QStringLiteral("sample-servers"), QStringLiteral("Sample connections"), 65535);
    auto work = std::make_shared<MorrowConnectionGroup>(QStringLiteral("w"), QStringLiteral("Work"), 1);
    MorrowRemoveConnectionAndMoveChildrenWindowController sheet(work, {samples, mine, work});
    // Of the three groups handed in, only one is a possible target. The group being removed cannot
    // take in its own connections, and the sample group is not offered.
    ASSERT_EQ(sheet.possibleGroupsPopupButton()->count(), 1);
    EXPECT_EQ(sheet.groupForEntries(), mine);

    // The target's entries first by their order, then the removed group's.
    MorrowConnectionGroupEntry a, b, c;
    a.setConnectionId(QStringLiteral("a"));
    a.setSortOrder(5);
    b.setConnectionId(QStringLiteral("b"));
    b.setSortOrder(1);
    c.setConnectionId(QStringLiteral("c"));
    c.setSortOrder(0);
    // Sort orders are 5 and 1 in the target and 0 in the removed group. Sorting all three together
    // would put c first; keeping the target's entries ahead gives b, a, c.
    mine->setGroupEntries({a, b});
    work->setGroupEntries({c});
    const auto merged = MorrowRemoveConnectionAndMoveChildrenWindowController::mergedEntries(*mine, *work);
    ASSERT_EQ(merged.size(), 3);
    EXPECT_EQ(merged.at(0).connectionId(), QStringLiteral("b"));
    EXPECT_EQ(merged.at(1).connectionId(), QStringLiteral("a"));
    EXPECT_EQ(merged.at(2).connectionId(), QStringLiteral("c"));
    // The orders are renumbered 0, 1, 2 along the merged list. The old values 1, 5, 0 would sort
    // the entries differently the next time.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(merged.at(i).sortOrder(), quint64(i));
}

TEST(ConnectionGroupDialogs, AnEmptyNameIsRefusedWithItsAlert)
{
    // Has to exist before the sheet asks anything, as it is what catches the alert.
    ConnectionDialogs dialogs;
    auto group = std::make_shared<MorrowConnectionGroup>();
    MorrowEditConnectionGroupWindowController sheet(group);
    sheet.groupNameTextField()->setText(QString());
    sheet.onAccept();
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts.first().messageText, QStringLiteral("A connection group name is required"));
    EXPECT_EQ(dialogs.alerts.first().informativeText, QStringLiteral("You must enter a name for the conneciton group."));
    // The sheet stays open after the alert, so the name can still be entered.
    EXPECT_FALSE(sheet.windowHasClosed());
}

TEST(ConnectionCells, HeaderCountsAndFlags)
{
    // Only a count of exactly 1 takes the singular; 0 is plural like 2.
    EXPECT_EQ(MorrowConnectionHeaderView::titleText(QStringLiteral("WORK"), 1), QStringLiteral("WORK (1 connection)"));
    EXPECT_EQ(MorrowConnectionHeaderView::titleText(QStringLiteral("WORK"), 0), QStringLiteral("WORK (0 connections)"));
    EXPECT_EQ(MorrowConnectionHeaderView::titleText(QStringLiteral("WORK"), 2), QStringLiteral("WORK (2 connections)"));
    MorrowConnectionHeaderView header;
    int removes = 0;
    header.setRemoveConnectionBlock([&] { ++removes; });
    // These calls switch off removing and editing and mark the section as the samples, which
    // leaves no button to show.
    header.setCanRemove(false);
    header.setCanEdit(false);
    header.setIsSampleSection(true, true, true);
    EXPECT_TRUE(header.removeButton()->isHidden());
    EXPECT_TRUE(header.editButton()->isHidden());
    EXPECT_TRUE(header.moveUpButton()->isHidden());
    EXPECT_TRUE(header.moveDownButton()->isHidden());
    // The signal is emitted by hand, which lets the menu bring its actions up to date without
    // opening on the screen.
    header.contextMenu()->aboutToShow();
    for (QAction* action : header.contextMenu()->actions())
        EXPECT_FALSE(action->isEnabled());
    // A press without a callback does nothing.
    header.onEditButton();
    // The callback runs although canRemove is false. The flag governs the button and the menu, not
    // this method, so other code that calls it has to check for itself.
    header.onRemoveButton();
    EXPECT_EQ(removes, 1);
}

TEST(ConnectionCells, TextsOfAnItem)
{
    auto server = makeConnection(QStringLiteral("PostgresRecentConnection"), QStringLiteral("db.example.com"));
    // The model refers to the connection and does not copy it. The changes made to the connection
    // further down show in the texts without building a new model.
    MorrowConnectionModel model(server);
    EXPECT_EQ(MorrowConnectionViewCell::titlePlainText(model), QStringLiteral("db.example.com"));
    EXPECT_EQ(MorrowConnectionViewListCell::detailsText(model), QStringLiteral("User: u\r\nPassword specified: No"));
    // No port test result has been set yet, and that state reads as searching and not as offline.
    EXPECT_EQ(MorrowConnectionViewListCell::statusPlainText(model), QStringLiteral("Searching"));
    EXPECT_EQ(MorrowConnectionViewCell::hostText(model), QStringLiteral("searching"));
    EXPECT_EQ(MorrowConnectionViewCell::statusImageName(model), QStringLiteral("ConnectionWindowStatusUnknown"));

    server->setAlias(QStringLiteral("Prod"));
    server->setPassword(QStringLiteral("hunter2"));
    server->setReadOnly(true);
    // Set after the alias and together with a tunnel. The tags come in a fixed order, SSH before
    // SSL, and the alias takes the place of the host.
    server->ssl = true;
    server->setSshTunnelModel(std::make_shared<MorrowSSHTunnelModel>());
    EXPECT_EQ(MorrowConnectionViewCell::titlePlainText(model), QStringLiteral("SSH SSL Prod"));
    const QString details = MorrowConnectionViewListCell::detailsText(model);
    EXPECT_EQ(details, QStringLiteral("User: u\r\nPassword specified: Yes\nRead only"));
    // The details say whether a password is set and must not contain the password itself.
    EXPECT_FALSE(details.contains(QStringLiteral("hunter2")));
    // With a result in place, the status line adds the address and port that were reached to the
    // word "Online".
    model.setPingStatus(std::make_shared<MorrowConnectionPortTesterResult>(QStringLiteral("10.0.0.5"), true, 5432,
                                                                           MorrowConnectionResultStatus::online, QStringLiteral("10.0.0.5:5432"), QBError()));
    EXPECT_EQ(MorrowConnectionViewListCell::statusPlainText(model), QStringLiteral("Online\r\n10.0.0.5:5432"));
    EXPECT_EQ(MorrowConnectionViewCell::statusImageName(model), QStringLiteral("ConnectionWindowStatusOnline"));

    // A file-based connection has neither host nor user. Its title falls back to the kind of
    // database, the user and password lines are left out, and the path of the file takes the
    // second line.
    auto file = makeConnection(QStringLiteral("SQLiteRecentConnection"), QString());
    file->database = QStringLiteral("/data/shop.sqlite");
    MorrowConnectionModel fileModel(file);
    EXPECT_EQ(MorrowConnectionViewCell::titleName(fileModel), QStringLiteral("SQLite"));
    EXPECT_EQ(MorrowConnectionViewListCell::detailsText(fileModel), QString());
    EXPECT_EQ(MorrowConnectionViewListCell::namePlainText(fileModel), QStringLiteral("SQLite\r\n/data/shop.sqlite"));

    MorrowConnectionModel sample(makeConnection(QStringLiteral("PostgresRecentConnection"), QStringLiteral("sample.host"), QStringLiteral("Demo")));
    sample.setIsSampleConnection(true);
    // A sample's real user name is replaced by a general one. The password line stays.
    EXPECT_EQ(MorrowConnectionViewListCell::detailsText(sample), QStringLiteral("User: Sample user\r\nPassword specified: No"));
    EXPECT_EQ(MorrowConnectionViewListCell::namePlainText(sample), QStringLiteral("Demo"));
    // The item belongs to its view.
    auto* grid = new MorrowConnectionViewGridCell;
    // Only the view is held here. The item was made with plain new and goes when its view is
    // destroyed, so it must not be deleted separately.
    std::unique_ptr<QWidget> view(grid->view());
    grid->setRepresentedObject(std::make_shared<MorrowConnectionModel>(sample.recentConnection()));
    // The view has not been shown, so isVisible() would be false in any case. isHidden() tells
    // whether the button itself was hidden.
    EXPECT_FALSE(grid->view()->editButton->isHidden());
    // The same connection once more, now marked as a sample: the mark on the model and not the
    // connection decides whether it can be edited. Giving the item a new model must update a
    // button that was visible before.
    auto sampleModel = std::make_shared<MorrowConnectionModel>(sample.recentConnection());
    sampleModel->setIsSampleConnection(true);
    grid->setRepresentedObject(sampleModel);
    EXPECT_TRUE(grid->view()->editButton->isHidden());
}

TEST(ConnectionCells, ANarrowRowEndsLongTextsWithAnEllipsisAndAWideOneShowsThemWhole)
{
    const QString alias = QStringLiteral("Sample: AdventureWorks (SQL Server)");
    // A saved connection's failure is shown as it is (a sample's reads as out of reach).
    auto model = std::make_shared<MorrowConnectionModel>(makeConnection(QStringLiteral("PostgresRecentConnection"), QStringLiteral("h"), alias));
    // Long enough not to fit beside the name in a narrow row, and with its cause at the end, where
    // it is cut off first.
    const QString error = QStringLiteral("Failed to resolve host 'mssql.samples.example.invalid.with.a.long.name': no address");
    model->setPingStatus(std::make_shared<MorrowConnectionPortTesterResult>(
        QStringLiteral("h"), false, 1433, MorrowConnectionResultStatus::offline, QString(), QBError::withDescription(QStringLiteral("test"), 1, error)));

    auto* cell = new MorrowConnectionViewListCell;
    std::unique_ptr<QWidget> view(cell->view());
    cell->setRepresentedObject(model);
    view->resize(560, 50);
    view->show();
    // Lets the show and resize events reach the view. The texts are shortened to the width the
    // labels get from them.
    QCoreApplication::processEvents();
    const QString narrowName = cell->view()->nameTextField->text();
    // 0x2026 is the single ellipsis character, not three dots.
    EXPECT_TRUE(narrowName.contains(QChar(0x2026))) << narrowName.toStdString();
    // The label holds rich text, so the alias is compared in its escaped form. A search for the
    // plain text could miss a whole name if it held a character such as an ampersand.
    EXPECT_FALSE(narrowName.contains(alias.toHtmlEscaped()));
    const QString status = cell->statusTextField()->text();
    EXPECT_TRUE(status.contains(QChar(0x2026))) << status.toStdString();
    EXPECT_TRUE(status.startsWith(QStringLiteral("Failed to resolve")));
    // What the row cuts off stays readable in the tool tip, which carries the full error.
    EXPECT_EQ(cell->view()->toolTip(), error);

    // The same cell is widened, not a new one made. The texts must be laid out again from the full
    // originals and not from the shortened ones.
    view->resize(2400, 50);
    QCoreApplication::processEvents();
    EXPECT_TRUE(cell->view()->nameTextField->text().contains(alias.toHtmlEscaped()));
    EXPECT_FALSE(cell->statusTextField()->text().contains(QChar(0x2026)));
}

// The secondary lines change colour with the selection: grey on the row,
// close to the selection's text colour on the highlight, where grey hardly shows.
TEST(ConnectionCells, TheSecondaryLinesFollowTheSelection)
{
    auto connection = makeConnection(QStringLiteral("PostgresRecentConnection"), QStringLiteral("db.example.com"), QStringLiteral("Prod"));
    auto model = std::make_shared<MorrowConnectionModel>(connection);
    model->setPingStatus(std::make_shared<MorrowConnectionPortTesterResult>(
        QStringLiteral("10.0.0.5"), true, 5432, MorrowConnectionResultStatus::online, QStringLiteral("10.0.0.5:5432"), QBError()));
    auto* cell = new MorrowConnectionViewListCell;
    std::unique_ptr<QWidget> view(cell->view());
    cell->setRepresentedObject(model);
    // Run again on a cell that already has its model, so filling it in twice must do no harm.
    cell->configureWithModel(model);
    // Reads the colour from the label's rich text: it skips the 6 characters of "color:" and takes
    // the next 7, so "color:#808080" gives "#808080". If there is no such mark the colour is
    // invalid, which the assertion below catches.
    const auto secondaryColour = [&] {
        const QString text = cell->statusTextField()->text();
        const qsizetype at = text.indexOf(QStringLiteral("color:"));
        return at < 0 ? QColor() : QColor(text.mid(at + 6, 7));
    };
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    // The distance in lightness on a scale of 0 to 255, whichever of the two is lighter. This
    // works for both light and dark palettes.
    const auto contrast = [&](const QColor& colour) { return std::abs(colour.lightness() - highlight.lightness()); };
    const QColor unselected = secondaryColour();
    cell->setSelected(true);
    const QColor selected = secondaryColour();
    ASSERT_TRUE(unselected.isValid() && selected.isValid());
    // The margin asks for a clear difference. With a highlight of 120, a grey of 128 has a
    // distance of 8, so the selected colour needs more than 48.
    EXPECT_GT(contrast(selected), contrast(unselected) + 40) << qPrintable(selected.name()) << " " << qPrintable(unselected.name());
    cell->setSelected(false);
    // Deselecting must bring back the very same colour, so the selected one does not stick.
    EXPECT_EQ(secondaryColour(), unselected);
}

TEST(ConnectingSheet, ShowsTagsNameAndHostAndCancelsOnlyThroughItsCallback)
{
    auto connection = makeConnection(QStringLiteral("PostgresRecentConnection"), QStringLiteral("db.example.com"));
    auto model = std::make_shared<MorrowConnectionModel>(connection);
    EXPECT_EQ(MorrowConnectingWindowController::connectingPlainText(*model), QStringLiteral("Connecting"));
    // Without an alias the host serves as the name too, so it stands on both lines.
    EXPECT_EQ(MorrowConnectingWindowController::hostNameAndPortPlainText(*model), QStringLiteral("db.example.com\r\ndb.example.com"));
    connection->ssl = true;
    // The tunnel and the SSL flag are changed on the connection after the model was made, and the
    // texts follow. The tags stand before the word "Connecting", in the same order as in the list.
    connection->setSshTunnelModel(std::make_shared<MorrowSSHTunnelModel>());
    connection->setAlias(QStringLiteral("Prod"));
    EXPECT_EQ(MorrowConnectingWindowController::connectingPlainText(*model), QStringLiteral("SSH SSL Connecting"));
    EXPECT_EQ(MorrowConnectingWindowController::hostNameAndPortPlainText(*model), QStringLiteral("Prod\r\ndb.example.com"));

    MorrowConnectingWindowController silent(model, nullptr);
    // With no callback there is nobody to stop the connecting, so closing does nothing and the
    // sheet stays.
    silent.onClose();
    EXPECT_FALSE(silent.windowHasClosed());
    int cancels = 0;
    MorrowConnectingWindowController sheet(model, [&] { ++cancels; });
    sheet.onClose();
    EXPECT_EQ(cancels, 1);
    // The sheet reports the wish to cancel and does not close itself. Whoever set the callback
    // ends the connecting and then the sheet.
    EXPECT_FALSE(sheet.windowHasClosed());
}
