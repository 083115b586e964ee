// The server, database and collection picker of document-database tabs.
#include "QBSharedTestSupport.h"

#include <QBSharedOSX/Tree/QBServerDatabaseCollectionPickerViewController.h>

#include <MorrowCore/Client/MorrowDBCProtocol.h>
#include <MorrowTestSupport.h>

#include <QKeyEvent>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

// Details that answer as a document database, which is what lets them through the picker's filter.
class DocumentDetails : public TestConnectionDetails {
public:
    using TestConnectionDetails::TestConnectionDetails;
    bool isDocumentStore() const override { return true; }
    // Reading and writing both go to the field in MorrowDBC, so the database set on the details is
    // the one the collections loader reads and builds its names from.
    QString database() const override { return MorrowDBC::database(); }
    void setDatabase(const QString& value) override { MorrowDBC::setDatabase(value); }
    std::shared_ptr<MorrowDBC> copyWithZone() const override
    {
        // The copy is made as the same class, so it still answers as a document store. The id is
        // not passed here: whatever the copy shares with the original comes from copyBaseFieldsTo.
        auto copy = std::make_shared<DocumentDetails>();
        copyBaseFieldsTo(*copy);
        return copy;
    }
};

// The tab's side: two servers, their databases, collections answered on
// request (held back while a gate is closed) and the reports kept.
class PickerTab : public QObject, public QBServerDatabaseCollectionPickerViewControllerDelegate {
public:
    PickerTab()
    {
        for (const QString& id : {QStringLiteral("c1"), QStringLiteral("c2")}) {
            auto details = std::make_shared<DocumentDetails>(id);
            details->setHost(id + QStringLiteral(".example"));
            servers.append(details);
        }
        // A third server that the filter has to leave out: the tests expect two servers in the
        // picker although three are kept here.
        servers.append(std::make_shared<TestConnectionDetails>(QStringLiteral("sql")));
    }
    QList<std::shared_ptr<MorrowDBC>> allRootConnections(const QBDBCProtocolTest& protocol) override
    {
        QList<std::shared_ptr<MorrowDBC>> listed;
        for (const auto& details : servers)
            if (protocol(*details))
                listed.append(details);
        return listed;
    }
    // c1 has two databases and any other server has one, which gives the picker both a plural and
    // a singular count to word.
    QStringList databasesForDBC(const std::shared_ptr<MorrowDBC>& dbc) override
    {
        return dbc->connectionId() == QStringLiteral("c1") ? QStringList{QStringLiteral("shop"), QStringLiteral("logs")}
                                                           : QStringList{QStringLiteral("only")};
    }
    // Loaders may outlive the tab: they hold the gate, not the tab.
    CollectionsLoader collectionsLoaderForDBC(const std::shared_ptr<MorrowDBC>& dbc) override
    {
        // The database name is read now and kept by value, so a later change to the details
        // doesn't alter a request already made. For "shop" the answer is "shop.a" and "shop.b".
        return [gate = gate, database = dbc->database()]() -> std::optional<QStringList> {
            {
                // With the gate open the wait returns at once; with it closed the loader sleeps
                // here until setOpen(true). The inner block frees the lock before the answer is
                // built.
                std::unique_lock lock(gate->mutex);
                gate->condition.wait(lock, [&gate] { return gate->open; });
            }
            // Counted after the gate, so a request still held back is not in the number yet.
            ++gate->requests;
            return QStringList{database + QStringLiteral(".a"), database + QStringLiteral(".b")};
        };
    }
    // Keeps each reported path as one string, such as "c1/logs/logs.a", and expects every report
    // to ask for the change to be applied.
    void changeServerByConnectionPath(const QStringList& path, bool apply) override
    {
        paths.append(path.join(u'/'));
        EXPECT_TRUE(apply);
    }
    void closeServerDatabasePicker(QBServerDatabaseCollectionPickerViewController*) override { ++closes; }
    void setOpen(bool value)
    {
        // The flag changes under the mutex the loaders wait with, so none can miss the change
        // between its check and its sleep. All are woken because several requests may be held at
        // once.
        std::lock_guard lock(gate->mutex);
        gate->open = value;
        gate->condition.notify_all();
    }
    int requests() const { return gate->requests.load(); }
    // A loader still waiting is let go with the tab.
    ~PickerTab() override { setOpen(true); }

    // What the tab and its loaders share. It is held by shared pointer, so a loader that finishes
    // after the tab is gone still has a valid mutex and counter.
    struct Gate {
        std::mutex mutex;
        std::condition_variable condition;
        bool open = true;
        std::atomic<int> requests{0};
    };
    QList<std::shared_ptr<MorrowDBC>> servers;
    QStringList paths;
    int closes = 0;
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
};

// The filter handed to the picker, which passes it back through allRootConnections.
bool isDocumentDatabase(const MorrowDBC& dbc)
{
    return dbc.isDocumentStore();
}

class Picker : public ::testing::Test {
protected:
    std::unique_ptr<QBServerDatabaseCollectionPickerViewController> open(const QString& id, const QString& database,
                                                                          const QString& collection)
    {
        // The three choices are set before the view loads, so they are the starting state and not
        // changes to report. The picker is returned to the test as a local and goes before the
        // fixture's tab, its delegate.
        auto picker = std::make_unique<QBServerDatabaseCollectionPickerViewController>(isDocumentDatabase);
        picker->setDelegate(&tab);
        picker->setSelectedDBCId(id);
        picker->setSelectedDatabaseName(database);
        picker->setSelectedCollectionName(collection);
        picker->loadViewIfNeeded();
        return picker;
    }
    // Sends the key straight to the given list, whichever widget has the focus, and returns once
    // it has been handled.
    void key(QWidget* list, Qt::Key code)
    {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
        QApplication::sendEvent(list, &press);
    }
    // One fresh tab for each test, so paths, closes and requests start from nothing.
    PickerTab tab;
};

} // namespace

TEST_F(Picker, OpensOnTheTabsChoiceAndSelectsTheCollectionWhenItArrives)
{
    // "logs" is row 1 of c1's databases and "logs.b" row 1 of its collections. Server and database
    // are selected at once, but the collection row needs the loader's answer and is waited for.
    auto picker = open(QStringLiteral("c1"), QStringLiteral("logs"), QStringLiteral("logs.b"));
    ASSERT_EQ(picker->allServers().size(), 2);
    EXPECT_EQ(picker->allServers().at(0)->serverDetails, QStringLiteral("2 databases"));
    EXPECT_EQ(picker->allServers().at(1)->serverDetails, QStringLiteral("1 database"));
    EXPECT_EQ(picker->serverTableView()->selectedRow(), 0);
    EXPECT_EQ(picker->databasesTableView()->selectedRow(), 1);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return picker->collectionTableView()->selectedRow() == 1; }));
    EXPECT_FALSE(picker->collectionsLoading());
    // Opening on an existing choice must not report it back to the tab as a change.
    EXPECT_TRUE(tab.paths.isEmpty());
}

TEST_F(Picker, EachChangeReportsItsPathAndVisitedDatabasesComeFromTheCache)
{
    auto picker = open(QStringLiteral("c1"), QStringLiteral("shop"), QString());
    // The cache key is the server id and the database joined by a dash. The test waits for shop's
    // answer here because it later expects shop to come from the cache.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return picker->collectionsLookup().contains(QStringLiteral("c1-shop")); }));
    picker->databasesTableView()->setCurrentRow(1);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return picker->collectionsForServerDatabase().value(0) == QStringLiteral("logs.a"); }));
    picker->collectionTableView()->setCurrentRow(0);
    picker->serverTableView()->setCurrentRow(1);
    // The remembered database is not on this server: no database row is chosen.
    EXPECT_EQ(picker->databasesTableView()->selectedRow(), -1);
    // Each path is as long as the choice is deep: a database, then a collection, then a server
    // alone since no database is chosen on c2.
    EXPECT_EQ(tab.paths, (QStringList{QStringLiteral("c1/logs"), QStringLiteral("c1/logs/logs.a"), QStringLiteral("c2")}))
        << tab.paths.join(u' ').toStdString();

    // Both of c1's databases have been fetched by now, so going back to shop must leave this count
    // as it is.
    const int asked = tab.requests();
    picker->serverTableView()->setCurrentRow(0);
    picker->databasesTableView()->setCurrentRow(0);
    EXPECT_EQ(picker->collectionsForServerDatabase(), (QStringList{QStringLiteral("shop.a"), QStringLiteral("shop.b")}));
    // The collection picked earlier belonged to logs, so none is selected in shop.
    EXPECT_EQ(picker->collectionTableView()->selectedRow(), -1);
    EXPECT_EQ(tab.requests(), asked);
}

TEST_F(Picker, AnAnswerForAnEarlierChoiceIsOnlyCached)
{
    // Opened without a database, so no collections are chosen yet and the gate can be closed
    // before the first request is made.
    auto picker = open(QStringLiteral("c1"), QString(), QString());
    tab.setOpen(false);
    picker->databasesTableView()->setCurrentRow(0);
    EXPECT_TRUE(picker->collectionsLoading());
    picker->databasesTableView()->setCurrentRow(1);
    // The spy can be connected this late because the gate still holds both requests back. The
    // signal is expected for each answer, also for the one no longer shown.
    QSignalSpy arrived(picker.get(), &QBServerDatabaseCollectionPickerViewController::collectionsArrived);
    tab.setOpen(true);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return arrived.size() == 2; }));
    EXPECT_FALSE(picker->collectionsLoading());
    // The list shows the database chosen last, whichever of the two answers came in first.
    EXPECT_EQ(picker->collectionsForServerDatabase(), (QStringList{QStringLiteral("logs.a"), QStringLiteral("logs.b")}));
    EXPECT_TRUE(picker->collectionsLookup().contains(QStringLiteral("c1-shop")));
}

TEST_F(Picker, ArrowsMoveBetweenListsAndSpaceReturnOrACollectionClickClose)
{
    auto picker = open(QStringLiteral("c1"), QStringLiteral("shop"), QString());
    picker->resize(620, 320);
    picker->show();
    // Focus and mouse clicks need a window that is really on screen, so the test waits until it is
    // exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker.get()));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return picker->collectionTableView()->count() == 2; }));
    key(picker->serverTableView(), Qt::Key_Right);
    EXPECT_TRUE(picker->databasesTableView()->hasFocus());
    // The key is handled by the list that receives it: Left in the collections leads to the
    // databases.
    key(picker->collectionTableView(), Qt::Key_Left);
    EXPECT_TRUE(picker->databasesTableView()->hasFocus());
    // There is no list to the right of the collections, and the key must not close the picker
    // either.
    key(picker->collectionTableView(), Qt::Key_Right);
    EXPECT_EQ(tab.closes, 0);

    // Both keys close from the server list too, without a collection being chosen. The delegate
    // only counts, so the picker stays usable and the total grows from 0 to 2.
    for (Qt::Key closing : {Qt::Key_Space, Qt::Key_Return})
        key(picker->serverTableView(), closing);
    EXPECT_EQ(tab.closes, 2);
    // A click on a database only selects it and the count stays at 2; the click on a collection
    // below brings it to 3.
    QTest::mouseClick(picker->databasesTableView()->viewport(), Qt::LeftButton, {},
                      picker->databasesTableView()->visualItemRect(picker->databasesTableView()->item(1)).center());
    EXPECT_EQ(tab.closes, 2);
    QTest::mouseClick(picker->collectionTableView()->viewport(), Qt::LeftButton, {},
                      picker->collectionTableView()->visualItemRect(picker->collectionTableView()->item(0)).center());
    EXPECT_EQ(tab.closes, 3);
}
