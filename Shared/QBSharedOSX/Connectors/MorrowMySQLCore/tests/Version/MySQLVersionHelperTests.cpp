#include "Version/MySQLVersionHelper.h"

#include <QBCore/Platform/QBSystemLog.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(MySQLVersionHelper, ParsesMajorAndMinor)
{
    struct Case {
        QString version;
        qint64 major;
        qint64 minor;
    };
    const QList<Case> cases{
        {QStringLiteral("8.0.36"), 8, 0},          {QStringLiteral("8.0.36.1"), 8, 0},
        {QStringLiteral("5.7.44-log"), 5, 7},      {QStringLiteral("10.11.6-MariaDB"), 10, 11},
        {QStringLiteral("4.1.22"), 4, 1},          {QStringLiteral("5"), 5, 0},
        {QStringLiteral("Unknown"), 0, 0},
    };
    for (const Case& item : cases) {
        const auto [major, minor] = MySQLVersionInfo::parse(item.version);
        EXPECT_EQ(major, item.major) << item.version.toStdString();
        EXPECT_EQ(minor, item.minor) << item.version.toStdString();
    }
}

TEST(MySQLVersionHelper, RecordsPerLaunchAndSurvivesARestart)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("cache/mysql_version_info.json"));
    {
        MySQLVersionHelper helper(path);
        EXPECT_TRUE(helper.needsUpdateForIdentifier(QStringLiteral("a")));
        EXPECT_FALSE(helper.isVersion4OrOlder(QStringLiteral("a")));
        helper.setVersion(QStringLiteral("8.0.36"), QStringLiteral("a"));
        helper.setVersion(QStringLiteral("5.7.44-log"), QStringLiteral("a"));
        helper.setVersion(QStringLiteral("Unknown"), QStringLiteral("b"));
        EXPECT_FALSE(helper.needsUpdateForIdentifier(QStringLiteral("a")));
        EXPECT_TRUE(helper.isVersion4OrOlder(QStringLiteral("b")));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(stored.keys(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(stored.value(u"a").toObject().value(u"version").toString(), QStringLiteral("5.7.44-log"));

    // A later launch (another creation time) reads the record and wants it again.
    MySQLVersionHelper later(path);
    EXPECT_EQ(later.versionForIdentifier(QStringLiteral("a")), QStringLiteral("5.7.44-log"));
    const auto info = later.versionInfoForIdentifier(QStringLiteral("a"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->versionMajor, 5);
    EXPECT_EQ(info->versionMinor, 7);
}

TEST(MySQLVersionHelper, AnIncompleteRecordEmptiesTheCacheAndIsLogged)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("mysql_version_info.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"good":{"version":"8.0.1","appLaunchIdentifier":"x","versionMajor":8,"versionMinor":0,"isVersion4OrOlder":false},)"
               R"("bad":{"version":"8.0.1","appLaunchIdentifier":"x","versionMajor":8,"isVersion4OrOlder":false}})");
    file.close();
    QStringList lines;
    QBSystemLog::setSink([&](const QString& line) { lines << line; });
    MySQLVersionHelper helper(path);
    QBSystemLog::setSink({});
    EXPECT_FALSE(helper.versionForIdentifier(QStringLiteral("good")));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Failed to load MySQLVersionHelper cache: ")));
}

} // namespace
