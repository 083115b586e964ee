// The tree entries: their saved form, ordering, the query helper's retry,
// the standard entries and the display texts of connection details.
#include "Tree/TreeTestSupport.h"
#include <QBCore/Extensions/StringCaseInsensitiveEquality.h>

#include <QBSharedOSX/Tree/MorrowDBCTreeDisplay.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchCopy.h>
#include <QBSharedOSX/Sheets/QBSQLPreviewSQLConfirmWindowController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeNoDatabasesEntry.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryColumn.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryTable.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeEntryErrorDetails.h>

#include <MorrowCore/Connections/SQLRecentConnection.h>
#include <MorrowHelpers/Controls/DatabasePicker/SQLDatabaseGroup.h>

#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowTestSupport.h>

#include <QAction>
#include <QElapsedTimer>
#include <QMenu>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

// Smallest saved form that restore() can turn into an entry: entryClass picks the class to build,
// displayName tells entries apart in the checks. It has no "children" key, which reads back as
// "not loaded", so a test that wants children, or an empty list of them, inserts the key itself.
QVariantMap entryDictionary(const QString& className, const QString& name)
{
    return {{QStringLiteral("entryClass"), className}, {QStringLiteral("displayName"), name}};
}

// Flattens an optional list to display names in list order. Unset and empty both come out as an
// empty QStringList, so a test that cares about the difference has to check has_value() itself.
QStringList names(const std::optional<QBDatabaseTreeEntryList>& entries)
{
    QStringList list;
    for (const QBDatabaseTreeEntryPointer& entry : entries.value_or(QBDatabaseTreeEntryList()))
        list.append(entry->displayName());
    return list;
}

// Each call makes its own TreeTestDBC, so two restored trees share no connection details. The
// result is null when entryClass names an unknown class.
QBDatabaseTreeEntryPointer restore(const QVariantMap& dictionary)
{
    return QBDatabaseTreeEntry::treeEntryFromDictionaryRepresentation(dictionary, std::make_shared<TreeTestDBC>());
}

// An entry whose pool calls answer from a script of errors, counting them.
class ScriptedQueryEntry : public QBDatabaseTreeEntry {
public:
    QList<QBError> errors;
    int calls = 0;

protected:
    // The query block is never run, so no client or database is needed. The caller sees just the
    // scripted error and the return value, which is true exactly when that error is null.
    bool poolExecuteQuery(const QueryBlock&, const QString&, const std::shared_ptr<MorrowDBC>&, QBError* error, bool,
                          const std::shared_ptr<MorrowDatabaseClientDelegate>&) override
    {
        // QList::value() gives a default QBError once the script has run out, and that counts as
        // success. Calls beyond the script therefore succeed and show up in the count rather than
        // as an error.
        const QBError next = errors.value(calls);
        ++calls;
        if (error)
            *error = next;
        return next.isNull();
    }
};

// A root whose menu is the kit's server menu with the items a test gives.
class ServerMenuRoot : public SearchableRoot {
public:
    // The items are read again on each call, so a test can change a flag and ask for a new menu
    // from the same root.
    QMenu* menu(QWidget* parent) override { return serverMenu(parent, items); }
    ServerMenuItems items;
};

QStringList serverMenuTitles(QBDatabaseTreeEntry& entry)
{
    // With a null parent no widget owns the menu, so the unique_ptr has to delete it. The titles
    // are copied out before that happens.
    std::unique_ptr<QMenu> menu(entry.menu(nullptr));
    QStringList titles;
    // Separators are kept as "-" so the tests can check where groups begin and end, not just which
    // items exist.
    for (QAction* action : menu->actions())
        titles.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return titles;
}

// The domain and the code are the same for every error made here, so only the text can set two of
// them apart. The retry test depends on that.
QBError errorWithText(const QString& text)
{
    return QBError::withDescription(QStringLiteral("test"), 1, text);
}

} // namespace

// childTreeEntries() has three states to keep apart: unset means the children were never loaded,
// an empty list means they were loaded and there are none, and otherwise it holds entries. The
// test sends the first two through restore, save and restore again, so both the reader and the
// writer must keep them distinct.
TEST(DatabaseTreeEntry, MissingAndEmptyChildrenStayDistinctAcrossSaves)
{
    const auto unloaded = restore(entryDictionary(QStringLiteral("QBDatabaseTreeEntry"), QStringLiteral("a")));
    QVariantMap withEmpty = entryDictionary(QStringLiteral("QBDatabaseTreeEntry"), QStringLiteral("b"));
    withEmpty.insert(QStringLiteral("children"), QVariantList());
    const auto empty = restore(withEmpty);
    ASSERT_TRUE(unloaded && empty);
    EXPECT_FALSE(unloaded->childTreeEntries().has_value());
    ASSERT_TRUE(empty->childTreeEntries().has_value());
    EXPECT_TRUE(empty->childTreeEntries()->isEmpty());

    const auto unloadedAgain = restore(unloaded->dictionaryRepresentation());
    const auto emptyAgain = restore(empty->dictionaryRepresentation());
    // An unloaded entry leaves the key out altogether. Writing an empty list here would make it
    // come back as loaded with no children.
    EXPECT_FALSE(unloaded->dictionaryRepresentation().contains(QStringLiteral("children")));
    EXPECT_FALSE(unloadedAgain->childTreeEntries().has_value());
    ASSERT_TRUE(emptyAgain->childTreeEntries().has_value());
    EXPECT_TRUE(emptyAgain->childTreeEntries()->isEmpty());
    // Absent texts are written as empty strings.
    EXPECT_EQ(unloaded->dictionaryRepresentation().value(QStringLiteral("details")), QVariant(QStringLiteral("")));
}

// Builds a saved root with children "first", "lost" and "third", where "lost" names a class that
// does not exist. One unreadable child must cost neither the root nor its siblings.
TEST(DatabaseTreeEntry, AnUnknownChildClassIsDroppedAndItsSiblingsKeepTheirOrder)
{
    QVariantMap dictionary = entryDictionary(QStringLiteral("QBDatabaseTreeEntry"), QStringLiteral("root"));
    QVariantMap third = entryDictionary(QStringLiteral("MorrowDatabaseTreeEntryColumn"), QStringLiteral("third"));
    third.insert(QStringLiteral("index"), 0); // saved indexes are not read
    dictionary.insert(QStringLiteral("children"),
                      QVariantList{entryDictionary(QStringLiteral("QBDatabaseTreeEntry"), QStringLiteral("first")),
                                   entryDictionary(QStringLiteral("NoSuchEntryClass"), QStringLiteral("lost")), third});
    const auto root = restore(dictionary);
    ASSERT_TRUE(root);
    EXPECT_EQ(names(root->childTreeEntries()), (QStringList{QStringLiteral("first"), QStringLiteral("third")}));
    // The saved form holds no link upwards that the test supplies, so restoring has to set each
    // child's parent itself.
    EXPECT_EQ(root->childTreeEntries()->at(1)->parent(), root);
    EXPECT_EQ(root->childTreeEntries()->at(1)->className(), QStringLiteral("MorrowDatabaseTreeEntryColumn"));
    // At the top level there is no list to drop the entry from, so an unknown class gives a null
    // pointer instead of a plain entry.
    EXPECT_FALSE(restore(entryDictionary(QStringLiteral("NoSuchEntryClass"), QStringLiteral("x"))));
    // Indexes are written by position.
    const QVariantList saved = root->dictionaryRepresentation().value(QStringLiteral("children")).toList();
    // "third" was at position 2 in the input with a saved index of 0. After "lost" is dropped it
    // sits at position 1, and 1 is what gets written: neither the stale index nor the gap
    // survives.
    EXPECT_EQ(saved.value(1).toMap().value(QStringLiteral("index")).toInt(), 1);
}

TEST(DatabaseTreeEntry, ASearchResultSurvivesTheSavedForm)
{
    auto entry = QBDatabaseTreeEntry::create<QBDatabaseTreeEntry>();
    auto result = std::make_shared<QBDatabaseTreeEntrySearchResult>();
    result->highlightRange = QBRange{2, 5};
    result->highlightFuzzyMatch = {0, 3, 9};
    entry->setSearchResult(result);
    const QVariantMap saved = entry->dictionaryRepresentation();
    // The range is stored as one string, not as two numbers, so writer and reader have to agree on
    // this exact text, including the space after the comma.
    EXPECT_EQ(saved.value(QStringLiteral("searchResult")).toMap().value(QStringLiteral("searchHighlightRange")).toString(),
              QStringLiteral("{2, 5}"));
    const auto restored = restore(saved);
    ASSERT_TRUE(restored->searchResult());
    EXPECT_EQ(restored->searchResult()->highlightRange, (QBRange{2, 5}));
    EXPECT_EQ(restored->searchResult()->highlightFuzzyMatch, (QList<qint64>{0, 3, 9}));
    // An entry without a search result writes no key at all, so reading it back does not create an
    // empty result.
    EXPECT_FALSE(QBDatabaseTreeEntry::create<QBDatabaseTreeEntry>()->dictionaryRepresentation().contains(QStringLiteral("searchResult")));
}

TEST(DatabaseTreeEntry, SortsByDottedPartsThenNaturallyIgnoringCase)
{
    // Names go in unsorted and come back through names(), so the expected values below read as
    // plain lists.
    const auto sorted = [](const QStringList& input) {
        QBDatabaseTreeEntryList entries;
        for (const QString& name : input) {
            auto entry = QBDatabaseTreeEntry::create<QBDatabaseTreeEntry>();
            entry->setDisplayName(name);
            entries.append(entry);
        }
        return names(QBDatabaseTreeEntry::sortEntries(entries));
    };
    // Plain alphabetical order would put "a.b" first. The number of dotted parts counts before the
    // text, so the one-part names B and c come ahead of the two-part name.
    EXPECT_EQ(sorted({QStringLiteral("a.b"), QStringLiteral("c"), QStringLiteral("B")}),
              (QStringList{QStringLiteral("B"), QStringLiteral("c"), QStringLiteral("a.b")}));
    // Runs of digits compare as numbers, so 2 comes before 10. Comparing character by character
    // would put t10 first, because '1' is less than '2'.
    EXPECT_EQ(sorted({QStringLiteral("t10"), QStringLiteral("t2")}), (QStringList{QStringLiteral("t2"), QStringLiteral("t10")}));
}

TEST(DatabaseTreeEntry, StringArraysCompareIgnoringCase)
{
    // A missing array equals an empty one here, unlike the children of an entry, where the two
    // states differ.
    EXPECT_TRUE(QBIsStringArrayEqual(std::nullopt, QStringList()));
    EXPECT_TRUE(QBIsStringArrayEqual(std::nullopt, std::nullopt));
    EXPECT_TRUE(QBIsStringArrayEqual(QStringList{QStringLiteral("dbo"), QStringLiteral("Orders")},
                                     QStringList{QStringLiteral("DBO"), QStringLiteral("orders")}));
    // Arrays of different length are unequal even when the shorter one matches the start of the
    // longer one. The next check asks the same within a component: "order" does not match
    // "orders".
    EXPECT_FALSE(QBIsStringArrayEqual(QStringList{QStringLiteral("a")}, QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_FALSE(QBIsStringArrayEqual(QStringList{QStringLiteral("orders")}, QStringList{QStringLiteral("order")}));
}

// Runs executeQueryBlock() against scripted answers and checks two things per case: how many times
// the pool was called, and which error, if any, reached the caller.
TEST(DatabaseTreeEntry, ALostConnectionIsRetriedExactlyOnce)
{
    // Both errors share domain and code, so the retry decision can rest only on this text being
    // recognised as a lost connection.
    const QBError lost = errorWithText(QStringLiteral("server closed the connection unexpectedly"));
    const QBError other = errorWithText(QStringLiteral("syntax error near FROM"));
    struct Case {
        QList<QBError> script;
        int calls;
        QString reported;
    };
    // In the third case the script holds a success as its third answer, but the second lost
    // connection ends the attempt: two calls, and the error is reported. In the fourth, a syntax
    // error would fail again just the same, so the waiting success is never asked for.
    const QList<Case> cases = {
        {{lost, QBError()}, 2, QString()},
        {{lost, other}, 2, other.localizedDescription()},
        {{lost, lost, QBError()}, 2, lost.localizedDescription()},
        {{other, QBError()}, 1, other.localizedDescription()},
        {{QBError()}, 1, QString()},
    };
    for (const Case& testCase : cases) {
        auto entry = QBDatabaseTreeEntry::create<ScriptedQueryEntry>();
        entry->errors = testCase.script;
        // A fresh error for each case. For {lost, success} it must be null at the end, so the
        // first attempt's failure may not leak out once the retry has worked.
        QBError error;
        entry->executeQueryBlock([](const std::shared_ptr<MorrowDatabaseClient>&, QBError*) {}, QStringLiteral("test"),
                                 std::make_shared<TreeTestDBC>(), &error);
        EXPECT_EQ(entry->calls, testCase.calls);
        EXPECT_EQ(error.isNull() ? QString() : error.localizedDescription(), testCase.reported);
    }
}

TEST(DatabaseTreeEntry, TablePathsAndColumnNamesFromTheSavedForm)
{
    // Builds a table entry from its saved form with the given keys added. The static cast is
    // unchecked and holds because entryClass is fixed to the table class here; a key in extra
    // replaces one of the same name.
    const auto table = [](const QVariantMap& extra) {
        QVariantMap dictionary = entryDictionary(QStringLiteral("MorrowDatabaseTreeEntryTable"), QStringLiteral("t"));
        dictionary.insert(extra);
        return std::static_pointer_cast<MorrowDatabaseTreeEntryTable>(restore(dictionary));
    };
    // With no saved tablePath, the path is made from tableName alone. When both are present, as in
    // the next check, the saved path wins and "orders" is ignored.
    EXPECT_EQ(table({{QStringLiteral("tableName"), QStringLiteral("orders")}})->tablePath(), QStringList{QStringLiteral("orders")});
    EXPECT_EQ(table({{QStringLiteral("tableName"), QStringLiteral("orders")},
                     {QStringLiteral("tablePath"), QStringList{QStringLiteral("main"), QStringLiteral("items")}}})
                  ->tablePath(),
              (QStringList{QStringLiteral("main"), QStringLiteral("items")}));
    // An empty name gives no path at all, rather than a path with one empty component.
    EXPECT_FALSE(table({{QStringLiteral("tableName"), QString()}})->tablePath().has_value());
    // A dotted name stays one component.
    EXPECT_EQ(table({{QStringLiteral("tableName"), QStringLiteral("a.b")}})->SQLObjectPath(), QStringList{QStringLiteral("a.b")});

    const auto column = restore(entryDictionary(QStringLiteral("MorrowDatabaseTreeEntryColumn"), QStringLiteral("c")));
    EXPECT_EQ(std::static_pointer_cast<MorrowDatabaseTreeEntryColumn>(column)->columnName(), QStringLiteral(""));
    // The key is written even though the column was restored without it, so a second save is not
    // the same map as the first input.
    EXPECT_EQ(column->dictionaryRepresentation().value(QStringLiteral("columnName")), QVariant(QStringLiteral("")));
}

// A restored error still tells what went wrong; one saved without its text has none.
TEST(DatabaseTreeEntry, ASavedErrorEntryComesBackWithItsText)
{
    auto parent = QBDatabaseTreeEntry::create<QBDatabaseTreeEntry>();
    parent->setDbc(std::make_shared<TreeTestDBC>());
    const auto error = parent->createErrorDetailsTreeEntry(errorWithText(QStringLiteral("no such table")));
    parent->setChildTreeEntries(QBDatabaseTreeEntryList{error});
    EXPECT_EQ(error->parent(), parent);
    QVariantMap saved = parent->dictionaryRepresentation();
    const auto restored = restore(saved);
    ASSERT_EQ(restored->childTreeEntries()->size(), 1);
    // The dynamic cast shows that the child was rebuilt as an error entry, not as a plain entry
    // with the same texts.
    auto restoredError = std::dynamic_pointer_cast<QBDatabaseTreeEntryErrorDetails>(restored->childTreeEntries()->first());
    ASSERT_TRUE(restoredError && restoredError->errorDetails());
    EXPECT_EQ(restoredError->errorDetails()->localizedDescription(), errorWithText(QStringLiteral("no such table")).localizedDescription());
    EXPECT_EQ(restoredError->tableCellIdentifier(), QStringLiteral("MorrowErrorDetailsTableCellView"));

    QVariantList children = saved.value(QStringLiteral("children")).toList();
    ASSERT_EQ(children.size(), 1);
    // toList() and toMap() return copies, so removing the key here does not touch the saved tree.
    // The changed child has to go back into a list, and that list back into the root's map, before
    // restore() sees it.
    QVariantMap older = children.first().toMap();
    older.remove(QStringLiteral("errorDescription"));
    saved.insert(QStringLiteral("children"), QVariantList{older});
    restoredError = std::dynamic_pointer_cast<QBDatabaseTreeEntryErrorDetails>(restore(saved)->childTreeEntries()->first());
    ASSERT_TRUE(restoredError);
    EXPECT_FALSE(restoredError->errorDetails().has_value());
}

TEST(DatabaseTreeEntry, ARemovedObjectTakesOnlyItsOwnEntry)
{
    auto dbc = std::make_shared<TreeTestDBC>();
    // This default is what lets a one-part path match: "orders" is taken as main.orders, so
    // other.orders is left alone.
    dbc->m_defaultSchemas = {QStringLiteral("main")};
    auto folder = QBDatabaseTreeEntry::create<QBDatabaseTreeEntry>();
    folder->setDbc(dbc);
    QBDatabaseTreeEntryList tables;
    // Two tables share the name "orders" in different schemas, and "main.items" shares a schema
    // with one of them. Matching on name or schema alone would remove too much.
    for (const QStringList& path : {QStringList{QStringLiteral("main"), QStringLiteral("orders")},
                                    QStringList{QStringLiteral("other"), QStringLiteral("orders")},
                                    QStringList{QStringLiteral("main"), QStringLiteral("items")}}) {
        auto table = QBDatabaseTreeEntry::create<MorrowDatabaseTreeEntryTable>();
        table->setTablePath(path);
        table->setDisplayName(path.join(u'.'));
        table->setDbc(dbc);
        table->setParent(folder);
        tables.append(table);
    }
    folder->setChildTreeEntries(tables);
    // Calls the folder's handler directly, without posting a notification. The helper gets a new
    // details object each time, so a match has to come from an equal connectionId, not from the
    // same pointer.
    const auto post = [&](const QStringList& path, SQLObjectType type, const QString& connectionId) {
        auto other = std::make_shared<TreeTestDBC>(connectionId);
        auto helper = std::make_shared<MorrowDatabaseNotificationHelper>(other, path, type);
        folder->recursivlyProcessNotification(QBNotification{MorrowDatabaseNotificationHelper::objectRemovedNotificationName(),
                                                             QVariant::fromValue(helper), {}});
    };
    // The name fits in both calls, but the first reports a view and the second another connection.
    // Type and connection must match as well, so all three tables stay.
    post({QStringLiteral("orders")}, SQLObjectTypeView, QStringLiteral("tree-test"));
    post({QStringLiteral("orders")}, SQLObjectTypeTable, QStringLiteral("another"));
    EXPECT_EQ(folder->childTreeEntries()->size(), 3);
    // One part: the default schema's table goes, the other schema's stays.
    post({QStringLiteral("orders")}, SQLObjectTypeTable, QStringLiteral("tree-test"));
    EXPECT_EQ(names(folder->childTreeEntries()), (QStringList{QStringLiteral("other.orders"), QStringLiteral("main.items")}));
    // A two-part path names its schema, so the default schema plays no part. The match ignores
    // case: OTHER.Orders removes other.orders.
    post({QStringLiteral("OTHER"), QStringLiteral("Orders")}, SQLObjectTypeTable, QStringLiteral("tree-test"));
    EXPECT_EQ(names(folder->childTreeEntries()), QStringList{QStringLiteral("main.items")});
}

TEST(DatabaseTreeEntry, RemovingAChildFromAWorkerNeverWaitsForTheMainThread)
{
    auto parent = QBDatabaseTreeEntry::create<QBDatabaseTreeEntry>();
    auto child = QBDatabaseTreeEntry::create<QBDatabaseTreeEntry>();
    child->setParent(parent);
    parent->setChildTreeEntries(QBDatabaseTreeEntryList{child});
    // The main thread is busy here (as when it waits on the pool): the worker must still finish.
    std::thread worker([&] { parent->removeChild(child); });
    // The main thread is blocked in join() and handles no events. If removeChild() waited for it,
    // neither thread could go on and the test would hang here.
    worker.join();
    // The worker has only handed the removal over. The list still holds the child until the main
    // thread gets to run it, which happens during the wait below.
    EXPECT_EQ(parent->childTreeEntries()->size(), 1);
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return parent->childTreeEntries()->isEmpty(); }));
    // On the main thread it runs at once.
    auto second = QBDatabaseTreeEntry::create<QBDatabaseTreeEntry>();
    parent->setChildTreeEntries(QBDatabaseTreeEntryList{second});
    parent->removeChild(second);
    EXPECT_TRUE(parent->childTreeEntries()->isEmpty());
}

// Holds one load open at a gate, asks for a second, then lets the first finish and counts how many
// loads really ran.
TEST(DatabaseTreeEntry, ASecondLoadWhileOneRunsStartsNothing)
{
    auto entry = QBDatabaseTreeEntry::create<GatedEntry>();
    entry->childNames = {QStringLiteral("x")};
    entry->gate = std::make_shared<LoadGate>();
    EXPECT_TRUE(entry->loadEntriesAsync(false));
    EXPECT_TRUE(entry->isLoadingAsync());
    // Returns true although nothing new is started: the load already under way answers this
    // request too. The count of 1 below shows it, even though this call passes true.
    EXPECT_TRUE(entry->loadEntriesAsync(true));
    // The gate may open only after the second request. Opened earlier, the first load could be
    // over by then and the request would no longer meet a running one.
    entry->gate->open();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !entry->isLoadingAsync(); }));
    EXPECT_EQ(entry->loads.load(), 1);
    EXPECT_EQ(names(entry->childTreeEntries()), QStringList{QStringLiteral("x")});
    EXPECT_EQ(entry->childTreeEntries()->first()->parent(), entry);
    // The children are there and no load is running, so there is nothing to start and the call
    // says so with false.
    EXPECT_FALSE(entry->loadEntriesAsync(false));
}

TEST(DatabaseTreeEntry, TheNoDatabasesPlaceholderReloadsItsServerAfterTheCall)
{
    auto server = QBDatabaseTreeEntry::create<GatedEntry>();
    server->childNames = {QStringLiteral("sales")};
    auto none = QBDatabaseTreeEntry::create<QBDatabaseTreeNoDatabasesEntry>();
    // The placeholder finds the server to reload through its parent, so the link has to be set
    // before loadEntriesAsync() is called.
    none->setParent(server);
    EXPECT_EQ(none->displayName(), QStringLiteral("No databases"));
    EXPECT_EQ(none->details(), QStringLiteral("Double click to create a database"));
    EXPECT_TRUE(none->loadEntriesAsync(false));
    // The server's children change on the main thread, after this call.
    EXPECT_EQ(server->loads.load(), 0);
    // Both conditions are needed: the counter can reach 1 while the load is still running, and the
    // children are complete only once it has ended.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return server->loads.load() == 1 && !server->isLoadingAsync(); }));
    EXPECT_EQ(names(server->childTreeEntries()), QStringList{QStringLiteral("sales")});
}

TEST(DatabaseTreeEntry, ThePickersCopyOfARootHoldsTheChosenDatabases)
{
    auto root = QBDatabaseTreeEntry::create<SearchableRoot>();
    root->setDbc(std::make_shared<TreeTestDBC>(QStringLiteral("picked")));
    root->setDetails(QStringLiteral("Server 15.2"));
    auto first = QBDatabaseTreeEntry::create<QBDatabaseTreeEntry>();
    auto second = QBDatabaseTreeEntry::create<QBDatabaseTreeEntry>();
    const QBDatabaseTreeEntryList nodes{first, second};
    // The function passed in makes an empty root of the right class, and pickerCopy() fills it
    // with the details, the texts and the nodes.
    const QBDatabaseTreeEntryPointer copy =
        QBDatabaseTreeSearchCopy::pickerCopy(*root, [] { return QBDatabaseTreeEntry::create<SearchableRoot>(); }, nodes);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->className(), QStringLiteral("SearchableRoot"));
    EXPECT_EQ(copy->childTreeEntries().value_or(QBDatabaseTreeEntryList()), nodes);
    // The chosen nodes are moved, not cloned: the copy lists the same pointers and becomes their
    // parent.
    EXPECT_EQ(first->parent(), copy);
    EXPECT_EQ(second->parent(), copy);
    EXPECT_EQ(copy->details(), QStringLiteral("Server 15.2"));
    // The copy's details are its own.
    ASSERT_TRUE(copy->dbc());
    EXPECT_NE(copy->dbc(), root->dbc());
    EXPECT_EQ(copy->dbc()->connectionId(), QStringLiteral("picked"));
}

// A root made the way a connector's root answers the database picker.
class PickerCopyRoot : public SearchableRoot {
public:
    QString className() const override { return QStringLiteral("PickerCopyRoot"); }
    QBDatabaseTreeEntryPointer pickerCopy(const QBDatabaseTreeEntryList& nodes) const
    {
        // The template argument fixes the class of the copy, so it is a PickerCopyRoot and not
        // just a SearchableRoot. The dynamic cast in the test depends on this.
        return pickerCopyWithNodes<PickerCopyRoot>(nodes);
    }
};

// Search and picker copies stand apart from the tree and never reload it;
// a root read back from a saved tree does.
TEST(DatabaseTreeEntry, ARootsCopiesNeverReloadAndASavedRootDoes)
{
    auto root = QBDatabaseTreeEntry::create<PickerCopyRoot>();
    root->setDbc(std::make_shared<TreeTestDBC>(QStringLiteral("picked")));
    root->setDetails(QStringLiteral("Server 15.2"));
    auto node = QBDatabaseTreeEntry::create<QBDatabaseTreeEntry>();
    const QBDatabaseTreeEntryPointer copy = root->pickerCopy({node});
    const auto* picked = dynamic_cast<PickerCopyRoot*>(copy.get());
    ASSERT_TRUE(picked);
    // Only the copy gives up refreshing; making it leaves the original root as it was.
    EXPECT_FALSE(picked->canRefresh());
    EXPECT_TRUE(root->canRefresh());
    EXPECT_EQ(node->parent(), copy);
    EXPECT_EQ(copy->details(), QStringLiteral("Server 15.2"));
    ASSERT_TRUE(copy->dbc());
    EXPECT_NE(copy->dbc(), root->dbc());

    auto found = QBDatabaseTreeEntry::create<PickerCopyRoot>();
    found->initWithSearchResults({node});
    EXPECT_FALSE(found->canRefresh());
    EXPECT_EQ(found->childTreeEntries().value_or(QBDatabaseTreeEntryList()), QBDatabaseTreeEntryList{node});
    // The same object first served as a search root and is now filled from a saved tree. Reading
    // the saved form has to turn refreshing back on, or the earlier state would stick.
    found->initWithDictionaryRepresentation(root->dictionaryRepresentation(), root->dbc());
    EXPECT_TRUE(found->canRefresh());
}

TEST(DatabaseTreeEntry, TheServerMenuTakesTheConnectorsItemsInTheirPlace)
{
    auto root = QBDatabaseTreeEntry::create<ServerMenuRoot>();
    auto details = std::make_shared<TreeTestDBC>();
    root->setDbc(details);
    // The part that appears in every variant below, with its closing separator, so each check
    // spells out only what surrounds it.
    const QStringList connection{QStringLiteral("Connect..."), QStringLiteral("Disconnect"), QStringLiteral("Close open connections"),
                                 QStringLiteral("-")};
    EXPECT_EQ(serverMenuTitles(*root), (QStringList{QStringLiteral("New query"), QStringLiteral("-")} + connection
                                        + QStringList{QStringLiteral("Create database..."), QStringLiteral("-"), QStringLiteral("Refresh")}));
    // "New query" takes the separator after it along when it is switched off, so the menu does not
    // start with one.
    root->items.newQuery = false;
    root->items.refresh = false;
    // The connector's items come after the separator that follows "Create database...". They bring
    // their own closing separator; the menu adds none for them.
    root->items.extra = [](QMenu* menu) {
        menu->addAction(QStringLiteral("Flush"));
        menu->addSeparator();
    };
    EXPECT_EQ(serverMenuTitles(*root),
              (connection + QStringList{QStringLiteral("Create database..."), QStringLiteral("-"), QStringLiteral("Flush"), QStringLiteral("-")}));
    // A read-only connection creates no database, nor does a connector that offers none.
    root->items.extra = {};
    // New query and Refresh are still off from above, so without "Create database..." and its
    // separator only the connection part is left.
    details->setReadOnly(1);
    EXPECT_EQ(serverMenuTitles(*root), connection);
    // Writable again, so the missing item in the next check is due to createDatabase alone.
    details->setReadOnly(0);
    root->items.createDatabase = false;
    EXPECT_EQ(serverMenuTitles(*root), connection);
}

namespace {

// A connector's helper: records the tables its designer was asked to open.
class TreeEntryAlterRecorder : public QBDatabaseTreeContextHelper {
public:
    using QBDatabaseTreeContextHelper::QBDatabaseTreeContextHelper;
    // QVariant::value() wants the stored type to be QBDatabaseTreeEntryPointer itself. A sender
    // holding a pointer to a derived entry class would be recorded as null.
    void alterTable(const QVariant& sender) override { altered.append(sender.value<QBDatabaseTreeEntryPointer>()); }
    QBDatabaseTreeEntryList altered;
};

// Hands every entry the one helper, as the tree panel does.
class TreeEntryHelperDelegate : public QBDatabaseTreeEntryProtocol {
public:
    // The helper is held as a plain pointer and not owned, so it must outlive this delegate. The
    // test declares the helper first, which means it is destroyed last.
    explicit TreeEntryHelperDelegate(QObject* helper) : m_helper(helper) {}
    std::shared_ptr<MorrowDatabaseClientDelegate> sshDelegateForDBC(const std::shared_ptr<MorrowDBC>&) override { return nullptr; }
    void toggleTreeNodeExpanded(const QBDatabaseTreeEntryPointer&) override {}
    void databaseTreeEntryDidBeginLoading(const QBDatabaseTreeEntryPointer&) override {}
    void databaseTreeEntryDidFinishLoading(const QBDatabaseTreeEntryPointer&) override {}
    void databaseTreeAddEntry(const QBDatabaseTreeEntryPointer&, const QBDatabaseTreeEntryPointer&) override {}
    void databaseTreeRemoveEntry(const QBDatabaseTreeEntryPointer&, const QBDatabaseTreeEntryPointer&) override {}
    QObject* databaseTreeContextHelperForEntry(const QBDatabaseTreeEntryPointer&) override { return m_helper; }

private:
    QObject* m_helper;
};

} // namespace

// The key that opens a table's designer and the menu item's handler, reached
// through the shared helper's type, both reach the connector's override.
TEST(DatabaseTreeEntry, AlterTableReachesTheConnectorsHelper)
{
    // A null parent, because the helper lives on the stack and must not be deleted by a Qt parent.
    TreeEntryAlterRecorder helper(nullptr);
    auto table = QBDatabaseTreeEntry::create<GatedEntry>();
    table->setDbc(std::make_shared<TreeTestDBC>());
    // With no delegate set there is nobody to supply a context helper, so the call reports false
    // and records nothing.
    EXPECT_FALSE(table->alterTableInDesigner());
    const auto delegate = std::make_shared<TreeEntryHelperDelegate>(&helper);
    table->setDelegate(delegate);
    EXPECT_TRUE(table->alterTableInDesigner());
    // Calls through the base type on purpose: the recorder gets the table only if alterTable() is
    // virtual there.
    QBDatabaseTreeContextHelper& shared = helper;
    // The table is converted to the base pointer type before it goes into the QVariant, since that
    // is the type alterTable() reads back.
    shared.alterTable(QVariant::fromValue(QBDatabaseTreeEntryPointer(table)));
    ASSERT_EQ(helper.altered.size(), 2);
    EXPECT_EQ(helper.altered.at(0), table);
    EXPECT_EQ(helper.altered.at(1), table);
}

TEST(DatabaseTreeDisplay, ConnectionTexts)
{
    TreeTestDBC dbc;
    dbc.setAlias(QStringLiteral("Prod"));
    dbc.setUsername(QStringLiteral("admin"));
    dbc.setHost(QStringLiteral("h"));
    // The alias wins over the host, which is also set at this point. The user name follows in
    // brackets.
    EXPECT_EQ(MorrowDBCUI::databaseTreeDisplay(dbc), QStringLiteral("Prod (admin)"));
    dbc.setAlias(QString());
    // Without an alias the host takes its place, and a missing database is spelled out instead of
    // leaving a bare dash.
    EXPECT_EQ(MorrowDBCUI::serverDatabaseDisplay(dbc), QStringLiteral("h - No database selected"));
    dbc.setDatabase(QStringLiteral("sales"));
    EXPECT_EQ(MorrowDBCUI::serverDatabaseDisplay(dbc), QStringLiteral("h - sales"));
    EXPECT_EQ(MorrowDBCUI::serverHostDisplay(dbc), QStringLiteral("h"));
    dbc.setUsername(QString());
    dbc.setHost(QStringLiteral("  db.example \n"));
    // No user name means no brackets, and the spaces and line break around the host are trimmed
    // away.
    EXPECT_EQ(MorrowDBCUI::databaseTreeDisplay(dbc), QStringLiteral("db.example"));

    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    // A zero width gives a null image instead of one scaled to nothing, so callers can test the
    // result with isNull().
    EXPECT_TRUE(resizeNSImageToSize(icon, 0, 24).isNull());
    EXPECT_EQ(resizeNSImageToSize(icon, 24, 24).size(), QSize(24, 24));
}

namespace {

// Details of a connector that puts one group per database in the picker.
class PickerDBC : public TreeTestDBC {
public:
    using TreeTestDBC::TreeTestDBC;
    // Ends up as the details text of the group that generateRootEntry() makes.
    QString secondaryDetailsDisplay() const override { return QStringLiteral("SQLite 3"); }
    QStringList sqlKeywords() const override { return {QStringLiteral("SELECT"), QStringLiteral("FROM")}; }
};

} // namespace

TEST(DatabaseTreeDisplay, PickerGroupsAndThePreviewWindowOfAConnection)
{
    auto dbc = std::make_shared<PickerDBC>(QStringLiteral("picker-1"));
    dbc->setAlias(QStringLiteral("Prod"));
    dbc->setUsername(QStringLiteral("admin"));

    // The group is built from the details alone: the display text becomes its name and the
    // connection id its identifier. It starts without children; adding databases is left to the
    // caller.
    const std::shared_ptr<SQLDatabaseGroup> group = MorrowDBCUI::generateRootEntry(*dbc);
    EXPECT_EQ(group->itemName(), QStringLiteral("Prod (admin)"));
    EXPECT_EQ(group->itemIdentifier(), QStringLiteral("picker-1"));
    EXPECT_EQ(group->itemDetails(), std::optional<QString>(QStringLiteral("SQLite 3")));
    EXPECT_EQ(group->levelTitles(), QStringList{QStringLiteral("Database")});
    EXPECT_TRUE(group->children().isEmpty());
    // The saved connections' icon at 24 points; without one, no icon.
    if (SQLRecentConnection::icon32().isNull())
        EXPECT_TRUE(group->icon().isNull());
    else
        EXPECT_EQ(group->icon().availableSizes().value(0), QSize(24, 24));

    // A connector with a picker appends its groups, typically its root entry with the databases.
    MorrowClassExtensions::registerSubclass<PickerDBC, MorrowDBC>();
    // The operation is looked up by the class of the details, so this function runs for PickerDBC
    // and receives the caller's own list to append to.
    MorrowClassExtensions::registerOperation<PickerDBC>(
        QBSharedDBCOperations::populatePickerWithRootEntries, [](MorrowDBC& details, QList<SQLDatabaseItemPtr>& entries) {
            auto root = MorrowDBCUI::generateRootEntry(details);
            root->addChild(std::make_shared<SQLDatabaseGroup>(QStringLiteral("main"), std::nullopt, QIcon()));
            entries.append(root);
        });
    // The list starts with one entry to show that the groups are added after what is there: the
    // connector's root has to land at index 1.
    QList<SQLDatabaseItemPtr> entries{std::make_shared<SQLDatabaseGroup>(QStringLiteral("earlier"), std::nullopt, QIcon())};
    MorrowDBCUI::populatePickerWithRootEntries(*dbc, entries);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(1)->itemIdentifier(), QStringLiteral("picker-1"));
    EXPECT_EQ(entries.at(1)->children().value(0)->itemName(), QStringLiteral("main"));

    // The preview window works on these very details, not a copy.
    std::unique_ptr<QBSQLPreviewSQLConfirmWindowController> preview(MorrowDBCUI::createQueryPreviewViewContoller(dbc));
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->dbc(), dbc);
    // The two flags are independent: the window starts out using a transaction even though
    // allowTransaction() is false.
    EXPECT_TRUE(preview->useTransaction());
    EXPECT_FALSE(preview->allowTransaction());
}

// Without a registered operation for the class of the details, filling the picker ends the process
// instead of leaving the list quietly empty.
TEST(DatabaseTreeDisplayDeathTest, APickerWithoutTheConnectorsGroupsStops)
{
    // In this style googletest starts the test program anew for the child process instead of only
    // forking, which matters in a program whose other tests start threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TreeTestDBC dbc;
    QList<SQLDatabaseItemPtr> entries;
    // The pattern is matched against the child's error output. It begins with the class of the
    // details passed in, so the message tells which connector lacks the operation.
    EXPECT_DEATH(MorrowDBCUI::populatePickerWithRootEntries(dbc, entries),
                 "TreeTestDBC:populatePickerWithRootEntries: must be overridden in a subclass/category");
}
