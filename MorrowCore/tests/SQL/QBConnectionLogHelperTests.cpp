/*
 * Writing the connection log is tested against real files in temporary folders. The helper asks a
 * callable for its folder; its first message replaces the file of an earlier run and puts a
 * startup header in front, and later messages are appended. If there is no usable folder, or
 * something other than a plain file stands at the log's place, the message is dropped. The tests
 * write through the helper and then read the file or its permissions back.
 */
#include "Client/QBConnectionLogHelper.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// A file that can't be opened gives a null string, which compares equal to the text of an empty
// file. Checks for absence therefore use QFile::exists.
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
        // The scope closes the file, so its bytes are on disk before the helper replaces it.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("from an earlier run\n");
    }
    // The callable refers to the local folder name, which therefore has to outlive the helper.
    QBConnectionLogHelper log([&directory] { return directory; });
    log.write(QStringLiteral("Sorted connection groups are as follows: "));
    log.write(QStringLiteral("\nGroup: [a]. Entries: [b]"));
    const QString text = contents(path);
    EXPECT_FALSE(text.contains(QStringLiteral("earlier run")));
    EXPECT_TRUE(text.startsWith(QStringLiteral("\r\n\r\n[")));
    EXPECT_TRUE(text.contains(QStringLiteral("] Startup com.morrow.bench v")));
    // A line end follows the first message, while the second, which brings its own leading line
    // feed, ends the file as it was passed in.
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
    // A plain file stands where a folder is needed, so no folder can be created below it.
    const QString blocker = temporary.filePath(QStringLiteral("file"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QBConnectionLogHelper blocked([&blocker]() -> QString { return blocker + QStringLiteral("/logs"); });
    blocked.write(QStringLiteral("dropped"));
    EXPECT_FALSE(QFile::exists(blocker + QStringLiteral("/logs/connections.log")));
}

// The log is the user's alone and is never written through whatever else
// stands at its place.
TEST(QBConnectionLogHelperTest, LogIsPrivateAndFollowsNoLink)
{
    QTemporaryDir temporary;
    const QString directory = temporary.path();
    const QString path = QDir(directory).filePath(QStringLiteral("connections.log"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier run\n");
        old.close();
        // The old file is readable by others. The check below shows that the new log does not take
        // over these permissions.
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                    | QFileDevice::ReadOther));
    }
    QBConnectionLogHelper log([&directory] { return directory; });
    log.write(QStringLiteral("first"));
    log.write(QStringLiteral("second"));
    // Qt reports the rights of the current user next to those of the owner, so the user bits are
    // masked out. Exactly reading and writing by the owner must remain.
    EXPECT_EQ(QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(contents(path).endsWith(QStringLiteral("first\r\nsecond\r\n")));
    EXPECT_FALSE(contents(path).contains(QStringLiteral("earlier run")));

    // A link or a pipe put in its place: nothing is written through it, nothing hangs.
    const QString target = QDir(directory).filePath(QStringLiteral("elsewhere.txt"));
    {
        QFile other(target);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("untouched");
    }
    const QString linked = temporary.filePath(QStringLiteral("linked"));
    QDir().mkpath(linked);
    ASSERT_TRUE(QFile::link(target, QDir(linked).filePath(QStringLiteral("connections.log"))));
    QBConnectionLogHelper throughLink([&linked] { return linked; });
    // Two messages are written because the first one starts the log and later ones append to it;
    // neither step may reach the target of the link.
    throughLink.write(QStringLiteral("never"));
    throughLink.write(QStringLiteral("never again"));
    EXPECT_EQ(contents(target), QStringLiteral("untouched"));

    const QString piped = temporary.filePath(QStringLiteral("piped"));
    QDir().mkpath(piped);
    // Opening a pipe for writing normally blocks until a reader opens it, and there is none here.
    // Returning from the write below is itself the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(QDir(piped).filePath(QStringLiteral("connections.log"))).constData(), 0600), 0);
    QBConnectionLogHelper throughPipe([&piped] { return piped; });
    throughPipe.write(QStringLiteral("never"));
}
