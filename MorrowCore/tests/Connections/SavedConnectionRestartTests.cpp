/*
 * Proves that saved connections outlive the process that wrote them and that their passwords stay
 * out of files. The parent test starts its own executable twice, first to write and then to read,
 * and passes the step, the keychain service names and a random secret through environment
 * variables. Between the two runs it searches the places where settings and data are kept for the
 * secret. The child test does the saving or the checking and skips itself in an ordinary run. At
 * the end the parent clears the keychain services it used.
 */
#include "Connections/MorrowConnectionGroup.h"
#include "Connections/MorrowConnectionGroupHelper.h"
#include "Connections/MorrowConnectionPersistance.h"
#include "Connections/MorrowConnectionStores.h"
#include <MorrowHelpers/Connections/SQLRemovedConnectionHelper.h>
#include "MorrowTestSupport.h"
#include <QBCore/Platform/QBCloudFolder.h>
#include <QBCore/Platform/QBKeychain.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include "SSH/MorrowSSHTunnelModel.h"
#include "TestRecentConnections.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>

#include <gtest/gtest.h>

using namespace ConnectionsTest;

// A saved list written by one process is read by the next one, against the
// real keyring, and no password reaches a file outside it.

namespace {

// Names of the environment variables that link parent and child; both sides must use the same
// ones.
const char* kStep = "MORROW_RESTART_STEP";
const char* kCloud = "MORROW_RESTART_CLOUD";
const char* kLocal = "MORROW_RESTART_LOCAL";
const char* kSecret = "MORROW_RESTART_SECRET";

// An unset variable reads as empty text, which is how the child test recognises an ordinary run.
QString environment(const char* name)
{
    return qEnvironmentVariable(name);
}

// The standard stores, except for keychain services of this test.
void useRestartStores()
{
    MorrowConnectionStores stores = MorrowConnectionStores::standardStores();
    // Both children get the same names from the parent, so the second one finds what the first one
    // stored.
    stores.cloudStorage = QBCloudStorage(environment(kCloud), QString());
    stores.localServiceName = environment(kLocal);
    stores.secureDetailsStorage = QBCloudStorage(environment(kCloud) + QStringLiteral(".secure"), QString());
    // The stores keep a plain pointer to this helper, so it must outlive the function. Being
    // static, it is built on the first call, with the storage of that call.
    static SQLRemovedConnectionHelper removed(stores.cloudStorage, QBUserDefaults::standardUserDefaults());
    stores.removedConnections = &removed;
    MorrowConnectionStores::setCurrent(stores);
}

// Runs one step in a new process and tells whether it truly passed. The output is filled in on
// failure too, so the caller can print it.
bool runStep(const QString& step, const QStringList& extra, QString* output)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Inherited sharding could leave the child with nothing to run: with two shards and index 1,
    // its single test would belong to shard 0.
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    env.insert(QString::fromLatin1(kStep), step);
    // The list holds names and values in turn, so six entries set three variables, at i = 0, 2 and
    // 4. A name left without a value at the end is ignored.
    for (qsizetype i = 0; i + 1 < extra.size(); i += 2)
        env.insert(extra[i], extra[i + 1]);
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=SavedConnectionRestartStep.Run"), QStringLiteral("--gtest_color=no")});
    // Waits up to two minutes; a child that fails to start or runs longer counts as failed.
    const bool finished = child.waitForFinished(120000);
    *output = QString::fromUtf8(child.readAll());
    // The exit code alone is not enough, because a skipped test also ends with 0 but reports 0
    // tests passed. Colours are turned off above so that this text stays in one piece.
    return finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
        && output->contains(QStringLiteral("[  PASSED  ] 1 test"));
}

// Lists the files under a folder that contain one of the secrets as plain UTF-8 text. A file
// holding two of them is listed twice, and a folder that does not exist gives an empty list.
QStringList filesHolding(const QString& root, const QStringList& secrets)
{
    QStringList found;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // Files over 64 MiB (67,108,864 bytes) and those that cannot be opened are not searched.
        if (file.size() > 64 * 1024 * 1024 || !file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray data = file.readAll();
        for (const QString& secret : secrets) {
            if (data.contains(secret.toUtf8()))
                found << path;
        }
    }
    return found;
}

} // namespace

// Run only as a child of the test below.
TEST(SavedConnectionRestartStep, Run)
{
    const QString step = environment(kStep);
    if (step.isEmpty())
        GTEST_SKIP() << "runs as a child process of SavedConnectionRestart";
    // Classes and stores are put in place before the persistence object is used, so that it works
    // on this test's services.
    registerTestClasses();
    useRestartStores();
    MorrowConnectionPersistance& persistance = MorrowConnectionPersistance::sharedInstance();
    const QString secret = environment(kSecret);
    if (step == QStringLiteral("write")) {
        // Earlier runs left their groups in the shared test defaults.
        QBUserDefaults::standardUserDefaults().removeObjectForKey(MorrowConnectionGroupHelper::connectionGroupsKey());
        QBUserDefaults::standardUserDefaults().removeObjectForKey(MorrowConnectionGroupHelper::removedConnectionGroupsKey());
        // The fixed ids let the reading process ask for the same connections.
        auto mysql = makeConnection(QStringLiteral("MySQLRecentConnection"), QStringLiteral("mysql.local"), QStringLiteral("RESTART-1"));
        mysql->setRememberPassword(true);
        // Each password gets its own ending, so the reading step can tell one field from another.
        mysql->setPassword(secret + QStringLiteral("-db"));
        auto postgres = makeConnection(QStringLiteral("PostgresRecentConnection"), QStringLiteral("pg.local"), QStringLiteral("RESTART-2"));
        auto tunnel = std::make_shared<MorrowSSHTunnelModel>();
        tunnel->setSshHost(QStringLiteral("bastion"));
        tunnel->setRememberPassword(true);
        tunnel->setSshPassword(secret + QStringLiteral("-ssh"));
        tunnel->setSshPrivateKeyPassword(secret + QStringLiteral("-phrase"));
        postgres->setSshTunnelModel(tunnel);
        postgres->clientKeyPassword = secret + QStringLiteral("-client");
        ASSERT_TRUE(persistance.saveConnection(mysql, nullptr));
        ASSERT_TRUE(persistance.saveConnection(postgres, nullptr));
        // Stores the group list just as it was read, so that the groups are written out as well.
        MorrowConnectionGroupList groups = MorrowConnectionGroupHelper::sharedInstance().groups();
        ASSERT_TRUE(MorrowConnectionGroupHelper::sharedInstance().updateGroups(groups));
        // The duplicate is the third connection that the reading step counts.
        ASSERT_TRUE(persistance.duplicateConnection(mysql));
        persistance.validateConnectionDates();
        // Lets the debounced change stamp and the logs reach their files.
        MorrowTest::pumpEvents(std::chrono::milliseconds(3500));
        // Flushes the settings before the process ends, since the next one can see just what was
        // stored.
        QBUserDefaults::standardUserDefaults().synchronize();
        return;
    }
    // Any step other than write lands here. The three connections are the two saved ones and the
    // duplicate.
    const SQLRecentConnectionList connections = persistance.recentConnections();
    ASSERT_EQ(connections.size(), 3);
    const SQLRecentConnectionPointer mysql = persistance.recentConnectionForId(QStringLiteral("RESTART-1"));
    ASSERT_TRUE(mysql);
    EXPECT_EQ(mysql->password(), secret + QStringLiteral("-db"));
    const auto postgres = std::dynamic_pointer_cast<TestRecentConnection>(persistance.recentConnectionForId(QStringLiteral("RESTART-2")));
    ASSERT_TRUE(postgres);
    EXPECT_EQ(postgres->sshTunnelModel()->sshPassword(), secret + QStringLiteral("-ssh"));
    EXPECT_EQ(postgres->clientKeyPassword, secret + QStringLiteral("-client"));
    const MorrowConnectionGroupPointer group = MorrowConnectionGroupHelper::sharedInstance().groupForConnectionId(QStringLiteral("RESTART-2"));
    ASSERT_TRUE(group);
    // Nothing in the write step names this group, so it is where connections end up by default,
    // the duplicate included.
    EXPECT_EQ(group->groupId(), QStringLiteral("my-connections"));
    EXPECT_EQ(group->groupEntries().size(), 3);
}

TEST(SavedConnectionRestart, TheSavedListSurvivesARestartAndNoPasswordReachesAFile)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_KEYRING");
    const QString cloud = uniqueService(QStringLiteral("restart-cloud"));
    const QString local = uniqueService(QStringLiteral("restart-local"));
    // The UUID adds 32 hex digits to the prefix, so the base secret has 34 characters. A fresh
    // value for each run means that a match in a file comes from this run and not from an older
    // one.
    const QString secret = QStringLiteral("Pw%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    const QStringList extra{QString::fromLatin1(kCloud), cloud, QString::fromLatin1(kLocal), local,
                            QString::fromLatin1(kSecret), secret};
    QString output;
    const bool written = runStep(QStringLiteral("write"), extra, &output);
    EXPECT_TRUE(written) << output.toStdString();

    // Some of these folders lie inside others, so one file may be reported under several roots.
    // The search starts after the writing process has ended.
    QStringList roots{QDir::homePath() + QStringLiteral("/.qttest")};
    for (const auto location : {QStandardPaths::AppConfigLocation, QStandardPaths::GenericConfigLocation,
                                QStandardPaths::AppDataLocation, QStandardPaths::GenericDataLocation,
                                QStandardPaths::CacheLocation, QStandardPaths::AppLocalDataLocation})
        roots << QStandardPaths::writableLocation(location);
    if (!QBCloudFolder::rootPath().isEmpty())
        roots << QBCloudFolder::rootPath();
    const QStringList secrets{secret + QStringLiteral("-db"), secret + QStringLiteral("-ssh"),
                              secret + QStringLiteral("-phrase"), secret + QStringLiteral("-client")};
    // The second search sits in the failure message and therefore runs just when the check fails.
    for (const QString& root : roots)
        EXPECT_TRUE(filesHolding(root, secrets).isEmpty()) << root.toStdString() << ": " << filesHolding(root, secrets).join(u' ').toStdString();

    // Reading makes no sense if nothing was written, and would just add follow-up failures.
    if (written) {
        const bool read = runStep(QStringLiteral("read"), extra, &output);
        EXPECT_TRUE(read) << output.toStdString();
    }
    // The checks above do not stop the test, so this cleanup also runs after a failed step. The
    // .secure ending has to match the one in useRestartStores.
    for (const QString& service : QStringList{cloud, local, cloud + QStringLiteral(".secure")}) {
        QBKeychainQuery everything;
        everything.service = service;
        QBKeychain::remove(everything);
    }
}
