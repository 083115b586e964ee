// The outline over tree entries, the tree search and its scopes, and a
// screenshot of the tree panel.
#include "Tree/TreeTestSupport.h"

#include <QBSharedOSX/ConnectionWindow/MorrowSSHDelegateHelper.h>
#include <QBSharedOSX/ConnectionWindow/MorrowSSHDelegateHelperProtocol.h>
#include <QBSharedOSX/Documents/MorrowAppStateHelper.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeCellView.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeModel.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeScopeTabViewController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeWrapperViewController.h>
#include <QBSharedOSX/Tree/QBScopeSearchField.h>

#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/Metadata/MorrowMetadataStore.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <MorrowTestSupport.h>

#include <QApplication>
#include <QDir>
#include <QMimeData>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QUuid>

#include <gtest/gtest.h>

#include <thread>

namespace {

// The entry gets the names it will hand out when it loads, but no children yet. A test that wants
// an entry already loaded sets childTreeEntries itself, and one that wants to hold the load back
// assigns a gate before the load starts.
std::shared_ptr<GatedEntry> gatedEntry(const QString& name, const QStringList& children, std::shared_ptr<MorrowDBC> dbc)
{
    auto entry = QBDatabaseTreeEntry::create<GatedEntry>();
    entry->setDisplayName(name);
    entry->childNames = children;
    entry->setDbc(std::move(dbc));
    return entry;
}

// Goes one level deep and keeps the model's row order, so comparing the list checks the number of
// rows, their order and their texts together. An invalid parent gives the top-level rows.
QStringList childRows(QAbstractItemModel* model, const QModelIndex& parent)
{
    QStringList rows;
    for (int row = 0; row < model->rowCount(parent); ++row)
        rows.append(model->index(row, 0, parent).data().toString());
    return rows;
}

// Googletest builds a new fixture object for each test, so rows, selection and restored roots do
// not carry over from one panel to the next. What SetUp changes beyond m_panel is shared by the
// process.
class TreeOutlineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved trees name their entry classes as text, such as "GatedEntry", so the test classes
        // must be known by name before a test restores one.
        registerTreeTestClasses();
        MorrowAppStateHelper::sharedInstance().setSavingEnabled(false);
        // The panel gets a size but is not shown here. Tests that need a real window or keyboard
        // focus show it themselves.
        m_panel.resize(320, 600);
    }
    QBDatabaseTreeWrapperViewController& wrapper() { return *m_panel.treeWrapperViewController(); }

    QBDatabaseTreeViewController m_panel;
};

} // namespace

// The gate holds the load in flight, so the spinner can be looked at before and after the row
// opens. In the child names, "*beta" stands for a child saved as expanded: its row reads "beta"
// and it opens without being asked, while "alpha" stays closed.
TEST_F(TreeOutlineTest, ExpandingDuringALoadShowsTheSpinnerAndReopensSavedRows)
{
    auto dbc = std::make_shared<TreeTestDBC>();
    auto root = gatedEntry(QStringLiteral("server"), {QStringLiteral("alpha"), QStringLiteral("*beta")}, dbc);
    // Set before the load starts. Without it the load could finish before the spinner is checked,
    // and the test would depend on timing.
    root->gate = std::make_shared<LoadGate>();
    root->setDelegate(wrapper().entryDelegate());
    wrapper().setDatabaseTreeEntries({root});
    wrapper().reloadData();
    QBDatabaseTreeModel* model = wrapper().treeModel();
    QBOutlineView* outline = wrapper().databaseOutlineView();
    // This index is kept for the whole test although a plain QModelIndex does not follow rows that
    // move. That works because root stays the one top-level row while its children come in beneath
    // it.
    const QModelIndex rootIndex = model->indexForEntry(root.get());

    // Collapsed, the load shows no spinner.
    EXPECT_TRUE(root->loadEntriesAsync(false));
    // There is no event to wait for when something must not happen, so the loop runs for a short
    // fixed time to let a wrongly shown spinner appear.
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    EXPECT_FALSE(rootIndex.data(QBDatabaseTreeModel::SpinnerRole).toBool());
    // Expanding joins the load already in flight. The flag and the spinner are checked with no
    // events pumped in between, so both must change within this call.
    outline->expand(rootIndex);
    EXPECT_TRUE(root->expanded());
    EXPECT_TRUE(rootIndex.data(QBDatabaseTreeModel::SpinnerRole).toBool());

    root->gate->open();
    // The loaded rows reach the model some time after the gate opens, hence the wait. It is an
    // ASSERT because at(1) below needs two children.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return model->rowCount(rootIndex) == 2; }));
    EXPECT_FALSE(rootIndex.data(QBDatabaseTreeModel::SpinnerRole).toBool());
    EXPECT_EQ(childRows(model, rootIndex), (QStringList{QStringLiteral("alpha"), QStringLiteral("beta")}));
    // The child saved as expanded opens again, and so loads its own children.
    const auto beta = root->childTreeEntries()->at(1);
    // The index is looked up again at each poll. The row under beta can come only from beta's own
    // load, which the test never starts itself.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return model->rowCount(model->indexForEntry(beta.get())) == 1; }));
    EXPECT_TRUE(outline->isExpanded(model->indexForEntry(beta.get())));
    EXPECT_FALSE(outline->isExpanded(model->indexForEntry(root->childTreeEntries()->at(0).get())));
}

// The tree is Tables > orders > id with the first two open. A refresh of Tables must leave Tables
// open and close orders, both in the entry's flag and in the view, which are separate states and
// so are checked separately.
TEST_F(TreeOutlineTest, ARefreshReopensOnlyTheRefreshedEntry)
{
    auto dbc = std::make_shared<TreeTestDBC>();
    // The base entry loads nothing: its children stay and it reopens at once.
    auto folder = QBDatabaseTreeEntry::create<QBDatabaseTreeEntry>();
    folder->setDisplayName(QStringLiteral("Tables"));
    // A base entry is told by hand that it can have children. The gated entries in this test need
    // no such call.
    folder->setCanHaveChildren(true);
    folder->setExpanded(true);
    folder->setDbc(dbc);
    auto table = gatedEntry(QStringLiteral("orders"), {}, dbc);
    auto column = gatedEntry(QStringLiteral("id"), {}, dbc);
    // An empty list is not the same as no list: childTreeEntries() is optional, and one that is
    // set but empty says the children are known and there are none.
    column->setChildTreeEntries(QBDatabaseTreeEntryList{});
    // The parent link and the child list are two separate settings, so trees built by hand set
    // both. The links go from the leaf upwards here, ending with the folder.
    column->setParent(table);
    table->setChildTreeEntries(QBDatabaseTreeEntryList{column});
    table->setParent(folder);
    table->setExpanded(true);
    folder->setChildTreeEntries(QBDatabaseTreeEntryList{table});
    folder->setDelegate(wrapper().entryDelegate());
    wrapper().setDatabaseTreeEntries({folder});
    wrapper().reloadData();
    // The expanded flags set above do not open rows in the view by themselves. This call carries
    // them over to the outline, working down from the folder.
    wrapper().recursiveExpandIfNeeded(folder);
    QBDatabaseTreeModel* model = wrapper().treeModel();
    QBOutlineView* outline = wrapper().databaseOutlineView();
    // Makes sure the row really is open first. Otherwise the closed state expected after the
    // refresh would prove nothing.
    ASSERT_TRUE(outline->isExpanded(model->indexForEntry(table.get())));

    // The results are checked straight away, without a wait, because this folder has no load to
    // finish before it reopens.
    wrapper().doRefreshDatabaseTreeEntry(folder);
    EXPECT_TRUE(folder->expanded());
    EXPECT_TRUE(outline->isExpanded(model->indexForEntry(folder.get())));
    EXPECT_FALSE(table->expanded());
    EXPECT_FALSE(outline->isExpanded(model->indexForEntry(table.get())));
}

// Follows two pieces of state that live both in the view and in the entries: which rows are open
// and which row is selected. The test changes the view and then reads the entries.
TEST_F(TreeOutlineTest, ACollapseClearsTheSubtreeFlagsAndSelectionFollowsTheEntries)
{
    auto dbc = std::make_shared<TreeTestDBC>();
    auto root = gatedEntry(QStringLiteral("server"), {}, dbc);
    auto child = gatedEntry(QStringLiteral("db"), {}, dbc);
    child->setParent(root);
    child->setExpanded(true);
    child->setChildTreeEntries(QBDatabaseTreeEntryList{});
    root->setChildTreeEntries(QBDatabaseTreeEntryList{child});
    root->setExpanded(true);
    root->setDelegate(wrapper().entryDelegate());
    wrapper().setDatabaseTreeEntries({root});
    wrapper().reloadData();
    wrapper().recursiveExpandIfNeeded(root);
    QBOutlineView* outline = wrapper().databaseOutlineView();
    QBDatabaseTreeModel* model = wrapper().treeModel();
    EXPECT_TRUE(outline->isExpanded(model->indexForEntry(root.get())));

    // The selection is changed through the view's own selection model, as a click would do it, so
    // the entry's flag has to be updated by the panel's code and not by the test.
    outline->selectionModel()->select(model->indexForEntry(child.get()), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_TRUE(child->isSelected());
    EXPECT_EQ(wrapper().currentlySelectedDatabaseTreeEntry(), child);
    outline->clearSelection();
    EXPECT_FALSE(child->isSelected());

    // Only the root's row is collapsed, yet the child's flag must go too. A flag left set under a
    // closed parent would mark the child to be opened again the next time the flags are applied.
    outline->collapse(model->indexForEntry(root.get()));
    EXPECT_FALSE(root->expanded());
    EXPECT_FALSE(child->expanded());
}

// Rows loaded above the selection move it down with its entry: a click on
// a disclosure must not leave another object selected.
TEST_F(TreeOutlineTest, RowsLoadedAboveTheSelectionKeepItsEntrySelected)
{
    auto dbc = std::make_shared<TreeTestDBC>();
    // Users comes first among the roots, so its two children push the selection down. Counting
    // visible rows from 0, people moves from row 2 (Users, Tables, people) to row 4 (Users, mysql,
    // root, Tables, people).
    auto users = gatedEntry(QStringLiteral("Users"), {QStringLiteral("mysql"), QStringLiteral("root")}, dbc);
    users->gate = std::make_shared<LoadGate>();
    auto tables = QBDatabaseTreeEntry::create<QBDatabaseTreeEntry>();
    tables->setDisplayName(QStringLiteral("Tables"));
    tables->setCanHaveChildren(true);
    tables->setExpanded(true);
    tables->setDbc(dbc);
    auto people = gatedEntry(QStringLiteral("people"), {}, dbc);
    people->setChildTreeEntries(QBDatabaseTreeEntryList{});
    people->setParent(tables);
    tables->setChildTreeEntries(QBDatabaseTreeEntryList{people});
    // The cast is needed because a braced list in a range-for must have one element type, and
    // users is a pointer to GatedEntry while tables is a pointer to the base class.
    for (const auto& root : {std::static_pointer_cast<QBDatabaseTreeEntry>(users), tables})
        root->setDelegate(wrapper().entryDelegate());
    wrapper().setDatabaseTreeEntries({users, tables});
    wrapper().reloadData();
    wrapper().recursiveExpandIfNeeded(tables);
    QBDatabaseTreeModel* model = wrapper().treeModel();
    QBOutlineView* outline = wrapper().databaseOutlineView();
    outline->selectionModel()->select(model->indexForEntry(people.get()), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_EQ(wrapper().currentlySelectedDatabaseTreeEntry(), people);

    outline->expand(model->indexForEntry(users.get()));
    users->gate->open();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return model->rowCount(model->indexForEntry(users.get())) == 2; }));
    // Runs the loop a little longer after the rows are in, so that a selection change arriving
    // late would still be caught by the checks below.
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    EXPECT_EQ(wrapper().currentlySelectedDatabaseTreeEntry(), people);
    // Counts the rows as well, since the right entry could be selected together with a second row
    // that was picked up while the rows moved.
    EXPECT_EQ(outline->selectionModel()->selectedRows().size(), 1);
}

// The notification is posted on a worker thread, while the model belongs to the main thread. The
// row must therefore arrive through the main event loop, under a folder that was open and known to
// be empty.
TEST_F(TreeOutlineTest, AnEntryAddedFromAWorkerAppears)
{
    auto dbc = std::make_shared<TreeTestDBC>();
    auto root = QBDatabaseTreeEntry::create<SearchableRoot>();
    root->setDbc(dbc);
    root->setDisplayName(QStringLiteral("server"));
    auto folder = QBDatabaseTreeEntry::create<AddingFolder>();
    folder->setDisplayName(QStringLiteral("Tables"));
    folder->setDbc(dbc);
    folder->setParent(root);
    folder->setChildTreeEntries(QBDatabaseTreeEntryList{});
    folder->setExpanded(true);
    root->setChildTreeEntries(QBDatabaseTreeEntryList{folder});
    root->setExpanded(true);
    root->setDelegate(wrapper().entryDelegate());
    wrapper().setDatabaseTreeEntries({root});
    wrapper().reloadData();
    wrapper().recursiveExpandIfNeeded(root);
    QBDatabaseTreeModel* model = wrapper().treeModel();

    // The lambda takes dbc by value, so the thread holds its own reference to the connection while
    // it posts.
    std::thread worker([dbc] {
        MorrowDatabaseNotificationHelper::postAddedNotificationForObjectPath({QStringLiteral("orders")}, SQLObjectTypeTable, dbc);
    });
    // Joining shows only that the notification was posted. The row may still be on its way, which
    // is why the next line waits for it.
    worker.join();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return model->rowCount(model->indexForEntry(folder.get())) == 1; }));
    EXPECT_EQ(childRows(model, model->indexForEntry(folder.get())), QStringList{QStringLiteral("orders")});

    // Dragging puts the drag texts on the pasteboard, joined by commas.
    std::unique_ptr<QMimeData> data(model->mimeData({model->indexForEntry(folder.get()),
                                                     model->index(0, 0, model->indexForEntry(folder.get()))}));
    // The caller owns what mimeData() returns, hence the unique_ptr. The folder's index was passed
    // first and its child's second, and the text below keeps that order.
    ASSERT_TRUE(data);
    EXPECT_EQ(data->text(), QStringLiteral("Tables,orders"));
}

TEST(DatabaseTreeSearch, MatchRules)
{
    using namespace QBDatabaseTreeSearchType;
    // A fuzzy search needs the letters in order but lets others stand between them: in "a_b_c"
    // they sit at 0, 2 and 4. In "acb" no c follows the b, so the same search fails.
    const auto fuzzy = QBDatabaseTreeSearchMatches(QStringLiteral("a_b_c"), QStringLiteral("abc"), Fuzzy, true);
    ASSERT_TRUE(fuzzy);
    EXPECT_EQ(fuzzy->highlightFuzzyMatch, (QList<qint64>{0, 2, 4}));
    EXPECT_FALSE(QBDatabaseTreeSearchMatches(QStringLiteral("acb"), QStringLiteral("abc"), Fuzzy, true));
    // An empty range means that no match is expected. The type is a plain number, so the table can
    // also hold 9, a search type that must match nothing even when text and search are equal.
    struct Case {
        QString text;
        QString search;
        qint32 type;
        bool ignoreCase;
        std::optional<QBRange> range;
    };
    // Ranges are start and length. A fuzzy search that finds its letters side by side gives a
    // range like the other types: "xabcx" gives {1, 3}. In "line_items" the pattern i[a-z]+s$
    // cannot start at the i at 1, because the underscore is outside the class, so it matches the
    // five letters from 5. "or" is shorter than "ord" and must simply fail.
    const QList<Case> cases = {
        {QStringLiteral("xabcx"), QStringLiteral("abc"), Fuzzy, true, QBRange{1, 3}},
        {QStringLiteral("audit_log"), QStringLiteral("LOG"), EndingWith, true, QBRange{6, 3}},
        {QStringLiteral("audit_log"), QStringLiteral("LOG"), EndingWith, false, std::nullopt},
        {QStringLiteral("Orders"), QStringLiteral("ord"), BeginningWith, true, QBRange{0, 3}},
        {QStringLiteral("or"), QStringLiteral("ord"), BeginningWith, true, std::nullopt},
        {QStringLiteral("Orders"), QStringLiteral("ORDERS"), Matching, true, QBRange{0, 6}},
        {QStringLiteral("Orders"), QStringLiteral("ORDERS"), Matching, false, std::nullopt},
        {QStringLiteral("line_items"), QStringLiteral("item"), Containing, false, QBRange{5, 4}},
        {QStringLiteral("line_items"), QStringLiteral("i[a-z]+s$"), RegularExpression, false, QBRange{5, 5}},
        {QStringLiteral("x"), QStringLiteral("x"), 9, false, std::nullopt},
    };
    for (const Case& testCase : cases) {
        const auto result = QBDatabaseTreeSearchMatches(testCase.text, testCase.search, testCase.type, testCase.ignoreCase);
        // This must stop the test on a mismatch, because the next check dereferences the expected
        // range, which is empty for the cases that should not match.
        ASSERT_EQ(bool(result), testCase.range.has_value()) << testCase.text.toStdString() << " " << testCase.type;
        if (result) {
            EXPECT_EQ(result->highlightRange, *testCase.range) << testCase.text.toStdString();
        }
    }
    // An empty search matches everything, unhighlighted.
    const auto all = QBDatabaseTreeSearchMatches(QStringLiteral("x"), QString(), Containing, true);
    ASSERT_TRUE(all);
    // A match without a highlight is told apart from a failed match by its location: the result is
    // there, but its range starts at QBNotFound.
    EXPECT_EQ(all->highlightRange.location, QBNotFound);

    // Patterns typed one after another never grow the cache past its bound.
    for (int i = 0; i < QBDatabaseTreeSearchRegexCacheLimit * 3; ++i)
        QBDatabaseTreeSearchMatches(QStringLiteral("t"), QStringLiteral("t%1").arg(i), RegularExpression, i % 2 == 0);
    // Each i makes a different pattern (t0, t1, t2 and so on), so three times as many go in as the
    // cache may hold. The count must end exactly at the limit, so the cache also stays full.
    EXPECT_EQ(QBDatabaseTreeSearchRegexCacheCount(), QBDatabaseTreeSearchRegexCacheLimit);
}

// Scopes are built from a type number, a name, a parent scope, a flag and a function that accepts
// or refuses an entry. Equality follows the chain of parents, and so does validation.
TEST(DatabaseTreeSearch, ScopesCompareByNameTypeFlagAndParents)
{
    const auto accept = [](const QString&, const std::shared_ptr<MorrowDBC>&, const QStringList&) { return true; };
    // This scope accepts only the connection with id "a", and it checks for a null connection
    // before reading the id.
    auto connectionA = std::make_shared<QBDatabaseTreeSearchScope>(0, QStringLiteral("a"), nullptr, true,
        [](const QString&, const std::shared_ptr<MorrowDBC>& dbc, const QStringList&) { return dbc && dbc->connectionId() == u"a"; });
    auto connectionB = std::make_shared<QBDatabaseTreeSearchScope>(0, QStringLiteral("b"), nullptr, true, accept);
    // Both database scopes have the same type, name, flag and function. Their parents alone
    // differ, so the parents alone can make them unequal.
    QBDatabaseTreeSearchScope inA(1, QStringLiteral("sales"), connectionA, true, accept);
    QBDatabaseTreeSearchScope inB(1, QStringLiteral("sales"), connectionB, true, accept);
    EXPECT_FALSE(inA.isEqualToScope(inB));
    // One scope has a function and the other an empty one, and they still count as equal: the
    // function takes no part in the comparison.
    EXPECT_TRUE(QBDatabaseTreeSearchScope(2, QString(), nullptr, false, accept)
                    .isEqualToScope(QBDatabaseTreeSearchScope(2, QString(), nullptr, false, {})));
    // The database scope accepts only objects its connection scope accepts.
    EXPECT_TRUE(inA.validateEntryType(QStringLiteral("TABLE"), std::make_shared<TreeTestDBC>(QStringLiteral("a")), {}));
    // The scope's own function accepts everything, so the refusal of connection "z" can come only
    // from its parent.
    EXPECT_FALSE(inA.validateEntryType(QStringLiteral("TABLE"), std::make_shared<TreeTestDBC>(QStringLiteral("z")), {}));
}

// Adds what the search tests need on top of the panel: a dialog provider that records alerts, a
// count of tree walks, and metadata stores that are removed after the test. A tree walk count of 0
// or 1 is how these tests tell whether a search ran and whether it used the tree.
class TreeSearchTest : public TreeOutlineTest {
protected:
    void SetUp() override
    {
        // Googletest calls just the most derived SetUp, so the base one must be called here or the
        // test classes would not be registered.
        TreeOutlineTest::SetUp();
        QBDialogProvider::setShared(&m_dialogs);
        // The counter is static and would otherwise still hold the walks of the test before.
        SearchableRoot::treeWalks() = 0;
    }
    void TearDown() override
    {
        // TearDown runs before the fixture is destroyed, so the shared pointer is let go while
        // m_dialogs still exists.
        QBDialogProvider::setShared(nullptr);
        // TearDown also runs after a failed ASSERT in the test body, so stores do not pile up. The
        // store is looked up and deleted first, and its id is then dropped from the registry
        // whether or not a store was found.
        for (const QString& id : m_storeIds) {
            if (auto store = MorrowMetadataStore::storeForConnectionId(id))
                store->deleteStore();
            MorrowMetadataStore::removeStoreForConnectionId(id);
        }
    }
    // The names are what a tree walk can find under this root. The connection id doubles as the
    // display name and decides whether the search finds a metadata store for the root.
    static std::shared_ptr<SearchableRoot> openRoot(const QString& connectionId, const QStringList& names)
    {
        auto root = QBDatabaseTreeEntry::create<SearchableRoot>();
        root->names = names;
        root->setDbc(std::make_shared<TreeTestDBC>(connectionId));
        root->setDisplayName(connectionId);
        return root;
    }
    QString storeWithObjects(const QList<MorrowMetadataObject>& objects)
    {
        // A new UUID keeps the id from meeting a store left by another test or run. The Id128 form
        // has neither braces nor dashes.
        const QString id = QStringLiteral("tree-search-%1").arg(QUuid::createUuid().toString(QUuid::Id128));
        // Recorded before the store is opened, so TearDown removes it even if filling it fails.
        m_storeIds.append(id);
        auto store = MorrowMetadataStore::storeForConnectionId(id);
        // The inserts go in as one batch, under the single database name "main". The lambda refers
        // to objects and store by reference, so it relies on being run before performBatch
        // returns.
        store->performBatch([&] {
            for (const MorrowMetadataObject& object : objects)
                store->insertObjectWithDatabaseName(QStringLiteral("main"), std::nullopt, object.objectType, object.name, object.schemaName,
                                                    object.tableName, object.details, false, 0);
        });
        return id;
    }
    RecordingDialogProvider m_dialogs;
    QStringList m_storeIds;
};

namespace {

// The panel's roots, given directly: the search reads them through the delegate.
class RootsDelegate : public QBDatabaseTreeScopeTabViewControllerDelegate {
public:
    // Worked out from roots at each call, so connections and root entries cannot disagree. A test
    // closes a connection just by taking its root off the list.
    QList<std::shared_ptr<MorrowDBC>> allConnections() const override
    {
        QList<std::shared_ptr<MorrowDBC>> list;
        for (const auto& root : roots)
            list.append(root->dbc());
        return list;
    }
    QBDatabaseTreeEntryList rootTreeEntries() const override { return roots; }
    void selectedConnectionChanged(const std::shared_ptr<MorrowDBC>&) override {}
    // Tests change this list between searches without setting the delegate again.
    QBDatabaseTreeEntryList roots;
};

// The type number is passed on as it is. Leaving out the schema or table stores none at all, which
// is different from an empty name and is how an object without a schema is made.
MorrowMetadataObject object(qint32 type, const QString& name, const std::optional<QString>& schema = std::nullopt,
                            const std::optional<QString>& table = std::nullopt)
{
    MorrowMetadataObject made;
    made.objectType = type;
    made.name = name;
    made.schemaName = schema;
    made.tableName = table;
    return made;
}

} // namespace

// A pattern is typed a piece at a time: at each pause an unfinished one is
// shown as such in the field, with no alert and no search, and the search
// runs once it is whole. Return on an unfinished one alerts.
TEST_F(TreeSearchTest, AnUnfinishedPatternIsShownInTheFieldWhileTypingAndReturnAlerts)
{
    QBDatabaseTreeScopeTabViewController* search = m_panel.searchViewController();
    RootsDelegate roots;
    search->setDelegate(&roots);
    roots.roots = {openRoot(QStringLiteral("typed"), {QStringLiteral("film"), QStringLiteral("actor"), QStringLiteral("films")})};
    search->setSearchType(QBDatabaseTreeSearchType::RegularExpression);
    QBScopeSearchField* field = search->searchField();
    QBDatabaseTreeModel* results = search->treeWrapperViewController()->treeModel();

    // The group is not closed, so the pattern is not valid yet. Real key events are sent, not
    // setText, so that the field's own handling of typing and pauses runs.
    QTest::keyClicks(field, QStringLiteral("^(film"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !field->unfinishedNote().isEmpty(); }));
    // Only the fixed beginning is compared. The reason after the colon may be worded in different
    // ways without breaking the test.
    EXPECT_TRUE(field->unfinishedNote().startsWith(QStringLiteral("Not a complete regular expression yet: ")))
        << field->unfinishedNote().toStdString();
    EXPECT_EQ(field->toolTip(), field->unfinishedNote());
    EXPECT_TRUE(m_dialogs.alerts.isEmpty());
    EXPECT_EQ(SearchableRoot::treeWalks(), 0);

    // The pattern is now ^(film|actor with the group still open. Nothing visible is expected to
    // change, so the test runs the loop for a fixed time, which must be longer than the typing
    // pause for the checks to mean something.
    QTest::keyClicks(field, QStringLiteral("|actor"));
    // A second pause inside the pattern: still no alert.
    MorrowTest::pumpEvents(std::chrono::milliseconds(600));
    EXPECT_TRUE(m_dialogs.alerts.isEmpty());
    EXPECT_FALSE(field->unfinishedNote().isEmpty());

    // The whole pattern is now ^(film|actor)$. It matches film and actor but not films, because of
    // the closing $, which gives the two rows counted below.
    QTest::keyClicks(field, QStringLiteral(")$"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return SearchableRoot::treeWalks() > 0; }));
    EXPECT_TRUE(field->unfinishedNote().isEmpty());
    EXPECT_TRUE(field->toolTip().isEmpty());
    // Results hang under one top-level row per connection, so the hits are counted one level down.
    ASSERT_EQ(results->rowCount(), 1);
    EXPECT_EQ(results->rowCount(results->index(0, 0)), 2);
    EXPECT_TRUE(m_dialogs.alerts.isEmpty());

    // Two backspaces take away $ and then ), leaving the unfinished "^(film|actor" that the alert
    // quotes.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Backspace);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !field->unfinishedNote().isEmpty(); }));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(m_dialogs.alerts.size(), 1);
    EXPECT_EQ(m_dialogs.alerts.first().messageText, QStringLiteral("The text \"^(film|actor\" is not a valid regular expression."));
    // The row is still the one from the search that worked: a refused pattern does not empty the
    // results.
    EXPECT_EQ(results->rowCount(), 1);
}

TEST_F(TreeSearchTest, AnInvalidPatternKeepsTheResultsAndHitsInOneStoreSkipTheTreeWalk)
{
    QBDatabaseTreeScopeTabViewController* search = m_panel.searchViewController();
    RootsDelegate roots;
    search->setDelegate(&roots);
    // No store is made for this id, so the search has to walk the tree to find its two names.
    auto walked = openRoot(QStringLiteral("no-store"), {QStringLiteral("orders"), QStringLiteral("order_items")});
    roots.roots = {walked};

    search->searchField()->setText(QStringLiteral("order"));
    search->setSearchType(QBDatabaseTreeSearchType::Containing);
    // The search is called directly instead of waiting for the typing pause, so its return value,
    // the walk count and the rows can be checked at once.
    ASSERT_TRUE(search->updateSearchResults());
    EXPECT_EQ(SearchableRoot::treeWalks(), 1);
    QBDatabaseTreeModel* results = search->treeWrapperViewController()->treeModel();
    ASSERT_EQ(results->rowCount(), 1);
    EXPECT_EQ(results->rowCount(results->index(0, 0)), 2);

    // A lone bracket opens a character class that is not closed. The search must return false,
    // alert once and leave the earlier rows in place.
    search->searchField()->setText(QStringLiteral("["));
    search->setSearchType(QBDatabaseTreeSearchType::RegularExpression);
    EXPECT_FALSE(search->updateSearchResults());
    ASSERT_EQ(m_dialogs.alerts.size(), 1);
    EXPECT_EQ(m_dialogs.alerts.first().messageText, QStringLiteral("The text \"[\" is not a valid regular expression."));
    EXPECT_EQ(m_dialogs.alerts.first().informativeText, QStringLiteral("Enter a valid regular expression and restart the search."));
    EXPECT_EQ(results->rowCount(), 1);

    // A store with a hit: its connection's result comes from the store, and no tree is walked.
    const QString id = storeWithObjects({object(4, QStringLiteral("orders"), QStringLiteral("sales")),
                                         object(8, QStringLiteral("order_id"), QStringLiteral("sales"), QStringLiteral("payments")),
                                         object(4, QStringLiteral("order_log"))});
    // This root has no names in its tree, so a hit for it can come only from the store.
    auto stored = openRoot(id, {});
    roots.roots = {walked, stored};
    // Cleared because the first search in this test already counted one walk.
    SearchableRoot::treeWalks() = 0;
    search->searchField()->setText(QStringLiteral("order"));
    search->setSearchType(QBDatabaseTreeSearchType::Containing);
    ASSERT_TRUE(search->updateSearchResults());
    // The other root holds names that match too, but it is not walked and gets no row: one store
    // with a hit is enough to skip the walk for both.
    EXPECT_EQ(SearchableRoot::treeWalks(), 0);
    ASSERT_EQ(results->rowCount(), 1);
    const QModelIndex root = results->index(0, 0);
    // Hits in two schemas: one entry per schema, the empty one named "(no schema)".
    EXPECT_EQ(childRows(results, root), (QStringList{QStringLiteral("(no schema)"), QStringLiteral("sales")}));
    const QModelIndex sales = results->index(1, 0, root);
    // "payments" does not contain "order". Its row is there to hold the hit order_id, which was
    // stored with payments as its table.
    EXPECT_EQ(childRows(results, sales), (QStringList{QStringLiteral("orders"), QStringLiteral("payments")}));
    EXPECT_EQ(childRows(results, results->index(1, 0, sales)), QStringList{QStringLiteral("order_id")});
    const auto hit = results->entryForIndex(results->index(0, 0, sales));
    ASSERT_TRUE(hit && hit->searchResult());
    // "order" covers the first five letters of "orders", so the range starts at 0 with length 5.
    EXPECT_EQ(hit->searchResult()->highlightRange, (QBRange{0, 5}));

    // Closing a connection drops its results without a new search.
    roots.roots = {walked};
    // The stored connection was the one with results, so taking it off the list leaves no rows.
    // The connection still open had none of its own.
    search->setHasPossibleSearchEntriesChanged(true);
    EXPECT_EQ(results->rowCount(), 0);
}

TEST_F(TreeSearchTest, ClearingTheFieldRunsNoSearch)
{
    QBDatabaseTreeScopeTabViewController* search = m_panel.searchViewController();
    RootsDelegate roots;
    search->setDelegate(&roots);
    roots.roots = {openRoot(QStringLiteral("no-store"), {QStringLiteral("orders")})};
    search->searchField()->setText(QStringLiteral("ord"));
    // Signals are public in Qt, so the test can emit this one as if Return had been pressed, with
    // no window or focus needed.
    Q_EMIT search->searchField()->returnPressed();
    EXPECT_EQ(SearchableRoot::treeWalks(), 1);
    // Clearing must leave both the walk count and the old results as they were. An empty search
    // matches everything, so running it would list the whole tree.
    search->searchField()->clear();
    EXPECT_EQ(SearchableRoot::treeWalks(), 1);
    EXPECT_EQ(search->treeWrapperViewController()->treeModel()->rowCount(), 1);
    EXPECT_EQ(search->scopeButton()->text(), QStringLiteral("Search everywhere"));
}

// Choosing the search page gives its field the keys; what is typed is
// searched once typing pauses, without Return.
TEST_F(TreeSearchTest, TheSearchPageTakesTheKeysAndSearchesAsTheUserTypes)
{
    m_panel.resize(320, 480);
    m_panel.show();
    m_panel.activateWindow();
    // Qt gives keyboard focus only inside an active window, so the focus check below cannot pass
    // before this one does.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_panel));
    QBDatabaseTreeScopeTabViewController* search = m_panel.searchViewController();
    RootsDelegate roots;
    search->setDelegate(&roots);
    roots.roots = {openRoot(QStringLiteral("no-store"), {QStringLiteral("orders"), QStringLiteral("items")})};
    // The tab bar is found by its type. Page 1 is the search page, which the ASSERT after the
    // switch confirms.
    auto* tabs = m_panel.findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(1);
    ASSERT_TRUE(m_panel.searchPageShown());
    QBScopeSearchField* field = search->searchField();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return QApplication::focusWidget() == field; }, std::chrono::seconds(20)));
    // The keys go to whatever widget has the focus, not to the field by name, so the test proves
    // that typing after the page switch lands in the field.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ord"));
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return search->treeWrapperViewController()->treeModel()->rowCount() == 1; },
                                      std::chrono::seconds(20)));
    // Three letters were typed but one walk was made: the search waits for the pause and does not
    // run at each key.
    EXPECT_EQ(SearchableRoot::treeWalks(), 1);
    m_panel.hide();
}

// Escape in the search page goes back to the tree, with the keys.
TEST_F(TreeSearchTest, EscapeClosesTheSearchPageForTheTree)
{
    m_panel.resize(320, 480);
    m_panel.show();
    m_panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_panel));
    // The field must have the focus before Escape is sent, because the test is also about where
    // the focus goes afterwards.
    m_panel.focusSearchPanel();
    ASSERT_TRUE(m_panel.searchPageShown());
    QBScopeSearchField* field = m_panel.searchViewController()->searchField();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return QApplication::focusWidget() == field; }, std::chrono::seconds(20)));
    QTest::keyClick(field, Qt::Key_Escape);
    // The page changes within the key press, while the focus is waited for.
    EXPECT_FALSE(m_panel.searchPageShown());
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return QApplication::focusWidget() == m_panel.outlineView(); }, std::chrono::seconds(20)));
    m_panel.hide();
}

TEST_F(TreeSearchTest, AWindowClosedWithTheScopePopupOpenEndsNothing)
{
    // The test needs a panel it can destroy halfway through, so it makes its own on the heap and
    // leaves the fixture's alone.
    auto panel = std::make_unique<QBDatabaseTreeViewController>();
    panel->show();
    QBDatabaseTreeScopeTabViewController* search = panel->searchViewController();
    RootsDelegate roots;
    search->setDelegate(&roots);
    roots.roots = {openRoot(QStringLiteral("no-store"), {QStringLiteral("orders")})};
    search->onScopeButton();
    // These checks make sure the popup is really open. Without them the test could pass after
    // closing a panel that had no popup.
    ASSERT_NE(search->scopePickerViewController(), nullptr);
    ASSERT_TRUE(search->scopePickerViewController()->isVisible());
    // Nothing is checked afterwards: reaching the end is the result. The panel must take itself
    // and its open popup down while roots still exists.
    panel.reset();
}

TEST(DatabaseTreeCells, HighlightRangesFollowTheSearchResult)
{
    QBDatabaseTreeEntrySearchResult result;
    result.highlightRange = QBRange{0, 3};
    EXPECT_EQ(MorrowDatabaseTreeCellView::highlightedRanges(QStringLiteral("orders"), &result), (QList<QBRange>{{0, 3}}));
    // The range runs from 4 to 9 but "orders" has six letters, so nothing is highlighted. The
    // fuzzy letter at 0 is not used in its place: a range with a length goes before the letter
    // list.
    result.highlightRange = QBRange{4, 5};
    result.highlightFuzzyMatch = {0};
    EXPECT_TRUE(MorrowDatabaseTreeCellView::highlightedRanges(QStringLiteral("orders"), &result).isEmpty());
    // With a range of length 0 the letter list counts. Letters 0 and 2 each become a range of
    // length 1, and 40 is dropped because it lies past the end of the text.
    result.highlightRange = QBRange{0, 0};
    result.highlightFuzzyMatch = {0, 2, 40};
    EXPECT_EQ(MorrowDatabaseTreeCellView::highlightedRanges(QStringLiteral("orders"), &result), (QList<QBRange>{{0, 1}, {2, 1}}));
    EXPECT_TRUE(MorrowDatabaseTreeCellView::highlightedRanges(QStringLiteral("orders"), nullptr).isEmpty());
    EXPECT_EQ(MorrowDatabaseTreeCellView::highlightColor(), QColor::fromRgbF(1, 1, 0, 0.25f));
}

// Restores four saved items of which one can be rebuilt, then saves the tree again. Bad items must
// be skipped one by one, without stopping the good item that comes after them.
TEST_F(TreeOutlineTest, TheSavedTreeComesBackWithoutItsSelectionAndSkipsWhatItCannotRebuild)
{
    // Both the root and its child are saved as selected, so the checks below cover the selection
    // at two levels. Three of the four items share this tree.
    const QVariantMap root = {{QStringLiteral("entryClass"), QStringLiteral("SearchableRoot")},
                              {QStringLiteral("displayName"), QStringLiteral("server")},
                              {QStringLiteral("selected"), true},
                              {QStringLiteral("children"), QVariantList{QVariantMap{{QStringLiteral("entryClass"), QStringLiteral("QBDatabaseTreeEntry")},
                                                                                    {QStringLiteral("displayName"), QStringLiteral("db")},
                                                                                    {QStringLiteral("selected"), true}}}}};
    // Item 0 has no connection id, item 1 has an id the resolver does not know, and item 2 has a
    // good connection but an entry class that does not exist. Item 3 is complete and is the one
    // that comes back.
    const QVariantList saved = {
        QVariantMap{{QStringLiteral("index"), 0}, {QStringLiteral("entries"), root}},
        QVariantMap{{QStringLiteral("index"), 1}, {QStringLiteral("connectionId"), QStringLiteral("deleted")}, {QStringLiteral("entries"), root}},
        QVariantMap{{QStringLiteral("index"), 2}, {QStringLiteral("connectionId"), QStringLiteral("kept")},
                    {QStringLiteral("entries"), QVariantMap{{QStringLiteral("entryClass"), QStringLiteral("GoneClass")}}}},
        QVariantMap{{QStringLiteral("index"), 3}, {QStringLiteral("connectionId"), QStringLiteral("kept")}, {QStringLiteral("entries"), root}},
    };
    MorrowDatabaseTreeEntryServerRoot::setRecentConnectionResolver([](const QString& id) -> std::shared_ptr<MorrowDBC> {
        return id == u"kept" ? std::make_shared<TreeTestDBC>(id) : nullptr;
    });
    m_panel.restoreDatabaseTreeDictonaryRepresentation(saved);
    // The resolver is shared by the whole process. It is cleared before the first ASSERT, so a
    // failure below cannot leave it set for later tests.
    MorrowDatabaseTreeEntryServerRoot::setRecentConnectionResolver({});
    ASSERT_EQ(m_panel.rootTreeEntries().size(), 1);
    const QBDatabaseTreeEntryPointer restored = m_panel.rootTreeEntries().first();
    EXPECT_EQ(restored->dbc()->connectionId(), QStringLiteral("kept"));
    EXPECT_FALSE(restored->isSelected());
    EXPECT_FALSE(restored->childTreeEntries()->first()->isSelected());
    // Saved again: one item per root, with its connection id and position.
    const QVariantList again = m_panel.databaseTreeDictonaryRepresentation();
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again.first().toMap().value(QStringLiteral("connectionId")).toString(), QStringLiteral("kept"));
    // The position is counted anew when saving: the root was item 3 in the old list and is item 0
    // now.
    EXPECT_EQ(again.first().toMap().value(QStringLiteral("index")).toInt(), 0);
}

// A restored root shows old rows until its connection is made again. The panel must then reuse
// that root and replace its rows with what a load brings, and not add a second root beside it.
TEST_F(TreeOutlineTest, ConnectingARestoredConnectionAgainKeepsItsOneNodeReadFromTheServer)
{
    const QVariantMap saved = {{QStringLiteral("entryClass"), QStringLiteral("GatedEntry")},
                               {QStringLiteral("displayName"), QStringLiteral("server")},
                               {QStringLiteral("expanded"), true},
                               {QStringLiteral("children"), QVariantList{QVariantMap{{QStringLiteral("entryClass"), QStringLiteral("QBDatabaseTreeEntry")},
                                                                                     {QStringLiteral("displayName"), QStringLiteral("dropped_since")}}}}};
    MorrowDatabaseTreeEntryServerRoot::setRecentConnectionResolver([](const QString& id) -> std::shared_ptr<MorrowDBC> {
        return std::make_shared<TreeTestDBC>(id);
    });
    m_panel.restoreDatabaseTreeDictonaryRepresentation(
        {QVariantMap{{QStringLiteral("index"), 0}, {QStringLiteral("connectionId"), QStringLiteral("kept")}, {QStringLiteral("entries"), saved}}});
    MorrowDatabaseTreeEntryServerRoot::setRecentConnectionResolver({});
    ASSERT_EQ(m_panel.rootTreeEntries().size(), 1);
    const auto restored = std::dynamic_pointer_cast<GatedEntry>(m_panel.rootTreeEntries().first());
    ASSERT_TRUE(restored);
    // What the server holds now.
    restored->childNames = {QStringLiteral("orders"), QStringLiteral("invoices")};
    QBDatabaseTreeModel* model = wrapper().treeModel();
    const auto shown = [&] { return childRows(model, model->indexForEntry(restored.get())); };
    // The saved row is still shown although childNames has changed, because childNames takes
    // effect only when the entry loads.
    ASSERT_EQ(shown(), QStringList{QStringLiteral("dropped_since")});

    // This is a new connection object with the same id, so the panel must find the existing root
    // by connection id and not by comparing pointers.
    m_panel.initializeWithConnectionDetails(std::make_shared<TreeTestDBC>(QStringLiteral("kept")));
    ASSERT_EQ(m_panel.rootTreeEntries().size(), 1);
    EXPECT_EQ(m_panel.rootTreeEntries().first(), restored);
    // Waits for the saved row to go, since the load finishes later. The names are then sorted
    // because their order is not what is being tested.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !shown().contains(QStringLiteral("dropped_since")); }));
    QStringList names = shown();
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("invoices"), QStringLiteral("orders")}));
    // Exactly one load: reconnecting must read the server, but not twice.
    EXPECT_EQ(restored->loads.load(), 1);

    // Another connection still gets its own node.
    m_panel.initializeWithConnectionDetails(std::make_shared<TreeTestDBC>(QStringLiteral("other")));
    ASSERT_EQ(m_panel.rootTreeEntries().size(), 2);
    EXPECT_EQ(m_panel.rootTreeEntries().last()->dbc()->connectionId(), QStringLiteral("other"));
}

// A restored tree connects nothing: its saved rows show, opened as saved,
// until the user opens one; then the root is read afresh, once, and the rows
// that were open open again where they still exist.
TEST_F(TreeOutlineTest, ARestoredTreeIsReadOnlyWhenTheUserOpensARow)
{
    // This row is saved open with a child of its own, so the test can see whether a row that was
    // open opens again after its entry has been replaced.
    const QVariantMap orders = {{QStringLiteral("entryClass"), QStringLiteral("GatedEntry")},
                                {QStringLiteral("displayName"), QStringLiteral("orders")},
                                {QStringLiteral("expanded"), true},
                                {QStringLiteral("children"), QVariantList{QVariantMap{{QStringLiteral("entryClass"), QStringLiteral("QBDatabaseTreeEntry")},
                                                                                      {QStringLiteral("displayName"), QStringLiteral("old_line")}}}}};
    const QVariantMap saved = {{QStringLiteral("entryClass"), QStringLiteral("GatedEntry")},
                               {QStringLiteral("displayName"), QStringLiteral("server")},
                               {QStringLiteral("expanded"), true},
                               {QStringLiteral("children"), QVariantList{orders, QVariantMap{{QStringLiteral("entryClass"), QStringLiteral("QBDatabaseTreeEntry")},
                                                                                             {QStringLiteral("displayName"), QStringLiteral("dropped_since")}}}}};
    MorrowDatabaseTreeEntryServerRoot::setRecentConnectionResolver([](const QString& id) -> std::shared_ptr<MorrowDBC> {
        return std::make_shared<TreeTestDBC>(id);
    });
    m_panel.restoreDatabaseTreeDictonaryRepresentation(
        {QVariantMap{{QStringLiteral("index"), 0}, {QStringLiteral("connectionId"), QStringLiteral("kept")}, {QStringLiteral("entries"), saved}}});
    MorrowDatabaseTreeEntryServerRoot::setRecentConnectionResolver({});
    ASSERT_EQ(m_panel.rootTreeEntries().size(), 1);
    const auto restored = std::dynamic_pointer_cast<GatedEntry>(m_panel.rootTreeEntries().first());
    ASSERT_TRUE(restored);
    // What the server holds now.
    restored->childNames = {QStringLiteral("orders"), QStringLiteral("invoices")};
    QBDatabaseTreeModel* model = wrapper().treeModel();
    QBOutlineView* outline = wrapper().databaseOutlineView();
    // Sorted, so the waits and checks compare which rows are there and not their order.
    const auto shown = [&] {
        QStringList names = childRows(model, model->indexForEntry(restored.get()));
        names.sort();
        return names;
    };
    // Looks through the direct children by name and gives null when the name is missing. The child
    // list may be unset, in which case an empty one is searched.
    const auto child = [&](const QString& name) -> QBDatabaseTreeEntryPointer {
        for (const QBDatabaseTreeEntryPointer& one : restored->childTreeEntries().value_or(QBDatabaseTreeEntryList()))
            if (one->displayName() == name)
                return one;
        return nullptr;
    };

    // Gives a load started by mistake during the restore the time to show up in the counter.
    MorrowTest::pumpEvents(std::chrono::milliseconds(100));
    EXPECT_EQ(restored->loads.load(), 0) << "restoring read the server";
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("dropped_since"), QStringLiteral("orders")}));
    // Holding this pointer to the end keeps the old entry alive, so the new entry cannot take its
    // address and the EXPECT_NE below stays meaningful.
    const QBDatabaseTreeEntryPointer savedOrders = child(QStringLiteral("orders"));
    ASSERT_TRUE(savedOrders);
    const QModelIndex savedRow = model->indexForEntry(savedOrders.get());
    EXPECT_TRUE(outline->isExpanded(savedRow));
    EXPECT_EQ(childRows(model, savedRow), QStringList{QStringLiteral("old_line")});
    EXPECT_EQ(std::static_pointer_cast<GatedEntry>(savedOrders)->loads.load(), 0);

    // The user opens the row again: the server's tree replaces the saved one.
    outline->collapse(savedRow);
    // The row was restored open, and expanding an open row does nothing in Qt, so it is collapsed
    // first. The row opened is orders, but the load is counted on the root: the whole saved tree
    // is replaced, not just this branch.
    outline->expand(savedRow);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return shown() == QStringList{QStringLiteral("invoices"), QStringLiteral("orders")}; }))
        << "shown: " << shown().join(u',').toStdString() << ", loads " << restored->loads.load();
    EXPECT_EQ(restored->loads.load(), 1);
    const auto readOrders = std::dynamic_pointer_cast<GatedEntry>(child(QStringLiteral("orders")));
    ASSERT_TRUE(readOrders);
    EXPECT_NE(readOrders, savedOrders);
    // Open before, open again, and read itself.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return readOrders->loads.load() == 1 && readOrders->childTreeEntries().has_value(); }));
    EXPECT_TRUE(readOrders->expanded());
    // Checked again after orders has read itself, since the row opening by itself must not make
    // the root load a second time.
    EXPECT_EQ(restored->loads.load(), 1);
}

// No resolver is set here, so the normal lookup for the connection id runs. It finds nothing for
// this id, and the item is skipped with two log messages: one from the lookup and one from the
// restore.
TEST_F(TreeOutlineTest, RestoredRootsTakeTheirDetailsFromTheWindowDocument)
{
    // Must exist before the restore starts, or the messages checked below would be missed.
    LogCapture log;
    const QVariantMap root = {{QStringLiteral("entryClass"), QStringLiteral("SearchableRoot")},
                              {QStringLiteral("displayName"), QStringLiteral("server")}};
    m_panel.restoreDatabaseTreeDictonaryRepresentation(
        {QVariantMap{{QStringLiteral("index"), 0}, {QStringLiteral("connectionId"), QStringLiteral("deleted-connection")},
                     {QStringLiteral("entries"), root}}});
    EXPECT_TRUE(m_panel.rootTreeEntries().isEmpty());
    EXPECT_TRUE(log.hasMessage(QStringLiteral("dbcForConnectionId: failed - no recent connection with id deleted-connection.")));
    EXPECT_TRUE(log.hasMessage(QStringLiteral("restoreDatabaseTreeDictonaryRepresentation: skipping entry. No dbc for connectionId.")));
}

TEST_F(TreeOutlineTest, ConnectingLoadsAskTheirQuestionsOnTheTreesWindow)
{
    auto dbc = std::make_shared<TreeTestDBC>();
    // The delegate is handed out as a weak pointer. Locking it here keeps the object alive while
    // the worker thread uses it.
    const std::shared_ptr<QBDatabaseTreeEntryProtocol> delegate = wrapper().entryDelegate().lock();
    ASSERT_TRUE(delegate);
    // Asked from a loading worker, as the entries ask it.
    std::shared_ptr<MorrowDatabaseClientDelegate> asked;
    // The worker writes asked by reference. That is sound because the main thread reads it only
    // after join(), which also makes the write visible.
    std::thread worker([&] { asked = delegate->sshDelegateForDBC(dbc); });
    worker.join();
    const auto helper = std::dynamic_pointer_cast<MorrowSSHDelegateHelper>(asked);
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->dbc(), dbc);
    // The same delegate object also answers for the helper's window, so the cast goes across to
    // its second interface. The panel has no parent in this fixture, so window() is the panel
    // itself.
    auto* protocol = dynamic_cast<MorrowSSHDelegateHelperProtocol*>(delegate.get());
    ASSERT_TRUE(protocol);
    EXPECT_EQ(protocol->windowForDelegateHelper(*helper), m_panel.window());
}
