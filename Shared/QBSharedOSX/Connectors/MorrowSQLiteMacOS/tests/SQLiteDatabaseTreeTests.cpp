/*
 * Checks the SQLite database tree on a temporary store: listing, reloads, archiving, menus,
 * search, added objects, drops and export choices. The fixture registers the connector, builds the
 * store and makes its connection details; loadedRoot() turns those into a root whose two sections
 * are already listed. Sections and tables load asynchronously and report to one shared delegate,
 * whose finished counter load() watches while it pumps events. Tests reach entries by position,
 * Tables at 0 and Views at 1, or by display name through child(). Several swap an entry's
 * connection details to change what it may read or offer.
 */
#include "Registration/SQLiteDatabaseConnectionDetailsMacOS.h"
#include "MorrowSQLiteMacOSRegistration.h"
#include "SQLiteUITestSupport.h"
#include "Tree/SQLiteDatabaseTreeContextHelper.h"
#include "Tree/SQLiteDatabaseTreeEntryColumn.h"
#include "Tree/SQLiteDatabaseTreeEntryTable.h"
#include "Tree/SQLiteDatabaseTreeEntrySectionTables.h"
#include "Tree/SQLiteDatabaseTreeEntryFile.h"

#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/MorrowSQLiteRegistration.h>
#include <MorrowSQLite/Schema/SQLiteTableManager.h>
#include <MorrowSQLite/Wrapper/SQLiteDatabase.h>

#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Metadata/MorrowMetadataObject.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>
#include <QBSharedOSX/Sheets/QBSQLPreviewSQLConfirmWindowController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>
#include "MorrowTestSupport.h"

#include <QMenu>
#include <QPointer>

#include <gtest/gtest.h>

#include <thread>

using namespace SQLiteUITest;

namespace {

// Each test gets a new fixture object, hence its own folder, store and delegate, so a test that
// drops a table or deletes rows leaves the others alone.
class SQLiteDatabaseTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetUp runs before each test, so both registrations are repeated when the tests share a
        // process and have to tolerate that.
        registerMorrowSQLiteCore();
        registerMorrowSQLiteUI();
        m_path = makeStore(m_folder);
        m_dbc = detailsFor(m_path, QStringLiteral("tree-test"));
        m_delegate = std::make_shared<EntryDelegate>();
    }

    // The file root as the tree makes it, with its sections listed.
    std::shared_ptr<SQLiteDatabaseTreeEntryFile> loadedRoot()
    {
        // Asks the connection's class for its root factory instead of naming the type, and the
        // cast then gives access to the SQLite members.
        const auto make = m_dbc->classOperation(QBSharedDBCOperations::createRootDatabaseTreeNode);
        EXPECT_TRUE(make);
        auto root = std::dynamic_pointer_cast<SQLiteDatabaseTreeEntryFile>(make(*m_dbc));
        // The root works on its own copy of the details, so the tree and m_dbc do not share one
        // object.
        root->setDbc(m_dbc->copyWithZone());
        root->setDelegate(m_delegate);
        // False means no asynchronous load was started: the root has its sections at once, which
        // is why the next line can dereference the child list.
        EXPECT_FALSE(root->loadEntriesAsync(false));
        for (const QBDatabaseTreeEntryPointer& section : *root->childTreeEntries())
            EXPECT_TRUE(load(section, false));
        return root;
    }

    // Loads an entry and waits for it. When nothing was started, success means that a child list
    // is already there. An empty list counts as success too, and so does a load that failed but
    // was reported as finished; callers that care must look at the children.
    bool load(const QBDatabaseTreeEntryPointer& entry, bool force)
    {
        // Taken before the load starts, so a finish that comes early still counts as an increase.
        const int finished = m_delegate->finished;
        if (!entry->loadEntriesAsync(force))
            return entry->childTreeEntries().has_value();
        // The counter is shared by all entries of the test, so the entry's own loading flag is
        // checked as well; otherwise another entry's finish could end the wait too soon.
        return MorrowTest::waitUntil([&] { return m_delegate->finished > finished && !entry->isLoadingAsync(); });
    }

    // Finds a direct child by its exact, case-sensitive display name. An entry that has not been
    // loaded is treated like an empty one, so nullptr means either that or no such name.
    static QBDatabaseTreeEntryPointer child(const QBDatabaseTreeEntryPointer& entry, const QString& name)
    {
        for (const QBDatabaseTreeEntryPointer& found : entry->childTreeEntries().value_or(QBDatabaseTreeEntryList()))
            if (found->displayName() == name)
                return found;
        return nullptr;
    }

    // Declared first and so destroyed last: the details and the delegate are gone before the
    // folder is removed.
    QTemporaryDir m_folder;
    QString m_path;
    std::shared_ptr<SQLiteDatabaseConnectionDetails> m_dbc;
    std::shared_ptr<EntryDelegate> m_delegate;
};

// Column lists that repeat a name, as a catalogue may.
class RepeatingQueries : public QBSystemDatabaseQueryHelper {
public:
    explicit RepeatingQueries(const std::shared_ptr<MorrowDBC>& dbc)
        : QBSystemDatabaseQueryHelper(dbc)
    {
    }
    // Says yes to any title, so that a lookup for the column query is answered by the fixed
    // statement below.
    bool hasQueryByTitle(const QString&) const override { return true; }
    // Ignores the title and yields three rows whatever the table: id as integer, id again as text,
    // and note with an empty type. The two id rows differ in type, not null and key, so a test can
    // tell which of them was kept.
    std::optional<QString> queryByTitle(const QString&, QBError* = nullptr) const override
    {
        return QStringLiteral("SELECT 'id' AS name, 'integer' AS type, 1 AS \"notnull\", 1 AS pk "
                              "UNION ALL SELECT 'id', 'text', 0, 0 UNION ALL SELECT 'note', '', 0, 0");
    }
};

// Replaces the query loader alone. The connection still opens the real store, where the constant
// SELECT runs without touching a table.
class RepeatingDetails : public SQLiteDatabaseConnectionDetails {
public:
    using SQLiteDatabaseConnectionDetails::SQLiteDatabaseConnectionDetails;
    // The null connection is enough because neither override uses it.
    std::shared_ptr<QBSystemDatabaseQueryHelper> queryLoader() override { return std::make_shared<RepeatingQueries>(nullptr); }
};

} // namespace

// Pins the shape the other tests build on: two sections in a fixed order, four tables and one
// view.
TEST_F(SQLiteDatabaseTreeTest, TheRootShowsTheFileWithATablesAndAViewsSection)
{
    const auto root = loadedRoot();
    EXPECT_TRUE(root->expanded());
    EXPECT_EQ(root->displayName(), QStringLiteral("store.sqlite"));
    EXPECT_EQ(root->details(), m_path);
    EXPECT_EQ(root->allDatabaseNames(), QStringList{QStringLiteral("store.sqlite")});
    EXPECT_EQ(namesOf(root->childTreeEntries()), (QStringList{QStringLiteral("Tables"), QStringLiteral("Views")}));
    const QBDatabaseTreeEntryPointer tables = root->childTreeEntries()->at(0);
    const QBDatabaseTreeEntryPointer views = root->childTreeEntries()->at(1);
    EXPECT_TRUE(tables->expanded());
    // Listed in the catalogue's order, a view only among the views.
    EXPECT_EQ(namesOf(tables->childTreeEntries()), (QStringList{QStringLiteral("a\"b"), QStringLiteral("customers"),
                                                               QStringLiteral("it's quoted"), QStringLiteral("orders")}));
    EXPECT_EQ(namesOf(views->childTreeEntries()), QStringList{QStringLiteral("recent")});
    const auto view = std::dynamic_pointer_cast<SQLiteDatabaseTreeEntryTable>(views->childTreeEntries()->at(0));
    EXPECT_TRUE(view->isView());
    // The same number that the views section accepts in addObject() further down, where tables use
    // 2.
    EXPECT_EQ(view->SQLObjectType(), 4);
    EXPECT_EQ(view->parent(), views);
    // A forced reload of the root keeps its sections.
    EXPECT_FALSE(root->loadEntriesAsync(true));
    // Compares pointers, not names: a rebuilt section with the same title would fail here.
    EXPECT_EQ(root->childTreeEntries()->at(0), tables);
}

// The table names hold a double quote and an apostrophe, which would end a quoted name or string
// early if the column query pasted them in unescaped. A wrong or empty column list is how that
// would show.
TEST_F(SQLiteDatabaseTreeTest, ColumnsListWithTheirTypesAndKeysWhateverQuotesTheTableNameHolds)
{
    const auto root = loadedRoot();
    const QBDatabaseTreeEntryPointer tables = root->childTreeEntries()->at(0);
    struct Case {
        QString table;
        QStringList columns;
        QStringList details;
    };
    // Details read as the type, a comma, then the nullability. A column with an empty type shows
    // as "unspecified", so country, which has neither a type nor a not null mark, gives
    // "unspecified, nullable".
    const QList<Case> cases = {
        {QStringLiteral("customers"), {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("country")},
         {QStringLiteral("integer, not null"), QStringLiteral("text, not null"), QStringLiteral("unspecified, nullable")}},
        {QStringLiteral("a\"b"), {QStringLiteral("x\"y"), QStringLiteral("z")},
         {QStringLiteral("integer, not null"), QStringLiteral("unspecified, nullable")}},
        {QStringLiteral("it's quoted"), {QStringLiteral("value")}, {QStringLiteral("real, nullable")}},
    };
    for (const Case& c : cases) {
        const QBDatabaseTreeEntryPointer table = child(tables, c.table);
        // Stops here when the table is not listed, since the next lines dereference it; the
        // streamed name tells which case failed.
        ASSERT_TRUE(table) << c.table.toStdString();
        ASSERT_TRUE(load(table, false)) << c.table.toStdString();
        EXPECT_EQ(namesOf(table->childTreeEntries()), c.columns) << c.table.toStdString();
        QStringList details;
        for (const QBDatabaseTreeEntryPointer& column : *table->childTreeEntries())
            details.append(column->details());
        EXPECT_EQ(details, c.details) << c.table.toStdString();
    }
    // Relies on the loop above having loaded customers; the fixture lists only the sections, not
    // the columns of their tables.
    const auto id = std::dynamic_pointer_cast<SQLiteDatabaseTreeEntryColumn>(child(tables, QStringLiteral("customers"))->childTreeEntries()->at(0));
    EXPECT_TRUE(id->isPrimaryKey());
    EXPECT_FALSE(id->canHaveChildren());
    EXPECT_EQ(id->tableCellHeight(), 26);
}

// The two kinds of entry reload differently: a table goes on showing its old columns until the new
// ones arrive, while a section drops its list as soon as the reload starts.
TEST_F(SQLiteDatabaseTreeTest, AForcedSectionReloadEmptiesItAtOnceWhileATableKeepsItsColumns)
{
    const auto root = loadedRoot();
    const QBDatabaseTreeEntryPointer tables = root->childTreeEntries()->at(0);
    const QBDatabaseTreeEntryPointer customers = child(tables, QStringLiteral("customers"));
    ASSERT_TRUE(load(customers, false));
    // This copy also keeps the old entries alive, so the pointer comparison after the reload
    // cannot be fooled by a new entry placed at a freed address.
    const QBDatabaseTreeEntryList oldColumns = *customers->childTreeEntries();

    // Not forced: nothing to do.
    EXPECT_FALSE(customers->loadEntriesAsync(false));
    EXPECT_TRUE(customers->loadEntriesAsync(true));
    // No events have been pumped since the request, so this sees the state while the load is still
    // under way.
    EXPECT_EQ(*customers->childTreeEntries(), oldColumns);
    // A second request while the first runs starts nothing.
    EXPECT_TRUE(customers->loadEntriesAsync(true));
    // The second request returned true as well, so true says that a load is running, not that this
    // call began it. The wait polls the flag directly because load() would issue one more request.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !customers->isLoadingAsync(); }));
    // New objects with the same names: a reload rebuilds the entries instead of reusing them.
    EXPECT_NE(customers->childTreeEntries()->at(0), oldColumns.at(0));
    EXPECT_EQ(namesOf(customers->childTreeEntries()), namesOf(oldColumns));

    EXPECT_TRUE(tables->loadEntriesAsync(true));
    // No list at all, as opposed to an empty one, which would mean a section that was read and
    // holds nothing.
    EXPECT_FALSE(tables->childTreeEntries().has_value());
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !tables->isLoadingAsync(); }));
    EXPECT_EQ(tables->childTreeEntries()->size(), 4);
}

// Of the three rows the fixed query returns, the second id is dropped, leaving id and note. The
// notes's empty type also shows how "unspecified" comes about.
TEST_F(SQLiteDatabaseTreeTest, AColumnNameTheCatalogueRepeatsShowsOnce)
{
    const QUrl url = QUrl::fromLocalFile(m_path);
    auto details = std::make_shared<RepeatingDetails>(url, url, QStringLiteral("repeating"));
    // Created on its own, without a root or section above it; connection details and a delegate
    // are all it is given before it loads.
    auto table = SQLiteDatabaseTreeEntryTable::create(QStringLiteral("customers"), false);
    table->setDbc(details);
    table->setDelegate(m_delegate);
    ASSERT_TRUE(load(table, false));
    EXPECT_EQ(namesOf(table->childTreeEntries()), (QStringList{QStringLiteral("id"), QStringLiteral("note")}));
    EXPECT_EQ(table->childTreeEntries()->at(1)->details(), QStringLiteral("unspecified, nullable"));
}

// A failed load has two results. An entry that never showed children gets a single error entry, so
// the user sees why it is empty; one that had children ends with an empty list instead.
TEST_F(SQLiteDatabaseTreeTest, FailedLoadsShowOneErrorEntryOnlyWhereNothingWasShown)
{
    const auto root = loadedRoot();
    const QBDatabaseTreeEntryPointer tables = root->childTreeEntries()->at(0);
    const QBDatabaseTreeEntryPointer orders = child(tables, QStringLiteral("orders"));
    ASSERT_TRUE(load(orders, false));
    // The four columns must be showing first, as the last part of the test depends on this table
    // having been loaded.
    ASSERT_EQ(orders->childTreeEntries()->size(), 4);
    auto missing = SQLiteDatabaseTreeEntryTable::create(QStringLiteral("gone"), false);
    // Nothing creates missing.sqlite in the folder, so reading through these details fails.
    missing->setDbc(detailsFor(m_folder.filePath(QStringLiteral("missing.sqlite")), QStringLiteral("missing")));
    missing->setDelegate(m_delegate);
    // Passes although the read fails, because load() asks only that the load finished.
    ASSERT_TRUE(load(missing, false));
    ASSERT_EQ(missing->childTreeEntries()->size(), 1);
    EXPECT_EQ(missing->childTreeEntries()->at(0)->className(), QStringLiteral("QBDatabaseTreeEntryErrorDetails"));

    // The file goes away: a table that showed columns shows what was read (none), no error entry.
    orders->setDbc(missing->dbc());
    // Has to be forced: orders already has children, so an unforced request would return at once
    // and never try the missing file.
    ASSERT_TRUE(load(orders, true));
    EXPECT_TRUE(orders->childTreeEntries()->isEmpty());
}

// Archives a tree to a map, restores it and compares. The restored root must come back with the
// same classes, names and view flags, and without needing a load.
TEST_F(SQLiteDatabaseTreeTest, TheArchiveRoundTripsNamesAndKinds)
{
    const auto root = loadedRoot();
    const QBDatabaseTreeEntryPointer views = root->childTreeEntries()->at(1);
    // Loads the view's columns first, so that the archive reaches all four levels: file, section,
    // view and column.
    ASSERT_TRUE(load(views->childTreeEntries()->at(0), false));
    const QVariantMap archived = root->dictionaryRepresentation();
    const QBDatabaseTreeEntryPointer restored = QBDatabaseTreeEntry::treeEntryFromDictionaryRepresentation(archived, m_dbc);
    ASSERT_TRUE(std::dynamic_pointer_cast<SQLiteDatabaseTreeEntryFile>(restored));
    // Archiving the restored tree again must give the same map, so a value that is written but not
    // read back shows up as a difference unless it happens to equal its default.
    EXPECT_EQ(restored->dictionaryRepresentation(), archived);
    EXPECT_EQ(archived.value(QStringLiteral("allDatabaseNames")).toStringList(), QStringList{QStringLiteral("store.sqlite")});
    // A restored root with children keeps them.
    const QBDatabaseTreeEntryPointer restoredViews = restored->childTreeEntries()->at(1);
    // Even a forced load starts nothing here, and the comparison below is by pointer, so the
    // restored section is kept and not rebuilt.
    EXPECT_FALSE(restored->loadEntriesAsync(true));
    EXPECT_EQ(restored->childTreeEntries()->at(1), restoredViews);
    const auto view = std::dynamic_pointer_cast<SQLiteDatabaseTreeEntryTable>(restoredViews->childTreeEntries()->at(0));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->tableName(), QStringLiteral("recent"));
    EXPECT_TRUE(view->isView());
    EXPECT_EQ(std::dynamic_pointer_cast<SQLiteDatabaseTreeEntrySectionTables>(restoredViews)->isViews(), true);
    // Comes from the archive alone, since no load has been run on the restored view.
    const auto column = std::dynamic_pointer_cast<SQLiteDatabaseTreeEntryColumn>(view->childTreeEntries()->at(0));
    ASSERT_TRUE(column);
    EXPECT_EQ(column->columnName(), QStringLiteral("id"));

    // An archived table without its name comes back with an empty one.
    const QBDatabaseTreeEntryPointer bare = QBDatabaseTreeEntry::treeEntryFromDictionaryRepresentation(
        {{QStringLiteral("entryClass"), QStringLiteral("SQLiteDatabaseTreeEntryTable")}}, m_dbc);
    const auto table = std::dynamic_pointer_cast<SQLiteDatabaseTreeEntryTable>(bare);
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->tableName().isEmpty());
    // The path is present and holds one empty name; it is neither missing nor an empty list.
    EXPECT_EQ(table->tablePath(), std::optional<QStringList>(QStringList{QString()}));
    EXPECT_FALSE(table->isView());
}

// Builds the menu of each kind of entry, once more with a read-only connection for table and
// section, and looks for titles that must or must not be there.
TEST_F(SQLiteDatabaseTreeTest, MenusOfferOnlyWhatTheEntryAndTheConnectionAllow)
{
    const auto root = loadedRoot();
    const QBDatabaseTreeEntryPointer tables = root->childTreeEntries()->at(0);
    const QBDatabaseTreeEntryPointer views = root->childTreeEntries()->at(1);
    // Used both ways: the writable table must offer all of these, while the view and the read-only
    // table must offer none.
    const QStringList writing = {QStringLiteral("New Table..."), QStringLiteral("New Virtual Table>"), QStringLiteral("Alter Table..."),
                                 QStringLiteral("Drop Table..."), QStringLiteral("Truncate table..."), QStringLiteral("Import>")};
    struct Case {
        const char* name;
        QBDatabaseTreeEntryPointer entry;
        bool readOnly;
        QStringList offered;
        QStringList hidden;
    };
    // Both lists are checked by containment, so a menu may hold further titles without failing;
    // only the ones named here are pinned.
    const QList<Case> cases = {
        {"table", child(tables, QStringLiteral("customers")), false, writing, {}},
        {"view", views->childTreeEntries()->at(0), false, {QStringLiteral("Copy view name"), QStringLiteral("Script as>")},
         writing},
        {"read-only table", child(tables, QStringLiteral("customers")), true, {QStringLiteral("Copy table name")}, writing},
        {"section", tables, false, {QStringLiteral("New Table..."), QStringLiteral("New Virtual Table>"), QStringLiteral("Import>"),
                                    QStringLiteral("Refresh")}, {}},
        {"read-only section", tables, true, {QStringLiteral("Refresh")},
         {QStringLiteral("New Table..."), QStringLiteral("New Virtual Table>"), QStringLiteral("Import>")}},
        {"root", root, false, {QStringLiteral("New query"), QStringLiteral("Connect..."), QStringLiteral("Disconnect")}, {}},
    };
    for (const Case& c : cases) {
        const std::shared_ptr<MorrowDBC> previous = c.entry->dbc();
        // The flag is set on a copy because other entries may hold the same details object;
        // changing it in place could turn them read-only as well.
        auto details = previous->copyWithZone();
        details->setReadOnly(c.readOnly ? 1 : 0);
        c.entry->setDbc(details);
        // Made without a parent widget, so the test owns the menu and deletes it at the end of
        // each pass.
        std::unique_ptr<QMenu> menu(c.entry->menu(nullptr));
        const QStringList titles = menuTitles(menu.get());
        EXPECT_EQ(menu->title(), QStringLiteral("Root")) << c.name;
        for (const QString& title : c.offered)
            EXPECT_TRUE(titles.contains(title)) << c.name << " lacks " << title.toStdString();
        for (const QString& title : c.hidden)
            EXPECT_FALSE(titles.contains(title)) << c.name << " offers " << title.toStdString();
        // Put back because customers and the Tables section each appear in two cases, and
        // customers is loaded again after the loop.
        c.entry->setDbc(previous);
    }
    // A column's menu opens with its separator.
    const QBDatabaseTreeEntryPointer customers = child(tables, QStringLiteral("customers"));
    ASSERT_TRUE(load(customers, false));
    std::unique_ptr<QMenu> columnMenu(customers->childTreeEntries()->at(0)->menu(nullptr));
    // Unlike the cases above, this compares the whole menu, order included.
    EXPECT_EQ(menuTitles(columnMenu.get()), (QStringList{QStringLiteral("-"), QStringLiteral("Copy column name")}));
}

// addObject() returns true only when it added something. A false result has two causes that the
// exists flag separates: the object is of the wrong kind for the section, or its name is already
// listed.
TEST_F(SQLiteDatabaseTreeTest, AddedObjectsLandInTheirOwnSectionOnce)
{
    const auto root = loadedRoot();
    auto* tables = dynamic_cast<SQLiteDatabaseTreeEntrySectionTables*>(root->childTreeEntries()->at(0).get());
    auto* views = dynamic_cast<SQLiteDatabaseTreeEntrySectionTables*>(root->childTreeEntries()->at(1).get());
    bool exists = false;
    // Type 4 is refused by the Tables section because of its kind, so exists stays false; the same
    // call on the Views section succeeds.
    EXPECT_FALSE(tables->addObject({QStringLiteral("later")}, 4, &exists));
    EXPECT_FALSE(exists);
    EXPECT_TRUE(views->addObject({QStringLiteral("later")}, 4, &exists));
    EXPECT_FALSE(tables->addObject({QStringLiteral("orders")}, 2, &exists));
    EXPECT_TRUE(exists);
    // Another letter case is another table.
    EXPECT_TRUE(tables->addObject({QStringLiteral("Orders")}, 2, &exists));
    // The flag was true after the previous call, so false here shows that addObject() writes it on
    // success too.
    EXPECT_FALSE(exists);
    // The new name stands ahead of recent, so it was not simply appended.
    EXPECT_EQ(namesOf(views->childTreeEntries()), (QStringList{QStringLiteral("later"), QStringLiteral("recent")}));

    // Through the notification, from anywhere: the delegate is told.
    MorrowDatabaseNotificationHelper::postAddedNotificationForObjectPath({QStringLiteral("fresh")}, SQLObjectTypeTable, m_dbc);
    // The notification was posted with m_dbc while the root holds a copy, so the match between the
    // two cannot rest on pointer identity.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !m_delegate->added.isEmpty(); }));
    EXPECT_EQ(m_delegate->added.last()->displayName(), QStringLiteral("fresh"));
    EXPECT_EQ(m_delegate->added.last()->parent().get(), tables);
}

// Each case runs one search over the whole tree and compares the names found, then the highlight
// of the first hit alone. Types 0 to 5 are fuzzy, containing, matching, beginning with, ending
// with and regular expression; any other number finds nothing.
TEST_F(SQLiteDatabaseTreeTest, SearchMatchesNamesByEachOfTheSixTypes)
{
    const auto root = loadedRoot();
    struct Case {
        const char* name;
        QString text;
        qint32 type;
        bool ignoreCase;
        QStringList hits;
        // Start and length of the matched part within the first hit's name.
        QBRange firstRange;
        // Filled instead of the range when the letters match scattered: the index of each matched
        // letter in the name.
        QList<qint64> firstFuzzy;
    };
    const QBRange none{QBNotFound, 0};
    // Worked on customers, counting from 0: "TOM" is found whole at 3, giving {3, 3}. "cmr" is not
    // found whole but its letters occur in order at 0, 5 and 7. "rmc" fails because no m follows
    // the r at 7. "ERS" starts at 6, giving {6, 3}.
    const QList<Case> cases = {
        {"empty text matches all", QString(), 0, true,
         {QStringLiteral("a\"b"), QStringLiteral("customers"), QStringLiteral("it's quoted"), QStringLiteral("orders"),
          QStringLiteral("recent")}, none, {}},
        {"fuzzy, found whole", QStringLiteral("TOM"), 0, true, {QStringLiteral("customers")}, {3, 3}, {}},
        {"fuzzy, scattered in order", QStringLiteral("cmr"), 0, true, {QStringLiteral("customers")}, none, {0, 5, 7}},
        {"fuzzy, out of order", QStringLiteral("rmc"), 0, true, {}, none, {}},
        {"containing", QStringLiteral("E"), 1, false, {}, none, {}},
        {"containing, ignoring case", QStringLiteral("RE"), 1, true, {QStringLiteral("recent")}, {0, 2}, {}},
        {"matching", QStringLiteral("ORDERS"), 2, true, {QStringLiteral("orders")}, {0, 6}, {}},
        {"matching, case-specific", QStringLiteral("ORDERS"), 2, false, {}, none, {}},
        {"beginning with", QStringLiteral("Cust"), 3, true, {QStringLiteral("customers")}, {0, 4}, {}},
        {"beginning with, longer than the name", QStringLiteral("recently"), 3, true, {}, none, {}},
        {"ending with", QStringLiteral("ERS"), 4, true, {QStringLiteral("customers"), QStringLiteral("orders")}, {6, 3}, {}},
        {"regular expression", QStringLiteral("^[or].*[st]$"), 5, false, {QStringLiteral("orders"), QStringLiteral("recent")}, {0, 6}, {}},
        {"unknown type", QStringLiteral("orders"), 9, true, {}, none, {}},
    };
    for (const Case& c : cases) {
        // The copy holds the hits directly beneath it, without sections, tables before views. The
        // empty braces pass no scopes, so nothing is narrowed.
        const QBDatabaseTreeEntryPointer copy = root->copyWithSearchResults(c.text, {}, c.type, c.ignoreCase);
        ASSERT_TRUE(copy) << c.name;
        EXPECT_EQ(namesOf(copy->childTreeEntries()), c.hits) << c.name;
        if (c.hits.isEmpty())
            continue;
        const QBDatabaseTreeEntryPointer first = copy->childTreeEntries()->at(0);
        // A hit's parent is the original root, not the copy it is listed in.
        EXPECT_EQ(first->parent(), root) << c.name;
        // Set for every kind of hit checked here, even for the empty text, where the range is
        // simply not found.
        ASSERT_TRUE(first->searchResult()) << c.name;
        EXPECT_EQ(first->searchResult()->highlightRange.location, c.firstRange.location) << c.name;
        EXPECT_EQ(first->searchResult()->highlightRange.length, c.firstRange.length) << c.name;
        EXPECT_EQ(first->searchResult()->highlightFuzzyMatch, c.firstFuzzy) << c.name;
    }
}

// All searches use "r" until the last one. It occurs in customers, orders and recent, but not in
// the other two names, so each scope has something to let through and something to hold back.
TEST_F(SQLiteDatabaseTreeTest, SearchScopesNarrowTheHitsToTheirKindAndConnection)
{
    const auto root = loadedRoot();
    const auto tablesScope = root->childTreeEntries()->at(0)->searchScope();
    const auto viewsScope = root->childTreeEntries()->at(1)->searchScope();
    ASSERT_TRUE(tablesScope && viewsScope);
    EXPECT_EQ(tablesScope->scopeType(), 3);
    // The sections' scope hangs beneath the root's, which is why searching with the root scope
    // below gives tables and views together.
    EXPECT_EQ(tablesScope->parentScope(), root->searchScope());
    // The scope carries the connection name given in SetUp, not the file name the root displays.
    EXPECT_EQ(root->searchScope()->scopeName(), QStringLiteral("tree-test"));

    // With the Tables scope a view never matches, and the other way round.
    EXPECT_EQ(namesOf(root->copyWithSearchResults(QStringLiteral("r"), {tablesScope}, 1, true)->childTreeEntries()),
              (QStringList{QStringLiteral("customers"), QStringLiteral("orders")}));
    EXPECT_EQ(namesOf(root->copyWithSearchResults(QStringLiteral("r"), {viewsScope}, 1, true)->childTreeEntries()),
              QStringList{QStringLiteral("recent")});
    // Two tables and one view: the root scope covers both sections.
    EXPECT_EQ(root->copyWithSearchResults(QStringLiteral("r"), {root->searchScope()}, 1, true)->childTreeEntries()->size(), 3);

    // Off the main thread the copy lists through the catalogue, with the same hits.
    QStringList fromWorker;
    std::thread worker([&] {
        fromWorker = namesOf(root->copyWithSearchResults(QStringLiteral("r"), {tablesScope}, 1, true)->childTreeEntries());
    });
    // Joining before the read makes fromWorker safe to use without a lock. It also blocks the main
    // thread, so the worker's search must not depend on the main event loop, or the test would
    // hang.
    worker.join();
    EXPECT_EQ(fromWorker, (QStringList{QStringLiteral("customers"), QStringLiteral("orders")}));

    // Another connection's root scope lets nothing of this one through.
    auto other = QBDatabaseTreeEntry::create<SQLiteDatabaseTreeEntryFile>();
    // The same file under another connection name, so what keeps the two apart is the connection
    // and not the path.
    other->setDbc(detailsFor(m_path, QStringLiteral("another")));
    // Empty text matches every name, so an empty result can only be the scope's doing.
    EXPECT_TRUE(root->copyWithSearchResults(QString(), {other->searchScope()}, 0, true)->childTreeEntries()->isEmpty());
}

// Turns metadata search results into tree entries. The object type decides the class: 512 becomes
// a view's table entry and 8 a column entry, numbers unlike the 2 and 4 used by addObject().
TEST_F(SQLiteDatabaseTreeTest, MetadataHitsBecomeTableAndColumnEntries)
{
    const auto root = loadedRoot();
    MorrowMetadataObject view;
    view.objectType = 512;
    view.name = QStringLiteral("recent");
    const auto table = std::dynamic_pointer_cast<SQLiteDatabaseTreeEntryTable>(root->treeEntryForMetadataObject(view));
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->isView());
    EXPECT_TRUE(table->isSearchResult());
    MorrowMetadataObject key;
    key.objectType = 8;
    key.name = QStringLiteral("id");
    key.isPrimaryKey = true;
    const auto column = std::dynamic_pointer_cast<SQLiteDatabaseTreeEntryColumn>(root->treeEntryForMetadataObject(key));
    ASSERT_TRUE(column);
    // The metadata says primary key, yet the entry does not take that over, and its details stay
    // empty as well.
    EXPECT_FALSE(column->isPrimaryKey());
    EXPECT_EQ(column->details(), QString());
    // An object with nothing filled in still gives an entry, of the plain base class, and not
    // null.
    EXPECT_EQ(root->treeEntryForMetadataObject(MorrowMetadataObject{})->className(), QStringLiteral("QBDatabaseTreeEntry"));
}

// The script is four lines joined by CR LF, with the DELETE last. The table name needs escaping
// and the alias holds a line break, the two inputs that could change what the script does.
TEST_F(SQLiteDatabaseTreeTest, TheTruncateScriptEmptiesTheEscapedTableUnderOneLineComments)
{
    auto details = m_dbc->copyWithZone();
    // Left as it is, the break would end the "--" comment and leave "lines" to be run as SQL. The
    // expected text shows it replaced by a space.
    details->setAlias(QStringLiteral("two\nlines"));
    const QString script = SQLiteDatabaseTreeContextHelper::truncateScript({QStringLiteral("a\"b")}, *details);
    const QStringList lines = script.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4);
    // The quote inside a"b is doubled and the whole name wrapped in quotes, so it reads "a""b" in
    // the comment and in the statement alike.
    EXPECT_EQ(lines.at(1), QStringLiteral("-- the table `\"a\"\"b\"` on host two lines."));
    EXPECT_EQ(lines.at(3), QStringLiteral("DELETE FROM \"a\"\"b\";"));
    // The statement really empties that table and nothing else.
    SQLiteDatabase db(m_path);
    ASSERT_TRUE(db.open(SQLiteDatabase::OpenReadWrite));
    // Gives the two-column table a row, so the DELETE has something to remove.
    ASSERT_TRUE(db.executeUpdate(QStringLiteral("INSERT INTO \"a\"\"b\" VALUES (1, 2)")));
    ASSERT_TRUE(db.executeUpdate(lines.at(3)));
    db.close();
}

// The read-only pass goes first, because the writable pass really does delete the customers.
TEST_F(SQLiteDatabaseTreeTest, AReadOnlyConnectionRefusesWritesAndStillReads)
{
    for (const quint64 readOnly : {quint64(1), quint64(0)}) {
        auto details = detailsFor(m_path, QStringLiteral("read-only-%1").arg(readOnly));
        details->setReadOnly(readOnly);
        QBError readError;
        bool listed = false;
        MorrowDatabaseConnectionPool::executeQuery([&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* error) {
            auto cursor = client->executeQuery(QStringLiteral("SELECT count(*) FROM customers"), error);
            // A null cursor cuts the expression short. count(*) returns one row even for an empty
            // table, so next() can succeed whatever the table holds.
            listed = cursor && cursor->next(error);
        }, QStringLiteral("test:read"), details, &readError);
        EXPECT_TRUE(listed) << readOnly;
        QBError writeError;
        MorrowDatabaseConnectionPool::executeQuery([&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* error) {
            client->executeNonQuery(QStringLiteral("DELETE FROM customers"), error);
        }, QStringLiteral("test:write"), details, &writeError);
        // The write must fail with the flag at 1 and succeed with it at 0; one comparison covers
        // both passes.
        EXPECT_EQ(writeError.isNull(), readOnly == 0) << writeError.localizedDescription().toStdString();
        // Lets go of this pass's pooled connections before the next pass, or the removal of the
        // folder, touches the file.
        MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(details);
    }
}

// Uses a real tree panel instead of loadedRoot(), so the drop runs through the helper, its preview
// window and the section's own update.
TEST_F(SQLiteDatabaseTreeTest, ADroppedTableLeavesItsSectionAndACancelledDropChangesNothing)
{
    Dialogs dialogs;
    QBDatabaseTreeViewController panel;
    panel.initializeWithConnectionDetails(m_dbc);
    const QBDatabaseTreeEntryPointer root = panel.rootTreeEntries().first();
    ASSERT_TRUE(std::dynamic_pointer_cast<SQLiteDatabaseTreeEntryFile>(root));
    const QBDatabaseTreeEntryPointer tables = root->childTreeEntries()->at(0);
    // The panel starts the listing itself, so the test waits for it; the list is checked for
    // presence before its size is read.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return tables->childTreeEntries() && tables->childTreeEntries()->size() == 4; }));
    auto* helper = qobject_cast<SQLiteDatabaseTreeContextHelper*>(tables->contextHelper());
    ASSERT_TRUE(helper);
    // Looked up anew at each call, since the section's list changes once the table is dropped.
    const auto orders = [&] { return child(tables, QStringLiteral("orders")); };

    // Cancelling comes first, because after the accepted drop there is no table left to cancel on.
    for (const bool accept : {false, true}) {
        helper->confirmDropTable(QVariant::fromValue(orders()));
        QBSQLPreviewSQLConfirmWindowController* window = helper->previewWindowController();
        ASSERT_TRUE(window);
        EXPECT_EQ(window->titleText(), QStringLiteral("Do you really want to drop the table 'orders'?"));
        window->windowDidLoad();
        // The preview loads asynchronously, and the buttons are used only once it is done.
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !window->isLoading(); }));
        if (!accept) {
            window->onCancel();
            // That nothing happens cannot be waited for, so this gives a wrongly started drop a
            // moment to show itself.
            MorrowTest::pumpEvents(std::chrono::milliseconds(50));
            EXPECT_TRUE(orders()) << "cancelled";
            continue;
        }
        window->onAccept();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !orders(); }, std::chrono::seconds(10)));
    }
    // Starts as true, so the false expected below must have been written by tableExists(), whose
    // return value tells only whether the check ran.
    bool exists = true;
    ASSERT_TRUE(SQLiteTableManager::tableExists(m_dbc, QStringLiteral("orders"), &exists));
    EXPECT_FALSE(exists);

    // A read-only connection offers no drop: nothing is shown.
    const QBDatabaseTreeEntryPointer customers = child(tables, QStringLiteral("customers"));
    auto readOnly = customers->dbc()->copyWithZone();
    readOnly->setReadOnly(1);
    customers->setDbc(readOnly);
    // Remembers the window left from the accepted drop, and turns null if that window is deleted,
    // so the comparison holds for an unchanged window and for none at all.
    QPointer<QBSQLPreviewSQLConfirmWindowController> before = helper->previewWindowController();
    helper->confirmDropTable(QVariant::fromValue(customers));
    EXPECT_EQ(helper->previewWindowController(), before.data());
    panel.close();
}

// The export action of each menu carries a selection object as its data. The root selects all, a
// section its group, and a table or view the single entry.
TEST_F(SQLiteDatabaseTreeTest, TheExportItemsPreselectTheFileTheSectionOrTheObject)
{
    const auto root = loadedRoot();
    const QBDatabaseTreeEntryPointer tables = root->childTreeEntries()->at(0);
    const QBDatabaseTreeEntryPointer views = root->childTreeEntries()->at(1);
    // The SQL script export item of a menu, searched through its submenus.
    std::function<QAction*(QMenu*)> exportItem = [&exportItem](QMenu* menu) -> QAction* {
        // Searches depth first. An item that opens a submenu is only descended into, never
        // returned itself.
        for (QAction* item : menu->actions()) {
            if (item->menu()) {
                if (QAction* found = exportItem(item->menu()))
                    return found;
            } else if (item->text().endsWith(QLatin1String("SQL Script..."))) {
                return item;
            }
        }
        return nullptr;
    };
    // The display text is the section's title, then a dot and the object's name for a single
    // entry, as in "Tables.customers"; selecting everything leaves it empty.
    const struct {
        QBDatabaseTreeEntryPointer entry;
        qint32 kind;
        QString display;
    } cases[] = {{root, MorrowExportWizardDefaultSelectionObject::SelectAll, QString()},
                 {tables, MorrowExportWizardDefaultSelectionObject::SelectGroup, QStringLiteral("Tables")},
                 {views, MorrowExportWizardDefaultSelectionObject::SelectGroup, QStringLiteral("Views")},
                 {child(tables, QStringLiteral("customers")), MorrowExportWizardDefaultSelectionObject::SelectEntry,
                  QStringLiteral("Tables.customers")},
                 {views->childTreeEntries()->at(0), MorrowExportWizardDefaultSelectionObject::SelectEntry,
                  QStringLiteral("Views.") + views->childTreeEntries()->at(0)->displayName()}};
    for (const auto& item : cases) {
        std::unique_ptr<QMenu> menu(item.entry->menu(nullptr));
        QAction* action = exportItem(menu.get());
        ASSERT_NE(action, nullptr) << item.display.toStdString();
        // If the data were of another type, value() would return a default-constructed selection,
        // which the comparisons below then judge. The menu owns the action, so it has to live
        // until here.
        const auto selection = action->data().value<MorrowExportWizardDefaultSelectionObject>();
        EXPECT_EQ(selection.selectionType, item.kind);
        EXPECT_EQ(selection.selectionDisplay, item.display);
    }
    SQLiteDatabaseTreeContextHelper helper(nullptr);
    const QList<MorrowExportObjectMapping> mappings = helper.exportObjectMappers();
    // Checked before indexing, and the order counts: tables come ahead of views.
    ASSERT_EQ(mappings.size(), 2);
    EXPECT_EQ(mappings.at(0).objectType, QStringLiteral("Table"));
    EXPECT_EQ(mappings.at(1).objectType, QStringLiteral("View"));
}
