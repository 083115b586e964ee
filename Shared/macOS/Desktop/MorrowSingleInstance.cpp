/*
 * Lets later starts pass file paths to the process that listens in the same socket folder. A start
 * calls handOver() first, which writes one JSON array ended by a newline and waits for the line
 * "ok". On NoInstance it may call listen(), after which readConnection() answers such messages and
 * emits filesReceived(). Both sides run ensurePrivateFolder() before they connect or listen.
 */
#include "MorrowSingleInstance.h"

#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/QBCoreConstants.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSocketName = QStringLiteral("instance");
// A hand-over is a list of paths; anything longer is not one.
constexpr qint64 kLargestMessage = 1 << 20;

} // namespace

QString MorrowSingleInstance::defaultSocketFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // An unset or relative value is passed over. The fallback lies in a folder that users may
    // share, so the user id in its name keeps their instances apart.
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime))
        return QDir(runtime).filePath(QBApplicationIdentifier);
    return QDir(QDir::tempPath()).filePath(QBApplicationIdentifier + u'-' + QString::number(::getuid()));
}

MorrowSingleInstance::MorrowSingleInstance(const QString& socketFolder, QObject* parent)
    : QObject(parent)
    , m_socketFolder(socketFolder)
{
}

MorrowSingleInstance::~MorrowSingleInstance() = default;

QString MorrowSingleInstance::socketPath() const
{
    return QDir(m_socketFolder).filePath(kSocketName);
}

bool MorrowSingleInstance::ensurePrivateFolder(const QString& folder, QString* errorMessage)
{
    const QByteArray path = QFile::encodeName(folder);
    // An existing folder is no error here; the checks below decide whether it will do. mkdir()
    // makes just the last level, so the parent must exist.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        *errorMessage = QStringLiteral("Cannot create %1: %2").arg(folder, QString::fromLocal8Bit(::strerror(errno)));
        return false;
    }
    // lstat() does not follow links, so a symbolic link is turned down even when it leads to a
    // proper folder.
    struct stat info = {};
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        *errorMessage = QStringLiteral("%1 is not a folder.").arg(folder);
        return false;
    }
    if (info.st_uid != ::getuid()) {
        *errorMessage = QStringLiteral("%1 belongs to another user.").arg(folder);
        return false;
    }
    // The mask 0077 picks the rights of group and others: 0755 leaves 0055, so the folder is
    // narrowed to 0700, while 0700 leaves 0 and needs no change. Only a failed chmod() is an
    // error.
    if ((info.st_mode & 0077) != 0 && ::chmod(path.constData(), 0700) != 0) {
        *errorMessage = QStringLiteral("%1 is open to other users.").arg(folder);
        return false;
    }
    return true;
}

QStringList MorrowSingleInstance::regularFiles(const QStringList& paths)
{
    QStringList files;
    for (const QString& path : paths) {
        // The canonical path is empty for a missing file or a broken link. Folders, pipes and
        // devices drop out at S_ISREG; the order of the rest and any duplicates are kept.
        const QString canonical = QFileInfo(path).canonicalFilePath();
        struct stat info = {};
        if (canonical.isEmpty() || ::stat(QFile::encodeName(canonical).constData(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        files.append(canonical);
    }
    return files;
}

namespace {

// Refused or missing: nobody listens behind the path. A time-out is not.
bool nobodyListens(QLocalSocket::LocalSocketError error)
{
    return error == QLocalSocket::ConnectionRefusedError || error == QLocalSocket::ServerNotFoundError;
}

} // namespace

MorrowSingleInstance::HandOverResult MorrowSingleInstance::handOver(const QStringList& paths,
                                                                    int timeoutMilliseconds) const
{
    // The reason is dropped because an unsuitable folder simply counts as no instance; listen()
    // makes the same check and reports it.
    QString ignored;
    // Never talk to a socket in a folder that others could have planted.
    if (!QFileInfo::exists(socketPath()) || !ensurePrivateFolder(m_socketFolder, &ignored))
        return HandOverResult::NoInstance;
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(timeoutMilliseconds))
        return nobodyListens(socket.error()) ? HandOverResult::NoInstance : HandOverResult::NoAnswer;
    QJsonArray list;
    // Paths are made absolute on this side, since the running instance may have another working
    // directory.
    for (const QString& path : paths)
        list.append(QFileInfo(path).absoluteFilePath());
    // Compact JSON contains no raw line break, even for a path with one in its name, so the
    // newline marks the end of the message.
    socket.write(QJsonDocument(list).toJson(QJsonDocument::Compact) + '\n');
    if (!socket.waitForBytesWritten(timeoutMilliseconds))
        return HandOverResult::NoAnswer;
    // The running instance answers once it took the list.
    while (!socket.canReadLine()) {
        // The time limit starts anew with each wait. With 3000 ms, connecting, writing and reading
        // may each take up to 3 seconds.
        if (!socket.waitForReadyRead(timeoutMilliseconds))
            return HandOverResult::NoAnswer;
    }
    return socket.readLine().trimmed() == "ok" ? HandOverResult::Delivered : HandOverResult::NoAnswer;
}

bool MorrowSingleInstance::listen(QString* errorMessage)
{
    QString reason;
    if (!ensurePrivateFolder(m_socketFolder, &reason)) {
        if (errorMessage)
            *errorMessage = reason;
        return false;
    }
    // A socket left by an instance that ended without removing it goes; one
    // that a live (if busy) instance holds stays. Checked first: listening
    // with access options replaces whatever lies at the path.
    if (QFileInfo::exists(socketPath())) {
        QLocalSocket probe;
        probe.connectToServer(socketPath());
        // True only if the connection failed because nobody listens. A successful connection and a
        // time-out both leave it false, and then the socket file is not removed.
        const bool refused = !probe.waitForConnected(1000) && nobodyListens(probe.error());
        probe.abort();
        if (!refused) {
            if (errorMessage)
                *errorMessage = QStringLiteral("Another Morrow Bench is running at %1.").arg(socketPath());
            return false;
        }
        QLocalServer::removeServer(socketPath());
    }
    m_server = new QLocalServer(this);
    // Has to be set before listen(), which applies the access rights as it creates the socket.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath())) {
        if (errorMessage)
            *errorMessage = m_server->errorString();
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &MorrowSingleInstance::readConnection);
    return true;
}

void MorrowSingleInstance::readConnection()
{
    // One signal may stand for several waiting connections, so all of them are taken.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // The limit is 1 << 20, or 1048576 bytes. It is tested before the search for a line
            // end, so a sender that never ends its line is cut off as well.
            if (socket->bytesAvailable() > kLargestMessage) {
                socket->abort();
                return;
            }
            // A message may arrive in pieces. Without a full line the bytes stay in the socket's
            // buffer until the next readyRead.
            if (!socket->canReadLine())
                return;
            // Text that is not a JSON array gives an empty list. An element that is not a string
            // becomes an empty path, which regularFiles() drops.
            const QJsonArray list = QJsonDocument::fromJson(socket->readLine()).array();
            QStringList paths;
            for (const QJsonValue& value : list)
                paths.append(value.toString());
            // The answer goes out before the files are checked or opened, so the sender does not
            // wait for that. Delivered therefore means that the list was taken, not that its files
            // opened.
            socket->write("ok\n");
            socket->flush();
            const QStringList files = regularFiles(paths);
            if (files.size() != paths.size())
                QBLog(
                    QStringLiteral("Handed-over paths that are not regular files were left out: %1 of %2.")
                        .arg(QString::number(paths.size() - files.size()), QString::number(paths.size())));
            Q_EMIT filesReceived(files);
        });
    }
}

#include "moc_MorrowSingleInstance.cpp"
