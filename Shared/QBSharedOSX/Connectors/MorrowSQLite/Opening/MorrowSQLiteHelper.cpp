#include "MorrowSQLiteHelper.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include <QBCore/Logging/QBLogHelper.h>
#include "Opening/MorrowSQLiteDocumentController.h"

#include <QFile>
#include <QMetaMethod>
#include <QObject>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The header string of SQLite 3 files, without its terminating zero.
constexpr char kSQLite3Header[] = "SQLite format 3";
constexpr qsizetype kSQLite3HeaderLength = sizeof(kSQLite3Header) - 1;

const char* const kOpenDBCSignature = "openDBC(std::shared_ptr<MorrowDBC>)";

std::atomic<MorrowSQLiteDocumentController*> sharedController{nullptr};

} // namespace

bool MorrowSQLiteHelper::isURLSQLite(const QUrl& url)
{
    const std::optional<QByteArray> header = readSQLiteHeader(url);
    if (!header) {
        QBLog(QStringLiteral("isURLSQLite: %1. Failed to read any data. Not sqlite").arg(url.toString()));
        return false;
    }
    if (std::memcmp(header->constData(), kSQLite3Header, kSQLite3HeaderLength) != 0) {
        QBLog(QStringLiteral("isURLSQLite: %1. Does not include SQLite3 header. Not sqlite").arg(url.toString()));
        return false;
    }
    return true;
}

std::optional<QByteArray> MorrowSQLiteHelper::readSQLiteHeader(const QUrl& url)
{
    const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
    const int fd = path.isEmpty() ? -1 : ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        QBLog(QStringLiteral("readSQLiteHeader: fd is nil."));
        return std::nullopt;
    }
    QByteArray data(headerSize, '\0');
    qsizetype length = 0;
    while (length < headerSize) {
        const ssize_t count = ::read(fd, data.data() + length, static_cast<size_t>(headerSize - length));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        length += count;
    }
    // The header is read once and may come from a shared volume: keep no
    // cached copy of it around.
    ::posix_fadvise(fd, 0, headerSize, POSIX_FADV_DONTNEED);
    ::close(fd);
    if (length < headerSize) {
        QBLog(QStringLiteral("readSQLiteHeader: myData.length (%1) is less than SQLITE_HEADER_SIZE (%2)")
                  .arg(length)
                  .arg(headerSize));
        return std::nullopt;
    }
    return data;
}

void MorrowSQLiteHelper::openSQLiteURL(const QUrl& url)
{
    MorrowSQLiteDocumentController* controller = sharedDocumentController();
    QObject* document = findFirstDocument();
    if (!document) {
        QBLog(QStringLiteral("No window to add it to"));
        if (controller) {
            controller->newDocument();
            document = controller->currentDocument();
        }
        if (!document)
            document = findFirstDocument();
        if (!document)
            return;
    }
    // The user's file is used in place: no working copy.
    std::shared_ptr<MorrowDBC> details =
        SQLiteDatabaseConnectionDetails::makeLoadingTablesInBackground(url, url, url.toLocalFile());
    const QMetaObject* metaObject = document->metaObject();
    const int index = metaObject->indexOfMethod(QMetaObject::normalizedSignature(kOpenDBCSignature).constData());
    if (index < 0)
        return;
    QBLog(QStringLiteral("openSQLiteURL is going to call openDBC:"));
    metaObject->method(index).invoke(document, Qt::DirectConnection, Q_ARG(std::shared_ptr<MorrowDBC>, details));
}

QObject* MorrowSQLiteHelper::findFirstDocument()
{
    MorrowSQLiteDocumentController* controller = sharedDocumentController();
    if (!controller)
        return nullptr;
    for (QObject* document : controller->documents()) {
        if (document && document->inherits("Document"))
            return document;
    }
    return nullptr;
}

MorrowSQLiteDocumentController* MorrowSQLiteHelper::sharedDocumentController()
{
    return sharedController.load();
}

void MorrowSQLiteHelper::setSharedDocumentController(MorrowSQLiteDocumentController* controller)
{
    sharedController.store(controller);
}
