/*
 * Checks the string store on top of the keyring against running services, both when it answers and
 * when it cannot. The fixture tests write under a random service name and clear it afterwards. The
 * tests for a missing bus and for an absent, locked, stopped or restarted keyring run in a child
 * process, because the session bus is bound once per process. In that child check() counts the
 * failures, and the count becomes the exit code the parent expects to be 0.
 */
#include "Keychain/QBCloudStorage.h"
#include "Logging/QBLogHelper.h"
#include "Platform/QBError.h"
#include "Platform/QBKeychain.h"
#include "Platform/QBSystemLog.h"

#include "MorrowTestSupport.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Each test keeps its items under a service of its own, so tests running in
// parallel against the one keyring never see each other's items.
QString uniqueService()
{
    return QStringLiteral("com.morrow.bench.tests.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Texts distinctive enough that finding one in a file means it was written there; the scan of the
// config and data folders depends on that.
const QString kSecretOne = QStringLiteral("s3cr3t-Zq81-pass\u00e9");
const QString kSecretTwo = QStringLiteral("s3cr3t-Zq82-other");

// Describes one item for direct keyring calls, with which the tests look at or prepare items
// without going through QBCloudStorage.
QBKeychainQuery accountQuery(const QString& service, const QString& account, QBKeychainSynchronizable sync)
{
    QBKeychainQuery query;
    query.service = service;
    query.account = account;
    query.synchronizable = sync;
    return query;
}

class QBCloudStorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MORROW_REQUIRE_SERVER("MORROW_TEST_KEYRING");
    }
    void TearDown() override
    {
        // Account and the other fields keep their defaults, so the query is tied to the service
        // and not to one item.
        QBKeychainQuery everything;
        everything.service = service;
        QBKeychain::remove(everything);
    }

    // gtest builds a new fixture object for each test, so this name is new each time, and the
    // cleanup uses the same name as the test.
    const QString service = uniqueService();
};

} // namespace

TEST_F(QBCloudStorageTest, ProbeWritesItsItemOnceAndThenOnlyReads)
{
    const QBCloudStorage storage = QBCloudStorage::cloudStorageWithServiceName(service, QString());
    // Without this, the marker read below could have been there before the probe.
    ASSERT_FALSE(QBKeychain::contains(accountQuery(service, QBCloudStorageProbeAccount, QBKeychainSynchronizable::Yes)));

    EXPECT_TRUE(storage.canAccessKeychain());
    QBError error;
    const QString marker = storage.stringForKey(QBCloudStorageProbeAccount, &error);
    EXPECT_FALSE(marker.isEmpty()) << error.localizedDescription().toStdString();

    // A second probe answers from the stored item: a write would restore the marker.
    ASSERT_TRUE(storage.setString(QStringLiteral("changed elsewhere"), QBCloudStorageProbeAccount));
    EXPECT_TRUE(storage.canAccessKeychain());
    EXPECT_EQ(storage.stringForKey(QBCloudStorageProbeAccount), QStringLiteral("changed elsewhere"));
}

TEST_F(QBCloudStorageTest, WritesReplaceReadsAndRemovesDelete)
{
    const QBCloudStorage storage(service, QString());
    QBError error;
    // No item gives a null string together with itemNotFound; an item with empty data, further
    // down, gives a null string and no error. Only the error tells the two apart.
    EXPECT_TRUE(storage.stringForKey(QStringLiteral("never-written"), &error).isNull());
    EXPECT_EQ(error.code(), QBKeychainStatus::itemNotFound);
    EXPECT_EQ(error.domain(), QBKeychainErrorDomain);

    ASSERT_TRUE(storage.setString(kSecretOne, QStringLiteral("key"), &error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(storage.stringForKey(QStringLiteral("key")), kSecretOne);
    ASSERT_TRUE(storage.setString(kSecretTwo, QStringLiteral("key")));
    EXPECT_EQ(storage.stringForKey(QStringLiteral("key")), kSecretTwo);
    // Replaced in place: adding the same item again is a duplicate.
    QBError duplicate;
    // Same service, account and synchronizable flag as the item setString stored, so the add must
    // collide with it.
    EXPECT_FALSE(QBKeychain::add(accountQuery(service, QStringLiteral("key"), QBKeychainSynchronizable::Yes), "x", &duplicate));
    EXPECT_EQ(duplicate.code(), QBKeychainStatus::duplicateItem);

    // Empty data reads as no value.
    ASSERT_TRUE(storage.setString(QStringLiteral(""), QStringLiteral("empty")));
    // Cleared because the slot still holds an earlier itemNotFound, which would fail the isNull
    // check below.
    error = QBError();
    EXPECT_TRUE(storage.stringForKey(QStringLiteral("empty"), &error).isNull());
    EXPECT_TRUE(error.isNull());

    EXPECT_TRUE(storage.removeObjectForKey(QStringLiteral("key")));
    error = QBError();
    EXPECT_TRUE(storage.stringForKey(QStringLiteral("key"), &error).isNull());
    EXPECT_EQ(error.code(), QBKeychainStatus::itemNotFound);
    error = QBError();
    // Removing is not silent about a missing item: the second call answers false and says why.
    EXPECT_FALSE(storage.removeObjectForKey(QStringLiteral("key"), &error));
    EXPECT_EQ(error.code(), QBKeychainStatus::itemNotFound);
}

TEST_F(QBCloudStorageTest, MissingServiceKeyOrValueIsABadArgument)
{
    const QBCloudStorage storage(service, QString());
    // Braces are needed: with round brackets this line would declare a function instead of an
    // object.
    const QBCloudStorage noService{QString(), QString()};
    // Takes the error by reference on purpose of order: the call that fills it stands in the same
    // argument list, and a copy could be made before that call has run.
    const auto expectBadArgument = [](const char* what, bool result, const QBError& error) {
        EXPECT_FALSE(result) << what;
        EXPECT_EQ(error.code(), QBKeychainStatus::badArguments) << what;
    };
    QBError error;
    expectBadArgument("read", !storage.stringForKey(QString(), &error).isNull(), error);
    error = QBError();
    expectBadArgument("write", storage.setString(QStringLiteral("v"), QString(), &error), error);
    error = QBError();
    // A null value is refused, whereas the empty but non-null text in the test above is stored.
    expectBadArgument("write nil", storage.setString(QString(), QStringLiteral("k"), &error), error);
    error = QBError();
    expectBadArgument("remove", storage.removeObjectForKey(QString(), &error), error);
    error = QBError();
    expectBadArgument("no service", noService.setString(QStringLiteral("v"), QStringLiteral("k"), &error), error);
    // The refused calls must not have left an item under the null account either.
    EXPECT_FALSE(QBKeychain::contains(accountQuery(service, QString(), QBKeychainSynchronizable::Any)));
}

TEST_F(QBCloudStorageTest, OnlySynchronisableItemsOfTheGroupAreSeen)
{
    // Placed in the keyring directly and marked as not synchronizable, so the store must not find
    // it.
    ASSERT_TRUE(QBKeychain::add(accountQuery(service, QStringLiteral("k"), QBKeychainSynchronizable::No), "local"));
    const QBCloudStorage storage(service, QString());
    QBError error;
    EXPECT_TRUE(storage.stringForKey(QStringLiteral("k"), &error).isNull());
    EXPECT_EQ(error.code(), QBKeychainStatus::itemNotFound);
    ASSERT_TRUE(storage.setString(QStringLiteral("cloud"), QStringLiteral("k")));
    EXPECT_EQ(storage.stringForKey(QStringLiteral("k")), QStringLiteral("cloud"));
    // The flag is part of an item's identity: the store has added a second "k" beside the local
    // one and left that one unchanged.
    EXPECT_EQ(QBKeychain::copyData(accountQuery(service, QStringLiteral("k"), QBKeychainSynchronizable::No)),
              QByteArray("local"));

    const QBCloudStorage groupA(service, QStringLiteral("team.groupA"));
    const QBCloudStorage groupB(service, QStringLiteral("team.groupB"));
    ASSERT_TRUE(groupA.setString(QStringLiteral("in A"), QStringLiteral("grouped")));
    // The same service and key in another group is a different item, so nothing is found.
    EXPECT_TRUE(groupB.stringForKey(QStringLiteral("grouped")).isNull());
    EXPECT_EQ(groupA.stringForKey(QStringLiteral("grouped")), QStringLiteral("in A"));
    // Without a group the query is not narrowed to one.
    EXPECT_EQ(storage.stringForKey(QStringLiteral("grouped")), QStringLiteral("in A"));
}

TEST_F(QBCloudStorageTest, ConcurrentCallersAreServed)
{
    const QBCloudStorage storage(service, QString());
    std::vector<std::unique_ptr<QThread>> threads;
    // The threads only count; the one expectation runs on the test's own thread after they have
    // ended.
    std::atomic<int> failures{0};
    for (int i = 0; i < 4; ++i) {
        // i is captured by value because the loop changes it while threads run. The rest goes by
        // reference, which holds since the threads are waited for before these locals end.
        threads.emplace_back(QThread::create([&, i] {
            // Every thread has a key of its own, so a value that differs can't come from another
            // thread's regular write.
            const QString key = QStringLiteral("key%1").arg(i);
            for (int round = 0; round < 3; ++round) {
                const QString value = QStringLiteral("v%1-%2").arg(i).arg(round);
                if (!storage.setString(value, key) || storage.stringForKey(key) != value)
                    ++failures;
            }
        }));
        threads.back()->start();
    }
    // Needed before the vector goes away: destroying a QThread that is still running aborts the
    // process.
    for (auto& thread : threads)
        thread->wait();
    EXPECT_EQ(failures.load(), 0);
}

TEST_F(QBCloudStorageTest, SecretsNeverReachConfigOrDataFiles)
{
    const QBCloudStorage storage(service, QString());
    ASSERT_TRUE(storage.setString(kSecretOne, QStringLiteral("password")));
    ASSERT_TRUE(storage.setString(kSecretTwo, QStringLiteral("ssh-password")));

    QStringList folders;
    for (const auto location : {QStandardPaths::AppConfigLocation, QStandardPaths::GenericConfigLocation,
                                QStandardPaths::AppDataLocation, QStandardPaths::GenericDataLocation,
                                QStandardPaths::CacheLocation})
        folders << QStandardPaths::writableLocation(location);
    // The keyring's own files are encrypted with its password.
    folders << MorrowTest::serverAddress("MORROW_TEST_KEYRING_DIR");
    for (const QString& folder : folders) {
        // writableLocation gives an empty string when it cannot determine a folder, and then there
        // is nothing to scan.
        if (folder.isEmpty())
            continue;
        // Hidden is asked for explicitly, as dot files would otherwise be passed over.
        QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray content = file.readAll();
            for (const QString& secret : {kSecretOne, kSecretTwo})
                EXPECT_FALSE(content.contains(secret.toUtf8())) << file.fileName().toStdString();
        }
    }
}

namespace {

// A bus and keyring of the test's own, which it can stop and start again.
class OwnKeyring {
public:
    // Writes a bus configuration, starts dbus-daemon with it and reads the address the daemon
    // prints. If a step fails the address stays empty, so callers must check address() before
    // using the object.
    OwnKeyring()
    {
        QFile config(m_folder.filePath(QStringLiteral("bus.conf")));
        if (!config.open(QIODevice::WriteOnly))
            return;
        config.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                                    "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">"
                                    "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                                    "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                    "<allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                                    "</policy></busconfig>")
                         .arg(m_folder.path())
                         .toUtf8());
        // Closed first so that the daemon finds the complete text on disk.
        config.close();
        // --nofork keeps the daemon as our direct child, so the destructor's kill reaches it.
        // --print-address=1 sends the address to standard output, where readLine picks it up.
        m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config.fileName(),
                                                    QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (m_bus.waitForReadyRead(10000))
            m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
    }
    // The keyring is a client of the bus and goes first. Waiting after the kill means no process
    // is left running when the QProcess members are destroyed.
    ~OwnKeyring()
    {
        stopKeyring();
        m_bus.kill();
        m_bus.waitForFinished();
    }

    QString address() const { return m_address; }

    // True means that the process has started, not that it answers yet; follow it with
    // waitForService. After stopKeyring it can be called again.
    bool startKeyring()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The daemon gets the private bus and keeps its data inside the temporary folder, so the
        // user's own keyring is not touched and the items outlast a restart.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_folder.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder.path());
        m_keyring.setProcessEnvironment(environment);
        m_keyring.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_keyring.start(QStringLiteral("gnome-keyring-daemon"),
                        {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
        if (!m_keyring.waitForStarted(10000))
            return false;
        // Without an event loop the password only leaves the buffer when waited for.
        m_keyring.write("own-keyring-password");
        m_keyring.waitForBytesWritten(10000);
        // With --unlock the daemon reads the password up to the end of its input, so it would go
        // on waiting if the channel stayed open.
        m_keyring.closeWriteChannel();
        return true;
    }

    // Does nothing when no daemon runs, so the destructor may call it after a test already has.
    // The wait lets the same QProcess be started again.
    void stopKeyring()
    {
        if (m_keyring.state() == QProcess::NotRunning)
            return;
        m_keyring.kill();
        m_keyring.waitForFinished();
    }

private:
    // Keep this path short: the bus socket is created in it, and Linux limits a socket path to 108
    // bytes. Declared first, so the folder is removed after the processes using it are gone.
    QTemporaryDir m_folder{QStringLiteral("/tmp/kr-XXXXXX")};
    QProcess m_bus;
    QProcess m_keyring;
    QString m_address;
};

int failures = 0;

// Takes the place of EXPECT in the child process, where a failed expectation would not reach the
// parent. It does not stop the run, so callers return by themselves where going on makes no sense.
void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "FAILED: %s\n", what);
        ++failures;
    }
}

// Every call of the store fails at once with the clear error.
void checkUnavailable(const QBCloudStorage& storage, const char* when)
{
    std::fprintf(stderr, "checking %s\n", when);
    // One clock for the whole series: the calls together must stay under 2000 ms, so none may sit
    // out a reply timeout.
    QElapsedTimer timer;
    timer.start();
    QBError error;
    check(storage.stringForKey(QStringLiteral("k"), &error).isNull(), "read fails");
    check(error.code() == QBKeychainStatus::notAvailable, "read: not available");
    check(error.localizedDescription().contains(QStringLiteral("No keyring service is running")), "read: clear text");
    // Emptied before the next call, or the code left by the last one could satisfy the check.
    error = QBError();
    check(!storage.setString(QStringLiteral("v"), QStringLiteral("k"), &error), "write fails");
    check(error.code() == QBKeychainStatus::notAvailable, "write: not available");
    error = QBError();
    check(!storage.removeObjectForKey(QStringLiteral("k"), &error), "remove fails");
    check(error.code() == QBKeychainStatus::notAvailable, "remove: not available");
    check(!storage.canAccessKeychain(), "probe answers false");
    // Bad arguments are told apart without asking any service.
    error = QBError();
    storage.stringForKey(QString(), &error);
    check(error.code() == QBKeychainStatus::badArguments, "nil key: bad argument");
    check(timer.elapsed() < 2000, "all calls returned at once");
}

// Asks every 100 ms for up to 10 seconds. An error such as itemNotFound counts as an answer too,
// since a service must be there to give it; just notAvailable means to keep waiting.
bool waitForService(const QBCloudStorage& storage)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        QBError error;
        storage.stringForKey(QStringLiteral("k"), &error);
        if (error.code() != QBKeychainStatus::notAvailable)
            return true;
        QThread::msleep(100);
    }
    return false;
}

// Takes one keyring through its states in order: absent, running, locked, stopped, restarted. The
// value written while it runs is looked for at the end, so the steps depend on each other. Returns
// 0 if no check failed, for use as the exit code.
int runWithoutService()
{
    QBSetBeingUnitTested(true);
    // The failures provoked here are expected, so their log lines are dropped.
    QBSystemLog::setSink([](const QString&) {});
    const QBCloudStorage storage(uniqueService(), QString());

    // The session bus connection is made once per process: this is the only bus it sees.
    OwnKeyring keyring;
    check(!keyring.address().isEmpty(), "own bus started");
    // check() has only counted the failure. Going on without an address would not test the private
    // bus.
    if (keyring.address().isEmpty())
        return 1;
    // Has to precede the first call on the store, since the connection keeps the address it was
    // opened with.
    qputenv("DBUS_SESSION_BUS_ADDRESS", keyring.address().toUtf8());
    checkUnavailable(storage, "a bus without a keyring");

    check(keyring.startKeyring(), "keyring started");
    check(waitForService(storage), "keyring answers");
    check(storage.setString(QStringLiteral("v"), QStringLiteral("k")), "write with the keyring running");
    check(storage.canAccessKeychain(), "probe with the keyring running");

    // A locked keyring is never unlocked by asking the user: calls fail at once.
    QProcess lock;
    // dbus-send inherits the address set above and so locks the keyring on the private bus, from
    // outside the store.
    lock.start(QStringLiteral("dbus-send"),
               {QStringLiteral("--session"), QStringLiteral("--print-reply"), QStringLiteral("--dest=org.freedesktop.secrets"),
                QStringLiteral("/org/freedesktop/secrets"), QStringLiteral("org.freedesktop.Secret.Service.Lock"),
                QStringLiteral("array:objpath:/org/freedesktop/secrets/collection/login")});
    // The exit code is meaningful only once the process has finished, so the wait comes first.
    check(lock.waitForFinished(10000) && lock.exitCode() == 0, "keyring locked");
    QElapsedTimer timer;
    timer.start();
    QBError error;
    check(storage.stringForKey(QStringLiteral("k"), &error).isNull(), "locked: read fails");
    check(error.code() == QBKeychainStatus::interactionNotAllowed, "locked: read not allowed");
    error = QBError();
    check(!storage.setString(QStringLiteral("w"), QStringLiteral("k"), &error), "locked: update fails");
    check(error.code() == QBKeychainStatus::interactionNotAllowed, "locked: update not allowed");
    error = QBError();
    // "k" exists and "new key" does not, so the two writes cover both replacing and adding an
    // item.
    check(!storage.setString(QStringLiteral("w"), QStringLiteral("new key"), &error), "locked: add fails");
    check(error.code() == QBKeychainStatus::interactionNotAllowed, "locked: add not allowed");
    check(timer.elapsed() < 2000, "locked: all calls returned at once");

    keyring.stopKeyring();
    // The bus itself is still up, so the error must go back from "not allowed" to "not available".
    checkUnavailable(storage, "the keyring stopped");

    // A restarted service is picked up again.
    check(keyring.startKeyring(), "keyring restarted");
    check(waitForService(storage), "restarted keyring answers");
    // The data folder and password are the same as before, so the item must be readable again.
    // Reading "v" also shows that the refused write of "w" changed nothing.
    check(storage.stringForKey(QStringLiteral("k")) == QStringLiteral("v"), "value kept across the restart");
    return failures == 0 ? 0 : 1;
}

// The address names a socket that does not exist, so connecting fails. It is set before any
// keyring call, as the process will not connect a second time.
int runWithoutBus()
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/morrow-bus");
    QBSetBeingUnitTested(true);
    QBSystemLog::setSink([](const QString&) {});
    checkUnavailable(QBCloudStorage(uniqueService(), QString()), "no session bus");
    return failures == 0 ? 0 : 1;
}

} // namespace

// These run in a child process: the session bus is bound once per process.
TEST(QBCloudStorageUnavailable, WithoutASessionBusEveryCallFailsAtOnce)
{
    // _Exit ends the child with the result as its exit code and skips static destructors and exit
    // handlers. The empty pattern accepts any output on stderr.
    EXPECT_EXIT(std::_Exit(runWithoutBus()), ::testing::ExitedWithCode(0), "");
}

TEST(QBCloudStorageUnavailable, LockedOrStoppedKeyringFailsAtOnceAndARestartedOneServesAgain)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_KEYRING");
    EXPECT_EXIT(std::_Exit(runWithoutService()), ::testing::ExitedWithCode(0), "");
}
