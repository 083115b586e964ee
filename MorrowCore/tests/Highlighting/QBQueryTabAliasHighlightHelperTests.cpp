/*
 * Tests the background search for table aliases in an editor's text. A request carries the text,
 * the cursor position and a block; a search that runs delivers its result to that block later on
 * the main thread, while a text of unsuitable length is answered at once with no list. The fixture
 * supplies a scripted connection and a cache with two tables, and a Delivery object records what
 * the block received. Tests have to keep the main thread's events running, since otherwise a
 * result would never arrive and a zero count would prove nothing.
 */
#include "Autocomplete/CompletionTestSupport.h"
#include "Highlighting/QBQueryTabAliasHighlightHelper.h"

#include "MorrowTestSupport.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

using namespace CompletionTest;

namespace {

// What the completion block was handed; written on the main thread only.
struct Delivery {
    int calls = 0;
    bool onMainThread = false;
    // Three outcomes must stay apart: calls is 0 when nothing came, an empty optional means the
    // text was not analysed, and an empty list means it was analysed without finding an alias.
    std::optional<QBDatabaseAutocompleteAliasEntryList> aliases;
};

class QBQueryTabAliasHighlightHelperTests : public ::testing::Test {
protected:
    // The cache is filed under the connection's own id and database, because the search has to
    // find it through dbc. Its tables let the aliases o and c resolve to columns.
    void SetUp() override
    {
        script->helper = helper;
        helper->setCache(makeCache(QStringLiteral("sales"), {{QStringLiteral("orders"), {QStringLiteral("id")}},
                                                             {QStringLiteral("customers"), {QStringLiteral("name")}}}),
                         dbc->connectionId(), dbc->database());
    }

    // The block shares ownership of the record, so a late call still writes to live memory even
    // after the test body has returned.
    QBQueryTabAliasHighlightHelper::DidFindAliasesBlock recordInto(const std::shared_ptr<Delivery>& delivery)
    {
        return [delivery](const std::optional<QBDatabaseAutocompleteAliasEntryList>& aliases) {
            ++delivery->calls;
            delivery->onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            delivery->aliases = aliases;
        };
    }

    std::shared_ptr<CacheOnlyHelper> helper = std::make_shared<CacheOnlyHelper>();
    std::shared_ptr<CompletionScript> script = std::make_shared<CompletionScript>();
    // Members are built in order of declaration, so script has to stay above dbc, whose
    // initializer hands it to the connection. The random id keeps caches of different tests apart.
    std::shared_ptr<SplittingCompletionDBC> dbc = [this] {
        auto made = std::make_shared<SplittingCompletionDBC>(script);
        made->setConnectionId(uniqueId());
        made->setDatabase(QStringLiteral("shop"));
        return made;
    }();
};

TEST_F(QBQueryTabAliasHighlightHelperTests, FindsTheAliasesOfEveryStatementOnTheMainThread)
{
    const QString text = QStringLiteral("SELECT * FROM orders o;\nSELECT 1;\nSELECT c.name FROM customers c");
    auto aliasHelper = QBQueryTabAliasHighlightHelper::create(dbc);
    auto delivery = std::make_shared<Delivery>();
    aliasHelper->beginDetectingAliasesInString(text, 3, recordInto(delivery));
    // The count is still 0 right after the request, which shows that the result is not delivered
    // from inside the call.
    EXPECT_EQ(delivery->calls, 0);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return delivery->calls > 0; }));
    // Waiting stops at the first call, so events run a little longer to expose a second one.
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));

    EXPECT_EQ(delivery->calls, 1);
    EXPECT_TRUE(delivery->onMainThread);
    EXPECT_EQ(aliasHelper->cursorPosition(), 3);
    // The text is let go once the search is done, while the cursor position passed in stays
    // readable.
    EXPECT_TRUE(aliasHelper->targetString().isNull());
    ASSERT_TRUE(delivery->aliases);
    // Three statements give two entries, since SELECT 1 names no table.
    ASSERT_EQ(delivery->aliases->size(), 2);
    const auto& first = delivery->aliases->at(0);
    const auto& second = delivery->aliases->at(1);
    EXPECT_EQ(first->aliasTableName(), QStringLiteral("o"));
    EXPECT_EQ(first->columns().value(0)->columnName, QStringLiteral("id"));
    // Each entry carries the range of its statement within the whole text. The range may include
    // the line breaks around the statement, hence the trim.
    EXPECT_EQ(text.mid(first->queryRange().location, first->queryRange().length).trimmed(),
              QStringLiteral("SELECT * FROM orders o;"));
    EXPECT_EQ(second->aliasTableName(), QStringLiteral("c"));
    EXPECT_EQ(text.mid(second->queryRange().location, second->queryRange().length).trimmed(),
              QStringLiteral("SELECT c.name FROM customers c"));
}

TEST_F(QBQueryTabAliasHighlightHelperTests, TextsOutsideTheAnalysedLengthsGetNothingAtOnce)
{
    const QString statement = QStringLiteral("SELECT * FROM orders o;");
    // The statement first, then a comment filling the text to the length.
    const auto padded = [&](qint64 length) -> QString {
        return statement + QStringLiteral("\n--") + QString(length - statement.size() - 3, u'x');
    };
    // Both limits are tested on either side: 5 characters are too few and 6 are enough;
    // MaximumLength is already too long and one less is still analysed.
    const QList<std::pair<QString, bool>> cases{
        {QString(), false},
        {QStringLiteral("SELEC"), false},
        {padded(QBQueryTabAliasHighlightHelper::MaximumLength), false},
        {padded(QBQueryTabAliasHighlightHelper::MaximumLength + 1), false},
        {QStringLiteral("SELECT"), true},
        {padded(QBQueryTabAliasHighlightHelper::MaximumLength - 1), true},
    };
    for (const auto& [text, analysed] : cases) {
        SCOPED_TRACE(text.size());
        auto aliasHelper = QBQueryTabAliasHighlightHelper::create(dbc);
        auto delivery = std::make_shared<Delivery>();
        aliasHelper->beginDetectingAliasesInString(text, 0, recordInto(delivery));
        // A rejected text calls the block before the request returns, so no events need to run
        // here.
        if (!analysed) {
            EXPECT_EQ(delivery->calls, 1);
            EXPECT_TRUE(delivery->onMainThread);
            EXPECT_FALSE(delivery->aliases);
            continue;
        }
        EXPECT_EQ(delivery->calls, 0);
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return delivery->calls > 0; }, std::chrono::seconds(30)));
        ASSERT_TRUE(delivery->aliases);
        // The bare word SELECT is analysed but has no table, so it gives a list of size 0 and not
        // a missing list.
        EXPECT_EQ(delivery->aliases->size(), text.startsWith(statement) ? 1 : 0);
    }
}

TEST_F(QBQueryTabAliasHighlightHelperTests, CancelledDetectionNeverCallsItsBlock)
{
    const QString text = QStringLiteral("SELECT * FROM orders o; SELECT * FROM customers c");

    // Cancelled before the first statement.
    auto direct = QBQueryTabAliasHighlightHelper::create(dbc);
    auto directDelivery = std::make_shared<Delivery>();
    // Setting the block and text by hand and calling doDetectAliases fixes the order of steps, so
    // the cancel surely comes before the search starts.
    direct->setDidFindAliasesBlock(recordInto(directDelivery));
    direct->setTargetString(text);
    direct->cancel();
    direct->doDetectAliases();

    // Cancelled right after the request, wherever the worker stands then.
    auto queued = QBQueryTabAliasHighlightHelper::create(dbc);
    auto queuedDelivery = std::make_shared<Delivery>();
    queued->beginDetectingAliasesInString(text, 0, recordInto(queuedDelivery));
    queued->cancel();
    EXPECT_TRUE(queued->cancelled());

    // Finished, but released before the main thread took the result.
    auto released = QBQueryTabAliasHighlightHelper::create(dbc);
    auto releasedDelivery = std::make_shared<Delivery>();
    released->setDidFindAliasesBlock(recordInto(releasedDelivery));
    released->setTargetString(text);
    released->doDetectAliases();
    // Drops the test's reference after the search ended but before any events ran. The waiting
    // result must then be discarded, not delivered for an owner that is gone.
    released.reset();

    // Gives a wrongly queued delivery time to arrive; without this the three zeros below would
    // hold for any implementation that delivers later.
    MorrowTest::pumpEvents(std::chrono::milliseconds(500));
    EXPECT_EQ(directDelivery->calls, 0);
    EXPECT_EQ(queuedDelivery->calls, 0);
    EXPECT_EQ(releasedDelivery->calls, 0);

    // The same text, not cancelled, is delivered.
    auto kept = QBQueryTabAliasHighlightHelper::create(dbc);
    auto keptDelivery = std::make_shared<Delivery>();
    kept->setDidFindAliasesBlock(recordInto(keptDelivery));
    kept->setTargetString(text);
    kept->doDetectAliases();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return keptDelivery->calls > 0; }));
    ASSERT_TRUE(keptDelivery->aliases);
    EXPECT_EQ(keptDelivery->aliases->size(), 2);
}

} // namespace
