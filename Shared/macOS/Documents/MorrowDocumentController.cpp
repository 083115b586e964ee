/*
 * Decides how a file opens: as a SQLite database, through the converter for Access files, in a tab
 * that already shows it, or as a new script document. openDocument() sends each path chosen in the
 * panel to openDocumentWithContentsOfURL(), while openFiles() takes a list of paths and has its
 * own order of checks. Both rely on tryOpenSQLiteURL() and tryOpenConvertedURL(), where false
 * means that the next way is to be tried. The switches they consult are file-wide and so shared by
 * every controller.
 */
#include "MorrowDocumentController.h"

#include <MorrowHelpers/Connections/QBSecurityBookmarkHelper.h>
#include <MorrowSQLite/Conversion/AccessHelper.h>
#include <MorrowSQLite/Opening/MorrowSQLiteHelper.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Documents/Document.h>
#include <QBSharedOSX/Documents/MainTabViewController.h>
#include <QBSharedOSX/Documents/MorrowAppStateHelper.h>
#include <QBSharedOSX/Documents/QBTypeAheadKeys.h>
#include <QBSharedOSX/Tabs/TabDocument.h>
#include <QBSharedOSX/Tabs/TabViewController.h>
#include <QBSharedOSX/QBSharedNotifications.h>
#include <QBCore/Platform/QBNotificationCenter.h>

#include <QApplication>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPointer>

namespace {

// Both flags start as false, so SQLite handling and openDocument() do nothing until they are
// switched on.
bool sqliteEnabledFlag = false;
MorrowDocumentController::SQLiteDocumentOpener sqliteDocumentOpener;
bool untitledAllowedFlag = false;

} // namespace

MorrowDocumentController::MorrowDocumentController(QObject* parent)
    : QBDocumentController(parent)
{
}

MorrowDocumentController::~MorrowDocumentController() = default;

bool MorrowDocumentController::sqliteEnabled()
{
    return sqliteEnabledFlag;
}

void MorrowDocumentController::setSQLiteEnabled(bool enabled)
{
    sqliteEnabledFlag = enabled;
}

void MorrowDocumentController::setSQLiteDocumentOpener(SQLiteDocumentOpener opener)
{
    // An empty opener is allowed: it is tested before each use, and Access files and the
    // sqliteAsDocuments route are then passed over.
    sqliteDocumentOpener = std::move(opener);
}

bool MorrowDocumentController::canOpenUntitledDocument()
{
    return untitledAllowedFlag;
}

void MorrowDocumentController::setCanOpenUntitledDocument(bool allowed)
{
    QBLog(QStringLiteral("MorrowDocumentController:setCanOpenUntitledDocument:... %1")
              .arg(allowed ? QStringLiteral("true") : QStringLiteral("false")));
    untitledAllowedFlag = allowed;
}

void MorrowDocumentController::openDocument(const QVariant&)
{
    // The flag governs the open panel too, not just untitled documents.
    if (!untitledAllowedFlag) {
        QBLog(QStringLiteral("openDocument - canOpenUntitledDocument set to false. Exiting."));
        return;
    }
    QBLog(QStringLiteral("openDocument - Going to call super openDocument."));
    // With SQLite on, any file may be a database: no filter.
    const QStringList filters = sqliteEnabledFlag ? QStringList()
                                                  : QStringList{tr("SQL scripts (*.sql)"), tr("All files (*)")};
    // The panel answers through a callback, by which time the controller or the window may be
    // gone; the QPointers are null then.
    QPointer<MorrowDocumentController> self(this);
    const QPointer<QWidget> window = QApplication::activeWindow();
    QBDialogProvider::shared().beginOpenPanel(window, filters, [self, window](const QStringList& paths) {
        if (!self || paths.isEmpty())
            return;
        // The user types on after Return: until the script's editor has the
        // keyboard, the keys would reach the going panel or nothing.
        QBTypeAheadKeys* keys = QBTypeAheadKeys::start(window);
        // Each script that gets a tab overwrites this, so after three scripts the third one's
        // editor receives the typed keys. It stays null if only databases were chosen. The
        // callback may hold it by reference because openDocumentWithContentsOfURL() calls it
        // before returning.
        QPointer<QWidget> editor;
        for (const QString& path : paths)
            self->openDocumentWithContentsOfURL(QUrl::fromLocalFile(path), true, [&editor](QObject* document, bool) {
                TabViewController* tab = nullptr;
                // A newly made script arrives as a TabDocument. One that was open already arrives
                // as the Document whose window holds its tab, and the switch to that tab has been
                // made by then.
                if (auto* opened = qobject_cast<TabDocument*>(document))
                    tab = opened->tabViewController();
                // A script already open: its tab, brought forward, takes the keys.
                else if (auto* main = qobject_cast<Document*>(document)) {
                    main->showWindows();
                    tab = main->mainTabController()->selectedTabViewController();
                }
                // Databases and failed opens are reported with a null document, so they have no
                // tab to focus.
                if (!tab)
                    return;
                editor = tab->queryEditor();
                tab->focusQuery();
            });
        keys->deliverTo(editor);
    });
    Q_EMIT openPanelShown();
}

bool MorrowDocumentController::tryOpenConvertedURL(const QUrl& url)
{
    // The opener stands last because calling it opens the file; the flag, its presence and the
    // file type must be settled first. If it answers false, the file is still free for another
    // way.
    return sqliteEnabledFlag && sqliteDocumentOpener && AccessHelper::isFileMDB(url) && sqliteDocumentOpener(url);
}

bool MorrowDocumentController::tryOpenSQLiteURL(const QUrl& url)
{
    if (!sqliteEnabledFlag || !MorrowSQLiteHelper::isURLSQLite(url))
        return false;
    QBError error;
    // A bookmark that cannot be saved is only logged, and the file is opened all the same.
    if (!QBSecurityBookmarkHelper::saveBookmark(url, &error))
        QBLog(QStringLiteral("saveBookmark error: %1").arg(error.localizedDescription()));
    MorrowSQLiteHelper::openSQLiteURL(url);
    // The main window the file went to may be behind the one it was opened from.
    for (QObject* object : documents()) {
        auto* document = qobject_cast<Document*>(object);
        if (document && document->hasConnectionToConnectionFileURL(url)) {
            document->showWindows();
            break;
        }
    }
    // The file counts as handled from here on, whether or not a window with its connection was
    // found.
    return true;
}

void MorrowDocumentController::openDocumentWithContentsOfURL(const QUrl& url, bool display, const OpenCompletion& completion)
{
    // Tested before scripts, so that a database is not read as SQL text. The completion gets null,
    // as neither call tells which document took the file.
    if (sqliteEnabledFlag && (tryOpenSQLiteURL(url) || tryOpenConvertedURL(url))) {
        if (completion)
            completion(nullptr, false);
        return;
    }
    for (QObject* object : documents()) {
        auto* document = qobject_cast<Document*>(object);
        if (document && document->hasTabOpenForURL(url)) {
            document->switchToTabWithURL(url);
            // The second argument is true only here, for a script that was open already.
            if (completion)
                completion(document, true);
            return;
        }
    }
    QBError error;
    QObject* document = makeDocumentWithContentsOfURL(url, queryDocumentType, &error);
    // Creating the document shows nothing by itself; the notification asks for a window. With
    // display false it is left out, and the caller has to see to that.
    if (document && display) {
        QBNotificationCenter::defaultCenter().post(QBSharedNotifications::sqlDocumentNeedWindow(),
                                                   QVariant::fromValue<QObject*>(document));
    }
    if (!document)
        QBLog(QStringLiteral("Could not open %1: %2").arg(url.toLocalFile(), error.localizedDescription()));
    // Runs after a failure as well, with a null document, so callers must test it.
    if (completion)
        completion(document, false);
}

void MorrowDocumentController::openFiles(const QStringList& paths, bool sqliteAsDocuments)
{
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (!info.exists())
            continue;
        const QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
        // With sqliteAsDocuments a database is offered to the opener first. If that declines, the
        // file goes on through the checks below and can still reach tryOpenSQLiteURL().
        if (sqliteAsDocuments && sqliteEnabledFlag && sqliteDocumentOpener && MorrowSQLiteHelper::isURLSQLite(url)
            && sqliteDocumentOpener(url))
            continue;
        // An Access file opens only in the document that converts it.
        if (tryOpenConvertedURL(url))
            continue;
        // Open documents are searched before tryOpenSQLiteURL(), the reverse of
        // openDocumentWithContentsOfURL(). A database with an open connection is thus taken as
        // handled and not opened a second time.
        bool taken = false;
        for (QObject* object : documents()) {
            auto* document = qobject_cast<Document*>(object);
            if (!document)
                continue;
            if (document->hasTabOpenForURL(url)) {
                document->switchToTabWithURL(url);
                taken = true;
                break;
            }
            if (document->hasConnectionToConnectionFileURL(url)) {
                taken = true;
                break;
            }
        }
        // The order matters: tryOpenSQLiteURL() opens the file as it tests it, so it must not run
        // for one already taken.
        if (taken || tryOpenSQLiteURL(url))
            continue;
        QBError error;
        // One file that fails is logged, and the loop goes on with the next.
        if (QObject* document = makeDocumentWithContentsOfURL(url, queryDocumentType, &error)) {
            QBNotificationCenter::defaultCenter().post(QBSharedNotifications::sqlDocumentNeedWindow(),
                                                       QVariant::fromValue<QObject*>(document));
        } else {
            QBLog(QStringLiteral("Could not open %1: %2").arg(path, error.localizedDescription()));
        }
    }
    QBLog(QStringLiteral("Open files: %1").arg(paths.join(QStringLiteral(", "))));
}

// False is answered only when a new document was made here. With a window visible, or before the
// saved state is restored, it answers true and makes none.
bool MorrowDocumentController::applicationShouldHandleReopen(bool hasVisibleWindows)
{
    if (hasVisibleWindows)
        return true;
    if (MorrowAppStateHelper::sharedInstance().hasRestoredState()) {
        QBLog(QStringLiteral("applicationShouldHandleReopen:hasVisibleWindows: is creating a new document."));
        newDocument();
        return false;
    }
    QBLog(QStringLiteral("applicationShouldHandleReopen:hasVisibleWindows: is NOT creating a new document (have not "
                         "restored state yet)."));
    return true;
}

#include "moc_MorrowDocumentController.cpp"
