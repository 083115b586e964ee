#pragma once

#include "MorrowSQLiteExport.h"

#include <QByteArray>
#include <QUrl>

#include <optional>

class MorrowSQLiteDocumentController;
class QObject;

// Tells whether a file the user opens is an SQLite 3 database and opens one
// as a connection in a main window. Main windows are found by their class
// name "Document" and asked through their invokable
// openDBC(std::shared_ptr<MorrowDBC>), so no window class is linked here.
// Everything runs on the main thread.
class MORROWSQLITE_EXPORT MorrowSQLiteHelper {
public:
    MorrowSQLiteHelper() = delete;

    // SQLite's database header size.
    static constexpr int headerSize = 100;

    // True when the file starts with the SQLite 3 header.
    static bool isURLSQLite(const QUrl& url);
    // The file's first 100 bytes; nothing when it cannot be read or is shorter.
    static std::optional<QByteArray> readSQLiteHeader(const QUrl& url);
    // Opens the file in place as a connection in the first main window,
    // making a window when there is none.
    static void openSQLiteURL(const QUrl& url);
    // The first open document whose class is "Document" or derives from it.
    static QObject* findFirstDocument();

    // The controller the application installs; null until then. Not owned.
    static MorrowSQLiteDocumentController* sharedDocumentController();
    static void setSharedDocumentController(MorrowSQLiteDocumentController* controller);
};
