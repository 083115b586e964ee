/*
 * Checks on real files that private folders and log files get owner-only rights and that links are
 * refused. Each test works in its own QTemporaryDir, which removes its contents at the end. Rights
 * are read back with lstat, so a link would show as itself rather than as its target.
 */
#include "Platform/QBError.h"
#include "Platform/QBTemporaryDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The mask keeps the permission bits plus setuid, setgid and sticky, and drops the file type. If
// lstat fails, the zeroed struct gives 0, which matches none of the expected modes.
mode_t directoryModeOf(const QString& path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

} // namespace

TEST(QBTemporaryDirectory, FoldersAndFilesAreTheOwnersOnly)
{
    QTemporaryDir root;
    // Neither a nor b exists yet, so the call has to create the parent as well.
    const QString nested = root.filePath(QStringLiteral("a/b"));
    ASSERT_TRUE(QBTemporaryDirectory::makePrivateFolder(nested));
    EXPECT_EQ(directoryModeOf(nested), 0700u);
    // A folder with loose rights is tightened.
    ::chmod(QFile::encodeName(nested).constData(), 0777);
    ASSERT_TRUE(QBTemporaryDirectory::makePrivateFolder(nested));
    EXPECT_EQ(directoryModeOf(nested), 0700u);

    const QString file = QDir(nested).filePath(QStringLiteral("log.txt"));
    const int fd = QBTemporaryDirectory::openPrivateFileForAppending(file);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(directoryModeOf(file), 0600u);
}

TEST(QBTemporaryDirectory, RefusesLinksAndFilesInPlaceOfTheFolder)
{
    QTemporaryDir root;
    const QString target = root.filePath(QStringLiteral("elsewhere"));
    QDir().mkpath(target);
    const QString link = root.filePath(QStringLiteral("link"));
    // The link leads to a real folder, so a check that followed it would accept the path.
    ASSERT_TRUE(QFile::link(target, link));
    QBError error;
    EXPECT_FALSE(QBTemporaryDirectory::makePrivateFolder(link, &error));
    EXPECT_FALSE(error.isNull());

    const QString plainFile = root.filePath(QStringLiteral("file"));
    QFile(plainFile).open(QIODevice::WriteOnly);
    EXPECT_FALSE(QBTemporaryDirectory::makePrivateFolder(plainFile));

    // Log files are never written through a link.
    const QString linkedLog = root.filePath(QStringLiteral("log-link"));
    // The link's target is an existing file, so the refusal is due to the link and not to a
    // missing file.
    ASSERT_TRUE(QFile::link(plainFile, linkedLog));
    EXPECT_LT(QBTemporaryDirectory::openPrivateFileForAppending(linkedLog), 0);
}

TEST(QBTemporaryDirectory, LivesInTheSystemTemporaryDirectoryPerUser)
{
    QTemporaryDir root;
    const bool hadTmpdir = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray previous = qgetenv("TMPDIR");
    // The variable is process-wide, so it is changed only around the one call and then put back,
    // or unset if it was not set before.
    qputenv("TMPDIR", QFile::encodeName(root.path()));
    const QString path = QBTemporaryDirectory::path();
    if (hadTmpdir)
        qputenv("TMPDIR", previous);
    else
        qunsetenv("TMPDIR");
    EXPECT_EQ(QFileInfo(path).path(), root.path());
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("com.morrow.bench-")));
    // Nothing else here creates the folder, so asking for the path must have made it, with private
    // rights.
    EXPECT_EQ(directoryModeOf(path), 0700u);
}
