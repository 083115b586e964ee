/*
 * Exercises the layer that an editor talks to: it starts completion requests, replaces or cancels
 * the engine behind them, and delivers the answer on the main thread. The asynchronous tests start
 * a request through begin() and then keep the event loop going until the answer arrives, or long
 * enough to show that none does. The rest cover the synchronous call, the partial word range, and
 * the name lists and highlight caches read from the shared helper.
 */
#include "Autocomplete/CompletionCandidateSupport.h"
#include "Autocomplete/QBTextViewCompletionDelegateHelper.h"
#include "Highlighting/QBHighlightWordCacheHelper.h"
#include "LogCapture.h"

using namespace CompletionTest;

namespace {

// Connection details whose server folds unquoted names to upper case.
class UpperCaseDBC : public SplittingCompletionDBC {
public:
    using SplittingCompletionDBC::SplittingCompletionDBC;
    // This mode takes precedence over the case requested by the caller: the case test asks for
    // lower case and still gets "DISTINCT" and "COUNT".
    qint32 databaseCaseSensitivityMode() const override { return 1; }
    // The copy must be of this same class; a copy of the base class would lose the case mode.
    std::shared_ptr<MorrowDBC> copyWithZone() const override
    {
        auto copy = std::make_shared<UpperCaseDBC>(script());
        copyBaseFieldsTo(*copy);
        return copy;
    }
};

class CompletionSourceTest : public CompletionCandidateTest {
protected:
    void SetUp() override
    {
        CompletionCandidateTest::SetUp();
        source->setDbc(dbc);
    }

    // Starts an asynchronous request with the caret at the end of the text.
    void begin(const QString& text, qint32 uppercaseMode, CompletionResult& result)
    {
        // The callback writes through a reference, so the result must outlive the request.
        // Checking called before setting it catches a second delivery.
        source->beginGettingCompletionsForString(
            text, QBRange{text.size(), 0}, uppercaseMode, true, true,
            [&result](const std::optional<QBAutocompleteEntryList>& entries, const QString& parentWord, QBRange range) {
                EXPECT_TRUE(QBDispatch::isMainThread());
                EXPECT_FALSE(result.called);
                result.called = true;
                result.entries = entries;
                result.parentWord = parentWord;
                result.range = range;
            });
    }

    std::shared_ptr<QBTextViewCompletionDelegateHelper> source = std::make_shared<QBTextViewCompletionDelegateHelper>();
};

TEST_F(CompletionSourceTest, OnlyTheLatestOfTwoQuickRequestsDelivers)
{
    CompletionResult first;
    CompletionResult second;
    begin(QStringLiteral("SELECT * FROM "), 0, first);
    // Taken before the second request replaces the engine. Holding the pointer also keeps the old
    // engine alive, so the new one cannot reuse its address and make the comparison below
    // meaningless.
    const auto firstEngine = source->helperLogic();
    begin(QStringLiteral("SELECT * FROM orders "), 0, second);
    EXPECT_TRUE(firstEngine->isCancelled());
    EXPECT_NE(source->helperLogic(), firstEngine);

    ASSERT_TRUE(waitFor([&] { return second.called; }));
    // The second answer may arrive before a late first one, so the loop runs on for a while before
    // the first is declared silent.
    spin(200);
    EXPECT_FALSE(first.called);
    EXPECT_TRUE(second.texts(QBCompletionTypeKeywords).contains(QStringLiteral("WHERE")));
}

TEST_F(CompletionSourceTest, CancelStopsTheDelivery)
{
    CompletionResult result;
    begin(QStringLiteral("SELECT * FROM "), 0, result);
    source->cancel();
    // There is no event to wait for when nothing should happen, so a fixed time has to do.
    spin(300);
    EXPECT_FALSE(result.called);
}

TEST_F(CompletionSourceTest, CaseModeChangesOnlyKeywordsAndFunctions)
{
    CompletionResult lower;
    begin(QStringLiteral("SELECT "), 2, lower);
    ASSERT_TRUE(waitFor([&] { return lower.called; }));
    EXPECT_TRUE(lower.texts(QBCompletionTypeKeywords).contains(QStringLiteral("distinct")));
    EXPECT_TRUE(lower.texts(QBCompletionTypeFunctions).contains(QStringLiteral("count")));
    EXPECT_TRUE(lower.texts(QBCompletionTypeTables).contains(QStringLiteral("customers")));

    // Shares the script, connection id and database with the first connection, so the same names
    // are found and just the case mode differs.
    auto upperDbc = std::make_shared<UpperCaseDBC>(script);
    upperDbc->setConnectionId(dbc->connectionId());
    upperDbc->setDatabase(dbc->database());
    source->setDbc(upperDbc);
    CompletionResult upper;
    begin(QStringLiteral("SELECT "), 2, upper);
    ASSERT_TRUE(waitFor([&] { return upper.called; }));
    EXPECT_TRUE(upper.texts(QBCompletionTypeKeywords).contains(QStringLiteral("DISTINCT")));
    EXPECT_TRUE(upper.texts(QBCompletionTypeFunctions).contains(QStringLiteral("COUNT")));
}

TEST_F(CompletionSourceTest, SynchronousFormAnswersBeforeReturning)
{
    bool called = false;
    // Position 15 lies between "u" and "s" of "users", so there is nothing to complete. The block
    // must still run, and before the call returns, which is why no waiting follows.
    source->getCompletionsForString(QStringLiteral("SELECT * FROM users"), QBRange{15, 0}, 0, true, true,
                                    [&called](const auto& entries, const QString&, QBRange range) {
                                        called = true;
                                        EXPECT_FALSE(entries.has_value());
                                        EXPECT_EQ(range.location, QBNotFound);
                                    });
    EXPECT_TRUE(called);
}

TEST(CompletionPartialWord, RangeRoundTheCaret)
{
    const auto range = [](const QString& text, qint64 location, qint64 length = 0) {
        return QBTextViewCompletionDelegateHelper::getPartialWordRangeInString(text, QBRange{location, length});
    };
    // A selection from 4 to 9 runs past the six characters of the text and yields an empty range
    // at 0.
    EXPECT_EQ(range(QStringLiteral("SELECT"), 4, 5), (QBRange{0, 0}));
    // The caret at 10 is inside "col_name", and the range covers the whole word, both sides of the
    // caret, underscore included: start 7, length 8.
    EXPECT_EQ(range(QStringLiteral("SELECT col_name FROM"), 10), (QBRange{7, 8}));
    // The parenthesis ends the word, so only "ab" after the six characters of "count(" is taken.
    // After a space, as in the next line, the range is empty and sits at the caret.
    EXPECT_EQ(range(QStringLiteral("count(ab"), 8), (QBRange{6, 2}));
    EXPECT_EQ(range(QStringLiteral("a, "), 3), (QBRange{3, 0}));
    EXPECT_EQ(range(QString(), 0), (QBRange{0, 0}));
}

TEST_F(CompletionSourceTest, NameListsComeFromTheSharedHelper)
{
    EXPECT_EQ(source->tableNames(), (QStringList{QStringLiteral("customers"), QStringLiteral("orders")}));
    EXPECT_EQ(source->schemaNames(), QStringList{QStringLiteral("public")});
    const QStringList all = source->allSchemasTablesAndColumnNames().value();
    // Tables bare and with their parents.
    EXPECT_TRUE(all.contains(QStringLiteral("orders")));
    // Matching on the ending leaves room for further parents in front of the schema.
    EXPECT_TRUE(std::any_of(all.begin(), all.end(),
                            [](const QString& name) { return name.endsWith(QStringLiteral("public.orders")); }));
    EXPECT_EQ(all.count(QStringLiteral("id")), 1);

    // This helper has never been given a cache, and the answer is then a missing list, not an
    // empty one.
    auto emptyScript = std::make_shared<CompletionScript>();
    emptyScript->helper = std::make_shared<CacheOnlyHelper>();
    source->setDbc(CompletionDBC::make(emptyScript));
    EXPECT_FALSE(source->tableNames().has_value());
}

TEST_F(CompletionSourceTest, HighlightCachesPutTheCurrentDatabaseFirstOnce)
{
    // Adds a second database under the same connection id, so that each of the two has its own
    // highlight cache.
    helper->setCache(makeCache(QStringLiteral("public"), {{QStringLiteral("events"), {QStringLiteral("at")}}}),
                     dbc->connectionId(), QStringLiteral("archive"));
    const auto shop = QBHighlightWordCacheHelper::cacheForConnectionId(dbc->connectionId(), QStringLiteral("shop"));
    const auto archive = QBHighlightWordCacheHelper::cacheForConnectionId(dbc->connectionId(), QStringLiteral("archive"));
    ASSERT_TRUE(shop && archive);
    // If both were the same object, the order checked below would prove nothing.
    ASSERT_NE(shop, archive);
    // "shop" is the current database and is also named among the extras, in second place. It must
    // move to the front and appear once.
    EXPECT_EQ(source->highlightCachesWithExtraDatabases({QStringLiteral("archive"), QStringLiteral("shop")}),
              (QList<QBHighlightWordCachePointer>{shop, archive}));
}

} // namespace
