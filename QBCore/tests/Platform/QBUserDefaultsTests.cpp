/*
 * Tests the settings store against real files: values are written by one instance, synchronized,
 * and read back by a second one on the same path. Registered defaults serve as a fallback held by
 * the instance and are never counted as stored. Further tests cover the change notifications and
 * the rights on the file and its folder.
 */
#include "Platform/QBNotificationCenter.h"
#include "Platform/QBUserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(QBUserDefaults, RegisteredDefaultsStayApartFromStoredValues)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.ini"));
    {
        QBUserDefaults defaults(path);
        defaults.registerDefaults({{QStringLiteral("ApplicationPreference-Font"), 12}});
        EXPECT_EQ(defaults.integerForKey(QStringLiteral("ApplicationPreference-Font")), 12);
        // The 12 comes from the registered defaults, which must not make the key look stored.
        EXPECT_FALSE(defaults.hasStoredValue(QStringLiteral("ApplicationPreference-Font")));
        defaults.setInteger(14, QStringLiteral("ApplicationPreference-Font"));
        EXPECT_TRUE(defaults.hasStoredValue(QStringLiteral("ApplicationPreference-Font")));
        defaults.synchronize();
    }
    // This instance registers no defaults, so 14 can only come from the file.
    QBUserDefaults reopened(path);
    EXPECT_EQ(reopened.integerForKey(QStringLiteral("ApplicationPreference-Font")), 14);
    reopened.removeObjectForKey(QStringLiteral("ApplicationPreference-Font"));
    // With the stored value gone and no default registered here, nothing is left to fall back on.
    EXPECT_FALSE(reopened.objectForKey(QStringLiteral("ApplicationPreference-Font")).isValid());
}

TEST(QBUserDefaults, KeysWithSlashesAndTypedValuesRoundTrip)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.ini"));
    // Slashes, a percent sequence and a backslash could each be altered by path handling or
    // escaping, so the key must come back character for character.
    const QString key = QStringLiteral("SecurityBookmark-/home/user/a%20b\\c.sqlite");
    const QVariantMap map{{QStringLiteral("a"), 1}, {QStringLiteral("b"), QStringLiteral("x")}};
    {
        QBUserDefaults defaults(path);
        // The length is given because the data starts with a zero byte, where a plain C string
        // would end: two control bytes and four letters make 6.
        defaults.setObject(QByteArray("\x00\x01path", 6), key);
        defaults.setObject(map, QStringLiteral("map"));
        defaults.setBool(true, QStringLiteral("flag"));
        defaults.setDouble(2.5, QStringLiteral("ratio"));
        defaults.synchronize();
    }
    QBUserDefaults reopened(path);
    EXPECT_EQ(reopened.dataForKey(key), QByteArray("\x00\x01path", 6));
    EXPECT_TRUE(reopened.storedKeys().contains(key));
    EXPECT_EQ(reopened.dictionaryForKey(QStringLiteral("map")), map);
    EXPECT_TRUE(reopened.boolForKey(QStringLiteral("flag")));
    EXPECT_DOUBLE_EQ(reopened.doubleForKey(QStringLiteral("ratio")), 2.5);
    EXPECT_TRUE(reopened.dictionaryRepresentation().contains(key));
}

TEST(QBUserDefaults, ChangesAreAnnounced)
{
    QTemporaryDir dir;
    QBUserDefaults defaults(dir.filePath(QStringLiteral("defaults.ini")));
    QStringList keys;
    // The default center is shared by the whole process, so the observation removes the handler,
    // which refers to local keys, when the test ends.
    QBNotificationObservation observation(
        QBNotificationCenter::defaultCenter(),
        QBNotificationCenter::defaultCenter().addObserver(QBUserDefaultsDidChangeNotification, [&](const QBNotification& n) {
            keys << n.userInfo.value(QStringLiteral("key")).toString();
        }));
    defaults.setObject(QStringLiteral("v"), QStringLiteral("k"));
    defaults.removeObjectForKey(QStringLiteral("k"));
    defaults.removeObjectForKey(QStringLiteral("k"));
    // One entry comes from setting k and one from the first removal; the second removal finds
    // nothing to change and stays silent.
    EXPECT_EQ(keys, (QStringList{"k", "k"}));
}

// What the settings hold is the user's: a new file is private from its first
// write on, and an existing file and folder open to others are tightened.
TEST(QBUserDefaults, TheFileIsTheUsersAloneInAFolderOfTheUsersAlone)
{
    const auto mode = [](const QString& path) {
        struct stat info {};
        EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << qPrintable(path);
        return info.st_mode & 07777;
    };
    QTemporaryDir dir;
    // Both folders above the file are missing, so the store has to create them itself.
    const QString fresh = dir.filePath(QStringLiteral("new/com.morrow.bench/defaults.ini"));
    {
        QBUserDefaults defaults(fresh);
        defaults.setObject(QStringLiteral("select secret from t"), QStringLiteral("text"));
        defaults.synchronize();
    }
    EXPECT_EQ(mode(fresh), 0600u);
    EXPECT_EQ(mode(QFileInfo(fresh).absolutePath()), 0700u);

    const QString folder = dir.filePath(QStringLiteral("old"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The mode is set explicitly because what mkpath leaves depends on the umask.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    const QString existing = folder + QStringLiteral("/defaults.ini");
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\nkept=1\n");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(existing).constData(), 0644), 0);
    {
        QBUserDefaults defaults(existing);
        // An entry in the General section is read by its bare key.
        EXPECT_EQ(defaults.integerForKey(QStringLiteral("kept")), 1);
        // Checked before anything is set: opening the store alone must tighten the file.
        EXPECT_EQ(mode(existing), 0600u);
        defaults.setInteger(2, QStringLiteral("added"));
        defaults.synchronize();
    }
    // Checked again after the write, which must not bring back the looser mode.
    EXPECT_EQ(mode(existing), 0600u);
    EXPECT_EQ(mode(folder), 0700u);
    EXPECT_EQ(QBUserDefaults(existing).integerForKey(QStringLiteral("added")), 2);
}
