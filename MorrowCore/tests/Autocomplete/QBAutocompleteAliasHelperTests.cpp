/*
 * Checks which table aliases and common table expressions are found in SQL text, and with which
 * columns. The fixture stores a small cache for a scripted connection; a scan runs a new alias
 * helper over the whole text and flattens its entries into plain values that compare and print
 * easily. Further tests replace the cache, rename a table, load temporary tables through a fixed
 * loader, and call the helper directly where a missing result must be told apart from an empty
 * one.
 */
#include "Autocomplete/CompletionTestSupport.h"
#include "Autocomplete/QBAutocompleteAliasHelper.h"
#include "Autocomplete/QBTTAutocompleteHelper.h"
#include "SQL/MorrowQueryDetailsDetected.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace CompletionTest;

namespace {

// Reports the given tables at once, replacing the session's list.
class FixedTTLoader : public QBTTAutocompleteHelperLoader {
public:
    explicit FixedTTLoader(QBDatabaseAutocompleteEntryList entries) : m_entries(std::move(entries)) {}
    void beginLoadingTempTablesForDBC(const std::shared_ptr<MorrowDBC>&, const QList<MorrowQueryDetailsDetected>&,
                                      LoadedBlock onFinished) override
    {
        // Calls back before returning, so no event loop has to run for the entries to arrive.
        onFinished(m_entries, false);
    }

private:
    QBDatabaseAutocompleteEntryList m_entries;
};

// Holds copies of the compared parts, so one comparison of two lists checks names, kinds, column
// order and entry order together.
struct AliasView {
    QString parent;
    QString alias;
    QBAutocompleteType kind;
    QStringList columns;
    bool operator==(const AliasView&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AliasView; without it failures would print raw bytes.
void PrintTo(const AliasView& view, std::ostream* out)
{
    *out << qPrintable(view.parent) << " AS " << qPrintable(view.alias) << " ("
         << qPrintable(QBAutocompleteTypeDescription(view.kind)) << ") [" << qPrintable(view.columns.join(u',')) << "]";
}

class QBAutocompleteAliasHelperTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The script needs the helper before the first scan, as the connection passes on whatever
        // the script holds.
        script->helper = helper;
        auto cache = makeCache(QStringLiteral("sales"), {{QStringLiteral("orders"), {QStringLiteral("id"),
                                                                                     QStringLiteral("total")}},
                                                         {QStringLiteral("customers"), {QStringLiteral("name")}}});
        helper->setCache(cache, dbc->connectionId(), dbc->database());
    }

    // A missing result and an empty one both become an empty list, so tests that care about the
    // difference must use the helper directly.
    QList<AliasView> scan(const QString& sql, bool allowDirectAlias = false, qint64 caret = 0)
    {
        // A helper of its own for each scan means no cancelled state carries over and scans on
        // several threads do not share one.
        QBAutocompleteAliasHelper aliasHelper;
        const auto found = aliasHelper.getTableAliasesFromString(sql, QBRange{0, sql.size()}, caret, dbc,
                                                                 allowDirectAlias);
        QList<AliasView> views;
        for (const auto& entry : found.value_or(QBDatabaseAutocompleteAliasEntryList())) {
            QStringList columns;
            for (const auto& column : entry->columns())
                columns.append(column->columnName);
            views.append({entry->parentTableName(), entry->aliasTableName(), entry->autocompleteType(), columns});
        }
        return views;
    }

    std::shared_ptr<CacheOnlyHelper> helper = std::make_shared<CacheOnlyHelper>();
    std::shared_ptr<CompletionScript> script = std::make_shared<CompletionScript>();
    std::shared_ptr<CompletionDBC> dbc = CompletionDBC::make(script);
};

TEST_F(QBAutocompleteAliasHelperTests, TableAliasesResolveThroughPathSuffixes)
{
    // The path is made of the connection's database, the cache's schema and the table, so a match
    // on "orders" alone still reports all three parts.
    const AliasView orders{QStringLiteral("shop.sales.orders"), QStringLiteral("o"), QBAutocompleteType::alias,
                           {QStringLiteral("id"), QStringLiteral("total")}};
    // A table matches by its name alone or with leading path parts, in any letter case, and is
    // reported in the cache's spelling. The word after it counts as an alias unless it is a
    // keyword such as WHERE, is separated by "=" or ".", or stands in a comment. An unknown table
    // gives no entry.
    const QList<std::pair<QString, QList<AliasView>>> cases{
        {QStringLiteral("SELECT * FROM orders o"), {orders}},
        {QStringLiteral("SELECT * FROM sales.orders AS o"), {orders}},
        {QStringLiteral("select * from SHOP.Sales.ORDERS o;"), {orders}},
        {QStringLiteral("SELECT * FROM orders WHERE id = 1"), {}},
        {QStringLiteral("SELECT * FROM unknown u"), {}},
        {QStringLiteral("SELECT * FROM orders = o"), {}},
        {QStringLiteral("SELECT * FROM orders . o"), {}},
        {QStringLiteral("SELECT * FROM orders -- o\n WHERE"), {}},
        {QStringLiteral("SELECT * FROM orders o JOIN customers c ON o.id = c.id"),
         {orders, {QStringLiteral("shop.sales.customers"), QStringLiteral("c"), QBAutocompleteType::alias,
                   {QStringLiteral("name")}}}},
    };
    for (const auto& [sql, expected] : cases)
        EXPECT_EQ(scan(sql), expected) << qPrintable(sql);
}

// The table lookup is shared between scans: it must follow a replaced cache
// and a renamed table, and scans running at once must agree.
TEST_F(QBAutocompleteAliasHelperTests, TableLookupFollowsCacheChanges)
{
    const QString sql = QStringLiteral("SELECT * FROM invoices i");
    // This first scan matters: it makes the lookup exist for the old cache, so the next one shows
    // that a replaced cache is noticed.
    ASSERT_TRUE(scan(sql).isEmpty());

    helper->setCache(makeCache(QStringLiteral("sales"), {{QStringLiteral("invoices"), {QStringLiteral("amount")}}}),
                     dbc->connectionId(), dbc->database());
    const AliasView invoices{QStringLiteral("shop.sales.invoices"), QStringLiteral("i"), QBAutocompleteType::alias,
                             {QStringLiteral("amount")}};
    EXPECT_EQ(scan(sql), QList<AliasView>{invoices});

    // Both paths start at the schema. Afterwards the old name must no longer resolve, while the
    // new one keeps the column "amount".
    helper->tableRenamed({QStringLiteral("sales"), QStringLiteral("invoices")},
                         {QStringLiteral("sales"), QStringLiteral("bills")}, dbc);
    EXPECT_TRUE(scan(sql).isEmpty());
    const AliasView bills{QStringLiteral("shop.sales.bills"), QStringLiteral("b"), QBAutocompleteType::alias,
                          {QStringLiteral("amount")}};
    EXPECT_EQ(scan(QStringLiteral("SELECT * FROM bills b")), QList<AliasView>{bills});

    // A new cache between the scans of several threads.
    helper->setCache(makeCache(QStringLiteral("sales"), {{QStringLiteral("invoices"), {QStringLiteral("amount")}}}),
                     dbc->connectionId(), dbc->database());
    // Sized before the threads start, so the references they hold stay valid and each thread
    // writes only its own element.
    std::vector<QList<AliasView>> results(4);
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back([this, &result, &sql] { result = scan(sql); });
    // Joining first makes the results complete and visible to this thread before they are
    // compared.
    for (auto& thread : threads)
        thread.join();
    for (const auto& result : results)
        EXPECT_EQ(result, QList<AliasView>{invoices});
}

// The caret stands at 22, directly after the "o", where the word may still be being typed. The
// same text gives one alias or none depending only on the flag.
TEST_F(QBAutocompleteAliasHelperTests, WordAtTheCaretIsAnAliasOnlyWhenAllowed)
{
    const QString sql = QStringLiteral("SELECT * FROM orders o");
    EXPECT_TRUE(scan(sql, false, sql.size()).isEmpty());
    EXPECT_EQ(scan(sql, true, sql.size()).size(), 1);
}

// Column names come from the explicit list after the name if there is one, otherwise from the
// SELECT: the alias, the function name or the last part of a path. An expression with none of
// these is numbered by its position from 1, so the literal in fourth place becomes "unaliased
// column 4".
TEST_F(QBAutocompleteAliasHelperTests, CommonTableExpressionsAndTheirColumns)
{
    EXPECT_EQ(scan(QStringLiteral("WITH t AS (SELECT a, b AS c, count(*), 1 FROM x) SELECT * FROM t")),
              (QList<AliasView>{{QStringLiteral("t"), QStringLiteral("t"), QBAutocompleteType::cte,
                                 {QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("count"),
                                  QStringLiteral("unaliased column 4")}}}));
    EXPECT_EQ(scan(QStringLiteral("WITH t (x, y) AS (SELECT 1, 2) SELECT")),
              (QList<AliasView>{{QStringLiteral("t"), QStringLiteral("t"), QBAutocompleteType::cte,
                                 {QStringLiteral("x"), QStringLiteral("y")}}}));
    // Only the first entry is compared, since the inner "orders o" may add its own. value(0)
    // yields an empty entry if nothing was found, so the test fails instead of reading past the
    // list. The cast after sum(x) does not affect the name.
    EXPECT_EQ(scan(QStringLiteral("WITH t AS (SELECT sum(x)::int, o.total FROM orders o) SELECT")).value(0).columns,
              (QStringList{QStringLiteral("sum"), QStringLiteral("total")}));

    const AliasView a{QStringLiteral("a"), QStringLiteral("a"), QBAutocompleteType::cte, {QStringLiteral("p")}};
    const AliasView b{QStringLiteral("b"), QStringLiteral("b"), QBAutocompleteType::cte, {QStringLiteral("q")}};
    // An alias of a common table expression has that expression as its parent and takes over its
    // columns; it follows the expressions in the list.
    const AliasView z{QStringLiteral("a"), QStringLiteral("z"), QBAutocompleteType::alias, {QStringLiteral("p")}};
    EXPECT_EQ(scan(QStringLiteral("WITH a AS (SELECT p FROM x), b AS (SELECT q FROM y) SELECT * FROM a z")),
              (QList<AliasView>{a, b, z}));
}

// Both texts end before the closing parenthesis, one within the query and one within the column
// list, and neither may yield an entry with partial columns.
TEST_F(QBAutocompleteAliasHelperTests, UnfinishedCommonTableExpressionIsNotReported)
{
    EXPECT_TRUE(scan(QStringLiteral("WITH t AS (SELECT a, b")).isEmpty());
    EXPECT_TRUE(scan(QStringLiteral("WITH t (x, y")).isEmpty());
}

// The table is in no cache; it reaches the scan only through the temporary-table helper. It is
// created as "Scratch" but expected as "scratch", with no database or schema in front.
TEST_F(QBAutocompleteAliasHelperTests, TemporaryTablesOfTheSessionGetAliases)
{
    auto temporary = QBTTAutocompleteHelperLoader::createTableEntry(QStringLiteral("Scratch"));
    temporary->addChild(QBTTAutocompleteHelperLoader::createColumnEntry(QStringLiteral("k"), QStringLiteral("int")));
    // The shared instance below outlives this test, so the connection gets a unique client id
    // before the load begins.
    dbc->setClientUUID(uniqueId());
    script->ttLoader = std::make_shared<FixedTTLoader>(QBDatabaseAutocompleteEntryList{temporary});
    // The loader must be in the script by now, because the connection is asked for it during
    // loading. No wait follows, as it answers within the call.
    QBTTAutocompleteHelper::sharedInstance().beginLoadingTempTablesForDBC(dbc, {}, nullptr);

    EXPECT_EQ(scan(QStringLiteral("SELECT * FROM scratch s")),
              (QList<AliasView>{{QStringLiteral("scratch"), QStringLiteral("s"), QBAutocompleteType::alias,
                                 {QStringLiteral("k")}}}));
}

// An unusable text or start gives no value at all, whereas a valid range without aliases, or a
// cancelled helper, gives an empty list.
TEST_F(QBAutocompleteAliasHelperTests, RangesAndCancellation)
{
    QBAutocompleteAliasHelper aliasHelper;
    const QString sql = QStringLiteral("SELECT 1; SELECT * FROM orders o");
    EXPECT_FALSE(aliasHelper.getTableAliasesFromString(QString(), QBRange{0, 0}, 0, dbc));
    EXPECT_FALSE(aliasHelper.getTableAliasesFromString(sql, QBRange{QBNotFound, 0}, 0, dbc));
    // The text has 32 characters, so a start of 33 lies past the end and is refused rather than
    // cut.
    EXPECT_FALSE(aliasHelper.getTableAliasesFromString(sql, QBRange{sql.size() + 1, 0}, 0, dbc));

    // A range running past the end is cut, and every entry carries it.
    const auto found = aliasHelper.getTableAliasesFromString(sql, QBRange{10, 1000}, 0, dbc);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1);
    // The requested length of 1000 shrinks to 22, the 32 characters less the 10 before the start.
    EXPECT_EQ(found->at(0)->queryRange(), (QBRange{10, sql.size() - 10}));
    EXPECT_TRUE(aliasHelper.getTableAliasesFromString(sql, QBRange{0, 8}, 0, dbc)->isEmpty());

    // Cancelling also affects scans started later on this helper: the text that gave an alias
    // above now gives an empty list.
    aliasHelper.cancel();
    const auto cancelled = aliasHelper.getTableAliasesFromString(sql, QBRange{0, sql.size()}, 0, dbc);
    ASSERT_TRUE(cancelled);
    EXPECT_TRUE(cancelled->isEmpty());
}

TEST(QBAutocompleteAliasHelperStaticTests, TrimsAndValidRanges)
{
    // Brackets and quotes are both removed, the outer pair first revealing the inner one.
    EXPECT_EQ(QBAutocompleteAliasHelper::trimColumnNameIfNeeded(QStringLiteral("[\"name\"]")), QStringLiteral("name"));
    // A range is valid when it ends no later than the text: 2 + 1 = 3 fits in "abc", 2 + 2 = 4
    // does not. An empty range right at the end is accepted, but a null text refuses even an empty
    // range at 0.
    EXPECT_TRUE(QBValidRangeForString(QBRange{2, 1}, QStringLiteral("abc")));
    EXPECT_TRUE(QBValidRangeForString(QBRange{3, 0}, QStringLiteral("abc")));
    EXPECT_FALSE(QBValidRangeForString(QBRange{2, 2}, QStringLiteral("abc")));
    EXPECT_FALSE(QBValidRangeForString(QBRange{0, 0}, QString()));
    EXPECT_FALSE(QBValidRangeForString(QBRange{QBNotFound, 0}, QStringLiteral("abc")));
}

} // namespace
