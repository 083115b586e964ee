#include "Platform/QBNotificationCenter.h"
#include "Platform/QBUserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(QBUserDefaults, RegisteredDefaultsStayApartFromStoredValues)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.ini"));
    {
        QBUserDefaults defaults(path);
        defaults.registerDefaults({{QStringLiteral("ApplicationPreference-Font"), 12}});
        EXPECT_EQ(defaults.integerForKey(QStringLiteral("ApplicationPreference-Font")), 12);
        EXPECT_FALSE(defaults.hasStoredValue(QStringLiteral("ApplicationPreference-Font")));
        defaults.setInteger(14, QStringLiteral("ApplicationPreference-Font"));
        EXPECT_TRUE(defaults.hasStoredValue(QStringLiteral("ApplicationPreference-Font")));
        defaults.synchronize();
    }
    QBUserDefaults reopened(path);
    EXPECT_EQ(reopened.integerForKey(QStringLiteral("ApplicationPreference-Font")), 14);
    reopened.removeObjectForKey(QStringLiteral("ApplicationPreference-Font"));
    EXPECT_FALSE(reopened.objectForKey(QStringLiteral("ApplicationPreference-Font")).isValid());
}

TEST(QBUserDefaults, KeysWithSlashesAndTypedValuesRoundTrip)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.ini"));
    const QString key = QStringLiteral("SecurityBookmark-/home/user/a%20b\\c.sqlite");
    const QVariantMap map{{QStringLiteral("a"), 1}, {QStringLiteral("b"), QStringLiteral("x")}};
    {
        QBUserDefaults defaults(path);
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
    QBNotificationObservation observation(
        QBNotificationCenter::defaultCenter(),
        QBNotificationCenter::defaultCenter().addObserver(QBUserDefaultsDidChangeNotification, [&](const QBNotification& n) {
            keys << n.userInfo.value(QStringLiteral("key")).toString();
        }));
    defaults.setObject(QStringLiteral("v"), QStringLiteral("k"));
    defaults.removeObjectForKey(QStringLiteral("k"));
    defaults.removeObjectForKey(QStringLiteral("k"));
    EXPECT_EQ(keys, (QStringList{"k", "k"}));
}
