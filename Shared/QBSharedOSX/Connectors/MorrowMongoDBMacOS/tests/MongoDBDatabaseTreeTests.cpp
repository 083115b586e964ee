// The MongoDB database tree against the JS test server: databases,
// collections and fields, the archive, menus and the search copies.
#include "MorrowMongoDBMacOSRegistration.h"
#include "Tree/MongoDBDatabaseTreeEntryServer.h"
#include "Tree/MongoDBDatabaseTreeEntryDatabase.h"
#include "Tree/MongoDBDatabaseTreeEntryCollections.h"
#include "Tree/MongoDBDatabaseTreeEntryCollection.h"
#include "Tree/MongoDBDatabaseTreeEntryColumn.h"
#include "Tree/MongoDBDatabaseTreeEnteryCollectionIndexes.h"

#include "MongoDBTestSupport.h"
#include "MorrowEditorScreenshotTheme.h"
#include "MorrowLogCapture.h"
#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"
#include "MorrowTreeTestSupport.h"
#include <MorrowCore/Metadata/MorrowMetadataObject.h>
#include <MorrowCore/Metadata/MorrowSearchDatabaseHelper.h>
#include <MorrowCore/NoSQL/QBNoSQLFilter.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowMongoDBCore/MorrowMongoDBCoreRegistration.h>
#include <QBSharedOSX/Documents/Document.h>
#include <QBSharedOSX/Documents/DocumentWindow.h>
#include <QBSharedOSX/Documents/QBDocumentController.h>
#include <QBSharedOSX/Documents/MainTabViewController.h>
#include <QBSharedOSX/Documents/NoSQLDocument.h>
#include <QBSharedOSX/Query/QBNoSQLTabViewController.h>
#include <QBSharedOSX/Documents/SQLDocument.h>
#include <QBSharedOSX/Dialogs/QBGridFileServices.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Query/QBQueryTabViewController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeModel.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeWrapperViewController.h>
#include <QBSharedOSX/Tree/QBOutlineView.h>

#include <QAction>
#include <mongoc/mongoc.h>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QMenu>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QUuid>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <mutex>

namespace {

// A null entry and an entry not loaded yet both give an empty list. Callers can thus chain lookups
// through several levels and check just the last result, but cannot tell "not loaded" from "no
// children" by it.
QBDatabaseTreeEntryList mongoChildren(const QBDatabaseTreeEntryPointer& entry)
{
    return entry ? entry->childTreeEntries().value_or(QBDatabaseTreeEntryList()) : QBDatabaseTreeEntryList();
}

// The names come in the order of the children, so comparing the list also checks the sorting.
QStringList mongoNames(const QBDatabaseTreeEntryPointer& entry)
{
    QStringList names;
    for (const QBDatabaseTreeEntryPointer& child : mongoChildren(entry))
        names.append(child->displayName());
    return names;
}

// Takes the first child whose name matches exactly, case included. Null means none was found, and
// it may be passed straight back into these helpers.
QBDatabaseTreeEntryPointer mongoChild(const QBDatabaseTreeEntryPointer& entry, const QString& name)
{
    for (const QBDatabaseTreeEntryPointer& child : mongoChildren(entry)) {
        if (child->displayName() == name)
            return child;
    }
    return nullptr;
}

// A forced load, waited for.
bool mongoLoad(const QBDatabaseTreeEntryPointer& entry)
{
    // Children must exist as well as the loading mark being off, because an entry that never
    // loaded is not loading either. On a reload the old children already meet that half, and the
    // loading mark alone tells the end.
    entry->loadEntriesAsync(true);
    return MorrowTest::waitUntil([&] { return !entry->isLoadingAsync() && entry->childTreeEntries(); }, std::chrono::seconds(30));
}

// The entry shows the tree's image of that name.
bool mongoSameImage(const QIcon& shown, const QString& name)
{
    const QIcon expected = QBDatabaseTreeEntry::databaseTreeImageNamed(name);
    // Icons have no equality operator, so both are rendered at 16 pixels and their images
    // compared. The null check keeps an entry without an icon from matching an image name that
    // yields nothing.
    return !shown.isNull() && shown.pixmap(16).toImage() == expected.pixmap(16).toImage();
}

// Takes over the menu and deletes it, so a caller can pass a freshly made one and must not touch
// it afterwards. Separators become "-", which lets a test compare the grouping along with the
// titles.
QStringList mongoMenuTitles(QMenu* menu)
{
    QStringList titles;
    for (QAction* action : menu->actions())
        titles.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    delete menu;
    return titles;
}

// Each test works in a database of its own with three seeded collections. The trees built on it
// share the process-wide connection pool, which is why the fixture also cleans up after the test.
class MongoDBDatabaseTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerMorrowMongoDBCore();
        registerMorrowMongoDBUI();
        MORROW_REQUIRE_SERVER(MongoTest::kServerVariable);
        m_database = MongoTest::uniqueDatabase(QStringLiteral("tree"));
        // The field "b" stands before "a" on purpose, and the collections are seeded out of
        // alphabetical order. The tests can then tell a kept order from a sorted one.
        ASSERT_TRUE(MongoTest::seed(m_database, QStringLiteral("zeta"), {QStringLiteral("{\"b\": 1, \"a\": 2}")}));
        ASSERT_TRUE(MongoTest::seed(m_database, QStringLiteral("Alpha"), {QStringLiteral("{\"x\": 1}")}));
        ASSERT_TRUE(MongoTest::seed(m_database, QStringLiteral("beta"), {QStringLiteral("{\"y\": 1}")}));
    }

    void TearDown() override
    {
        // Search refreshes queued by the loads finish before the next test.
        MorrowTest::waitUntil([] { return MorrowDatabaseConnectionPool::runsInFlight() == 0; }, std::chrono::seconds(20));
        // Released after the wait, when no run should be using a pooled connection. The next test
        // then starts with connections of its own.
        MorrowDatabaseConnectionPool::releaseAllConnections();
    }

    // A loaded root of the test server whose details name the database.
    std::shared_ptr<MongoDBDatabaseTreeEntryServer> loadedRoot(const QString& database)
    {
        auto details = MongoTest::details(database);
        // Built from the unique database name, so trees of different tests do not share an
        // identifier, while several roots within one test do.
        details->setConnectionId(QStringLiteral("mongo-tree-") + m_database);
        details->setAlias(QStringLiteral("Local"));
        auto root = QBDatabaseTreeEntry::create<MongoDBDatabaseTreeEntryServer>();
        root->setDbc(details);
        // An EXPECT, since ASSERT cannot be used in a function that returns a value. After a
        // failed load the root is still returned, and the test's own checks on its children fail
        // next.
        EXPECT_TRUE(mongoLoad(root));
        return root;
    }

    QString m_database;
};

} // namespace

TEST_F(MongoDBDatabaseTreeTest, TheServerListsTheNamedDatabaseOnlyAndExpandsItOnTheFirstLoad)
{
    // A neighbour whose name starts with the named one stays out.
    ASSERT_TRUE(MongoTest::seed(m_database + QStringLiteral("2"), QStringLiteral("items"), {QStringLiteral("{\"v\": 1}")}));
    // The details may spell the name in another case.
    auto details = MongoTest::details(m_database.toUpper());
    auto root = QBDatabaseTreeEntry::create<MongoDBDatabaseTreeEntryServer>();
    // The load has not been asked for yet. The display names checked next come from the details
    // alone and follow them as they change.
    root->setDbc(details);
    // Without an alias the host names the server.
    EXPECT_EQ(root->displayName(), details->host());
    details->setAlias(QStringLiteral("Local"));
    EXPECT_EQ(root->displayName(), QStringLiteral("Local"));
    details->setUsername(QStringLiteral("ann"));
    EXPECT_EQ(root->displayName(), QStringLiteral("Local (ann)"));
    // The test server has no accounts.
    details->setUsername(QString());
    // Stands in for the version until the first load has asked the server.
    EXPECT_EQ(root->details(), QStringLiteral("Loading version"));
    ASSERT_TRUE(mongoLoad(root));
    EXPECT_EQ(root->details(), QStringLiteral("MongoDB 7.0.0"));
    // One comparison covers two rules: the neighbour ending in "2" is left out, and the name is
    // spelled as the server has it, not in the capitals of the details.
    ASSERT_EQ(mongoNames(root), QStringList{m_database});
    // The child has details that name the database as the server does, so queries made from it do
    // not depend on the spelling the user typed.
    EXPECT_EQ(mongoChildren(root).first()->dbc()->database(), m_database);
    EXPECT_TRUE(mongoChildren(root).first()->expanded());
    EXPECT_EQ(root->allDatabaseNames(), QStringList{m_database});
    EXPECT_EQ(mongoMenuTitles(root->menu(nullptr)),
              (QStringList{QStringLiteral("New query"), QStringLiteral("-"), QStringLiteral("Connect..."), QStringLiteral("Disconnect"),
                           QStringLiteral("Close open connections"), QStringLiteral("-"), QStringLiteral("Refresh")}));
    // Later loads leave the expansion alone.
    ASSERT_TRUE(mongoLoad(root));
    // Expanding is a courtesy of the first load. Were it repeated, a refresh would open a database
    // the user had closed.
    EXPECT_FALSE(mongoChildren(root).first()->expanded());
}

TEST_F(MongoDBDatabaseTreeTest, AServerWithoutTheDatabaseShowsThePlaceholderWhichReloadsTheServer)
{
    // The name is not on the server, so filtering leaves nothing and the placeholder takes the
    // list's place.
    const auto root = loadedRoot(QStringLiteral("no_such_database_here"));
    ASSERT_EQ(mongoNames(root), QStringList{QStringLiteral("No databases")});
    // Holding this pointer keeps the old placeholder alive. A new one can then not reuse its
    // address, which makes the comparison of pointers below reliable.
    const QBDatabaseTreeEntryPointer none = mongoChildren(root).first();
    EXPECT_EQ(none->details(), QStringLiteral("Double click to create a database"));
    EXPECT_EQ(none->tableCellHeight(), 26);
    none->onDoubleClicked();
    // The server reloads after this call; its reload ends with a placeholder
    // of its own in place of this one (the load may start and end between
    // two looks, so its loading mark is no sign).
    EXPECT_TRUE(none->loadEntriesAsync(false));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !root->isLoadingAsync() && mongoChildren(root).value(0) != none; },
                                      std::chrono::seconds(30)));
    // The database is still missing after the reload, so a fresh placeholder with the same text is
    // expected.
    EXPECT_EQ(mongoNames(root), QStringList{QStringLiteral("No databases")});
}

TEST_F(MongoDBDatabaseTreeTest, CollectionsSortIgnoringCaseAndFieldsKeepTheCoresOrder)
{
    const auto root = loadedRoot(m_database);
    const QBDatabaseTreeEntryPointer database = mongoChildren(root).value(0);
    ASSERT_TRUE(database);
    // A false result means that no background load was started. The folder is there as soon as the
    // call returns, so nothing is waited for.
    EXPECT_FALSE(database->loadEntriesAsync(true));
    ASSERT_EQ(mongoNames(database), QStringList{QStringLiteral("Collections")});
    const QBDatabaseTreeEntryPointer collections = mongoChildren(database).first();
    EXPECT_TRUE(collections->expanded());
    // The folder works on the same database as its parent; without that name its listing would
    // have no database to ask about.
    EXPECT_EQ(collections->dbc()->database(), m_database);
    ASSERT_TRUE(mongoLoad(collections));
    EXPECT_EQ(mongoNames(collections), (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("zeta")}));

    const auto zeta = std::dynamic_pointer_cast<MongoDBDatabaseTreeEntryCollection>(mongoChild(collections, QStringLiteral("zeta")));
    ASSERT_TRUE(zeta);
    ASSERT_TRUE(mongoLoad(zeta));
    // "_id" leads although the seeded document did not mention it, and "b" stays ahead of "a" as
    // it was written. Sorting the fields by name would swap the last two.
    EXPECT_EQ(mongoNames(zeta), (QStringList{QStringLiteral("_id"), QStringLiteral("b"), QStringLiteral("a")}));
    const auto id = std::dynamic_pointer_cast<MongoDBDatabaseTreeEntryColumn>(mongoChildren(zeta).first());
    ASSERT_TRUE(id);
    EXPECT_TRUE(id->isPrimaryKey());
    // The path starts at the collection and leaves out the database and the folder, which are
    // steps of the tree and not of the collection's name.
    EXPECT_EQ(id->collectionPath(), QStringList{QStringLiteral("zeta")});
    // The key image on "_id" only.
    EXPECT_TRUE(mongoSameImage(id->image(), QStringLiteral("DatabaseTree-PK")));
    EXPECT_FALSE(std::dynamic_pointer_cast<MongoDBDatabaseTreeEntryColumn>(mongoChildren(zeta).at(1))->isPrimaryKey());
    EXPECT_TRUE(mongoSameImage(mongoChildren(zeta).at(1)->image(), QStringLiteral("DatabaseTree-Column")));
    EXPECT_TRUE(mongoSameImage(zeta->image(), QStringLiteral("DatabaseTree-Table")));
    EXPECT_TRUE(mongoSameImage(collections->image(), QStringLiteral("DatabaseTree-Folder")));

    // The menu opens the first 1,000 documents and exports by path.
    QMenu* menu = zeta->menu(nullptr);
    QAction* select = nullptr;
    QMenu* exportMenu = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == QStringLiteral("Select top 1,000 rows"))
            select = action;
        // The export submenu is recognised by being the action with a menu of its own, not by its
        // title.
        if (action->menu())
            exportMenu = action->menu();
    }
    ASSERT_TRUE(select);
    // The action carries the whole query as its data. Whoever handles the menu item needs no
    // access to the tree entry.
    const QBNoSQLFilter filter = select->data().value<QBNoSQLFilter>();
    EXPECT_EQ(filter.collectionPath(), QStringList{QStringLiteral("zeta")});
    EXPECT_EQ(filter.limit(), 1000u);
    ASSERT_TRUE(exportMenu);
    ASSERT_EQ(exportMenu->actions().size(), 2);
    EXPECT_EQ(exportMenu->actions().at(0)->text(), QStringLiteral("CSV..."));
    EXPECT_EQ(exportMenu->actions().at(1)->text(), QStringLiteral("JSON..."));
    // The export items carry the path as a plain list of strings, unlike the filter on the select
    // item.
    EXPECT_EQ(exportMenu->actions().at(0)->data().toStringList(), QStringList{QStringLiteral("zeta")});
    // The select action and the export submenu were found through this menu, so they are not used
    // after this line.
    delete menu;
    EXPECT_EQ(zeta->dragDropString(), QStringLiteral("zeta"));
}

TEST_F(MongoDBDatabaseTreeTest, TheArchiveRoundTripsEveryClassAndKey)
{
    const auto root = loadedRoot(m_database);
    const QBDatabaseTreeEntryPointer database = mongoChildren(root).value(0);
    ASSERT_TRUE(database);
    // The database fills its folder during the call, so the result needs no wait before first() is
    // used.
    database->loadEntriesAsync(true);
    const QBDatabaseTreeEntryPointer collections = mongoChildren(database).first();
    ASSERT_TRUE(mongoLoad(collections));
    ASSERT_TRUE(mongoLoad(mongoChild(collections, QStringLiteral("zeta"))));
    // A stored tree may still name an indexes folder.
    auto indexes = QBDatabaseTreeEntry::create<MongoDBDatabaseTreeEnteryCollectionIndexes>();
    indexes->setDisplayName(QStringLiteral("Indexes"));
    // Adopting links the folder to its parent, but does not by itself put it in the list these
    // tests read. The next lines copy the children, append the folder and set the list back,
    // because the helper returns a copy.
    QBDatabaseTreeLoading::adoptChild(indexes, mongoChild(collections, QStringLiteral("zeta")));
    auto zetaChildren = mongoChildren(mongoChild(collections, QStringLiteral("zeta")));
    zetaChildren.append(indexes);
    mongoChild(collections, QStringLiteral("zeta"))->setChildTreeEntries(zetaChildren);

    const QVariantMap archive = root->dictionaryRepresentation();
    // The details are passed in beside the archive, and the tree that is read takes its connection
    // from them.
    const QBDatabaseTreeEntryPointer read = QBDatabaseTreeEntry::treeEntryFromDictionaryRepresentation(archive, root->dbc());
    ASSERT_TRUE(read);
    // Archiving the tree a second time and comparing the whole maps covers all levels and keys at
    // once. The checks below then show that the classes came back as well, not just equal data.
    EXPECT_EQ(read->dictionaryRepresentation(), archive);
    EXPECT_EQ(read->className(), QStringLiteral("MongoDBDatabaseTreeEntryServer"));
    EXPECT_EQ(archive.value(QStringLiteral("internalDatabaseNames")).toStringList(), QStringList{m_database});
    // value(0) gives null for an empty list, so a lost child fails the ASSERT below and does not
    // crash the test.
    const QBDatabaseTreeEntryPointer readDatabase = mongoChildren(read).value(0);
    ASSERT_TRUE(std::dynamic_pointer_cast<MongoDBDatabaseTreeEntryDatabase>(readDatabase));
    EXPECT_EQ(readDatabase->dbc()->database(), m_database);
    const QBDatabaseTreeEntryPointer readZeta = mongoChild(mongoChildren(readDatabase).value(0), QStringLiteral("zeta"));
    ASSERT_TRUE(std::dynamic_pointer_cast<MongoDBDatabaseTreeEntryCollection>(readZeta));
    const auto readId = std::dynamic_pointer_cast<MongoDBDatabaseTreeEntryColumn>(mongoChildren(readZeta).value(0));
    ASSERT_TRUE(readId);
    EXPECT_TRUE(readId->isPrimaryKey());
    EXPECT_EQ(readId->columnName(), QStringLiteral("_id"));
    // The folder was appended after the fields, so finding it last also shows that the order of
    // the children survived.
    const QBDatabaseTreeEntryPointer readIndexes = mongoChildren(readZeta).last();
    ASSERT_TRUE(std::dynamic_pointer_cast<MongoDBDatabaseTreeEnteryCollectionIndexes>(readIndexes));
    EXPECT_EQ(readIndexes->dragDropString(), QStringLiteral("Indexes"));
    EXPECT_TRUE(mongoSameImage(readIndexes->image(), QStringLiteral("DatabaseTree-Folder")));
    // The folder is kept so that a stored tree can still be read, but it does nothing: no
    // children, no load and no menu.
    EXPECT_FALSE(readIndexes->canHaveChildren());
    EXPECT_FALSE(readIndexes->loadEntriesAsync(true));
    EXPECT_FALSE(readIndexes->hasMenu());
}

TEST_F(MongoDBDatabaseTreeTest, SearchCopiesComeFromTheCachedCollections)
{
    // Four names on top of the three from the fixture make the seven expected below. They are
    // chosen for the sorting checks: a dotted name, and two whose numbers have different lengths.
    for (const QString& name : {QStringLiteral("t10"), QStringLiteral("a.b"), QStringLiteral("t9"), QStringLiteral("zz")})
        ASSERT_TRUE(MongoTest::seed(m_database, name, {QStringLiteral("{\"v\": 1}")}));
    const auto root = loadedRoot(m_database);
    const auto database = std::dynamic_pointer_cast<MongoDBDatabaseTreeEntryDatabase>(mongoChildren(root).value(0));
    ASSERT_TRUE(database);
    QBError error;
    EXPECT_GE(database->updateSearchResults(&error), 7);
    EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    // The cache writes on a queue of its own.
    MorrowTest::waitUntil([&] { return database->searchResults().size() >= 7; }, std::chrono::seconds(10));
    const QList<QVariantMap> cached = database->searchResults();
    // ASSERT, because first() below needs an element and the wait above may have run out
    // unnoticed.
    ASSERT_FALSE(cached.isEmpty());
    // A QVariantMap returns its keys sorted, so this list is alphabetical whatever order they were
    // inserted in.
    EXPECT_EQ(cached.first().keys(), (QStringList{QStringLiteral("objectName"), QStringLiteral("type")}));
    EXPECT_EQ(cached.first().value(QStringLiteral("type")).toString(), QStringLiteral("COLLECTION"));

    // An empty search text matches everything, so this copy holds all the collections.
    const QBDatabaseTreeEntryPointer copy = database->copyWithSearchResults(QString(), {}, 1, true);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->expanded());
    const QStringList names = mongoNames(copy);
    // The dotted name comes last although "a" would sort first, so names with a dot are placed
    // after the plain ones.
    EXPECT_EQ(names.last(), QStringLiteral("a.b"));
    // Numbers within names count by value: 9 comes before 10. A comparison letter by letter would
    // put "t10" first, as "1" is less than "9".
    EXPECT_LT(names.indexOf(QStringLiteral("t9")), names.indexOf(QStringLiteral("t10")));
    // Without a match there is no copy at all, rather than an empty database entry.
    EXPECT_FALSE(database->copyWithSearchResults(QStringLiteral("nothing-like-this"), {}, 1, true));

    // Searching from the server gives a copy that keeps the level of the database, with "t10" as
    // the one collection containing "t1".
    const QBDatabaseTreeEntryPointer serverCopy = root->copyWithSearchResults(QStringLiteral("t1"), {}, 1, true);
    ASSERT_TRUE(serverCopy);
    EXPECT_EQ(mongoNames(mongoChildren(serverCopy).value(0)), QStringList{QStringLiteral("t10")});

    MorrowMetadataObject column;
    column.objectType = 8;
    column.name = QStringLiteral("_id");
    column.tableName = QStringLiteral("zeta");
    // The test has loaded no fields into the tree, so this entry is made from the names in the
    // metadata object. It must still know its collection and that "_id" is the key, just as a
    // loaded field does.
    const auto hit = std::dynamic_pointer_cast<MongoDBDatabaseTreeEntryColumn>(root->treeEntryForMetadataObject(column));
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->isPrimaryKey());
    EXPECT_TRUE(hit->isSearchResult());
    EXPECT_EQ(hit->collectionPath(), QStringList{QStringLiteral("zeta")});
}

// The parameter chooses the palette and goes straight to the screenshot theme.
class MongoDBTreeScreenshot : public ::testing::TestWithParam<bool> {};

TEST_P(MongoDBTreeScreenshot, TheTreeOpenOnACollectionAndAServerWithoutDatabases)
{
    registerMorrowMongoDBCore();
    registerMorrowMongoDBUI();
    MORROW_REQUIRE_SERVER(MongoTest::kServerVariable);
    const MorrowTest::EditorScreenshotTheme theme(GetParam(), false);
    const QString database = MongoTest::uniqueDatabase(QStringLiteral("shot"));
    ASSERT_TRUE(MongoTest::seed(database, QStringLiteral("orders"), {QStringLiteral("{\"customer\": \"ann\", \"total\": 12.5}")}));
    ASSERT_TRUE(MongoTest::seed(database, QStringLiteral("customers"), {QStringLiteral("{\"name\": \"ann\"}")}));
    // The factory is static and stays set after this test. It returns a new controller on each
    // call and keeps no hold on it.
    SQLDocument::setTabFactory([] { return new QBQueryTabViewController(); });
    // The first pass shows the seeded database opened down to its fields, the second a server
    // whose named database does not exist.
    for (const QString& named : {database, QStringLiteral("no_such_database_here")}) {
        auto dbc = MongoTest::details(named);
        dbc->setAlias(QStringLiteral("Local MongoDB"));
        // The identifier differs between the passes, so the second window is not taken for a
        // connection of the first.
        dbc->setConnectionId(QStringLiteral("mongo-shot-") + named);
        QBDocumentController controller;
        Document* document = controller.newDocument();
        document->openDBC(dbc);
        document->window()->resize(1100, 640);
        document->window()->show();
        QBDatabaseTreeViewController* tree = document->databaseTreeViewController();
        ASSERT_TRUE(tree);
        QBDatabaseTreeModel* model = tree->treeWrapperViewController()->treeModel();
        const auto open = [&](const QBDatabaseTreeEntryPointer& entry) { return MorrowTest::expandInTree(tree, entry); };
        // The root appears once the event loop has run, so it cannot be read right after the
        // connection is opened.
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !model->rootEntries().isEmpty(); }, std::chrono::seconds(20)));
        const QBDatabaseTreeEntryPointer root = model->rootEntries().first();
        ASSERT_TRUE(open(root));
        if (named == database) {
            // Each level has to be open before the next can be looked up, because its children
            // exist only after their load. A missing child gives null.
            const QBDatabaseTreeEntryPointer shop = mongoChild(root, database);
            ASSERT_TRUE(open(shop));
            const QBDatabaseTreeEntryPointer collections = mongoChildren(shop).value(0);
            ASSERT_TRUE(open(collections));
            ASSERT_TRUE(open(mongoChild(collections, QStringLiteral("orders"))));
        }
        // Lets the rows opened last be laid out and painted before the grab.
        MorrowTest::pumpEvents(std::chrono::milliseconds(150));
        const QString name = named == database ? QStringLiteral("mongodb-tree-expanded") : QStringLiteral("mongodb-tree-no-databases");
        EXPECT_TRUE(document->window()->grab().save(MorrowTest::screenshotPath(name + theme.suffix())));
        document->window()->close();
    }
    // There is no fixture to clean up here, so the test waits for running work and empties the
    // pool itself.
    MorrowTest::waitUntil([] { return MorrowDatabaseConnectionPool::runsInFlight() == 0; }, std::chrono::seconds(20));
    MorrowDatabaseConnectionPool::releaseAllConnections();
}

// Bool() supplies false and true, so the test runs once for each palette.
INSTANTIATE_TEST_SUITE_P(Palettes, MongoDBTreeScreenshot, ::testing::Bool());

namespace {

// The errors reported meanwhile, as "domain code".
class MongoReportedErrors : public MorrowTest::LogCapture {
public:
    // Reports can come from a thread other than the one reading the list, so both sides take the
    // mutex.
    bool logError(QBLogHelper&, const QBError& error, const std::optional<QVariantMap>&) override
    {
        std::lock_guard guard(m_errorMutex);
        // Domain and code are joined into one string, such as "mongodb.databaseTree.loadColumns
        // 13". A test can then count one exact kind of failure and ignore unrelated reports.
        m_errors.append(QStringLiteral("%1 %2").arg(error.domain()).arg(error.code()));
        return true;
    }
    QStringList errors() const
    {
        std::lock_guard guard(m_errorMutex);
        // Returns a copy made under the lock, so the caller can count in it while further errors
        // arrive.
        return m_errors;
    }

private:
    mutable std::mutex m_errorMutex;
    QStringList m_errors;
};

// Looks at the class name and accepts null, so it can be used on a lookup that found nothing.
bool mongoIsErrorEntry(const QBDatabaseTreeEntryPointer& entry)
{
    return entry && entry->className() == QStringLiteral("QBDatabaseTreeEntryErrorDetails");
}

} // namespace

// Against a scripted server that refuses: what the JS test server never does.
TEST(MongoDBTreeFailures, RefusedListingsAndFieldLoadsShowAndReportTheirErrors)
{
    registerMorrowMongoDBCore();
    registerMorrowMongoDBUI();
    MONGO_REQUIRE_SCRIPTED_SERVERS();
    MongoTest::ScriptedMongo server;
    ASSERT_TRUE(server.start({QStringLiteral("tree_refusals")}));
    // Has to exist before the first load, or an early failure would go unrecorded.
    MongoReportedErrors reported;
    const auto details = server.details();
    // A new identifier on each run keeps connections and cached names of other tests away from
    // this scripted server.
    details->setConnectionId(QUuid::createUuid().toString(QUuid::WithoutBraces));
    // The folder is built on its own, without a server or database entry above it. It needs no
    // more than its details to list.
    auto collections = QBDatabaseTreeEntry::create<MongoDBDatabaseTreeEntryCollections>();
    collections->setDbc(details);
    ASSERT_TRUE(mongoLoad(collections));
    ASSERT_EQ(mongoNames(collections), (QStringList{QStringLiteral("flaky"), QStringLiteral("refused")}));

    // A first load that fails shows one error entry and reports it once, with the server's code.
    const QBDatabaseTreeEntryPointer refused = mongoChild(collections, QStringLiteral("refused"));
    // True although the server refuses: a failed first load ends with an error entry as its child,
    // and that satisfies the helper.
    ASSERT_TRUE(mongoLoad(refused));
    ASSERT_EQ(mongoChildren(refused).size(), 1);
    EXPECT_TRUE(mongoIsErrorEntry(mongoChildren(refused).first()));
    // The exact count matters, as a failure reported twice would go unseen if the test just looked
    // for the text.
    EXPECT_EQ(reported.errors().count(QStringLiteral("mongodb.databaseTree.loadColumns 13")), 1) << MongoTest::text(reported.errors().join(u','));

    // A refresh that fails after a good load leaves the collection without children.
    const QBDatabaseTreeEntryPointer flaky = mongoChild(collections, QStringLiteral("flaky"));
    ASSERT_TRUE(mongoLoad(flaky));
    EXPECT_EQ(mongoNames(flaky), (QStringList{QStringLiteral("_id"), QStringLiteral("a")}));
    // The same call as before, but this time the server refuses.
    ASSERT_TRUE(mongoLoad(flaky));
    // The old fields must not linger, and no error entry replaces them. The load above returned
    // true, so the children are an empty list and not an unset one.
    EXPECT_TRUE(mongoChildren(flaky).isEmpty()) << MongoTest::text(mongoNames(flaky).join(u','));
    // Two in all: one from "refused" and one from this second load of "flaky".
    EXPECT_EQ(reported.errors().count(QStringLiteral("mongodb.databaseTree.loadColumns 13")), 2);

    // A refused collection listing.
    const auto brokenDetails = server.details();
    // The same connection with another database name, so the refusal below concerns the listing
    // and not the connecting.
    brokenDetails->setConnectionId(details->connectionId());
    brokenDetails->setDatabase(QStringLiteral("broken"));
    auto broken = QBDatabaseTreeEntry::create<MongoDBDatabaseTreeEntryCollections>();
    broken->setDbc(brokenDetails);
    ASSERT_TRUE(mongoLoad(broken));
    ASSERT_EQ(mongoChildren(broken).size(), 1);
    EXPECT_TRUE(mongoIsErrorEntry(mongoChildren(broken).first()));
    // A refused listing is reported under a domain of its own, so it does not add to the field
    // loads counted above.
    EXPECT_EQ(reported.errors().count(QStringLiteral("mongodb.databaseTree.loadCollections 13")), 1)
        << MongoTest::text(reported.errors().join(u','));
    MorrowTest::waitUntil([] { return MorrowDatabaseConnectionPool::runsInFlight() == 0; }, std::chrono::seconds(20));
    MorrowDatabaseConnectionPool::releaseAllConnections();
}

// In a real main window: the menu item, a Ctrl+double-click and Ctrl+Down
// on a collection each open a NoSQL tab of its first 1,000 documents, which runs.
TEST_F(MongoDBDatabaseTreeTest, SelectTopRowsAndCtrlDoubleClickOpenARunningNoSQLTab)
{
    auto dbc = MongoTest::details(m_database);
    dbc->setAlias(QStringLiteral("Local MongoDB"));
    dbc->setConnectionId(QStringLiteral("mongo-tabs-") + m_database);
    QBDocumentController controller;
    Document* document = controller.newDocument();
    // Opening the connection fills the tree later, through the event loop. The test then walks
    // down level by level, as children can be found only after their parent has loaded.
    document->openDBC(dbc);
    document->window()->resize(1100, 640);
    document->window()->show();
    QBDatabaseTreeViewController* tree = document->databaseTreeViewController();
    ASSERT_TRUE(tree);
    QBDatabaseTreeModel* model = tree->treeWrapperViewController()->treeModel();
    const auto open = [&](const QBDatabaseTreeEntryPointer& entry) { return MorrowTest::expandInTree(tree, entry); };
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !model->rootEntries().isEmpty(); }, std::chrono::seconds(20)));
    const QBDatabaseTreeEntryPointer root = model->rootEntries().first();
    ASSERT_TRUE(open(root));
    const QBDatabaseTreeEntryPointer database = mongoChild(root, m_database);
    ASSERT_TRUE(open(database));
    const QBDatabaseTreeEntryPointer collections = mongoChildren(database).value(0);
    ASSERT_TRUE(open(collections));
    const QBDatabaseTreeEntryPointer zeta = mongoChild(collections, QStringLiteral("zeta"));
    ASSERT_TRUE(zeta);
    const QModelIndex row = model->indexForEntry(zeta.get());
    // The row is made both selected and current, since the mouse and keyboard ways below act on
    // the view's state and not on an entry passed to them.
    tree->outlineView()->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    tree->outlineView()->setCurrentIndex(row);

    // The window's NoSQL tabs on zeta (the empty first tab of the window does not count).
    const auto zetaTabs = [&] {
        QList<QBNoSQLTabViewController*> tabs;
        for (TabDocument* tab : document->mainTabController()->tabDocuments()) {
            auto* noSQL = qobject_cast<NoSQLDocument*>(tab);
            // A tab of another kind gives null here and is skipped, as is a NoSQL tab whose filter
            // names another collection.
            QBNoSQLTabViewController* controller = noSQL ? noSQL->noSQLTabViewController() : nullptr;
            if (controller && controller->filter().collectionPath() == QStringList{QStringLiteral("zeta")})
                tabs.append(controller);
        }
        return tabs;
    };
    // Each way adds one tab on zeta with a limit of 1,000, shown, that ran.
    const auto opensARunningTab = [&](const std::function<void()>& act) {
        // Returns an empty string on success and otherwise the reason, because ASSERT cannot be
        // used in a lambda that returns a value. Comparing the result with an empty string then
        // prints the step that failed.
        const qsizetype before = zetaTabs().size();
        act();
        if (!MorrowTest::waitUntil([&] { return zetaTabs().size() == before + 1; }, std::chrono::seconds(10)))
            return std::string("no new NoSQL tab on zeta");
        // Relies on the new tab being listed after the older ones on the same collection.
        QBNoSQLTabViewController* tab = zetaTabs().last();
        // Having no run in progress is also true of a tab that never started, so results are
        // required as well.
        if (!MorrowTest::waitUntil([&] { return tab->hasResults() && !tab->isRunning(); }, std::chrono::seconds(20)))
            return std::string("the tab did not run");
        if (tab->filter().limit() != 1000u)
            return std::string("another limit");
        if (document->mainTabController()->selectedTabViewController() != tab)
            return std::string("the tab is not shown");
        return std::string();
    };

    QMenu* menu = zeta->menu(tree);
    QAction* select = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("Select top 1,000 rows"))
            select = action;
    ASSERT_TRUE(select);
    ASSERT_TRUE(select->isEnabled());
    // The action is performed through the menu routing with the window as its target, without
    // showing the menu.
    EXPECT_EQ(opensARunningTab([&] { QBDatabaseTreeMenuRouting::performAction(select, document->window()); }), std::string());
    // Deleted once the tab has opened and run, because the routing still reads the action before
    // that.
    delete menu;

    QWidget* viewport = tree->outlineView()->viewport();
    // visualRect gives viewport coordinates, so the mouse events below are sent to the viewport
    // and not to the view.
    const QPoint centre = tree->outlineView()->visualRect(row).center();
    // Counts the view's own signal, to show that the sequence below amounts to exactly one
    // double-click.
    QSignalSpy doubleClicked(tree->outlineView(), &QTreeView::doubleClicked);
    // As the window system delivers it: press, release, double-click, release,
    // the first press toggling the selected row off.
    const auto ctrlDoubleClick = [&] {
        QTest::mousePress(viewport, Qt::LeftButton, Qt::ControlModifier, centre);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::ControlModifier, centre);
        // Only this event is built by hand. It needs the global position as well, which is mapped
        // from the same point.
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(centre), QPointF(viewport->mapToGlobal(centre)), Qt::LeftButton,
                                Qt::LeftButton, Qt::ControlModifier);
        QApplication::sendEvent(viewport, &doubleClick);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::ControlModifier, centre);
    };
    EXPECT_EQ(opensARunningTab(ctrlDoubleClick), std::string());
    EXPECT_EQ(doubleClicked.size(), 1);
    tree->outlineView()->setFocus();
    // The Ctrl presses above may have left the row unselected, so it is selected afresh. The index
    // is asked for again, since a plain model index should not be kept while the model can change.
    tree->outlineView()->selectionModel()->select(model->indexForEntry(zeta.get()),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(opensARunningTab([&] { QTest::keyClick(tree->outlineView(), Qt::Key_Down, Qt::ControlModifier); }), std::string());
    // The application keeps the last event's modifiers: a Ctrl left held
    // would make the next test's selections toggle.
    QTest::keyRelease(tree->outlineView(), Qt::Key_Control);
    // Makes a modifier left behind fail here, where its cause is, and not in a later test.
    EXPECT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
    document->window()->close();
}

// In a real main window: "New query" on the server opens a query tab and
// "Refresh" on the server and on a collection reloads them; both ask the
// details for their completion helper, which MongoDB's answer with none.
TEST_F(MongoDBDatabaseTreeTest, NewQueryAndRefreshFromTheMenusInAMainWindow)
{
    auto dbc = MongoTest::details(m_database);
    dbc->setAlias(QStringLiteral("Local MongoDB"));
    dbc->setConnectionId(QStringLiteral("mongo-menus-") + m_database);
    // Asked directly first, so that a failure here is not mistaken for a fault in the menu actions
    // that rely on the same answer.
    EXPECT_FALSE(dbc->sharedAutocompleteHelper());
    // "New query" makes its tab through this factory, so it has to be set before the action runs.
    SQLDocument::setTabFactory([] { return new QBQueryTabViewController(); });
    QBDocumentController controller;
    Document* document = controller.newDocument();
    document->openDBC(dbc);
    document->window()->resize(1100, 640);
    document->window()->show();
    QBDatabaseTreeViewController* tree = document->databaseTreeViewController();
    ASSERT_TRUE(tree);
    QBDatabaseTreeModel* model = tree->treeWrapperViewController()->treeModel();
    const auto open = [&](const QBDatabaseTreeEntryPointer& entry) { return MorrowTest::expandInTree(tree, entry); };
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !model->rootEntries().isEmpty(); }, std::chrono::seconds(20)));
    const QBDatabaseTreeEntryPointer root = model->rootEntries().first();
    ASSERT_TRUE(open(root));
    const QBDatabaseTreeEntryPointer database = mongoChild(root, m_database);
    ASSERT_TRUE(open(database));
    const QBDatabaseTreeEntryPointer collections = mongoChildren(database).value(0);
    ASSERT_TRUE(open(collections));
    const QBDatabaseTreeEntryPointer zeta = mongoChild(collections, QStringLiteral("zeta"));
    ASSERT_TRUE(open(zeta));

    // Sets both the selection and the current row, as a click on the entry would.
    const auto select = [&](const QBDatabaseTreeEntryPointer& entry) {
        const QModelIndex row = model->indexForEntry(entry.get());
        tree->outlineView()->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        tree->outlineView()->setCurrentIndex(row);
    };
    // Runs the menu item of that title on the selected entry.
    const auto perform = [&](const QBDatabaseTreeEntryPointer& entry, const QString& title) {
        select(entry);
        // The menu is made anew for each action, so its items reflect the entry's present state.
        QMenu* menu = entry->menu(tree);
        bool ran = false;
        for (QAction* action : menu->actions()) {
            // An item that is missing or disabled leaves the result false, and the ASSERT around
            // the call fails. An action that silently did nothing would otherwise look like a
            // refresh that had no effect.
            if (action->text() == title && action->isEnabled()) {
                QBDatabaseTreeMenuRouting::performAction(action, document->window());
                ran = true;
            }
        }
        delete menu;
        return ran;
    };

    // Counted beforehand because the window may already have a first tab.
    const qsizetype tabsBefore = document->mainTabController()->tabDocuments().size();
    ASSERT_TRUE(perform(root, QStringLiteral("New query")));
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return document->mainTabController()->tabDocuments().size() == tabsBefore + 1; },
                                      std::chrono::seconds(10)));

    // A field added meanwhile shows after the collection's refresh.
    ASSERT_TRUE(MongoTest::seed(m_database, QStringLiteral("zeta"), {QStringLiteral("{\"added\": 1}")}));
    // The collection now holds two documents with different fields. "added" is in the second one
    // only, so the refresh has to gather names beyond the first document.
    ASSERT_TRUE(perform(zeta, QStringLiteral("Refresh")));
    // Waits for the new name and not just for the loading mark, which is also off before the
    // refresh has begun.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return !zeta->isLoadingAsync() && mongoNames(zeta).contains(QStringLiteral("added")); },
                                      std::chrono::seconds(20)))
        << MongoTest::text(mongoNames(zeta).join(u','));

    // The refresh's end: the server's entries made anew.
    const QBDatabaseTreeEntryPointer listedBefore = mongoChildren(root).value(0);
    // The entry listed before is still held, so a new one cannot have its address, and a changed
    // pointer proves that the list was rebuilt.
    ASSERT_TRUE(perform(root, QStringLiteral("Refresh")));
    EXPECT_TRUE(MorrowTest::waitUntil(
        [&] { return !root->isLoadingAsync() && !mongoChildren(root).isEmpty() && mongoChildren(root).value(0) != listedBefore; },
        std::chrono::seconds(20)));
    EXPECT_EQ(mongoNames(root), QStringList{m_database});
    document->window()->close();
}

namespace {

// Keeps the files it was asked to show instead of opening a file browser.
class MongoRevealRecorder : public QBGridFileServices {
public:
    // Installed as the shared service while it lives, and replaced by null afterwards. It has to
    // exist before an export starts, and two must not overlap.
    MongoRevealRecorder() { QBGridFileServices::setShared(this); }
    ~MongoRevealRecorder() override { QBGridFileServices::setShared(nullptr); }
    void revealInFileViewer(const QString& path) override { revealed.append(path); }
    QStringList revealed;
};

} // namespace

TEST_F(MongoDBDatabaseTreeTest, AJSONExportWritesEachDocumentAsTheJSONViewShowsIt)
{
    // The long 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold; a detour
    // through one would give 9007199254740992. The two documents have no field in common but
    // "_id", which shows how absent fields are written.
    ASSERT_TRUE(MongoTest::seed(
        m_database, QStringLiteral("docs"),
        {QStringLiteral("{\"_id\": {\"$oid\": \"65a1b2c3d4e5f60718293a4b\"}, \"n\": {\"a\": [1, {\"b\": \"c\"}]}, "
                        "\"when\": {\"$date\": \"2024-01-01T00:00:00Z\"}, \"big\": {\"$numberLong\": \"9007199254740993\"}}"),
         QStringLiteral("{\"_id\": {\"$oid\": \"65a1b2c3d4e5f60718293a4c\"}, \"other\": \"x\"}")}));
    MongoRevealRecorder files;
    // The panel is never shown. It is there because the helper is built on one.
    QBDatabaseTreeViewController panel;
    QBDatabaseTreeContextHelper helper(&panel);
    // The folder and the exported file are removed when this object goes out of scope, so the file
    // has to be read before the test ends.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("docs.json"));
    // Set up before the export starts, so that the signal cannot be missed.
    QSignalSpy finished(&helper, &QBDatabaseTreeContextHelper::backgroundActionFinished);
    helper.beginExportTableAsJSON({QStringLiteral("docs")}, MongoTest::details(m_database), file);
    // The wait needs a signal that arrives after it has begun, so this also relies on the export
    // finishing through the event loop and not inside the call above.
    ASSERT_TRUE(finished.wait(20000));
    // Exactly one path, the requested one, was to be shown to the user.
    ASSERT_EQ(files.revealed, QStringList{file});
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // Text that does not parse gives an empty array. The size check below then fails and prints
    // what was written.
    const QJsonArray documents = QJsonDocument::fromJson(bytes).array();
    ASSERT_EQ(documents.size(), 2) << bytes.toStdString();
    const QJsonObject first = documents.at(0).toObject();
    // Nested values stay JSON, ids and dates keep their extended form, a long stays exact.
    EXPECT_EQ(first.value(QStringLiteral("_id")).toObject().value(QStringLiteral("$oid")).toString(),
              QStringLiteral("65a1b2c3d4e5f60718293a4b"));
    EXPECT_EQ(first.value(QStringLiteral("n")).toObject().value(QStringLiteral("a")).toArray().at(1).toObject().value(QStringLiteral("b")),
              QStringLiteral("c"));
    EXPECT_TRUE(first.value(QStringLiteral("when")).toObject().contains(QStringLiteral("$date"))) << bytes.toStdString();
    // Searched in the raw bytes, so that the test's own JSON reading cannot round the number and
    // hide or cause a difference.
    EXPECT_TRUE(bytes.contains("9007199254740993")) << bytes.toStdString();
    EXPECT_FALSE(first.contains(QStringLiteral("other")));
    // A field a document does not have is absent, not null.
    const QJsonObject second = documents.at(1).toObject();
    // keys() returns the names sorted, so this compares which fields exist and not their order in
    // the file.
    EXPECT_EQ(second.keys(), (QStringList{QStringLiteral("_id"), QStringLiteral("other")}));
}

namespace {

// Each document of the collection as the server holds it (its BSON bytes,
// fields in their order), in natural order.
QList<QByteArray> storedDocuments(const QString& database, const QString& collection)
{
    // Reads through libmongoc directly and not through the program's own client, so a conversion
    // there cannot mask a difference between the stored documents.
    QList<QByteArray> found;
    const QByteArray uri = "mongodb://" + MorrowTest::serverAddress(MongoTest::kServerVariable).toUtf8();
    mongoc_client_t* client = mongoc_client_new(uri.constData());
    // A null client means that the address could not be read. The empty list makes the caller's
    // size check fail.
    if (!client)
        return found;
    mongoc_collection_t* handle = mongoc_client_get_collection(client, database.toUtf8().constData(), collection.toUtf8().constData());
    // An empty filter matches all documents of the collection.
    bson_t filter = BSON_INITIALIZER;
    mongoc_cursor_t* cursor = mongoc_collection_find_with_opts(handle, &filter, nullptr, nullptr);
    const bson_t* document = nullptr;
    // The document belongs to the cursor and is valid just until the next step, so its bytes are
    // copied at once.
    while (mongoc_cursor_next(cursor, &document))
        found.append(QByteArray(reinterpret_cast<const char*>(bson_get_data(document)), int(document->len)));
    bson_error_t error;
    // The loop ends in the same way after the last document and after an error. Without this check
    // a broken read would pass for a shorter collection.
    EXPECT_FALSE(mongoc_cursor_error(cursor, &error)) << error.message;
    // The cursor and the collection depend on the client, so the client is destroyed last.
    mongoc_cursor_destroy(cursor);
    bson_destroy(&filter);
    mongoc_collection_destroy(handle);
    mongoc_client_destroy(client);
    return found;
}

} // namespace

// A collection's JSON export loaded into a fresh collection gives back the
// same documents, byte for byte: ids, and sub-documents in their field
// order, which the server compares them by (an equality match on a
// sub-document, or a sub-document _id, finds only the same order). The test
// server takes no sub-document as _id, so the order is shown on fields.
TEST_F(MongoDBDatabaseTreeTest, AJSONExportLoadsBackAsTheSameDocumentsIdsIncluded)
{
    // The sub-document fields stand against the alphabet: "zone" before "area", "y" before "b",
    // "q" before "c". A step that went through a sorted map would change the bytes and fail the
    // comparison at the end.
    ASSERT_TRUE(MongoTest::seed(
        m_database, QStringLiteral("keyed"),
        {QStringLiteral("{\"_id\": {\"$oid\": \"65a1b2c3d4e5f60718293a4b\"}, \"name\": \"x\", \"key\": {\"zone\": 3, \"area\": \"b\"}, \"sub\": {\"y\": 1, \"b\": [2, {\"q\": 1, \"c\": 0}]}}"),
         QStringLiteral("{\"_id\": {\"$oid\": \"65a1b2c3d4e5f60718293a4c\"}, \"z\": 1, \"a\": {\"$numberLong\": \"9007199254740993\"}}")}));
    MongoRevealRecorder files;
    QBDatabaseTreeViewController panel;
    QBDatabaseTreeContextHelper helper(&panel);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("keyed.json"));
    QSignalSpy finished(&helper, &QBDatabaseTreeContextHelper::backgroundActionFinished);
    helper.beginExportTableAsJSON({QStringLiteral("keyed")}, MongoTest::details(m_database), file);
    ASSERT_TRUE(finished.wait(20000));
    ASSERT_EQ(files.revealed, QStringList{file});
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray exported = written.readAll();

    // The file read as extended JSON (libbson keeps the order it reads),
    // each document inserted as it is.
    const QByteArray wrapped = "{\"all\": " + exported + "}";
    bson_error_t error;
    // The export is an array at the top level. Wrapped as {"all": [...]} it becomes one document
    // whose array can be looked up by name. The length is passed along, so the text needs no
    // terminator.
    bson_t* all = bson_new_from_json(reinterpret_cast<const uint8_t*>(wrapped.constData()), wrapped.size(), &error);
    ASSERT_TRUE(all) << error.message << ": " << exported.toStdString();
    QStringList texts;
    bson_iter_t iter;
    bson_iter_t child;
    // The steps depend on each other from left to right: the field has to be found and be an array
    // before the child iterator can enter it.
    ASSERT_TRUE(bson_iter_init_find(&iter, all, "all") && BSON_ITER_HOLDS_ARRAY(&iter) && bson_iter_recurse(&iter, &child));
    while (bson_iter_next(&child)) {
        uint32_t length = 0;
        const uint8_t* data = nullptr;
        bson_iter_document(&child, &length, &data);
        bson_t document;
        // The static document is a view onto the bytes of the parsed file, not a copy. It needs no
        // destroy of its own, and the parsed file must stay alive until the loop is done.
        ASSERT_TRUE(bson_init_static(&document, data, length));
        // Canonical extended JSON spells out the number types, so a 32-bit and a 64-bit integer
        // stay apart when the text is inserted again. The string is allocated by libbson and freed
        // with bson_free once it has been copied.
        char* json = bson_as_canonical_extended_json(&document, nullptr);
        texts.append(QString::fromUtf8(json));
        bson_free(json);
    }
    bson_destroy(all);
    ASSERT_EQ(texts.size(), 2) << exported.toStdString();
    ASSERT_TRUE(MongoTest::seed(m_database, QStringLiteral("copy"), texts));

    const QList<QByteArray> original = storedDocuments(m_database, QStringLiteral("keyed"));
    // Checked before the comparison, because two empty lists would be equal and prove nothing.
    ASSERT_EQ(original.size(), 2);
    // Comparing BSON bytes covers the values, their types and the order of the fields at every
    // depth, as well as the order of the two documents.
    EXPECT_EQ(storedDocuments(m_database, QStringLiteral("copy")), original) << exported.toStdString();
}
