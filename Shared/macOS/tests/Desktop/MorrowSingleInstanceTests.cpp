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
    EXPECT_EQ(second.get(), MorrowSingleInstance::HandOverResult::Delivered);
    // Folders and missing paths are left out; a link opens the file it names.
    EXPECT_EQ(received, (QStringList{QFileInfo(database).canonicalFilePath(), QFileInfo(database).canonicalFilePath()}));
}

TEST(MorrowSingleInstance, WithNobodyListeningTheHandOverFailsAndAStaleSocketIsReplaced)
{
    QTemporaryDir folder;
    const QString sockets = folder.filePath(QStringLiteral("run"));
    EXPECT_EQ(MorrowSingleInstance(sockets).handOver({}), MorrowSingleInstance::HandOverResult::NoInstance);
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

// A running instance too busy to answer is neither replaced nor joined by a second one.
TEST(MorrowSingleInstance, ABusyInstanceKeepsItsSocketAndNoSecondOneStarts)
{
    QTemporaryDir folder;
    const QString sockets = folder.filePath(QStringLiteral("run"));
    MorrowSingleInstance running(sockets);
    ASSERT_TRUE(running.listen());
    int received = 0;
    QObject::connect(&running, &MorrowSingleInstance::filesReceived, [&](const QStringList&) { ++received; });
    // Its event loop does not turn while the second start waits.
    EXPECT_EQ(MorrowSingleInstance(sockets).handOver({}, 300), MorrowSingleInstance::HandOverResult::NoAnswer);
    MorrowSingleInstance second(sockets);
    QString error;
    EXPECT_FALSE(second.listen(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(running.socketPath()));
    // Once it turns again, the running instance still takes what was handed over.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return received == 1; }));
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
