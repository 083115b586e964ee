/*
 * Hands out a file path for a block of data, using the data's digest as the key. Under one lock a
 * call creates the private folder if needed, looks up the digest, checks that the file is still
 * there and writes it if not. The shared store remembers what was written and removes it when
 * static objects are destroyed at normal process exit.
 */
#include "QBFileDataWrapper.h"

#include "Extensions/DataMD5.h"
#include "Platform/QBError.h"
#include "QBCoreConstants.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const QString ErrorDomain = QBApplicationIdentifier + QStringLiteral(".FileDataWrapper");

// One per process; its lock guards the lookup, the existence test and the write.
struct Store {
    std::mutex mutex;
    QHash<QString, QString> pathsByDigest;
    std::string folder;
    std::vector<std::string> files;

    // The files go first, because rmdir removes only an empty folder.
    ~Store()
    {
        for (const std::string& file : files)
            ::unlink(file.c_str());
        if (!folder.empty())
            ::rmdir(folder.c_str());
    }

    // Call with the mutex held. The folder name is set only after success, so a failed attempt is
    // repeated by the next call.
    bool ensureFolder(QBError* error)
    {
        if (!folder.empty())
            return true;
        // A new folder of our own each run: nothing already there is trusted.
        std::string name = QDir::tempPath().toStdString() + "/" + QBApplicationIdentifier.toStdString()
            + ".dc.filedatawrapper.XXXXXX";
        // mkdtemp replaces the X characters in place and creates the folder with mode 0700, so the
        // name is final only after this call.
        if (!::mkdtemp(name.data())) {
            QBSetError(error, failure(QStringLiteral("The temporary folder couldn\u2019t be created: %1")
                                          .arg(QString::fromLocal8Bit(std::strerror(errno)))));
            return false;
        }
        folder = name;
        return true;
    }

    static QBError failure(const QString& description)
    {
        return QBError::withDescription(ErrorDomain, 1, description);
    }
};

Store& store()
{
    static Store instance;
    return instance;
}

// lstat looks at the path itself, so a symbolic link put there does not pass for the regular file,
// nor does a file of another user.
bool isOurFile(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
}

bool writeExclusively(const std::string& path, const QByteArray& data, QBError* error)
{
    // O_EXCL makes the open fail if anything exists at the path, so existing content is never
    // overwritten.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool written = fd >= 0;
    const char* bytes = data.constData();
    qsizetype left = data.size();
    while (written && left > 0) {
        // One write may take fewer bytes than asked, so the loop moves on by the count. An
        // interrupted call is repeated; a count of 0 is a failure, as the loop would otherwise not
        // advance.
        const ssize_t count = ::write(fd, bytes, size_t(left));
        if (count < 0 && errno == EINTR)
            continue;
        written = count > 0;
        if (written) {
            bytes += count;
            left -= count;
        }
    }
    const int savedErrno = errno;
    if (fd >= 0 && ::close(fd) != 0)
        written = false;
    if (!written) {
        // Nothing half-written survives.
        if (fd >= 0)
            ::unlink(path.c_str());
        QBSetError(error, Store::failure(QStringLiteral("The temporary file couldn\u2019t be written: %1")
                                             .arg(QString::fromLocal8Bit(std::strerror(savedErrno)))));
    }
    return written;
}

} // namespace

QUrl QBFileDataWrapper::fileWrapperForData(const QByteArray& data, QBError* error)
{
    // Empty data returns before the store is touched and leaves the error unset.
    if (data.isEmpty())
        return QUrl();
    Store& shared = store();
    std::lock_guard lock(shared.mutex);
    if (!shared.ensureFolder(error))
        return QUrl();

    const QString digest = QBData::MD5String(data);
    QString path = shared.pathsByDigest.value(digest);
    const bool known = !path.isEmpty();
    if (!known)
        path = QString::fromStdString(shared.folder) + u'/' + QBApplicationIdentifier
            + QStringLiteral(".dc.filedatawrapper.") + digest + QStringLiteral(".tmp");
    const std::string nativePath = QFile::encodeName(path).toStdString();
    // Written again when someone removed it since.
    if (!isOurFile(nativePath) && !writeExclusively(nativePath, data, error))
        return QUrl();
    // Recorded only once the file exists, so a failed write leaves no entry behind. A known file
    // that was written again is already listed for removal.
    if (!known) {
        shared.pathsByDigest.insert(digest, path);
        shared.files.push_back(nativePath);
    }
    return QUrl::fromLocalFile(path);
}
