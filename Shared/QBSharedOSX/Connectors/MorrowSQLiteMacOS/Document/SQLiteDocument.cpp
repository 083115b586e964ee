/*
 * Shows one SQLite database through a private working copy: reads come from the user's file until
 * the first write, edits land in the copy, and a write-back carries them into the file. A worker
 * prepares the copy, then the main thread installs it and has the schema loaded. Each recorded
 * change raises a generation number, and what lies above the last saved generation is still to be
 * written, one write-back at a time. A reload swaps in a fresh copy and turns back while changes
 * are unsaved. Closing and quitting settle the write-backs first. Workers use values captured
 * beforehand and report to the main thread through a weak pointer.
 */
#include "SQLiteDocument.h"

#include "RequestFolderAccessViewController.h"
#include "SQLiteBackup.h"
#include "SQLiteChangeMerge.h"
#include "SQLiteTempDatabaseHandler.h"
#include "SQLiteUserFileGuard.h"

#include <MorrowSQLite/Client/SQLiteClient.h>
#include <MorrowSQLite/Client/SQLiteQueryLock.h>
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/Conversion/AccessHelper.h>
#include <MorrowSQLite/Files/SQLiteDeferredCopy.h>
#include <MorrowSQLite/Files/SQLiteFileCoordinator.h>
#include <MorrowSQLite/Files/SQLiteOwnWrites.h>
#include <MorrowSQLite/Files/SQLiteRelatedItemPresenter.h>
#include <MorrowSQLite/Notifications/SQLiteChangeNotification.h>
#include <MorrowSQLite/Notifications/SQLiteChangeNotificationObject.h>
#include <MorrowSQLite/Schema/SQLiteTableManager.h>
#include <MorrowSQLite/Wrapper/SQLiteCursor.h>
#include <MorrowSQLite/Wrapper/SQLiteDatabase.h>
#include <MorrowSQLite/Wrapper/SQLiteStandInCollations.h>
#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelper.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowHelpers/Utilities/MorrowHeldFiles.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/QBCoreConstants.h>
#include <QBCore/Timing/MachTimer.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Documents/QBDocumentController.h>
#include <QBSharedOSX/Grid/Editing/QBPendingGridEdits.h>
#include <QBSharedOSX/Grid/Editing/QBResultSetEditController.h>
#include <QBSharedOSX/Query/QBOpenTransactions.h>
#include <QBSharedOSX/Sheets/QBProgressWindowController.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// A function-local static, so the factory exists at its first use whatever the order of static
// initialisation. The returned reference lets setWindowFactory replace it in place. While it is
// empty, openDocumentWithURL begins the opening itself.
SQLiteDocument::WindowFactory& windowFactory()
{
    static SQLiteDocument::WindowFactory factory;
    return factory;
}

// Atomic because the schema load reads it on a worker while the setter may store from another
// thread. The comparison is strict: with the limit at 2.0, a load of exactly 2.0 seconds does not
// count as slow.
std::atomic<double>& slowSchemaLoadLimit()
{
    static std::atomic<double> seconds{2.0};
    return seconds;
}

// Once per run of the application, whichever document is slow.
std::atomic<bool>& slowSchemaLoadReported()
{
    // The schema worker claims the report with exchange(true): of two slow loads that end
    // together, just one sees false and logs.
    static std::atomic<bool> reported{false};
    return reported;
}

// Time between two looks of waitForIdleConnection at a busy connection. Tests shorten it through
// setReloadBusyCheckIntervalForTesting.
std::atomic<int>& reloadBusyCheckMs()
{
    static std::atomic<int> milliseconds{1000};
    return milliseconds;
}

// Every document alive; main thread only.
QList<QPointer<SQLiteDocument>>& liveDocuments()
{
    // An entry turns null when its document is destroyed, so each reader tests it before use. The
    // destructor takes its own entry out, along with null ones.
    static QList<QPointer<SQLiteDocument>> documents;
    return documents;
}

// The documents' background work in flight, waited for at quit.
struct BackgroundWork {
    // Guards the count alone; it is not held while a piece of work runs.
    std::mutex mutex;
    // Notified when the count falls to zero; waitForBackgroundWork sleeps on it.
    std::condition_variable ended;
    // Raised before the work is queued, so work that has not started yet counts as in flight too.
    int running = 0;
};

// One count for the whole process and not one per document: work whose document is already gone
// still has to be waited for.
BackgroundWork& backgroundWork()
{
    static BackgroundWork work;
    return work;
}

// Time from the end of the first schema load until the file watcher starts. A reload uses the
// shorter delay below.
constexpr int watchResetDelayMs = 2500;
constexpr int rearmAfterReloadMs = 500;
// A busy file is tried again this often before its failure is shown.
constexpr int busyWriteBackRetries = 12;
// Twelve retries one second apart give a busy file about 12 seconds, plus the time the 13 attempts
// take themselves, before the failure is shown.
constexpr int busyWriteBackRetryMs = 1000;
// Conflicts named one by one in the question; the rest are counted.
constexpr qsizetype namedConflicts = 5;

// SQLite's extended result codes carry the primary code in their low byte, so the mask also
// catches the variants: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY. The domain
// is tested as well, since the same number means something else in another domain.
bool isSQLiteBusy(const QBError& error)
{
    const int code = int(error.code() & 0xff);
    return (error.domain() == SQLiteChangeMerge::errorDomain || error.domain() == SQLiteBackup::errorDomain)
        && (code == SQLITE_BUSY || code == SQLITE_LOCKED);
}
// Row counts arrive table by table and each restarts the timer, so the tree is redrawn once they
// pause for this long and not once per table.
constexpr int treeRedrawDebounceMs = 250;

} // namespace

// The working copy a worker made, handed to the main thread.
struct SQLiteDocument::WorkingCopy {
    // The path issued for the copy. Until the first write the copy itself is deferred, and readers
    // of this path are led to the user's file.
    QString path;
    // Set only when error is empty: makeWorkingCopy fills it last, after the probe has opened a
    // connection.
    std::shared_ptr<SQLiteDatabaseConnectionDetails> dbc;
    // Whether the user's file cannot be written. It stays false for an Access document, which
    // never writes its file.
    bool readOnly = false;
    std::optional<QBError> error;
    // Has a meaning only together with error: it tells a file that is gone from one that is there
    // but could not be opened.
    bool fileMissing = false;
    // Null for an Access document, since nothing is ever written back to it.
    std::shared_ptr<SQLiteUserFileGuard> guard;
};

// The watcher's delegate holds the document weakly: the watcher may report
// after the document went away.
class SQLiteDocumentWatcherDelegate : public SQLiteFileWatcherDelegate {
public:
    explicit SQLiteDocumentWatcherDelegate(SQLiteDocument* document) : m_document(document) {}
    void sqliteFileWatcherHasDetectedChange(SQLiteFileWatcher* watcher, const QString& path) override
    {
        if (m_document)
            m_document->sqliteFileWatcherHasDetectedChange(watcher, path);
    }

private:
    QPointer<SQLiteDocument> m_document;
};

// --- Creation ---

SQLiteDocument::SQLiteDocument(QObject* parent)
    : TabDocument(parent), m_completionHelper(std::make_shared<QBTextViewCompletionDelegateHelper>()),
      m_databaseReloadSemaphore(std::make_shared<QBDispatch::Semaphore>(1)),
      m_cancelled(std::make_shared<std::atomic<bool>>(false))
{
    // Owned by the document as its parent. It is single-shot and restarted by scheduleTreeRedraw,
    // so a burst of requests ends in one redraw.
    m_treeRedrawTimer = new QTimer(this);
    m_treeRedrawTimer->setSingleShot(true);
    m_treeRedrawTimer->setInterval(treeRedrawDebounceMs);
    connect(m_treeRedrawTimer, &QTimer::timeout, this, [this] {
        if (!m_hooks)
            return;
        // The order counts: the tree's state is stored before the reload replaces its contents and
        // is put back afterwards.
        m_hooks->storeDatabaseTreeState();
        m_hooks->reloadDatabaseTree();
        m_hooks->restoreDatabaseTreeState();
    });
    liveDocuments().append(this);
    // A grid's edits held back the reading of a merged file: once they are
    // applied or discarded (after the grid has taken its own apply in), it comes.
    connect(&QBPendingGridEdits::shared(), &QBPendingGridEdits::changed, this, [this](QBResultSetEditController*) {
        // The reload starts from the event loop and not from inside the signal.
        // followFileAfterMerge then checks all its conditions again, as another listener may have
        // changed them meanwhile.
        if (m_othersKeptInFile || m_keysMovedInFile)
            QTimer::singleShot(0, this, [this] { followFileAfterMerge(); });
    });
}

SQLiteDocument::~SQLiteDocument()
{
    // An empty pointer matches the entries whose documents are already destroyed, so this sweeps
    // them out.
    liveDocuments().removeAll(QPointer<SQLiteDocument>());
    liveDocuments().removeAll(this);
    // Workers share the flag through its shared_ptr, so it outlives the document and still stops a
    // conversion or a row count that is under way.
    m_cancelled->store(true);
    stopObserving();
    delete m_requestFolderAccessViewController;
}

// Made at the first request. It is created without a parent, so the destructor has to delete it.
RequestFolderAccessViewController* SQLiteDocument::requestFolderAccessViewController()
{
    if (!m_requestFolderAccessViewController)
        m_requestFolderAccessViewController = new RequestFolderAccessViewController;
    return m_requestFolderAccessViewController;
}

void SQLiteDocument::setWindowFactory(WindowFactory factory) { windowFactory() = std::move(factory); }

// Finds the open document that shows a file, comparing canonical paths so that a link and its
// target count as one file: on macOS /tmp/a.db and /private/tmp/a.db match. canonicalFilePath is
// empty for a file that does not exist; the absolute path stands in then, so a window whose file
// was deleted is still found.
SQLiteDocument* SQLiteDocument::documentForFile(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    for (const QPointer<SQLiteDocument>& document : std::as_const(liveDocuments())) {
        // A closing document can stay in the list while its last changes are written. It is passed
        // over, so opening the file again gives a new document.
        if (!document || document->m_documentWillClose || document->m_closedDown)
            continue;
        const QFileInfo other(document->userFilePath());
        if (!document->userFilePath().isEmpty()
            && (other.canonicalFilePath().isEmpty() ? other.absoluteFilePath() : other.canonicalFilePath()) == canonical)
            return document;
    }
    return nullptr;
}

// A snapshot without null entries, so a caller can loop over it while the live list changes. The
// pointers are plain: a caller that returns to the event loop before using one has to keep a
// QPointer instead.
QList<SQLiteDocument*> SQLiteDocument::documents()
{
    QList<SQLiteDocument*> list;
    for (const QPointer<SQLiteDocument>& document : std::as_const(liveDocuments())) {
        if (document)
            list.append(document);
    }
    return list;
}

// Brings the window forward when a local file is open already, otherwise starts a new document. It
// returns before the file has been read: the outcome arrives later as databaseOpened or
// openFailed. With a factory set, the window side has to call windowControllerDidLoad, because
// that is what begins the opening.
SQLiteDocument* SQLiteDocument::openDocumentWithURL(const QUrl& url, QObject* parent)
{
    if (url.isLocalFile()) {
        if (SQLiteDocument* open = documentForFile(url.toLocalFile())) {
            if (QWidget* window = open->window()) {
                window->show();
                window->raise();
                window->activateWindow();
            }
            return open;
        }
    }
    // The working copies' folder (its lock file is flushed to disk) is made
    // while the window is built, not after it.
    auto* document = new SQLiteDocument(parent);
    // Weak, because the message about earlier write-backs comes from a worker and may find the
    // document gone. The alert then goes over the active window.
    const QPointer<SQLiteDocument> opening = document;
    runInBackground([opening] {
        SQLiteTempDatabaseHandler::start();
        // Queued only after start() has returned, as its clean-up of ended instances is what looks
        // into unfinished write-backs.
        fc_executeOnMainThread([opening] { tellAboutUnfinishedWriteBacks(opening); });
    });
    // Must come before the window is built: windowControllerDidLoad opens whatever fileURL() holds
    // at that moment.
    document->readFromURL(url);
    if (windowFactory())
        windowFactory()(document);
    else
        document->windowControllerDidLoad();
    return document;
}

void SQLiteDocument::setWindow(QWidget* window) { m_window = window; }
QWidget* SQLiteDocument::window() const { return m_window; }

// Looks for a parent in three steps: the document's own window, the base class's, then the
// application's active one. The result may still be null, so callers must accept an alert or a
// progress window without a parent.
QWidget* SQLiteDocument::windowForSheet() const
{
    if (m_window)
        return m_window;
    if (QWidget* base = TabDocument::windowForSheet())
        return base;
    return QApplication::activeWindow();
}

// Without hooks the answer is 1, so the end of a reload does not try to refresh the data tab,
// which is tab 2.
int SQLiteDocument::selectedTab() const { return m_hooks ? m_hooks->selectedTab() : 1; }

// Fixed at its first use: the path of a local file, or a random UUID for anything else, so that
// two documents without a file do not share one saved state. A URL set later no longer changes it.
QString SQLiteDocument::stateIdentifier() const
{
    if (m_stateIdentifier.isEmpty())
        m_stateIdentifier = fileURL().isLocalFile() ? fileURL().toLocalFile()
                                                    : QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return m_stateIdentifier;
}

// Empty when the URL is not a local file. Callers read an empty path as having no user file and
// skip what concerns one.
QString SQLiteDocument::userFilePath() const { return fileURL().isLocalFile() ? fileURL().toLocalFile() : QString(); }

// Walks down from parent through visible modal dialogs that are direct children: a window with a
// sheet that carries a second sheet gives the second. Without any dialog it returns parent itself,
// which continueReload uses as its test for a window free of sheets. Null gives null.
QWidget* SQLiteDocument::topMostSheet(QWidget* parent)
{
    QWidget* current = parent;
    while (current) {
        QWidget* next = nullptr;
        const auto dialogs = current->findChildren<QDialog*>(Qt::FindDirectChildrenOnly);
        for (QDialog* dialog : dialogs) {
            // A dialog that was closed can remain a child until it is deleted, so visibility is
            // tested besides modality.
            if (dialog->isVisible() && dialog->windowModality() != Qt::NonModal) {
                next = dialog;
                break;
            }
        }
        if (!next)
            break;
        current = next;
    }
    return current;
}

void SQLiteDocument::observe()
{
    // A non-zero id means already registered. A second registration would deliver each notice
    // twice and count one change as two.
    if (m_notificationObserver)
        return;
    QBNotificationCenter& center = QBNotificationCenter::defaultCenter();
    // Delivered where it is posted (the main thread), not queued: a flush
    // of the pending notifications at close or quit records its change at once.
    QPointer<SQLiteDocument> self(this);
    m_notificationObserver = center.addObserver(SQLiteChangeNotification::notificationName(), [self](const QBNotification& note) {
        if (!QBDispatch::isMainThread()) {
            // A notice posted on a worker is carried over to the main thread, where the document's
            // fields are used. It is captured by value, since the poster's object may be gone by
            // the time this runs.
            fc_executeOnMainThread([self, note] {
                if (self)
                    self->onSQLiteFileChanged(note);
            });
            return;
        }
        if (self)
            self->onSQLiteFileChanged(note);
    });
    m_preferencesObserver = center.addObserver(MorrowApplicationPreferences::notificationName(), this,
                                               [this](const QBNotification&) { applicationPreferencesChanged(); });
}

// Runs from close() and again from the destructor. The ids are zeroed at the end, so the second
// call does nothing.
void SQLiteDocument::stopObserving()
{
    QBNotificationCenter& center = QBNotificationCenter::defaultCenter();
    if (m_notificationObserver)
        center.removeObserver(m_notificationObserver);
    if (m_preferencesObserver)
        center.removeObserver(m_preferencesObserver);
    m_notificationObserver = 0;
    m_preferencesObserver = 0;
}

// --- Opening ---

bool SQLiteDocument::readFromURL(const QUrl& url, QBError*)
{
    QBLog(QStringLiteral("%1 - Want to read from URL: %2")
              .arg(queryIdentifier("readFromURL:ofType:error:"), url.toString()));
    // The first URL wins. A later call re-reads the file the document already has, and the opening
    // time below is likewise counted from the first call.
    if (fileURL().isEmpty())
        setFileURL(url);
    if (!m_openTimer.isValid())
        m_openTimer.start();
    // Until a first opening has succeeded this only records the URL, and openDocument does the
    // reading. Afterwards it is a re-read that replaces the working copy. Either way true is
    // returned before anything was read.
    if (m_windowLoaded)
        QTimer::singleShot(0, this, [this] { initializeDatabase(); });
    return true;
}

// Once this is set, the end of the opening no longer selects tab 1 or clears the selection under
// the user's hands. Only the first choice is logged with its time.
void SQLiteDocument::noteUserChoice()
{
    if (!m_userChose && m_openTimer.isValid())
        QBLog(QStringLiteral("Opening: the user's first choice after %1 seconds.").arg(m_openTimer.elapsed() / 1000.0, 0, 'f', 3));
    m_userChose = true;
}

// Observing starts first, so no notice posted during the opening is missed. While m_dbc is still
// null, none of them can count as a change of this document.
void SQLiteDocument::windowControllerDidLoad()
{
    observe();
    openDocument();
}

static void makeWorkingCopy(const QUrl& url, bool isMDB, const QString& mdbPath, QString* path,
                            std::shared_ptr<SQLiteDatabaseConnectionDetails>* dbc, bool* readOnly,
                            std::optional<QBError>* failure, bool* fileMissing,
                            std::shared_ptr<SQLiteUserFileGuard>* guard);

// Finds out on a worker whether the file is an Access or an SQLite one. For SQLite the same worker
// also prepares the copy, which waits in m_preparedCopy until initialDatabase2 takes it. An Access
// file goes through openAccessFile first, and both ways meet in initializeDatabase.
void SQLiteDocument::openDocument()
{
    if (m_documentWillClose)
        return;
    m_isMDB = false;
    // Recognising the file reads it, and so does the working copy's probe
    // that follows for an SQLite file: both on one worker, begun while the
    // window is still being shown, so the outline does not wait for the
    // main thread's turns between them.
    QPointer<SQLiteDocument> self = this;
    const QUrl url = fileURL();
    runInBackground([self, url] {
        // The clean-up of ended instances asks whether an unfinished
        // write-back reached this file; it cannot tell once the file is held
        // open here, so it ends before the copy is taken.
        SQLiteTempDatabaseHandler::start();
        const bool isAccessFile = AccessHelper::isFileMDB(url);
        // Stays null for an Access file and for an empty URL; on the latter initializeDatabase
        // stops.
        std::shared_ptr<WorkingCopy> copy;
        if (!isAccessFile && !url.isEmpty()) {
            copy = std::make_shared<WorkingCopy>();
            makeWorkingCopy(url, false, QString(), &copy->path, &copy->dbc, &copy->readOnly, &copy->error,
                            &copy->fileMissing, &copy->guard);
        }
        fc_executeOnMainThread([self, isAccessFile, copy] {
            if (!self || self->m_documentWillClose) {
                // Dropped, as a copy made for a closing document is.
                if (copy)
                    finishOpening(self, copy, false);
                return;
            }
            if (isAccessFile) {
                self->openAccessFile();
                return;
            }
            self->m_preparedCopy = copy;
            self->initializeDatabase();
        });
    });
}

// Converts the Access file into an SQLite file on a worker, copies that to a registered temporary
// path and enters initializeDatabase with m_isMDB set. The later steps go by that flag: they open
// the conversion as it is, record no change and write nothing back.
void SQLiteDocument::openAccessFile()
{
    QBProgressWindowController* progress = beginProgress(QStringLiteral("Reading MDB"), windowForSheet());
    QPointer<QBProgressWindowController> weakProgress = progress;
    QPointer<SQLiteDocument> self = this;
    const QUrl url = fileURL();
    auto cancelled = m_cancelled;
    runInBackground([self, weakProgress, url, cancelled] {
        AccessHelper helper;
        helper.setPath(url.toLocalFile());
        helper.setMdbURL(url);
        helper.setWorkFolder(SQLiteTempDatabaseHandler::instanceFolder());
        QBError error;
        const bool converted =
            helper.doConvert(&error, [weakProgress, cancelled](double percent, const QString& label, bool* stop) {
                // Cancelling works by polling: close() and cancelAllWork set the flag, and the
                // conversion learns of it at its next progress report.
                if (cancelled->load() && stop)
                    *stop = true;
                fc_executeOnMainThread([weakProgress, percent, label] {
                    if (weakProgress)
                        weakProgress->setProgress(percent, label);
                });
            });
        // The conversion is built in this instance's private folder; the
        // working copy is a registered copy of it.
        QString convertedPath;
        if (converted && !helper.mdbURL().isEmpty()) {
            const QString written = helper.mdbURL().toLocalFile();
            const QString copyPath = SQLiteTempDatabaseHandler::generateUniqueTempDatabasePath(&error);
            // convertedPath is set only when a path was issued and the copy succeeded. Otherwise
            // it stays empty, which the main thread treats as a failed conversion, just like
            // converted being false.
            if (!copyPath.isEmpty() && SQLiteBackup::copyDatabase(written, copyPath, &error))
                convertedPath = copyPath;
            else
                SQLiteTempDatabaseHandler::removeTempDatabaseAtPath(copyPath);
            // The intermediate file goes whether or not the copy succeeded, along with the log,
            // shared-memory and journal files SQLite may keep beside a database. QFile::remove
            // merely returns false for one that does not exist.
            for (const char* suffix : {"", "-wal", "-shm", "-journal"})
                QFile::remove(written + QLatin1String(suffix));
        }
        fc_executeOnMainThread([self, weakProgress, converted, convertedPath, error] {
            if (!self)
                return;
            self->endProgress(weakProgress, 1);
            if (!converted || convertedPath.isEmpty()) {
                // Said rather than closing in silence: the user asked to open it.
                self->failOpening(error.domain().isEmpty()
                                      ? QBError::withDescription(SQLiteBackup::errorDomain, 0,
                                                                 QStringLiteral("Failed to convert."))
                                      : error);
                return;
            }
            // Both fields must be set before initializeDatabase runs: the path travels on as
            // mdbPath, and makeWorkingCopy takes it unchanged when the flag is set.
            self->m_tempDatabasePath = convertedPath;
            self->m_isMDB = true;
            self->initializeDatabase();
        });
    });
}

// The common entry for a first opening and a re-read; an Access file has been converted by now. It
// lets go of the copy in use, if there is one, and leaves the new one to initialDatabase2.
void SQLiteDocument::initializeDatabase()
{
    QBLog(QStringLiteral("InitializeDatabase entered"));
    if (m_hooks)
        m_hooks->updateTitle();
    if (fileURL().isEmpty()) {
        QBLog(QStringLiteral("initializeDatabase - fileURL is nil. Unable to open file."));
        return;
    }
    // A re-read replaces the working copy: the old one is let go.
    if (const auto old = std::exchange(m_dbc, nullptr); old && !m_isMDB) {
        // Not done for an Access document, whose path already names the conversion about to be
        // opened.
        const QString oldPath = m_tempDatabasePath;
        // The connections have to go before the file under them is removed, so both steps run in
        // this order in one piece of work.
        runInBackground([old, oldPath] {
            MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(old);
            SQLiteTempDatabaseHandler::removeTempDatabaseAtPath(oldPath);
        });
    }
    // SQLite 2 files never get here: the system has no SQLite 2 library, so
    // they are unknown files.
    initialDatabase2();
}

namespace {

// Runs a block on a client of the connection pool and reports the pool's error. The block has
// finished when this returns, which the callers rely on: their lambdas capture locals by reference
// and the results are read right after the call.
bool runOnPool(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc, const QString& identifier,
               const MorrowPoolBlock& block, QBError* error)
{
    // A fresh error of its own, so the result depends on this call alone and not on what *error
    // held before.
    QBError poolError;
    MorrowDatabaseConnectionPool::executeQuery(block, identifier, dbc, &poolError);
    if (poolError) {
        QBSetError(error, poolError);
        return false;
    }
    return true;
}

// What a row count's progress handler looks at.
struct RowCountWatch {
    // The copy's path, by which the handler asks whether the copy is still deferred.
    QString workingPath;
    // The document's own flag, so closing the document ends a count in the middle of a table.
    std::shared_ptr<std::atomic<bool>> cancelled;
    // Held while a block of the document's connection runs.
    std::shared_ptr<SQLiteQueryLock> blocks;
    // True while the count reads the user's file in place, because no copy existed when the
    // connection was opened.
    bool readsUserFile = false;
    // Set by the handler when it stopped the count because the copy has come into being. The table
    // is then counted again in the copy.
    bool copyMade = false;
    // Set by the handler when it stopped the count in favour of a running block. The table is then
    // counted again on the same connection.
    bool yielded = false;
};

// Number of virtual machine instructions between two calls of the handler. Fewer would make a
// count give way sooner, but each call costs a look at the shared state.
constexpr int rowCountCheckSteps = 10000;

// Stops a count when its document is gone, or when its read would hold a
// file against a write: in the user's file once the first change has made
// the working copy (its write-back needs the file), in the copy while a
// block of the document's connection runs (it may write).
int stopRowCount(void* context)
{
    // A non-zero result makes SQLite interrupt the statement, and the caller sees the same error
    // for every reason. The two flags in the watch are what tells loadRowCounts why it was stopped
    // and whether to count again.
    auto* watch = static_cast<RowCountWatch*>(context);
    if (watch->cancelled->load())
        return 1;
    if (watch->readsUserFile) {
        // While the copy is still deferred the count goes on, even if a block of the document's
        // connection is running.
        if (SQLiteDeferredCopy::isDeferred(watch->workingPath))
            return 0;
        watch->copyMade = true;
        return 1;
    }
    if (!watch->blocks->isHeld())
        return 0;
    watch->yielded = true;
    return 1;
}

} // namespace

// Issues the working copy's path and checks the user's file opens. The copy
// itself is made on the first write (through the backup, by the guard):
// until then every connection of the working copy reads the user's file in
// place, so opening costs the same whatever the file's size. Runs on a
// worker; touches no field of the document.
static void makeWorkingCopy(const QUrl& url, bool isMDB, const QString& mdbPath, QString* path,
                            std::shared_ptr<SQLiteDatabaseConnectionDetails>* dbc, bool* readOnly,
                            std::optional<QBError>* failure, bool* fileMissing,
                            std::shared_ptr<SQLiteUserFileGuard>* guard)
{
    // An Access document has its copy already, made by the conversion. No guard is created, and
    // readOnly keeps the caller's false.
    if (isMDB) {
        *path = mdbPath;
    } else {
        // Two errors are kept apart. The coordinator's says that the file could not be reached at
        // all, while this one carries a failure of the work inside the callback, which has no
        // return value to report it by.
        std::optional<QBError> copyError;
        QBError coordinatorError;
        const bool read = SQLiteFileCoordinator::readAccessURL(
            url,
            [&](const QUrl& readURL) {
                QBError pathError;
                const QString copyPath = SQLiteTempDatabaseHandler::generateUniqueTempDatabasePath(&pathError);
                if (copyPath.isEmpty()) {
                    // No private folder, or the application is ending: no new working copies.
                    copyError = !pathError.isNull()
                                    ? pathError
                                    : QBError::withDescription(SQLiteBackup::errorDomain, ECANCELED,
                                                               QStringLiteral("The application is quitting."));
                    return;
                }
                const QString sourcePath = readURL.toLocalFile();
                QBLog(QStringLiteral("Temp database is: %1").arg(copyPath));
                QBLog(QStringLiteral("Want to copy from source: %1 to dest: %2").arg(sourcePath, copyPath));
                QBLog(QStringLiteral("Temp database path is: %1").arg(copyPath));
                // The connection that takes the copy stays on the user's
                // file: it writes the copy back and tells whether anyone
                // else wrote the file meanwhile.
                auto userFile = std::make_shared<SQLiteUserFileGuard>(sourcePath);
                QBError error;
                // Doubles as the check that the user's file can be opened. When it fails, the path
                // just issued is given back, so no entry without a database remains.
                if (!userFile->rememberState(&error)) {
                    copyError = error;
                    SQLiteTempDatabaseHandler::removeTempDatabaseAtPath(copyPath);
                    return;
                }
                // The function given here makes the copy at the first write. It shares ownership
                // of the guard, so the connection that will take the copy lives at least as long
                // as the deferral does.
                SQLiteDeferredCopy::defer(copyPath, sourcePath, [userFile, copyPath](QBError* makeError) {
                    MachTimer timer;
                    const bool made = userFile->takeCopy(copyPath, makeError);
                    QBLog(QStringLiteral("The working copy took %1 seconds.").arg(timer.elapsedSeconds(), 0, 'f', 2));
                    return made;
                });
                *path = copyPath;
                *guard = std::move(userFile);
            },
            &coordinatorError);
        if (!read) {
            QBLog(QStringLiteral("Failed to access file with error: %1.").arg(coordinatorError.localizedDescription()));
            *failure = coordinatorError;
            return;
        }
        // On a failure inside the callback the file is looked up once more, so the document can
        // report a missing file as such and not only as an error.
        if (copyError) {
            *failure = copyError;
            *fileMissing = !QFileInfo(url.toLocalFile()).isFile();
            return;
        }
        *readOnly = !SQLiteBackup::isWritableFile(url.toLocalFile());
    }
    // The details name two places: databaseURL() is the working path, which loadRowCounts reads
    // back from them, and actualURL() is the user's file, which onSQLiteFileChanged compares with
    // the document's.
    auto details = SQLiteDatabaseConnectionDetails::make(QUrl::fromLocalFile(*path), url, *path);
    QBError probeError;
    // Makes the pool open a connection now, on the worker, so that a failure to open shows here
    // and not at the first statement of the window.
    runOnPool(
        details, SQLiteDocument::queryIdentifier("openDatabase"),
        [](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* error) {
            const auto cursor = client->executeQuery(QStringLiteral("SELECT 1"), error);
            if (!cursor || (error && *error))
                return;
            // Stepped to its end, as a statement left in the middle would stay active on a pooled
            // connection.
            while (cursor->next(error)) {
            }
        },
        &probeError);
    if (probeError) {
        *failure = probeError;
        *fileMissing = !isMDB && !QFileInfo(url.toLocalFile()).isFile();
        // A copy that does not open is of no use to anyone.
        MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(details);
        // The conversion of an Access document is not removed here: it is the only copy, and a
        // reload opens the same file again.
        if (!isMDB)
            SQLiteTempDatabaseHandler::removeTempDatabaseAtPath(*path);
        return;
    }
    *dbc = details;
}

// Takes the copy that openDocument prepared, or makes one on a worker when there is none, as for a
// re-read or an Access file. Both ways end in finishOpening. The exchange empties m_preparedCopy,
// so a later re-read cannot pick up an old copy.
void SQLiteDocument::initialDatabase2()
{
    const QUrl url = fileURL();
    const bool isMDB = m_isMDB;
    const QString mdbPath = m_tempDatabasePath;
    QPointer<SQLiteDocument> self = this;
    if (auto prepared = std::exchange(m_preparedCopy, nullptr); prepared && !isMDB) {
        finishOpening(self, prepared, isMDB);
        return;
    }
    runInBackground([self, url, isMDB, mdbPath] {
        auto copy = std::make_shared<WorkingCopy>();
        makeWorkingCopy(url, isMDB, mdbPath, &copy->path, &copy->dbc, &copy->readOnly, &copy->error,
                        &copy->fileMissing, &copy->guard);
        fc_executeOnMainThread([self, copy, isMDB] { finishOpening(self, copy, isMDB); });
    });
}

// Static, because self may be gone when the worker reports; the copy's connections and its file
// are then let go. With an error the opening ends in failOpening. Otherwise the copy is installed,
// the schema load is started, and the rest of the opening happens in that load's callback.
void SQLiteDocument::finishOpening(const QPointer<SQLiteDocument>& self, const std::shared_ptr<WorkingCopy>& copy,
                                   bool isMDB)
{
    if (!self || self->m_documentWillClose) {
        // Nobody will use this copy.
        if (!copy->error && !copy->path.isEmpty() && !isMDB) {
            const auto dbc = copy->dbc;
            const QString path = copy->path;
            runInBackground([dbc, path] {
                MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(dbc);
                SQLiteTempDatabaseHandler::removeTempDatabaseAtPath(path);
            });
        }
        return;
    }
    if (copy->error) {
        if (copy->fileMissing)
            Q_EMIT self->fileMissing(self->userFilePath());
        self->failOpening(*copy->error);
        return;
    }
    self->applyWorkingCopy(*copy);
    QBLog(QStringLiteral("Opening: the file is open for reading after %1 seconds.")
              .arg(self->m_openTimer.elapsed() / 1000.0, 0, 'f', 3));
    self->m_windowLoaded = true;
    QPointer<SQLiteDocument> weak = self;
    // The schema is read while the query tab and the tabs' saved state are set up.
    const auto schemaLoaded = [weak](const std::optional<QBError>& error) {
        // The callback may come long after this function has returned, so it holds the document
        // weakly and tests it first.
        if (!weak)
            return;
        QBLog(QStringLiteral("Opening: the outline lists %1 tables and views after %2 seconds.")
                  .arg(weak->m_tables.size())
                  .arg(weak->m_openTimer.elapsed() / 1000.0, 0, 'f', 3));
        if (weak->m_hooks) {
            // What the user chose while the file opened is not undone.
            if (!weak->m_userChose) {
                weak->m_hooks->selectTab(1);
                weak->m_hooks->deselectAll();
            }
            weak->m_hooks->updateUI();
        }
        // A re-read can finish while the timer of an earlier opening is still waiting. Replacing
        // the timer leaves one start of the watcher, counted from the later opening.
        delete weak->m_databaseWatchResetTimer;
        weak->m_databaseWatchResetTimer = new QTimer(weak);
        weak->m_databaseWatchResetTimer->setSingleShot(true);
        connect(weak->m_databaseWatchResetTimer, &QTimer::timeout, weak,
                [weak] { weak->resetSQLiteFileWatcher(); });
        weak->m_databaseWatchResetTimer->start(watchResetDelayMs);
        weak->syncFileModificationDate();
        // At most one of these two messages appears, and the error of the schema load comes before
        // the note about a file that cannot be written.
        if (error)
            weak->showError(*error, weak->windowForSheet());
        else if (weak->m_readOnly && !weak->m_isMDB)
            weak->tellFileCannotBeWritten();
        if (!error && !weak->m_isMDB)
            weak->tellStandInCollations();
        Q_EMIT weak->databaseOpened();
    };
    self->loadSchemaWithFinishedLoadingBlock(schemaLoaded);
    self->connectQueryTab();
    if (self->m_hooks)
        self->m_hooks->restoredFromVersions();
}

void SQLiteDocument::tellFileCannotBeWritten()
{
    // Said before the first edit, not only when a write-back is refused.
    QBAlert alert;
    alert.style = QBAlert::Style::Informational;
    const QString name = QFileInfo(userFilePath()).fileName();
    alert.messageText = QStringLiteral("“%1” cannot be written.").arg(name);
    alert.informativeText = QStringLiteral("You don’t have permission to save the file “%1”. You can read it; changes "
                                           "made here stay in this window until you save them as a new file.")
                                .arg(name);
    QBDialogProvider::shared().beginAlert(windowForSheet(), alert, {});
}

// Looks on a worker, over a connection of its own to the user's file, for collations that are not
// known here, then shows one alert that names each with the tables using it. When the file cannot
// be opened, or no such collation is found, nothing is said.
void SQLiteDocument::tellStandInCollations()
{
    QPointer<SQLiteDocument> self = this;
    const QString path = userFilePath();
    QBDispatch::globalQueue()->async([self, path] {
        QList<SQLiteStandInCollations::Use> uses;
        if (sqlite3* db = SQLiteBackup::openConnection(path, false)) {
            uses = SQLiteStandInCollations::unknownCollations(db);
            sqlite3_close_v2(db);
        }
        if (uses.isEmpty())
            return;
        fc_executeOnMainThread([self, uses] {
            if (!self || self->m_documentWillClose)
                return;
            const QString name = QFileInfo(self->userFilePath()).fileName();
            QStringList parts;
            QStringList names;
            for (const SQLiteStandInCollations::Use& use : uses) {
                QStringList tables;
                for (const QString& table : use.tables)
                    tables.append(QStringLiteral("“%1”").arg(table));
                names.append(QStringLiteral("“%1”").arg(use.collation));
                parts.append(QStringLiteral("“%1” (used by %2) is read as %3.")
                                 .arg(use.collation, tables.join(QStringLiteral(", ")),
                                      use.ignoresCase ? QStringLiteral("NOCASE, ignoring the case of ASCII letters")
                                                      : QStringLiteral("BINARY, byte by byte")));
            }
            QBAlert alert;
            alert.style = QBAlert::Style::Informational;
            alert.messageText = names.size() == 1
                                    ? QStringLiteral("“%1” uses the collation %2, which this program does not have.").arg(name, names.first())
                                    : QStringLiteral("“%1” uses the collations %2, which this program does not have.")
                                          .arg(name, names.join(QStringLiteral(", ")));
            alert.informativeText = parts.join(QLatin1Char(' '))
                                    + QStringLiteral(" Their rows can be read here in that order; changes to them are "
                                                     "refused, since a change written in another order could leave the "
                                                     "file’s index out of order. Every other table can be changed.");
            QBDialogProvider::shared().beginAlert(self->windowForSheet(), alert, {});
        });
    });
}

// Installs a copy that was made without error; the opening and the reload both come through here.
// Path, details and guard have to change together, since a write-back uses all three and must not
// mix an old copy with a new file state.
void SQLiteDocument::applyWorkingCopy(const WorkingCopy& copy)
{
    m_tempDatabasePath = copy.path;
    m_dbc = copy.dbc;
    m_userFileGuard = copy.guard;
    // A fresh copy holds what the file holds.
    m_savedGeneration = m_changeGeneration;
    m_readOnly = copy.readOnly;
    m_openFailed = false;
    m_completionHelper->setDbc(m_dbc);
    enableForeignKeysIfRequired();
}

// Uses m_dbc without a test, so applyWorkingCopy has to run before it, as it does in finishOpening
// and in the reload.
void SQLiteDocument::connectQueryTab()
{
    if (m_hooks)
        m_hooks->setQueryTabDocument(this);
    if (const auto helper = m_dbc->sharedAutocompleteHelper())
        helper->requestEntriesForDBCIfLoadedFromFileSystem(m_dbc);
}
// m_openFailed stays set until a copy is installed again. Until then changes are neither recorded
// nor written back, so whatever m_dbc still holds cannot reach the user's file.
void SQLiteDocument::failOpening(const QBError& error)
{
    m_openFailed = true;
    Q_EMIT openFailed(error);
    // The window goes only once the alert was answered: the alert is its
    // child, so closing the window first took the alert with it, and the
    // application went on with no window at all.
    showError(error, windowForSheet(), [self = QPointer<SQLiteDocument>(this)] {
        if (!self)
            return;
        if (QWidget* window = self->window())
            window->close();
        else
            self->close();
    });
}

// Returns at once; completion runs when the alert is answered, whichever button was used. Code
// that must wait for the user belongs in completion and not after the call.
void SQLiteDocument::showError(const QBError& error, QWidget* parent, const std::function<void()>& completion)
{
    QBAlert alert;
    alert.messageText = error.localizedDescription();
    alert.style = QBAlert::Style::Warning;
    QBDialogProvider::shared().beginAlert(parent, alert, [completion](int) {
        if (completion)
            completion();
    });
}

// With a parent the window becomes a sheet, and the sheet's handler deletes it when it ends.
// Without a parent no such handler exists and endProgress deletes it. The property records which
// of the two applies.
QBProgressWindowController* SQLiteDocument::beginProgress(const QString& label, QWidget* parent)
{
    auto* progress = new QBProgressWindowController(parent);
    progress->setLabelString(label);
    // Closing must not delete the window as well: its end is left to the sheet's handler or to
    // endProgress.
    progress->setAttribute(Qt::WA_DeleteOnClose, false);
    m_progressWindowController = progress;
    if (parent) {
        progress->setProperty("morrowSheetBegun", true);
        progress->beginSheetModalForWindow(parent, [progress](int) { progress->deleteLater(); });
    }
    return progress;
}

// Accepts null, since callers hold the window in a QPointer that may have been cleared while their
// work ran.
void SQLiteDocument::endProgress(QBProgressWindowController* controller, int returnCode)
{
    if (!controller)
        return;
    if (controller->property("morrowSheetBegun").toBool())
        controller->endSheetWithReturnCode(returnCode);
    else
        controller->deleteLater();
    // Another progress window may have taken the field since then; that one is left in place.
    if (m_progressWindowController == controller)
        m_progressWindowController = nullptr;
}

// --- Data ---

std::shared_ptr<SQLiteDatabaseConnectionDetails> SQLiteDocument::dbcSQLite() const { return m_dbc; }
std::shared_ptr<MorrowDBC> SQLiteDocument::dbc() const { return m_dbc; }
QString SQLiteDocument::tempDatabasePath() const { return m_tempDatabasePath; }
QBProgressWindowController* SQLiteDocument::progressWindowController() const { return m_progressWindowController; }
void SQLiteDocument::setProgressWindowController(QBProgressWindowController* controller)
{
    m_progressWindowController = controller;
}

// --- Change rule ---

bool SQLiteDocument::isDocumentEdited() const { return m_changeCount != 0; }

// Edits typed into this window's grids but not yet applied to the working copy. No change count or
// generation knows of them, so whatever would discard them has to ask here as well.
QList<QBResultSetEditController*> SQLiteDocument::pendingGridEdits() const
{
    return QBPendingGridEdits::under(m_window);
}

// Leaves out a Done while the hooks report the query editor as having the focus. Changes known to
// come from the database go through updateChangeCountForced, which records them regardless.
void SQLiteDocument::updateChangeCount(ChangeType change)
{
    if (change == ChangeType::Done && m_hooks && m_hooks->isQueryFirstResponder())
        return;
    updateChangeCountForced(change);
}

// An empty path counts as writable, since there is no file whose permissions could stand in the
// way.
bool SQLiteDocument::isUserFileWritable() const
{
    const QString path = userFilePath();
    return path.isEmpty() || SQLiteBackup::isWritableFile(path);
}

// Goes by the class name of the focused widget, which includes classes derived from it. No focus
// at all gives false.
bool SQLiteDocument::isSQLEditorFirstResponder() const
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && focus->inherits("QBTextView");
}

// Keeps two numbers apart. m_changeCount is the mark shown to the user and moves only for a
// writable file while no SQL editor has the focus. m_changeGeneration counts the changes of the
// copy and drives the write-back, whether the mark moved or not.
void SQLiteDocument::updateChangeCountForced(ChangeType change)
{
    // An Access document records nothing and never writes its file.
    if (m_isMDB)
        return;
    const bool mark = isUserFileWritable() && !isSQLEditorFirstResponder();
    if (mark) {
        const int before = m_changeCount;
        switch (change) {
        case ChangeType::Done:
            ++m_changeCount;
            break;
        case ChangeType::Undone:
            --m_changeCount;
            break;
        case ChangeType::Cleared:
            m_changeCount = 0;
            break;
        }
        // Signalled only when the count leaves or reaches zero: 0 to 1 emits, 1 to 2 does not.
        if ((before == 0) != (m_changeCount == 0))
            Q_EMIT editedChanged();
    }
    // Recorded whether marked or not: the user's file follows the copy.
    if (change == ChangeType::Done && m_dbc && !m_openFailed) {
        // Raised before the write-back is asked for, because scheduleWriteBack returns early when
        // no generation is left unsaved.
        ++m_changeGeneration;
        scheduleWriteBack();
    }
}

// The checkpoint of the working copy; on a worker, as it waits for the connection.
static void checkpointWorkingCopy(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc)
{
    // Called with the details themselves and not with the document, so it can run on a worker
    // while the document's own field changes.
    if (!dbc)
        return;
    QBError poolError;
    int result = 0;
    runOnPool(
        dbc, SQLiteDocument::queryIdentifier("commitSQLiteData"),
        [&result](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            if (const auto sqlite = std::dynamic_pointer_cast<SQLiteClient>(client))
                result = sqlite->checkpoint(1, QString(), nullptr, nullptr, blockError);
        },
        &poolError);
    // A failed checkpoint is only logged and the caller learns nothing of it. Within a write-back
    // it is the guard's result that decides whether the changes reached the file.
    if (poolError)
        QBLog(QStringLiteral("commitSQLiteData - Checkpoint failed with error: %1.").arg(poolError.localizedDescription()));
    else
        QBLog(QStringLiteral("commitSQLiteData - Checkpoint result: %1").arg(result));
}

// Runs on the caller's thread and returns only when a pool client has done the checkpoint.
void SQLiteDocument::commitSQLiteData()
{
    checkpointWorkingCopy(m_dbc);
}

// True when no write-back runs, no question about an outside change is open and no change is
// unsaved. Closing, deleting and following a merged file all wait for it. After a failed
// write-back it stays false, since the generation is still unsaved.
bool SQLiteDocument::isSettled() const
{
    return !m_saveInFlight && !m_askingAboutOutsideChange && !hasUnsavedChanges();
}

// Starts a write-back without waiting for it, so false together with the message means that the
// outcome is still to come, not that saving failed. saveWithCompletion reports the outcome itself.
bool SQLiteDocument::saveToFile(QString* errorMessage)
{
    scheduleWriteBack();
    if (errorMessage && !isSettled())
        *errorMessage = QStringLiteral("The changes are being written back.");
    return isSettled();
}

void SQLiteDocument::saveWithCompletion(const std::function<void(bool saved)>& completion)
{
    scheduleWriteBack(completion);
}

// Asks for everything recorded so far to be written into the user's file, and must run on the main
// thread. completion gets the outcome once the write-backs settle, or at once when there is
// nothing to write or no copy to write from. overwriteOthers carries the user's decision to
// replace the other side's conflicting changes on to the guard.
void SQLiteDocument::scheduleWriteBack(const std::function<void(bool)>& completion, bool overwriteOthers)
{
    // Counts as saved: an Access document records no changes, so none can be lost.
    if (m_isMDB) {
        if (completion)
            completion(true);
        return;
    }
    // Without a usable copy nothing can be written. The answer is then true only if no change is
    // unsaved, so a change that cannot be carried over is not reported as saved.
    if (!m_dbc || m_tempDatabasePath.isEmpty() || m_openFailed || !m_userFileGuard) {
        if (completion)
            completion(!hasUnsavedChanges());
        return;
    }
    // Queued before the check below, so a caller who arrives during a running write-back, or while
    // a question is open, is answered when that one settles.
    if (completion)
        m_saveCompletions.append(completion);
    // One write-back at a time; the one after takes everything recorded meanwhile.
    if (m_saveInFlight || m_askingAboutOutsideChange)
        return;
    // A transaction this window's Query tab holds open locks the working
    // copy, and what it changed is not the file's before it commits: the
    // write-back waits for the run that ends it (each run asks again)
    // rather than failing as if another program held the file. Closing the
    // window asks about the transaction first.
    if (m_saveCompletions.isEmpty() && !QBOpenTransactions::under(m_window).isEmpty()) {
        // Reached only while no completion is queued: a caller who waits for an answer gets the
        // attempt at once. The retry count starts afresh, since this wait has nothing to do with
        // another program's lock.
        m_busyRetries = 0;
        setWaitingForFile(false);
        QBLog(QStringLiteral("The changes to %1 wait for the Query tab's transaction.").arg(userFilePath()));
        return;
    }
    // Nothing of ours to write: the user's file is left alone.
    if (!hasUnsavedChanges()) {
        settleWriteBacks(true);
        return;
    }
    // From here until the worker has reported, scheduleWriteBack only queues completions,
    // isSettled is false and a reload keeps waiting.
    m_saveInFlight = true;
    // A write-back that takes long waits for another program's lock: said.
    const quint64 run = ++m_writeBackRun;
    {
        QPointer<SQLiteDocument> waiting = this;
        // The run number ties the timer to its own write-back: when the timer of run 4 fires while
        // run 5 is writing, the numbers differ and the window is not marked as waiting.
        QTimer::singleShot(waitingForFileAfterMs, this, [waiting, run] {
            if (waiting && waiting->m_saveInFlight && waiting->m_writeBackRun == run)
                waiting->setWaitingForFile(true);
        });
    }
    // Our own write must not look like another program's.
    m_watcherPausedForSave = m_sqliteFileWatcher && !m_sqliteFileWatcher->paused();
    // The flag remembers that this write-back did the pausing. A watcher that was already paused,
    // for instance by a reload, is not started again at the end.
    if (m_watcherPausedForSave)
        m_sqliteFileWatcher->pauseWatching();
    // The worker gets copies of the fields and never reads the document. The generation is taken
    // now, so a change recorded while the worker runs still counts as unsaved afterwards.
    const auto dbc = m_dbc;
    const auto guard = m_userFileGuard;
    const QString tempPath = m_tempDatabasePath;
    const QString userPath = userFilePath();
    const quint64 generation = m_changeGeneration;
    // Every grid apply before now is in the copy this write-back carries.
    const quint64 applied = QBResultSetEditController::lastApplyStamp();
    QPointer<SQLiteDocument> self = this;
    runInBackground([self, dbc, guard, tempPath, userPath, generation, applied, overwriteOthers] {
        QBLog(QStringLiteral("dataOfType called. Saving database: %1. Temp path is: %2.").arg(userPath, tempPath));
        QBError error;
        // Preset for the case below in which no copy was ever made: the block is skipped and the
        // run ends as an ordinary success.
        SQLiteUserFileGuard::WriteResult result = SQLiteUserFileGuard::WriteResult::Written;
        SQLiteUserFileGuard::WriteReport report;
        // No copy yet: nothing was written, so the user's file holds it all.
        if (!SQLiteDeferredCopy::isDeferred(tempPath)) {
            // A block of the document's connection while it runs: the merge's
            // commit takes the copy too, so the connection's statements wait
            // for it and a row count reading the copy gives way.
            const std::lock_guard<SQLiteQueryLock> blocks(*SQLiteClient::querySemaphoreForConnectionId(dbc->connectionId()));
            // Brings what the copy's write-ahead log still holds into its database file before the
            // guard carries the copy over.
            checkpointWorkingCopy(dbc);
            SQLiteRelatedItemPresenter::addPresentersForURL(QUrl::fromLocalFile(userPath));
            // Noted before the user's file is touched and taken back by endWriteBack once nothing
            // is left to write. If the process ends in between, the note remains, and a later run
            // can tell the user that the write did not finish.
            SQLiteTempDatabaseHandler::beginWriteBack(tempPath, userPath);
            result = guard->writeBack(tempPath, overwriteOthers, &report, &error);
        }
        fc_executeOnMainThread([self, result, report, error, generation, applied, overwriteOthers] {
            if (!self)
                return;
            // Cleared before the result is handled, because scheduleWriteBack and isSettled, both
            // used below, would otherwise take this write-back as still running.
            self->m_saveInFlight = false;
            if (self->m_watcherPausedForSave && self->m_sqliteFileWatcher) {
                // The file's new state is taken in before watching starts again; in the other
                // order the watcher could report this very write as an outside change.
                self->m_sqliteFileWatcher->updateStats();
                self->m_sqliteFileWatcher->startWatching();
            }
            self->m_watcherPausedForSave = false;
            switch (result) {
            case SQLiteUserFileGuard::WriteResult::Written:
                self->m_busyRetries = 0;
                // The generation captured at the start, not the present one. If the worker carried
                // generation 7 and a change made it 8 meanwhile, 7 is saved, 8 is not, and the
                // check below starts another write-back.
                self->m_savedGeneration = generation;
                // The stamp was taken along with the generation, so a grid can tell applies
                // carried by this write-back from those that came later.
                for (QBResultSetEditController* grid : QBPendingGridEdits::allUnder(self->m_window))
                    grid->appliedChangesWritten(applied);
                self->postWriteBackNotice();
                // The file holds rows of another writer this window does not show yet.
                self->m_othersKeptInFile = self->m_othersKeptInFile || report.othersKept;
                if (!report.movedRows.isEmpty()) {
                    QBLog(QStringLiteral("Rows added here took other keys in %1, whose rows of another writer had "
                                         "taken theirs: %2.")
                              .arg(self->userFilePath(), report.movedRows.join(QStringLiteral(", "))));
                    // Makes the window read the file again: it still shows the added rows under
                    // the keys they had in the working copy.
                    self->m_keysMovedInFile = true;
                    // Said once the window shows them under their new keys.
                    self->m_movedRowsToTell += report.movedRows;
                }
                self->finishWriteBack(true, error);
                if (self->hasUnsavedChanges()) {
                    // The queued completions are not called yet. They wait for the write-back that
                    // leaves nothing over, so true means that everything is in the file.
                    self->scheduleWriteBack();
                } else {
                    SQLiteTempDatabaseHandler::endWriteBack(self->m_tempDatabasePath);
                    self->settleWriteBacks(true);
                }
                break;
            case SQLiteUserFileGuard::WriteResult::Failed:
                // Another connection holds the file a while: the edit waits
                // in the working copy and goes again, as often as it takes
                // a reader's or a writer's transaction to end.
                if (isSQLiteBusy(error) && self->m_busyRetries < busyWriteBackRetries && !self->m_quitWithoutQuestions) {
                    // Completions stay queued through the retries. A quit without questions makes
                    // none: its failure counts at once, and the quit then keeps the work aside.
                    ++self->m_busyRetries;
                    self->setWaitingForFile(true);
                    QBLog(QStringLiteral("%1 is busy; the changes are written again shortly.").arg(self->userFilePath()));
                    QTimer::singleShot(busyWriteBackRetryMs, self, [self] {
                        if (self)
                            self->scheduleWriteBack();
                    });
                    break;
                }
                // Starts the next series of attempts with the full number of retries.
                self->m_busyRetries = 0;
                self->finishWriteBack(false, error);
                self->settleWriteBacks(false);
                break;
            case SQLiteUserFileGuard::WriteResult::ChangedByOthers:
                self->m_busyRetries = 0;
                // The file was not written. When the user is asked, the completions stay queued,
                // and answerOutsideChange settles them according to the answer.
                self->setWaitingForFile(false);
                if (self->m_quitWithoutQuestions) {
                    // Nobody to ask: neither file is overwritten; the work is kept aside.
                    self->finishWriteBack(false, QBError::withDescription(SQLiteBackup::errorDomain, EAGAIN,
                                                                          QStringLiteral("The file was changed by another program.")));
                    self->settleWriteBacks(false);
                } else {
                    // Asked again after Overwrite Theirs: overwriting cannot settle what is left.
                    self->askAboutOutsideChange(report.conflicts, report.othersLost, !overwriteOthers);
                }
                break;
            }
        });
    });
}

// Acts only on a change of state, so the retries of a busy file do not update the title and emit
// the signal once a second.
void SQLiteDocument::setWaitingForFile(bool waiting)
{
    if (m_waitingForFile == waiting)
        return;
    m_waitingForFile = waiting;
    QBLog(waiting ? QStringLiteral("The changes wait for %1: another program holds it.").arg(userFilePath())
                  : QStringLiteral("The changes no longer wait for %1.").arg(userFilePath()));
    if (m_hooks)
        m_hooks->updateTitle();
    Q_EMIT waitingForFileChanged(waiting);
}

// Brings the edited mark, the grids and the last error into line with the outcome. It does not
// call the completions: settleWriteBacks does, and must come after this, because a completion such
// as the one in requestClose reads m_lastSaveError.
void SQLiteDocument::finishWriteBack(bool saved, const QBError& error)
{
    setWaitingForFile(false);
    // The watcher takes the new state, so this write never reloads.
    syncFileModificationDate();
    if (saved) {
        m_reportedSaveError = false;
        m_lastSaveError = QBError();
        // The mark goes only if no newer change waits; otherwise it stays until the write-back
        // that carries that change.
        if (m_changeCount != 0 && !hasUnsavedChanges()) {
            m_changeCount = 0;
            Q_EMIT editedChanged();
        }
    } else {
        m_lastSaveError = error;
        QBLog(QStringLiteral("Saving %1 failed: %2").arg(userFilePath(), error.localizedDescription()));
        // Unsaved work stays marked, and the user hears of it once; the way
        // out of the window asks on its own.
        if (m_changeCount == 0) {
            // The count can be zero although work is unsaved: a change to a file that cannot be
            // written, or one made with the focus in an SQL editor, raised only the generation.
            m_changeCount = 1;
            Q_EMIT editedChanged();
        }
        // The grids' applied rows show as pending again: the file lacks them.
        const QString reason = QStringLiteral("Not written to “%1”: %2")
                                   .arg(QFileInfo(userFilePath()).fileName(), error.localizedDescription());
        for (QBResultSetEditController* grid : QBPendingGridEdits::allUnder(m_window))
            grid->appliedChangesNotWritten(reason);
        // One alert for a series of failures; the next success arms it again. During a close or a
        // quit it is left out, because askAfterFailedWriteBack shows the same error together with
        // the choices.
        if (!m_reportedSaveError && !m_closeRequested) {
            m_reportedSaveError = true;
            showError(error, windowForSheet());
        }
    }
    Q_EMIT savedToFile(saved);
}

// Gives all queued completions one outcome. If nothing is left unsaved after that, it goes on with
// what was waiting for it: reading a merged file again, releasing the connections of a closed
// document, and its deletion.
void SQLiteDocument::settleWriteBacks(bool saved)
{
    // Emptied before the calls, so a completion that asks for another write-back queues itself for
    // the next settling and is not called twice in this one.
    const auto completions = std::exchange(m_saveCompletions, {});
    QPointer<SQLiteDocument> self = this;
    for (const auto& done : completions)
        done(saved);
    // A completion may have deleted the document or recorded new work, so both are tested again
    // before going on.
    if (!self || !isSettled())
        return;
    Q_EMIT settled();
    followFileAfterMerge();
    if (m_closedDown && m_dbc) {
        // The last write-back is done: the working copy's connections go.
        const auto dbc = m_dbc;
        runInBackground([dbc] { MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(dbc); });
    }
    deleteIfReleasedAndSettled();
}

// Shows an alert for each write-back an earlier run left unfinished. It first waits for a window
// that is still being built, looking every 200 ms up to 50 times, so for about 10 seconds at the
// longest, and then shows the alert in any case.
void SQLiteDocument::tellAboutUnfinishedWriteBacks(const QPointer<SQLiteDocument>& opening, int tries)
{
    // A window still being built would come up over the alert.
    constexpr int waitMs = 200;
    constexpr int waits = 50;
    if (opening && opening->window() && !opening->window()->isVisible() && tries < waits) {
        // Gone with the document: what it would tell waits for the next opening.
        QTimer::singleShot(waitMs, opening.data(), [opening, tries] { tellAboutUnfinishedWriteBacks(opening, tries + 1); });
        return;
    }
    QWidget* parent = opening && opening->window() ? opening->window() : QApplication::activeWindow();
    // Taken only after the waiting is over, so a document that goes away in between does not take
    // the messages with it.
    for (const SQLiteTempDatabaseHandler::UnfinishedWriteBack& unfinished : SQLiteTempDatabaseHandler::takeUnfinishedWriteBacks()) {
        QBAlert alert;
        alert.style = QBAlert::Style::Warning;
        alert.messageText = QStringLiteral("A write-back of “%1” did not finish.").arg(QFileInfo(unfinished.userFile).fileName());
        alert.informativeText =
            unfinished.fileHoldsChanges
                ? QStringLiteral("When Morrow Bench last ended, it was finishing a write of changes to “%1”. The file "
                                 "holds them: the write had reached it. The working copy was kept at “%2” in case you "
                                 "want to compare.")
                      .arg(unfinished.userFile, unfinished.keptCopy)
                : QStringLiteral("When Morrow Bench last ended, changes made to “%1” were still being written to it, and "
                                 "the file may lack some or all of them. The window’s working copy holds them and was "
                                 "kept at “%2”. Open it to see your changes and save them where you want.")
                      .arg(unfinished.userFile, unfinished.keptCopy);
        alert.buttons = {QStringLiteral("Open the Kept Copy"), QStringLiteral("Not Now")};
        // Buttons are counted from zero here, so 1 is Not Now: dismissing the alert opens nothing.
        alert.cancelButton = 1;
        const QString kept = unfinished.keptCopy;
        QBDialogProvider::shared().beginAlert(parent, alert, [kept](int response) {
            if (response == QBAlertFirstButtonReturn)
                openDocumentWithURL(QUrl::fromLocalFile(kept));
        });
    }
}

void SQLiteDocument::followFileAfterMerge()
{
    // Merged with another writer's rows: the window reads the file again to
    // show the file as the merge left it (their rows and values beside
    // this side's, the moved keys), whatever the auto-reload preference
    // says, once no edit of the grid waits on the rows as they are shown
    // now (the apply that made the merge may still be finishing). Until a
    // reload has read the file the need stays: a reload held back (a grid's
    // edits, a sheet, a change of this side's) comes again once that ends.
    if (!(m_othersKeptInFile || m_keysMovedInFile) || m_documentWillClose || !isSettled() || !pendingGridEdits().isEmpty())
        return;
    // The two flags are not cleared here but in continueReload, past its last check, because the
    // reload asked for now can still turn back.
    reloadDatabase();
}

// Called when a reload has finished and also when one is held back. During a close the list is
// kept and nothing is shown.
void SQLiteDocument::tellAboutMovedRows()
{
    if (m_movedRowsToTell.isEmpty() || m_closeRequested || m_documentWillClose)
        return;
    // Emptied before the alert goes up: the reload that follows the answer comes through here
    // again and must not tell the same rows twice.
    const QStringList movedRows = std::exchange(m_movedRowsToTell, {});
    QBAlert alert;
    alert.style = QBAlert::Style::Informational;
    alert.messageText = QStringLiteral("Rows added here have other keys in “%1”.").arg(QFileInfo(userFilePath()).fileName());
    alert.informativeText =
        QStringLiteral("Another program added rows under the keys SQLite gave these rows here, so they were added under "
                       "the file’s next keys: %1. Rows of this window that refer to them through a foreign key refer to "
                       "the new keys.")
            .arg(movedRows.join(QStringLiteral(", ")));
    // The alert held back a reload that shows them: it comes now.
    QPointer<SQLiteDocument> self = this;
    QBDialogProvider::shared().beginAlert(windowForSheet(), alert, [self](int) {
        if (self)
            self->followFileAfterMerge();
    });
}

// Sorts the conflicts by kind, words the question after the kind that limits the choices most, and
// offers overwriting only where it can settle something. The flag set first stays until the answer
// has been dealt with, and keeps another write-back from starting in the meantime.
void SQLiteDocument::askAboutOutsideChange(const QList<SQLiteWriteConflict>& conflicts, const QStringList& othersLost,
                                           bool mayOverwrite)
{
    m_askingAboutOutsideChange = true;
    QBLog(QStringLiteral("%1 was changed by another program; the changes made here are not written.").arg(userFilePath()));
    Q_EMIT outsideChangeDetected(hasUnsavedChanges());
    QBAlert alert;
    const QString name = QFileInfo(userFilePath()).fileName();
    const QDateTime copied = m_userFileGuard ? m_userFileGuard->copyTime() : QDateTime();
    const std::optional<QDateTime> ownWrite = SQLiteOwnWrites::lastWrite(userFilePath());
    // The change is put down to this program when its own last write to the file is not older than
    // the copy: a copy taken at 10:00 and an own write at 10:05 mean another window. Without a
    // valid copy time, any own write is enough.
    const bool byThisProgram = ownWrite && (!copied.isValid() || *ownWrite >= copied);
    const QString other = byThisProgram ? QStringLiteral("the other window") : QStringLiteral("the other program");
    alert.messageText = byThisProgram ? QStringLiteral("“%1” was changed in another window of Morrow Bench.").arg(name)
                                      : QStringLiteral("“%1” was changed by another program.").arg(name);
    // What conflicts, by name; everything else of either side is kept whatever the answer.
    QStringList rows;
    QStringList added;
    QStringList tables;
    QStringList unsettled;
    bool replaced = false;
    // Each conflict ends in one list, except a replaced file, which only sets a flag. A constraint
    // conflict that names no other row falls through to the plain rows, which may be overwritten.
    for (const SQLiteWriteConflict& conflict : conflicts) {
        if (conflict.kind == SQLiteWriteConflict::Kind::FileReplaced)
            replaced = true;
        else if (conflict.kind == SQLiteWriteConflict::Kind::BrokenReference
                 || (conflict.kind == SQLiteWriteConflict::Kind::Constraint && !conflict.other.isEmpty()))
            unsettled.append(SQLiteChangeMerge::describe(conflict));
        else if (conflict.kind == SQLiteWriteConflict::Kind::Schema)
            tables.append(conflict.table.isEmpty() ? QStringLiteral("the database’s structure")
                                                   : QStringLiteral("“%1”").arg(conflict.table));
        else if (conflict.kind == SQLiteWriteConflict::Kind::BothAdded)
            added.append(SQLiteChangeMerge::describe(conflict));
        else
            rows.append(SQLiteChangeMerge::describe(conflict));
    }
    // Rows both added under one key are two rows, not two versions of one.
    const bool onlyAdded = rows.isEmpty() && !added.isEmpty();
    // When changed rows conflict as well, the added ones join their list with a remark, so one
    // question covers both. Only a conflict made up of nothing but added rows gets the wording for
    // two separate rows.
    if (!onlyAdded) {
        for (const QString& row : std::as_const(added))
            rows.append(row + QStringLiteral(", added by both"));
    }
    // Keeps the alert short: seven items become the first five and then “2 more”, while five are
    // listed in full.
    const auto listed = [](QStringList items) {
        if (items.size() > namedConflicts) {
            const qsizetype more = items.size() - namedConflicts;
            items = items.first(namedConflicts);
            items.append(QStringLiteral("%1 more").arg(more));
        }
        return items.join(QStringLiteral(", "));
    };
    // The order of the branches matters. Conflicts that overwriting cannot settle come first,
    // whatever else is present. An empty list of rows further down means a change of the structure
    // or a replaced file, where only the whole file can be overwritten.
    if (!unsettled.isEmpty()) {
        alert.informativeText =
            QStringLiteral("This window’s changes cannot be written over what %1 left in the file: %2. Overwriting "
                           "would delete or break rows nobody was asked about, so it writes nothing. Save yours to "
                           "another file and leave the file as it is, or reload the file and lose your changes.")
                .arg(other, listed(unsettled));
    } else if (onlyAdded) {
        const bool one = added.size() == 1;
        alert.informativeText =
            QStringLiteral("This window and %1 both added %2 %3. This window shows its own %4; the file holds %5 of %1. "
                           "Everything else either side changed is kept whatever you choose: the other rows of %1 stay "
                           "in the file, and this window shows them once the file is read again. Save yours to another "
                           "file and leave the file as it is, replace %6 of %1 with this window's, or reload the file "
                           "and lose your changes.")
                .arg(other, one ? QStringLiteral("a row with the same key:") : QStringLiteral("%1 rows with the same keys:").arg(added.size()),
                     listed(added), one ? QStringLiteral("row") : QStringLiteral("rows"), one ? QStringLiteral("that") : QStringLiteral("those"),
                     one ? QStringLiteral("the row") : QStringLiteral("the rows"));
    } else if (rows.isEmpty()) {
        const QString what = replaced ? QStringLiteral("%1 put another file in its place").arg(other)
                                      : QStringLiteral("changes of the structure (%1) cannot be combined row by row")
                                            .arg(listed(tables));
        alert.informativeText =
            QStringLiteral("This window holds changes not yet in the file, and %1. The file holds the changes of %2, "
                           "which this window does not show. Save yours to another file and leave the file as it is, "
                           "overwrite the whole file with this window's copy and lose the changes of %2, or reload "
                           "the file and lose yours.")
                .arg(what, other);
        // Said before the choice: what of theirs the whole copy would replace.
        if (!othersLost.isEmpty())
            alert.informativeText += QStringLiteral("\n\nOverwriting loses what %1 wrote since this window took its copy: %2.")
                                         .arg(other, listed(othersLost));
    } else {
        alert.informativeText =
            QStringLiteral("This window and %1 both changed %2 %3. This window shows its own version of %4; the file "
                           "holds that of %1. Everything else either side changed is kept whatever you choose: the "
                           "other rows of %1 stay in the file, and this window shows them once the file is read "
                           "again. Save yours to another file and leave the file as it is, overwrite only %4 with "
                           "this window's version, or reload the file and lose your changes.")
                .arg(other, rows.size() == 1 ? QStringLiteral("the row") : QStringLiteral("%1 rows:").arg(rows.size()),
                     listed(rows), rows.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"));
    }
    // Overwrite Theirs only where it writes something: over a unique value or
    // a reference of the file it writes nothing, and would only ask again.
    const bool overwrites = mayOverwrite && unsettled.isEmpty();
    if (overwrites)
        alert.buttons = {QStringLiteral("Save Mine Elsewhere…"), QStringLiteral("Overwrite Theirs"),
                         QStringLiteral("Reload and Lose Mine")};
    else
        alert.buttons = {QStringLiteral("Save Mine Elsewhere…"), QStringLiteral("Reload and Lose Mine")};
    // Escape keeps everything.
    alert.cancelButton = 0;
    alert.style = QBAlert::Style::Warning;
    QPointer<SQLiteDocument> self = this;
    QBDialogProvider::shared().beginAlert(windowForSheet(), alert, [self, overwrites](int response) {
        if (!self)
            return;
        // Without its middle button the last one is the second.
        if (!overwrites && response == outsideChangeOverwrite)
            response = outsideChangeReload;
        self->answerOutsideChange(response);
    });
}

// Overwriting and reloading clear the asking flag before their next step, since a write-back would
// otherwise not start and the document would not count as settled. Saving elsewhere keeps the flag
// through the panel and the export, so no write-back starts while the user chooses a name.
void SQLiteDocument::answerOutsideChange(int response)
{
    // The answer covers every change made before it. One statement may send
    // more than one notice, and a notice still on its way would otherwise
    // arrive after the answer as a change of its own: it would mark the
    // document again, stop the reload and ask a second time.
    if (m_dbc)
        SQLiteChangeNotification::flushPendingNotifications(m_dbc->connectionId());
    if (response == outsideChangeOverwrite) {
        m_askingAboutOutsideChange = false;
        // No completion is passed: those already queued stay and get the outcome of this second
        // attempt.
        scheduleWriteBack({}, true);
        return;
    }
    if (response == outsideChangeReload) {
        m_askingAboutOutsideChange = false;
        // Discarding comes before settling. It lets the saved generation catch up, so
        // settleWriteBacks finds nothing unsaved and goes on to its final steps.
        reloadDiscardingChanges();
        settleWriteBacks(true);
        return;
    }
    QBSavePanelOptions options;
    options.title = QStringLiteral("Save your changes as a new database.");
    // Beside the file in question, not in the program's working folder.
    options.directory = QFileInfo(userFilePath()).absolutePath();
    // For “data.db” this proposes “data (mine).db”, and “a.b.db” becomes “a.b (mine).db”, because
    // completeBaseName cuts off only the last suffix.
    options.nameFieldValue = QFileInfo(userFilePath()).completeBaseName() + QStringLiteral(" (mine).")
                             + QFileInfo(userFilePath()).suffix();
    QPointer<SQLiteDocument> self = this;
    QBDialogProvider::shared().beginSavePanel(windowForSheet(), options, [self](const QString& path) {
        if (!self)
            return;
        if (path.isEmpty()) {
            // The changes stay here, unsaved, and are asked about again.
            self->m_askingAboutOutsideChange = false;
            // Stored for the completions: requestClose puts this text into its question when the
            // settling below reports false.
            self->m_lastSaveError = QBError::withDescription(
                SQLiteBackup::errorDomain, EAGAIN, QStringLiteral("The file was changed by another program."));
            self->settleWriteBacks(false);
            return;
        }
        self->saveCopyAs(path, [self](bool saved, const QBError& error) {
            if (!self)
                return;
            self->m_askingAboutOutsideChange = false;
            if (!saved) {
                self->m_lastSaveError = error;
                self->showError(error, self->windowForSheet());
                self->settleWriteBacks(false);
                return;
            }
            // Mine are in the new file; this window shows theirs again.
            self->reloadDiscardingChanges();
            self->settleWriteBacks(true);
        });
    });
}

// Declares the present generation saved without writing it, which is what lets continueReload past
// its check for unsaved changes. The changes themselves go with the old copy, so this is called
// only after the user chose to lose them or has them in another file.
void SQLiteDocument::reloadDiscardingChanges()
{
    m_savedGeneration = m_changeGeneration;
    if (m_changeCount != 0) {
        m_changeCount = 0;
        Q_EMIT editedChanged();
    }
    if (!m_documentWillClose)
        reloadDatabase();
}

bool SQLiteDocument::loadExtension(const QString& path, QBError* error)
{
    // The canonical path is tested besides the given one, so a link that leads to a file held open
    // is refused too. It is empty when the file does not exist.
    for (const QString& held : {path, QFileInfo(path).canonicalFilePath()}) {
        if (!held.isEmpty() && MorrowHeldFiles::isHeldOpen(held)) {
            QBSetError(error, QBError::withDescription(SQLiteBackup::errorDomain, EBUSY, MorrowHeldFiles::refusalText(path)));
            return false;
        }
    }
    if (!m_dbc) {
        QBSetError(error, QBError::withDescription(SQLiteBackup::errorDomain, ENOENT,
                                                   QStringLiteral("The database is not open.")));
        return false;
    }
    // A private in-memory database: the extension's own answer, before any
    // connection of the document depends on it.
    SQLiteDatabase trial{QString()};
    QBError loadError;
    const bool loaded = trial.open(SQLiteDatabase::OpenReadWrite | SQLiteDatabase::OpenCreate)
                        && trial.loadExtension(path, &loadError);
    // The trial connection ends here in either case; only an extension that loaded in it is handed
    // on to the document's details.
    trial.close();
    if (!loaded) {
        QBSetError(error, QBError::withDescription(
                              SQLiteBackup::errorDomain, loadError.code(),
                              QStringLiteral("The extension “%1” could not be loaded: %2")
                                  .arg(QFileInfo(path).fileName(),
                                       loadError.localizedDescription().isEmpty() ? QStringLiteral("unknown error")
                                                                                  : loadError.localizedDescription())));
        return false;
    }
    m_dbc->loadExtention(QUrl::fromLocalFile(path));
    return true;
}

// Writes what this window holds into a new database on a worker and answers on the main thread.
// Once the worker has started, completion is not called if the document goes away, so nothing may
// depend on it beyond the document's life.
void SQLiteDocument::saveCopyAs(const QString& path, const std::function<void(bool, const QBError&)>& completion)
{
    const QString tempPath = m_tempDatabasePath;
    if (tempPath.isEmpty() || !m_dbc) {
        if (completion)
            completion(false, QBError::withDescription(SQLiteBackup::errorDomain, ENOENT,
                                                       QStringLiteral("The database is not open.")));
        return;
    }
    // Saving elsewhere onto the file itself would replace the database that
    // another program holds open, under it.
    if (MorrowHeldFiles::isSameFile(path, userFilePath())) {
        if (completion)
            completion(false, QBError::withDescription(
                                  SQLiteBackup::errorDomain, EEXIST,
                                  QStringLiteral("“%1” is the file this window shows. Choose another name: the "
                                                 "changes are saved as a new database beside it.")
                                      .arg(QFileInfo(path).fileName())));
        return;
    }
    QPointer<SQLiteDocument> self = this;
    runInBackground([self, tempPath, path, completion] {
        // Once the window has a copy of its own, the export counts as saved only if
        // cascadeDeletesInto succeeds on the new file as well. Before the first change that step
        // is left out.
        QBError error;
        // Before the first change the user's file holds the same data.
        const bool saved = SQLiteBackup::exportDatabase(SQLiteDeferredCopy::pathToRead(tempPath), path, &error)
                           && (SQLiteDeferredCopy::isDeferred(tempPath) || SQLiteChangeMerge::cascadeDeletesInto(path, tempPath, &error));
        fc_executeOnMainThread([self, saved, error, completion] {
            if (self && completion)
                completion(saved, error);
        });
    });
}

// Answers true at once when nothing is unsaved. Otherwise the changes are written back first, and
// a failure turns into a question to the user. If the document goes away while this waits, the
// answer is true, as nothing is left to hold the window open.
void SQLiteDocument::requestClose(bool quitting, const std::function<void(bool mayClose)>& answer)
{
    // Silences the separate alert of finishWriteBack, because the question asked here carries the
    // same error. Cancel takes it back.
    m_closeRequested = true;
    // A change whose notification is still on its way is recorded first.
    if (m_dbc && !m_documentWillClose)
        SQLiteChangeNotification::flushPendingNotifications(m_dbc->connectionId());
    if (m_isMDB || isSettled()) {
        answer(true);
        return;
    }
    QPointer<SQLiteDocument> self = this;
    scheduleWriteBack([self, quitting, answer](bool saved) {
        if (!self) {
            answer(true);
            return;
        }
        // A successful write-back alone is not enough: a completion called before this one may
        // have recorded a new change, which isSettled reveals.
        if (saved && self->isSettled())
            answer(true);
        else
            self->askAfterFailedWriteBack(self->m_lastSaveError, quitting, answer);
    });
}

// Goes round until there is an answer: Retry starts again at requestClose, and a dismissed save
// panel or a failed export asks once more. The answer is true after a saved copy or Close Anyway
// and false after Cancel.
void SQLiteDocument::askAfterFailedWriteBack(const QBError& error, bool quitting, const std::function<void(bool)>& answer)
{
    QBAlert alert;
    alert.messageText = QStringLiteral("The changes to “%1” could not be written back.")
                            .arg(QFileInfo(userFilePath()).fileName());
    alert.informativeText =
        QStringLiteral("%1\n\nTry again, save them as a new file, or %2 and keep them in a copy in “%3”.")
            .arg(error.localizedDescription().isEmpty() ? QStringLiteral("The file could not be written.")
                                                        : error.localizedDescription(),
                 quitting ? QStringLiteral("quit") : QStringLiteral("close"),
                 SQLiteTempDatabaseHandler::recoveryFolder());
    alert.buttons = {QStringLiteral("Retry"), QStringLiteral("Save As…"),
                     quitting ? QStringLiteral("Quit Anyway") : QStringLiteral("Close Anyway"), QStringLiteral("Cancel")};
    // Counted from zero, 3 is Cancel, so dismissing the alert keeps the window and its changes.
    alert.cancelButton = 3;
    alert.style = QBAlert::Style::Critical;
    QPointer<SQLiteDocument> self = this;
    QBDialogProvider::shared().beginAlert(windowForSheet(), alert, [self, quitting, answer](int response) {
        if (!self) {
            answer(true);
            return;
        }
        switch (response) {
        case failedWriteBackRetry:
            self->requestClose(quitting, answer);
            return;
        case failedWriteBackSaveAs: {
            QBSavePanelOptions options;
            options.title = QStringLiteral("Save your changes as a new database.");
            options.nameFieldValue = QFileInfo(self->userFilePath()).fileName();
            QBDialogProvider::shared().beginSavePanel(self->windowForSheet(), options, [self, quitting, answer](const QString& path) {
                if (!self) {
                    answer(true);
                    return;
                }
                if (path.isEmpty()) {
                    self->askAfterFailedWriteBack(self->m_lastSaveError, quitting, answer);
                    return;
                }
                self->saveCopyAs(path, [self, quitting, answer](bool saved, const QBError& saveError) {
                    if (!self) {
                        answer(true);
                        return;
                    }
                    if (!saved) {
                        self->askAfterFailedWriteBack(saveError, quitting, answer);
                        return;
                    }
                    // The work is in the new file; the user's file stays as it is.
                    self->m_savedGeneration = self->m_changeGeneration;
                    // Completions queued meanwhile are told first, with the work counted as saved,
                    // and only then may the window go.
                    self->settleWriteBacks(true);
                    answer(true);
                });
            });
            return;
        }
        case failedWriteBackCloseAnyway:
            // Sets the work aside and marks its generation as saved, so the settling that follows
            // finds the document settled.
            self->keepCopyOfWork();
            self->settleWriteBacks(true);
            answer(true);
            return;
        default:
            // The window stays, so later failures of a write-back show their own alert again.
            self->m_closeRequested = false;
            answer(false);
            return;
        }
    });
}

// Hands the working copy to the temporary-file handler to be kept under the base name of the
// user's file, and remembers where. Without unsaved changes it does nothing, so it can be called
// for every document at a quit.
void SQLiteDocument::keepCopyOfWork()
{
    if (!hasUnsavedChanges() || m_tempDatabasePath.isEmpty())
        return;
    m_keptCopyPath = SQLiteTempDatabaseHandler::keepTempDatabaseAtPath(m_tempDatabasePath,
                                                                       QFileInfo(userFilePath()).completeBaseName());
    QBLog(QStringLiteral("The changes to %1 that were not written back are kept in %2.").arg(userFilePath(), m_keptCopyPath));
    // Nothing more is written from this document.
    m_savedGeneration = m_changeGeneration;
}

// Stops timers and listeners, leaves the document controller and finally starts a write-back of
// what is still unsaved; a second call returns at once. The object lives on after it: deletion
// comes only through releaseWhenSettled, once the changes are settled.
void SQLiteDocument::close()
{
    if (m_closedDown)
        return;
    QBLog(QStringLiteral("Close::started"));
    // A change whose notification is still on its way is recorded before
    // the document stops listening.
    if (m_dbc && !m_documentWillClose)
        SQLiteChangeNotification::flushPendingNotifications(m_dbc->connectionId());
    // Set only after the flush above: onSQLiteFileChanged ignores notices once this is true, so a
    // change reported later would go unrecorded.
    m_documentWillClose = true;
    m_cancelled->store(true);
    stopObserving();
    if (m_sqliteFileWatcher)
        m_sqliteFileWatcher->pauseWatching();
    if (m_databaseWatchResetTimer)
        m_databaseWatchResetTimer->stop();
    if (m_reloadWaitTimer)
        m_reloadWaitTimer->stop();
    m_treeRedrawTimer->stop();
    // Set before the final write-back is started, since settleWriteBacks releases the connections
    // only for a document closed down.
    m_closedDown = true;
    if (QBDocumentController* controller = QBDocumentController::sharedDocumentController())
        controller->removeDocument(this);
    TabDocument::close();
    QBLog(QStringLiteral("Close::finished"));
    Q_EMIT documentClosed();
    // Recorded changes still go back, even with the window gone; the
    // connections go once nothing is left to write.
    scheduleWriteBack();
}

// Takes the document out of its parent, so that the parent's destruction cannot delete it in the
// middle of a write-back. From then on it deletes itself, but only once close() has run and
// nothing is left unsaved.
void SQLiteDocument::releaseWhenSettled()
{
    m_releaseWhenSettled = true;
    setParent(nullptr);
    deleteIfReleasedAndSettled();
}

// Asked after each settling as well as on release, since either may come last. It uses deleteLater
// because the call can come from within the document's own settling.
void SQLiteDocument::deleteIfReleasedAndSettled()
{
    if (m_releaseWhenSettled && m_closedDown && isSettled())
        deleteLater();
}

// Counts the work, so that waitForBackgroundWork can wait for it at quit. Work sent straight to
// the global queue, such as schema loads and row counts, is not counted and not waited for.
void SQLiteDocument::runInBackground(std::function<void()> work)
{
    BackgroundWork& background = backgroundWork();
    {
        std::lock_guard guard(background.mutex);
        ++background.running;
    }
    QBDispatch::globalQueue()->async([work = std::move(work)] {
        // Runs without the lock, so pieces of work can overlap and may start further ones
        // themselves.
        work();
        BackgroundWork& ending = backgroundWork();
        std::lock_guard guard(ending.mutex);
        if (--ending.running == 0)
            ending.ended.notify_all();
    });
}

// Returns false when the time ran out with work still in flight. The predicate makes it return at
// once if nothing runs, and keeps a stray wake-up from passing for the end.
bool SQLiteDocument::waitForBackgroundWork(int milliseconds)
{
    BackgroundWork& background = backgroundWork();
    std::unique_lock lock(background.mutex);
    return background.ended.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                     [&background] { return background.running == 0; });
}

// Only sets the flags. Conversions and row counts look at theirs and stop by themselves;
// write-backs do not look, and run to their end. A flag once set is not taken back.
void SQLiteDocument::cancelAllWork()
{
    for (SQLiteDocument* document : documents())
        document->m_cancelled->store(true);
}

namespace {

// One quit's settling of every document.
struct SQLiteQuitSettling {
    // The documents with something unsettled when the quit began. The pointers are weak, as a
    // document may go while the others are still writing.
    QList<QPointer<SQLiteDocument>> writing;
    // Those whose write-back reported false, in the order in which the questions are asked.
    QList<QPointer<SQLiteDocument>> failed;
    // Write-backs still to report. At zero come the questions or the end of the quit.
    qsizetype remaining = 0;
    bool interactive = true;
    // The time limit and the last write-back can both reach the end; the first one counts.
    bool finished = false;
    QPointer<QBProgressWindowController> progress;
    QPointer<QTimer> bound;
    std::function<void(bool)> answer;
    std::function<void(qsizetype)> askFrom;

    // Ends the quit once: removes the timer and the progress window and gives the answer. Later
    // calls return at once, so the answer cannot be given twice.
    void finish(bool mayQuit)
    {
        if (finished)
            return;
        finished = true;
        if (bound)
            bound->deleteLater();
        if (progress) {
            if (progress->property("morrowSheetBegun").toBool())
                progress->endSheetWithReturnCode(0);
            else
                progress->deleteLater();
        }
        askFrom = nullptr;
        // Moved out of the state before the call, so whatever the answer captured is released when
        // this returns.
        const auto done = std::exchange(answer, nullptr);
        if (done)
            done(mayQuit);
    }
};

} // namespace

// Writes all unsettled documents back side by side, then asks about the failures one after
// another, or keeps their work aside when no questions are allowed. The answer is true when the
// quit may go on; with nothing to write it comes before this function returns.
void SQLiteDocument::settleAllForQuit(QWidget* progressParent, bool interactive, int boundMilliseconds,
                                      const std::function<void(bool mayQuit)>& answer)
{
    auto state = std::make_shared<SQLiteQuitSettling>();
    state->interactive = interactive;
    state->answer = answer;
    for (SQLiteDocument* document : documents()) {
        document->m_closeRequested = true;
        // Makes a write-back that meets a busy or changed file fail at once, where it would
        // otherwise retry or ask.
        document->m_quitWithoutQuestions = !interactive;
        // Changes whose notifications are still on their way are recorded first.
        if (document->m_dbc && !document->m_documentWillClose)
            SQLiteChangeNotification::flushPendingNotifications(document->m_dbc->connectionId());
        if (!document->m_isMDB && !document->isSettled())
            state->writing.append(document);
    }
    if (state->writing.isEmpty()) {
        state->finish(true);
        return;
    }
    QBLog(QStringLiteral("Writing back %1 database(s) before quitting.").arg(state->writing.size()));
    auto* progress = new QBProgressWindowController(progressParent);
    progress->setLabelString(QStringLiteral("Writing changes back to the databases…"));
    progress->setAttribute(Qt::WA_DeleteOnClose, false);
    if (progressParent) {
        progress->setProperty("morrowSheetBegun", true);
        progress->beginSheetModalForWindow(progressParent, [progress](int) { progress->deleteLater(); });
    }
    state->progress = progress;

    const std::weak_ptr<SQLiteQuitSettling> weak = state;
    // Asks about one failed document and goes on to the next when its answer allows the quit. The
    // state owns this function, so the function holds the state weakly; a strong pointer would
    // form a cycle and neither would be freed.
    state->askFrom = [weak](qsizetype index) {
        const auto current = weak.lock();
        if (!current)
            return;
        // Skips documents that went away while an earlier question was waiting. Past the end of
        // the list every question has been answered in favour of quitting.
        while (index < current->failed.size() && !current->failed.at(index))
            ++index;
        if (index >= current->failed.size()) {
            current->finish(true);
            return;
        }
        SQLiteDocument* document = current->failed.at(index);
        // The question holds the quit's state: nothing else does while it waits.
        document->askAfterFailedWriteBack(document->m_lastSaveError, true, [again = current, index](bool mayClose) {
            // One Cancel ends the quit, and the documents after it are not asked about.
            if (!mayClose)
                again->finish(false);
            else if (again->askFrom)
                again->askFrom(index + 1);
        });
    };
    // Runs when the last write-back has reported. It holds the state strongly and is itself held
    // by the queued completions, which keeps the state alive until the documents have answered.
    const auto afterWrites = [state] {
        // The time limit may have let the quit go on already; a write-back that ends later then
        // changes nothing.
        if (state->finished)
            return;
        if (state->progress) {
            state->progress->endSheetWithReturnCode(0);
            state->progress = nullptr;
        }
        if (state->failed.isEmpty()) {
            state->finish(true);
            return;
        }
        // The questions wait for the user, however long.
        if (state->bound)
            state->bound->stop();
        if (!state->interactive) {
            for (const QPointer<SQLiteDocument>& document : std::as_const(state->failed)) {
                if (document)
                    document->keepCopyOfWork();
            }
            state->finish(true);
            return;
        }
        state->askFrom(0);
    };

    // A write-back that does not end in time keeps its work aside and the quit goes on.
    auto* bound = new QTimer(QCoreApplication::instance());
    bound->setSingleShot(true);
    // Only documents still unsettled have their work kept aside here; those written in time need
    // no copy. The state is held weakly, so a timer that outlives the quit finds nothing to do.
    QObject::connect(bound, &QTimer::timeout, bound, [weak, boundMilliseconds] {
        const auto current = weak.lock();
        if (!current || current->finished)
            return;
        QBLog(QStringLiteral("Write-backs still running after %1 seconds; not waiting longer.").arg(boundMilliseconds / 1000.0));
        for (const QPointer<SQLiteDocument>& document : std::as_const(current->writing)) {
            if (document && !document->isSettled())
                document->keepCopyOfWork();
        }
        current->finish(true);
    });
    bound->start(boundMilliseconds);
    state->bound = bound;

    // The full number is set before the first call, because scheduleWriteBack may call its
    // completion right away. Counting up along the way could reach zero after the first document
    // and end the quit with others still to write.
    state->remaining = state->writing.size();
    const QList<QPointer<SQLiteDocument>> writing = state->writing;
    for (const QPointer<SQLiteDocument>& document : writing) {
        if (!document) {
            // A document that went away counts as done; without this the count would never reach
            // zero.
            if (--state->remaining == 0)
                afterWrites();
            continue;
        }
        QPointer<SQLiteDocument> which = document;
        document->scheduleWriteBack([weak, which, afterWrites](bool saved) {
            const auto current = weak.lock();
            if (!current)
                return;
            if (!saved && which)
                current->failed.append(which);
            if (--current->remaining == 0)
                afterWrites();
        });
    }
}

void SQLiteDocument::keepUnsavedWork()
{
    for (SQLiteDocument* document : documents())
        document->keepCopyOfWork();
}

// Drops the documents' hold on their guards. scheduleWriteBack needs the guard, so no document
// starts a write-back after this, while one already running keeps its own share until it ends.
void SQLiteDocument::closeUserFiles()
{
    for (SQLiteDocument* document : documents())
        document->m_userFileGuard.reset();
}

qsizetype SQLiteDocument::numberOfUnsavedDocuments()
{
    // Changes on their way to the file are written by the quit itself; those
    // that could not be written, or wait for an answer, are unsaved.
    qsizetype count = 0;
    for (SQLiteDocument* document : documents()) {
        // A document counts once, for a change with an earlier save error or an open question, or
        // for grid edits not applied. An unsaved change without either of the first two is taken
        // to be on its way and does not count.
        if ((document->hasUnsavedChanges()
             && (!document->m_lastSaveError.isNull() || document->m_askingAboutOutsideChange))
            || !document->pendingGridEdits().isEmpty())
            ++count;
    }
    return count;
}

// --- Outside changes ---

void SQLiteDocument::onSQLiteFileChanged(const QBNotification& notification)
{
    // A notice of the document's own connection is recorded as a change and starts a write-back
    // before the tree or the schema is dealt with. One from another connection never counts as a
    // change here and leads at most to a reload or a redraw.
    const auto object = notification.object.value<SQLiteChangeNotificationObjectPointer>();
    if (!object)
        return;
    if (!QBDispatch::isMainThread()) {
        fc_executeOnMainThread(QPointer<QObject>(this), [this, notification] { onSQLiteFileChanged(notification); });
        return;
    }
    if (m_documentWillClose)
        return;
    // Its own write-backs are nothing new to it.
    if (m_writeBackNotice && object->connectionId() == m_writeBackNotice->connectionId())
        return;
    // Only this document's own connection records a change here.
    const bool ownConnection = m_dbc && !object->connectionId().isEmpty() && object->connectionId() == m_dbc->connectionId();
    // Another connection of this program (a main window's tree or query
    // tab) wrote straight into the user's file: the window reads the file
    // again, as for a replaced file. Cell edits not applied yet would be
    // dropped by it: they stay, and meet the change at their write-back,
    // which knows it for this program's own; a reload also waits for the
    // working copy's changes to be written back, and never drops them.
    if (!ownConnection && object->fileChanged() && writesUserFileDirectly(object->dbc())) {
        // Nothing is lost by not reloading: the edits are written back later, and the guard then
        // meets the other connection's change.
        if (pendingGridEdits().isEmpty())
            reloadDatabase();
        return;
    }
    if (ownConnection)
        updateChangeCountForced(ChangeType::Done);
    // RedrawTree draws the tables already loaded, and ReloadSchema reads them from the database
    // again.
    switch (object->action()) {
    case SQLiteChangeNotificationAction::RedrawTree:
        reloadSchema(true);
        break;
    case SQLiteChangeNotificationAction::ReloadSchema:
        reloadSchema(false);
        break;
    case SQLiteChangeNotificationAction::ReloadDatabase: {
        // Another connection may ask for the reload too, provided that the user's file behind it
        // is the one this document shows.
        const bool sameFile = object->dbc() && object->dbc()->actualURL() == fileURL();
        if (ownConnection || sameFile)
            reloadDatabase();
        break;
    }
    default:
        break;
    }
}

// Compares the file a connection really opened, not the one it stands for. Another window's
// working copy may stand for the same user file but lies elsewhere, so a write to that copy does
// not count as a write to the file.
bool SQLiteDocument::writesUserFileDirectly(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc) const
{
    const QString user = userFilePath();
    if (!dbc || user.isEmpty() || !dbc->databaseURL().isLocalFile())
        return false;
    // The path with links resolved, or the absolute path for a file that does not exist, where
    // canonicalFilePath is empty.
    const auto canonical = [](const QString& path) {
        const QFileInfo info(path);
        return info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    };
    return canonical(dbc->databaseURL().toLocalFile()) == canonical(user);
}

// Announces that the user's file has changed, under connection details made for this purpose
// alone. This document knows their id and passes over its own notice, while a listener that
// compares the file sees a direct write to it.
void SQLiteDocument::postWriteBackNotice()
{
    const QString user = userFilePath();
    if (user.isEmpty())
        return;
    const QUrl url = QUrl::fromLocalFile(user);
    // Never opened: the details only name the file the change reached.
    if (!m_writeBackNotice || m_writeBackNotice->databaseURL() != url)
        m_writeBackNotice = std::make_shared<SQLiteDatabaseConnectionDetails>(
            url, url, QStringLiteral("SQLiteDocument.writeBack:") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    SQLiteChangeNotification::postChangeNotificationForDBC(m_writeBackNotice, SQLiteChangeNotificationAction::ReloadSchema,
                                                           true, QStringLiteral("SQLiteDocument.writeBack"));
}

void SQLiteDocument::resetSQLiteFileWatcher()
{
    // Without the preference nothing reloads by itself: another program's
    // change is seen through the reload action, or met by the write-back,
    // which asks before it overwrites anything.
    if (m_documentWillClose || !MorrowApplicationPreferences::sharedInstance().sqliteAutoReloadDatabase())
        return;
    // This usually runs from the timer's own timeout, so the timer is removed with deleteLater and
    // not deleted on the spot.
    if (m_databaseWatchResetTimer) {
        m_databaseWatchResetTimer->stop();
        m_databaseWatchResetTimer->deleteLater();
        m_databaseWatchResetTimer = nullptr;
    }
    // Made once and kept through later reloads, which only start it again.
    if (!m_sqliteFileWatcher) {
        m_sqliteFileWatcher = new SQLiteFileWatcher(userFilePath(), this);
        m_watcherDelegate = std::make_shared<SQLiteDocumentWatcherDelegate>(this);
        m_sqliteFileWatcher->setDelegate(m_watcherDelegate);
    }
    m_sqliteFileWatcher->startWatching();
}

bool SQLiteDocument::followsOutsideChanges() const
{
    // A watcher made while the preference was on follows it being turned
    // off. Cell edits not applied yet hold a reload back: it reads the grids
    // anew under them and drops them unasked; they meet the outside change
    // at their write-back.
    return pendingGridEdits().isEmpty() && MorrowApplicationPreferences::sharedInstance().sqliteAutoReloadDatabase();
}

void SQLiteDocument::sqliteFileWatcherHasDetectedChange(SQLiteFileWatcher* watcher, const QString& path)
{
    if (!followsOutsideChanges()) {
        // The pending write-back meets the change and asks the user.
        watcher->updateStats();
        return;
    }
    // Paused so that an outside write made in several steps is not reported again and again; the
    // end of the reload starts it anew through resetSQLiteFileWatcher.
    watcher->pauseWatching();
    // Reading a file in write-ahead-log mode in place writes to its "-shm"
    // index: a change of that companion alone is an outside change only when
    // the file's data changed (another program's commit, or a new file).
    const auto guard = m_userFileGuard;
    if (guard && path.endsWith(QLatin1String("-shm")) && !m_isMDB) {
        QPointer<SQLiteDocument> self = this;
        runInBackground([self, guard] {
            const bool unchanged = guard->unchangedSinceTaken();
            fc_executeOnMainThread([self, unchanged] {
                if (!self || self->m_documentWillClose)
                    return;
                if (!unchanged)
                    self->reloadDatabase();
                if (self->m_sqliteFileWatcher) {
                    self->m_sqliteFileWatcher->updateStats();
                    // Only when nothing is reloaded does the watcher have to be started here,
                    // since a reload starts it after its own end.
                    if (unchanged)
                        self->m_sqliteFileWatcher->startWatching();
                }
            });
        });
        return;
    }
    reloadDatabase();
    watcher->updateStats();
}

void SQLiteDocument::reloadStep()
{
    reloadDatabase();
    if (m_sqliteFileWatcher)
        m_sqliteFileWatcher->updateStats();
}

// The reload asked for by the user. With the edited mark set, the changes are written back first,
// and the reload is then tried whatever came of it: if something is still unsaved, continueReload
// turns back by itself.
void SQLiteDocument::onReloadDatabase()
{
    if (m_sqliteFileWatcher)
        m_sqliteFileWatcher->pauseWatching();
    if (m_documentWillClose)
        return;
    if (isDocumentEdited()) {
        QPointer<SQLiteDocument> self = this;
        scheduleWriteBack([self](bool) {
            if (self)
                self->reloadStep();
        });
        return;
    }
    reloadStep();
}

// Begins a reload that goes on through waitForIdleConnection, continueReload, a worker and the
// schema load. The semaphore has one slot and is taken without waiting, so a request during a
// running reload is dropped. Each way out has to signal it once, or no later reload could begin.
void SQLiteDocument::reloadDatabase()
{
    if (m_documentWillClose)
        return;
    if (!m_databaseReloadSemaphore->wait(QBDispatchTimeNow)) {
        QBLog(QStringLiteral("Already reloading database. Cannot start process again."));
        return;
    }
    m_reloading = true;
    QBLog(QStringLiteral("I want to reload the database. Has changes: %1").arg(isDocumentEdited() ? 1 : 0));
    waitForIdleConnection();
}

// Polls with a timer and does not block, so the main thread stays free while a statement or a
// write-back ends. Closing is tested first on every round, since it can happen between two looks.
void SQLiteDocument::waitForIdleConnection()
{
    if (m_documentWillClose) {
        m_reloading = false;
        m_databaseReloadSemaphore->signal();
        return;
    }
    // Clients work on copies of the details, so the wrapper alone does not
    // tell: the connection's block lock is held while any of them runs.
    const auto wrapper = m_dbc ? m_dbc->wrapperDatabase() : nullptr;
    const bool blockRunning = m_dbc && SQLiteClient::querySemaphoreForConnectionId(m_dbc->connectionId())->isHeld();
    if ((wrapper && wrapper->isBusy()) || blockRunning || m_saveInFlight) {
        QBLog(QStringLiteral("Waiting for database to finish loading."));
        // Made at the first wait and used again by later reloads; as it is single-shot, each round
        // starts it anew.
        if (!m_reloadWaitTimer) {
            m_reloadWaitTimer = new QTimer(this);
            m_reloadWaitTimer->setSingleShot(true);
            connect(m_reloadWaitTimer, &QTimer::timeout, this, &SQLiteDocument::waitForIdleConnection);
        }
        m_reloadWaitTimer->start(reloadBusyCheckMs().load());
        return;
    }
    continueReload();
}

void SQLiteDocument::continueReload()
{
    // A statement that just ended may still have its notice on the way: it
    // is a change of the working copy the reload would otherwise throw away.
    if (m_dbc)
        SQLiteChangeNotification::flushPendingNotifications(m_dbc->connectionId());
    // The mark alone would not do: changes to a file that cannot be written raise the generation
    // without setting it, and a reload would throw them away.
    if (isDocumentEdited() || hasUnsavedChanges()) {
        QBLog(QStringLiteral("I have unsaved chagned. Not loading the database."));
        m_reloading = false;
        m_databaseReloadSemaphore->signal();
        // The write-back still to come reads the file once it settles; with
        // none to come, the rows that moved are said now.
        if (!hasUnsavedChanges())
            tellAboutMovedRows();
        return;
    }
    QWidget* window = windowForSheet();
    // topMostSheet returns the window itself when no sheet is open. Without any window the test is
    // left out and the reload goes on.
    if (window && topMostSheet(window) != window) {
        QBLog(QStringLiteral("I have a sheet attached. Not loading the database."));
        m_reloading = false;
        m_databaseReloadSemaphore->signal();
        tellAboutMovedRows();
        return;
    }
    // This reload reads what the merge left in the file.
    m_othersKeptInFile = false;
    m_keysMovedInFile = false;
    QPointer<QBProgressWindowController> progress = beginProgress(QStringLiteral("Reloading Database"), window);
    if (m_hooks)
        m_hooks->storeDatabaseTreeState();
    Q_EMIT reloadStarted();

    // From here until applyWorkingCopy the document has no database: a write-back or a schema load
    // asked for in between finds m_dbc null and returns early.
    const auto oldDbc = std::exchange(m_dbc, nullptr);
    const QString oldPath = m_tempDatabasePath;
    const bool isMDB = m_isMDB;
    const QUrl url = fileURL();
    QPointer<SQLiteDocument> self = this;
    runInBackground([self, oldDbc, oldPath, isMDB, url, progress] {
        // The steps depend on their order: the connections go before their file is removed, and
        // the new copy is prepared only after the old one is gone.
        if (oldDbc)
            MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(oldDbc);
        // An Access document's copy is the conversion itself: reopened, not removed.
        if (!isMDB)
            SQLiteTempDatabaseHandler::removeTempDatabaseAtPath(oldPath);
        SQLiteTempDatabaseHandler::cleanUpUnusedTemporaryFiles();
        QBLog(QStringLiteral("ReloadDatabase is opening the new database."));
        auto copy = std::make_shared<WorkingCopy>();
        makeWorkingCopy(url, isMDB, oldPath, &copy->path, &copy->dbc, &copy->readOnly, &copy->error,
                        &copy->fileMissing, &copy->guard);
        QBLog(QStringLiteral("ReloadDatabase is going to call loadSchema."));
        fc_executeOnMainThread([self, copy, progress] {
            if (!self)
                return;
            // The schema callback, which normally ends the reload, is never reached on this way
            // out, so the progress window, the flag and the semaphore are dealt with here.
            if (copy->error || self->m_documentWillClose) {
                self->endProgress(progress, 0);
                self->m_reloading = false;
                self->m_databaseReloadSemaphore->signal();
                if (copy->error && !self->m_documentWillClose) {
                    if (copy->fileMissing)
                        Q_EMIT self->fileMissing(self->userFilePath());
                    self->failOpening(*copy->error);
                }
                return;
            }
            self->applyWorkingCopy(*copy);
            self->connectQueryTab();
            QPointer<SQLiteDocument> weak = self;
            self->loadSchemaWithFinishedLoadingBlock([weak, progress](const std::optional<QBError>&) {
                if (!weak)
                    return;
                // Tab 2 shows rows read from the old copy, so they are read again. When another
                // tab is selected this is left out.
                if (weak->selectedTab() == 2) {
                    QBLog(QStringLiteral("ReloadDatabase is reloading data tab."));
                    if (weak->m_hooks)
                        weak->m_hooks->reloadDataTab();
                }
                weak->syncFileModificationDate();
                QBLog(QStringLiteral("Finished watching control"));
                // By now syncFileModificationDate has taken in the file's present state, so the
                // watcher starts from what the reload has read.
                QTimer::singleShot(rearmAfterReloadMs, weak, [weak] {
                    if (weak)
                        weak->resetSQLiteFileWatcher();
                });
                if (weak->m_hooks)
                    weak->m_hooks->restoreDatabaseTreeState();
                QBLog(QStringLiteral("ReloadDatabase is going to updateUI."));
                if (weak->m_hooks)
                    weak->m_hooks->updateUI();
                QBLog(QStringLiteral("Ending reload progress window."));
                weak->endProgress(progress, 0);
                // The reload counts as over before reloadFinished goes out, so a listener can ask
                // for another one from within the signal.
                weak->m_reloading = false;
                weak->m_databaseReloadSemaphore->signal();
                Q_EMIT weak->reloadFinished();
                weak->tellAboutMovedRows();
            });
            // A load that never calls back (the document began closing) still frees the semaphore.
            if (self->m_documentWillClose) {
                self->endProgress(progress, 0);
                self->m_reloading = false;
                self->m_databaseReloadSemaphore->signal();
            }
        });
    });
}

void SQLiteDocument::removeTemporaryDatabaseFiles()
{
    SQLiteTempDatabaseHandler::removeTempDatabaseAtPath(m_tempDatabasePath);
    SQLiteTempDatabaseHandler::cleanUpUnusedTemporaryFiles();
}

// Declares the file's present state as known, so the watcher reports only what happens after this
// point. It is called after an opening, a reload and a write-back.
void SQLiteDocument::syncFileModificationDate()
{
    const QString path = userFilePath();
    if (!path.isEmpty())
        m_fileModificationDate = QFileInfo(path).lastModified();
    if (m_sqliteFileWatcher)
        m_sqliteFileWatcher->updateStats();
}

// --- Schema ---

void SQLiteDocument::loadSchemaWithFinishedLoadingBlock(const FinishedLoadingBlock& block)
{
    // The block is never called for a document that is closing, so a caller that holds something
    // for it, as the reload holds its semaphore, has to free that itself.
    if (m_documentWillClose)
        return;
    const auto dbc = m_dbc;
    // Without a database the block is called before this function returns; in the normal case it
    // comes later from the main thread.
    if (!dbc) {
        if (block)
            block(QBError::withDescription(SQLiteBackup::errorDomain, ENOENT, QStringLiteral("The database is not open.")));
        return;
    }
    QPointer<SQLiteDocument> self = this;
    QBDispatch::globalQueue()->async([self, dbc, block] {
        MachTimer timer;
        timer.start();
        Tables systemTables;
        QBError error;
        Tables all = SQLiteTableManager::tablesForDatabase(dbc, &systemTables, &error);
        const double seconds = timer.elapsedSeconds();
        QBLog(QStringLiteral("loadSchema took: %1 seconds.").arg(seconds, 0, 'f', 2));
        const QString elapsedText = QString::asprintf("%0.2fs", seconds);
        Tables tables;
        Tables views;
        // Null entries are left out of both lists but stay in the full one, which is why
        // loadRowCounts and tableFromTableName test each entry.
        for (const Table& table : std::as_const(all)) {
            if (!table)
                continue;
            (table->isView() ? views : tables).append(table);
        }
        // The time is tested first, so a fast load does not use up the one report of this run.
        if (seconds > slowSchemaLoadSeconds() && !slowSchemaLoadReported().exchange(true)) {
            // Timings and counts only: the schema itself never leaves the machine.
            const QBError slow(QBApplicationIdentifier + QStringLiteral(".sqlite.schemaload.slow"), 0);
            QBLogHelper::sharedInstance().logError(slow, QVariantMap{{QStringLiteral("seconds"), seconds},
                                                                     {QStringLiteral("tables"), tables.size()},
                                                                     {QStringLiteral("views"), views.size()},
                                                                     {QStringLiteral("systemTables"), systemTables.size()}});
        }
        QBLogHelper::sharedInstance().logEvent(QStringLiteral("loadSchema"),
                                               QVariantMap{{QStringLiteral("elapsedSeconds"), elapsedText}});
        // An error does not stop the delivery: the lists are shown as far as they were read,
        // perhaps empty, and the block receives the error along with them.
        std::optional<QBError> failure;
        if (error)
            failure = error;
        fc_executeOnMainThread([self, all, tables, views, systemTables, failure, block] {
            // A document that began closing drops the result and never calls back.
            if (!self || self->m_documentWillClose)
                return;
            if (self->m_hooks)
                self->m_hooks->setTables(tables, views, systemTables);
            // Filled before schemaLoaded and tablesChanged are emitted, so a listener already
            // finds the new tables.
            self->m_tables = all;
            if (self->m_hooks)
                self->m_hooks->setTabsDocument(self);
            Q_EMIT self->schemaLoaded();
            Q_EMIT self->tablesChanged();
            self->loadRowCounts(all);
            if (block)
                block(failure);
        });
    });
}

// Draws the loaded tables again, or reads the schema anew and draws then. The tree's state is
// stored here for both ways and restored after whichever reload follows, in the second case only
// once the worker has delivered.
void SQLiteDocument::reloadSchema(bool fromLoadedTables)
{
    if (m_hooks)
        m_hooks->storeDatabaseTreeState();
    if (fromLoadedTables) {
        if (m_hooks) {
            m_hooks->reloadDatabaseTree();
            m_hooks->restoreDatabaseTreeState();
        }
        return;
    }
    QPointer<SQLiteDocument> self = this;
    loadSchemaWithFinishedLoadingBlock([self](const std::optional<QBError>&) {
        if (!self)
            return;
        // The editor's completion follows the schema: a column the designer
        // added is offered, a dropped one is not.
        if (self->m_dbc) {
            if (const auto helper = self->m_dbc->sharedAutocompleteHelper())
                helper->debounceRequestEntriesForDBC(self->m_dbc);
        }
        if (!self->m_hooks)
            return;
        self->m_hooks->reloadDatabaseTree();
        self->m_hooks->restoreDatabaseTreeState();
    });
}

// Counts the rows table by table on a worker and posts each result as it comes, so the tree fills
// in gradually. Nothing is counted when the preference is off. The counts run beside the schema's
// use by the window and do not delay the opening.
void SQLiteDocument::loadRowCounts(const Tables& tables)
{
    if (!MorrowApplicationPreferences::sharedInstance().enableTableRowCounts())
        return;
    const auto dbc = m_dbc;
    if (!dbc || tables.isEmpty())
        return;
    QPointer<SQLiteDocument> self = this;
    auto cancelled = m_cancelled;
    // Counting a large table takes a while: never on the main thread, and
    // on a read-only connection of its own, so the Data tab's rows and the
    // Query tab's statements do not queue behind the counts; a count gives
    // way to them instead (stopRowCount).
    const QString workingPath = dbc->databaseURL().toLocalFile();
    const QString connectionId = dbc->connectionId();
    QBDispatch::globalQueue()->async([self, workingPath, connectionId, tables, cancelled] {
        MachTimer timer;
        // The progress handler works on a pointer to this, so it is declared before the connection
        // and therefore outlives it.
        RowCountWatch watch{workingPath, cancelled, SQLiteClient::querySemaphoreForConnectionId(connectionId)};
        auto database = std::make_unique<SQLiteDatabase>(SQLiteDeferredCopy::pathToOpen(workingPath, &watch.readsUserFile));
        if (!database->open(SQLiteDatabase::OpenReadOnly))
            return;
        // The handler belongs to one connection, which is why it has to be installed again after
        // the switch to the copy below.
        sqlite3_progress_handler(database->sqliteHandle(), rowCountCheckSteps, stopRowCount, &watch);
        for (const Table& table : tables) {
            if (cancelled->load())
                break;
            if (!table)
                continue;
            // A count that could not be read shows none: 0 would be a count.
            std::optional<qint64> count;
            // Repeats one table until its count is read, fails for good or the document goes. A
            // busy file or a running block leads to a wait and another try on the same connection;
            // a copy that has come into being leads to a new connection on it.
            for (;;) {
                // Both flags tell why the present attempt was stopped, so they must not carry over
                // from the one before.
                watch.copyMade = false;
                watch.yielded = false;
                count.reset();
                int failure = SQLITE_OK;
                QBError error;
                if (const auto cursor = database->executeQuery(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table->nameForQuery()))) {
                    if (cursor->next(&error))
                        count = cursor->longLongForColumnIndex(0);
                    else
                        failure = int(error.code());
                } else {
                    failure = database->lastErrorCode();
                }
                // Another connection holds the file a moment (a checkpoint,
                // a write-back): the count is read again, not given up.
                const bool busy = (failure & 0xff) == SQLITE_BUSY || (failure & 0xff) == SQLITE_LOCKED;
                // The copy's arrival takes precedence over a busy file, since waiting for the
                // user's file makes no sense once the rows can be read from the copy.
                if (watch.yielded || (busy && !watch.copyMade)) {
                    // Counted again once the connection's blocks are done.
                    while (watch.blocks->isHeld() && !cancelled->load())
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    if (busy)
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    // Leaves only the inner loop; the same test after it ends the outer one before
                    // a result is posted.
                    if (cancelled->load())
                        break;
                    continue;
                }
                if (!watch.copyMade)
                    break;
                // The copy holds the same rows: counted again there.
                database->close();
                database = std::make_unique<SQLiteDatabase>(workingPath);
                // From now on the handler no longer looks for the copy but gives way to running
                // blocks of the document's connection.
                watch.readsUserFile = false;
                if (!database->open(SQLiteDatabase::OpenReadOnly))
                    return;
                sqlite3_progress_handler(database->sqliteHandle(), rowCountCheckSteps, stopRowCount, &watch);
            }
            if (cancelled->load())
                break;
            if (!count)
                QBLog(QStringLiteral("The rows of %1 could not be counted.").arg(table->name()));
            // The table objects are shared with the window, so the count is stored on the main
            // thread and not here.
            fc_executeOnMainThread([self, table, count] {
                if (!self)
                    return;
                if (count)
                    table->setRowCount(*count);
                else
                    table->setRowCountUnreadable();
                self->scheduleTreeRedraw();
            });
        }
        database->close();
        QBLog(QStringLiteral("Row counts of %1 tables read in %2 seconds.").arg(tables.size()).arg(timer.elapsedSeconds(), 0, 'f', 3));
        // Comes at the end of a cancelled round too, if the document is still there, so it does
        // not promise that every table was counted.
        fc_executeOnMainThread([self] {
            if (self)
                Q_EMIT self->rowCountsLoaded();
        });
    });
}

void SQLiteDocument::scheduleTreeRedraw() { m_treeRedrawTimer->start(); }

// Compares without regard to case, as SQLite does with the ASCII letters of a table name: “Orders”
// finds “orders”. Null when no loaded table matches, which includes the time before the first
// schema load.
SQLiteDocument::Table SQLiteDocument::tableFromTableName(const QString& name) const
{
    for (const Table& table : m_tables) {
        if (table && table->name().compare(name, Qt::CaseInsensitive) == 0)
            return table;
    }
    return nullptr;
}

// Joins the statements that create the database's objects, tables and views ahead of the indexes
// and triggers that refer to them. SQLite's internal objects are left out. It waits for a pool
// client, so the caller's thread stands still meanwhile.
QString SQLiteDocument::generateDatabaseSchema(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc)
{
    QString schema;
    if (!dbc)
        return schema;
    QBError error;
    runOnPool(
        dbc, queryIdentifier("generateDatabaseSchema:"),
        [&schema](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const auto cursor = client->executeQuery(
                QStringLiteral("SELECT sql FROM sqlite_master WHERE type IN ('table','view') AND name NOT LIKE "
                               "'sqlite_%' UNION ALL SELECT sql FROM sqlite_master WHERE type NOT IN "
                               "('table','view') AND name NOT LIKE 'sqlite_%'"),
                blockError);
            while (cursor && !(blockError && *blockError) && cursor->next(blockError))
                schema += QStringLiteral("%1;\r\n").arg(cursor->stringForColumnIndex(0).value_or(QString()));
        },
        &error);
    // An error after some rows gives an empty string and not part of a schema that could pass for
    // the whole.
    return error ? QString() : schema;
}

// The rebuild on a client; any thread.
static std::optional<QBError> runTableUpdate(const SQLiteDocument::Table& table,
                                             const std::shared_ptr<SQLiteClient>& client,
                                             const SQLiteDocument::TableBlock& block)
{
    QVariantMap mappedColumns;
    // The caller's block returns the changed table and can fill the column map for the rebuild;
    // null means that nothing is to be changed. It runs on a worker, so it must not touch widgets.
    const SQLiteDocument::Table changed = block ? block(&mappedColumns) : nullptr;
    if (!changed)
        return QBError::withDescription(QStringLiteral("MorrowLite"), 200, QStringLiteral("The table could not be changed."));
    if (!client)
        return QBError::withDescription(QStringLiteral("MorrowLite"), 200, QStringLiteral("The database is not open."));
    QBError error;
    if (!SQLiteTableManager::updateTable(table, changed, client, mappedColumns, &error))
        return error ? error : QBError::withDescription(QStringLiteral("MorrowLite"), 200,
                                                        QStringLiteral("The table could not be changed."));
    // An empty result stands for success in finishTableUpdate and in both versions of updateTable.
    return std::nullopt;
}

// Rebuilds a table on a worker with a pool client, under a progress window over the topmost sheet.
// On failure the failure handler is called first and the alert follows. If the document goes away
// meanwhile, neither handler is called.
void SQLiteDocument::updateTable(const Table& table, const QString& progressTitle, const TableBlock& block,
                                 const SuccessHandler& success, const FailureHandler& failure)
{
    QWidget* sheetParent = topMostSheet(windowForSheet());
    // The sheet that started the change may be closed while the rebuild runs; the alert then goes
    // over the document's window.
    QPointer<QWidget> weakParent = sheetParent;
    QPointer<QBProgressWindowController> progress = beginProgress(progressTitle, sheetParent);
    QPointer<SQLiteDocument> self = this;
    const auto dbc = m_dbc;
    if (!dbc) {
        endProgress(progress, 0);
        const QBError error = QBError::withDescription(QStringLiteral("MorrowLite"), 200,
                                                       QStringLiteral("The database is not open."));
        if (failure)
            failure(error);
        showError(error, sheetParent);
        return;
    }
    // The whole rebuild holds one pool client; the handlers come back to the
    // main thread.
    QBDispatch::globalQueue()->async([self, dbc, table, block, success, failure, progress, weakParent] {
        std::optional<QBError> result;
        QBError poolError;
        runOnPool(
            dbc, queryIdentifier("updateTable:progressTitle:withBlock:successResultHandler:failureHandler:"),
            [&result, table, block](const std::shared_ptr<MorrowDatabaseClient>& client, QBError*) {
                result = runTableUpdate(table, std::dynamic_pointer_cast<SQLiteClient>(client), block);
            },
            &poolError);
        // If the pool never ran the block, result is empty and would pass for success. An error of
        // the rebuild itself takes precedence over the pool's.
        if (!result && poolError)
            result = poolError;
        fc_executeOnMainThread([self, dbc, result, success, failure, progress, weakParent] {
            if (!self)
                return;
            self->endProgress(progress, 0);
            if (!self->finishTableUpdate(dbc, result, success, failure))
                self->showError(*result, weakParent ? weakParent.data() : self->windowForSheet());
        });
    });
}

// Works on the client the caller already holds, and shows neither a progress window nor an alert:
// the outcome reaches the caller through the handlers alone. The client is captured by the worker
// and so kept until the rebuild has ended.
void SQLiteDocument::updateTable(const Table& table, const QString& progressTitle,
                                 const std::shared_ptr<SQLiteClient>& client, const TableBlock& block,
                                 const SuccessHandler& success, const FailureHandler& failure)
{
    Q_UNUSED(progressTitle);
    QPointer<SQLiteDocument> self = this;
    const auto dbc = m_dbc;
    QBDispatch::globalQueue()->async([self, dbc, table, client, block, success, failure] {
        const std::optional<QBError> result = runTableUpdate(table, client, block);
        fc_executeOnMainThread([self, dbc, result, success, failure] {
            if (self)
                self->finishTableUpdate(dbc, result, success, failure);
        });
    });
}

// On success calls the handler, refreshes the tabs that depend on the structure and posts a
// notice. The notice carries the document's own connection, so it comes back as a recorded change
// and leads to a write-back. The returned value tells the caller whether an error is left to show.
bool SQLiteDocument::finishTableUpdate(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc,
                                       const std::optional<QBError>& result, const SuccessHandler& success,
                                       const FailureHandler& failure)
{
    if (!result) {
        if (success)
            success();
        tableStructureUpdated();
        if (dbc)
            SQLiteChangeNotification::postChangeNotificationForDBC(
                dbc, true,
                queryIdentifier("updateTable:progressTitle:client:withBlock:successResultHandler:failureHandler:"));
        return true;
    }
    if (result->localizedDescription().contains(QStringLiteral("UNIQUE constraint failed")))
        QBLog(QStringLiteral("Possible pk violation"));
    if (failure)
        failure(*result);
    return false;
}

void SQLiteDocument::tableStructureUpdated()
{
    if (!m_hooks)
        return;
    m_hooks->setDataTabRequiresUpdate();
    m_hooks->reloadDDLTab();
}

// foreign_keys is a setting of an SQLite connection and is not stored in the file, so it is sent
// again for each new working copy. It is only ever switched on here: with the preference off
// nothing is sent. The function returns before the statement has run.
void SQLiteDocument::enableForeignKeysIfRequired()
{
    if (!MorrowApplicationPreferences::sharedInstance().enforceForeignKeys())
        return;
    const auto dbc = m_dbc;
    if (!dbc)
        return;
    QBDispatch::globalQueue()->async([dbc] {
        QBError error;
        const bool ran = runOnPool(
            dbc, queryIdentifier("enableForeignKeysIfRequired"),
            [](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                client->executeNonQuery(QStringLiteral("PRAGMA foreign_keys = ON"), blockError);
            },
            &error);
        if (ran)
            QBLog(QStringLiteral("Foreign key enforcement has been enabled."));
    });
}

// Reading the schema again also starts the row counts, so switching them on takes effect without
// opening the file anew.
void SQLiteDocument::applicationPreferencesChanged()
{
    reloadSchema(false);
    enableForeignKeysIfRequired();
}

// Without an open database nothing is posted, since the notice is sent in the name of the
// document's connection.
void SQLiteDocument::postChangeNotification(bool needsSchemaReload, const QString& source)
{
    if (m_dbc)
        SQLiteChangeNotification::postChangeNotificationForDBC(m_dbc, needsSchemaReload, source);
}

void SQLiteDocument::postChangeNotification(SQLiteChangeNotificationAction action, bool fileChanged,
                                            const QString& source)
{
    if (m_dbc)
        SQLiteChangeNotification::postChangeNotificationForDBC(m_dbc, action, fileChanged, source);
}

bool SQLiteDocument::isAutocompleteEnabled() const
{
    return MorrowApplicationPreferences::sharedInstance().enableAutocomplete();
}

int SQLiteDocument::tabsAsSpaceCount() const
{
    return int(MorrowApplicationPreferences::sharedInstance().tabsAsSpaceCount());
}

bool SQLiteDocument::shouldInsertClosingBracketsAndQuotes() const
{
    return MorrowApplicationPreferences::sharedInstance().enableAutoBracketsAndQuotes();
}

// Names the document's work in the log and to the connection pool: “openDatabase” gives
// “SQLiteDocument:openDatabase”.
QString SQLiteDocument::queryIdentifier(const char* operation)
{
    return QStringLiteral("%1:%2").arg(QStringLiteral("SQLiteDocument"), QString::fromLatin1(operation));
}

double SQLiteDocument::slowSchemaLoadSeconds() { return slowSchemaLoadLimit().load(); }
void SQLiteDocument::setSlowSchemaLoadSecondsForTesting(double seconds) { slowSchemaLoadLimit().store(seconds); }
// Arms the single report again, so that a test can see a second slow load reported in the same
// run.
void SQLiteDocument::resetSlowSchemaLoadReportForTesting() { slowSchemaLoadReported().store(false); }
void SQLiteDocument::setReloadBusyCheckIntervalForTesting(int milliseconds) { reloadBusyCheckMs().store(milliseconds); }

#include "moc_SQLiteDocument.cpp"
