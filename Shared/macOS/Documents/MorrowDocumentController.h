#pragma once

#include <QBSharedOSX/Documents/QBDocumentController.h>

#include <QStringList>
#include <QUrl>

#include <functional>

// The application's document controller: decides for every file whether it
// is an SQLite database (opened as a connection in a main window), a file a
// main window already shows in a tab (that tab comes forward), a file a main
// window is already connected to (nothing more happens), or a query file
// that becomes a new tab document. The Open command stays shut until the
// saved windows have been restored at launch. Main thread only.
class MorrowDocumentController : public QBDocumentController {
    Q_OBJECT

public:
    // The tab document type of query files.
    static inline const QString queryDocumentType = QStringLiteral("SQLDocument");

    explicit MorrowDocumentController(QObject* parent = nullptr);
    ~MorrowDocumentController() override;

    static bool sqliteEnabled();
    static void setSQLiteEnabled(bool enabled);
    static bool canOpenUntitledDocument();
    static void setCanOpenUntitledDocument(bool allowed);

    // The Open command.
    Q_INVOKABLE void openDocument(const QVariant& sender);
    // True when the file is an SQLite database and was opened as a connection.
    bool tryOpenSQLiteURL(const QUrl& url) override;
    // True when the file is one the SQLite document converts (an Access
    // database) and its document window opened it.
    bool tryOpenConvertedURL(const QUrl& url);
    using OpenCompletion = std::function<void(QObject* document, bool wasAlreadyOpen)>;
    void openDocumentWithContentsOfURL(const QUrl& url, bool display, const OpenCompletion& completion);
    // Files handed over by the desktop or the command line, in order. With
    // sqliteAsDocuments, SQLite files open as documents in windows of their
    // own (when an opener is set) instead of as connections in a main window.
    void openFiles(const QStringList& paths, bool sqliteAsDocuments = false);
    // Opens an SQLite file as a document of its own; true when it did.
    using SQLiteDocumentOpener = std::function<bool(const QUrl& url)>;
    static void setSQLiteDocumentOpener(SQLiteDocumentOpener opener);
    // The application was asked to come forward; answers whether the
    // platform's own handling should go on.
    bool applicationShouldHandleReopen(bool hasVisibleWindows);

Q_SIGNALS:
    void openPanelShown();
};
