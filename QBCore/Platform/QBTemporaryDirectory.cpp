/*
 * Creates and checks folders and files meant for the current user alone. path builds a per-user
 * name and gives it to makePrivateFolder, which creates the folder and then lets isPrivateFolder
 * judge what is really there, new or old.
 */
#include "QBTemporaryDirectory.h"

#include "Platform/QBError.h"
#include "QBCoreConstants.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QBError folderError(const QString& path, const QString& reason)
{
    return QBError::withDescription(QBApplicationIdentifier + QStringLiteral(".temporarydirectory"), 0,
                                    QStringLiteral("The folder %1 cannot be used: %2").arg(path, reason));
}

// True when the folder is a real folder of ours that nobody else may enter.
bool isPrivateFolder(const QString& path, const QByteArray& nativePath, QBError* error = nullptr)
{
    struct stat info {};
    // lstat does not follow links, so a link to a folder fails the S_ISDIR test below.
    if (::lstat(nativePath.constData(), &info) != 0) {
        QBSetError(error, folderError(path, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        QBSetError(error, folderError(path, QStringLiteral("it is not a folder")));
        return false;
    }
    if (info.st_uid != ::geteuid()) {
        QBSetError(error, folderError(path, QStringLiteral("it belongs to another user")));
        return false;
    }
    // 077 covers the group and other bits: 0755 leaves 055 and is tightened to 0700, while 0700
    // leaves 0 and needs no change.
    if ((info.st_mode & 077) != 0 && ::chmod(nativePath.constData(), 0700) != 0) {
        QBSetError(error, folderError(path, QStringLiteral("other users may open it")));
        return false;
    }
    return true;
}

} // namespace

namespace QBTemporaryDirectory {

bool makePrivateFolder(const QString& path, QBError* error)
{
    const QString clean = QDir::cleanPath(path);
    const QString parent = QFileInfo(clean).path();
    // Missing folders above get default permissions; only the last one is made 0700. For the root
    // the parent equals the path, and this step is skipped.
    if (parent != clean && !QFileInfo::exists(parent) && !QDir().mkpath(parent)) {
        QBSetError(error, folderError(clean, QStringLiteral("its parent folder cannot be created")));
        return false;
    }
    const QByteArray nativePath = QFile::encodeName(clean);
    // EEXIST is no failure yet: whatever already has the name goes on to isPrivateFolder.
    if (::mkdir(nativePath.constData(), 0700) != 0 && errno != EEXIST) {
        QBSetError(error, folderError(clean, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    return isPrivateFolder(clean, nativePath, error);
}

QString path(QBError* error)
{
    const QString folder = QDir(QDir::tempPath())
                               .filePath(QBApplicationIdentifier + u'-' + QString::number(::geteuid()));
    if (!makePrivateFolder(folder, error))
        return {};
    return folder;
}

int openPrivateFileForAppending(const QString& path)
{
    // The 0600 applies only when the file is created; an existing one keeps its mode.
    return ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
}

} // namespace QBTemporaryDirectory
