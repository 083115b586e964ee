#include "Application/AppDelegate.h"
#include "Application/MorrowSampleDatabase.h"
#include "Connectors/MorrowServerConnectors.h"
#include "Conformance/MorrowOverrideCheck.h"
#include "Documents/MorrowDocumentController.h"
#include "MorrowBenchTestSupport.h"
#include "MorrowTestSupport.h"
#include "Settings/MorrowModernPreferencesWindowController.h"
#include "Settings/SettingsContentViewController.h"
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowHelpers/PreferencePanes/GeneralPreferencesViewController.h>
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/Wrapper/SQLiteDatabase.h>
#include <QBSharedOSX/Documents/Document.h>
#include <QBSharedOSX/Documents/DocumentWindow.h>
#include <QBSharedOSX/Documents/MainTabViewController.h>
#include <QBSharedOSX/Documents/MorrowAppStateHelper.h>
#include <QBSharedOSX/Documents/SQLDocument.h>
#include <QBSharedOSX/Editor/QBTextView.h>
#include <QBSharedOSX/Query/QBQueryTabViewController.h>
#include <QBSharedOSX/Tabs/TabDocument.h>
#include <QBSharedOSX/Tabs/TabRecoveryFiles.h>
#include <QBSharedOSX/Tabs/TabViewController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>
#include <MorrowHelpers/Registration/MorrowConnectionRegistrationSeperator.h>
#include <MorrowHelpers/Registration/MorrowRegistrationHelper.h>
#include <QBCore/Platform/QBUserDefaults.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QGuiApplication>
#include <QWindow>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QScopeGuard>
#include <QUuid>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

TEST(Launch, TheRegistryHoldsTheConnectorsInMenuOrderWithTheSeparatorBeforeSQLite)
{
    AppDelegate::initialize();
    QStringList names;
    for (const MorrowConnectionRegistrationObjectPtr& entry : MorrowRegistrationHelper::sharedInstance().getRegisteredConnections()) {
        const bool separator = std::dynamic_pointer_cast<MorrowConnectionRegistrationSeperator>(entry) != nullptr;
        names.append(separator ? QStringLiteral("separator") : entry->displayString());
    }
    // Registered once, however often the class is initialised.
    AppDelegate::initialize();
    EXPECT_EQ(names, (QStringList{QStringLiteral("MySQL / MariaDB"), QStringLiteral("Microsoft SQL Server"), QStringLiteral("Oracle"),
                                  QStringLiteral("PostgreSQL / Redshift"), QStringLiteral("Snowflake"), QStringLiteral("MongoDB"),
                                  QStringLiteral("ClickHouse (Beta)"),
                                  QStringLiteral("separator"), QStringLiteral("SQLite")}));
    EXPECT_EQ(MorrowRegistrationHelper::sharedInstance().getRegisteredConnections().size(), 9);
    // Every registered type passes the start-up check of its interface
    // operations, the server connectors once they are loaded.
    EXPECT_EQ(MorrowServerConnectors::loadAll(), QStringList());
    EXPECT_EQ(AppDelegate::interfaceProblems(), QStringList()) << AppDelegate::interfaceProblems().join(u'\n').toStdString();
}

// A command reaching an operation a connector left to the kit's base ends
// the program: every registered type answers each one a command reaches.
TEST(Launch, EveryRegisteredConnectorAnswersTheOperationsCommandsReach)
{
    AppDelegate::initialize();
    const QStringList missing = MorrowOverrideCheck::missingOverridesOfRegisteredConnections();
    EXPECT_EQ(missing, QStringList()) << missing.join(u'\n').toStdString();
}

TEST(Launch, TheDefaultsResourceWinsOverTheBuiltInTable)
{
    QTemporaryDir folder;
    QBUserDefaults defaults(folder.filePath(QStringLiteral("defaults.ini")));
    AppDelegate::registerDefaults(defaults);
    // Only in the table.
    EXPECT_DOUBLE_EQ(defaults.doubleForKey(QStringLiteral("ApplicationPreference-AutocompleteDelayV2")), 1.25);
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("ApplicationPreference-StartupRestoreStyleV2")), 1);
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("ApplicationPreference-EnableCmdNumberTabSwitch")));
    // In both: the table says NO, the resource keeps feedback (and so analytics) off until the user turns it on.
    EXPECT_FALSE(AppDelegate::builtInDefaults().value(QStringLiteral("ApplicationPreference-DisableFeedback")).toBool());
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("ApplicationPreference-DisableFeedback")));

    QBUserDefaults withoutResource(folder.filePath(QStringLiteral("other.ini")));
    AppDelegate::registerDefaults(withoutResource, QStringLiteral(":/no/such/resource.json"));
    EXPECT_FALSE(withoutResource.boolForKey(QStringLiteral("ApplicationPreference-DisableFeedback")));
    EXPECT_EQ(withoutResource.registeredDefaults().size(), AppDelegate::builtInDefaults().size());
}

TEST(Launch, ThePreferencesReadTheRegisteredCompletionDelay)
{
    AppDelegate::initialize();
    QTemporaryDir folder;
    QBUserDefaults defaults(folder.filePath(QStringLiteral("defaults.ini")));
    AppDelegate::registerDefaults(defaults);
    MorrowApplicationPreferences preferences(defaults, nullptr);
    preferences.load();
    EXPECT_DOUBLE_EQ(preferences.autocompleteDelay(), 1.25);
    EXPECT_TRUE(preferences.disableFeedback());
}

// A user who never opened the settings gets what users of an SQL editor
// expect: colour, the gutter, completion while typing and auto-indent. The
// model's own defaults for all four are off; a choice the user made still wins.
TEST(Launch, AFreshUserGetsTheEditorsHelpsOnAndAStoredChoiceWins)
{
    struct Switch {
        const char* key;
        bool (MorrowApplicationPreferences::*read)() const;
    };
    const Switch switches[] = {
        {"ApplicationPreference-EnableSyntaxHighlighting", &MorrowApplicationPreferences::enableSyntaxHighlighting},
        {"ApplicationPreference-ShowLingNumber", &MorrowApplicationPreferences::showLineNumbers},
        {"ApplicationPreference-AutocompleteEnabled", &MorrowApplicationPreferences::enableAutocomplete},
        {"ApplicationPreference-AutoIndentEnabled", &MorrowApplicationPreferences::enableAutoIndent},
    };
    for (const Switch& on : switches) {
        QTemporaryDir folder;
        QBUserDefaults defaults(folder.filePath(QStringLiteral("defaults.ini")));
        MorrowApplicationPreferences bare(defaults, nullptr);
        bare.load();
        EXPECT_FALSE((bare.*on.read)()) << on.key;

        AppDelegate::registerDefaults(defaults);
        MorrowApplicationPreferences preferences(defaults, nullptr);
        preferences.load();
        EXPECT_TRUE((preferences.*on.read)()) << on.key;
        defaults.setBool(false, QString::fromUtf8(on.key));
        preferences.load();
        EXPECT_FALSE((preferences.*on.read)()) << on.key;
    }

    // The settings' "Defaults" button gives the same: the editor's helps on,
    // feedback (and so analytics) left off.
    QTemporaryDir folder;
    QBUserDefaults defaults(folder.filePath(QStringLiteral("defaults.ini")));
    AppDelegate::registerDefaults(defaults);
    GeneralPreferencesViewController pane;
    pane.setUserDefaults(defaults);
    pane.setEnableSyntaxHighlighting(false);
    pane.setShowLineNumbers(false);
    pane.setEnableAutocomplete(false);
    pane.setEnableAutoIndent(false);
    pane.setDisableFeedback(false);
    pane.view();
    pane.applyDefaults();
    EXPECT_TRUE(pane.enableSyntaxHighlighting());
    EXPECT_TRUE(pane.showLineNumbers());
    EXPECT_TRUE(pane.enableAutocomplete());
    EXPECT_TRUE(pane.enableAutoIndent());
    EXPECT_TRUE(pane.disableFeedback());
    EXPECT_TRUE(pane.form()->findChild<QCheckBox*>(QStringLiteral("autoIndent"))->isChecked());
}

// A new profile: typing in a query tab arms completion for the delay, and the
// settings show completion and auto-indent on.
TEST(Launch, AFreshProfilesQueryTabAsksForCompletionAfterTheDelay)
{
    QTemporaryDir folder;
    QBUserDefaults defaults(folder.filePath(QStringLiteral("defaults.ini")));
    AppDelegate::registerDefaults(defaults);
    MorrowApplicationPreferences fresh(defaults, nullptr);
    fresh.load();
    MorrowApplicationPreferences& shared = MorrowApplicationPreferences::sharedInstance();
    struct Restore {
        MorrowApplicationPreferences& shared;
        MorrowApplicationPreferences saved;
        ~Restore() { shared = saved; }
    } restore{shared, shared};
    shared = fresh;

    const QString path = folder.filePath(QStringLiteral("shop.sqlite"));
    ASSERT_TRUE(makeSQLiteFile(path, {QStringLiteral("CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT)")}));
    const QUrl url = QUrl::fromLocalFile(path);
    const auto dbc = SQLiteDatabaseConnectionDetails::make(url, url, QStringLiteral("fresh-profile"));

    LaunchedShell shell;
    Document* document = shell.delegate().documentController()->newDocument();
    document->openDBC(dbc);
    SQLDocument* script = document->addQueryTabWithText(QString(), QStringLiteral("Fresh.sql"), dbc);
    ASSERT_TRUE(script);
    auto* tab = qobject_cast<QBQueryTabViewController*>(script->tabViewController());
    ASSERT_TRUE(tab && tab->queryTextView());
    DocumentWindow* window = document->window();
    window->resize(1000, 700);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QBTextView* editor = tab->queryTextView();
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("SELECT * FROM cu"));
    ASSERT_TRUE(editor->completionTimer()->isActive());
    EXPECT_EQ(editor->completionTimer()->interval(), 1250);
    EXPECT_FALSE(editor->isAutocompleteWindowVisible());
    // The timer's answer reaches the popup (its showing in a launched shell
    // is looked at separately).
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return !editor->completionTimer()->isActive(); }, std::chrono::seconds(10)));
    editor->invalidateAutocomplete();

    shell.delegate().onPreferences(QVariant());
    MorrowModernPreferencesWindowController* settings = shell.delegate().preferencesWindowController();
    ASSERT_NE(settings, nullptr);
    QCoreApplication::processEvents();
    GeneralPreferencesView* general = settings->contentViewController()->generalViewController()->form();
    for (const char* name : {"autocomplete", "autoIndent"}) {
        const auto* box = general->findChild<QCheckBox*>(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr) << name;
        EXPECT_TRUE(box->isChecked()) << name;
    }
    settings->close();
    document->mainTabController()->closeAllTabs();
    document->close();
}

TEST(Launch, TheLogFileHoldsTheLaunchLineAndTheStartupPath)
{
    LaunchedShell shell;
    const QString log = shell.logText();
    EXPECT_TRUE(log.contains(QStringLiteral("Application com.morrow.bench v"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral(") has launched (from Website).")));
    EXPECT_TRUE(log.contains(QStringLiteral("App startup path is: ") + QCoreApplication::applicationDirPath()));
    EXPECT_TRUE(log.contains(QStringLiteral("Open files: ")));
}

TEST(Launch, AFileOpenedAtLaunchStaysInFrontOfTheRestoredWindowsConnectionSheet)
{
    // The last run left one main window without a connection.
    QByteArray state;
    {
        LaunchedShell last;
        Document* document = last.delegate().documentController()->newDocument();
        document->window()->show();
        MorrowAppStateHelper::sharedInstance().saveUIStateNow();
        QFile file(MorrowAppStateHelper::sharedInstance().stateFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        state = file.readAll();
        document->close();
    }
    ASSERT_FALSE(state.isEmpty());
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("asked.sqlite"));
    ASSERT_TRUE(makeSQLiteFile(path, {QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY)")}));

    LaunchedShell shell({path}, state);
    Document* restored = nullptr;
    for (QObject* object : shell.delegate().documentController()->documents()) {
        if (auto* document = qobject_cast<Document*>(object))
            restored = document;
    }
    ASSERT_TRUE(restored);
    bool sheetShown = false;
    QObject::connect(restored, &Document::connectionSheetShown, restored, [&] { sheetShown = true; });
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return sheetShown; }, std::chrono::seconds(10)));
    // The sheet takes the focus first; the file's window then takes it back.
    MorrowTest::pumpEvents(std::chrono::milliseconds(300));
    const auto askedInFront = [] {
        const QWindow* focus = QGuiApplication::focusWindow();
        return focus && focus->title().contains(QStringLiteral("asked.sqlite"));
    };
    EXPECT_TRUE(MorrowTest::waitUntil(askedInFront, std::chrono::seconds(20)))
        << qPrintable(QGuiApplication::focusWindow() ? QGuiApplication::focusWindow()->title() : QStringLiteral("none"));
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowTitle().contains(QStringLiteral("asked.sqlite")))
            widget->close();
    }
    restored->close();
}

// A last run that left only a file's window: the next start, given no file
// or that file again, shows the file's window and no empty main window with
// its connection sheet beside it.
TEST(Launch, ARestoredFileWindowAloneGetsNoEmptyMainWindowBesideIt)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("alone.sqlite"));
    ASSERT_TRUE(makeSQLiteFile(path, {QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY)")}));
    const QByteArray state = QJsonDocument(QJsonObject{{QStringLiteral("Windows"), QJsonArray()},
                                                       {QStringLiteral("Files"), QJsonArray{path}}})
                                 .toJson();
    for (const QStringList& given : {QStringList(), QStringList{path}}) {
        LaunchedShell shell(given, state);
        const auto fileWindowShown = [] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (widget->isVisible() && widget->windowTitle().contains(QStringLiteral("alone.sqlite")))
                    return true;
            }
            return false;
        };
        ASSERT_TRUE(MorrowTest::waitUntil(fileWindowShown, std::chrono::seconds(20))) << given.size();
        // Past the moment a start without any window makes its default one.
        MorrowTest::pumpEvents(std::chrono::milliseconds(4 * MorrowAppStateHelper::defaultWindowDelayMs));
        EXPECT_TRUE(shell.delegate().documentController()->documents().isEmpty()) << given.size();
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->windowTitle().contains(QStringLiteral("alone.sqlite")))
                widget->close();
        }
        MorrowTest::pumpEvents(std::chrono::milliseconds(300));
    }
}

// A quit in order moments after a launch that restored the last run's
// windows (a file looked at and closed at once) is no failed restore: the
// next start finds no crash marker, so it restores again instead of moving
// the Recovery folder aside and opening one empty window.
TEST(Launch, AQuitBeforeTheRestoreSettledLeavesNoCrashMarker)
{
    const QString marker = QStringLiteral("failedToRestoreState");
    QBUserDefaults::standardUserDefaults().removeObjectForKey(marker);
    QByteArray state;
    {
        LaunchedShell last;
        Document* document = last.delegate().documentController()->newDocument();
        document->window()->show();
        MorrowAppStateHelper::sharedInstance().saveUIStateNow();
        QFile file(MorrowAppStateHelper::sharedInstance().stateFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        state = file.readAll();
        document->close();
    }
    ASSERT_FALSE(state.isEmpty());
    LaunchedShell shell({}, state);
    // Set while the restore settles (seconds), as a crash in it would leave it.
    ASSERT_TRUE(QBUserDefaults::standardUserDefaults().hasStoredValue(marker));
    EXPECT_TRUE(shell.delegate().applicationWillTerminate());
    EXPECT_FALSE(QBUserDefaults::standardUserDefaults().hasStoredValue(marker));
}

// The SQLite files open in windows of their own at quit come back at the next
// start, each in its window again; one deleted meanwhile is left out.
TEST(Launch, TheDocumentWindowsOfTheLastRunOpenAgain)
{
    QTemporaryDir folder;
    const auto makeFile = [&folder](const QString& name) {
        const QString path = folder.filePath(name);
        SQLiteDatabase db(path);
        EXPECT_TRUE(db.open(SQLiteDatabase::OpenReadWrite | SQLiteDatabase::OpenCreate));
        EXPECT_TRUE(db.executeUpdate(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY)")));
        db.close();
        return path;
    };
    const QString kept = makeFile(QStringLiteral("kept.sqlite"));
    const QString gone = makeFile(QStringLiteral("gone.sqlite"));
    const auto documentWindows = [] {
        QStringList titles;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && widget->windowTitle().contains(QStringLiteral(".sqlite")))
                titles.append(widget->windowTitle());
        }
        return titles;
    };
    QByteArray state;
    {
        LaunchedShell last({kept, gone});
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return documentWindows().size() == 2; }, std::chrono::seconds(20)))
            << documentWindows().join(u',').toStdString();
        MorrowAppStateHelper::sharedInstance().saveUIStateNow();
        QFile file(MorrowAppStateHelper::sharedInstance().stateFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        state = file.readAll();
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->windowTitle().contains(QStringLiteral(".sqlite")))
                widget->close();
        }
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return documentWindows().isEmpty(); }, std::chrono::seconds(20)));
    }
    ASSERT_TRUE(state.contains("kept.sqlite")) << state.toStdString();
    ASSERT_TRUE(QFile::remove(gone));

    LaunchedShell shell({}, state);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !documentWindows().isEmpty(); }, std::chrono::seconds(20)));
    MorrowTest::pumpEvents(std::chrono::milliseconds(300));
    const QStringList reopened = documentWindows();
    ASSERT_EQ(reopened.size(), 1) << reopened.join(u',').toStdString();
    EXPECT_TRUE(reopened.first().contains(QStringLiteral("kept.sqlite"))) << reopened.first().toStdString();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowTitle().contains(QStringLiteral(".sqlite")))
            widget->close();
    }
}

// A first start shows the sample database in a window of its own, in front of
// the main window. The first File > Connect... of the main window then keeps
// its sheet in front with the focus: only a sheet a window shows by itself at
// launch gives the front back to the file's window.
TEST(Launch, TheFirstConnectOfAFreshStartComesToTheFrontWithTheFocus)
{
    LaunchedShell shell{LaunchedShell::FreshStart{}};
    const QString sampleName = QFileInfo(MorrowSampleDatabase::defaultPath()).fileName();
    const auto focusTitle = [] {
        const QWindow* focus = QGuiApplication::focusWindow();
        return focus ? focus->title() : QStringLiteral("none");
    };
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return focusTitle().contains(sampleName); }, std::chrono::seconds(20)))
        << qPrintable(focusTitle());
    Document* main = nullptr;
    for (Document* document : Document::allDocuments())
        main = document;
    ASSERT_TRUE(main);
    bool shown = false;
    QObject::connect(main, &Document::connectionSheetShown, main, [&] { shown = true; });
    main->onConnect(QVariant());
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return shown; }, std::chrono::seconds(10)));
    MorrowTest::pumpEvents(std::chrono::milliseconds(500));
    const QWidget* modal = QApplication::activeModalWidget();
    ASSERT_TRUE(modal);
    EXPECT_EQ(QGuiApplication::focusWindow(), modal->windowHandle()) << qPrintable(focusTitle());
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowTitle().contains(sampleName))
            widget->close();
    }
    main->close();
}

// After any start the keys the user types go into the script in front. A
// window that opens on tabs (a script given to the program, tabs brought
// back, a connection in its tree or not) shows no Connections window over
// them, whose search would take the keys, and its keyboard is in the
// selected tab's editor, not in a tab the restore passed over or nowhere.
// A script given beside a restored SQLite file's window has no main window
// to go to and gets a new one: the same holds there, down to Ctrl+S saving
// the typed text into the script.
TEST(Launch, TheKeysTypedAfterAStartGoIntoTheScriptInFront)
{
    QTemporaryDir folder;
    const QString script = folder.filePath(QStringLiteral("given.sql"));
    // With a byte order mark and CRLF line ends, which the save keeps.
    const QByteArray scriptBytes("\xEF\xBB\xBFSELECT 1;\r\n");
    const QString database = folder.filePath(QStringLiteral("tree.sqlite"));
    ASSERT_TRUE(makeSQLiteFile(database, {QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY)")}));
    const QString fileWindowDatabase = folder.filePath(QStringLiteral("window.sqlite"));
    ASSERT_TRUE(makeSQLiteFile(fileWindowDatabase, {QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY)")}));
    struct Start {
        const char* name;
        bool givesScript;
        int tabs;
        int selected;
        bool connection;
        bool fileWindowRestored;
    };
    const Start starts[] = {
        {"a script given to the program", true, 0, 0, false, false},
        {"a script given beside a restored SQLite window and no main window", true, 0, 0, false, true},
        {"two Untitled tabs brought back", false, 2, 1, false, false},
        {"twenty tabs brought back beside a connection, the third in front", false, 20, 2, true, false},
    };
    const auto closeFileWindows = [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->windowTitle().contains(QStringLiteral("window.sqlite")))
                widget->close();
        }
    };
    const QString savedBase = TabRecoveryFiles::recoverPathBaseDirectory();
    const auto resetBase = qScopeGuard([&] { TabRecoveryFiles::setRecoverPathBaseDirectory(savedBase); });
    // The Ctrl typed for a save is no Ctrl held through the next start,
    // which would skip its restore.
    MorrowAppStateHelper::sharedInstance().setSkipRestoreProbe([] { return false; });
    const auto resetProbe = qScopeGuard([] { MorrowAppStateHelper::sharedInstance().setSkipRestoreProbe({}); });
    int run = 0;
    for (const Start& start : starts) {
        SCOPED_TRACE(start.name);
        TabRecoveryFiles::setRecoverPathBaseDirectory(folder.filePath(QStringLiteral("Recovery-%1").arg(++run)));
        QJsonArray identifiers;
        for (int i = 0; i < start.tabs; ++i) {
            const QString identifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
            const QString path = TabRecoveryFiles::tabRecoveryPath(identifier);
            QDir().mkpath(QFileInfo(path).absolutePath());
            const QJsonObject tab{{QStringLiteral("tabName"), QStringLiteral("Untitled %1.sql").arg(i + 1)},
                                  {QStringLiteral("tabQuery"), QStringLiteral("-- tab %1").arg(i + 1)}};
            ASSERT_TRUE(TabRecoveryFiles::writePrivateFile(path, QJsonDocument(tab).toJson()));
            identifiers.append(identifier);
        }
        QJsonObject window{{QStringLiteral("RestorableTabIdentifiers"), identifiers}};
        if (start.tabs > 0)
            window.insert(QStringLiteral("ActiveTabId"), identifiers.at(start.selected));
        if (start.connection)
            window.insert(QStringLiteral("OpenFiles"), QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("SQLite")},
                                                                              {QStringLiteral("file"), database}}});
        QByteArray state;
        if (start.fileWindowRestored)
            state = QJsonDocument(QJsonObject{{QStringLiteral("Windows"), QJsonArray()},
                                              {QStringLiteral("Files"), QJsonArray{fileWindowDatabase}}})
                        .toJson();
        else if (!start.givesScript)
            state = QJsonDocument(QJsonObject{{QStringLiteral("Windows"), QJsonArray{window}}}).toJson();
        if (start.givesScript) {
            QFile file(script);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(scriptBytes);
        }
        const QString text = start.givesScript ? QStringLiteral("SELECT 1;\n") : QStringLiteral("-- tab %1").arg(start.selected + 1);

        LaunchedShell shell(start.givesScript ? QStringList{script} : QStringList(), state);
        TabViewController* front = nullptr;
        Document* document = nullptr;
        ASSERT_TRUE(MorrowTest::waitUntil([&] {
            for (Document* candidate : Document::allDocuments()) {
                TabViewController* tab = candidate->mainTabController()->selectedTabViewController();
                if (tab && tab->currentQuery() == text) {
                    document = candidate;
                    front = tab;
                }
            }
            return front != nullptr;
        }, std::chrono::seconds(20)));
        if (start.connection) {
            EXPECT_EQ(document->databaseTreeViewController()->connections().size(), 1);
        }
        // The window has decided: a sheet shown, or none for its tabs.
        ASSERT_TRUE(MorrowTest::waitUntil([&] {
            return QApplication::activeModalWidget()
                   || shell.logText().contains(QStringLiteral("No connection sheet at the start"));
        }, std::chrono::seconds(20)));
        QWindow* focus = QGuiApplication::focusWindow();
        ASSERT_TRUE(focus);
        for (const char key : std::string("typed"))
            QTest::keyClick(focus, key);
        EXPECT_TRUE(MorrowTest::waitUntil([&] { return front->currentQuery() == QStringLiteral("typed") + text; },
                                          std::chrono::seconds(10)))
            << front->currentQuery().toStdString();
        EXPECT_FALSE(QApplication::activeModalWidget());
        if (start.givesScript) {
            QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier);
            const QByteArray saved = QByteArray("\xEF\xBB\xBFtyped") + scriptBytes.mid(3);
            const auto fileBytes = [&script] {
                QFile file(script);
                return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            };
            EXPECT_TRUE(MorrowTest::waitUntil([&] { return fileBytes() == saved; }, std::chrono::seconds(10)))
                << fileBytes().toStdString();
        }
        for (Document* open : Document::allDocuments()) {
            for (TabDocument* tab : open->mainTabController()->tabDocuments())
                tab->updateChangeCount(TabDocument::ChangeType::Cleared);
            open->mainTabController()->closeAllTabs();
            open->close();
        }
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
        closeFileWindows();
        MorrowTest::pumpEvents(std::chrono::milliseconds(100));
    }
}
