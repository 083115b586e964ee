/*
 * Checks how the sidebar's width and visibility are kept per key, announced and restored. An
 * update changes the manager's state in memory at once, while its notification and its write to
 * the user defaults follow later and are merged per key. The split view takes its opening state
 * from the manager and reports changes back to it. Most tests work on a defaults file in a
 * temporary folder; the restart test launches this same program twice, first to write and then to
 * read the state through the shared manager.
 */
#include "Controls/Sidebar/SidebarStateManager.h"
#include "Controls/Sidebar/XcodeLikeSplitView.h"
#include "Controls/Sidebar/XcodeLikeSplitViewBridge.h"

#include "MorrowTestSupport.h"

#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Platform/QBUserDefaults.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// Members are built in the order declared and destroyed in reverse. The folder must exist before
// the defaults file is placed in it, and the manager, which is built on the defaults, goes before
// them.
class SidebarStateTest : public ::testing::Test {
protected:
    SidebarStateTest()
        : defaults(folder.filePath(QStringLiteral("defaults.ini")))
        , manager(defaults)
    {
        observer = QBNotificationCenter::defaultCenter().addObserver(
            SidebarStateManager::sidebarStateDidChangeNotification(),
            [this](const QBNotification& note) { notes.append(note); });
    }
    // The default centre is shared by the whole process and the callback captures this, so leaving
    // it registered would let a later test's notification reach a destroyed fixture.
    ~SidebarStateTest() override { QBNotificationCenter::defaultCenter().removeObserver(observer); }

    // A notification carries its key as the object. Filtering by it keeps a test that uses several
    // keys from counting them together.
    QList<QBNotification> notesFor(const QString& key) const
    {
        QList<QBNotification> found;
        for (const QBNotification& note : notes)
            if (note.object.toString() == key)
                found.append(note);
        return found;
    }

    QTemporaryDir folder;
    QBUserDefaults defaults;
    SidebarStateManager manager;
    QList<QBNotification> notes;
    QBNotificationCenter::ObserverId observer = 0;
};

} // namespace

TEST_F(SidebarStateTest, AnUnknownKeyHasTheDefaultsAndOneInitialNotification)
{
    // Three questions about the same new key load it only once. The notification comes later from
    // the event loop, and the extra 100 ms would reveal a second or third one.
    EXPECT_FALSE(manager.isSidebarCollapsedFor(QStringLiteral("fresh")));
    EXPECT_EQ(manager.sidebarWidthFor(QStringLiteral("fresh")), 250);
    EXPECT_EQ(manager.visibilityFor(QStringLiteral("fresh")), QStringLiteral("all"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !notesFor(QStringLiteral("fresh")).isEmpty(); }));
    MorrowTest::pumpEvents(std::chrono::milliseconds(100));
    const QList<QBNotification> received = notesFor(QStringLiteral("fresh"));
    ASSERT_EQ(received.size(), 1);
    EXPECT_TRUE(received.first().userInfo.value(SidebarStateManager::isInitialKey()).toBool());
    // A first load has no previous state, so the old-state entry is absent rather than empty.
    EXPECT_FALSE(received.first().userInfo.contains(SidebarStateManager::oldStateKey()));
    EXPECT_EQ(received.first().userInfo.value(SidebarStateManager::newStateKey()).value<SidebarState>().width(), 250);
}

TEST_F(SidebarStateTest, StoredWidthsAtOrBelowZeroReadAsTheDefault)
{
    struct Case { double stored; double read; };
    // Only zero and below are replaced by 250. A stored width of 1 comes back as 1, so loading
    // applies no minimum. Reusing one key also shows that each load reads the defaults again.
    for (const Case& c : {Case{-10, 250}, Case{0, 250}, Case{1, 1}, Case{310.5, 310.5}}) {
        defaults.setDouble(c.stored, QStringLiteral("SidebarWidth-k"));
        EXPECT_EQ(manager.loadInitialStateFor(QStringLiteral("k")).width(), c.read) << c.stored;
    }
    // Unknown text is kept as it was stored and only becomes "all" when turned into the enum. Only
    // detailOnly counts as collapsed.
    defaults.setObject(QStringLiteral("sideways"), QStringLiteral("ColumnVisibility-k"));
    const SidebarState odd = manager.loadInitialStateFor(QStringLiteral("k"));
    EXPECT_EQ(odd.visibility(), QStringLiteral("sideways"));
    EXPECT_FALSE(odd.isCollapsed());
    EXPECT_EQ(SidebarStateManager::visibility(odd.visibility()), SidebarColumnVisibility::all);
    EXPECT_TRUE(SidebarState(QStringLiteral("detailOnly"), 1, {}, QStringLiteral("k")).isCollapsed());
    EXPECT_FALSE(SidebarState(QStringLiteral("doubleColumn"), 1, {}, QStringLiteral("k")).isCollapsed());
    EXPECT_EQ(SidebarStateManager::visibilityString(SidebarColumnVisibility::automatic), QStringLiteral("all"));
    EXPECT_EQ(SidebarStateManager::widthText(250), QStringLiteral("250.0"));
}

TEST_F(SidebarStateTest, RapidUpdatesCoalesceIntoOneNotificationAndOneSave)
{
    manager.loadInitialStateFor(QStringLiteral("doc"));
    // Lets the initial notification pass first, so that what arrives afterwards can only come from
    // the updates.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return notesFor(QStringLiteral("doc")).size() == 1; }));
    manager.updateStateFor(QStringLiteral("doc"), QStringLiteral("all"), 260, false);
    MorrowTest::pumpEvents(std::chrono::milliseconds(10));
    manager.updateStateFor(QStringLiteral("doc"), QStringLiteral("all"), 270, false);
    MorrowTest::pumpEvents(std::chrono::milliseconds(10));
    manager.updateStateFor(QStringLiteral("doc"), QStringLiteral("detailOnly"), 280, false);
    // Updates for another key run beside those for doc and must neither cancel nor replace its
    // waiting save.
    manager.updateStateFor(QStringLiteral("other"), QStringLiteral("all"), 200, false);
    EXPECT_FALSE(defaults.hasStoredValue(QStringLiteral("SidebarWidth-doc")));

    ASSERT_TRUE(MorrowTest::waitUntil([&] { return defaults.hasStoredValue(QStringLiteral("SidebarWidth-doc")); }));
    MorrowTest::pumpEvents(std::chrono::milliseconds(100));
    const QList<QBNotification> received = notesFor(QStringLiteral("doc"));
    // The initial notification plus one for all three updates.
    ASSERT_EQ(received.size(), 2);
    const QVariantMap change = received.last().userInfo;
    EXPECT_FALSE(change.value(SidebarStateManager::isInitialKey()).toBool());
    EXPECT_EQ(change.value(SidebarStateManager::newStateKey()).value<SidebarState>().width(), 280);
    EXPECT_TRUE(change.value(SidebarStateManager::newStateKey()).value<SidebarState>().isCollapsed());
    // The old state is the one just before the last update, 270, not the 250 that was last
    // announced. This shows that the updates in between were applied in memory although nobody was
    // told of them.
    EXPECT_EQ(change.value(SidebarStateManager::oldStateKey()).value<SidebarState>().width(), 270);
    EXPECT_EQ(defaults.doubleForKey(QStringLiteral("SidebarWidth-doc")), 280);
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("ColumnVisibility-doc")), QStringLiteral("detailOnly"));
    // The other key's first update: its initial notification, then its change.
    EXPECT_EQ(notesFor(QStringLiteral("other")).size(), 2);
    EXPECT_EQ(defaults.doubleForKey(QStringLiteral("SidebarWidth-other")), 200);
    EXPECT_EQ(manager.allStates().keys().size(), 2);
}

TEST_F(SidebarStateTest, ALoadWhileASaveIsPendingReadsTheLastSavedValues)
{
    defaults.setDouble(300, QStringLiteral("SidebarWidth-p"));
    manager.loadInitialStateFor(QStringLiteral("p"));
    manager.updateStateFor(QStringLiteral("p"), QStringLiteral("all"), 180, false);
    // The event loop does not run between the update and these checks, so the save cannot have
    // happened. The getter answers 180 from memory, while an explicit load goes back to the
    // defaults and finds 300.
    EXPECT_EQ(manager.sidebarWidthFor(QStringLiteral("p")), 180);
    EXPECT_EQ(manager.loadInitialStateFor(QStringLiteral("p")).width(), 300);
}

TEST_F(SidebarStateTest, TheSplitViewOpensAsSavedAndReportsCollapseAndWidth)
{
    defaults.setDouble(320, QStringLiteral("SidebarWidth-win"));
    auto* tree = new QLabel(QStringLiteral("tree"));
    auto* tabs = new QLabel(QStringLiteral("tabs"));
    auto* toolbarController = new QLabel(QStringLiteral("toolbar"));
    XcodeLikeSplitViewBridge bridge(QStringLiteral("win"), tree, tabs, toolbarController);
    EXPECT_EQ(bridge.rightToolbarViewController(), toolbarController);
    QMainWindow window;
    XcodeLikeSplitView* view = bridge.makeViewController(manager);
    // The window becomes the parent of the view and deletes it.
    window.setCentralWidget(view);
    window.resize(1280, 800);
    window.show();
    EXPECT_EQ(view->sidebarWidth(), 320);
    EXPECT_EQ(view->sizes().first(), 320);
    EXPECT_TRUE(tree->isVisible());
    // The bridge only hands this widget back through its getter. Opening the split view does not
    // show it.
    EXPECT_FALSE(toolbarController->isVisible());

    view->sidebarWidthChanged(500); // dragged beyond the maximum
    // Reported widths are held between 150 and 400, so 500 becomes 400 and 90 becomes 150. The
    // limits apply here and not when a stored width is loaded.
    EXPECT_EQ(manager.sidebarWidthFor(QStringLiteral("win")), 400);
    view->sidebarWidthChanged(90);
    EXPECT_EQ(manager.sidebarWidthFor(QStringLiteral("win")), 150);
    // Collapsing changes the visibility only. The width stays at 150 and is not overwritten by
    // that of the hidden sidebar.
    view->toggleSidebar();
    EXPECT_FALSE(tree->isVisible());
    EXPECT_EQ(manager.visibilityFor(QStringLiteral("win")), QStringLiteral("detailOnly"));
    EXPECT_EQ(manager.sidebarWidthFor(QStringLiteral("win")), 150);
}

TEST_F(SidebarStateTest, AToolbarAddedAFewTurnsLaterIsConfigured)
{
    XcodeLikeSplitViewBridge bridge(QStringLiteral("tb"), new QLabel, new QLabel, nullptr);
    QMainWindow window;
    XcodeLikeSplitView* view = bridge.makeViewController(manager);
    window.setCentralWidget(view);
    window.show();
    QToolBar* toolbar = nullptr;
    // Queued, so the toolbar does not exist until the event loop runs inside the wait below, after
    // the view has been created and shown. The lambda writes to a local variable, which is why the
    // wait has to happen in this test.
    QMetaObject::invokeMethod(&window, [&] { toolbar = window.addToolBar(QStringLiteral("Main")); }, Qt::QueuedConnection);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return view->toolbarConfigured(); }));
    EXPECT_FALSE(toolbar->isMovable());
    EXPECT_EQ(toolbar->toolButtonStyle(), Qt::ToolButtonIconOnly);

    QMainWindow bare;
    // This bridge is a temporary that is gone at the end of the statement, while the view it made
    // lives on in the window.
    XcodeLikeSplitView* alone = XcodeLikeSplitViewBridge(QStringLiteral("bare"), new QLabel, new QLabel, nullptr)
                                    .makeViewController(manager);
    bare.setCentralWidget(alone);
    bare.show();
    // With no toolbar the view must not report itself as configured, however many turns of the
    // event loop pass.
    MorrowTest::pumpEvents(std::chrono::milliseconds(100));
    EXPECT_FALSE(alone->toolbarConfigured());
}

// The restart: one process collapses and resizes the sidebar, a second one
// with the same home folder opens it again.
TEST(SidebarRestart, RestoresCollapsedStateAndWidthAfterARestart)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    auto run = [&](const char* phase) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        // This variable takes precedence over the config folder below HOME, so leaving it set
        // would point both processes away from the temporary home.
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
        environment.insert(QStringLiteral("MORROW_SIDEBAR_PHASE"), QString::fromLatin1(phase));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // With sharding inherited, the child might assign its one test to another shard, run
        // nothing and still exit with 0.
        environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        process.setProcessEnvironment(environment);
        process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_filter=SidebarRestartPhase.*"), QStringLiteral("--gtest_also_run_disabled_tests")});
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda
        // returns a string.
        EXPECT_TRUE(process.waitForFinished(60000));
        // The message is evaluated only when the check fails, so after a success the output is
        // still unread for the line below.
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardOutput().toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    EXPECT_TRUE(run("write").contains(QStringLiteral("Saved state for 'restart' - width: 333.0, visibility: detailOnly")));
    // The exit code is not enough, since a skipped test also exits with 0. The OK line shows that
    // the phase really ran. The write run has to come first, as it fills the home folder that this
    // one reads.
    EXPECT_TRUE(run("read").contains(QStringLiteral("[       OK ] SidebarRestartPhase.Run")));
}

TEST(SidebarRestartPhase, Run)
{
    const QByteArray phase = qgetenv("MORROW_SIDEBAR_PHASE");
    // In an ordinary run of the whole program the variable is not set, and the test steps aside.
    if (phase.isEmpty())
        GTEST_SKIP() << "run by SidebarRestart";
    SidebarStateManager& manager = SidebarStateManager::shared();
    XcodeLikeSplitViewBridge bridge(QStringLiteral("restart"), new QLabel(QStringLiteral("tree")), new QLabel, nullptr);
    QWidget* view = bridge.makeViewController(manager);
    // The cast holds because makeViewController returns this very type.
    auto* split = static_cast<XcodeLikeSplitView*>(view);
    split->resize(1280, 800);
    split->show();
    if (phase == "write") {
        split->sidebarWidthChanged(333);
        split->setColumnVisibility(SidebarColumnVisibility::detailOnly);
        // The save is delayed, so the process has to stay alive until the value is stored.
        // Otherwise the second run would find nothing.
        ASSERT_TRUE(MorrowTest::waitUntil([] { return QBUserDefaults::standardUserDefaults().hasStoredValue(
                                                      QStringLiteral("ColumnVisibility-restart")); }));
    } else {
        EXPECT_EQ(split->columnVisibility(), SidebarColumnVisibility::detailOnly);
        EXPECT_EQ(split->sidebarWidth(), 333);
        // The split view itself is shown, so a hidden sidebar here means collapsed and not merely
        // a parent that was never opened.
        EXPECT_FALSE(split->sidebar()->isVisible());
    }
    // No window has taken the view as its child here, so the test deletes it itself.
    delete view;
}
