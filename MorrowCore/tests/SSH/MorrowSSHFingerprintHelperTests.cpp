/*
 * Tests the store of known SSH host keys, which lives in the user defaults as a map from
 * "host:port" to keys. Tests add or replace keys through the static methods, or write raw values
 * with storeRaw, then read back through keys. The store outlasts a test, so the fixture empties it
 * before and after each one.
 */
#include "SSH/MorrowSSHFingerprintHelper.h"

#include <QBCore/Platform/QBUserDefaults.h>
#include <QBCore/SSH/QBChilkatSSHTunnelHelper.h>

#include <gtest/gtest.h>

namespace {

class MorrowSSHFingerprintHelperTests : public ::testing::Test {
protected:
    void SetUp() override { MorrowSSHFingerprintHelper::clearAllFingerprints(); }
    void TearDown() override { MorrowSSHFingerprintHelper::clearAllFingerprints(); }

    // A new tunnel object per call means the answer cannot come from state kept in an earlier
    // tunnel.
    QStringList keys(const QString& host, quint64 port)
    {
        QBChilkatSSHTunnelHelper tunnel;
        return helper.SSHTunnelKeysForHost(tunnel, host, port);
    }

    void storeRaw(const QString& key, const QVariant& value)
    {
        auto& defaults = QBUserDefaults::standardUserDefaults();
        // Reads the map, adds to it and writes the whole back, so entries of other hosts stay;
        // without a stored map toMap gives an empty one to start from.
        QVariantMap knownHosts = defaults.objectForKey(MorrowSSHFingerprintHelper::knownHostsKey()).toMap();
        knownHosts.insert(key, value);
        defaults.setObject(knownHosts, MorrowSSHFingerprintHelper::knownHostsKey());
    }

    MorrowSSHFingerprintHelper helper;
};

} // namespace

TEST_F(MorrowSSHFingerprintHelperTests, TrustedKeysAccumulateOncePerHost)
{
    EXPECT_TRUE(keys(QStringLiteral("jump"), 22).isEmpty());
    // Port 0 counts as 22, so this key is found under port 22 below.
    MorrowSSHFingerprintHelper::SSHTunnelAddKey(QStringLiteral("aa"), QStringLiteral("jump"), 0);
    EXPECT_EQ(keys(QStringLiteral("jump"), 22), QStringList{QStringLiteral("aa")});
    MorrowSSHFingerprintHelper::SSHTunnelAddKey(QStringLiteral("bb"), QStringLiteral("jump"), 22);
    MorrowSSHFingerprintHelper::SSHTunnelAddKey(QStringLiteral("bb"), QStringLiteral("jump"), 22);
    EXPECT_EQ(keys(QStringLiteral("jump"), 0), (QStringList{QStringLiteral("aa"), QStringLiteral("bb")}));
    EXPECT_TRUE(keys(QStringLiteral("jump"), 2222).isEmpty());

    MorrowSSHFingerprintHelper::SSHTunnelReplaceKeys(QStringLiteral("cc"), QStringLiteral("jump"), 22);
    EXPECT_EQ(keys(QStringLiteral("jump"), 22), QStringList{QStringLiteral("cc")});
    MorrowSSHFingerprintHelper::clearAllFingerprints();
    EXPECT_TRUE(keys(QStringLiteral("jump"), 22).isEmpty());
}

TEST_F(MorrowSSHFingerprintHelperTests, ValuesOfEarlierVersions)
{
    storeRaw(QStringLiteral("old:22"), QStringLiteral("single"));
    EXPECT_EQ(keys(QStringLiteral("old"), 22), QStringList{QStringLiteral("single")});
    MorrowSSHFingerprintHelper::SSHTunnelAddKey(QStringLiteral("second"), QStringLiteral("old"), 22);
    EXPECT_EQ(keys(QStringLiteral("old"), 22), (QStringList{QStringLiteral("single"), QStringLiteral("second")}));

    storeRaw(QStringLiteral("bytes:22"), QByteArray("from-data"));
    EXPECT_EQ(keys(QStringLiteral("bytes"), 22), QStringList{QStringLiteral("from-data")});

    // A number is no form of key: it reads as an empty list, and adding a key replaces it, where
    // the plain string above was kept as the first entry.
    storeRaw(QStringLiteral("odd:22"), 42);
    EXPECT_TRUE(keys(QStringLiteral("odd"), 22).isEmpty());
    MorrowSSHFingerprintHelper::SSHTunnelAddKey(QStringLiteral("new"), QStringLiteral("odd"), 22);
    EXPECT_EQ(keys(QStringLiteral("odd"), 22), QStringList{QStringLiteral("new")});
}

TEST(MorrowSSHFingerprintHelperInstallTests, InstalledAsTheTunnelsStore)
{
    // The test installs nothing itself, so the delegate must be in place already; a null one or
    // one of another type makes the cast null.
    EXPECT_TRUE(std::dynamic_pointer_cast<MorrowSSHFingerprintHelper>(QBChilkatSSHTunnelHelper::fingerprintDelegate()));
}
