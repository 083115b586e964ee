/*
 * Puts bytes into a newly created file that its owner alone can read and write, and unlinks that
 * file in the destructor. The object must therefore outlive every use of path(). Failures go
 * through one helper that turns an errno value into a QBError and returns false.
 */
#include "Client/MySQLTLSFile.h"

#include <QBCore/Platform/QBError.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool tlsFileFailed(QBError* error, int number)
{
    QBSetError(error, QBError::withDescription(QStringLiteral("MySQLTLSFile"), number,
                                               QString::fromLocal8Bit(std::strerror(number))));
    return false;
}

} // namespace

MySQLTLSFile::~MySQLTLSFile()
{
    if (!m_path.isEmpty())
        ::unlink(QFile::encodeName(m_path).constData());
}

bool MySQLTLSFile::write(const QByteArray& bytes, QBError* error)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    const QString path = QDir(folder).filePath(
        QStringLiteral("morrow-mysql-tls-%1.pem").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return tlsFileFailed(error, errno);
    // Set once open() has created the file, so the destructor also removes a half-written file but
    // never one that already had this name.
    m_path = path;
    qsizetype written = 0;
    // write() may take fewer bytes than it was offered, so the loop goes on from the count
    // reached; an interrupted call is repeated.
    while (written < bytes.size()) {
        const ssize_t result = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0) {
            // Saved first, because close() may change errno.
            const int number = errno;
            ::close(fd);
            return tlsFileFailed(error, number);
        }
        written += result;
    }
    if (::close(fd) != 0)
        return tlsFileFailed(error, errno);
    return true;
}
