#pragma once

#include <MorrowHelpers/Registration/MorrowConnectionRegistrationObjectProtocol.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class Document;
class MorrowDocumentController;
class MorrowHotKeyMonitor;
class MorrowModernPreferencesWindowController;
class QBNXAboutWindowController;
class QAction;
class QBKeyboardShortcut;
class QBMasterPasswordHelper;
class QBUpdateHelper;
class QTimer;
class QBUserDefaults;
class QMenu;
class QMenuBar;
class QWidget;
struct QBNotification;

// The application delegate: the launch sequence, the menus with the user's
// shortcuts and the Ctrl+1 to Ctrl+9 tab switch, the application-wide
// commands, and quitting. One instance, made by the program's entry; its
// commands are the responder chain's last stop. Main thread only.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    struct Options {
        // Empty: the default folders.
        QString logsDirectory;
        QString reportsDirectory;
        // The system log as second sink (off in tests).
        bool systemLog = true;
        // Shows the given file, else the sample database, in a fresh window:
        // no saved windows restored, none saved.
        bool screenshotMode = false;
        // The lock at launch: true lets the launch go on. Empty: the
        // master-password prompt over masterPasswordHelper.
        std::function<bool()> unlockAtLaunch;
        // Null: the process-wide holder (read from the keychain on first use).
        QBMasterPasswordHelper* masterPasswordHelper = nullptr;
        // The check run at launch when the user's preference asks for it.
        // Empty: the shared update helper's.
        std::function<void()> checkForUpdatesAtLaunch;
        // Null: the shared update helper (the menu's check and the settings).
        QBUpdateHelper* updateHelper = nullptr;
        // The watchdog of the main thread; one per process, so tests that
        // launch many times leave it off.
        bool mainThreadWatchdog = true;
    };

    // The menu items whose shortcuts and titles the delegate keeps.
    struct MenuItems {
        QAction* newWindowMenuItem = nullptr;
        QAction* newQueryMenuItem = nullptr;
        QAction* openMenuItem = nullptr;
        QAction* closeTabMenuItem = nullptr;
        QAction* closeWindowMenuItem = nullptr;
        QAction* saveMenuItem = nullptr;
        QAction* saveAsMenuItem = nullptr;
        QAction* reopenWithEncodingMenuItem = nullptr;
        QAction* switchQueryAndResultsMenuItem = nullptr;
        QAction* quitMenuItem = nullptr;
        QAction* preferencesMenuItem = nullptr;
        QAction* connectMenuItem = nullptr;
        QAction* executeQueryMenuItem = nullptr;
        QAction* commentUncommentQueryMenuItem = nullptr;
        QAction* formatQueryMenuItem = nullptr;
        QAction* hideShowSidebarMenuItem = nullptr;
        QAction* hideShowResultsMenuItem = nullptr;
        QAction* toggleResultsMessagesMenuItem = nullptr;
        QAction* previousTabMenuItem = nullptr;
        QAction* nextTabMenuItem = nullptr;
        QAction* findColumnMenuItem = nullptr;
        QAction* makeLowercaseMenuItem = nullptr;
        QAction* makeUppercaseMenuItem = nullptr;
        QAction* focusDatabaseTreeMenuItem = nullptr;
        QAction* focusDatabaseTreeSearchMenuItem = nullptr;
        QAction* doCopyResultsAsCSVWithHeadersMenuItem = nullptr;
        QAction* exportResultsAsCSVMenuItem = nullptr;
        QAction* exportResultsAsJSONMenuItem = nullptr;
        QAction* exportResultsAsXMLMenuItem = nullptr;
        QAction* logsMenuItem = nullptr;
        QAction* historyFolderMenuItem = nullptr;
        QAction* favoritesFolderMenuItem = nullptr;
        // The editor's commands; the focused editor answers them.
        QAction* findMenuItem = nullptr;
        QAction* findNextMenuItem = nullptr;
        QAction* findPreviousMenuItem = nullptr;
        QAction* replaceMenuItem = nullptr;
        QAction* goToLineMenuItem = nullptr;
        QAction* shiftLeftMenuItem = nullptr;
        QAction* shiftRightMenuItem = nullptr;
        QAction* addCaretAboveMenuItem = nullptr;
        QAction* addCaretBelowMenuItem = nullptr;
        QAction* jumpToMatchingBracketMenuItem = nullptr;
        QAction* selectToMatchingBracketMenuItem = nullptr;
        QAction* printMenuItem = nullptr;
        QAction* checkForUpdateMenuItem = nullptr;
        QAction* aboutMenuItem = nullptr;
        QList<QAction*> webMenuItems;
        // The query tab's secondary run items; the execution style shows one.
        QAction* executeAllQueriesMenuItem = nullptr;
        QAction* executeCurrentQueryMenuItem = nullptr;
        QAction* showHistoryMenuItem = nullptr;
        QAction* filterResultsMenuItem = nullptr;
        // The SQLite document window's commands; its window answers them.
        QAction* schemaTabMenuItem = nullptr;
        QAction* dataTabMenuItem = nullptr;
        QAction* queryTabMenuItem = nullptr;
        QAction* structureTabMenuItem = nullptr;
        QAction* reloadDatabaseMenuItem = nullptr;
        QAction* compareDatabaseMenuItem = nullptr;
        QAction* loadExtensionMenuItem = nullptr;
        // One for each format QBCSVImportHelper's Database menu offers, in its order.
        QList<QAction*> importMenuItems;
        QList<QAction*> exportDatabaseMenuItems;
    };

    static inline const QString defaultsResource = QStringLiteral(":/MorrowBench/Defaults.json");
    // The launch's information-level lines.
    static QString launchLine();
    static QString startupPathLine();

    AppDelegate();
    explicit AppDelegate(Options options, QObject* parent = nullptr);
    ~AppDelegate() override;

    // --- Launch ---
    // Once per process: SQLite opening on, the defaults and the connector
    // registrations.
    static void initialize();
    // The built-in table, then the "Defaults" resource (a JSON object), so a
    // key in both takes the resource's value. A missing resource adds nothing.
    static void registerDefaults(QBUserDefaults& defaults, const QString& resource = defaultsResource);
    static QVariantMap builtInDefaults();
    // The registry entries in menu order: each connector whose library
    // exists, the separator, then SQLite.
    static QList<MorrowConnectionRegistrationObjectPtr> connectionRegistrations();
    // What the start-up check found wrong with the registered connection
    // types (a required interface operation missing, one registered under
    // another signature), kept by initialize and logged with the launch lines.
    static QStringList interfaceProblems();
    // "Website".
    static QString getSource();

    void applicationWillFinishLaunching();
    // The launch proper; the files are opened after the saved windows come back.
    void applicationDidFinishLaunching(const QStringList& files = {});
    void initLogging();
    void reportOSVersion();
    void postApplicationDidFinishLaunching();
    bool hasFinishedLaunching() const { return m_postLaunchDone; }
    // Why the launch stopped before any window (the lock stayed shut); empty
    // while it goes on. The program's entry prints it.
    QString launchEndedEarly() const { return m_launchEndedEarly; }
    MorrowDocumentController* documentController() const { return m_documentController; }
    // Files another start handed over: opened, and the window that shows
    // them comes to the front (the user asked for them just now).
    void openHandedOverFiles(const QStringList& files);

    // --- Shell services: lock, watchdog, update check, analytics ---
    // The master-password prompt when a lock is set; false when the user
    // quit from it (the application is then asked to end).
    bool unlockAtLaunch();
    // Starts the watchdog with the freeze handler below, and keeps the
    // copy it writes fresh from the main thread.
    void startMainThreadWatchdog();
    // What a frozen main thread leaves behind, run on the watchdog's thread:
    // the last copy of the edited scripts, then the log written out.
    static void writeFreezeRecovery();
    // Runs a while after the first main window's paint: the check's network
    // manager and the system's certificates take tens of milliseconds of the
    // main thread, which a file opened at launch needs for its first rows.
    void checkForUpdatesAtLaunch();
    static constexpr int launchUpdateCheckAfterPaintMs = 3000;
    // The launch's update check is still waiting for that paint and pause.
    bool launchUpdateCheckWaiting() const { return m_launchUpdateCheckWaiting; }
    // The update helper's addresses and the running build, from this build's facts.
    static void configureUpdateHelper(QBUpdateHelper& helper);
    // The tree's import and default-query items open the windows that do them.
    static void installTreeActionWindows();
    // The settings window's master-password store and update checker.
    void installSettingsServices();
    // The analytics client (when this build names one), on only while the
    // user's feedback preference allows.
    static void configureAnalytics();
    static void applyAnalyticsPreference();
    // The log delegate's hand-over of events to the analytics client.
    static void trackAnalyticsEvent(const QString& event, const QVariantMap& parameters);
    QBMasterPasswordHelper& masterPasswordHelper() const;
    QBUpdateHelper& updateHelper() const;
    // The menu's check: its answer in a sheet alert on the main window
    // ("New version available", "Already up-to-date" or "Failed to check for update").
    Q_INVOKABLE void onCheckForUpdate(const QVariant& sender);

    // --- Menus and shortcuts ---
    const MenuItems& menuItems() const { return m_items; }
    // Every window with a menu bar shows the one application menu: main
    // windows and SQLite document windows alike.
    void populateMenuBar(QMenuBar* menuBar);
    // The key sequence and the stored modifier mask of the shortcut; none clears both.
    static void setMenuItem(QAction* item, const std::optional<QBKeyboardShortcut>& shortcut);
    void updateMenuItemShortcuts();
    void configureGlobalShortcuts();
    void applicationDidBecomeActive();
    void applicationDidResignActive();
    void applicationPreferencesChanged();
    // The items that follow the window in front (the sidebar and results
    // items): their titles, the actions they route and, for a menu about to
    // show, whether they are enabled.
    void updateDocumentBasedMenuItem(QWidget* window);
    void updateExecuteQueryMenuItem(const QString& title);
    bool validateMenuItem(QAction* item) const;
    // Keys of routed items that the route refused where they were pressed
    // (the item an open menu would show disabled): each beeps, as the key
    // of a disabled item does. Tests count them.
    int refusedShortcutCount() const { return m_refusedShortcuts; }
    MorrowHotKeyMonitor& hotKeyMonitor() const { return *m_hotKeyMonitor; }

    // --- Application commands ---
    // Shows the About window, made on first use and kept for the process.
    Q_INVOKABLE void onAbout(const QVariant& sender);
    QWidget* aboutWindow() const;
    QString logsDirectory() const;
    Q_INVOKABLE void newDocument(const QVariant& sender);
    Q_INVOKABLE void onLogs(const QVariant& sender);
    Q_INVOKABLE void onOpenHistoryFolderMainMenuItem(const QVariant& sender);
    Q_INVOKABLE void onOpenFavoritesFolderMenuItem(const QVariant& sender);
    Q_INVOKABLE void onEmail(const QVariant& sender);
    // Shows the settings window, made on first use and kept for the process.
    Q_INVOKABLE void onPreferences(const QVariant& sender);
    MorrowModernPreferencesWindowController* preferencesWindowController() const;
    void showAlertWithTitle(const QString& title, const QString& message);
    // Opens a folder of the program's in the file manager; without one, an
    // alert says where the folder is. False when nothing opened it.
    bool openFolderOrSayWhere(const QString& path, const QString& name);
    // Puts a tab document that asked for a window into a main window.
    void SQLDocumentNeedsWindow(QObject* tabDocument);
    Document* findFirstDocument() const;
    // Opens folders, pages and mail addresses; replaced in tests.
    using Workspace = std::function<bool(const QUrl& url)>;
    void setWorkspace(Workspace workspace) { m_workspace = std::move(workspace); }

    // --- Quitting ---
    Q_INVOKABLE void onTerminate(const QVariant& sender);
    // The last step before the process ends: state saved, connections and
    // tunnels released within 5 seconds, hot keys removed, logs written out.
    // False when the release did not finish in time.
    bool applicationWillTerminate();
    // Asks the application to end on the next turn of the event loop; replaced in tests.
    void setTerminator(std::function<void()> terminator) { m_terminator = std::move(terminator); }
    // A quit nobody can be asked about (a termination signal): the documents
    // write their changes back, what cannot be written is kept aside, then
    // the terminator runs.
    void terminateWithoutQuestions();

protected:
    // The Quit key from every window: one without the menu bar (the settings
    // window) and one a sheet or an alert blocks, whose menu takes no key.
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    // The saved windows are back and the files given at launch are open.
    void launchFinished();

private:
    // A main-menu item sent along the route to whichever responder answers
    // the handler's name. The handler is named by a member pointer of one
    // class that answers it (MORROW_ROUTED in the menus' file spells both
    // from one name): a misspelt handler does not compile, and one the
    // route cannot call stops the program at start.
    template <class Responder>
    QAction* addRoutedAction(const QString& title, void (Responder::*)(const QVariant&), const char* handler)
    {
        return addRoutedItem(title, Responder::staticMetaObject, handler);
    }
    QAction* addRoutedItem(const QString& title, const QMetaObject& responder, const char* handler);
    // While no menu is open every routed item is enabled, so its key reaches
    // it and the route decides then; an open menu shows what the route says.
    void releaseRoutedItems();
    void addStandardEditItems(QMenu* menu);
    void buildMenuItems();
    void startObserving();
    void openAtLaunch();
    void requestTermination();
    // Asks about the query tabs' open transactions (over the window given,
    // else over one holding them), then requests termination.
    void settleTransactionsThenTerminate(QWidget* window);
    void settleDocumentsThenTerminate(bool interactive);
    bool openInWorkspace(const QUrl& url) const;

    Options m_options;
    MenuItems m_items;
    // The Quit key's ShortcutOverride is being offered to its widget first;
    // then whether the KeyPress that follows is Quit's.
    bool m_offeringQuitKey = false;
    bool m_quitKeyClaimed = false;
    QList<QPointer<QMenuBar>> m_menuBars;
    // How many of the application's menus are open now.
    int m_openMenus = 0;
    int m_refusedShortcuts = 0;
    MorrowDocumentController* m_documentController = nullptr;
    MorrowHotKeyMonitor* m_hotKeyMonitor = nullptr;
    QStringList m_launchFiles;
    bool m_postLaunchDone = false;
    bool m_launchUpdateCheckWaiting = false;
    bool m_launchUpdateCheckTimed = false;
    QString m_launchEndedEarly;
    bool m_active = false;
    Workspace m_workspace;
    std::function<void()> m_terminator;
    bool m_settlingForQuit = false;
    QList<quint64> m_observers;
    QTimer* m_recoveryCaptureTimer = nullptr;
    // The settings window (a MorrowModernPreferencesWindowController).
    QPointer<QWidget> m_preferencesWindowController;
    std::unique_ptr<QBNXAboutWindowController> m_aboutWindowController;
};
