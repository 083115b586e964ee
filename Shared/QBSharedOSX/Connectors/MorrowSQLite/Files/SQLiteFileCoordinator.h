#pragma once

#include "MorrowSQLiteExport.h"

#include <QUrl>

#include <functional>

class QBError;

// A coordinated read of an SQLite database file and its companions. The
// platform has no file coordination, so reading is plain file access; the
// companions are still registered as related items.
class MORROWSQLITE_EXPORT SQLiteFileCoordinator {
public:
    SQLiteFileCoordinator() = delete;

    // Registers the companions and calls the block with the URL to read;
    // false (and the error) when the URL is not a local file.
    static bool readAccessURL(const QUrl& url, const std::function<void(const QUrl& url)>& fileBlock,
                              QBError* error = nullptr);
    // The client's form: the block runs without registering presenters.
    static bool coordinateReadingURL(const QUrl& url, const std::function<void(const QUrl& url)>& accessor,
                                     QBError* error = nullptr);
};
