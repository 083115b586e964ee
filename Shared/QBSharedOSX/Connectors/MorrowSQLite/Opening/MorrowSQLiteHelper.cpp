/*
 * Recognises SQLite 3 files by their first bytes and hands a file to a main window as a
 * connection. The check reads the header through SQLite and compares its start with the known
 * text. Opening looks for a document through the installed controller, asks for a new one when
 * there is none, and calls the document's openDBC through Qt's meta-object system. The controller
 * pointer is the one piece of shared state, and no document can be found or made until it is set.
 */
#include "MorrowSQLiteHelper.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include <QBCore/Logging/QBLogHelper.h>
#include "Opening/MorrowSQLiteDocumentController.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaMethod>
#include <QObject>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

// The header string of SQLite 3 files, without its terminating zero.
constexpr char kSQLite3Header[] = "SQLite format 3";
// sizeof counts the terminating zero, so 16 - 1 = 15 characters are compared.
constexpr qsizetype kSQLite3HeaderLength = sizeof(kSQLite3Header) - 1;

// The method is looked up by this text, so it has to change together with the invokable's
// parameter type.
const char* const kOpenDBCSignature = "openDBC(std::shared_ptr<MorrowDBC>)";

std::atomic<MorrowSQLiteDocumentController*> sharedController{nullptr};

} // namespace

bool MorrowSQLiteHelper::isURLSQLite(const QUrl& url)
{
    // All 100 bytes are needed: a shorter file is rejected here even if it starts with the right
    // text.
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
    // A URL that is not local gives an empty path, which fails the next test before SQLite is
    // called.
    const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
    // Read through SQLite's own file layer: a database this program has
    // open holds POSIX locks that closing any other descriptor of the file
    // would end; SQLite keeps its descriptor open until those locks go.
    sqlite3* db = nullptr;
    // Opening read-only without the create flag means that a missing file is not made.
    const bool opened = !path.isEmpty() && QFileInfo(path).isFile()
                        && sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    sqlite3_file* file = nullptr;
    if (!opened || sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods) {
        // A failed sqlite3_open_v2 usually still hands back a handle that must be closed; closing
        // null does nothing.
        sqlite3_close_v2(db);
        QBLog(QStringLiteral("readSQLiteHeader: fd is nil."));
        return std::nullopt;
    }
    QByteArray data(headerSize, '\0');
    const int rc = file->pMethods->xRead(file, data.data(), headerSize, 0);
    // A short read fills the rest with zeros: the file's size says how much came.
    sqlite3_int64 fileSize = 0;
    // The size has to be asked for before the close, because `file` belongs to the connection.
    if (rc == SQLITE_IOERR_SHORT_READ && file->pMethods->xFileSize(file, &fileSize) != SQLITE_OK)
        fileSize = 0;
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK) {
        // Serves only the log message: a 40-byte file reports 40, any other read error reports 0.
        const qint64 length = rc == SQLITE_IOERR_SHORT_READ ? std::clamp<qint64>(fileSize, 0, headerSize) : 0;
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
        // currentDocument() may answer null even after newDocument(), so the list is searched
        // again.
        if (!document)
            document = findFirstDocument();
        if (!document)
            return;
    }
    // The user's file is used in place: no working copy.
    std::shared_ptr<MorrowDBC> details =
        SQLiteDatabaseConnectionDetails::makeLoadingTablesInBackground(url, url, url.toLocalFile());
    const QMetaObject* metaObject = document->metaObject();
    // indexOfMethod compares normalized text, so the signature must be normalized first. A
    // document without the method opens nothing.
    const int index = metaObject->indexOfMethod(QMetaObject::normalizedSignature(kOpenDBCSignature).constData());
    if (index < 0)
        return;
    QBLog(QStringLiteral("openSQLiteURL is going to call openDBC:"));
    // A direct call has openDBC finished before invoke returns.
    metaObject->method(index).invoke(document, Qt::DirectConnection, Q_ARG(std::shared_ptr<MorrowDBC>, details));
}

QObject* MorrowSQLiteHelper::findFirstDocument()
{
    MorrowSQLiteDocumentController* controller = sharedDocumentController();
    if (!controller)
        return nullptr;
    for (QObject* document : controller->documents()) {
        // inherits() follows the meta-object chain by class name, so subclasses match too.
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
