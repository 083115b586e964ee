/*
 * Reads the first entry of a zip archive and creates archives from lists of files, through libzip
 * functions reached by a table loaded at run time. Reading opens the archive in one shared helper,
 * which also loads the library and turns away archives without entries; a smart pointer then
 * closes it on each return. Creating adds the files one by one and writes everything at the close.
 * Failures reach the caller as an error beside an empty result or false.
 */
#include "QBCkoZip.h"

#include "Logging/QBLogHelper.h"
#include "Archive/QBLibZip.h"
#include "Platform/QBError.h"
#include "QBCoreConstants.h"

#include <QFileInfo>
#include <QSaveFile>

#include <memory>

namespace {

constexpr qint64 kReadChunk = 64 * 1024;

// The reason is added unless it is null, so an empty but non-null text still counts as one.
QBError readError(qint64 code, const QString& description, const QString& reason = QString())
{
    QVariantMap userInfo;
    if (!reason.isNull())
        userInfo.insert(QBLocalizedFailureReasonErrorKey, reason);
    return QBError::withDescription(QBCkoZipErrorDomain, code, description, userInfo);
}

// Needs the library to be loaded already. The text belongs to the error object, so it is copied
// before zip_error_fini frees it.
QString openErrorText(int code)
{
    const QBLibZip* zip = QBLibZip::loaded();
    zip_error_t error;
    zip->zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip->zip_error_strerror(&error));
    zip->zip_error_fini(&error);
    return text;
}

// Closes a read-only archive on every way out.
struct ArchiveDiscard {
    void operator()(zip_t* archive) const { QBLibZip::loaded()->zip_discard(archive); }
};
using ReadArchive = std::unique_ptr<zip_t, ArchiveDiscard>;

// The archive at the URL opened for reading, when it holds an entry at least.
ReadArchive openArchiveWithEntries(const QUrl& zipUrl, QBError* error)
{
    QBError loadError;
    // This call loads the library if needed. Once it has succeeded, the code that follows uses
    // loaded() without a check.
    const QBLibZip* zip = QBLibZip::shared(&loadError);
    if (!zip) {
        QBSetError(error, readError(100, QStringLiteral("Failed to open zip file."), loadError.localizedDescription()));
        return nullptr;
    }
    const QByteArray path = QFile::encodeName(zipUrl.toLocalFile());
    int openError = ZIP_ER_OK;
    // A URL that isn't local gives an empty path, and zip_open is skipped. The deleter doesn't run
    // for a null pointer.
    ReadArchive archive(path.isEmpty() ? nullptr : zip->zip_open(path.constData(), ZIP_RDONLY, &openError));
    if (!archive) {
        const QString reason = path.isEmpty() ? QStringLiteral("Not a local file URL.") : openErrorText(openError);
        QBSetError(error, readError(100, QStringLiteral("Failed to open zip file."), reason));
        return nullptr;
    }
    if (zip->zip_get_num_entries(archive.get(), 0) <= 0) {
        QBSetError(error, readError(101, QStringLiteral("Zip file is empty.")));
        return nullptr;
    }
    return archive;
}

// The caller gets the description, while the more exact failure text goes to the log.
bool writeFailure(QBError* error, const QString& description, const QString& failureText)
{
    QBLog(QStringLiteral("QBCkoZip %1").arg(failureText));
    // These errors carry no domain of their own; ours stands in, as an empty one would read as no error.
    QBSetError(error, QBError::withDescription(QBApplicationIdentifier, 0, description));
    return false;
}

// An archive of no entries: libzip writes nothing at all for one.
bool writeEmptyArchive(const QString& path, QBError* error = nullptr)
{
    // The record is 22 bytes long. The bytes after the four given are zero, which states no
    // entries and no comment.
    static const char kEndOfCentralDirectory[22] = {'P', 'K', 5, 6};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(kEndOfCentralDirectory, sizeof(kEndOfCentralDirectory)) !=
                                                qint64(sizeof(kEndOfCentralDirectory))
        || !file.commit()) {
        return writeFailure(error, QStringLiteral("Error writing and closing zip file."), file.errorString());
    }
    return true;
}

} // namespace

std::optional<QString> QBCkoZip::nameOfFirstEntryInZip(const QUrl& zipUrl, QBError* error)
{
    const ReadArchive holder = openArchiveWithEntries(zipUrl, error);
    if (!holder)
        return std::nullopt;
    const QBLibZip* zip = QBLibZip::loaded();
    zip_t* archive = holder.get();
    const char* name = zip->zip_get_name(archive, 0, ZIP_FL_ENC_GUESS);
    if (!name) {
        QBSetError(error, readError(102, QStringLiteral("Failed to get first entry from zip."),
                                    QString::fromUtf8(zip->zip_strerror(archive))));
        return std::nullopt;
    }
    // The name belongs to the archive, so it is copied before the holder closes it.
    return QString::fromUtf8(name);
}

std::optional<QByteArray> QBCkoZip::dataOfFirstFileInZip(const QUrl& zipUrl, QBError* error)
{
    return dataOfFirstFileInZip(zipUrl, kMaximumEntrySize, error);
}

std::optional<QByteArray> QBCkoZip::dataOfFirstFileInZip(const QUrl& zipUrl, qint64 maximumSize, QBError* error)
{
    const ReadArchive holder = openArchiveWithEntries(zipUrl, error);
    if (!holder)
        return std::nullopt;
    const QBLibZip* zip = QBLibZip::loaded();
    zip_t* archive = holder.get();
    zip_stat_t stat;
    zip->zip_stat_init(&stat);
    // libzip marks in the valid field which members it filled in, so the name may be used only
    // when its bit is set.
    if (zip->zip_stat_index(archive, 0, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) {
        QBSetError(error, readError(102, QStringLiteral("Failed to get first entry from zip."),
                                    QString::fromUtf8(zip->zip_strerror(archive))));
        return std::nullopt;
    }
    // Zip archives mark a directory by a slash at the end of its name.
    if (QByteArray(stat.name).endsWith('/')) {
        QBSetError(error, readError(103, QStringLiteral("First entry is a directory, not a file.")));
        return std::nullopt;
    }

    const QString inflateFailed = QStringLiteral("Failed to decompress file entry.");
    const QString tooLarge = QStringLiteral("The entry inflates to more than %1 bytes.").arg(maximumSize);
    // Turns away an entry whose recorded size is already too large before inflating anything.
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > quint64(maximumSize)) {
        QBSetError(error, readError(104, inflateFailed, tooLarge));
        return std::nullopt;
    }
    zip_file_t* file = zip->zip_fopen_index(archive, 0, 0);
    if (!file) {
        QBSetError(error, readError(104, inflateFailed, QString::fromUtf8(zip->zip_strerror(archive))));
        return std::nullopt;
    }
    // The recorded size may lie: count what actually comes out.
    QByteArray data;
    QString failure;
    for (;;) {
        // Asks for up to one byte more than the limit allows, to tell an entry that just fits from
        // one that is too large. With a limit of 100 the first request is for 101 bytes: an entry
        // of 100 gives 100, then 0, and passes, while one of 101 goes over and fails.
        const qint64 chunk = std::min<qint64>(kReadChunk, maximumSize - data.size() + 1);
        const qsizetype before = data.size();
        // Makes room for the whole request; the resize after the read cuts it back to what
        // arrived.
        data.resize(before + chunk);
        const zip_int64_t read = zip->zip_fread(file, data.data() + before, zip_uint64_t(chunk));
        if (read < 0) {
            failure = QString::fromUtf8(zip->zip_file_strerror(file));
            break;
        }
        data.resize(before + read);
        if (data.size() > maximumSize) {
            failure = tooLarge;
            break;
        }
        if (read == 0)
            break;
    }
    zip->zip_fclose(file);
    // A null text means success, so each failing branch above has to set one.
    if (!failure.isNull()) {
        QBSetError(error, readError(104, inflateFailed, failure));
        return std::nullopt;
    }
    // A file without content gives an empty array, which differs from the missing value returned
    // on failure.
    return data;
}

bool QBCkoZip::createZip(const QUrl& zipUrl, const QList<QUrl>& urlsToZip,
                         const std::optional<QStringList>& fileNameInZip, const ProgressBlock&, QBError* error)
{
    const QString zipPath = zipUrl.toLocalFile();
    if (zipPath.isEmpty())
        return writeFailure(error, QStringLiteral("Error creating zip file."), QStringLiteral("Not a local file URL."));
    // Handled before the library is loaded, so an empty archive can be written without libzip.
    if (urlsToZip.isEmpty())
        return writeEmptyArchive(zipPath, error);

    QBError loadError;
    const QBLibZip* zip = QBLibZip::shared(&loadError);
    if (!zip) {
        const QString failure = loadError.localizedDescription();
        // The loader's text serves both the caller and the log.
        return writeFailure(error, failure, failure);
    }
    int openError = ZIP_ER_OK;
    // libzip writes a temporary file and renames it on close: a failure leaves any old archive whole.
    zip_t* archive = zip->zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &openError);
    if (!archive)
        return writeFailure(error, QStringLiteral("Error creating zip file."), openErrorText(openError));

    for (qsizetype i = 0; i < urlsToZip.size(); ++i) {
        const QFileInfo info(urlsToZip.at(i).toLocalFile());
        QString entryName = info.fileName();
        // Names are matched to files by position, and a missing or empty one falls back to the
        // file's own: a.csv and b.csv with the single name x.csv become x.csv and b.csv.
        if (fileNameInZip && i < fileNameInZip->size() && !fileNameInZip->at(i).isEmpty())
            entryName = fileNameInZip->at(i);
        QString failure;
        if (!info.isFile()) {
            failure = QStringLiteral("'%1' is not a readable file.").arg(info.filePath());
        } else if (zip_source_t* source = zip->zip_source_file(archive, QFile::encodeName(info.filePath()).constData(), 0, -1)) {
            // On success the archive takes over the source; on failure it still belongs to this
            // code and must be freed. A name already in the archive is a failure, so two files of
            // the same name from different folders need names of their own.
            if (zip->zip_file_add(archive, entryName.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
                failure = QString::fromUtf8(zip->zip_strerror(archive));
                zip->zip_source_free(source);
            }
        } else {
            failure = QString::fromUtf8(zip->zip_strerror(archive));
        }
        if (!failure.isNull()) {
            // Drops the entries added so far without writing, so one bad file means no archive at
            // all.
            zip->zip_discard(archive);
            return writeFailure(error, QStringLiteral("Error adding file to zip."), failure);
        }
    }

    // libzip reads and compresses the files only now, so one that vanished after it was added
    // shows up here. A failed close leaves the archive open, so it has to be discarded, after its
    // error text is copied.
    if (zip->zip_close(archive) != 0) {
        const QString failure = QString::fromUtf8(zip->zip_strerror(archive));
        zip->zip_discard(archive);
        return writeFailure(error, QStringLiteral("Error writing and closing zip file."), failure);
    }
    return true;
}
