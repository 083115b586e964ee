#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <MorrowSQLite/Files/SQLiteFileWatcher.h>
#include <MorrowSQLite/Notifications/SQLiteChangeNotificationAction.h>
#include <MorrowSQLite/Schema/SQLiteTable.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Documents/TabDocument.h>

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QBProgressWindowController;
class RequestFolderAccessViewController;
class QBTextViewCompletionDelegateHelper;
class QTimer;
class QWidget;
class SQLiteClient;
class SQLiteDatabaseConnectionDetails;
class SQLiteDocument;
class SQLiteDocumentWatcherDelegate;
struct QBNotification;

namespace QBDispatch {
class Semaphore;
}

// What the document asks of its window: the tree panel, the tab view and the
// window's controls. The window installs it; without one the document works
// headless (tests, conversions), and every call does nothing.
class MORROWSQLITEMACOS_EXPORT SQLiteDocumentWindowHooks {
public:
    virtual ~SQLiteDocumentWindowHooks();

    // Tree panel.
    virtual void setTables(const QList<std::shared_ptr<SQLiteTable>>& tables, const QList<std::shared_ptr<SQLiteTable>>& views,
                           const QList<std::shared_ptr<SQLiteTable>>& systemTables);
    virtual void storeDatabaseTreeState();
    virtual void restoreDatabaseTreeState();
    virtual void reloadDatabaseTree();
    virtual void deselectAll();

    // Tabs: 1 Schema, 2 Data, 3 Query, 4 DDL.
    virtual int selectedTab() const;
    virtual void selectTab(int tab);
    // The tab view is given the document again (after each schema load).
    virtual void setTabsDocument(SQLiteDocument* document);
    // The Query tab's view takes the document once the database is open.
    virtual void setQueryTabDocument(SQLiteDocument* document);
    // Each tab view is told the document came back from the versions browser.
    virtual void restoredFromVersions();
    virtual void setDataTabRequiresUpdate();
    virtual void reloadDataTab();
    virtual void reloadDDLTab();
    // Whether the Query tab's editor has the focus.
    virtual bool isQueryFirstResponder() const;

    // Window.
    virtual void updateUI();
    virtual void updateTitle();
};

// The document of one SQLite (or Access) file shown in a window of its own.
// It never works on the user's file: every statement runs against a working
// copy made with SQLite's online backup, and each recorded change is written
// back through the backup too, so a user file in WAL mode with another writer
// stays consistent. Main thread only, except where said.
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
    // factory: the opening then starts at once).
    static SQLiteDocument* openDocumentWithURL(const QUrl& url, QObject* parent = nullptr);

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
    // The window has been built: opens the database after 0.5 seconds.
    void windowControllerDidLoad();
    // Access check, then initialising (the steps after the window loaded).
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
    // The user's file cannot be written: every save reports it.
    bool isReadOnly() const { return m_readOnly; }
    // A sheet is shown on the parent (down to the top-most one).
    static QWidget* topMostSheet(QWidget* parent);

    // --- Change rule and writing back ---
    bool isDocumentEdited() const override;
    // A done change is ignored while the Query tab's editor has the focus.
    void updateChangeCount(ChangeType change);
    // Marks the change (unless the file is read-only or an SQL editor has the
    // focus) and, for a done change, writes the working copy back at once.
    void updateChangeCountForced(ChangeType change);
    // Folds the working copy's write-ahead log into its database file.
    void commitSQLiteData();
    // Writes the working copy over the user's file, waiting for it (for the
    // quit path); false (the user's file untouched) with the error when it cannot.
    bool saveToFile(QString* errorMessage) override;
    // The same off the main thread; the completion runs on it.
    void saveWithCompletion(const std::function<void(bool saved)>& completion) override;
    bool writeBack(QBError* error = nullptr);
    // Closes the document: a last write-back, then detaching from the
    // document controller. Its owner deletes it after documentClosed.
    void close() override;

    // --- Outside changes ---
    void onSQLiteFileChanged(const QBNotification& notification);
    void sqliteFileWatcherHasDetectedChange(SQLiteFileWatcher* watcher, const QString& path);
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

    // Posts the SQLite change notification for the working copy (debounced
    // by the core); it records the change here and writes the copy back.
    void postChangeNotification(bool needsSchemaReload, const QString& source);
    void postChangeNotification(SQLiteChangeNotificationAction action, bool fileChanged, const QString& source);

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
    void applyWorkingCopy(const WorkingCopy& copy);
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
    void scheduleWriteBack(const std::function<void(bool saved)>& completion = {});
    void finishWriteBack(bool saved, const QBError& error);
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
    bool m_documentWillClose = false;
    bool m_closedDown = false;
    mutable QString m_stateIdentifier;
    std::shared_ptr<QBDispatch::Semaphore> m_databaseReloadSemaphore;
    std::atomic<bool> m_reloading{false};
    QTimer* m_databaseWatchResetTimer = nullptr;
    QTimer* m_treeRedrawTimer = nullptr;
    QTimer* m_reloadWaitTimer = nullptr;
    std::shared_ptr<SQLiteDatabaseConnectionDetails> m_dbc;
    bool m_isMDB = false;
    QString m_tempDatabasePath;
    QPointer<QBProgressWindowController> m_progressWindowController;
    Tables m_tables;
    int m_changeCount = 0;
    bool m_readOnly = false;
    bool m_openFailed = false;
    bool m_saveInFlight = false;
    bool m_savePending = false;
    bool m_reportedSaveError = false;
    bool m_watcherPausedForSave = false;
    QList<std::function<void(bool)>> m_saveCompletions;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    QDateTime m_fileModificationDate;
    quint64 m_notificationObserver = 0;
    quint64 m_preferencesObserver = 0;
};
