/*
 * Counting finished queries and deciding when to ask for a rating is tested through
 * MorrowRateHelper, which keeps its state in the class and not in an object. Calling setUp again
 * stands for a new start of the application: it takes a store, user defaults and a version, and
 * picks up the values saved before. Each test works on its own defaults file, and the teardown
 * moves the class to a parked store. Order matters within a test, because stored values must be in
 * place before the setUp that reads them.
 */
#include "Rating/MorrowRateHelper.h"

#include "LogCapture.h"
#include "MorrowTestSupport.h"
#include <QBCore/Platform/QBKeychain.h>
#include <QBCore/Platform/QBUserDefaults.h>

#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Outlives every test, so the class state never points at a store that is gone.
QBUserDefaults& parkedDefaults()
{
    // Statics of a function are destroyed in reverse order, so the defaults go before the folder
    // that holds their file.
    static QTemporaryDir folder;
    static QBUserDefaults defaults(folder.filePath(QStringLiteral("parked.ini")));
    return defaults;
}

// TearDown runs before the members are destroyed, so the helper has let go of the address of
// defaults by the time that object ends.
class RateTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Later users start again over the standard stores.
        MorrowRateHelper::setUp({QBCloudStorage(QString(), QString()), &parkedDefaults(), QStringLiteral("0")});
    }

    // No keychain: the counters live in user defaults.
    void start(const QString& version) { MorrowRateHelper::setUp({QBCloudStorage(QString(), QString()), &defaults, version}); }

    // Has to be declared before defaults, whose initializer already asks the folder for a path.
    QTemporaryDir folder;
    QBUserDefaults defaults{folder.filePath(QStringLiteral("defaults.ini"))};
    LogCapture log;
};

TEST_F(RateTest, TenRunsMakeAPrompt)
{
    start(QStringLiteral("2024"));
    EXPECT_EQ(MorrowRateHelper::currentVersion(), 2024);
    // Nine runs stay below the threshold and the tenth reaches it.
    for (int i = 0; i < 9; ++i)
        MorrowRateHelper::increaseQueryCompleteCount();
    EXPECT_FALSE(MorrowRateHelper::shouldRate());
    MorrowRateHelper::increaseQueryCompleteCount();
    EXPECT_TRUE(MorrowRateHelper::shouldRate());
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("queryCompleteCount")), QStringLiteral("10"));

    // Prompting closes the question for this version: shouldRate turns false and further runs are
    // not counted, so the count stays at 10 after an eleventh run.
    MorrowRateHelper::promptToRate();
    EXPECT_EQ(log.events(QStringLiteral("Morrow-UserPromptedToRate")).size(), 1);
    EXPECT_FALSE(MorrowRateHelper::shouldRate());
    MorrowRateHelper::increaseQueryCompleteCount();
    EXPECT_EQ(MorrowRateHelper::queryCompleteCount(), 10);
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("lastRateAppVersion")), QStringLiteral("2024"));

    // The next start of the same version stays closed; a new version opens again with a fresh count.
    start(QStringLiteral("2024"));
    EXPECT_FALSE(MorrowRateHelper::shouldRate());
    start(QStringLiteral("2025"));
    EXPECT_EQ(MorrowRateHelper::queryCompleteCount(), 0);
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("lastSeenAppVersion")), QStringLiteral("2025"));
}

TEST_F(RateTest, TheRateDateWaitsTenDaysFromTheStoredReset)
{
    start(QStringLiteral("7"));
    const QString stored = defaults.stringForKey(QStringLiteral("lastRateDateTimestamp"));
    ASSERT_FALSE(stored.isEmpty());
    // The next start of the same version counts ten days from that reset.
    start(QStringLiteral("7"));
    for (int i = 0; i < 10; ++i)
        MorrowRateHelper::increaseQueryCompleteCount();
    EXPECT_FALSE(MorrowRateHelper::shouldRate());
    // The stored stamp counts seconds from another zero point than QDateTime does, hence the
    // shift. Ten days are added in local time, which keeps the time of day across a daylight
    // saving change.
    const QDateTime expected = QDateTime::fromSecsSinceEpoch(stored.toLongLong() + 978307200).toLocalTime().addDays(10);
    EXPECT_EQ(MorrowRateHelper::earliestPromptDate(), expected);
}

TEST_F(RateTest, VersionsAndBrokenValues)
{
    // The last seen version equals the one started below, since "9 (beta)" is read as 9. The count
    // of zero therefore can't come from a version change; the negative value itself is not
    // accepted.
    defaults.setObject(QStringLiteral("-4"), QStringLiteral("queryCompleteCount"));
    defaults.setObject(QStringLiteral("9"), QStringLiteral("lastSeenAppVersion"));
    defaults.setObject(QStringLiteral("abc"), QStringLiteral("lastRateDateTimestamp"));
    start(QStringLiteral("9 (beta)"));
    EXPECT_EQ(MorrowRateHelper::currentVersion(), 9);
    EXPECT_EQ(MorrowRateHelper::queryCompleteCount(), 0);
    EXPECT_NE(defaults.stringForKey(QStringLiteral("lastRateDateTimestamp")), QStringLiteral("abc"));
    // A version without a leading number counts as 0.
    start(QStringLiteral("beta"));
    EXPECT_EQ(MorrowRateHelper::currentVersion(), 0);
}

TEST_F(RateTest, CountersLiveInTheKeychainWhenItAnswers)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_KEYRING");
    // A random service name keeps the entries of this run apart from those of other runs and of
    // the application.
    const QString service = QStringLiteral("com.morrow.bench.tests.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QBCloudStorage storage(service, QString());
    MorrowRateHelper::setUp({storage, &defaults, QStringLiteral("31")});
    MorrowRateHelper::increaseQueryCompleteCount();
    EXPECT_EQ(storage.stringForKey(QStringLiteral("queryCompleteCount")), QStringLiteral("1"));
    EXPECT_EQ(storage.stringForKey(QStringLiteral("lastSeenAppVersion")), QStringLiteral("31"));
    // Read back from the keychain, not from user defaults.
    defaults.setObject(QStringLiteral("50"), QStringLiteral("queryCompleteCount"));
    MorrowRateHelper::setUp({storage, &defaults, QStringLiteral("31")});
    EXPECT_EQ(MorrowRateHelper::queryCompleteCount(), 1);
    // Only the service is filled in, so the removal covers the entries stored under this run's
    // name and not just one key.
    QBKeychainQuery everything;
    everything.service = service;
    QBKeychain::remove(everything);
}

} // namespace
