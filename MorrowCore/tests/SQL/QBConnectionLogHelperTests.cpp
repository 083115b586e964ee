#include "Client/QBConnectionLogHelper.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QString contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST(QBConnectionLogHelperTest, FirstMessageReplacesTheOldFileAndStartsWithTheHeader)
{
    QTemporaryDir temporary;
    const QString directory = temporary.filePath(QStringLiteral("Logs/Morrow"));
    const QString path = QDir(directory).filePath(QStringLiteral("connections.log"));
    QDir().mkpath(directory);
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("from an earlier run\n");
    }
    QBConnectionLogHelper log([&directory] { return directory; });
    log.write(QStringLiteral("Sorted connection groups are as follows: "));
    log.write(QStringLiteral("\nGroup: [a]. Entries: [b]"));
    const QString text = contents(path);
    EXPECT_FALSE(text.contains(QStringLiteral("earlier run")));
    EXPECT_TRUE(text.startsWith(QStringLiteral("\r\n\r\n[")));
    EXPECT_TRUE(text.contains(QStringLiteral("] Startup com.morrow.bench v")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("Sorted connection groups are as follows: \r\n\nGroup: [a]. Entries: [b]")));
    EXPECT_EQ(text.count(QStringLiteral("Startup")), 1);
}

TEST(QBConnectionLogHelperTest, NoLogsFolderDropsTheMessage)
{
    QBConnectionLogHelper log([] { return QString(); });
    log.write(QStringLiteral("dropped"));
    QBConnectionLogHelper none(nullptr);
    none.write(QStringLiteral("dropped"));

    // A folder that cannot be made: the message is dropped, nothing fails.
    QTemporaryDir temporary;
    const QString blocker = temporary.filePath(QStringLiteral("file"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QBConnectionLogHelper blocked([&blocker]() -> QString { return blocker + QStringLiteral("/logs"); });
    blocked.write(QStringLiteral("dropped"));
    EXPECT_FALSE(QFile::exists(blocker + QStringLiteral("/logs/connections.log")));
}
