/*
 * Drives QBChilkatSSHTunnelHelper against a test SSH server, with an echo server as the forwarding
 * target and, where needed, a relay or a decoy server in between. TunnelTest installs a
 * fingerprint store, requireServer puts the server's key in it, tunnelTo prepares a helper, and
 * expectForwards sends bytes through the connected tunnel. ScriptedDelegate stands in for the user
 * and records the questions it gets. The fingerprint store is set for the whole helper class and
 * login methods are cached across helpers, so tests must not rely on what an earlier one left. The
 * last tests need no server.
 */
#include "MorrowTestSupport.h"
#include "Platform/QBError.h"
#include "SSH/QBChilkatSSHTunnelHelper.h"
#include "SSH/QBSSHLogFiles.h"
#include "SSHTestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace SSHTest;

namespace {

const QString HostKeyFailure = QStringLiteral("SSH server host key / fingerprint could not be verified.");

// GoogleTest builds a new object for each test, so the log folder, store and echo server start
// fresh. The fingerprint delegate is static in the helper class and does not, which is why SetUp
// and TearDown set and clear it.
class TunnelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixture keeps its own reference, so a test can change the trusted keys or read the
        // lookups after the store has been handed over.
        store = std::make_shared<FingerprintStore>();
        QBChilkatSSHTunnelHelper::setFingerprintDelegate(store);
    }
    void TearDown() override { QBChilkatSSHTunnelHelper::setFingerprintDelegate(nullptr); }

    // Needs the test server; its key is trusted unless a test says otherwise.
    Server requireServer()
    {
        // Without a server this returns a default Server and does not fail, so tests use
        // MORROW_REQUIRE_SERVER before calling it.
        const auto found = server();
        if (found)
            store->setKeys({found->fingerprint});
        return found.value_or(Server());
    }
    // Sets the server and the forwarding target, the fixture's echo server. Credentials, delegate
    // and known host name are left to the test, which must set them before connect().
    std::unique_ptr<QBChilkatSSHTunnelHelper> tunnelTo(const Server& server)
    {
        auto tunnel = std::make_unique<QBChilkatSSHTunnelHelper>();
        fillForServer(*tunnel, server, echo.port());
        return tunnel;
    }
    // The ASSERT lines leave just this function when they fail, not the calling test, which
    // carries on with its next statement.
    void expectForwards(QBChilkatSSHTunnelHelper& tunnel)
    {
        ASSERT_TRUE(tunnel.isConnected());
        ASSERT_TRUE(tunnel.isAccepting());
        EXPECT_EQ(roundTrip(quint16(tunnel.localPort()), "SELECT 1"), QByteArray("SELECT 1"));
    }

    // Declared first, so it is built before the store and the echo server and destroyed after
    // them.
    LogAndTemporaryFolder log;
    std::shared_ptr<FingerprintStore> store;
    EchoServer echo;
};

} // namespace

TEST_F(TunnelTest, ForwardsThroughTheServerOnLoopbackOnly)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_SSH");
    const Server server = requireServer();
    auto tunnel = tunnelTo(server);
    tunnel->setSshPassword(server.password);
    ASSERT_TRUE(tunnel->connect()) << tunnel->error().localizedDescription().toStdString();
    expectForwards(*tunnel);
    // Listening on loopback keeps other machines from using the forwarded port.
    EXPECT_EQ(listeningAddress(quint16(tunnel->localPort())), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(log.contains(QStringLiteral("Keydata was found (user previously stored).")));

    // Several clients at once, with more data than any window or buffer holds.
    QByteArray large(3 * 1024 * 1024, Qt::Uninitialized);
    // The term i / 4096 makes neighbouring 4 KiB blocks differ, so a lost or swapped block shows
    // up. Byte 0 is 0 and byte 4096 is 28672 + 1, which is 1 in the low eight bits; without the
    // term both would be 0.
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char(i * 7 + i / 4096);
    std::vector<std::thread> clients;
    std::atomic<int> matches{0};
    for (int i = 0; i < 4; ++i) {
        // The index is copied because the loop changes it; the rest is captured by reference,
        // which holds because the threads are joined before those variables go away.
        clients.emplace_back([&, i] {
            // Client 0 sends the 3 MiB block, clients 1 to 3 send their own digit 2000, 3000 and
            // 4000 times. As the payloads differ, bytes delivered to the wrong client would break
            // the comparison.
            const QByteArray payload = i == 0 ? large : QByteArray::number(i).repeated(1000 * (i + 1));
            if (roundTrip(quint16(tunnel->localPort()), payload) == payload)
                ++matches;
        });
    }
    for (std::thread& client : clients)
        client.join();
    EXPECT_EQ(matches, 4);

    tunnel->disconnect();
    EXPECT_FALSE(tunnel->isConnected());
    EXPECT_FALSE(tunnel->isAccepting());
    EXPECT_FALSE(listeningAddress(quint16(tunnel->localPort())));
}

TEST_F(TunnelTest, HostKeyIsTrustedOnlyByStoreOrUser)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_SSH");
    const Server server = requireServer();
    // An empty fingerprint would make the comparisons below meaningless, so the test stops here.
    ASSERT_FALSE(server.fingerprint.isEmpty());

    // Unknown key, no delegate: refused at once.
    store->setKeys({});
    auto tunnel = tunnelTo(server);
    tunnel->setSshPassword(server.password);
    EXPECT_FALSE(tunnel->connect());
    EXPECT_EQ(tunnel->error().code(), 1024);
    EXPECT_EQ(tunnel->error().domain(), QStringLiteral("com.morrow.bench.sshtunnel"));
    EXPECT_EQ(tunnel->error().localizedDescription(), HostKeyFailure);
    EXPECT_EQ(tunnel->error().userInfo().value(QStringLiteral("com.morrow.bench.sshtunnel.fingerprintkey")).toString(),
              server.fingerprint);
    EXPECT_TRUE(log.contains(QStringLiteral("QBChilkatSSHTunnelHelper tunnel log is:")));

    // Unknown key: the new-key question; refusing fails, trusting connects.
    for (const bool trust : {false, true}) {
        auto delegate = std::make_shared<ScriptedDelegate>();
        delegate->trustNewKey = trust;
        // The changed-key answer is always yes, so if the helper asked the wrong question, the
        // round that refuses would connect and fail the test.
        delegate->trustChangedKey = true;
        delegate->answerLater = true;
        auto asking = tunnelTo(server);
        asking->setSshPassword(server.password);
        asking->setTunnelDelegate(delegate);
        EXPECT_EQ(asking->connect(), trust);
        EXPECT_EQ(delegate->questions(), QStringList{QStringLiteral("newKey")});
        EXPECT_EQ(delegate->askedFingerprint, server.fingerprint);
        if (!trust) {
            EXPECT_EQ(asking->error().code(), 1024);
        }
    }

    // A stored key matches whatever its letter case, and so does one kept in
    // the hex form known hosts were first stored in.
    for (const QString& kept : {server.fingerprint.toUpper(), server.legacyFingerprint}) {
        // The matching key comes second, so the whole list has to be searched. The delegate would
        // refuse if asked, which leaves the store as the way to a successful connect.
        store->setKeys({QStringLiteral("other"), kept});
        auto delegate = std::make_shared<ScriptedDelegate>();
        delegate->trustNewKey = false;
        auto stored = tunnelTo(server);
        stored->setSshPassword(server.password);
        stored->setTunnelDelegate(delegate);
        EXPECT_TRUE(stored->connect()) << kept.toStdString();
        EXPECT_TRUE(delegate->questions().isEmpty());
    }
}

TEST_F(TunnelTest, ChangedHostKeyIsItsOwnQuestion)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_SSH");
    const Server server = requireServer();
    // Three hash bytes cannot equal a real SHA-256 fingerprint, which has 32, so the server's key
    // always counts as changed.
    const QString previous = QStringLiteral("ssh-ed25519 sha256:00:11:22");
    store->setKeys({previous});

    for (const bool trust : {false, true}) {
        auto delegate = std::make_shared<ScriptedDelegate>();
        // The new-key answer is yes in both rounds; with trust false, treating the changed key as
        // a new one would connect and be caught.
        delegate->trustNewKey = true;
        delegate->trustChangedKey = trust;
        auto tunnel = tunnelTo(server);
        tunnel->setSshPassword(server.password);
        tunnel->setTunnelDelegate(delegate);
        EXPECT_EQ(tunnel->connect(), trust);
        EXPECT_EQ(delegate->questions(), QStringList{QStringLiteral("changedKey")});
        // The old fingerprints are handed over with the question, so that the user can be shown
        // what was trusted before.
        EXPECT_EQ(delegate->askedPreviousFingerprints, QStringList{previous});
        EXPECT_EQ(delegate->askedFingerprint, server.fingerprint);
    }

    // A delegate that only knows the new-key question never gets a changed key.
    auto newOnly = std::make_shared<ScriptedDelegate>();
    newOnly->trustNewKey = true;
    auto tunnel = tunnelTo(server);
    tunnel->setSshPassword(server.password);
    tunnel->setTunnelDelegate(newOnly);
    EXPECT_FALSE(tunnel->connect());
    EXPECT_EQ(tunnel->error().code(), 1024);
    EXPECT_TRUE(newOnly->questions().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("the host key has changed.")));

    // A completion dropped unanswered counts as refusing; it never hangs.
    auto forgetful = std::make_shared<ScriptedDelegate>();
    // The scripted answer would be yes, so the refusal can come just from the dropped completion.
    forgetful->trustChangedKey = true;
    forgetful->dropCompletions = true;
    auto dropped = tunnelTo(server);
    dropped->setSshPassword(server.password);
    dropped->setTunnelDelegate(forgetful);
    EXPECT_FALSE(dropped->connect());
    EXPECT_EQ(dropped->error().code(), 1024);
}

// The address changes with DNS; the name the user gave is what a key is trusted under.
TEST_F(TunnelTest, HostKeysAreJudgedUnderTheNameTheUserGave)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_SSH");
    const Server server = requireServer();
    auto tunnel = tunnelTo(server);
    // Until a known host name is set, the SSH host name itself is used.
    EXPECT_EQ(tunnel->knownHostName(), server.host);
    tunnel->setSshKnownHostName(QStringLiteral("jump.example.test"));
    tunnel->setSshPassword(server.password);
    ASSERT_TRUE(tunnel->connect()) << tunnel->error().localizedDescription().toStdString();
    // Keys are looked up as name and port together: with port 2222 the entry would be
    // "jump.example.test:2222". Comparing the whole list also demands that there was a single
    // lookup.
    EXPECT_EQ(store->lookups(), QStringList{QStringLiteral("jump.example.test:%1").arg(server.port)});

    store->setKeys({});
    auto delegate = std::make_shared<ScriptedDelegate>();
    delegate->trustNewKey = false;
    auto asking = tunnelTo(server);
    asking->setSshKnownHostName(QStringLiteral("jump.example.test"));
    // No password is set here, since the refusal at the host key ends the attempt before any
    // login.
    asking->setTunnelDelegate(delegate);
    EXPECT_FALSE(asking->connect());
    EXPECT_EQ(delegate->askedHost, QStringLiteral("jump.example.test"));
}

// The login methods come only from the machine whose key was checked: a probe
// that reaches another one (here a relay that sends one connection elsewhere,
// whichever it is) fails the connection, learns nothing and never logs in there.
TEST_F(TunnelTest, MethodProbeMustMeetTheCheckedHostKey)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_SSH");
    const Server server = requireServer();
    // Connecting opens more than one connection through the relay, counted from 0. The rounds
    // divert the first and then the second, so neither may go unchecked.
    for (const int decoyConnection : {0, 1}) {
        SCOPED_TRACE(decoyConnection);
        // Declared before the relay, whose route refers to it, so the relay is destroyed first.
        DecoySshServer decoy;
        ASSERT_FALSE(decoy.fingerprint().isEmpty());
        TcpRelay relay(server.host, server.port);
        relay.setRoute([&](int connection) { return connection == decoyConnection ? decoy.port() : server.port; });
        // Just the port changes in this copy. The store still holds the real server's key, so the
        // decoy's key is unknown to it.
        Server through = server;
        through.port = relay.port();
        auto tunnel = tunnelTo(through);
        tunnel->setSshPrivateKeyPath(keyPath(QStringLiteral("ed25519")));
        EXPECT_FALSE(tunnel->connect());
        EXPECT_EQ(tunnel->error().code(), 1024) << tunnel->error().localizedDescription().toStdString();
        // The error must name the decoy's key, not the trusted one, which shows that the diverted
        // connection caused the failure.
        EXPECT_EQ(tunnel->error().userInfo().value(QBChilkatSSHTunnelFingerprintErrorKey()).toString(), decoy.fingerprint());
        EXPECT_EQ(decoy.loginRequests(), 0);

        // Nothing was cached from it: the straight road probes again and logs in by key.
        relay.setRoute({});
        auto straight = tunnelTo(through);
        straight->setSshPrivateKeyPath(keyPath(QStringLiteral("ed25519")));
        ASSERT_TRUE(straight->connect()) << straight->error().localizedDescription().toStdString();
        expectForwards(*straight);
    }
}

// A read that fails and a later one that succeeds (here through the secure
// URL the delegate hands back) log in with the key read last.
TEST_F(TunnelTest, SuccessfulKeyReadClearsAnEarlierReadError)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_SSH");
    const Server server = requireServer();
    // A folder passes the access test but cannot be read as a file.
    QDir(log.path()).mkdir(QStringLiteral("not-a-key"));
    auto delegate = std::make_shared<ScriptedDelegate>();
    delegate->secureURLPath = keyPath(QStringLiteral("ed25519"));
    auto tunnel = tunnelTo(server);
    // The first path leads to the folder, so reading it fails and the helper turns to the
    // delegate, whose path leads to a real key.
    tunnel->setSshPrivateKeyPath(QDir(log.path()).filePath(QStringLiteral("not-a-key")));
    tunnel->setTunnelDelegate(delegate);
    ASSERT_TRUE(tunnel->connect()) << tunnel->error().localizedDescription().toStdString();
    EXPECT_EQ(delegate->questions(), QStringList{QStringLiteral("secureURL")});
    EXPECT_TRUE(log.contains(QStringLiteral("publickey auth path was accessable, but failed to read the file.")));
    EXPECT_TRUE(log.contains(QStringLiteral("QBChilkatSSHTunnelHelper:authenticateViaPublicKey WITHOUT password.")));
    expectForwards(*tunnel);
}

TEST_F(TunnelTest, IgnoringTheHostKeyIsAnExplicitChoice)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_SSH");
    const Server server = requireServer();
    // Takes away the store that the fixture installed: with the host key ignored, a connection
    // must work without one, though by default the missing store is an error.
    QBChilkatSSHTunnelHelper::setFingerprintDelegate(nullptr);
    auto tunnel = tunnelTo(server);
    EXPECT_FALSE(tunnel->sshIgnoreHostKey());
    tunnel->setSshPassword(server.password);
    tunnel->setSshIgnoreHostKey(true);
    ASSERT_TRUE(tunnel->connect()) << tunnel->error().localizedDescription().toStdString();
    expectForwards(*tunnel);
}

TEST_F(TunnelTest, NoFingerprintStoreFailsBeforeAnyNetworkWork)
{
    QBChilkatSSHTunnelHelper::setFingerprintDelegate(nullptr);
    QBChilkatSSHTunnelHelper tunnel;
    // This address belongs to a block reserved for documentation, so nothing should answer there.
    // A prompt failure therefore comes from the check of the delegate and not from the network.
    tunnel.setSshHostName(QStringLiteral("203.0.113.1"));
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(tunnel.connect());
    EXPECT_LT(timer.elapsed(), 2000);
    // Code 0 marks a general failure here, while a host key that is not trusted gives 1024, so
    // callers can tell the two apart.
    EXPECT_EQ(tunnel.error().code(), 0);
    EXPECT_EQ(tunnel.error().localizedDescription(),
              QStringLiteral("(SSH) fingerprintDelegate must be set before a connection can be created."));
    EXPECT_FALSE(log.contains(QStringLiteral("getting ssh authentication methods")));
}

TEST_F(TunnelTest, UnreachableServerAndPortZero)
{
    // Port 0 means 22; nothing may listen there for this test to say anything.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(22);
    // 0x7f is 127 and the last byte is 2, the same loopback address that the helper gets as text
    // below. The socket API wants it in network byte order, hence htonl.
    address.sin_addr.s_addr = htonl(0x7f000002);
    const bool sshdOn22 = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(probe);
    if (sshdOn22)
        GTEST_SKIP() << "something listens on port 22";
    QBChilkatSSHTunnelHelper tunnel;
    tunnel.setSshHostName(QStringLiteral("127.0.0.2"));
    tunnel.setSshPort(0);
    EXPECT_FALSE(tunnel.connect());
    // The message shows the port actually used: 0 was set, 22 is reported.
    EXPECT_EQ(tunnel.error().localizedDescription(), QStringLiteral("Failed to initialize a connection with 127.0.0.2:22."));
    EXPECT_TRUE(log.contains(QStringLiteral("QBChilkatSSHTunnelHelper tunnel log is:")));
}

TEST_F(TunnelTest, LoginMethodsAreProbedOncePerHostAndPort)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_SSH");
    Server server = requireServer();
    // A port of its own, so no earlier test filled the cache for it.
    TcpRelay relay(server.host, server.port);
    server.port = relay.port();
    // The first round asks the server for its methods and fills the cache, the second reads the
    // cache. That is why each line below must appear exactly once after two connects.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto tunnel = tunnelTo(server);
        tunnel->setSshPassword(server.password);
        ASSERT_TRUE(tunnel->connect());
    }
    const QStringList lines = log.lines();
    EXPECT_EQ(lines.filter(QStringLiteral("getting ssh authentication methods.")).size(), 1);
    // The cached list is logged with commas and the fetched one with bars, so neither filter can
    // match the other's line.
    EXPECT_EQ(lines.filter(QStringLiteral("ssh authentication methods exist in cache: (publickey, password, keyboard-interactive)")).size(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("got auth methods from ssh server. (publickey|password|keyboard-interactive)")).size(), 1);
    // One banner line for two connects shows that it is logged with the probe and not with every
    // connection.
    EXPECT_EQ(lines.filter(QStringLiteral("QBChilkatSSHTunnelHelper:connected with banner [")).size(), 1);
}

namespace {

// One login to try; asData chooses between handing over the key's bytes and giving the path of its
// file.
struct KeyLogin {
    const char* file;
    const char* passphrase;
    bool asData;
};

// TunnelTest already derives from ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class KeyLoginTest : public TunnelTest, public ::testing::WithParamInterface<KeyLogin> {};

} // namespace

// OpenSSH, PEM and PuTTY keys log in, from a file or from data, with and without pass phrase.
TEST_P(KeyLoginTest, LogsIn)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_SSH");
    const Server server = requireServer();
    const KeyLogin& key = GetParam();
    auto tunnel = tunnelTo(server);
    if (key.asData)
        tunnel->setSshPrivateKeyData(keyData(QString::fromLatin1(key.file)));
    else
        tunnel->setSshPrivateKeyPath(keyPath(QString::fromLatin1(key.file)));
    tunnel->setSshPrivateKeyPassword(QString::fromLatin1(key.passphrase));
    ASSERT_TRUE(tunnel->connect()) << tunnel->error().localizedDescription().toStdString();
    expectForwards(*tunnel);
    EXPECT_TRUE(log.contains(QStringLiteral("QBChilkatSSHTunnelHelper:authenticateViaPublicKey WITHOUT password.")));
    // The key alone must be enough; this line in the log would mean that the password step had run
    // as well.
    EXPECT_FALSE(log.contains(QStringLiteral("password authentication finished")));
}

INSTANTIATE_TEST_SUITE_P(Formats, KeyLoginTest,
                         ::testing::Values(KeyLogin{"ed25519", "", false}, KeyLogin{"ed25519_pass", "open sesame", true},
                                           KeyLogin{"rsa_pem_pass", "open sesame", false}, KeyLogin{"ed25519_v2.ppk", "", false},
                                           KeyLogin{"ed25519_v2_pass.ppk", "open sesame", false},
                                           KeyLogin{"ed25519_v3.ppk", "", true},
                                           KeyLogin{"ed25519_v3_pass.ppk", "open sesame", false},
                                           KeyLogin{"rsa_v2_pass.ppk", "open sesame", false},
                                           KeyLogin{"ecdsa_v3_pass.ppk", "open sesame", false}));

TEST_F(TunnelTest, FailedKeyGoesOnToThePasswordStep)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_SSH");
    const Server server = requireServer();
    // Three ways for a key to be unusable: a wrong pass phrase, a public key, and a file that does
    // not exist. In each the helper must note the reason, go on to the password and still connect.
    const struct {
        const char* file;
        const char* expectedLog;
    } cases[] = {
        {"ed25519_v3_pass.ppk", "Failed to load private key (will not be able to use publickey auth)"},
        {"ed25519.pub", "The SSH key file holds a public key. Choose the private key file to log in."},
        {"missing-key-file", "publickey auth invalid. File ("},
    };
    for (const auto& keyCase : cases) {
        auto tunnel = tunnelTo(server);
        tunnel->setSshPrivateKeyPath(keyPath(QString::fromLatin1(keyCase.file)));
        tunnel->setSshPrivateKeyPassword(QStringLiteral("wrong"));
        tunnel->setSshPassword(server.password);
        ASSERT_TRUE(tunnel->connect()) << keyCase.file << ": " << tunnel->error().localizedDescription().toStdString();
        expectForwards(*tunnel);
        EXPECT_TRUE(log.contains(QString::fromLatin1(keyCase.expectedLog))) << keyCase.file;
        EXPECT_TRUE(log.contains(QStringLiteral("publickey authentication finished and we are not yet authenticated.")));
    }
}

TEST_F(TunnelTest, PasswordComesFromTheUserWhenNotSaved)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_SSH");
    const Server server = requireServer();
    auto delegate = std::make_shared<ScriptedDelegate>();
    delegate->password = std::optional<QString>(server.password);
    delegate->answerLater = true;
    auto tunnel = tunnelTo(server);
    tunnel->setTunnelDelegate(delegate);
    ASSERT_TRUE(tunnel->connect()) << tunnel->error().localizedDescription().toStdString();
    EXPECT_EQ(delegate->questions(), QStringList{QStringLiteral("password")});
    // Asked for this attempt only.
    EXPECT_TRUE(tunnel->sshPassword().isEmpty());
    expectForwards(*tunnel);
}

TEST_F(TunnelTest, KeyboardInteractiveAsksTheUserAndNeverReplays)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_SSH");
    const Server server = requireServer();
    auto delegate = std::make_shared<ScriptedDelegate>();
    delegate->answerLater = true;
    // The first value is the outcome, where 0 sends the answers and 1 cancels. A server may send a
    // round without prompts, which needs an empty list of answers, not the password.
    delegate->keyboardAnswers = [&](const QStringList& prompts) {
        return std::pair<qint64, QStringList>(0, prompts.isEmpty() ? QStringList() : QStringList{server.password});
    };
    auto tunnel = tunnelTo(server);
    tunnel->setTunnelDelegate(delegate);
    ASSERT_TRUE(tunnel->connect()) << tunnel->error().localizedDescription().toStdString();
    expectForwards(*tunnel);
    ASSERT_FALSE(delegate->askedPrompts.isEmpty());
    // Leaving off the first letter and ignoring case accepts the prompt however the server writes
    // it.
    EXPECT_TRUE(delegate->askedPrompts.first().first().contains(QStringLiteral("assword"), Qt::CaseInsensitive));
    // No password was scripted, so that question counts as cancelled, and the helper moves on to
    // keyboard-interactive without giving up.
    EXPECT_TRUE(log.contains(QStringLiteral("password authentication cancelled by user.")));
    EXPECT_TRUE(log.contains(QStringLiteral("authenticateViaKeyboardAuthentication has had success.")));

    // A later tunnel without anyone to ask fails at once instead of replaying the answers.
    auto later = tunnelTo(server);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(later->connect());
    EXPECT_LT(timer.elapsed(), 15000);
    EXPECT_EQ(later->error().localizedDescription(),
              QStringLiteral("(SSH) Keyboard-interactive authentication needs answers from the user."));
}

TEST_F(TunnelTest, CancelledOrWrongAnswersFail)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_SSH");
    const Server server = requireServer();
    auto cancelling = std::make_shared<ScriptedDelegate>();
    cancelling->keyboardAnswers = [](const QStringList&) { return std::pair<qint64, QStringList>(1, {}); };
    auto tunnel = tunnelTo(server);
    tunnel->setTunnelDelegate(cancelling);
    EXPECT_FALSE(tunnel->connect());
    EXPECT_EQ(tunnel->error().localizedDescription(), QStringLiteral("User cancelled prompts"));
    EXPECT_EQ(tunnel->error().code(), 0);

    // Dropping the question unanswered is cancelling too.
    auto forgetful = std::make_shared<ScriptedDelegate>();
    // The outcome 0 would send answers if it arrived, so the cancellation must come from the
    // dropped completion.
    forgetful->keyboardAnswers = [](const QStringList&) { return std::pair<qint64, QStringList>(0, {}); };
    forgetful->dropCompletions = true;
    auto dropped = tunnelTo(server);
    dropped->setTunnelDelegate(forgetful);
    EXPECT_FALSE(dropped->connect());
    EXPECT_EQ(dropped->error().localizedDescription(), QStringLiteral("User cancelled prompts"));

    auto wrong = std::make_shared<ScriptedDelegate>();
    std::atomic<int> rounds{0};
    wrong->keyboardAnswers = [&](const QStringList& prompts) {
        ++rounds;
        // Gives one wrong answer per prompt for six rounds and cancels from the seventh on, so the
        // test ends even if the server keeps asking.
        return std::pair<qint64, QStringList>(rounds > 6 ? 1 : 0, QStringList(prompts.size(), QStringLiteral("wrong answer")));
    };
    auto refused = tunnelTo(server);
    refused->setTunnelDelegate(wrong);
    EXPECT_FALSE(refused->connect());
    // The server's refusal or the scripted cancel may end this attempt, so just the presence of a
    // message is checked, not its text.
    EXPECT_FALSE(refused->error().localizedDescription().isEmpty());
}

TEST_F(TunnelTest, OccupiedFixedLocalPortFails)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_SSH");
    const Server server = requireServer();
    // A second echo server, apart from the forwarding target, holds the port that the tunnel is
    // told to use.
    EchoServer occupant;
    auto tunnel = tunnelTo(server);
    tunnel->setSshPassword(server.password);
    tunnel->setLocalPort(occupant.port());
    EXPECT_FALSE(tunnel->connect());
    EXPECT_EQ(tunnel->error().localizedDescription(), QStringLiteral("(SSH) Tunnel failed to begin accepting connections."));
    // A port the user fixed stays as it was set; the helper must not switch to a free one on its
    // own.
    EXPECT_EQ(tunnel->localPort(), occupant.port());
    EXPECT_FALSE(tunnel->isAccepting());
}

TEST_F(TunnelTest, ConnectionLossIsNoticedAndStays)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_SSH");
    Server server = requireServer();
    TcpRelay relay(server.host, server.port);
    server.port = relay.port();
    auto tunnel = tunnelTo(server);
    tunnel->setSshPassword(server.password);
    ASSERT_TRUE(tunnel->connect());
    expectForwards(*tunnel);
    relay.cut();
    // The loss is noticed some time after the cut, so the test polls for up to ten seconds.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return !tunnel->isConnected(); }, std::chrono::seconds(10)));
    // Asked once more after the wait: a lost connection must not be reported as connected again.
    EXPECT_FALSE(tunnel->isConnected());
    // Accepting may end later than the connection does, so it gets a wait of its own.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return !tunnel->isAccepting(); }));
}

// Logs are private files, one set per attempt, and never hold a secret.
TEST_F(TunnelTest, LogsKeepNoSecrets)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_SSH");
    const Server server = requireServer();
    const QString answer = server.password;
    {
        // The inner block destroys the four tunnels before the files are read, so whatever they
        // write while closing is searched too.
        auto withPassword = tunnelTo(server);
        withPassword->setSshPassword(server.password);
        ASSERT_TRUE(withPassword->connect());
        auto withKey = tunnelTo(server);
        withKey->setSshPrivateKeyPath(keyPath(QStringLiteral("ed25519_v3_pass.ppk")));
        withKey->setSshPrivateKeyPassword(KeyPassphrase);
        ASSERT_TRUE(withKey->connect());
        auto delegate = std::make_shared<ScriptedDelegate>();
        delegate->keyboardAnswers = [&](const QStringList& prompts) {
            return std::pair<qint64, QStringList>(0, QStringList(prompts.size(), answer));
        };
        auto interactive = tunnelTo(server);
        interactive->setTunnelDelegate(delegate);
        ASSERT_TRUE(interactive->connect());
        auto failing = tunnelTo(server);
        failing->setSshPassword(QStringLiteral("not-the-password-42"));
        EXPECT_FALSE(failing->connect());
        failing->appendLog();
    }
    const QString folder = QBChilkatSSHTunnelHelper::rootLogFolder();
    EXPECT_TRUE(folder.startsWith(log.path()));
    // In Qt's permission flags each hex digit is one class of user, and the last two are group and
    // others. A folder readable by its group has 0x0040 set and would fail.
    EXPECT_EQ(QFileInfo(folder).permissions() & 0x0077, 0);
    EXPECT_EQ(QFileInfo(QFileInfo(folder).path()).permissions() & 0x0077, 0);
    int debugLogs = 0;
    for (const auto& [path, text] : log.files()) {
        if (path.endsWith(QStringLiteral("-debug.txt")))
            ++debugLogs;
        EXPECT_EQ(QFileInfo(path).permissions() & 0x0077, 0) << path.toStdString();
        for (const QString& secret : {server.password, KeyPassphrase, QStringLiteral("not-the-password-42")})
            EXPECT_FALSE(text.contains(secret.toUtf8())) << path.toStdString();
    }
    // One debug log for each of the four attempts, the failed one included. The count also shows
    // that the search above had files to look at.
    EXPECT_EQ(debugLogs, 4);
    for (const QString& line : log.lines()) {
        for (const QString& secret : {server.password, KeyPassphrase, QStringLiteral("not-the-password-42")})
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
    }
    // The log gives the length of an answer and not its text: for an answer of eight characters it
    // ends in "length 8."
    EXPECT_TRUE(log.contains(QStringLiteral("sending ContinueKeyboardAuth response length %1.").arg(answer.size())));
}

TEST(QBChilkatSSHTunnelHelper, RandomNumbersStayInRange)
{
    // Both ends belong to the range, so equal ends leave a single possible value.
    EXPECT_EQ(QBChilkatSSHTunnelHelper::randomNumberBetween(7, 7), 7);
    bool sawLow = false;
    bool sawHigh = false;
    // With four possible values, 2000 draws make it practically impossible for an even generator
    // to miss either end.
    for (int i = 0; i < 2000; ++i) {
        const qint64 value = QBChilkatSSHTunnelHelper::randomNumberBetween(1024, 1027);
        ASSERT_GE(value, 1024);
        ASSERT_LE(value, 1027);
        sawLow = sawLow || value == 1024;
        sawHigh = sawHigh || value == 1027;
    }
    EXPECT_TRUE(sawLow && sawHigh);
}

// A pooled tunnel is shared by every client of its connection: each
// connecting thread sets its own question handler while others read it.
TEST(QBChilkatSSHTunnelHelperConcurrency, QuestionHandlerIsSetAndReadFromManyThreads)
{
    // Nothing connects here; the test is about setting and reading the delegate while other
    // threads do the same.
    QBChilkatSSHTunnelHelper tunnel(true);
    std::vector<std::shared_ptr<QBChilkatSSHTunnelDelegate>> delegates;
    for (int index = 0; index < 4; ++index)
        delegates.push_back(std::make_shared<QBChilkatSSHTunnelDelegate>());
    std::atomic<int> foreign{0};
    std::vector<std::thread> threads;
    for (int index = 0; index < 4; ++index) {
        // Four writers and four readers run 20000 rounds each. The vector of delegates is complete
        // before the first thread starts and is not changed afterwards, so they can all read it
        // without a lock.
        threads.emplace_back([&, index] {
            for (int round = 0; round < 20000; ++round)
                tunnel.setTunnelDelegate(delegates[size_t(index)]);
        });
        threads.emplace_back([&] {
            for (int round = 0; round < 20000; ++round) {
                const auto delegate = tunnel.tunnelDelegate();
                // A reader may run before the first writer and see null, which is allowed. A
                // pointer that is neither null nor one of the four would mean a torn read.
                if (delegate && std::find(delegates.begin(), delegates.end(), delegate) == delegates.end())
                    ++foreign;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(foreign.load(), 0);
    // Which delegate remains depends on how the threads were scheduled, so it just has to be one
    // of the four.
    const auto last = tunnel.tunnelDelegate();
    EXPECT_NE(std::find(delegates.begin(), delegates.end(), last), delegates.end());
}

// Every attempt and key load writes logs; only the newest few stay.
TEST(QBSSHLogFiles, OnlyTheNewestLogsAreKept)
{
    LogAndTemporaryFolder log;
    const auto write = [](const QString& path, const QDateTime& when) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write("line\n");
        // Closing flushes the text before the time is set; a later write would move the
        // modification time to the present. The file is then opened again because setFileTime
        // needs an open file.
        file.close();
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    };
    const QString folder = QBChilkatSSHTunnelHelper::rootLogFolder();
    const QString other = QDir(folder).filePath(QStringLiteral("notes.txt"));
    // Older than every log but not named like one, so it must survive: age alone is no reason to
    // delete a file.
    write(other, QDateTime::currentDateTimeUtc().addDays(-30));

    // Times start an hour back and rise by one second per round, which gives a clear order by age
    // with no file dated in the future.
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-3600);
    QStringList attempts;
    QStringList keyLogs;
    for (int i = 0; i < 25; ++i) {
        // No cleanup is called in this test; asking for new log paths is what removes the old
        // files. The 25 rounds must stay above keptAttempts, or nothing would need removing.
        const QBSSHLogFiles::AttemptLogs logs = QBSSHLogFiles::newAttemptLogs();
        write(logs.debugLog, start.addSecs(i));
        write(logs.tunnelLog, start.addSecs(i));
        attempts << logs.debugLog;
        const QString keyLog = QBSSHLogFiles::newKeyLogPath();
        write(keyLog, start.addSecs(i));
        keyLogs << keyLog;
    }
    const QStringList keptDebug = QDir(folder).entryList({QStringLiteral("*-debug.txt")}, QDir::Files);
    const QStringList keptTunnel = QDir(folder).entryList({QStringLiteral("*-tunnel.txt")}, QDir::Files);
    EXPECT_EQ(keptDebug.size(), QBSSHLogFiles::keptAttempts);
    EXPECT_EQ(keptTunnel.size(), QBSSHLogFiles::keptAttempts);
    for (int i = 0; i < attempts.size(); ++i) {
        // If keptAttempts were 10, indexes 15 to 24 would have to exist and 0 to 14 be gone. Key
        // logs follow the same rule, and both lists share the index.
        const bool newest = i >= attempts.size() - QBSSHLogFiles::keptAttempts;
        EXPECT_EQ(QFile::exists(attempts.at(i)), newest) << i;
        EXPECT_EQ(QFile::exists(keyLogs.at(i)), newest) << i;
    }
    EXPECT_TRUE(QFile::exists(other));
}
