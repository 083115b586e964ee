/*
 * Checks which completions the engine offers for SQL text and a caret position, and how it orders
 * them. The context tests pass text to request(), where a bar marks the caret, then look at the
 * kinds, texts, parent word and replacement range that come back. The filter tests skip the
 * parsing and hand ready-made candidates to entriesForWindowEntries, so that ranking, merging and
 * table filtering can be seen on their own. Both groups lean on the connection and cache set up by
 * the base fixture, and the last test puts its own cache in place before it asks for anything.
 */
#include "Autocomplete/CompletionCandidateSupport.h"
#include "Autocomplete/QBAutocompleteEntryRequireTextEscaped.h"
#include "Autocomplete/QBDatabaseAutocompleteAliasEntry.h"
#include "LogCapture.h"

using namespace CompletionTest;

namespace {

// Adds nothing to the base fixture; it gives the context tests a suite name of their own.
class CompletionContextTest : public CompletionCandidateTest {};

// Drops order and repeats, so a comparison through this helper proves membership alone. Tests that
// care about ranking compare the lists directly.
QSet<QString> asSet(const QStringList& list)
{
    return QSet<QString>(list.begin(), list.end());
}

// The kinds that name a place in the database. The context table below uses the mask to rule out
// all three at once.
constexpr qint32 objectTypes = QBCompletionTypeDatabase | QBCompletionTypeSchemas | QBCompletionTypeTables;

TEST_F(CompletionContextTest, AWordCharacterAfterTheCaretGivesNothing)
{
    // The caret sits between "users" and "x", inside a word. The callback still runs, but with no
    // entry list, a null parent word and QBNotFound in both halves of the range.
    const CompletionResult inWord = request(QStringLiteral("SELECT * FROM users|x"));
    EXPECT_TRUE(inWord.called);
    EXPECT_FALSE(inWord.entries.has_value());
    EXPECT_TRUE(inWord.parentWord.isNull());
    EXPECT_EQ(inWord.range, (QBRange{QBNotFound, QBNotFound}));

    // A period, an underscore or the end of the text after the caret does not block completion.
    // Note that the underscore differs from the letter x above.
    for (const QString& text : {QStringLiteral("SELECT * FROM users|.id"), QStringLiteral("SELECT * FROM users|_x"),
                                QStringLiteral("SELECT * FROM users|")}) {
        const CompletionResult result = request(text);
        EXPECT_TRUE(result.called) << text.toStdString();
        EXPECT_TRUE(result.entries.has_value()) << text.toStdString();
        EXPECT_NE(result.range.location, QBNotFound) << text.toStdString();
    }
}

TEST_F(CompletionContextTest, NothingIsDeliveredAfterAs)
{
    LogCapture log;
    for (const QString& text : {QStringLiteral("SELECT name AS |"), QStringLiteral("SELECT name as |"),
                                QStringLiteral("SELECT name AS x|")}) {
        // Here the callback is not run at all, unlike the caret inside a word, which reports an
        // empty answer. In the third text "x" is the word being typed, so the previous word is
        // still AS.
        EXPECT_FALSE(request(text).called) << text.toStdString();
    }
    EXPECT_TRUE(log.messages().contains(QStringLiteral(
        "Not going to display any autocomplete keywords. Previous word was AS - we cannot suggest an alias name.")));
}

TEST_F(CompletionContextTest, CancelledRequestNeverCallsItsBlock)
{
    // The engine is built by hand because it has to be cancelled before the request is made.
    auto engine = std::make_shared<QBTextViewCompletionDelegateHelperLogic>(dbc, true);
    engine->cancel();
    EXPECT_TRUE(engine->isCancelled());
    bool called = false;
    // "SELECT * FROM " is 14 characters long, so location 14 with length 0 is a caret at the very
    // end. Without the cancel this text would give tables and schemas.
    engine->doGetCompletionsForString(QStringLiteral("SELECT * FROM "), QBRange{14, 0}, true,
                                      [&called](const auto&, const auto&, QBRange) { called = true; });
    EXPECT_FALSE(called);
}

TEST_F(CompletionContextTest, AfterFromAndATableOnlyTheClauseKeywordsFollow)
{
    // The space before the caret matters: the table name is finished and the word being typed is
    // empty, so the engine looks at what may follow a table.
    const CompletionResult result = request(QStringLiteral("SELECT * FROM orders |"));
    ASSERT_TRUE(result.called);
    EXPECT_EQ(asSet(result.texts(QBCompletionTypeKeywords)),
              (QSet<QString>{QStringLiteral("WHERE"), QStringLiteral("JOIN"), QStringLiteral("ORDER BY"),
                             QStringLiteral("GROUP BY"), QStringLiteral("LIMIT"), QStringLiteral("UNION"),
                             QStringLiteral("AS"), QStringLiteral("QUALIFY")}));
    // An ordinary keyword ranks 0, as the sort order test shows. A value below zero therefore
    // means that these keywords were given a custom order, which lifts them above the default.
    for (const auto& entry : *result.entries) {
        if (entry->completionType() == QBCompletionTypeKeywords) {
            EXPECT_LT(entry->customSortOrder(), 0) << entry->text().toStdString();
        }
    }
    // Inverting the mask leaves just the kinds that are not permitted here, so a single stray
    // table or column would make the result nonzero.
    EXPECT_EQ(result.types() & ~qint32(QBCompletionTypeKeywords | QBCompletionTypeFavorites | QBCompletionTypeJoin), 0);
    EXPECT_TRUE(result.texts(QBCompletionTypeFavorites).contains(QStringLiteral("Daily orders")));
    // Allowed keywords rank by their place in the allowed list.
    EXPECT_EQ(result.texts(QBCompletionTypeKeywords).first(), QStringLiteral("WHERE"));
}

TEST_F(CompletionContextTest, RightAfterFromObjectsAndNoKeywords)
{
    // With no table typed yet, the engine must offer names to select from. Compare the test above,
    // where a finished table name turns the same clause over to keywords.
    const CompletionResult result = request(QStringLiteral("SELECT * FROM |"));
    EXPECT_TRUE(result.texts(QBCompletionTypeKeywords).isEmpty());
    EXPECT_TRUE(result.texts(QBCompletionTypeTables).contains(QStringLiteral("orders")));
    EXPECT_TRUE(result.texts(QBCompletionTypeSchemas).contains(QStringLiteral("public")));
    EXPECT_TRUE(result.texts(QBCompletionTypeFavorites).contains(QStringLiteral("Daily orders")));
    EXPECT_EQ(result.types() & (QBCompletionTypeColumns | QBCompletionTypeFunctions), 0);
}

TEST_F(CompletionContextTest, OrderByOffersDirectionsOrColumns)
{
    // texts() without a kind covers the whole answer, so this also proves that no column or table
    // slips in beside the two directions, and that ASC comes first.
    const CompletionResult afterColumn = request(QStringLiteral("SELECT id FROM orders ORDER BY id |"));
    EXPECT_EQ(afterColumn.texts(), (QStringList{QStringLiteral("ASC"), QStringLiteral("DESC")}));

    // The comma starts a new sort term, so columns are wanted again. The previous word is "id,"
    // here and "id" in the request above, because previousWordInString keeps punctuation.
    const CompletionResult afterComma = request(QStringLiteral("SELECT id FROM orders ORDER BY id, |"));
    EXPECT_TRUE(afterComma.texts(QBCompletionTypeKeywords).contains(QStringLiteral("ASC")));
    EXPECT_TRUE(afterComma.texts(QBCompletionTypeColumns).contains(QStringLiteral("customer_id")));
    // Only the statement's tables and their columns.
    EXPECT_FALSE(afterComma.texts(QBCompletionTypeColumns).contains(QStringLiteral("name")));
    // The customers table is in the cache but not in this statement, so neither it nor its name
    // column may be offered.
    EXPECT_FALSE(afterComma.texts(QBCompletionTypeTables).contains(QStringLiteral("customers")));
    EXPECT_EQ(afterComma.types() & QBCompletionTypeFavorites, 0);
}

TEST_F(CompletionContextTest, KeywordContextsTable)
{
    // One row for each caret context. The keywords are compared as a list, so their order counts
    // too, while the two masks check the remaining kinds without naming single entries.
    struct Case {
        QString text;
        QStringList keywords;   // exactly these keywords
        qint32 present;         // these kinds appear
        qint32 absent;          // these kinds never do
    };
    // An empty keyword list means that no keyword may appear. A present mask of 0, as in the "SEL"
    // row, demands nothing, so that row rests on its keyword and its absent kinds.
    const QList<Case> cases{
        {QStringLiteral("SELECT * |"), {QStringLiteral("FROM")}, QBCompletionTypeFavorites,
         objectTypes | QBCompletionTypeColumns},
        {QStringLiteral("SELECT a FROM orders WHERE |"), {}, QBCompletionTypeColumns | QBCompletionTypeFunctions,
         QBCompletionTypeKeywords | QBCompletionTypeFavorites},
        {QStringLiteral("SELECT * FROM orders JOIN customers |"), {QStringLiteral("ON"), QStringLiteral("USING")},
         QBCompletionTypeFavorites, objectTypes | QBCompletionTypeColumns},
        {QStringLiteral("SELECT * FROM orders JOIN |"), {}, QBCompletionTypeTables | QBCompletionTypeFavorites,
         QBCompletionTypeKeywords | QBCompletionTypeColumns},
        {QStringLiteral("SEL|"), {QStringLiteral("SELECT")}, 0, objectTypes | QBCompletionTypeColumns},
    };
    for (const Case& c : cases) {
        const CompletionResult result = request(c.text);
        // ASSERT leaves the whole test function, so a row that is never answered also ends the
        // rows after it. The streamed text tells which row failed.
        ASSERT_TRUE(result.called) << c.text.toStdString();
        EXPECT_EQ(result.texts(QBCompletionTypeKeywords), c.keywords) << c.text.toStdString();
        // Comparing with the mask itself requires all of its bits; a plain nonzero test would pass
        // with one kind out of two. The absent mask below must instead share no bit with the
        // answer.
        EXPECT_EQ(result.types() & c.present, c.present) << c.text.toStdString();
        EXPECT_EQ(result.types() & c.absent, 0) << c.text.toStdString();
    }
}

TEST_F(CompletionContextTest, SelectListRanksTheWildcardFirst)
{
    // The caret stands before FROM, yet the table named after it still narrows the columns:
    // customer_id belongs to orders and is offered, name does not and is left out.
    const CompletionResult result = request(QStringLiteral("SELECT | FROM orders"));
    // Both conditions guard first(): the list may be missing altogether, or present but empty.
    ASSERT_TRUE(result.entries && !result.entries->isEmpty());
    EXPECT_EQ(result.entries->first()->text(), QStringLiteral("*"));
    EXPECT_EQ(asSet(result.texts(QBCompletionTypeKeywords)),
              (QSet<QString>{QStringLiteral("*"), QStringLiteral("TOP"), QStringLiteral("DISTINCT"),
                             QStringLiteral("FROM"), QStringLiteral("OVER")}));
    EXPECT_TRUE(result.texts(QBCompletionTypeColumns).contains(QStringLiteral("customer_id")));
    EXPECT_FALSE(result.texts(QBCompletionTypeColumns).contains(QStringLiteral("name")));
    EXPECT_TRUE(result.texts(QBCompletionTypeFunctions).contains(QStringLiteral("count")));
    // The wildcard belongs to the select list, so the same table in a WHERE clause must not bring
    // it up.
    EXPECT_FALSE(request(QStringLiteral("SELECT * FROM orders WHERE |")).texts().contains(QStringLiteral("*")));
}

TEST_F(CompletionContextTest, CaretBeforeThePeriodReplacesTheTableName)
{
    const CompletionResult result = request(QStringLiteral("SELECT orders|.id FROM orders"));
    ASSERT_TRUE(result.called);
    // "SELECT " takes 7 characters and "orders" 6, so the range covers the table name alone. The
    // period and the column after it stay as they are when a completion is inserted.
    EXPECT_EQ(result.range, (QBRange{7, 6}));
    // Schemas and tables (and favourites, which the select list allows); no columns or keywords.
    EXPECT_EQ(result.types() & ~qint32(QBCompletionTypeSchemas | QBCompletionTypeTables | QBCompletionTypeFavorites), 0);
    EXPECT_TRUE(result.texts(QBCompletionTypeTables).contains(QStringLiteral("orders")));
}

TEST_F(CompletionContextTest, DottedWordsCompleteTheNamedObjectsChildren)
{
    // The part before the period becomes the parent word and limits the answer to that table's
    // columns. "orders." fills positions 7 to 13, so the partial word "cu" starts at 14 with
    // length 2, and accepting a completion leaves the parent in place.
    const CompletionResult columns = request(QStringLiteral("SELECT orders.cu| FROM orders"));
    ASSERT_TRUE(columns.called);
    EXPECT_EQ(columns.texts(), QStringList{QStringLiteral("customer_id")});
    EXPECT_EQ(columns.parentWord, QStringLiteral("orders"));
    EXPECT_EQ(columns.range, (QBRange{14, 2}));

    // Two periods in a row stand for the first default schema.
    details->schemas = QStringList{QStringLiteral("public")};
    // The empty part between the periods is filled with "public" from the list set just above,
    // which turns the parent into shop.public. The schema list must therefore be set before the
    // request.
    const CompletionResult tables = request(QStringLiteral("SELECT * FROM shop..ord|"));
    EXPECT_EQ(tables.texts(QBCompletionTypeTables), QStringList{QStringLiteral("orders")});
    EXPECT_EQ(tables.parentWord, QStringLiteral("shop.public"));

    // Five parts are completed as a plain word: no parent word.
    const CompletionResult plain = request(QStringLiteral("SELECT * FROM a.b.c.d.e|"));
    ASSERT_TRUE(plain.called);
    // isNull is stricter than isEmpty: a QString that is empty but not null would fail here.
    EXPECT_TRUE(plain.parentWord.isNull());
}

// The function is static and needs no connection, so this is a plain TEST without the fixture.
TEST(CompletionPreviousWord, ReadsBackToTheLastSeparator)
{
    const auto previous = [](const QString& text) {
        return QBTextViewCompletionDelegateHelperLogic::previousWordInString(text, QBRange{text.size(), 0});
    };
    // Spaces next to the caret are skipped first, then the word is read back to the space before
    // it. Punctuation stays attached, as in "a," and "OVER(", which lets a caller tell a finished
    // term from an open one.
    EXPECT_EQ(previous(QStringLiteral("ORDER BY a, ")), QStringLiteral("a,"));
    EXPECT_EQ(previous(QStringLiteral("ORDER BY a ")), QStringLiteral("a"));
    EXPECT_EQ(previous(QStringLiteral("SUM(x) OVER(")), QStringLiteral("OVER("));
    EXPECT_EQ(previous(QStringLiteral("SELECT ")), QStringLiteral("SELECT"));
    EXPECT_EQ(previous(QString()), QString());
}

// --- Filtering and ranking, on hand-made candidates ---

class CompletionFilterTest : public CompletionCandidateTest {
protected:
    // The base SetUp must run first, since it provides the dbc that the engine is built with. The
    // query range of 0 to 100 stands for the current statement, and the alias test places its
    // ranges against it.
    void SetUp() override
    {
        CompletionCandidateTest::SetUp();
        logic = std::make_shared<QBTextViewCompletionDelegateHelperLogic>(dbc, true);
        logic->setCurrentQueryRange(QBRange{0, 100});
    }

    // Wraps a new entry in each call, so a test can change one through autocompleteEntry() without
    // touching another. Match type 1 is an exact match; types 2 and 3 rank after it and disappear
    // when contains matches are turned off.
    QBAutocompleteWindowEntryPtr candidate(const QString& text, qint32 type, quint64 matchType = 1,
                                           const QString& parent = QString(),
                                           const QBDatabaseAutocompleteEntryPtr& parentObject = nullptr)
    {
        auto entry = std::make_shared<QBAutocompleteEntryRequireTextEscaped>(dbc);
        entry->setText(text);
        entry->setCompletionType(type);
        entry->setParent(parent);
        return std::make_shared<QBAutocompleteWindowEntry>(entry, matchType, parentObject);
    }

    // Runs the candidates through the engine and keeps only the texts, in ranked order. An empty
    // allowed list means no keyword restriction, and a missing table list means no table filter.
    QStringList filtered(const QBAutocompleteWindowEntryList& candidates, const QStringList& allowed = {},
                         const std::optional<QList<MorrowQueryRangeTableResult>>& tables = std::nullopt,
                         bool includeContainsMatches = true)
    {
        // The result is held in a local so that the list outlives the loop below; looping over
        // value() of a temporary would read a list already destroyed.
        const auto entries = logic->entriesForWindowEntries(candidates, allowed, tables, true, includeContainsMatches);
        QStringList texts;
        for (const auto& entry : entries.value())
            texts.append(entry->text());
        return texts;
    }
};

TEST_F(CompletionFilterTest, RankingFollowsMatchTypeThenRankThenName)
{
    // Needed for "*" to survive the filter at all. The end of this test turns the flag off and the
    // wildcard vanishes.
    logic->setCanSuggestWildcardField(true);
    auto allowed = candidate(QStringLiteral("FROM"), QBCompletionTypeKeywords);
    // Columns and tables rank -1 by default, so -2 puts this keyword ahead of them, where LIMIT
    // with its default of 0 stays behind.
    allowed->autocompleteEntry()->setCustomSortOrder(-2);
    // By name alone "aardvark" would lead the tables. The system flag is what moves it behind
    // "count" and "LIMIT".
    auto systemTable = candidate(QStringLiteral("aardvark"), QBCompletionTypeTables);
    systemTable->autocompleteEntry()->setIsSystemObject(true);
    // Match type decides first, so "border" (2) and "OtherId" (3) end up last although columns
    // rank high. Within type 1 the rank decides, and equal ranks go by name regardless of case:
    // "count" precedes "LIMIT", which a case-sensitive comparison would reverse.
    const QBAutocompleteWindowEntryList candidates{
        candidate(QStringLiteral("Daily"), QBCompletionTypeFavorites),
        candidate(QStringLiteral("LIMIT"), QBCompletionTypeKeywords),
        candidate(QStringLiteral("border"), QBCompletionTypeColumns, 2),
        candidate(QStringLiteral("count"), QBCompletionTypeFunctions),
        systemTable,
        candidate(QStringLiteral("orders"), QBCompletionTypeTables),
        candidate(QStringLiteral("Id"), QBCompletionTypeColumns),
        allowed,
        candidate(QStringLiteral("*"), QBCompletionTypeKeywords),
        candidate(QStringLiteral("OtherId"), QBCompletionTypeColumns, 3),
    };
    // The server's own objects come after the keywords and functions.
    EXPECT_EQ(filtered(candidates),
              (QStringList{QStringLiteral("*"), QStringLiteral("FROM"), QStringLiteral("Id"), QStringLiteral("orders"),
                           QStringLiteral("count"), QStringLiteral("LIMIT"), QStringLiteral("aardvark"),
                           QStringLiteral("Daily"), QStringLiteral("border"), QStringLiteral("OtherId")}));
    // Without contains matches the last two entries, with match types 2 and 3, are gone and the
    // rest keep their order.
    EXPECT_EQ(filtered(candidates, {}, std::nullopt, false),
              (QStringList{QStringLiteral("*"), QStringLiteral("FROM"), QStringLiteral("Id"), QStringLiteral("orders"),
                           QStringLiteral("count"), QStringLiteral("LIMIT"), QStringLiteral("aardvark"),
                           QStringLiteral("Daily")}));
    // Allowed keywords drop the others, whatever their case.
    EXPECT_EQ(filtered(candidates, {QStringLiteral("from"), QStringLiteral("*")}, std::nullopt, false),
              (QStringList{QStringLiteral("*"), QStringLiteral("FROM"), QStringLiteral("Id"), QStringLiteral("orders"),
                           QStringLiteral("count"), QStringLiteral("aardvark"), QStringLiteral("Daily")}));

    logic->setCanSuggestWildcardField(false);
    EXPECT_FALSE(filtered({candidate(QStringLiteral("*"), QBCompletionTypeKeywords)}).contains(QStringLiteral("*")));
}

TEST_F(CompletionFilterTest, DuplicatesAreCombinedOnlyWhenKindTextAndParentAgree)
{
    // Five candidates give three entries: the second repeats the first and is merged, "sales"
    // differs in parent, the column differs in kind, and the one without text is skipped.
    const QBAutocompleteWindowEntryList candidates{
        candidate(QStringLiteral("orders"), QBCompletionTypeTables, 1, QStringLiteral("public")),
        candidate(QStringLiteral("orders"), QBCompletionTypeTables, 1, QStringLiteral("public")),
        candidate(QStringLiteral("orders"), QBCompletionTypeTables, 1, QStringLiteral("sales")),
        candidate(QStringLiteral("orders"), QBCompletionTypeColumns, 1, QStringLiteral("public")),
        candidate(QString(), QBCompletionTypeTables),
    };
    // Must exist before the call below, because the message about the skipped entry is logged
    // during that call.
    LogCapture log;
    const auto entries = logic->entriesForWindowEntries(candidates, {}, std::nullopt, true, true).value();
    ASSERT_EQ(entries.size(), 3);
    // All three share rank and name, so kind and then parent break the tie. The column comes last
    // even though its parent, "public", sorts before "sales".
    EXPECT_EQ(entries.at(0)->parent(), QStringLiteral("public"));
    EXPECT_EQ(entries.at(1)->parent(), QStringLiteral("sales"));
    EXPECT_EQ(entries.at(2)->completionType(), QBCompletionTypeColumns);
    // "exact" is the default match type 1 of candidate(), and 4 is the value of the table kind.
    EXPECT_TRUE(log.messages().contains(QStringLiteral("Skipping empty entry. Match type: exact, completion type: 4.")));

    // Workers deliver in any order: duplicates are combined even when another
    // parent's entry came between them.
    const QBAutocompleteWindowEntryList interleaved{
        candidate(QStringLiteral("id"), QBCompletionTypeColumns, 1, QStringLiteral("orders")),
        candidate(QStringLiteral("id"), QBCompletionTypeColumns, 1, QStringLiteral("customers")),
        candidate(QStringLiteral("id"), QBCompletionTypeColumns, 1, QStringLiteral("orders")),
    };
    // The two "id" entries under orders become one. The result is sorted by parent, so customers
    // leads although orders was delivered first.
    const auto combined = logic->entriesForWindowEntries(interleaved, {}, std::nullopt, true, true).value();
    ASSERT_EQ(combined.size(), 2);
    EXPECT_EQ(combined.at(0)->parent(), QStringLiteral("customers"));
    EXPECT_EQ(combined.at(1)->parent(), QStringLiteral("orders"));
}

TEST_F(CompletionFilterTest, AliasesOfAnotherStatementAreNotOffered)
{
    // The range from 10 to 30 lies within the current statement's 0 to 100, while the one starting
    // at 150 lies beyond it. Candidates that never had a valid range set pass this check, as the
    // other tests rely on.
    auto inside = candidate(QStringLiteral("o"), QBCompletionTypeTables);
    inside->autocompleteEntry()->setValidRange(QBRange{10, 20});
    auto outside = candidate(QStringLiteral("p"), QBCompletionTypeTables);
    outside->autocompleteEntry()->setValidRange(QBRange{150, 20});
    EXPECT_EQ(filtered({inside, outside}), QStringList{QStringLiteral("o")});
}

TEST_F(CompletionFilterTest, TableFilterKeepsTheStatementsTablesAndTheirColumns)
{
    // Two schemas with one table in the statement, one neighbour in the same schema and one table
    // elsewhere. This separates a filter on the table from a filter on the schema alone.
    auto sch = QBAutocompleteHelper::createEntryNamed(QStringLiteral("sch"), QString(), QBCompletionTypeSchemas);
    auto other = QBAutocompleteHelper::createEntryNamed(QStringLiteral("other"), QString(), QBCompletionTypeSchemas);
    const auto orders = makeTable(QStringLiteral("orders"), {QStringLiteral("id")}, sch);
    const auto items = makeTable(QStringLiteral("items"), {QStringLiteral("sku")}, sch);
    const auto archived = makeTable(QStringLiteral("orders_old"), {QStringLiteral("id")}, other);
    auto alias = std::make_shared<QBDatabaseAutocompleteAliasEntry>(QStringLiteral("orders"), QStringLiteral("o"));

    // The last argument ties a candidate to its table: a table candidate passes its own object, a
    // column the table it belongs to.
    const QBAutocompleteWindowEntryList candidates{
        candidate(QStringLiteral("sch"), QBCompletionTypeSchemas),
        candidate(QStringLiteral("other"), QBCompletionTypeSchemas),
        candidate(QStringLiteral("orders"), QBCompletionTypeTables, 1, QStringLiteral("sch"), orders),
        candidate(QStringLiteral("items"), QBCompletionTypeTables, 1, QStringLiteral("sch"), items),
        candidate(QStringLiteral("orders_old"), QBCompletionTypeTables, 1, QStringLiteral("other"), archived),
        candidate(QStringLiteral("id"), QBCompletionTypeColumns, 1, QStringLiteral("orders"), orders),
        candidate(QStringLiteral("sku"), QBCompletionTypeColumns, 1, QStringLiteral("items"), items),
        candidate(QStringLiteral("alias_id"), QBCompletionTypeColumns, 1, QStringLiteral("o"), alias),
        candidate(QStringLiteral("shop"), QBCompletionTypeDatabase),
        candidate(QStringLiteral("count"), QBCompletionTypeFunctions),
        candidate(QStringLiteral("Daily"), QBCompletionTypeFavorites),
    };
    // The table is written as ORDERS but has to match "orders", so names are compared without
    // regard to case.
    const QList<MorrowQueryRangeTableResult> tables{
        MorrowQueryRangeTableResult({QStringLiteral("sch"), QStringLiteral("ORDERS")}, QString())};
    const QStringList kept = filtered(candidates, {}, tables);
    // "items" and "sku" go although their schema is kept, and "alias_id" goes although its alias
    // was made for orders. Databases, functions and favourites are not subject to the table
    // filter.
    EXPECT_EQ(asSet(kept),
              (QSet<QString>{QStringLiteral("sch"), QStringLiteral("orders"), QStringLiteral("id"),
                             QStringLiteral("shop"), QStringLiteral("count"), QStringLiteral("Daily")}));
}

TEST(CompletionSortOrder, RanksByKindUnlessACustomOrderIsSet)
{
    QBAutocompleteEntry entry;
    // Lower ranks sort first: objects, columns and joins, then functions and keywords, then
    // favourites.
    const QList<std::pair<qint32, qint64>> ranks{{QBCompletionTypeDatabase, -1}, {QBCompletionTypeSchemas, -1},
                                                 {QBCompletionTypeTables, -1},   {QBCompletionTypeColumns, -1},
                                                 {QBCompletionTypeJoin, -1},     {QBCompletionTypeFavorites, 1},
                                                 {QBCompletionTypeFunctions, 0}, {QBCompletionTypeKeywords, 0}};
    for (const auto& [type, rank] : ranks) {
        entry.setCompletionType(type);
        EXPECT_EQ(sortOrderForCompletion(entry), rank) << type;
    }
    // The loop leaves the entry as a keyword, whose rank would be 0, so -5 can only come from the
    // custom order.
    entry.setCustomSortOrder(-5);
    EXPECT_EQ(sortOrderForCompletion(entry), -5);
}

} // namespace

// Checks where clause keywords stand among columns once a condition is complete, and that they
// stay away while an operand is still missing.
TEST_F(CompletionContextTest, AfterAWholeConditionTheClauseKeywordsFollowTheStatementsColumns)
{
    // "ordinal" also starts with "ord" but belongs to customers, which none of the statements
    // below use, so it must not turn up.
    auto cache = makeCache(QStringLiteral("public"),
                           {{QStringLiteral("orders"), {QStringLiteral("id"), QStringLiteral("ordered_at")}},
                            {QStringLiteral("customers"), {QStringLiteral("id"), QStringLiteral("ordinal")}}});
    auto system = QBAutocompleteHelper::createEntryNamed(QStringLiteral("information_schema"), QString(), 2);
    system->setIsSystemObject(true);
    // This list starts with the cache's columns and is passed to makeTable by address, so it must
    // be stored back with setColumns after that call, not before.
    QBDatabaseAutocompleteEntryList columns = cache->columns();
    auto table = makeTable(QStringLiteral("columns"), {QStringLiteral("ordinal_position")}, system, &columns);
    table->setIsSystemObject(true);
    // The flag is set separately on schema, table and column. The column needs its own, since its
    // place after the keyword is what the first case checks.
    table->entryChildren()->first()->setIsSystemObject(true);
    cache->setSchemas(cache->schemas() + QBDatabaseAutocompleteEntryList{system});
    cache->setTables(cache->tables() + QBDatabaseAutocompleteEntryList{table});
    cache->setColumns(columns);
    // Caches are kept by connection and database, so this one has to be stored under the ids of
    // the fixture's dbc for request() to find it.
    helper->setCache(cache, dbc->connectionId(), dbc->database());

    struct Case {
        QString text;
        QStringList expected;
    };
    // In the first case "id = 1" is complete, so "ord" may begin ORDER BY; in the last, "id ="
    // still lacks its right side. The second case shows that "is null" also completes a condition,
    // and that lower-case input still yields "AND".
    const QList<Case> cases{
        // The statement's column, then the clause's keyword, then the server's own column.
        {QStringLiteral("SELECT * FROM orders, information_schema.columns WHERE id = 1 ord|"),
         {QStringLiteral("ordered_at"), QStringLiteral("ORDER BY"), QStringLiteral("ordinal_position")}},
        {QStringLiteral("select * from orders where name is null an|"), {QStringLiteral("AND")}},
        // An open condition wants an operand: no keywords.
        {QStringLiteral("SELECT * FROM orders WHERE ord|"), {QStringLiteral("ordered_at"), QStringLiteral("orders")}},
        {QStringLiteral("SELECT * FROM orders WHERE id = ord|"), {QStringLiteral("ordered_at"), QStringLiteral("orders")}},
    };
    for (const Case& c : cases) {
        const CompletionResult result = request(c.text);
        ASSERT_TRUE(result.called) << c.text.toStdString();
        QStringList texts = result.texts();
        // The table name "orders" matches "ord" as well. Taking it out of both lists leaves the
        // comparison to columns and keywords.
        texts.removeAll(QStringLiteral("orders"));
        QStringList expected = c.expected;
        expected.removeAll(QStringLiteral("orders"));
        EXPECT_EQ(texts, expected) << c.text.toStdString() << " gave " << texts.join(u',').toStdString();
    }
}
