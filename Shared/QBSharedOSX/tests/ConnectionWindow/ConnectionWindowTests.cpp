// The connection window over saved connections in the real keyring: its
// sections, search, headers, item menu and the connect flow.
#include "ConnectionWindowTestSupport.h"

#include "ConnectionWindow/MorrowConnectingWindowController.h"
#include "ConnectionWindow/MorrowConnectionHeaderView.h"
#include "ConnectionWindow/MorrowConnectionModelVariant.h"
#include "ConnectionWindow/MorrowConnectionViewCell.h"
#include "ConnectionWindow/MorrowConnectionViewCellView.h"
#include "ConnectionWindow/MorrowConnectionWindowController.h"
#include "ConnectionWindow/QBPasswordRequiredWindowController.h"
#include "ConnectionWindow/MorrowConnectionsListView.h"
#include "ConnectionWindow/QBCollectionViewWithKeyEvents.h"

#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"
#include "ConnectionWindow/MorrowConnectionViewListCell.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Connections/MorrowConnectionGroupHelper.h>
#include <MorrowCore/Connections/MorrowConnectionPersistance.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/ConnectionTransfer/MorrowImportConnectionsViewModel.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <tuple>

using namespace ConnectionWindowTest;

namespace {

// Shared setup for the window tests. Each test first fills the stores, then calls open(), then
// drives the window through its own widgets and methods. Connection outcomes come from
// clientScript(), and whatever the window asks of the user ends up in dialogs, where a test can
// read it back.
class ConnectionWindowSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        MORROW_REQUIRE_SERVER("MORROW_TEST_KEYRING");
        stores = std::make_unique<TestStores>();
        // clientScript() hands out one object that outlives a single test, so a delay, an error or
        // a count left by the previous test would change this one. Tests that need a slow or
        // failing connect set it after this point.
        clientScript().delayMs = 0;
        clientScript().error = QBError();
        clientScript().connects = 0;
        clientScript().disconnects = 0;
        // The connected DBC is static state of the window class. The cancel test expects it to be
        // null and the successful ones expect it to be set, so a leftover from an earlier test
        // would falsify both.
        MorrowConnectionWindowController::setConnectedToDBC(nullptr);
    }
    void TearDown() override
    {
        // The window is null here when a test did not open one or has already reset it. Return
        // code 0 ends the sheet without a connection, while a successful connect reports 1.
        if (window)
            window->endSheetWithReturnCode(0);
        // The window goes before the stores, because it shows connections kept in them.
        window.reset();
        stores.reset();
    }

    // Opens a window over whatever the stores hold at this moment, so connections, groups and
    // samples must be in place before the call.
    void open()
    {
        // The new window is built before the assignment destroys an old one. A test that opens a
        // second window therefore ends and resets the first, so that the two do not exist side by
        // side.
        window = std::make_unique<MorrowConnectionWindowController>();
        window->show();
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Looks through the filtered sections, so the result reflects the current search text. Returns
    // nullptr when no title matches; ids() dereferences its argument, so a title passed on to it
    // has to exist.
    MorrowListSectionPtr section(const QString& title)
    {
        for (const MorrowListSectionPtr& candidate : window->filteredConnectionModels())
            if (candidate->sectionTitle() == title)
                return candidate;
        return nullptr;
    }

    // Lists the connection ids of a section in display order. The placeholder item of an empty
    // group is left out, so such a group gives an empty list although its view shows one item.
    QStringList ids(const MorrowListSectionPtr& section)
    {
        QStringList result;
        for (const QVariant& value : section->entries())
            if (auto model = MorrowConnectionModelVariant::fromVariant(value); model && !MorrowConnectionsListView::isPlaceholder(model))
                result.append(model->connectionId());
        return result;
    }

    // Members are built in this order and destroyed in reverse, so the dialog provider and the log
    // capture exist before the window does and outlive it.
    ConnectionDialogs dialogs;
    LogCapture log;
    std::unique_ptr<TestStores> stores;
    std::unique_ptr<MorrowConnectionWindowController> window;
};

// A row's host and port were looked up and the lookup has ended.
bool wasTested(const MorrowConnectionModelPtr& model)
{
    // A missing model or a missing ping status means no lookup was started, and undetermined means
    // it has not ended. All three give false; a host that answered and one that failed both give
    // true.
    const auto status = model ? model->pingStatus() : nullptr;
    return status && status->connectionResultStatus() != MorrowConnectionResultStatus::undetermined;
}

// A loopback port nothing listens on, which refuses at once; 0 when none was found.
quint16 closedLoopbackPort()
{
    // Listening without a port number lets the system pick a free one. The probe closes when the
    // function returns, so the port is free again but not reserved: another process could still
    // take it.
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

} // namespace

// Filtering empties the sections but keeps them in the list, and the label counts the remaining
// connections across all of them, samples included.
TEST_F(ConnectionWindowSheet, SearchKeepsTheSectionsAndCountsWhatMatches)
{
    save(makeConnection(QStringLiteral("PostgresRecentConnection"), QStringLiteral("127.0.0.2"), QStringLiteral("prod orders"), QStringLiteral("A")));
    save(makeConnection(QStringLiteral("PostgresRecentConnection"), QStringLiteral("127.0.0.3"), QStringLiteral("staging"), QStringLiteral("B")));
    addGroup(QStringLiteral("Work"), {QStringLiteral("A")});
    TestStores::samples() = {makeConnection(QStringLiteral("PostgresRecentConnection"), QStringLiteral("127.0.0.4"), QStringLiteral("Demo"), QStringLiteral("S"))};
    open();
    const qsizetype sections = window->filteredConnectionModels().size();
    // The three sections are the first one, which takes the ungrouped B, then Work with A, then
    // the samples with S. The label adds up one connection from each.
    EXPECT_EQ(sections, 3);
    EXPECT_EQ(window->serversTextField()->text(), QStringLiteral("3 servers."));

    window->searchField()->setText(QStringLiteral("zzz"));
    EXPECT_EQ(window->filteredConnectionModels().size(), sections);
    // Under a search that matches nothing the entries are truly empty, without the placeholder an
    // empty group has otherwise.
    for (const MorrowListSectionPtr& entry : window->filteredConnectionModels())
        EXPECT_TRUE(entry->entries().isEmpty()) << entry->sectionTitle().toStdString();
    EXPECT_EQ(window->serversTextField()->text(), QStringLiteral("0 servers."));

    // The upper case text still finds "prod orders", so the match ignores case. With one hit the
    // label also switches to the singular.
    window->searchField()->setText(QStringLiteral("PROD"));
    EXPECT_EQ(window->serversTextField()->text(), QStringLiteral("1 server."));
    EXPECT_EQ(ids(section(QStringLiteral("Work"))), QStringList{QStringLiteral("A")});
    // A match on the host, and samples are counted.
    window->searchField()->setText(QStringLiteral("127.0.0.4"));
    EXPECT_EQ(window->serversTextField()->text(), QStringLiteral("1 server."));
    EXPECT_EQ(ids(section(QStringLiteral("Sample connections"))), QStringList{QStringLiteral("S")});
    // Clearing the search brings back all three, which shows that filtering leaves the underlying
    // models alone.
    window->searchField()->clear();
    EXPECT_EQ(window->serversTextField()->text(), QStringLiteral("3 servers."));
}

// From the keyboard alone: typing selects the first match (Connect enabled
// at once), Up and Down in the search field move the selection, Return connects.
// The connections are reached by Tab from the search: the first is selected
// there, so its commands are enabled and in the Tab order, and Return
// connects it.
TEST_F(ConnectionWindowSheet, TabFromTheSearchReachesTheConnectionsAndSelectsTheFirst)
{
    save(makeConnection(QStringLiteral("PostgresRecentConnection"), QStringLiteral("127.0.0.2"), QStringLiteral("prod orders"), QStringLiteral("A")));
    open();
    window->searchField()->setFocus();
    QTest::keyClick(window->searchField(), Qt::Key_Tab);
    QBCollectionViewWithKeyEvents* list = window->connectionsListView()->currentCollectionView();
    ASSERT_TRUE(list);
    // focusWidget() names the child that holds the focus within this window, so the check does not
    // depend on the window being the active one, as hasFocus() would.
    EXPECT_EQ(window->focusWidget(), list);
    ASSERT_TRUE(window->selectedConnectionModel());
    EXPECT_EQ(window->selectedConnectionModel()->connectionId(), QStringLiteral("A"));
    EXPECT_TRUE(window->connectToolbarButton()->isEnabled());
    // The policy is a set of bits, and strong focus contains the Tab bit along with others.
    // Masking accepts any policy that Tab can reach.
    EXPECT_NE(window->connectToolbarButton()->focusPolicy() & Qt::TabFocus, 0);
}

TEST_F(ConnectionWindowSheet, SearchSelectsTheFirstMatchAndReturnConnectsIt)
{
    for (const auto& [host, alias, id] : {std::tuple{"127.0.0.2", "prod orders", "A"}, std::tuple{"127.0.0.3", "prod staging", "B"},
                                          std::tuple{"127.0.0.5", "test", "C"}}) {
        auto connection = makeConnection(QStringLiteral("PostgresRecentConnection"), QString::fromLatin1(host),
                                         QString::fromLatin1(alias), QString::fromLatin1(id));
        // A remembered empty password connects without a prompt. Without it, Return would bring up
        // the password sheet further down and the return code would stay at -1.
        connection->setRememberPassword(true);
        connection->setPassword(QString());
        save(connection);
    }
    open();
    // Gives the selected id, or an empty string both when nothing is selected and when the
    // selection is a placeholder, so the checks below need a single comparison.
    const auto selectedId = [&] {
        const MorrowConnectionModelPtr model = window->connectionsListView()->selectedConnectionModel();
        return model && !MorrowConnectionsListView::isPlaceholder(model) ? model->connectionId() : QString();
    };
    EXPECT_TRUE(window->searchField()->hasFocus());
    EXPECT_FALSE(window->connectButton()->isEnabled());
    // "prod" keeps A and B and drops C, whose alias is "test". The first remaining row is selected
    // without any further key, which is what enables Connect.
    QTest::keyClicks(window->searchField(), QStringLiteral("prod"));
    EXPECT_EQ(selectedId(), QStringLiteral("A"));
    EXPECT_TRUE(window->connectButton()->isEnabled());
    // The arrow keys are sent to the search field and move the list's selection from there. The
    // focus stays in the field, so the user can go on typing.
    QTest::keyClick(window->searchField(), Qt::Key_Down);
    EXPECT_EQ(selectedId(), QStringLiteral("B"));
    EXPECT_TRUE(window->searchField()->hasFocus());
    QTest::keyClick(window->searchField(), Qt::Key_Up);
    EXPECT_EQ(selectedId(), QStringLiteral("A"));
    // Typed onto "prod", the two letters leave no match. The selection has to go with the rows, or
    // Connect would act on a connection that is no longer listed.
    QTest::keyClicks(window->searchField(), QStringLiteral("zz"));
    EXPECT_TRUE(selectedId().isEmpty());
    EXPECT_FALSE(window->connectButton()->isEnabled());
    // The text is replaced as a whole here. "staging" is found in the middle of "prod staging", so
    // a match need not start at the beginning of the alias.
    window->searchField()->setText(QStringLiteral("staging"));
    EXPECT_EQ(selectedId(), QStringLiteral("B"));

    // No result uses -1, so it marks a sheet that has not ended yet, and the wait below can tell
    // that apart from both 0 and 1.
    int code = -1;
    window->beginSheetModalForWindow(nullptr, [&](int returnCode) { code = returnCode; });
    QTest::keyClick(window->searchField(), Qt::Key_Return);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return code != -1; }));
    EXPECT_EQ(code, 1);
    ASSERT_NE(MorrowConnectionWindowController::connectedToDBC(), nullptr);
    EXPECT_EQ(MorrowConnectionWindowController::connectedToDBC()->connectionId(), QStringLiteral("B"));
    // The fixture does not own the pool, which is reached through a static call, so the test gives
    // back what it opened for this DBC itself.
    MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(MorrowConnectionWindowController::connectedToDBC());
}

// B is saved without a group after Work already exists. It must show up under the first section
// rather than in the newest group, and must not get lost.
TEST_F(ConnectionWindowSheet, AnUngroupedConnectionLandsAtTheEndOfTheFirstSection)
{
    save(makeConnection(QStringLiteral("PostgresRecentConnection"), QStringLiteral("127.0.0.2"), QStringLiteral("first"), QStringLiteral("A")));
    addGroup(QStringLiteral("Work"), {});
    save(makeConnection(QStringLiteral("PostgresRecentConnection"), QStringLiteral("127.0.0.3"), QStringLiteral("later"), QStringLiteral("B")));
    open();
    // Listed once, in the first section, whatever group it had.
    EXPECT_TRUE(ids(window->filteredConnectionModels().first()).contains(QStringLiteral("B")));
    // Counting over every section catches a connection listed twice, which the check on the first
    // section alone would let through.
    int listed = 0;
    for (const MorrowListSectionPtr& entry : window->filteredConnectionModels())
        listed += int(ids(entry).count(QStringLiteral("B")));
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(window->serversTextField()->text(), QStringLiteral("2 servers."));
}

TEST_F(ConnectionWindowSheet, HeadersCountTheirConnectionsAndTheSampleGroupIsNeverAMoveTarget)
{
    save(makeConnection(QStringLiteral("PostgresRecentConnection"), QStringLiteral("127.0.0.2"), QStringLiteral("one"), QStringLiteral("A")));
    addGroup(QStringLiteral("Work"), {QStringLiteral("A")});
    open();
    // Sections are addressed by position: 0 is the user's first group, 1 is Work and 2 is the
    // samples, which come last.
    QBCollectionViewWithKeyEvents* view = window->connectionsListView()->currentCollectionView();
    ASSERT_EQ(view->numberOfSections(), 3);
    auto* mine = qobject_cast<MorrowConnectionHeaderView*>(view->headerWidget(0));
    auto* work = qobject_cast<MorrowConnectionHeaderView*>(view->headerWidget(1));
    auto* samples = qobject_cast<MorrowConnectionHeaderView*>(view->headerWidget(2));
    ASSERT_TRUE(mine && work && samples);
    // The title is put in upper case and the count picks singular or plural: 0 and 2 take
    // "connections", 1 takes "connection". The placeholder below is not counted, so the header
    // says 0 while the view holds one item.
    EXPECT_EQ(mine->titleText(), QStringLiteral("MY CONNECTIONS (0 connections)"));
    EXPECT_EQ(work->titleText(), QStringLiteral("WORK (1 connection)"));
    // The empty group shows one empty item to drop onto.
    EXPECT_EQ(view->numberOfItemsInSection(0), 1);
    // The first group cannot go up. Work cannot go down although the samples follow it, because a
    // move would put it below them.
    EXPECT_TRUE(mine->moveUpButton()->isHidden());
    EXPECT_FALSE(mine->moveDownButton()->isHidden());
    EXPECT_FALSE(work->moveUpButton()->isHidden());
    EXPECT_TRUE(work->moveDownButton()->isHidden());
    EXPECT_TRUE(samples->removeButton()->isHidden());
    EXPECT_TRUE(samples->editButton()->isHidden());
    // Nothing is dropped into the samples.
    EXPECT_FALSE(window->connectionsListView()->canDragItem(*view, {2, 0}));

    // Filtered, the headers offer neither edit nor removal.
    window->searchField()->setText(QStringLiteral("one"));
    // The view and its headers are fetched again after the search, since pointers taken before it
    // may no longer belong to what is shown.
    view = window->connectionsListView()->currentCollectionView();
    auto* filtered = qobject_cast<MorrowConnectionHeaderView*>(view->headerWidget(1));
    ASSERT_NE(filtered, nullptr);
    EXPECT_TRUE(filtered->editButton()->isHidden());
    EXPECT_TRUE(filtered->removeButton()->isHidden());
    // While filtering, an empty section has no placeholder: the count is 0 here, where the same
    // section had 1 before the search.
    EXPECT_EQ(view->numberOfItemsInSection(0), 0);
}

TEST_F(ConnectionWindowSheet, CopyURIIsOfferedForPostgreSQLAndNotForSQLite)
{
    auto postgres = makeConnection(QStringLiteral("PostgresRecentConnection"), QStringLiteral("h"), QString(), QStringLiteral("P"));
    // A port other than the engine's default of 5432 makes sure the URI carries the saved one.
    postgres->setServerPort(5433);
    postgres->database = QStringLiteral("db");
    // The password is set and remembered on purpose: the copied URI below must leave it out even
    // though it is at hand.
    postgres->setPassword(QStringLiteral("never-copied"));
    postgres->setRememberPassword(true);
    save(postgres);
    auto file = makeConnection(QStringLiteral("SQLiteRecentConnection"), QString(), QStringLiteral("shop"), QStringLiteral("F"));
    file->database = QStringLiteral("/tmp/shop.sqlite");
    save(file);
    open();
    MorrowConnectionsListView* list = window->connectionsListView();
    list->selectConnectionModelById(QStringLiteral("P"));
    // The enabled state of the menu items is worked out here for the current selection, so it must
    // run again after every change of selection before an action is read.
    list->validateMenu();
    EXPECT_TRUE(list->menuAction(QStringLiteral("Copy URI"))->isEnabled());
    list->copy();
    // The URI is built from user u, host h, port 5433 and database db. Nothing stands between the
    // user and the @, where a password would go.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("postgresql://u@h:5433/db"));
    list->selectConnectionModelById(QStringLiteral("F"));
    list->validateMenu();
    EXPECT_FALSE(list->menuAction(QStringLiteral("Copy URI"))->isEnabled());
    // Refresh and Edit do not depend on a connection having a URI, so a file based one keeps them.
    EXPECT_TRUE(list->menuAction(QStringLiteral("Refresh"))->isEnabled());
    EXPECT_TRUE(window->editButton()->isEnabled());
}

TEST_F(ConnectionWindowSheet, ANewOrderIsStoredAsTheSectionsShowIt)
{
    save(makeConnection(QStringLiteral("PostgresRecentConnection"), QStringLiteral("127.0.0.2"), QStringLiteral("a"), QStringLiteral("A")));
    save(makeConnection(QStringLiteral("PostgresRecentConnection"), QStringLiteral("127.0.0.3"), QStringLiteral("b"), QStringLiteral("B")));
    const QString work = addGroup(QStringLiteral("Work"), {QStringLiteral("A"), QStringLiteral("B")});
    open();
    // This is a copy of the list, but its elements point to the sections themselves. Swapping two
    // positions changes just this copy, while swapping entries reaches into the section.
    MorrowListSections sections = window->connectionModels();
    ASSERT_EQ(sections.size(), 3);
    // Work above My connections, its two entries swapped.
    std::swap(sections[0], sections[1]);
    sections[0]->entries().swapItemsAt(0, 1);
    window->collectionListUpdateGroup(sections);
    // Drops the groups held in memory, so that the checks below read what was stored and not the
    // objects that were just reordered.
    MorrowConnectionGroupHelper::sharedInstance().resetForStores();
    for (const MorrowConnectionGroupPointer& group : MorrowConnectionGroupHelper::sharedInstance().groups()) {
        if (group->groupId() == work) {
            // Sort orders are positions counted from 0. After the swap Work has 0 and My
            // connections has 1; inside Work, B comes first and A follows with 1.
            EXPECT_EQ(group->sortOrder(), 0u);
            ASSERT_EQ(group->groupEntries().size(), 2);
            EXPECT_EQ(group->groupEntries().at(0).connectionId(), QStringLiteral("B"));
            EXPECT_EQ(group->groupEntries().at(1).sortOrder(), 1u);
        } else if (group->groupId() == QStringLiteral("my-connections")) {
            EXPECT_EQ(group->sortOrder(), 1u);
        }
    }
}

// An empty password that is remembered is an answer, not a gap: the user has said that none is
// needed. It must be told apart from a connection whose password is simply not stored, which does
// prompt.
TEST_F(ConnectionWindowSheet, RememberedEmptyPasswordConnectsWithoutAPrompt)
{
    auto connection = makeConnection(QStringLiteral("PostgresRecentConnection"), QStringLiteral("127.0.0.2"), QStringLiteral("a"), QStringLiteral("A"));
    connection->setRememberPassword(true);
    connection->setPassword(QString());
    save(connection);
    open();
    int code = -1;
    window->beginSheetModalForWindow(nullptr, [&](int returnCode) { code = returnCode; });
    window->connectToRecentConnectionById(QStringLiteral("A"));
    // Read before any event is processed, so the label must be set within the call that starts the
    // connect.
    EXPECT_EQ(window->serversTextField()->text(), QStringLiteral("Connecting to server. Please wait."));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return code != -1; }));
    EXPECT_EQ(code, 1);
    // The connecting sheet may be in this list too, so each sheet is checked by its type instead
    // of expecting the list to be empty.
    for (const QPointer<QDialog>& sheet : dialogs.sheets)
        EXPECT_EQ(qobject_cast<QBPasswordRequiredWindowController*>(sheet.data()), nullptr);
    EXPECT_EQ(clientScript().connects.load(), 1);
    EXPECT_TRUE(clientScript().lastPassword.isEmpty());
    ASSERT_NE(MorrowConnectionWindowController::connectedToDBC(), nullptr);
    EXPECT_EQ(MorrowConnectionWindowController::connectedToDBC()->connectionId(), QStringLiteral("A"));
    MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(MorrowConnectionWindowController::connectedToDBC());
}

TEST_F(ConnectionWindowSheet, AnEditedConnectionOpensWithWhatItsWindowConnectedWith)
{
    // Saved without its password, as where no keyring keeps it.
    save(makeConnection(QStringLiteral("PostgresRecentConnection"), QStringLiteral("127.0.0.2"), QStringLiteral("a"), QStringLiteral("A")));
    open();
    int code = -1;
    window->beginSheetModalForWindow(nullptr, [&](int returnCode) { code = returnCode; });
    // The details carry the same id and host as the saved connection, plus the password the saved
    // one lacks.
    auto typed = std::make_shared<TestEngineDetails>();
    typed->setConnectionId(QStringLiteral("A"));
    typed->setHost(QStringLiteral("127.0.0.2"));
    typed->setPassword(QStringLiteral("typed-pass"));
    // Calls the handler directly with what the edit window would hand over for Save and Connect.
    // Had the window gone back to the stored connection, it would find no password and ask for
    // one.
    window->handleEditedConnection(QBModalResponseSaveAndConnect, QStringLiteral("A"), typed);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return code != -1; }));
    EXPECT_EQ(code, 1);
    for (const QPointer<QDialog>& sheet : dialogs.sheets)
        EXPECT_EQ(qobject_cast<QBPasswordRequiredWindowController*>(sheet.data()), nullptr);
    ASSERT_NE(MorrowConnectionWindowController::connectedToDBC(), nullptr);
    EXPECT_EQ(MorrowConnectionWindowController::connectedToDBC()->password(), QStringLiteral("typed-pass"));
}

TEST_F(ConnectionWindowSheet, AFastFailureKeepsTheSheetUpForASecondAndLeavesTheWindowIdle)
{
    auto connection = makeConnection(QStringLiteral("PostgresRecentConnection"), QStringLiteral("127.0.0.2"), QStringLiteral("a"), QStringLiteral("A"));
    connection->setPassword(QStringLiteral("pw"));
    connection->setRememberPassword(true);
    save(connection);
    // With the delay at 0 the client fails at once, so the time measured below comes from the
    // window and not from the connect.
    clientScript().error = QBError::withDescription(QStringLiteral("test"), 7, QStringLiteral("Access denied for user 'u'"));
    open();
    QElapsedTimer timer;
    timer.start();
    window->connectToRecentConnectionById(QStringLiteral("A"));
    // A guarded pointer, because the window may delete the sheet while closing it. The check after
    // the wait accepts a sheet that is gone as well as one that is merely closed.
    QPointer<MorrowConnectingWindowController> sheet = window->connectingWindowController();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !window->isConnecting(); }));
    // The limit is a little under a second to leave room for timer inaccuracy.
    EXPECT_GE(timer.elapsed(), 900);
    EXPECT_TRUE(!sheet || sheet->windowHasClosed());
    ASSERT_FALSE(dialogs.alerts.isEmpty());
    EXPECT_EQ(dialogs.alerts.last().messageText, QStringLiteral("Connection failed."));
    EXPECT_EQ(dialogs.alerts.last().informativeText, QStringLiteral("Access denied for user 'u'"));
    EXPECT_EQ(window->dbc(), nullptr);
    // A failure ends the attempt but not the window, so the user can correct the connection and
    // try again.
    EXPECT_FALSE(window->windowHasClosed());
    // The failed client is closed off the main thread.
    EXPECT_TRUE(MorrowTest::waitUntil([] { return clientScript().disconnects.load() >= 1; }));
    for (const QString& line : log.messages())
        EXPECT_FALSE(line.contains(QStringLiteral("pw'"))) << line.toStdString();
}

TEST_F(ConnectionWindowSheet, CancelMakesTheWindowIdleAtOnceAndTheLateClientIsClosed)
{
    auto connection = makeConnection(QStringLiteral("PostgresRecentConnection"), QStringLiteral("127.0.0.2"), QStringLiteral("a"), QStringLiteral("A"));
    connection->setPassword(QStringLiteral("pw"));
    connection->setRememberPassword(true);
    save(connection);
    // Keeps the client inside its connect for 1.5 seconds, so the cancel below arrives while the
    // attempt is still running.
    clientScript().delayMs = 1500;
    open();
    window->connectToRecentConnectionById(QStringLiteral("A"));
    ASSERT_TRUE(window->isConnecting());
    window->connectingWindowController()->onClose();
    // Checked without processing events: the window must not wait for the client, which cannot be
    // interrupted and is still connecting.
    EXPECT_FALSE(window->isConnecting());
    EXPECT_NE(window->serversTextField()->text(), QStringLiteral("Connecting to server. Please wait."));
    const int alertsBefore = int(dialogs.alerts.size());
    // The client can be closed after its connect has returned, about 1.5 seconds in. The long
    // limit is for slow machines and costs nothing when things go well.
    ASSERT_TRUE(MorrowTest::waitUntil([] { return clientScript().disconnects.load() >= 1; }, std::chrono::seconds(20)));
    // A late result would reach the window through the event loop. Without this pause an alert
    // still in the queue would go unnoticed by the checks that follow.
    MorrowTest::pumpEvents(std::chrono::milliseconds(300));
    EXPECT_EQ(dialogs.alerts.size(), alertsBefore);
    EXPECT_FALSE(window->windowHasClosed());
    EXPECT_EQ(MorrowConnectionWindowController::connectedToDBC(), nullptr);
}

TEST_F(ConnectionWindowSheet, APromptedPasswordWithRememberIsStoredBeforeConnecting)
{
    save(makeConnection(QStringLiteral("PostgresRecentConnection"), QStringLiteral("127.0.0.2"), QStringLiteral("a"), QStringLiteral("A")));
    // The connect is made to fail, so a password found in the store cannot have been put there
    // because the connection succeeded.
    clientScript().error = QBError::withDescription(QStringLiteral("test"), 1, QStringLiteral("refused"));
    open();
    window->connectToRecentConnectionById(QStringLiteral("A"));
    ASSERT_FALSE(dialogs.sheets.isEmpty());
    auto* prompt = qobject_cast<QBPasswordRequiredWindowController*>(dialogs.sheets.last().data());
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->infoString(), QStringLiteral("A password may be required to connect to 'a'. Please enter a valid password."));
    prompt->passwordTextField()->setText(QStringLiteral("typed"));
    prompt->rememberPasswordCell()->setChecked(true);
    prompt->onAccept();
    // Read right after the prompt is accepted, with no event processed in between, so the store
    // must already have been written when onAccept() returns.
    const auto stored = MorrowConnectionPersistance::sharedInstance().recentConnectionForId(QStringLiteral("A"));
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->rememberPassword());
    EXPECT_EQ(stored->password(), QStringLiteral("typed"));
    // Lets the failing attempt run out, so that it does not end in the middle of the teardown.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !window->isConnecting(); }));
}

// An imported file names its hosts, not the user: the window contacts none
// of them before the user selects it, in this window or a later one, and
// the connection lands in the group the user chose, not the file's.
TEST_F(ConnectionWindowSheet, AnImportedHostIsContactedOnlyOnceSelectedAndLandsInTheChosenGroup)
{
    QTcpServer imported;
    ASSERT_TRUE(imported.listen(QHostAddress::LocalHost));
    int contacts = 0;
    // Counts each contact and hangs up. The handler runs when the test processes events, so
    // contacts can change during a wait or a pump but not between two plain statements.
    QObject::connect(&imported, &QTcpServer::newConnection, &imported, [&] {
        while (QTcpSocket* socket = imported.nextPendingConnection()) {
            ++contacts;
            socket->close();
            socket->deleteLater();
        }
    });
    const quint16 closedPort = closedLoopbackPort();
    ASSERT_NE(closedPort, 0);
    auto mine = makeConnection(QStringLiteral("PostgresRecentConnection"), QStringLiteral("127.0.0.1"), QStringLiteral("mine"), QStringLiteral("A"));
    // The saved connection points to a port that refuses, so its lookup ends quickly and does not
    // touch the server that counts contacts.
    mine->setServerPort(closedPort);
    save(mine);
    const QString work = addGroup(QStringLiteral("Work"), {QStringLiteral("A")});
    const QString home = addGroup(QStringLiteral("Home"), {});
    open();
    // Once A has been tested, lookups are known to run in this window. A count of 0 for the
    // imported host then means it was left out, not that nothing had started.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return wasTested(window->connectionModelFromId(QStringLiteral("A"))); },
                                      std::chrono::seconds(30)));

    // The user's choice is Home while the entry itself names Work by both name and id, so taking
    // the group from the file would show.
    const auto chosen = std::make_shared<MorrowImportConnectionGroup>(QStringLiteral("Home"), home, 0);
    window->processImportedConnections({MorrowImportResultEntry(
        chosen, {{"connectionId", "X"}, {"type", "PostgreSQL"}, {"alias", "From a file"}, {"serverHost", "127.0.0.1"},
                 {"serverPort", int(imported.serverPort())}, {"groupName", "Work"}, {"groupId", work}})});
    // The new connection is found by its alias, because the id it is stored under need not be the
    // X from the file.
    QString id;
    for (const SQLRecentConnectionPointer& connection : MorrowConnectionPersistance::sharedInstance().recentConnections())
        if (connection->alias() == QStringLiteral("From a file"))
            id = connection->connectionId();
    ASSERT_FALSE(id.isEmpty());
    const MorrowConnectionGroupPointer group = MorrowConnectionGroupHelper::sharedInstance().groupForConnectionId(id);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->groupId(), home);

    // The list was tested anew after the import (the saved one again), the imported host not at all.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return wasTested(window->connectionModelFromId(QStringLiteral("A"))); },
                                      std::chrono::seconds(30)));
    // Gives an unwanted lookup half a second to reach the server before the count is read.
    MorrowTest::pumpEvents(std::chrono::milliseconds(500));
    EXPECT_EQ(contacts, 0);
    MorrowConnectionModelPtr listed = window->connectionModelFromId(id);
    ASSERT_TRUE(listed);
    EXPECT_FALSE(listed->pingStatus());
    EXPECT_EQ(MorrowConnectionViewListCell::statusPlainText(*listed), MorrowConnectionViewCell::sampleNotLookedUpText());
    // The row shows the host without the port, although this connection uses a port of its own.
    EXPECT_EQ(MorrowConnectionViewCell::hostText(*listed), QStringLiteral("127.0.0.1"));

    // A later window (a later start) leaves it alone too.
    window->endSheetWithReturnCode(0);
    window.reset();
    open();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return wasTested(window->connectionModelFromId(QStringLiteral("A"))); },
                                      std::chrono::seconds(30)));
    MorrowTest::pumpEvents(std::chrono::milliseconds(500));
    EXPECT_EQ(contacts, 0);
    EXPECT_FALSE(window->connectionModelFromId(id)->pingStatus());

    // Selecting the row is the user's consent to contact the host. It starts the lookup and takes
    // the id off the list of those not looked up, which the last check confirms.
    window->connectionsListView()->selectConnectionModelById(id);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return wasTested(window->connectionModelFromId(id)); }, std::chrono::seconds(30)));
    // The lookup can end before the server's handler has run, as both go through the same event
    // loop, so the count gets a wait of its own.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return contacts > 0; }, std::chrono::seconds(30)));
    EXPECT_FALSE(MorrowConnectionWindowController::connectionIdsNotLookedUp().contains(id));
}

// Samples name hosts on the internet: the window looks a sample up only once
// the user selects it, and one out of reach reads as such, not as a fault.
TEST_F(ConnectionWindowSheet, ASampleIsLookedUpOnlyWhenSelectedAndReadsAsNotReachableFromHere)
{
    const quint16 closedPort = closedLoopbackPort();
    ASSERT_NE(closedPort, 0);
    // No port is set here, so whether something answers depends on the machine. That is why the
    // checks on this connection at the end are conditional.
    save(makeConnection(QStringLiteral("PostgresRecentConnection"), QStringLiteral("127.0.0.1"), QStringLiteral("mine"), QStringLiteral("A")));
    auto sample = makeConnection(QStringLiteral("PostgresRecentConnection"), QStringLiteral("127.0.0.1"), QStringLiteral("Demo"), QStringLiteral("S"));
    sample->setServerPort(closedPort);
    TestStores::samples() = {sample};
    open();
    // The saved connection is tested at once; the listed sample is left alone.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return wasTested(window->connectionModelFromId(QStringLiteral("A"))); },
                                      std::chrono::seconds(30)));
    MorrowTest::pumpEvents(std::chrono::milliseconds(200));
    MorrowConnectionModelPtr listed = window->connectionModelFromId(QStringLiteral("S"));
    ASSERT_TRUE(listed);
    EXPECT_FALSE(listed->pingStatus()) << "the sample was looked up before anyone selected it";
    EXPECT_EQ(MorrowConnectionViewListCell::statusPlainText(*listed), MorrowConnectionViewCell::sampleNotLookedUpText());
    EXPECT_EQ(MorrowConnectionViewCell::hostText(*listed), QStringLiteral("127.0.0.1"));

    window->connectionsListView()->selectConnectionModelById(QStringLiteral("S"));
    // The model is fetched again on each round, since one taken earlier may have been replaced
    // when the status came in.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return wasTested(window->connectionModelFromId(QStringLiteral("S"))); },
                                      std::chrono::seconds(30)));
    listed = window->connectionModelFromId(QStringLiteral("S"));
    // The port refuses, which for a saved connection is an error. For a sample the same outcome
    // gets a neutral text and the unknown mark.
    EXPECT_EQ(MorrowConnectionViewListCell::statusPlainText(*listed), MorrowConnectionViewCell::unreachableSampleText());
    EXPECT_EQ(MorrowConnectionViewCell::statusImageName(*listed), QStringLiteral("ConnectionWindowStatusUnknown"));
    // A saved connection out of reach keeps its error and its mark.
    const MorrowConnectionModelPtr mine = window->connectionModelFromId(QStringLiteral("A"));
    if (mine->pingStatus()->connectionResultStatus() != MorrowConnectionResultStatus::online) {
        EXPECT_NE(MorrowConnectionViewListCell::statusPlainText(*mine), MorrowConnectionViewCell::unreachableSampleText());
        EXPECT_NE(MorrowConnectionViewCell::statusImageName(*mine), QStringLiteral("ConnectionWindowStatusUnknown"));
    }
}

// A sample's name shows whole in the window as it opens wherever the columns
// to its right leave it the room, in light and dark; one that cannot fit
// takes all they leave. Every row keeps its columns in line with the others.
TEST_F(ConnectionWindowSheet, TheSamplesNamesShowWholeWhereTheRowHasRoomForThem)
{
    const QStringList aliases = {QStringLiteral("Sample: employees (MySQL)"), QStringLiteral("Sample: AdventureWorks (SQL Server)"),
                                 QStringLiteral("Sample: HR (Oracle)"), QStringLiteral("Sample: pagila (PostgreSQL)")};
    QList<std::shared_ptr<SQLRecentConnectionProtocol>> samples;
    for (qsizetype i = 0; i < aliases.size(); ++i) {
        auto sample = makeConnection(QStringLiteral("PostgresRecentConnection"), QStringLiteral("samples.example.com"), aliases.at(i),
                                     QStringLiteral("S%1").arg(i));
        // One row has SSL on and the others do not, so the columns are compared across rows whose
        // details differ.
        sample->ssl = i == 3;
        samples.append(sample);
    }
    TestStores::samples() = samples;
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // The theme is set before the window is built and lasts until the end of the round, after
        // the window has been reset.
        MorrowTest::ScreenshotTheme theme(dark);
        open();
        MorrowTest::pumpEvents(std::chrono::milliseconds(100));
        QList<MorrowConnectionViewListCell*> cells;
        // Collects the widest need of each column over all rows. The columns are shared, so the
        // widest row decides for every one of them.
        MorrowConnectionViewListCell::Columns needed;
        for (auto* row : window->connectionsListView()->listForm()->findChildren<MorrowConnectionViewCellView*>()) {
            auto* cell = row->findChild<MorrowConnectionViewListCell*>(QString(), Qt::FindDirectChildrenOnly);
            // Rows that are hidden or have no model are passed over, as they have no widths worth
            // measuring.
            if (cell && row->isVisible() && cell->representedObject()) {
                cells.append(cell);
                needed = needed.expandedTo(MorrowConnectionViewListCell::columnsNeeded(*cell->representedObject(), row->font()));
            }
        }
        ASSERT_EQ(cells.size(), aliases.size());
        int whole = 0;
        for (MorrowConnectionViewListCell* cell : cells) {
            const MorrowConnectionModel& model = *cell->representedObject();
            const QString alias = model.alias().value_or(QString());
            SCOPED_TRACE(alias.toStdString());
            QLabel* name = cell->view()->nameTextField;
            const int title = MorrowConnectionViewCell::titleWidth(model, true, name->font());
            // The row is shared out as its columns say, alike in every row.
            EXPECT_NEAR(name->width(), cell->columns().name, 1);
            EXPECT_NEAR(cell->statusTextField()->width(), cell->columns().status, 1);
            EXPECT_EQ(cell->columns(), cells.first()->columns());
            // What the status column shows still fits it, on one line.
            QLabel* status = cell->statusTextField();
            EXPECT_GE(status->width(), needed.status);
            // A single line may be taller than the line spacing because of margins, but stays
            // below twice that. With a spacing of 15 the height must be under 30; wrapped text
            // would reach it.
            EXPECT_LT(status->heightForWidth(status->width()), 2 * QFontMetrics(status->font()).lineSpacing());
            if (name->width() >= title) {
                // The label holds rich text, so the alias is compared in its escaped form. The
                // second check rules out an ellipsis.
                EXPECT_TRUE(name->text().contains(alias.toHtmlEscaped())) << name->text().toStdString();
                EXPECT_FALSE(name->text().contains(QChar(0x2026)));
                ++whole;
            } else {
                // A name may be cut only when the other columns have nothing left to give. Their
                // sum is compared with the sum of their needs, so any width to spare there would
                // fail the test.
                EXPECT_NEAR(cell->columns().status + cell->columns().details, needed.status + needed.details, 1);
            }
        }
        // Three of the four fit the window's narrowest width.
        EXPECT_GE(whole, 3);
        // Ends the round with no window left, so the next one is built from scratch under the
        // other theme. The samples stay in place for it.
        window->endSheetWithReturnCode(0);
        window.reset();
    }
}
