/*
 * Appends connection messages to a log file. logMessage sends the text to the main thread, where
 * write asks the provider for the folder, opens the file anew for each message and closes it again
 * on return. The provider is guarded by a lock, while the path and the flags have none and depend
 * on write staying on one thread.
 */
#include "QBConnectionLogHelper.h"

#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The log names servers and users: it is the user's alone (0600), and it is
// never written through a link or into anything but a plain file, whatever
// was put at its place. The first open of a run empties it.
std::optional<int> openLogFile(const QString& path, bool truncate, QBError* error = nullptr)
{
    const auto failed = [error](const QString& description) {
        QBSetError(error, QBError::withDescription(QStringLiteral("QBConnectionLogHelper"), 0, description));
        return std::nullopt;
    };
    // O_NOFOLLOW makes the open fail on a symbolic link, and O_NONBLOCK keeps it from hanging on a
    // pipe without a reader. O_TRUNC is left out because nothing may be emptied before the file is
    // known to be a plain one.
    const int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
    const int fd = ::open(QFile::encodeName(path).constData(), flags, 0600);
    if (fd < 0)
        return failed(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat status {};
    // Asking the descriptor rather than the path examines the very file that was opened, even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return failed(QStringLiteral("Not a regular file."));
    }
    // A file an earlier version left readable by others is made private too.
    if ((status.st_mode & 0777) != 0600 && ::fchmod(fd, 0600) != 0) {
        // Saved first, because close may overwrite errno.
        const int number = errno;
        ::close(fd);
        return failed(QString::fromLocal8Bit(std::strerror(number)));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (truncate && ::ftruncate(fd, 0) != 0) {
        const int number = errno;
        ::close(fd);
        return failed(QString::fromLocal8Bit(std::strerror(number)));
    }
    return fd;
}

} // namespace

QBConnectionLogHelper::QBConnectionLogHelper(LogsDirectoryProvider provider)
    : m_provider(std::move(provider))
{
}

QBConnectionLogHelper& QBConnectionLogHelper::sharedInstance()
{
    // Starts without a provider, so messages are dropped until setLogsDirectoryProvider is called.
    static QBConnectionLogHelper helper(nullptr);
    return helper;
}

void QBConnectionLogHelper::setLogsDirectoryProvider(LogsDirectoryProvider provider)
{
    QBConnectionLogHelper& helper = sharedInstance();
    std::lock_guard<std::mutex> guard(helper.m_providerLock);
    helper.m_provider = std::move(provider);
}

std::optional<QString> QBConnectionLogHelper::logsDirectory()
{
    QBConnectionLogHelper& helper = sharedInstance();
    LogsDirectoryProvider provider;
    {
        // Copied under the lock but called after it is released: the mutex is not recursive, so a
        // provider that came back to this class would otherwise deadlock.
        std::lock_guard<std::mutex> guard(helper.m_providerLock);
        provider = helper.m_provider;
    }
    if (!provider)
        return std::nullopt;
    return provider();
}

void QBConnectionLogHelper::logMessage(const QString& message)
{
    // The message is captured by value, so it does not depend on the caller's string living on.
    fc_executeOnMainThread([message] { sharedInstance().write(message); });
}

void QBConnectionLogHelper::write(const QString& message)
{
    LogsDirectoryProvider provider;
    {
        std::lock_guard<std::mutex> guard(m_providerLock);
        provider = m_provider;
    }
    const QString directory = provider ? provider() : QString();
    if (directory.isEmpty())
        return;

    bool fresh = false;
    // The path is fixed by the first message that gets a folder; a different folder answered later
    // does not move the log.
    if (m_filePath.isEmpty()) {
        QDir().mkpath(directory);
        m_filePath = QDir(directory).filePath(QStringLiteral("connections.log"));
        fresh = true;
    }

    QBError failure;
    const std::optional<int> fd = openLogFile(m_filePath, fresh, &failure);
    if (!fd) {
        // Reported once per object, so that a folder that cannot be written does not add an error
        // for each message.
        if (!m_openFailureLogged) {
            m_openFailureLogged = true;
            QBLog(QStringLiteral("ERROR: FAILED TO OPEN CONNECTIONS LOG FILE. Error: %1")
                      .arg(failure.localizedDescription()));
        }
        return;
    }
    QFile file;
    // AutoCloseHandle hands the descriptor to the QFile, which closes it when write returns.
    file.open(*fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle);
    if (!m_headerWritten) {
        m_headerWritten = true;
        const QString version = QCoreApplication::applicationVersion();
        file.write(QStringLiteral("\r\n\r\n[%1] Startup %2 v%3 (%4)\r\n")
                       .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                            QBApplicationIdentifier, version, version)
                       .toUtf8());
    }
    // A message that starts with a line break is written as it is; any other gets a line end, so
    // "a" becomes "a\r\n".
    const QString line = message.startsWith(u'\n') ? message : message + QStringLiteral("\r\n");
    file.write(line.toUtf8());
}
