// The launch's services: the master-password lock, the watchdog's recovery
// copy, the update check, usage analytics by the feedback preference, and the
// settings window's master password and update checker.
#include "Application/AppDelegate.h"
#include "Application/MorrowFreezeRecovery.h"
#include "Documents/MorrowDocumentController.h"
#include "MorrowBenchTestSupport.h"
#include "MorrowBuildInfo.h"
#include "Settings/MorrowModernPreferencesWindowController.h"
#include "Settings/MorrowSettingsServices.h"
#include "Settings/SettingsContentViewController.h"

#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowMSSQLCore/Client/MSSQLClient.h>
#include <MorrowHelpers/Analytics/AnalyticsService.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include <QBSharedOSX/Application/QBMainThreadChecker.h>
#include <QBSharedOSX/Application/QBUpdateHelper.h>
#include <QBSharedOSX/Documents/Document.h>
#include <QBSharedOSX/Documents/MorrowAppStateHelper.h>
#include <QBSharedOSX/Tabs/TabRecoveryFiles.h>
#include <QBSharedOSX/Documents/SQLDocument.h>
#include <QBSharedOSX/Tabs/TabViewController.h>
#include <QBSharedOSX/Editor/QBTextFindBar.h>
#include <QBSharedOSX/Editor/QBTextView.h>
#include <QBSharedOSX/Query/QBQueryTabViewController.h>
#include <QBSharedOSX/Routing/QBResponderChain.h>
#include <QBSharedOSX/Security/QBMasterPasswordHelper.h>
#include <QBSharedOSX/Security/QBMasterPasswordStore.h>
#include <QBSharedOSX/Security/QBRequestMasterPasswordWindowController.h>
#include <QBSharedOSX/Security/SetMasterPasswordWindowController.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QDir>
#include <QListView>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include "Https/LocalHttpsServer.h"
#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <thread>

namespace {

// Keeps the entries in a map and can be told to throw on reads, on writes or on both. The tests
// hold it through a shared pointer next to the helper, so they can flip the switches during a run
// and look at what was stored.
class MemoryStore : public QBMasterPasswordStore {
public:
    std::optional<QString> stringForKey(const QString& key) override
    {
        // A throw and an empty optional mean different things: the optional says that no entry
        // exists, the throw that nobody can tell. The lock tests depend on the difference.
        if (failReads)
            throw std::runtime_error("the keyring did not answer");
        const auto it = items.find(key);
        return it == items.end() ? std::nullopt : std::optional<QString>(it->second);
    }
    void setString(const QString& value, const QString& key) override
    {
        if (failWrites)
            throw std::runtime_error("the keyring is locked");
        items[key] = value;
    }
    void removeObjectForKey(const QString& key) override
    {
        // The throw comes before the erase, so a refused removal leaves the entry in the map,
        // where the Security pane's test looks for it.
        if (failWrites)
            throw std::runtime_error("the keyring is locked");
        items.erase(key);
    }
    std::map<QString, QString> items;
    bool failReads = false;
    bool failWrites = false;
};

// A delegate launched over a temporary folder; the lock, the watchdog and
// the update check as each test sets them.
class Shell {
public:
    // The options are a copy, so the paths can be pointed into the temporary folder without
    // touching the caller's. All of this is done before the delegate is built, because it receives
    // the options in its constructor.
    explicit Shell(AppDelegate::Options options, bool watchdog = false)
    {
        MorrowAppStateHelper::sharedInstance().setStateFilePath(m_folder.filePath(QStringLiteral("UIState.json")));
        options.logsDirectory = m_folder.filePath(QStringLiteral("Logs"));
        options.reportsDirectory = m_folder.filePath(QStringLiteral("Reports"));
        options.systemLog = false;
        options.mainThreadWatchdog = watchdog;
        // A test that brings no update check gets one that does nothing.
        if (!options.checkForUpdatesAtLaunch)
            options.checkForUpdatesAtLaunch = [] {};
        m_delegate = std::make_unique<AppDelegate>(options);
        // Counts the requests to quit instead of ending the test process. The lambda keeps this,
        // which holds because a Shell can be neither copied nor moved: it owns a unique_ptr and
        // declares its own destructor.
        m_delegate->setTerminator([this] { ++terminations; });
    }
    ~Shell()
    {
        // The log helper is shared and outlives this object, so it lets go of its delegate before
        // the AppDelegate is destroyed. In the other order a log call made during the teardown
        // could reach a dead object.
        QBLogHelper::sharedInstance().setDelegate(nullptr);
        m_delegate.reset();
    }
    // Runs the two launch steps in the order in which an application gets them, with a file name
    // that this class never creates. The launch may still be under way when this returns, so tests
    // that need it complete wait for hasFinishedLaunching().
    void launch()
    {
        m_delegate->applicationWillFinishLaunching();
        m_delegate->applicationDidFinishLaunching({m_folder.filePath(QStringLiteral("none.sql"))});
    }
    AppDelegate& delegate() { return *m_delegate; }

    // Declared before m_delegate, so the folder is removed after the delegate and its log and
    // report paths exist for as long as the delegate does.
    QTemporaryDir m_folder;
    int terminations = 0;

private:
    std::unique_ptr<AppDelegate> m_delegate;
};

// Answers the launch prompt once it is up: each entry in turn, then Cancel
// when told to give up.
void answerPrompt(const QStringList& entries, bool cancelAtEnd, int* shakes)
{
    // The launch does not return while the modal prompt is up, so the answers have to come from a
    // timer that fires inside the prompt's own event loop. That is why this function is called
    // before launch(). Ticks that find no prompt do nothing and try again 20 ms later.
    auto* poll = new QTimer(qApp);
    // The lambda outlives this call, so it needs a list of its own, and the shared pointer lets it
    // take entries out although its captures are const. shakes stays a plain pointer: the caller's
    // int must live until the timer is done.
    auto remaining = std::make_shared<QStringList>(entries);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, remaining, cancelAtEnd, shakes] {
        auto* prompt = qobject_cast<QBRequestMasterPasswordWindowController*>(QApplication::activeModalWidget());
        if (!prompt)
            return;
        if (!remaining->isEmpty()) {
            // One entry goes in per tick. With {"wrong", "S3cret"} and no cancel, the first tick
            // enters "wrong" and returns because one entry is left; the second enters "S3cret" and
            // ends the timer. With {"s3cret"} and cancel, the first tick enters it and returns,
            // and the second finds the list empty and cancels.
            prompt->userEnteredMasterPasswordTextField()->setText(remaining->takeFirst());
            prompt->onAccept();
            *shakes = prompt->shakeCount();
            if (!remaining->isEmpty() || cancelAtEnd)
                return;
        } else if (cancelAtEnd) {
            prompt->onCancel();
        }
        // The timer is inside its own timeout signal here, so deleting it directly would destroy
        // the lambda while it runs.
        poll->deleteLater();
    });
    poll->start(20);
}

// Text typed into a query tab's editor, as the user would.
void typeInto(SQLDocument* script, const QString& text)
{
    auto* tab = qobject_cast<QBQueryTabViewController*>(script->tabViewController());
    // A failed ASSERT leaves this helper but not the test that called it; the test goes on with
    // its next statement.
    ASSERT_TRUE(tab && tab->queryTextView());
    // insertText adds at the caret and leaves it behind the new text: "select 42;" followed by a
    // second call with a line break gives "select 42;\n". The events are then run so that work
    // queued by the edit is done before the caller looks.
    tab->queryTextView()->insertText(text);
    QCoreApplication::processEvents();
}

} // namespace

// The first half compares the shortcuts on the menu items. The second triggers those items with a
// bare QBTextView in a window of its own, which the shell was never told about, so the focus is
// what leads the commands to it.
TEST(ShellMenus, TheEditMenuReachesTheFocusedEditor)
{
    LaunchedShell shell;
    const AppDelegate::MenuItems& items = shell.delegate().menuItems();
    const struct {
        QAction* item;
        QKeySequence shortcut;
    } bound[] = {
        {items.findMenuItem, QKeySequence::Find},
        {items.replaceMenuItem, QKeySequence(Qt::CTRL | Qt::Key_H)},
        {items.goToLineMenuItem, QKeySequence(Qt::CTRL | Qt::Key_L)},
        {items.shiftLeftMenuItem, QKeySequence(Qt::CTRL | Qt::Key_BracketLeft)},
        {items.shiftRightMenuItem, QKeySequence(Qt::CTRL | Qt::Key_BracketRight)},
        {items.addCaretAboveMenuItem, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up)},
        {items.addCaretBelowMenuItem, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down)},
        {items.printMenuItem, QKeySequence::Print},
    };
    for (const auto& row : bound) {
        ASSERT_TRUE(row.item);
        EXPECT_EQ(row.item->shortcut(), row.shortcut) << qPrintable(row.item->text());
    }
    // Ctrl+/ and Ctrl+D comment lines as the settings' Ctrl+- does.
    EXPECT_EQ(items.commentUncommentQueryMenuItem->shortcuts(),
              (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Minus), QKeySequence(Qt::CTRL | Qt::Key_Slash),
                                   QKeySequence(Qt::CTRL | Qt::Key_D)}));
    // The tab keys of the desktop's editors go beside the settings' keys, and
    // Ctrl+Return runs the statement at the caret whatever the execution style.
    EXPECT_TRUE(items.previousTabMenuItem->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_PageUp)));
    EXPECT_TRUE(items.previousTabMenuItem->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)));
    EXPECT_TRUE(items.nextTabMenuItem->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_PageDown)));
    EXPECT_TRUE(items.nextTabMenuItem->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Tab)));
    ASSERT_TRUE(items.executeCurrentQueryMenuItem);
    EXPECT_TRUE(items.executeCurrentQueryMenuItem->isVisible());
    EXPECT_TRUE(items.executeCurrentQueryMenuItem->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Return)));
    // Find Next and Previous answer this desktop's two keys each.
    ASSERT_TRUE(items.findNextMenuItem && items.findPreviousMenuItem);
    EXPECT_EQ(items.findNextMenuItem->shortcuts(),
              (QList<QKeySequence>{QKeySequence(Qt::Key_F3), QKeySequence(Qt::CTRL | Qt::Key_G)}));
    EXPECT_EQ(items.findPreviousMenuItem->shortcuts(),
              (QList<QKeySequence>{QKeySequence(Qt::SHIFT | Qt::Key_F3), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G)}));

    QWidget window;
    auto* editor = new QBTextView(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(editor);
    window.resize(600, 400);
    window.show();
    // The window is made active and the editor focused before any item is triggered, as the
    // commands have no other way to find this editor.
    QApplication::setActiveWindow(&window);
    editor->setFocus();
    QCoreApplication::processEvents();
    editor->setString(QStringLiteral("select 1"));
    // A range of length 0 is a caret. Shifting right with the caret alone still indents its line
    // by one tabString, and shifting left takes that away again.
    editor->setSelectedRange(QBNXRange{0, 0});
    items.shiftRightMenuItem->trigger();
    EXPECT_EQ(editor->string(), editor->tabString() + QStringLiteral("select 1"));
    items.shiftLeftMenuItem->trigger();
    EXPECT_EQ(editor->string(), QStringLiteral("select 1"));
    editor->setString(QStringLiteral("select 1\nselect 2"));
    editor->setSelectedRange(QBNXRange{3, 0});
    items.addCaretBelowMenuItem->trigger();
    // The first line has 8 characters and its line break is at offset 8, so the second line starts
    // at 9. The caret at column 3 is therefore joined by one at 9 + 3 = 12.
    EXPECT_EQ(editor->insertionRanges(), (QList<QBNXRange>{{3, 0}, {12, 0}}));
    items.addCaretAboveMenuItem->trigger();
    // Nothing is added: above the first caret there is no line, and above the second the place is
    // already taken by the first.
    EXPECT_EQ(editor->insertionRanges().size(), 2);
    editor->setSelectedRange(QBNXRange{0, 0});
    items.findMenuItem->trigger();
    ASSERT_TRUE(editor->findBar());
    EXPECT_TRUE(editor->findBar()->isVisible());
    // Find opens the bar without its replace part, and the replace command below then turns that
    // same open bar into a replacing one.
    EXPECT_FALSE(editor->findBar()->isReplacing());
    items.replaceMenuItem->trigger();
    EXPECT_TRUE(editor->findBar()->isVisible());
    EXPECT_TRUE(editor->findBar()->isReplacing());
    EXPECT_TRUE(editor->findBar()->replaceField()->isVisible());
    // Find Next and Previous search again from the selection, wrapping.
    editor->findBar()->searchField()->setText(QStringLiteral("select"));
    // The focus goes back to the editor, from where the next commands are meant to be given.
    editor->setFocus();
    editor->setSelectedRange(QBNXRange{0, 0});
    items.findNextMenuItem->trigger();
    // The matches are at 0 and 9, each 6 long. From the caret at 0, Next selects the one at 0 and
    // then the one at 9; Previous goes back to 0, and once more wraps round the start to 9.
    EXPECT_EQ(editor->selectedRange(), (QBNXRange{0, 6}));
    items.findNextMenuItem->trigger();
    EXPECT_EQ(editor->selectedRange(), (QBNXRange{9, 6}));
    items.findPreviousMenuItem->trigger();
    EXPECT_EQ(editor->selectedRange(), (QBNXRange{0, 6}));
    items.findPreviousMenuItem->trigger();
    EXPECT_EQ(editor->selectedRange(), (QBNXRange{9, 6}));
    EXPECT_TRUE(shell.delegate().validateMenuItem(items.shiftLeftMenuItem));
    // A menu bar walked with the arrow keys holds the focus meanwhile: the
    // items are still the editor's.
    auto* bar = new QMenuBar(&window);
    bar->addMenu(QStringLiteral("Edit"));
    bar->show();
    bar->setFocus(Qt::MenuBarFocusReason);
    QCoreApplication::processEvents();
    // If the menu bar had not taken the focus, the loop below would pass without having tested
    // anything, so the test stops here in that case.
    ASSERT_EQ(window.focusWidget(), bar);
    for (QAction* item : {items.findMenuItem, items.goToLineMenuItem, items.shiftLeftMenuItem, items.shiftRightMenuItem})
        EXPECT_TRUE(shell.delegate().validateMenuItem(item)) << qPrintable(item->text());
    editor->setFocus();
    QCoreApplication::processEvents();
    editor->setReadOnly(true);
    // Commands that change the text must be refused once the editor is read-only, although it has
    // the focus again.
    EXPECT_FALSE(shell.delegate().validateMenuItem(items.shiftLeftMenuItem));
    EXPECT_FALSE(shell.delegate().validateMenuItem(items.replaceMenuItem));
}

// Help > Open Logs Folder with no file manager on the desktop says where the
// logs are instead of doing nothing.
TEST(ShellMenus, AFolderNoApplicationOpensIsNamedInAnAlert)
{
    LaunchedShell shell;
    AnsweringDialogs dialogs;
    QList<QUrl> asked;
    // Returning false tells the delegate that no application took the URL. The list records what
    // it tried to open, so the test can compare it with the logs directory.
    shell.delegate().setWorkspace([&asked](const QUrl& url) {
        asked.append(url);
        return false;
    });
    shell.delegate().onLogs(QVariant());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first(), QUrl::fromLocalFile(shell.delegate().logsDirectory()));
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts.first().messageText, QStringLiteral("The logs folder could not be opened"));
    EXPECT_TRUE(dialogs.alerts.first().informativeText.endsWith(shell.delegate().logsDirectory()))
        << dialogs.alerts.first().informativeText.toStdString();
    // A folder that opens says nothing.
    shell.delegate().setWorkspace([](const QUrl&) { return true; });
    shell.delegate().onLogs(QVariant());
    // The list was not cleared after the first part, so a size of 1 means that the second call
    // added no alert.
    EXPECT_EQ(dialogs.alerts.size(), 1);
}

// The hook's answer decides the launch: true lets it finish without a request to quit, false asks
// to quit exactly once and never finishes. Either way the hook is asked once.
TEST(ShellLock, TheLaunchGoesOnOnlyWhenTheLockIsLifted)
{
    for (const bool unlocked : {true, false}) {
        AppDelegate::Options options;
        int asked = 0;
        options.unlockAtLaunch = [&] {
            ++asked;
            return unlocked;
        };
        Shell shell(options);
        shell.launch();
        EXPECT_EQ(asked, 1);
        // A launch is waited for as long as a busy machine needs; a refused
        // one only for a moment, since it never comes.
        EXPECT_EQ(MorrowTest::waitUntil([&] { return shell.delegate().hasFinishedLaunching(); },
                                        unlocked ? std::chrono::milliseconds(20000) : std::chrono::milliseconds(1500)),
                  unlocked);
        EXPECT_EQ(shell.terminations, unlocked ? 0 : 1);
    }
}

// No unlockAtLaunch is set here, so the launch uses its own prompt, backed by a helper that really
// holds a password.
TEST(ShellLock, ThePromptAsksForTheMasterPasswordBeforeAnyWindow)
{
    // The first row is wrong once and then right, so the prompt shakes once and the launch goes
    // on. The second differs from the password in the case of one letter; that is refused too, and
    // the cancel that follows ends the launch.
    const struct {
        QStringList entries;
        bool cancel;
        bool launches;
        int shakes;
    } cases[] = {
        {{QStringLiteral("wrong"), QStringLiteral("S3cret")}, false, true, 1},
        {{QStringLiteral("s3cret")}, true, false, 1},
    };
    for (const auto& row : cases) {
        auto store = std::make_shared<MemoryStore>();
        QBMasterPasswordHelper helper(store);
        ASSERT_TRUE(helper.setMasterPassword(QStringLiteral("S3cret")));
        AppDelegate::Options options;
        // The options carry a plain pointer to the helper, so the helper is declared before the
        // Shell and destroyed after it.
        options.masterPasswordHelper = &helper;
        Shell shell(options);
        int shakes = 0;
        answerPrompt(row.entries, row.cancel, &shakes);
        shell.launch();
        // The count is complete as soon as launch() returns, since the prompt has been closed by
        // then.
        EXPECT_EQ(shakes, row.shakes);
        EXPECT_EQ(MorrowTest::waitUntil([&] { return shell.delegate().hasFinishedLaunching(); },
                                        row.launches ? std::chrono::milliseconds(20000) : std::chrono::milliseconds(1500)),
                  row.launches);
        EXPECT_EQ(shell.terminations, row.launches ? 0 : 1);
    }
}

TEST(ShellLock, AnUnreadableKeychainLocksOnlyWhenAPasswordWasSaved)
{
    auto store = std::make_shared<MemoryStore>();
    store->failReads = true;
    // The mark says that a password was saved, while reads fail. The launch therefore cannot treat
    // the throw as "no password" and has to ask.
    store->setPasswordMarkedSet(true);
    QBMasterPasswordHelper helper(store);
    AppDelegate::Options options;
    options.masterPasswordHelper = &helper;
    Shell shell(options);
    int shakes = 0;
    // Nothing was readable, so no entry opens it: only quitting ends the prompt.
    answerPrompt({QStringLiteral(""), QStringLiteral("guess")}, true, &shakes);
    shell.launch();
    // Both entries are refused with one shake each, and the timer's third answering tick cancels.
    EXPECT_EQ(shakes, 2);
    EXPECT_FALSE(shell.delegate().hasFinishedLaunching());
    EXPECT_EQ(shell.terminations, 1);
    // launchEndedEarly() holds a text after a launch that was stopped and is empty after one that
    // went through, as the second part checks.
    EXPECT_FALSE(shell.delegate().launchEndedEarly().isEmpty());

    // No password was ever saved: without a keyring the program starts, a capture too.
    for (const bool screenshot : {false, true}) {
        auto unmarked = std::make_shared<MemoryStore>();
        unmarked->failReads = true;
        QBMasterPasswordHelper open(unmarked);
        AppDelegate::Options plain;
        plain.masterPasswordHelper = &open;
        plain.screenshotMode = screenshot;
        Shell started(plain);
        // No answer to a prompt is prepared in this part. If the launch asked for a password after
        // all, it would stay in the modal prompt instead of reaching the checks below.
        started.launch();
        EXPECT_TRUE(MorrowTest::waitUntil([&] { return started.delegate().hasFinishedLaunching(); })) << screenshot;
        EXPECT_EQ(started.terminations, 0);
        EXPECT_TRUE(started.delegate().launchEndedEarly().isEmpty());
    }
}

TEST(ShellUpdates, TheCheckRunsAtLaunchOnlyWhenTheUserAsksForIt)
{
    MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
    // The preferences object is shared with the other tests in the process, so its value is kept
    // here and put back once the loop is done.
    const bool saved = preferences.automaticallyCheckForUpdates();
    for (const bool automatic : {true, false}) {
        preferences.setAutomaticallyCheckForUpdates(automatic);
        int checks = 0;
        AppDelegate::Options options;
        options.unlockAtLaunch = [] { return true; };
        options.checkForUpdatesAtLaunch = [&] { ++checks; };
        Shell shell(options);
        shell.launch();
        // Nothing of the check before the first window has painted.
        EXPECT_EQ(checks, 0);
        // The wait is started with the preference on or off, and it ends in both cases. That makes
        // its end the moment to compare the count: 1 with the preference on, 0 with it off.
        EXPECT_TRUE(shell.delegate().launchUpdateCheckWaiting());
        EXPECT_TRUE(MorrowTest::waitUntil([&] { return !shell.delegate().launchUpdateCheckWaiting(); }));
        EXPECT_EQ(checks, automatic ? 1 : 0);
    }
    preferences.setAutomaticallyCheckForUpdates(saved);

    // This build's addresses: https on the update host only.
    QBUpdateHelper helper;
    AppDelegate::configureUpdateHelper(helper);
    EXPECT_EQ(helper.updateListURL().scheme(), QStringLiteral("https"));
    EXPECT_EQ(helper.updateListURL().host(), helper.updateHost());
    EXPECT_EQ(helper.updateListURL().path(), QStringLiteral("/appVersions.json"));
    EXPECT_FALSE(helper.updateHost().isEmpty());
}

namespace {

// Starts its clock at the first paint of the widget it watches.
class UpdateCheckPaintClock : public QObject {
public:
    QElapsedTimer sincePaint;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The timer is invalid until it is started, so later paints do not restart it and the time
        // is measured from the first one.
        if (event->type() == QEvent::Paint && !sincePaint.isValid())
            sincePaint.start();
        // The base class returns false, so the event still reaches the window and the window
        // really paints.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// The launch's check leaves the main thread to what the first window opens:
// it runs the set pause after that window's first paint, not at it.
TEST(ShellUpdates, TheLaunchCheckWaitsAPauseAfterTheFirstPaint)
{
    MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
    const bool saved = preferences.automaticallyCheckForUpdates();
    preferences.setAutomaticallyCheckForUpdates(true);
    UpdateCheckPaintClock clock;
    // The value tells three outcomes apart: -1 means that the check has not run, -2 that it ran
    // before any paint, and anything from 0 up is the time in milliseconds since the first paint.
    // Because -2 is below the required pause, a check that comes too early fails the last
    // comparison.
    qint64 checkedAfter = -1;
    AppDelegate::Options options;
    options.unlockAtLaunch = [] { return true; };
    options.checkForUpdatesAtLaunch = [&] { checkedAfter = clock.sincePaint.isValid() ? clock.sincePaint.elapsed() : -2; };
    Shell shell(options);
    shell.launch();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return shell.delegate().hasFinishedLaunching(); }));
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("rows")));
    window.resize(320, 200);
    // The filter is installed before show(), otherwise the first paint could pass unseen and the
    // clock would start at a later one.
    window.installEventFilter(&clock);
    window.show();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return clock.sincePaint.isValid(); }));
    // The window has painted by now, and the check must still be waiting.
    EXPECT_EQ(checkedAfter, -1);
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return checkedAfter != -1; }));
    // A coarse timer may fire up to a twentieth early.
    EXPECT_GE(checkedAfter, AppDelegate::launchUpdateCheckAfterPaintMs * 9 / 10);
    preferences.setAutomaticallyCheckForUpdates(saved);
}

// With the preference on, the launch opens SQL Server's driver dump in the
// logs folder, one file a process; off, none is made.
TEST(ShellLogging, TheDriversDumpIsOpenedAtLaunchOnlyWhenAskedFor)
{
    MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
    const bool saved = preferences.enableFreeTDSLogging();
    for (const bool enabled : {false, true}) {
        // The preference is set before the Shell is built, because the launch is what reads it and
        // opens the dump.
        preferences.setEnableFreeTDSLogging(enabled);
        AppDelegate::Options options;
        options.unlockAtLaunch = [] { return true; };
        Shell shell(options);
        shell.launch();
        // The process id in the name is the same in both passes, but each Shell has its own
        // temporary folder, so a file from one pass cannot be taken for the other's.
        const QString dump = QDir(shell.m_folder.filePath(QStringLiteral("Logs")))
                                 .filePath(QStringLiteral("freetds.pid%1.log").arg(QCoreApplication::applicationPid()));
        EXPECT_EQ(QFile::exists(dump), enabled);
        // Logging is switched by a static call and so belongs to the whole process, not to this
        // Shell. It is turned off while the folder still exists, and before another pass or test
        // starts.
        MSSQLClient::disableFreeTDSLogging();
    }
    preferences.setEnableFreeTDSLogging(saved);
}

TEST(ShellUpdates, TheMenusCheckAnswersInAnAlertOnTheWindow)
{
    AnsweringDialogs dialogs;
    // The second button of the "New version available" alert is Close, so the test turns the
    // download down.
    dialogs.response = QBAlertSecondButtonReturn;
    QTemporaryDir folder;
    QBUserDefaults defaults(folder.filePath(QStringLiteral("defaults.ini")));
    QByteArray body;
    // The handler refers to body instead of copying it, so each row below can change what the
    // running server sends. body is declared first and therefore outlives the server.
    MorrowTest::LocalHttpsServer server(folder.path(), [&body](const QByteArray&, const QByteArray&) -> std::optional<QByteArray> {
        return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size())
            + "\r\n\r\n" + body;
    });
    ASSERT_TRUE(server.ready());
    QBUpdateHelper helper;
    helper.setUserDefaults(&defaults);
    helper.setUpdateHost(QStringLiteral("localhost"));
    helper.setLocalBuild(QString::fromLatin1(MorrowBuildInfo::build));
    // Three seconds is well under the ten that the test waits for an alert, so a transfer that
    // times out is still reported in time.
    helper.setTransferTimeout(3000);
    helper.setSslConfiguration(server.trustingConfiguration());
    AppDelegate::Options options;
    options.unlockAtLaunch = [] { return true; };
    options.updateHelper = &helper;
    Shell shell(options);
    shell.launch();

    // The rows are built from the running build's number, so they hold for whatever build the
    // tests are compiled into. If it were 100, an offer of 101 would be new and one of 100 would
    // be up to date.
    const qint64 running = QString::fromLatin1(MorrowBuildInfo::build).toLongLong();
    const struct {
        qint64 build;
        bool reachable;
        QString message;
        QString informative;
        QStringList buttons;
    } cases[] = {
        {running + 1, true, QStringLiteral("New version available"),
         QStringLiteral("Morrow Bench 9.9 (%1.0) is available for download.").arg(running + 1), {QStringLiteral("Download"), QStringLiteral("Close")}},
        {running, true, QStringLiteral("Already up-to-date"),
         QStringLiteral("Morrow Bench is already at the latest version: 9.9 (%1.0).").arg(running), {QStringLiteral("OK")}},
        {running + 1, false, QStringLiteral("Failed to check for update"),
         QStringLiteral("Failed to check for update. Please view your log file for details."), {QStringLiteral("OK")}},
    };
    for (const auto& row : cases) {
        body = QStringLiteral(R"({"com.morrow.bench": {"build": %1, "display": "9.9", "downloadURL": "https://localhost/MorrowBench-9.9.tar.gz"}})")
                   .arg(row.build)
                   .toUtf8();
        // In the unreachable row the body still describes a newer build, so a "Failed" alert can
        // only come from the address that does not answer.
        helper.setUpdateListURL(row.reachable ? QUrl(server.origin() + QStringLiteral("/appVersions.json"))
                                              : QUrl(QStringLiteral("https://127.0.0.1:9/appVersions.json")));
        // Each row starts with an empty list, so first() is the alert of this row and not one left
        // by the row before.
        dialogs.alerts.clear();
        // The direct call that follows would work even if the delegate did not answer to this name
        // in the responder chain, so the name is checked separately.
        ASSERT_TRUE(QBResponderChain::answers(&shell.delegate(), "onCheckForUpdate"));
        shell.delegate().onCheckForUpdate(QVariant());
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !dialogs.alerts.isEmpty(); }, std::chrono::seconds(10))) << qPrintable(row.message);
        EXPECT_EQ(dialogs.alerts.first().messageText, row.message);
        EXPECT_EQ(dialogs.alerts.first().informativeText, row.informative);
        EXPECT_EQ(dialogs.alerts.first().buttons, row.buttons);
    }
}

TEST(ShellWatchdog, AFrozenMainThreadLeavesTheEditedScriptsAndTheLogBehind)
{
    QTemporaryDir recovery;
    // The base directory is a static setting and is put back at the end of the test. It is set
    // before the scripts exist, so that their recovery copies land in the temporary folder.
    TabRecoveryFiles::setRecoverPathBaseDirectory(recovery.path());
    LaunchedShell shell;
    Document* window = shell.newWindowWithTabs({});
    auto* script = new SQLDocument();
    window->addSQLDocumentToWindow(script);
    ASSERT_TRUE(script->tabViewController());
    typeInto(script, QStringLiteral("select 42;"));
    ASSERT_TRUE(script->isDocumentEdited());
    // A second script that nobody edits: the capture must skip it, which is why the sizes below
    // are 1 and not 2.
    auto* untouched = new SQLDocument();
    window->addSQLDocumentToWindow(untouched);

    // Taken on the main thread, written from the watchdog's.
    MorrowFreezeRecovery::sharedInstance().capture(*shell.delegate().documentController());
    ASSERT_EQ(MorrowFreezeRecovery::sharedInstance().captured().size(), 1);
    // An unchanged script keeps the bytes taken before (the capture repeats
    // every few seconds); an edit takes them again.
    const QByteArray first = MorrowFreezeRecovery::sharedInstance().captured().first().contents;
    MorrowFreezeRecovery::sharedInstance().capture(*shell.delegate().documentController());
    // Two buffer addresses are compared, not two texts: equal addresses mean that the bytes were
    // shared and not made again. The copy in first keeps the old buffer alive, so its address
    // cannot be reused by a new one, and the unequal addresses after the edit do mean a new
    // buffer.
    EXPECT_EQ(MorrowFreezeRecovery::sharedInstance().captured().first().contents.constData(), first.constData());
    typeInto(script, QStringLiteral("\n"));
    MorrowFreezeRecovery::sharedInstance().capture(*shell.delegate().documentController());
    ASSERT_EQ(MorrowFreezeRecovery::sharedInstance().captured().size(), 1);
    EXPECT_NE(MorrowFreezeRecovery::sharedInstance().captured().first().contents.constData(), first.constData());
    const QString copy = script->autosaveURL().toLocalFile();
    // Capturing works in memory; no file may appear until the freeze handler runs.
    EXPECT_FALSE(QFile::exists(copy));

    double now = 0;
    int exits = 0;
    QBMainThreadChecker checker;
    // Time is a variable here and the pause returns at once, so a freeze of many seconds is played
    // through without waiting for it.
    checker.setClock([&now] { return now; });
    checker.setPause([](double) {});
    checker.setFreezeHandler(&AppDelegate::writeFreezeRecovery);
    checker.setExitHandler([&exits] { ++exits; });
    // The only tick the main thread gives, at time 0. From here on the checker sees a main thread
    // that has stopped.
    checker.mainThreadTicked();
    std::thread watchdog([&] {
        // Each round moves the clock 5 seconds on and checks once. The limit of 600 ends the loop
        // if the checker never decides to exit, and the test then fails at the count of exits
        // instead of hanging.
        while (!exits && now < 600) {
            now += 5;
            checker.checkThreadTicked();
        }
    });
    // The main thread is blocked here for the whole run, so the handler has to write the files
    // without any help from it. It also leaves now and exits to the other thread until the join,
    // so both can be plain variables.
    watchdog.join();
    ASSERT_EQ(exits, 1);

    QFile written(copy);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file holds the last capture, with the line break typed after the first one.
    EXPECT_EQ(written.readAll(), QByteArray("select 42;\n"));
    // Read without a flush of ours: the handler wrote the log out.
    QFile log(QBLogHelper::sharedInstance().logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Main thread is frozen. Going to exit.")));
    // One file, because the untouched script was never captured.
    EXPECT_TRUE(text.contains(QStringLiteral("Wrote 1 recovery file(s) before exiting.")));
    TabRecoveryFiles::setRecoverPathBaseDirectory(QString());
}

TEST(ShellWatchdog, StartsAfterTheLockWithTheFreshCopyItWrites)
{
    QTemporaryDir recovery;
    TabRecoveryFiles::setRecoverPathBaseDirectory(recovery.path());
    AppDelegate::Options options;
    options.unlockAtLaunch = [] { return true; };
    // The second argument turns on the watchdog, which Shell leaves off by default.
    Shell shell(options, true);
    shell.launch();
    EXPECT_TRUE(QBMainThreadChecker::sharedInstance().isRunning());
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return shell.delegate().hasFinishedLaunching(); }));
    Document* window = shell.delegate().documentController()->newDocument();
    auto* script = new SQLDocument();
    window->addSQLDocumentToWindow(script);
    typeInto(script, QStringLiteral("select 7;"));
    // The copy follows the typing on the heartbeat's rhythm.
    EXPECT_TRUE(MorrowTest::waitUntil([] { return MorrowFreezeRecovery::sharedInstance().captured().size() == 1; },
                                      std::chrono::seconds(12)));
    // The checker is shared and would go on running after this Shell. It is stopped while the
    // delegate still exists and before the recovery directory is set back.
    QBMainThreadChecker::sharedInstance().stop();
    TabRecoveryFiles::setRecoverPathBaseDirectory(QString());
}

TEST(ShellAnalytics, EventsReachTheClientOnlyWhileTheUserAllowsFeedback)
{
    MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
    const bool saved = preferences.disableFeedback();
    AnalyticsServiceOptions options;
    // Nothing listens there: the session start fails at once and nothing is sent.
    options.baseURL = QStringLiteral("https://127.0.0.1:9");
    // With so long an interval no timed batch empties the queue between the counts below.
    options.batchInterval = 3600;
    AnalyticsService::configureWithAppId(QStringLiteral("00000000-0000-4000-8000-000000000000"), false, std::nullopt, false, options);
    AnalyticsService* service = AnalyticsService::shared();
    ASSERT_TRUE(service);

    for (const bool disabled : {true, false}) {
        preferences.setDisableFeedback(disabled);
        LaunchedShell shell;
        EXPECT_EQ(service->enabled(), !disabled);
        // The launch may have queued events of its own, so the test looks at the difference made
        // by one event: none while feedback is disabled, one while it is allowed.
        const int before = service->getQueueSize();
        QBLogHelper::sharedInstance().logEvent(QStringLiteral("QueryRun"), QVariantMap{{QStringLiteral("connectionType"), QStringLiteral("SQLite")},
                                                                                    {QStringLiteral("host"), QStringLiteral("db.example.com")}});
        EXPECT_EQ(service->getQueueSize(), before + (disabled ? 0 : 1));
        // Turned off in the settings: the client stops at once.
        preferences.setDisableFeedback(true);
        // Changing the stored preference is followed by this call, through which the delegate
        // passes the change on to the service.
        shell.delegate().applicationPreferencesChanged();
        EXPECT_FALSE(service->enabled());
        // In the pass with feedback allowed, the event logged above was still queued; it has to be
        // dropped and not kept for a later start.
        EXPECT_EQ(service->getQueueSize(), 0);
    }
    preferences.setDisableFeedback(saved);
    // The service is shared by the whole process, so it is taken away again and the tests after
    // this one do not log into it.
    AnalyticsService::setShared(nullptr);
}

TEST(ShellSettings, TheSecurityPaneSetsAHashedMasterPasswordAndSaysWhenTheKeychainRefuses)
{
    AnsweringDialogs dialogs;
    auto store = std::make_shared<MemoryStore>();
    QBMasterPasswordHelper helper(store);
    AppDelegate::Options options;
    options.masterPasswordHelper = &helper;
    options.unlockAtLaunch = [] { return true; };
    Shell shell(options);
    shell.launch();

    MorrowModernPreferencesWindowController window;
    window.show();
    QCoreApplication::processEvents();
    SettingsContentViewController* content = window.contentViewController();
    // The test gave the helper to the launch options and nothing to the settings window, so this
    // answer shows that the launch passed it on.
    EXPECT_TRUE(content->canSetMasterPassword());
    EXPECT_FALSE(content->hasMasterPassword());

    content->setMasterPassword();
    // setMasterPassword() returns with the sheet still open, which is why the sheet can be looked
    // up as a child of the window and filled in here.
    auto* sheet = window.findChild<SetMasterPasswordWindowController*>();
    ASSERT_TRUE(sheet);
    sheet->newMasterPasswordTextField()->setText(QStringLiteral("Correct horse"));
    sheet->confirmNewMasterPasswordTextField()->setText(QStringLiteral("Correct horse"));
    sheet->onAccept();
    QCoreApplication::processEvents();
    EXPECT_TRUE(content->hasMasterPassword());
    // The entry is read straight from the map, past the helper, to see what a keyring would really
    // hold: an Argon2id hash string without the typed password in it.
    const QString stored = store->items[QBMasterPasswordHelper::keychainKey()];
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_FALSE(stored.contains(QStringLiteral("Correct horse")));

    // The Security section with a password set, for a person to look at.
    for (const SettingsSidebarItem& item : window.sidebarItems()) {
        if (item.title() == QStringLiteral("Security"))
            window.sidebar()->selectRow(int(item.section()));
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.grab().save(MorrowTest::screenshotPath(QStringLiteral("SettingsWindow-Security-with-password"))));

    // Writes start to fail only now, after the password was stored, so the refusal meets an entry
    // that exists.
    store->failWrites = true;
    content->clearMasterPassword();
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts.first().messageText, QStringLiteral("The master password could not be removed"));
    // Had the entry been erased, the index operator would create an empty string here and the
    // check would fail, so it does show that the old password is still in place.
    EXPECT_FALSE(store->items[QBMasterPasswordHelper::keychainKey()].isEmpty());

    // Both settings are static and would outlast the helper and the Shell of this test, so they
    // are cleared before those are destroyed.
    SettingsContentViewController::setMasterPasswordStore(nullptr);
    SettingsContentViewController::setUpdateChecker(nullptr);
}

TEST(ShellSettings, TheAutoUpdatePaneGetsTheHelpersAnswerFromTheBackground)
{
    QTemporaryDir folder;
    QBUpdateHelper helper;
    // Nothing listens there: a clear failure, answered once.
    helper.setUpdateListURL(QUrl(QStringLiteral("https://127.0.0.1:9/appVersions.json")));
    helper.setTransferTimeout(3000);
    MorrowUpdateSettingsChecker checker(helper);
    // The callback comes from another thread while this one polls, so the values they share are
    // atomic. onMain starts as true, the wrong answer, so the check passes only if the callback
    // has really set it to false.
    std::atomic<bool> called{false};
    std::atomic<bool> onMain{true};
    std::atomic<int> calls{0};
    checker.checkForUpdate([&](std::optional<QString> version, bool available) {
        onMain = QThread::currentThread() == qApp->thread();
        EXPECT_FALSE(version.has_value());
        EXPECT_FALSE(available);
        ++calls;
        // Set last, so that once the waiting thread sees it the thread check and the count are
        // already stored.
        called = true;
    });
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return called.load(); }, std::chrono::seconds(10)));
    // A second answer would come after the first, so events are run a little longer before the
    // calls are counted.
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    // The answer is delivered off the main thread, so a caller that wants to update widgets with
    // it has to go back to the main thread itself.
    EXPECT_FALSE(onMain.load());
    EXPECT_EQ(calls.load(), 1);
    EXPECT_FALSE(checker.isUpdateAvailable());
}
