#include "AppDelegate.h"

#include "Application/MorrowIconThemeReader.h"
#include "Application/MorrowSampleDatabase.h"
#include "Connectors/MorrowServerConnectors.h"
#include "Desktop/MorrowContextMenuKey.h"
#include "Documents/MorrowDocumentController.h"
#include "Logging/MorrowFileLogger.h"
#include "Logging/MorrowLogHelperDelegateCrashReporter.h"
#include "Menus/MorrowHotKeyMonitor.h"
#include "MorrowBuildInfo.h"
#include <MorrowCore/Client/QBConnectionLogHelper.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowHelpers/PreferencePanes/ShortcutRecorder.h>
#include <MorrowCore/Theme/CoderTheme.h>
#include <MorrowHelpers/Registration/MorrowConnectionRegistrationSeperator.h>
#include <MorrowHelpers/Controls/About/QBNXAboutWindowController.h>
#include <MorrowHelpers/Registration/MorrowRegistrationHelper.h>
#include <MorrowSQLite/MorrowSQLiteRegistration.h>
#include <MorrowSQLiteMacOS/Document/SQLiteDocument.h>
#include <MorrowSQLiteMacOS/DocumentWindow/SQLiteDocumentWindowController.h>
#include <MorrowSQLiteMacOS/MorrowSQLiteMacOSRegistration.h>
#include <MorrowSQLiteMacOS/Registration/SQLiteConnectionRegistrationObject.h>
#include <QBCore/Application/QBAppDetailsHelper.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include <QBSharedOSX/Application/QBUpdateHelper.h>
#include <QBSharedOSX/Documents/Document.h>
#include <QBSharedOSX/Documents/DocumentWindow.h>
#include <QBSharedOSX/Documents/MorrowAppStateHelper.h>
#include <QBSharedOSX/Documents/SQLDocument.h>
#include <QBSharedOSX/Query/QBQueryTabViewController.h>
#include <QBSharedOSX/QBSharedNotifications.h>
#include <QBSharedOSX/Registration/MorrowInterfaceOperations.h>
#include <QBSharedOSX/Routing/QBResponderChain.h>

#include <QApplication>
#include <QMenuBar>
#include <QPointer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <csignal>
#include <memory>
#include <mutex>

// The launch's update check waits at most this long for a first window.
constexpr int kLaunchUpdateCheckLatestMs = 5000;

// The program's resources live in a static library: they are linked in only
// when named.
static void initializeResources()
{
    Q_INIT_RESOURCE(MorrowBench);
}


AppDelegate::AppDelegate()
    : AppDelegate(Options())
{
}

AppDelegate::AppDelegate(Options options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_hotKeyMonitor(new MorrowHotKeyMonitor(this))
{
    initialize();
    buildMenuItems();
    // The event loop ends with every window as it is, for the state saved
    // after it: Qt's quit would close the windows first, and a main window
    // with unsaved tabs would ask again what the quit has settled.
    m_terminator = [] { QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); }); };
    QBResponderChain::addApplicationTarget(this);
    qApp->installEventFilter(this);
    // The items that follow the window follow the one in front, whatever kind it is.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] {
        if (QWidget* window = QApplication::activeWindow())
            updateDocumentBasedMenuItem(window->window());
        releaseRoutedItems();
    });
    // SQLite documents open in windows of their own, with the same menu.
    QPointer<AppDelegate> self(this);
    SQLiteDocumentWindowController::setMenuBarInstaller([self](QMenuBar* menuBar) {
        if (self)
            self->populateMenuBar(menuBar);
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            applicationDidBecomeActive();
        else if (m_active)
            applicationDidResignActive();
    });
}

AppDelegate::~AppDelegate()
{
    for (quint64 observer : m_observers)
        QBNotificationCenter::defaultCenter().removeObserver(observer);
    SQLiteDocumentWindowController::setMenuBarInstaller({});
    QBResponderChain::removeApplicationTarget(this);
    QBResponderChain::removeApplicationTarget(m_documentController);
    delete m_documentController;
    delete m_preferencesWindowController.data();
}

QString AppDelegate::getSource()
{
    return QString::fromLatin1(MorrowBuildInfo::source);
}

QString AppDelegate::launchLine()
{
    return QStringLiteral("\r\n\r\n\r\nApplication %1 v%2 (%3) has launched (from %4).")
        .arg(QString::fromLatin1(MorrowBuildInfo::bundleIdentifier), QString::fromLatin1(MorrowBuildInfo::version),
             QString::fromLatin1(MorrowBuildInfo::build), getSource());
}

QString AppDelegate::startupPathLine()
{
    return QStringLiteral("App startup path is: %1").arg(QCoreApplication::applicationDirPath());
}

QVariantMap AppDelegate::builtInDefaults()
{
    // The platform's crash-on-exception switch has no counterpart here:
    // exceptions never cross a library, and the crash reporter sees any that escapes.
    return MorrowApplicationPreferences::builtInDefaults();
}

void AppDelegate::registerDefaults(QBUserDefaults& defaults, const QString& resource)
{
    initializeResources();
    defaults.registerDefaults(builtInDefaults());
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Registered later, so its values win.
    defaults.registerDefaults(QJsonDocument::fromJson(file.readAll()).object().toVariantMap());
}

QList<MorrowConnectionRegistrationObjectPtr> AppDelegate::connectionRegistrations()
{
    // The server connectors in the order MySQL / MariaDB, Microsoft SQL
    // Server, Oracle, PostgreSQL / Redshift, Snowflake, MongoDB, ClickHouse
    // (Beta), each loaded when first needed; then SQLite, which is linked.
    QList<MorrowConnectionRegistrationObjectPtr> entries;
    for (const std::shared_ptr<MorrowLazyConnectionRegistration>& entry : MorrowServerConnectors::registrations())
        entries.append(entry);
    entries.append(std::make_shared<MorrowConnectionRegistrationSeperator>());
    entries.append(std::make_shared<SQLiteConnectionRegistrationObject>());
    return entries;
}

namespace {

QStringList& appInterfaceProblems()
{
    static QStringList problems;
    return problems;
}

std::mutex& appInterfaceProblemsMutex()
{
    static std::mutex mutex;
    return mutex;
}

void addInterfaceProblems(const QStringList& problems)
{
    std::lock_guard lock(appInterfaceProblemsMutex());
    appInterfaceProblems().append(problems);
}

// SQL Server's driver keeps a dump of its own beside our logs when asked:
// the connector is loaded for it.
void enableFreeTDSLogging(const QString& logs)
{
    const std::shared_ptr<MorrowConnectorLibrary> library = MorrowServerConnectors::library(QStringLiteral("MSSQL"));
    if (!library || !library->load())
        return;
    using PathOf = QString (*)(const QString&);
    using Enable = bool (*)(const QString&);
    auto pathOf = reinterpret_cast<PathOf>(library->resolve("_ZN11MSSQLClient14freeTDSLogPathERK7QString"));
    auto enable = reinterpret_cast<Enable>(library->resolve("_ZN11MSSQLClient20enableFreeTDSLoggingERK7QString"));
    if (pathOf && enable)
        enable(pathOf(logs));
}

// A connector just loaded: the start-up check of its interface operations
// (logged with the launch lines when they are written already), and the
// search for its samples, which no start made.
void connectorLoaded(const MorrowConnectorLibrary& library, const MorrowConnectionRegistrationObjectPtr& entry)
{
    const QStringList problems = MorrowInterfaceOperations::problemsOfRegistrations({entry});
    addInterfaceProblems(problems);
    for (const QString& problem : problems)
        MorrowLog::systemLine(problem);
    QBLog(QStringLiteral("Loaded the %1 connector.").arg(library.description().title));
    const std::optional<MorrowSampleHelperClass> helper = entry->sampleHelperClass();
    if (helper && helper->searchForSampleDatabases)
        fc_executeOnMainThread([search = helper->searchForSampleDatabases] { search(); });
}

} // namespace

QStringList AppDelegate::interfaceProblems()
{
    std::lock_guard lock(appInterfaceProblemsMutex());
    return appInterfaceProblems();
}

void AppDelegate::initialize()
{
    static std::once_flag once;
    std::call_once(once, [] {
        initializeResources();
        MorrowDocumentController::setSQLiteEnabled(true);
        registerDefaults(QBUserDefaults::standardUserDefaults());
        // SQL tabs are query tabs: the editor, its runs and their results.
        SQLDocument::setTabFactory([] { return new QBQueryTabViewController(); });
        // SQLite is linked; each server connector registers when first loaded.
        registerMorrowSQLiteCore();
        registerMorrowSQLiteUI();
        MorrowConnectorLibrary::setLoadedHandler(connectorLoaded);
        MorrowServerConnectors::registerSavedConnectionStandIns();
        // SQLite files named on the command line open as documents of their own.
        MorrowDocumentController::setSQLiteDocumentOpener(
            [](const QUrl& url) { return SQLiteDocumentWindowController::openDocumentWithURL(url) != nullptr; });
        // The files of those windows come back at the next start as the main windows do.
        MorrowAppStateHelper::sharedInstance().setFileWindowsProvider([] {
            QStringList files;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                const auto* window = qobject_cast<SQLiteDocumentWindowController*>(widget);
                if (window && window->isVisible() && window->document() && window->document()->fileURL().isLocalFile())
                    files.append(window->document()->fileURL().toLocalFile());
            }
            return files;
        });
        configureUpdateHelper(QBUpdateHelper::sharedInstance());
        installTreeActionWindows();
        MorrowRegistrationHelper::sharedInstance().registerConnections(connectionRegistrations());
        // A connector whose interface library left out a window or the tree is
        // told by type and key as soon as it is loaded, not when a user first
        // reaches the window; SQLite now.
        QList<MorrowConnectionRegistrationObjectPtr> linked = MorrowRegistrationHelper::sharedInstance().getRegisteredConnections();
        linked.removeIf([](const MorrowConnectionRegistrationObjectPtr& entry) {
            return std::dynamic_pointer_cast<MorrowLazyConnectionRegistration>(entry) != nullptr;
        });
        addInterfaceProblems(MorrowInterfaceOperations::problemsOfRegistrations(linked));
        Document::useConnectionWindowAsSheet();
        // The shortcut recorder of the Keyboard settings.
        KeyboardShortcutRecorderClasses::registerBuiltInRecorder();
    });
}

void AppDelegate::applicationWillFinishLaunching()
{
    QBAppDetailsHelper& details = QBAppDetailsHelper::sharedInstance();
    if (details.appName().isEmpty()) {
        for (const QString& name : {QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName()}) {
            if (!name.isEmpty()) {
                details.setCustomAppName(name);
                break;
            }
        }
    }
    QBLogHelper::sharedInstance().setEnabled(!MorrowApplicationPreferences::sharedInstance().disableFeedback());
    MorrowContextMenuKey::install();
}

void AppDelegate::applicationDidFinishLaunching(const QStringList& files)
{
    // A write to a closed socket or pipe answers an error instead of ending the process.
    ::signal(SIGPIPE, SIG_IGN);
    initLogging();
    m_documentController = new MorrowDocumentController();
    MorrowAppStateHelper::sharedInstance().setSavingEnabled(!m_options.screenshotMode);
    QBResponderChain::addApplicationTarget(m_documentController);
    connect(m_documentController, &QBDocumentController::documentAdded, this, [this](QObject* object) {
        // Every main window shows the one application menu.
        if (auto* document = qobject_cast<Document*>(object); document && document->window())
            populateMenuBar(document->window()->menuBar());
    });
    const MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
    CoderTheme::initializeWithThemeName(preferences.themeName(), preferences.darkThemeName());
    updateMenuItemShortcuts();
    startObserving();
    // The first themed icon is asked for from here on.
    MorrowIconThemeReader::waitUntilRead();
    // Nothing of the user's shows before the lock is lifted.
    if (!unlockAtLaunch())
        return;
    installSettingsServices();
    reportOSVersion();
    QBLogHelper::sharedInstance().logEvent(QStringLiteral("!MAS Launched"), std::nullopt);
    applicationPreferencesChanged();
    startMainThreadWatchdog();
    configureAnalytics();
    // The update check once the first window has painted.
    m_launchUpdateCheckWaiting = true;
    m_launchFiles = files;
    // The files and windows open at the next turn of the event loop: a pause
    // here would only wait for an interface to settle, and a file given on
    // the command line showed a quarter of a second later.
    QTimer::singleShot(0, this, &AppDelegate::postApplicationDidFinishLaunching);
}

void AppDelegate::initLogging()
{
    MorrowLogHelperDelegateCrashReporter* delegate = nullptr;
    if (m_options.logsDirectory.isEmpty()) {
        delegate = &MorrowLogHelperDelegateCrashReporter::sharedInstance();
    } else {
        // Folders of the caller's own (tests): the newest delegate replaces the
        // one before, which goes only once the logger no longer names it.
        static std::unique_ptr<MorrowLogHelperDelegateCrashReporter> own;
        auto created = std::make_unique<MorrowLogHelperDelegateCrashReporter>(
            m_options.logsDirectory,
            m_options.reportsDirectory.isEmpty() ? m_options.logsDirectory : m_options.reportsDirectory);
        delegate = created.get();
        QBLogHelper::sharedInstance().setDelegate(delegate);
        own.swap(created);
    }
    QBLogHelper::sharedInstance().setDelegate(delegate);
    // Events reach usage analytics only once its client is configured.
    delegate->setAnalyticsTracker({});
    MorrowLog::detachAll();
    if (m_options.systemLog)
        MorrowLog::attachSystemLog();
    MorrowLog::attach(delegate->fileLogger().sink());
    const QString logs = delegate->fileLogger().logsDirectory();
    QBConnectionLogHelper::setLogsDirectoryProvider([logs] { return logs; });
    MorrowLog::systemLine(launchLine());
    for (const QString& problem : interfaceProblems())
        MorrowLog::systemLine(problem);
    MorrowLog::info(startupPathLine());
    delegate->cleanupLogFiles();
    if (MorrowApplicationPreferences::sharedInstance().enableFreeTDSLogging())
        enableFreeTDSLogging(logs);
}

void AppDelegate::reportOSVersion()
{
    QBLogHelper::sharedInstance().logEvent(
        QStringLiteral("MorrowLaunched"),
        QVariantMap{{QStringLiteral("source"), getSource()},
                    {QStringLiteral("bundleId"), QString::fromLatin1(MorrowBuildInfo::bundleIdentifier)}});
}

void AppDelegate::postApplicationDidFinishLaunching()
{
    MorrowDocumentController::setCanOpenUntitledDocument(true);
    openAtLaunch();
}

namespace {

// Main windows restored without a connection show their connection sheet a
// moment after the launch, and the window manager raises a sheet's window
// when it maps the sheet: the window of a file asked for comes back in front
// at the first focus change after that. Only that sheet: one the user asks
// for (File > Connect...) keeps the front and the focus.
void keepInFrontOfConnectionSheets(QWidget* window, const QList<QPointer<Document>>& documents)
{
    const QPointer<QWidget> front(window);
    for (const QPointer<Document>& document : documents) {
        if (!document)
            continue;
        auto first = std::make_shared<QMetaObject::Connection>();
        *first = QObject::connect(document, &Document::connectionSheetShown, window, [front, first](bool atLaunch) {
            QObject::disconnect(*first);
            if (!atLaunch)
                return;
            auto watch = std::make_shared<QMetaObject::Connection>();
            *watch = QObject::connect(qApp, &QGuiApplication::focusWindowChanged, front, [front, watch](QWindow* focus) {
                if (!focus || focus == front->windowHandle())
                    return;
                QObject::disconnect(*watch);
                front->raise();
                front->activateWindow();
            });
        });
    }
}

} // namespace

void AppDelegate::openHandedOverFiles(const QStringList& files)
{
    MorrowDocumentController* controller = m_documentController;
    if (!controller)
        return;
    QList<QWidget*> shownBefore;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            shownBefore.append(widget);
    }
    // A start without files asks for a window as a reopen does; one with
    // files opens them (an SQLite file in a window of its own, already open
    // or not) and makes no empty main window beside them.
    if (files.isEmpty()) {
        const bool windowShown = std::any_of(shownBefore.cbegin(), shownBefore.cend(), [](const QWidget* widget) {
            return widget->isWindow() && widget->windowType() == Qt::Window;
        });
        controller->applicationShouldHandleReopen(windowShown || !controller->documents().isEmpty());
    }
    controller->openFiles(files, true);
    // A window of its own (an SQLite file), else the window whose tab took it.
    QWidget* front = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->isWindow() && widget->windowType() == Qt::Window && !shownBefore.contains(widget))
            front = widget;
    }
    if (!front) {
        QObject* current = controller->currentDocument() ? controller->currentDocument() : findFirstDocument();
        if (auto* document = qobject_cast<Document*>(current)) {
            document->showWindows();
            front = document->windowForSheet();
        }
    }
    if (!front)
        return;
    if (front->isMinimized())
        front->showNormal();
    front->raise();
    front->activateWindow();
}

void AppDelegate::openAtLaunch()
{
    MorrowAppStateHelper& state = MorrowAppStateHelper::sharedInstance();
    const QStringList files = m_launchFiles;
    m_launchFiles.clear();
    const bool restore = !m_options.screenshotMode && state.hasSavedState();
    auto finish = [this](const QStringList& toOpen) {
        QList<QPointer<Document>> restored;
        for (Document* document : Document::allDocuments())
            restored.append(document);
        QList<QWidget*> shownBefore;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible())
                shownBefore.append(widget);
        }
        // A screenshot run renders the main window, so its files stay there.
        m_documentController->openFiles(toOpen, !m_options.screenshotMode);
        QWidget* opened = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && !shownBefore.contains(widget))
                opened = widget;
        }
        if (opened)
            keepInFrontOfConnectionSheets(opened, restored);
        MorrowAppStateHelper::sharedInstance().markRestored();
        m_postLaunchDone = true;
        // A launch that shows no main window still checks, a little later.
        QTimer::singleShot(kLaunchUpdateCheckLatestMs, this, [this] {
            if (std::exchange(m_launchUpdateCheckWaiting, false))
                checkForUpdatesAtLaunch();
        });
        Q_EMIT launchFinished();
    };
    if (restore)
        state.restoreUIState();
    if (restore || !files.isEmpty()) {
        // The last run's document windows first, then the files given now.
        QStringList toOpen = state.takeRestoredFiles();
        for (const QString& file : files) {
            if (!toOpen.contains(file))
                toOpen.append(file);
        }
        finish(toOpen);
        return;
    }
    // A first start: the sample database, made on a worker when missing, in
    // a window shown at once.
    // The sample opens in this window: no connection sheet while it is made.
    const QPointer<Document> window = state.createDefaultWindowIfRequired();
    if (window)
        window->expectConnection();
    const QString sample = MorrowSampleDatabase::defaultPath();
    QPointer<AppDelegate> self(this);
    QBDispatch::globalQueue(QBDispatch::QualityOfService::UserInitiated)->async([self, sample, finish, window] {
        QBError error;
        const bool ready = MorrowSampleDatabase::ensure(sample, &error);
        fc_executeOnMainThread([self, sample, finish, ready, error, window] {
            if (!self)
                return;
            if (ready) {
                finish({sample});
                return;
            }
            QBLog(QStringLiteral("The sample database could not be made: %1").arg(error.localizedDescription()));
            if (window)
                window->initializeConnectionDialog();
            finish({});
        });
    });
}

void AppDelegate::startObserving()
{
    QBNotificationCenter& center = QBNotificationCenter::defaultCenter();
    QPointer<AppDelegate> self(this);
    // Posted on the main thread; a notification after the delegate went is dropped.
    m_observers.append(center.addObserver(QBSharedNotifications::sqlDocumentNeedWindow(), [self](const QBNotification& note) {
        if (self)
            self->SQLDocumentNeedsWindow(note.object.value<QObject*>());
    }));
    m_observers.append(center.addObserver(QBSharedNotifications::applicationMenuNeedsUpdate(), [self](const QBNotification& note) {
        if (!self)
            return;
        self->updateDocumentBasedMenuItem(qobject_cast<QWidget*>(note.object.value<QObject*>()));
        self->releaseRoutedItems();
    }));
    m_observers.append(center.addObserver(QBSharedNotifications::applicationMenuSetQueryTitle(), [self](const QBNotification& note) {
        if (self)
            self->updateExecuteQueryMenuItem(note.object.toString());
    }));
    m_observers.append(center.addObserver(MorrowApplicationPreferences::notificationName(), [self](const QBNotification&) {
        if (self)
            fc_executeOnMainThread([self] {
                if (self)
                    self->applicationPreferencesChanged();
            });
    }));
}

#include "moc_AppDelegate.cpp"
