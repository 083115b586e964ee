/*
 * Exercises the list of temporary tables that completion keeps for a connection: how it is filled,
 * appended to, replaced, removed and trimmed by drop statements. The fixture gives each test's
 * connection its own client UUID, which keeps lists in the shared helper apart from one test to
 * the next. Tests take one of two routes. Rows set on the script go through the pool, so the
 * callback arrives later and has to be waited for; ReportingLoader answers inside the call, so
 * results can be checked at once. The last test compares object paths and needs no connection.
 */
#include "Autocomplete/CompletionTestSupport.h"
#include "Autocomplete/QBTTAutocompleteHelper.h"
#include "LogCapture.h"
#include "SQL/MorrowQueryDetailsDetected.h"

#include <gtest/gtest.h>

using namespace CompletionTest;

namespace {

// Reports what the test tells it, as a connector's loader would.
class ReportingLoader : public QBTTAutocompleteHelperLoader {
public:
    void beginLoadingTempTablesForDBC(const std::shared_ptr<MorrowDBC>&, const QList<MorrowQueryDetailsDetected>&,
                                      LoadedBlock onFinished) override
    {
        // Runs the callback before returning, and reads both fields at that moment, so a test can
        // change them between loads of the same loader.
        onFinished(entries, append);
    }
    // A missing list and an empty one have different effects when replacing: the first leaves the
    // connection with no list, the second with a known list of no tables.
    std::optional<QBDatabaseAutocompleteEntryList> entries;
    bool append = false;
};

// The query type decides what the drop handler does with the result: in these tests types 2 and 3
// remove a listed table and type 1 leaves it.
MorrowQueryDetailsDetected statement(qint32 queryType, const QStringList& path)
{
    MorrowQueryDetailsDetected details;
    details.setQueryType(queryType);
    details.setTargetObjectPath(path);
    details.setIsTemporary(true);
    return details;
}

// Gives no names for a missing list as well as for an empty one, so tests that must tell these
// apart look at the optional itself.
QStringList entryNames(const std::optional<QBDatabaseAutocompleteEntryList>& entries)
{
    QStringList result;
    for (const auto& entry : entries.value_or(QBDatabaseAutocompleteEntryList()))
        result.append(entry->entryName());
    return result;
}

class QBTTAutocompleteHelperTests : public ::testing::Test {
protected:
    void SetUp() override { dbc->setClientUUID(uniqueId()); }

    // Loads through the given loader and answers whether the completion ran.
    bool load(const std::shared_ptr<QBTTAutocompleteHelperLoader>& loader)
    {
        script->ttLoader = loader;
        // A local flag captured by reference is enough because ReportingLoader answers before the
        // call returns. A loader that answered later would write to a variable that no longer
        // exists.
        std::atomic<bool> called{false};
        tt.beginLoadingTempTablesForDBC(dbc, {statement(1, {QStringLiteral("t")})}, [&called] { called = true; });
        return called.load();
    }

    QBTTAutocompleteHelper& tt = QBTTAutocompleteHelper::sharedInstance();
    // Has to stay above dbc, whose initialiser uses it; members are initialised in the order of
    // declaration.
    std::shared_ptr<CompletionScript> script = std::make_shared<CompletionScript>();
    std::shared_ptr<CompletionDBC> dbc = CompletionDBC::make(script);
    LogCapture log;
};

TEST_F(QBTTAutocompleteHelperTests, BaseLoaderListsTheSessionsTablesThroughThePool)
{
    // Rows hold table, column and type. Rows of one table are grouped and the row with a null
    // table name is skipped, so four rows give two tables, #scratch with a and b, and #other.
    script->tempTableRows = {
        {QStringLiteral("#scratch"), QStringLiteral("a"), QStringLiteral("int")},
        {QStringLiteral("#scratch"), QStringLiteral("b"), QStringLiteral("text")},
        {QString(), QStringLiteral("c"), QStringLiteral("int")},
        {QStringLiteral("#other"), QStringLiteral("d"), QStringLiteral("date")},
    };
    std::atomic<bool> called{false};
    tt.beginLoadingTempTablesForDBC(dbc, {statement(1, {QStringLiteral("#scratch")})}, [&] { called = true; });
    ASSERT_TRUE(waitFor([&] { return called.load(); }));

    const auto entries = tt.entriesForDBC(dbc);
    ASSERT_EQ(entryNames(entries), (QStringList{QStringLiteral("#scratch"), QStringLiteral("#other")}));
    const auto scratch = entries->at(0);
    EXPECT_EQ(scratch->entryDetails(), QStringLiteral("<temp>"));
    EXPECT_EQ(scratch->entryCompletionType(), 4);
    ASSERT_EQ(entryNames(scratch->entryChildren()), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(scratch->entryChildren()->at(1)->entryDetails(), QStringLiteral("text"));
    EXPECT_EQ(scratch->entryChildren()->at(1)->entryCompletionType(), 8);
}

TEST_F(QBTTAutocompleteHelperTests, FailedListingKeepsTheKnownTables)
{
    // This first load succeeds and provides the list that the failing second one must leave alone.
    script->tempTableRows = {{QStringLiteral("#scratch"), QStringLiteral("a"), QStringLiteral("int")}};
    std::atomic<int> calls{0};
    tt.beginLoadingTempTablesForDBC(dbc, {}, [&] { ++calls; });
    ASSERT_TRUE(waitFor([&] { return calls.load() == 1; }));

    script->queryFailure = QStringLiteral("relation does not exist");
    // Read before the second load, so that the wait below proves a new query was sent and does not
    // count the first one.
    const int queries = script->queries.load();
    tt.beginLoadingTempTablesForDBC(dbc, {}, [&] { ++calls; });
    ASSERT_TRUE(waitFor([&] { return script->queries.load() > queries; }));
    ASSERT_TRUE(waitFor([&] { return log.hasMessageContaining(QStringLiteral("error: ")); }));
    EXPECT_TRUE(log.hasMessageContaining(
        QStringLiteral("QBTTAutocompleteHelper::beginLoadingTempTablesForDBC... error: relation does not exist. Query "
                       "was: SELECT table_name")));
    // A failed listing must not run the callback, so there is no event to wait for. The pause
    // gives a wrong second call time to show up before the count is compared with 1.
    spin(100);
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(entryNames(tt.entriesForDBC(dbc)), QStringList{QStringLiteral("#scratch")});
}

TEST_F(QBTTAutocompleteHelperTests, ConnectorWithoutTheListingQueryIsLoggedAndChangesNothing)
{
    script->hasTempTableQuery = false;
    std::atomic<bool> called{false};
    tt.beginLoadingTempTablesForDBC(dbc, {}, [&] { called = true; });
    spin(100);
    EXPECT_FALSE(called.load());
    EXPECT_FALSE(tt.entriesForDBC(dbc));
    EXPECT_TRUE(log.hasMessage(QStringLiteral("QBTTAutocompleteHelper::beginLoadingTempTablesForDBC... Query loader "
                                              "[CompletionTest::CompletionQueryLoader] does not support temp tables.")));
}

TEST_F(QBTTAutocompleteHelperTests, AppendingAndReplacing)
{
    const auto loader = std::make_shared<ReportingLoader>();
    loader->entries = QBDatabaseAutocompleteEntryList{QBTTAutocompleteHelperLoader::createTableEntry(QStringLiteral("a"))};
    EXPECT_TRUE(load(loader));

    loader->append = true;
    // Appending nothing is no change: the callback does not run and the list still holds a.
    loader->entries = QBDatabaseAutocompleteEntryList{};
    EXPECT_FALSE(load(loader));
    EXPECT_EQ(entryNames(tt.entriesForDBC(dbc)), QStringList{QStringLiteral("a")});

    loader->entries = QBDatabaseAutocompleteEntryList{QBTTAutocompleteHelperLoader::createTableEntry(QStringLiteral("b"))};
    EXPECT_TRUE(load(loader));
    EXPECT_EQ(entryNames(tt.entriesForDBC(dbc)), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    // Replacing with nothing is a change, unlike appending it. The callback runs and the list goes
    // from a, b to empty but present.
    loader->append = false;
    loader->entries = QBDatabaseAutocompleteEntryList{};
    EXPECT_TRUE(load(loader));
    ASSERT_TRUE(tt.entriesForDBC(dbc));
    EXPECT_TRUE(tt.entriesForDBC(dbc)->isEmpty());

    loader->entries = std::nullopt;
    EXPECT_TRUE(load(loader));
    EXPECT_FALSE(tt.entriesForDBC(dbc));
}

TEST_F(QBTTAutocompleteHelperTests, DropsAndAlterationsForgetListedTables)
{
    const auto loader = std::make_shared<ReportingLoader>();
    loader->entries = QBDatabaseAutocompleteEntryList{QBTTAutocompleteHelperLoader::createTableEntry(QStringLiteral("a")),
                                                      QBTTAutocompleteHelperLoader::createTableEntry(QStringLiteral("b")),
                                                      QBTTAutocompleteHelperLoader::createTableEntry(QStringLiteral("c"))};
    ASSERT_TRUE(load(loader));

    // None of these four removes anything: a two-part path does not match the plain name a, zzz is
    // not listed, type 1 is no drop, and an empty path names no table.
    EXPECT_FALSE(tt.handleDropFromDetailsEntry(statement(2, {QStringLiteral("dbo"), QStringLiteral("a")}), dbc));
    EXPECT_FALSE(tt.handleDropFromDetailsEntry(statement(2, {QStringLiteral("zzz")}), dbc));
    EXPECT_FALSE(tt.handleDropFromDetailsEntry(statement(1, {QStringLiteral("a")}), dbc));
    EXPECT_FALSE(tt.handleDropFromDetailsEntry(statement(2, {}), dbc));
    EXPECT_EQ(entryNames(tt.entriesForDBC(dbc)).size(), 3);

    // The names match regardless of case, so A removes a; type 3 removes c, and type 1 leaves b.
    // The answer is true although one of the three statements changed nothing.
    EXPECT_TRUE(tt.handleDropFromDetailsArray(
        {statement(2, {QStringLiteral("A")}), statement(1, {QStringLiteral("b")}), statement(3, {QStringLiteral("c")})},
        dbc));
    EXPECT_EQ(entryNames(tt.entriesForDBC(dbc)), QStringList{QStringLiteral("b")});
}

TEST_F(QBTTAutocompleteHelperTests, DetailsWithoutAClientIdentifierChangeNothing)
{
    const auto loader = std::make_shared<ReportingLoader>();
    loader->entries = QBDatabaseAutocompleteEntryList{QBTTAutocompleteHelperLoader::createTableEntry(QStringLiteral("a"))};
    // Takes back the UUID given in SetUp. The loader still offers an entry, but without an
    // identifier to file it under, nothing is stored and the callback does not run.
    dbc->setClientUUID(QString());
    EXPECT_FALSE(load(loader));
    EXPECT_FALSE(tt.entriesForDBC(dbc));
    EXPECT_FALSE(tt.handleDropFromDetailsArray({statement(2, {QStringLiteral("a")})}, dbc));
    EXPECT_FALSE(tt.entriesForDBC(nullptr));
}

TEST(QBTTAutocompleteHelperPathTests, PathEquality)
{
    using Helper = QBTTAutocompleteHelper;
    EXPECT_TRUE(Helper::objectPathsEqual(std::nullopt, std::nullopt));
    EXPECT_TRUE(Helper::objectPathsEqual(QStringList{}, QStringList{}));
    EXPECT_TRUE(Helper::objectPathsEqual(QStringList{QStringLiteral("Db"), QStringLiteral("T")},
                                         QStringList{QStringLiteral("db"), QStringLiteral("t")}));
    // A missing path differs from a present one, and a short path is not compared with the tail of
    // a longer one, so t does not equal s.t.
    EXPECT_FALSE(Helper::objectPathsEqual(QStringList{QStringLiteral("t")}, std::nullopt));
    EXPECT_FALSE(Helper::objectPathsEqual(QStringList{QStringLiteral("t")},
                                          QStringList{QStringLiteral("s"), QStringLiteral("t")}));
}

} // namespace
