/*
 * Remembers local files by storing their canonical paths in the user defaults, and later turns
 * them back into locations or contents. saveBookmark must have stored an entry before
 * loadBookmarkForURL can find it, under a key built from the URL's path. Loading checks the stored
 * path and then returns a shared object from a process-wide table guarded by a mutex.
 * dataForBookmarkURL builds on loading and reads the whole file. Failures come back as false, null
 * or nothing, with details in the error argument.
 */
#include "QBSecurityBookmarkHelper.h"

#include "QBBookmarkedURL.h"

#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include <QBCore/QBCoreConstants.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <mutex>

namespace {

const QString kCocoaErrorDomain = QStringLiteral("NSCocoaErrorDomain");
const QString kFilePathKey = QStringLiteral("NSFilePath");

// The platform's file error codes, kept so callers compare the same numbers.
constexpr int kNoSuchFileError = 4;
constexpr int kFileReadUnknownError = 256;
constexpr int kFileReadNoPermissionError = 257;
constexpr int kFileReadCorruptFileError = 259;
constexpr int kFileReadNoSuchFileError = 260;
constexpr int kFileReadUnsupportedSchemeError = 262;

QBError helperError(const QString& suffix, const QString& description)
{
    // The code is 0 for each of these errors, so callers tell them apart by the domain's suffix.
    return QBError::withDescription(QBApplicationIdentifier + suffix, 0, description);
}

QBError fileError(int code, const QString& path)
{
    // The message shows just the file name, while the full path travels in the user info: for
    // /tmp/a.sql the text says a.sql.
    const QString name = QFileInfo(path).fileName();
    QString description;
    switch (code) {
    case kNoSuchFileError:
        description = QStringLiteral("The file \u201c%1\u201d doesn\u2019t exist.").arg(name);
        break;
    case kFileReadNoSuchFileError:
        description = QStringLiteral("The file \u201c%1\u201d couldn\u2019t be opened because there is no such file.").arg(name);
        break;
    case kFileReadNoPermissionError:
        description = QStringLiteral("The file \u201c%1\u201d couldn\u2019t be opened because you don\u2019t have "
                                     "permission to view it.")
                          .arg(name);
        break;
    case kFileReadCorruptFileError:
        description = QStringLiteral("The file couldn\u2019t be opened because it isn\u2019t in the correct format.");
        break;
    case kFileReadUnsupportedSchemeError:
        description = QStringLiteral("The file couldn\u2019t be opened because the specified URL type isn\u2019t supported.");
        break;
    default:
        description = QStringLiteral("The file \u201c%1\u201d couldn\u2019t be opened.").arg(name);
        break;
    }
    QVariantMap userInfo;
    if (!path.isEmpty())
        userInfo.insert(kFilePathKey, path);
    return QBError::withDescription(kCocoaErrorDomain, code, description, userInfo);
}

QString pathOf(const QUrl& url)
{
    // A URL of another scheme still yields its path part, so loading can form a key for it
    // although saveBookmark accepts local files only.
    return url.isLocalFile() ? url.toLocalFile() : url.path();
}

QString keyFor(const QUrl& url)
{
    return QBSecurityBookmarkKeyPrefix + pathOf(url);
}

// The table holds strong references and nothing here erases them, so a location object stays alive
// once loaded, even after callers drop theirs.
struct OpenBookmarks {
    std::mutex mutex;
    QHash<QString, std::shared_ptr<QBBookmarkedURL>> byPath;
};

OpenBookmarks& openBookmarks()
{
    static OpenBookmarks table;
    return table;
}

} // namespace

bool QBSecurityBookmarkHelper::saveBookmark(const QUrl& url, QBError* error)
{
    return saveBookmark(url, false, error);
}

bool QBSecurityBookmarkHelper::saveBookmark(const QUrl& url, bool readOnly, QBError* error)
{
    Q_UNUSED(readOnly);
    // Tested before the scheme, because an empty URL is not a local file either and would be
    // reported as an unsupported type.
    if (url.isEmpty()) {
        QBSetError(error, helperError(QStringLiteral(".invalidURL"), QStringLiteral("Invalid URL")));
        return false;
    }
    if (!url.isLocalFile()) {
        QBSetError(error, fileError(kFileReadUnsupportedSchemeError, QString()));
        return false;
    }
    // Resolves symbolic links and relative parts; the result is empty when the file does not
    // exist, so only existing files can be saved.
    const QString canonical = QFileInfo(url.toLocalFile()).canonicalFilePath();
    if (canonical.isEmpty()) {
        QBSetError(error, fileError(kFileReadNoSuchFileError, url.toLocalFile()));
        return false;
    }
    // The key uses the path as given and the value the resolved one. If /tmp/link points to
    // /data/real.sql, the key ends in /tmp/link and the value is /data/real.sql, so loading
    // through the link finds the target it had when saved.
    QBUserDefaults::standardUserDefaults().setObject(canonical.toUtf8(), keyFor(url));
    return true;
}

std::shared_ptr<QBBookmarkedURL> QBSecurityBookmarkHelper::loadBookmarkForURL(const QUrl& url, QBError* error)
{
    if (url.isEmpty()) {
        QBSetError(error, helperError(QStringLiteral(".invalidURL"), QStringLiteral("Invalid URL")));
        return nullptr;
    }
    const QByteArray bookmark = QBUserDefaults::standardUserDefaults().dataForKey(keyFor(url));
    // Null is taken as no entry; an empty value goes on to the format check below.
    if (bookmark.isNull()) {
        QBSetError(error, helperError(QStringLiteral(".noBookmarkForKey"), QStringLiteral("No bookmark stored for key.")));
        return nullptr;
    }
    const QString resolved = QString::fromUtf8(bookmark);
    // A relative path would depend on the current directory, so it counts as corrupt.
    if (resolved.isEmpty() || !QFileInfo(resolved).isAbsolute()) {
        QBSetError(error, fileError(kFileReadCorruptFileError, QString()));
        return nullptr;
    }
    if (!QFileInfo::exists(resolved)) {
        QBSetError(error, fileError(kNoSuchFileError, resolved));
        return nullptr;
    }
    OpenBookmarks& table = openBookmarks();
    std::lock_guard lock(table.mutex);
    // Indexing inserts a null pointer for a new path, and the reference lets it be filled in
    // place. Two URLs that resolve to one file get the same object.
    std::shared_ptr<QBBookmarkedURL>& entry = table.byPath[resolved];
    if (!entry)
        entry = std::make_shared<QBBookmarkedURL>(QUrl::fromLocalFile(resolved));
    return entry;
}

std::shared_ptr<QBBookmarkedURL> QBSecurityBookmarkHelper::loadSecurePath(const QString& path)
{
    // An empty but non-null path becomes an empty URL, which loadBookmarkForURL turns down, so it
    // gives null as well.
    if (path.isNull())
        return nullptr;
    return loadBookmarkForURL(QUrl::fromLocalFile(path));
}

std::optional<QByteArray> QBSecurityBookmarkHelper::dataForBookmarkURL(const QUrl& url, QBError* error)
{
    // The load error is not collected; each failure up to here reaches the caller as
    // .invalidBookmark.
    const std::shared_ptr<QBBookmarkedURL> bookmarked = loadBookmarkForURL(url);
    if (!bookmarked || bookmarked->resolvedURL().isEmpty()) {
        QBSetError(error, helperError(QStringLiteral(".invalidBookmark"), QStringLiteral("Invalid bookmark or URL")));
        return std::nullopt;
    }
    const QString path = bookmarked->resolvedURL().toLocalFile();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const QFileInfo info(path);
        // Existence is tested first, since a missing file is not readable either. A readable
        // directory passes both tests and gets the unknown error, 256.
        const int code = !info.exists()      ? kFileReadNoSuchFileError
                         : !info.isReadable() ? kFileReadNoPermissionError
                                              : kFileReadUnknownError;
        QBSetError(error, fileError(code, path));
        return std::nullopt;
    }
    // An empty file gives an empty array, which stays distinct from the nothing returned on
    // failure.
    return file.readAll();
}

bool QBSecurityBookmarkHelper::releaseURL(const QUrl&, QBError*)
{
    // No access scope is held, so this succeeds for any URL and leaves the error and the table
    // untouched.
    return true;
}
