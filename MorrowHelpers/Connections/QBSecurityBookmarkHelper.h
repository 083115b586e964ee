#pragma once

#include "MorrowHelpersExport.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QBBookmarkedURL;
class QBError;

// The user-defaults key of a file's bookmark is this prefix and the file's path.
inline const QString QBSecurityBookmarkKeyPrefix = QStringLiteral("SecurityBookmark-");

// Keeps one bookmark per file path in the user defaults and turns it back
// into an accessible location. A bookmark is the file's canonical path;
// resolving it checks that the file still exists. Loaded locations are kept
// for the life of the process, so every load of one file gives the same object.
class MORROWHELPERS_EXPORT QBSecurityBookmarkHelper {
public:
    QBSecurityBookmarkHelper() = delete;

    static bool saveBookmark(const QUrl& url, QBError* error = nullptr);
    // A read-only bookmark is stored the same way: the desktop has no scopes to restrict.
    static bool saveBookmark(const QUrl& url, bool readOnly, QBError* error = nullptr);

    // The accessible location of the file's stored bookmark, or null.
    static std::shared_ptr<QBBookmarkedURL> loadBookmarkForURL(const QUrl& url, QBError* error = nullptr);
    // The same for a path; null for a null path.
    static std::shared_ptr<QBBookmarkedURL> loadSecurePath(const QString& path);
    // The file's bytes, read through its bookmark.
    static std::optional<QByteArray> dataForBookmarkURL(const QUrl& url, QBError* error = nullptr);
    // Access lasts until the process ends: this does nothing and answers true.
    static bool releaseURL(const QUrl& url, QBError* error = nullptr);
};
