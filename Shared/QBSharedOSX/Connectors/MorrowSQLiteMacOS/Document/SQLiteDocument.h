#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <MorrowSQLite/Files/SQLiteFileWatcher.h>
#include <MorrowSQLite/Notifications/SQLiteChangeNotificationAction.h>
#include <MorrowSQLite/Schema/SQLiteTable.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tabs/TabDocument.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <MorrowSQLiteMacOS/Document/SQLiteDocumentWindowHooks.h>

class QBProgressWindowController;
class RequestFolderAccessViewController;
class QBTextViewCompletionDelegateHelper;
class QTimer;
class QWidget;
class SQLiteClient;
class SQLiteDatabaseConnectionDetails;
class SQLiteDocument;
class SQLiteDocumentWatcherDelegate;
class SQLiteUserFileGuard;
struct SQLiteWriteConflict;
struct QBNotification;

namespace QBDispatch {
class Semaphore;
}

// The document of one SQLite (or Access) file shown in a window of its own.
// It never writes the user's file directly: the first statement that may
// write makes a working copy with SQLite's online backup (until then the
// user's file is only read, in place, so a large file opens at once), every
// change goes to that copy, and each recorded change is written back as the
// rows it changed, in one transaction of the user's file, so a file in WAL
// mode with another writer stays consistent and keeps that writer's rows. Main thread only, except where said.
class MORROWSQLITEMACOS_EXPORT SQLiteDocument : public TabDocument {
    Q_OBJECT

public:
    using Tables = QList<std::shared_ptr<SQLiteTable>>;
    using Table = std::shared_ptr<SQLiteTable>;
    // Returns the changed copy of the table (a copyTable() renamed to a new
    // UUID string, as the rebuild expects); may set the column mapping
    // (stored name to current name, QBNull() for an added column).
    using TableBlock = std::function<Table(QVariantMap* mappedColumns)>;
    using SuccessHandler = std::function<void()>;
    using FailureHandler = std::function<void(const QBError& error)>;
    using FinishedLoadingBlock = std::function<void(const std::optional<QBError>& error)>;

    // Builds the window of a new document (installs the hooks, sets the
    // window and calls windowControllerDidLoad); registered by the window's
    // code at start-up.
    using WindowFactory = std::function<void(SQLiteDocument* document)>;

    explicit SQLiteDocument(QObject* parent = nullptr);
    ~SQLiteDocument() override;

    static void setWindowFactory(WindowFactory factory);
    // A new document for the file with its window (headless without a
    // factory: the opening then starts at once). A file already open in a
    // document that is not closing is not opened twice: that document is
    // answered and its window comes forward.
    static SQLiteDocument* openDocumentWithURL(const QUrl& url, QObject* parent = nullptr);
    // The open document of the file (compared by canonical path) that is
    // not closing, or null.
    static SQLiteDocument* documentForFile(const QString& path);
    // Every document alive, closing ones included, in the order they were made.
    static QList<SQLiteDocument*> documents();

    // The document type registered with the document controller.
    static QString documentTypeName() { return QStringLiteral("SQLiteDocument"); }
    QString typeName() const override { return documentTypeName(); }

    // --- Window ---
    // Not owned: the window clears them (null) before it goes away.
    void setWindowHooks(SQLiteDocumentWindowHooks* hooks) { m_hooks = hooks; }
    SQLiteDocumentWindowHooks* windowHooks() const { return m_hooks; }
    void setWindow(QWidget* window);
    QWidget* window() const;
    // The window, else the application's active window.
    QWidget* windowForSheet() const;
    // The tab the window shows (1 Schema, 2 Data, 3 Query, 4 DDL).
    int selectedTab() const;
    // Key of the window's stored layout: the file's path, else a UUID.
    QString stateIdentifier() const;

    // --- Opening ---
    // Takes the file; answers true (no database work happens here). When the
    // window has loaded, the database is reopened from the file.
    bool readFromURL(const QUrl& url, QBError* error = nullptr);
    // The window has been built: starts opening the database.
    void windowControllerDidLoad();
    // Access check and, for an SQLite file, the working copy's probe, on one
    // worker; then initialising (the steps after the window loaded).
    void openDocument();
    void initializeDatabase();

    // --- Data read by other parts ---
    std::shared_ptr<SQLiteDatabaseConnectionDetails> dbcSQLite() const;
    std::shared_ptr<MorrowDBC> dbc() const override;
    Tables tables() const { return m_tables; }
    void setTables(const Tables& tables) { m_tables = tables; }
    bool isMDB() const { return m_isMDB; }
    QString tempDatabasePath() const;
    QBProgressWindowController* progressWindowController() const;
    void setProgressWindowController(QBProgressWindowController* controller);
    // The editor's completion source and highlighter delegate (its
    // connection follows dbc): the Query tab's editor uses it directly.
    std::shared_ptr<QBTextViewCompletionDelegateHelper> completionHelper() const { return m_completionHelper; }
    // Held only; made on first use.
    RequestFolderAccessViewController* requestFolderAccessViewController();
    bool documentWillClose() const { return m_documentWillClose; }
    bool windowLoaded() const { return m_windowLoaded; }
    bool isReloading() const { return m_reloading.load(); }
    // The user chose an outline entry or a tab: the end of the first
    // opening keeps that choice instead of showing the Schema tab afresh.
    void noteUserChoice();
    // The user's file cannot be written: every save reports it.
    bool isReadOnly() const { return m_readOnly; }
    // A sheet is shown on the parent (down to the top-most one).
    static QWidget* topMostSheet(QWidget* parent);

    // --- Change rule and writing back ---
    // Changes are recorded (SQLiteDocument::updateChangeCountForced) and
    // only recorded changes are written back: a document in which nothing
    // changed never writes the user's file. Each write-back carries the
    // working copy's changed rows into the file, keeping what
    // other programs wrote meanwhile (the window reads the file again to
    // show theirs); only where both changed the same rows, or the schema,
    // the user is asked: reload and lose them, overwrite the other
    // program's conflicting rows, or save them to another file.
    bool isDocumentEdited() const override;
    // The window's grids whose changes are not applied yet.
    QList<QBResultSetEditController*> pendingGridEdits() const override;
    // Recorded changes that have not reached the user's file yet.
    bool hasUnsavedChanges() const { return m_changeGeneration != m_savedGeneration; }
    // Nothing is being written or waits to be, and no question is open.
    bool isSettled() const;
    // A write-back has waited a while for the file (another program holds
    // its write lock): what the window shows is not in the file yet.
    bool isWaitingForFile() const { return m_waitingForFile; }
    // Why the last write-back failed; none after one that succeeded.
    QBError lastSaveError() const { return m_lastSaveError; }
    // Said while a write-back waits this long.
    static constexpr int waitingForFileAfterMs = 1000;
    // The user's answers to a file another program changed under unsaved changes.
    static constexpr int outsideChangeSaveElsewhere = 1000;
    static constexpr int outsideChangeOverwrite = 1001;
    static constexpr int outsideChangeReload = 1002;
    // The answers after a failed last write-back.
    static constexpr int failedWriteBackRetry = 1000;
    static constexpr int failedWriteBackSaveAs = 1001;
    static constexpr int failedWriteBackCloseAnyway = 1002;
    static constexpr int failedWriteBackCancel = 1003;
    // A done change is ignored while the Query tab's editor has the focus.
    void updateChangeCount(ChangeType change);
    // Marks the change (unless the file is read-only or an SQL editor has the
    // focus) and, for a done change, writes the working copy back at once.
    void updateChangeCountForced(ChangeType change);
    // Folds the working copy's write-ahead log into its database file; on a
    // worker (it waits for the connection).
    void commitSQLiteData();
    // Never waits on the main thread: the write-back runs in the background.
    bool saveToFile(QString* errorMessage) override;
    // Writes the recorded changes back; the completion runs on the main
    // thread once they all reached the file (true) or could not (false).
    void saveWithCompletion(const std::function<void(bool saved)>& completion) override;
    // Copies the working copy to a new file (through the backup, into a
    // temporary name moved into place); the user's file is not touched.
    void saveCopyAs(const QString& path, const std::function<void(bool saved, const QBError& error)>& completion);
    // The way out of a window or of the application: change notifications
    // still pending are delivered, the last write-back runs, and the answer
    // says whether the document may go. A failed write-back asks: Retry,
    // Save As, close (or quit) anyway keeping a copy of the work where the
    // alert says, or Cancel.
    void requestClose(bool quitting, const std::function<void(bool mayClose)>& answer);
    // Closes the document: detaches it from the document controller; no
    // reload or load starts any more. Write-backs in flight still finish.
    void close() override;
    // The document deletes itself once closed and settled (its window is
    // gone but its write-backs may still run).
    void releaseWhenSettled();
    // Where the work of a document that went without its last write-back
    // was kept (empty when nothing was kept).
    QString keptCopyPath() const { return m_keptCopyPath; }

    // --- Outside changes ---
    void onSQLiteFileChanged(const QBNotification& notification);
    void sqliteFileWatcherHasDetectedChange(SQLiteFileWatcher* watcher, const QString& path);
    // Whether an outside change of the file is followed now: with the
    // preference on, or with nothing of the document's own pending.
    bool followsOutsideChanges() const;
    void resetSQLiteFileWatcher();
    void onReloadDatabase();
    void reloadDatabase();
    void syncFileModificationDate();
    SQLiteFileWatcher* sqliteFileWatcher() const { return m_sqliteFileWatcher; }
    QDateTime fileModificationDate() const { return m_fileModificationDate; }

    // --- Schema and table update ---
    // The block runs on the main thread; never when the document closes first.
    void loadSchemaWithFinishedLoadingBlock(const FinishedLoadingBlock& block);
    // true: redraw the tree from the loaded tables; false: load again first.
    void reloadSchema(bool fromLoadedTables);
    // Counts each table's rows on a worker when the preference asks for it
    // (no COUNT otherwise); the tree redraws once the counts settle.
    void loadRowCounts(const Tables& tables);
    // The first loaded table or view whose name equals the name ignoring case.
    Table tableFromTableName(const QString& name) const;
    static QString generateDatabaseSchema(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc);
    // Rebuilds the table under a progress sheet; the handlers run on the
    // main thread, and a failure is also shown on the sheet parent.
    void updateTable(const Table& table, const QString& progressTitle, const TableBlock& block,
                     const SuccessHandler& success, const FailureHandler& failure);
    // The rebuild itself on the client given (no other block may use it
    // meanwhile), without a sheet of its own.
    void updateTable(const Table& table, const QString& progressTitle, const std::shared_ptr<SQLiteClient>& client,
                     const TableBlock& block, const SuccessHandler& success, const FailureHandler& failure);
    void tableStructureUpdated();
    void enableForeignKeysIfRequired();
    void applicationPreferencesChanged();

    // Loads the extension into every later connection to the working copy,
    // once it loaded into a connection of its own (so a failure is said
    // here). A file this process holds open (the database itself, its
    // companions) is refused: loading it would end SQLite's locks on it.
    bool loadExtension(const QString& path, QBError* error);

    // Posts the SQLite change notification for the working copy (debounced
    // by the core); it records the change here and writes the copy back.
    void postChangeNotification(bool needsSchemaReload, const QString& source);
    void postChangeNotification(SQLiteChangeNotificationAction action, bool fileChanged, const QString& source);
    // Whether the details' connection opens the user's file itself (not a working copy of it).
    bool writesUserFileDirectly(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc) const;
    // Tells the other windows of the file that a write-back reached it.
    void postWriteBackNotice();

    // Editor delegate answers.
    bool isAutocompleteEnabled() const;
    int tabsAsSpaceCount() const;
    bool shouldAutoIndent() const { return true; }
    bool shouldInsertClosingBracketsAndQuotes() const;

    // The "%@:%@" query identifier of an operation of this class.
    static QString queryIdentifier(const char* operation);
    // Loads slower than this report their timings (once per run).
    static double slowSchemaLoadSeconds();
    static void setSlowSchemaLoadSecondsForTesting(double seconds);
    static void resetSlowSchemaLoadReportForTesting();
    // The reload waits for a busy connection this long between checks.
    static void setReloadBusyCheckIntervalForTesting(int milliseconds);

    // --- Quitting ---
    // Documents whose recorded changes could not be written to their files
    // or wait for an answer (for the question at quit).
    static qsizetype numberOfUnsavedDocuments();
    // Every document's last write-back, one after the other, each asking
    // as requestClose does when it fails (unless not interactive: then the
    // work is kept where the log says). The progress sheet shows on the
    // parent while they run; a write-back still running after the bound
    // counts as failed. The answer: whether the application may quit.
    static void settleAllForQuit(QWidget* progressParent, bool interactive, int boundMilliseconds,
                                 const std::function<void(bool mayQuit)>& answer);
    // Stops every document's background work at its next check.
    static void cancelAllWork();
    // The work every document still holds unwritten is kept aside (moved to
    // the recovery folder at termination) instead of being removed.
    static void keepUnsavedWork();
    // Every document lets its connection to the user's file go, after the
    // pool's: that last connection of the file checkpoints a WAL file's log
    // and removes it and its index, as a closed window leaves the file.
    static void closeUserFiles();
    // Waits (bounded) for the documents' background work to end; true when it did.
    static bool waitForBackgroundWork(int milliseconds);

Q_SIGNALS:
    // The first opening finished: the database is open and its schema loaded.
    void databaseOpened();
    // The opening failed; the error was shown and the document closes.
    void openFailed(const QBError& error);
    // The user's file is gone or unreadable (a subset of openFailed).
    void fileMissing(const QString& path);
    // Every schema load that reached the document.
    void schemaLoaded();
    void tablesChanged();
    void reloadStarted();
    void reloadFinished();
    // A row-count pass changed the tables' counts.
    void rowCountsLoaded();
    // Written back to the user's file (true) or failed (false).
    void savedToFile(bool saved);
    // Another program changed the user's file since the working copy was taken.
    void outsideChangeDetected(bool hadUnsavedChanges);
    // Nothing left to write and no question open.
    void settled();
    // isWaitingForFile changed.
    void waitingForFileChanged(bool waiting);
    void documentClosed();

private:
    friend class SQLiteDocumentWatcherDelegate;
    struct WorkingCopy;

    // The main-thread end of a table update: the handlers, the refresh and
    // the change notification; false when it failed.
    bool finishTableUpdate(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc,
                           const std::optional<QBError>& result, const SuccessHandler& success,
                           const FailureHandler& failure);
    void observe();
    void stopObserving();
    void openAccessFile();
    void initialDatabase2();
    // The main-thread end of the opening: the working copy made on a worker
    // is taken (or dropped, when the document began closing) and the
    // schema is read.
    static void finishOpening(const QPointer<SQLiteDocument>& self, const std::shared_ptr<WorkingCopy>& copy, bool isMDB);
    void applyWorkingCopy(const WorkingCopy& copy);
    // The query tab takes the working copy's connection, and the
    // completion list is read from it.
    void connectQueryTab();
    void waitForIdleConnection();
    void continueReload();
    void reloadStep();
    void removeTemporaryDatabaseFiles();
    void failOpening(const QBError& error);
    void showError(const QBError& error, QWidget* parent = nullptr,
                   const std::function<void()>& completion = {});
    bool isUserFileWritable() const;
    bool isSQLEditorFirstResponder() const;
    void scheduleTreeRedraw();
    void scheduleWriteBack(const std::function<void(bool saved)>& completion = {}, bool overwriteOthers = false);
    void finishWriteBack(bool saved, const QBError& error);
    void setWaitingForFile(bool waiting);
    // The file opened is one this program may not write: said at once.
    void tellFileCannotBeWritten();
    // Once a file is open: the collations its schema names that this
    // program lacks, and the tables that stand-ins read but never write.
    void tellStandInCollations();
    void settleWriteBacks(bool saved);
    // othersLost: what overwriting with the whole copy would lose of theirs.
    // mayOverwrite: false where the conflicts are what Overwrite Theirs left.
    void askAboutOutsideChange(const QList<SQLiteWriteConflict>& conflicts, const QStringList& othersLost = {},
                               bool mayOverwrite = true);
    // Copies of ended instances whose write-back did not finish, offered.
    // Shown on the window of the document being opened once it is shown
    // (in front of it), else on the active window.
    static void tellAboutUnfinishedWriteBacks(const QPointer<SQLiteDocument>& opening, int tries = 0);
    // After a write-back that kept another writer's rows or moved keys of
    // this side's, the window reads the file again (when nothing holds it back).
    void followFileAfterMerge();
    // Rows added here that the file took under other keys, said in the
    // window (once; after the reload that shows them, where one runs).
    void tellAboutMovedRows();
    void answerOutsideChange(int response);
    void askAfterFailedWriteBack(const QBError& error, bool quitting, const std::function<void(bool)>& answer);
    void keepCopyOfWork();
    void reloadDiscardingChanges();
    void deleteIfReleasedAndSettled();
    // The documents' background work, counted so quitting can wait for it.
    static void runInBackground(std::function<void()> work);
    QBProgressWindowController* beginProgress(const QString& label, QWidget* parent);
    void endProgress(QBProgressWindowController* controller, int returnCode);
    QString userFilePath() const;

    QPointer<QWidget> m_window;
    QPointer<RequestFolderAccessViewController> m_requestFolderAccessViewController;
    SQLiteDocumentWindowHooks* m_hooks = nullptr;
    SQLiteFileWatcher* m_sqliteFileWatcher = nullptr;
    std::shared_ptr<SQLiteDocumentWatcherDelegate> m_watcherDelegate;
    std::shared_ptr<QBTextViewCompletionDelegateHelper> m_completionHelper;
    bool m_windowLoaded = false;
    bool m_userChose = false;
    // From the first read of the file: the times of the opening in the log.
    QElapsedTimer m_openTimer;
    bool m_documentWillClose = false;
    bool m_closedDown = false;
    mutable QString m_stateIdentifier;
    std::shared_ptr<QBDispatch::Semaphore> m_databaseReloadSemaphore;
    std::atomic<bool> m_reloading{false};
    QTimer* m_databaseWatchResetTimer = nullptr;
    QTimer* m_treeRedrawTimer = nullptr;
    QTimer* m_reloadWaitTimer = nullptr;
    std::shared_ptr<SQLiteDatabaseConnectionDetails> m_dbc;
    // The user's file as the connection its write-backs are told under:
    // other windows of the file (a main window's tree) read it again.
    std::shared_ptr<SQLiteDatabaseConnectionDetails> m_writeBackNotice;
    bool m_isMDB = false;
    // The working copy made on the access check's worker, which the next
    // initialising takes instead of making one.
    std::shared_ptr<WorkingCopy> m_preparedCopy;
    QString m_tempDatabasePath;
    QPointer<QBProgressWindowController> m_progressWindowController;
    Tables m_tables;
    int m_changeCount = 0;
    // Recorded changes and the last of them the user's file holds.
    quint64 m_changeGeneration = 0;
    quint64 m_savedGeneration = 0;
    std::shared_ptr<SQLiteUserFileGuard> m_userFileGuard;
    bool m_askingAboutOutsideChange = false;
    bool m_closeRequested = false;
    bool m_releaseWhenSettled = false;
    bool m_quitWithoutQuestions = false;
    QBError m_lastSaveError;
    QString m_keptCopyPath;
    bool m_readOnly = false;
    bool m_openFailed = false;
    bool m_saveInFlight = false;
    bool m_reportedSaveError = false;
    bool m_watcherPausedForSave = false;
    bool m_waitingForFile = false;
    // Counts the write-backs started, so a late timer knows its own.
    quint64 m_writeBackRun = 0;
    // Write-backs tried again in a row because the file was busy.
    int m_busyRetries = 0;
    // A write-back kept another writer's rows that the working copy lacks.
    bool m_othersKeptInFile = false;
    // A row added here took another key in the file: the window shows the
    // old one until it reads the file again.
    bool m_keysMovedInFile = false;
    QStringList m_movedRowsToTell;
    QList<std::function<void(bool)>> m_saveCompletions;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    QDateTime m_fileModificationDate;
    quint64 m_notificationObserver = 0;
    quint64 m_preferencesObserver = 0;
};
