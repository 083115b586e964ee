#include "Desktop/MorrowSingleInstance.h"
#include "MorrowTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>

#include <future>

#include <gtest/gtest.h>

namespace {

mode_t modeOf(const QString& path)
{
    struct stat info = {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

} // namespace

TEST(MorrowSingleInstance, ASecondStartHandsItsRegularFilesToTheRunningOne)
{
    QTemporaryDir folder;
    const QString sockets = folder.filePath(QStringLiteral("run"));
    MorrowSingleInstance running(sockets);
    QString error;
    ASSERT_TRUE(running.listen(&error)) << error.toStdString();
    EXPECT_EQ(modeOf(sockets), mode_t(0700));

    const QString database = folder.filePath(QStringLiteral("a.sqlite"));
    QFile(database).open(QIODevice::WriteOnly);
    QDir().mkpath(folder.filePath(QStringLiteral("a folder")));
    QFile::link(database, folder.filePath(QStringLiteral("link.sqlite")));
    QStringList received;
    bool got = false;
    QObject::connect(&running, &MorrowSingleInstance::filesReceived, [&](const QStringList& files) {
        received = files;
        got = true;
    });

    // The second start blocks on its socket, so it runs beside the event loop.
    const QStringList handed{database, folder.filePath(QStringLiteral("a folder")), folder.filePath(QStringLiteral("missing.sql")),
                             folder.filePath(QStringLiteral("link.sqlite"))};
    auto second = std::async(std::launch::async, [&] { return MorrowSingleInstance(sockets).handOver(handed); });
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return got; }, std::chrono::seconds(10)));
    EXPECT_TRUE(second.get());
    // Folders and missing paths are left out; a link opens the file it names.
    EXPECT_EQ(received, (QStringList{QFileInfo(database).canonicalFilePath(), QFileInfo(database).canonicalFilePath()}));
}

TEST(MorrowSingleInstance, WithNobodyListeningTheHandOverFailsAndAStaleSocketIsReplaced)
{
    QTemporaryDir folder;
    const QString sockets = folder.filePath(QStringLiteral("run"));
    EXPECT_FALSE(MorrowSingleInstance(sockets).handOver({}));
    {
        MorrowSingleInstance first(sockets);
        ASSERT_TRUE(first.listen());
    }
    // A file left where the socket goes, as after a crash.
    QFile stale(QDir(sockets).filePath(QStringLiteral("instance")));
    stale.open(QIODevice::WriteOnly);
    stale.close();
    MorrowSingleInstance again(sockets);
    EXPECT_TRUE(again.listen());
}

TEST(MorrowSingleInstance, TheSocketFolderMustBePrivate)
{
    QTemporaryDir folder;
    const QString open = folder.filePath(QStringLiteral("open"));
    QDir().mkpath(open);
    ::chmod(QFile::encodeName(open).constData(), 0777);
    QString error;
    // Our own folder is made private again.
    EXPECT_TRUE(MorrowSingleInstance::ensurePrivateFolder(open, &error));
    EXPECT_EQ(modeOf(open), mode_t(0700));

    const QString file = folder.filePath(QStringLiteral("plain"));
    QFile(file).open(QIODevice::WriteOnly);
    EXPECT_FALSE(MorrowSingleInstance::ensurePrivateFolder(file, &error));
    const QString link = folder.filePath(QStringLiteral("link"));
    QFile::link(open, link);
    EXPECT_FALSE(MorrowSingleInstance::ensurePrivateFolder(link, &error));
    EXPECT_FALSE(error.isEmpty());
}
