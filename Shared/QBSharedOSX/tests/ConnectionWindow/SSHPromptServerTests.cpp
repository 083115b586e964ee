// The prompts against the loopback OpenSSH server: host-key trust, a changed
// key, and keyboard-interactive cancelled through PAM.
#include "ConnectionWindowTestSupport.h"

#include "ConnectionWindow/MorrowDynamicFieldWindowController.h"
#include "ConnectionWindow/MorrowSSHDelegateHelper.h"
#include "ConnectionWindow/MorrowSSHDelegateHelperProtocol.h"
#include "ConnectionWindow/QBSSHTunnelRequestPasswordWindowController.h"

#include "MorrowTestSupport.h"

#include <MorrowCore/SSH/MorrowSSHFingerprintHelper.h>
#include <QBCore/SSH/QBChilkatSSHTunnelHelper.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace ConnectionWindowTest;

namespace {

// Stands in for the connection window on the helper's side: sheets the helper opens during a login
// are asked to use this widget as their window.
class PromptWindow : public QWidget, public MorrowSSHDelegateHelperProtocol {
public:
    QWidget* windowForDelegateHelper(MorrowSSHDelegateHelper&) override { return this; }
};

class SSHPromptServerTest : public ::testing::Test {
protected:
    // Splits the server's address at its colon, so "localhost:2222" gives host "localhost" and
    // port 2222; text without a port gives 0. Stored fingerprints are cleared here and again in
    // TearDown, because a key trusted by one test would keep the next from being asked about it.
    void SetUp() override
    {
        MORROW_REQUIRE_SERVER("MORROW_TEST_SSH");
        const QString address = qEnvironmentVariable("MORROW_TEST_SSH");
        host = address.section(QLatin1Char(':'), 0, 0);
        port = address.section(QLatin1Char(':'), 1).toUShort();
        user = qEnvironmentVariable("MORROW_TEST_SSH_USER");
        owner.resize(600, 400);
        owner.show();
        helper = MorrowSSHDelegateHelper::create(std::make_shared<TestEngineDetails>(), &owner);
        MorrowSSHFingerprintHelper::install();
        MorrowSSHFingerprintHelper::clearAllFingerprints();
    }
    void TearDown() override { MorrowSSHFingerprintHelper::clearAllFingerprints(); }

    // Connects on a thread of its own while the main thread answers: every
    // password or prompts sheet is cancelled, so the login ends.
    QBError connect(QBChilkatSSHTunnelHelper& tunnel)
    {
        tunnel.setSshHostName(host);
        tunnel.setSshPort(port);
        tunnel.setSshUsername(user);
        tunnel.setForwardToHost(QStringLiteral("127.0.0.1"));
        tunnel.setForwardToPort(9);
        tunnel.setTunnelDelegate(helper);
        std::atomic<bool> done{false};
        QBError error;
        // The connect runs off the main thread because it waits for answers that the main thread
        // gives below. The lambda writes to locals of this function by reference, and sets done
        // after error so that a finished connect has its error in place.
        std::thread connecting([&] {
            if (!tunnel.connect())
                error = tunnel.error();
            done = true;
        });
        // Each poll cancels whatever sheet has appeared since the last one. A login may show
        // several in a row, so a single pass before or after the connect would not do.
        const bool finished = MorrowTest::waitUntil(
            [&] {
                cancelOpenSheets();
                return done.load();
            },
            std::chrono::seconds(60));
        // Joined before the result is checked, even when the wait ran out: the thread still refers
        // to done, error and tunnel, and error may be read only once the thread has ended.
        connecting.join();
        EXPECT_TRUE(finished);
        tunnel.disconnect();
        return error;
    }

    void cancelOpenSheets()
    {
        // The list keeps sheets that were already answered, and this runs again on each poll.
        // Skipping destroyed and closed ones makes each sheet count once, which the counters'
        // exact values depend on.
        for (const QPointer<QDialog>& sheet : dialogs.sheets) {
            auto* controller = qobject_cast<QBWindowController*>(sheet.data());
            if (!controller || controller->windowHasClosed())
                continue;
            if (auto* password = qobject_cast<QBSSHTunnelRequestPasswordWindowController*>(controller)) {
                ++passwordSheets;
                password->onCancel();
            } else if (auto* prompts = qobject_cast<MorrowDynamicFieldWindowController*>(controller)) {
                ++promptSheets;
                prompts->onCancel();
            }
        }
    }

    int passwordSheets = 0;
    int promptSheets = 0;
    ConnectionDialogs dialogs;
    LogCapture log;
    PromptWindow owner;
    // Declared after owner, so it is destroyed first and does not outlive the window it was
    // created with.
    std::shared_ptr<MorrowSSHDelegateHelper> helper;
    QString host;
    quint16 port = 0;
    QString user;
};

} // namespace

TEST_F(SSHPromptServerTest, AnUnknownHostKeyIsAskedAboutAndTrustStoresIt)
{
    QBChilkatSSHTunnelHelper refused;
    dialogs.response = QBAlertSecondButtonReturn; // "Cancel"
    const QBError error = connect(refused);
    EXPECT_EQ(error.code(), 1024);
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts.first().messageText, QStringLiteral("Trust SSH fingerprint?"));
    EXPECT_TRUE(dialogs.alerts.first().informativeText.startsWith(
        QStringLiteral("Would you like to trust %1 on port %2 with fingerprint ").arg(host).arg(port)));
    // Refusing must leave nothing behind; a stored key here would make the trusted connect below
    // pass without asking.
    MorrowSSHFingerprintHelper store;
    EXPECT_TRUE(store.SSHTunnelKeysForHost(refused, host, port).isEmpty());

    // Trust: stored, and the next connect asks nothing about the key.
    dialogs.response = QBAlertFirstButtonReturn;
    QBChilkatSSHTunnelHelper trusted;
    connect(trusted);
    EXPECT_EQ(store.SSHTunnelKeysForHost(trusted, host, port).size(), 1);
    // The alerts of the first two connects are still in the list, so the third is checked against
    // this count and not against zero.
    const qsizetype asked = dialogs.alerts.size();
    QBChilkatSSHTunnelHelper again;
    connect(again);
    EXPECT_EQ(dialogs.alerts.size(), asked);
}

TEST_F(SSHPromptServerTest, AChangedKeyAsksItsOwnQuestionAndCancelFailsWithTheHostKeyCode)
{
    // Planting a key that is not the server's makes the host known but its key different, which
    // leads to the changed-key alert and not the first-time one.
    MorrowSSHFingerprintHelper::SSHTunnelAddKey(QStringLiteral("ssh-ed25519 sha256:00:11"), host, port);
    // The two alerts order their buttons differently: the first button refuses here, while in the
    // alert for an unknown host it trusts.
    dialogs.response = QBAlertFirstButtonReturn; // "Cancel" leads the changed-key alert
    QBChilkatSSHTunnelHelper tunnel;
    const QBError error = connect(tunnel);
    EXPECT_EQ(error.code(), 1024);
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_NE(dialogs.alerts.first().messageText, QStringLiteral("Trust SSH fingerprint?"));
    MorrowSSHFingerprintHelper store;
    EXPECT_EQ(store.SSHTunnelKeysForHost(tunnel, host, port), QStringList{QStringLiteral("ssh-ed25519 sha256:00:11")});

    // Trusting the changed key replaces the old one.
    dialogs.response = QBAlertSecondButtonReturn;
    QBChilkatSSHTunnelHelper replaced;
    connect(replaced);
    const QStringList keys = store.SSHTunnelKeysForHost(replaced, host, port);
    // One key, not two: the new key took the place of the planted one and was not added beside it.
    ASSERT_EQ(keys.size(), 1);
    EXPECT_NE(keys.first(), QStringLiteral("ssh-ed25519 sha256:00:11"));
}

TEST_F(SSHPromptServerTest, CancelledKeyboardInteractivePromptsFailTheLogin)
{
    dialogs.response = QBAlertFirstButtonReturn; // trust the key
    QBChilkatSSHTunnelHelper tunnel;
    const QBError error = connect(tunnel);
    // One login shows both kinds of sheet. Cancelling the password sheet does not end it; the
    // server's own prompts follow, and the error reported is the one from cancelling those.
    EXPECT_EQ(passwordSheets, 1);
    EXPECT_EQ(promptSheets, 1);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("User cancelled prompts"));
}
