/*
 * Exercises a per-user cache of search entry lists kept in an SQLite file, with the clock replaced
 * by a number the test can move. Writes are queued, so a test stores its lists, calls
 * waitForPendingWrites and only then reads them back or asks whether they are old. The refresh
 * tests pass in blocks that stand for the server and count how often they are called, while
 * LogCapture shows what was logged. The last test points the cache at something it cannot open and
 * expects it to behave as if nothing were stored.
 */
#include "Metadata/MorrowSearchDatabaseHelper.h"
#include <QBCore/Platform/QBError.h>

#include "LogCapture.h"

#include <QSize>
#include <QTemporaryDir>
#include <QtNumeric>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with its own folder and
// database file and with the clock back at its starting value.
class MorrowSearchDatabaseHelperTest : public ::testing::Test {
protected:
    // The lambda reads m_now at each call, so assigning m_now moves the cache's time without
    // building the cache again.
    MorrowSearchDatabaseHelperTest()
        : m_cache(m_folder.filePath(QStringLiteral("DatabaseSearchCache.sqlite")), [this] { return m_now.load(); })
    {
    }

    // Rows are named t0, t1 and so on, with the index as type: entries(3) gives t0, t1 and t2. The
    // tests tell lists apart by their length.
    static MorrowSearchDatabaseHelper::Entries entries(int count)
    {
        MorrowSearchDatabaseHelper::Entries list;
        for (int i = 0; i < count; ++i)
            list.append({{QStringLiteral("objectName"), QStringLiteral("t%1").arg(i)}, {QStringLiteral("type"), i}});
        return list;
    }

    // The members are built in this order and destroyed in reverse. The folder has to exist before
    // the cache opens its file there, and the cache has to be gone before the folder is deleted.
    QTemporaryDir m_folder;
    // Atomic, so the clock can be read on another thread while a test moves it.
    std::atomic<double> m_now{1'000'000};
    MorrowSearchDatabaseHelper m_cache;
};

} // namespace

TEST_F(MorrowSearchDatabaseHelperTest, ListsAreReplacedAndKeptApartByUser)
{
    ASSERT_TRUE(m_cache.isOpen());
    const QString c = QStringLiteral("c"), d = QStringLiteral("d");
    // The two lists for user u share one key, so the later one must replace the earlier: one entry
    // is expected, not 3 + 1 = 4.
    m_cache.cacheEntries(entries(3), c, d, QStringLiteral("u"));
    m_cache.cacheEntries(entries(1), c, d, QStringLiteral("u"));
    // Stored under a null user and read back below under an empty one, so both spellings have to
    // lead to the same list.
    m_cache.cacheEntries(entries(2), c, d, QString());
    // No list at all, which must not make v look fresh.
    m_cache.cacheEntries(std::nullopt, c, d, QStringLiteral("v"));
    m_cache.waitForPendingWrites();
    const auto stored = m_cache.cachedEntriesForConnectionId(c, d, QStringLiteral("u"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].value(QStringLiteral("objectName")).toString(), QStringLiteral("t0"));
    EXPECT_EQ(m_cache.cachedEntriesForConnectionId(c, d, QLatin1String("")).size(), 2);
    EXPECT_TRUE(m_cache.areCachedEntriesOldForConnectionId(c, d, QStringLiteral("v")));
}

TEST_F(MorrowSearchDatabaseHelperTest, AReaderNeverSeesAListHalfReplaced)
{
    const QString c = QStringLiteral("c"), d = QStringLiteral("d"), u = QStringLiteral("u");
    // Waiting here makes sure one full list is committed, otherwise an early read could rightly
    // find nothing.
    m_cache.cacheEntries(entries(2000), c, d, u);
    m_cache.waitForPendingWrites();
    // These replacements are queued without waiting, so that the reads overlap them. Each list has
    // the same length, hence any size but 2000 would show a half-done replacement.
    for (int i = 0; i < 20; ++i)
        m_cache.cacheEntries(entries(2000), c, d, u);
    // Reads while the writer deletes and re-inserts: each sees a whole committed list.
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(m_cache.cachedEntriesForConnectionId(c, d, u).size(), 2000) << "read " << i;
    m_cache.waitForPendingWrites();
}

TEST_F(MorrowSearchDatabaseHelperTest, EntriesJSONCannotHoldAreLeftOut)
{
    auto list = entries(3);
    list[1].insert(QStringLiteral("blob"), QVariant::fromValue(QSize(1, 2)));
    // NaN is an ordinary double with no JSON form. It sits inside a list here, so looking at an
    // entry's top-level values alone would miss it.
    list[2].insert(QStringLiteral("ratio"), QVariantList{qQNaN()});
    m_cache.cacheEntries(list, QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("u"));
    m_cache.waitForPendingWrites();
    // Only t0 remains: an entry that cannot be written is dropped by itself and does not take the
    // rest of the list with it.
    EXPECT_EQ(m_cache.cachedEntriesForConnectionId(QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("u")).size(), 1);
}

TEST_F(MorrowSearchDatabaseHelperTest, ListsAgeAfterOneDay)
{
    m_cache.cacheEntries(entries(1), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("u"));
    m_cache.waitForPendingWrites();
    // A day is 24 * 3600 = 86400 seconds. At 86399 the list is still fresh; the second added below
    // reaches the limit exactly, which already counts as old.
    m_now = m_now + 86399;
    EXPECT_FALSE(m_cache.areCachedEntriesOldForConnectionId(QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("u")));
    m_now = m_now + 1;
    EXPECT_TRUE(m_cache.areCachedEntriesOldForConnectionId(QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("u")));
    EXPECT_TRUE(m_cache.areCachedEntriesOldForConnectionId(QStringLiteral("c"), QStringLiteral("x"), QStringLiteral("u")));
}

TEST_F(MorrowSearchDatabaseHelperTest, KeyIsTheUpperCaseDigestOfTheDottedNames)
{
    EXPECT_EQ(MorrowSearchDatabaseHelper::listKey(QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("u")),
              MorrowSearchDatabaseHelper::MD5String(QStringLiteral("c.d.u")));
    // The comparison above would hold for any digest function; the literal pins the algorithm and
    // the upper-case form.
    EXPECT_EQ(MorrowSearchDatabaseHelper::MD5String(QStringLiteral("c.d.u")), QStringLiteral("59BF309B14BE9C04FCBB562DEDEF33F3"));
}

TEST_F(MorrowSearchDatabaseHelperTest, RefreshRunsOnlyOldOrForcedDatabases)
{
    LogCapture log;
    int completions = 0;
    std::atomic<int> calls{0};
    // Gives three kinds of answer by database name: an error with no list, no list without an
    // error, and for other names a list of two.
    MorrowSearchDatabaseHelper::RefreshBlock refresh = [&](const QString&, const QString& database, const QString&,
                                                          QBError* error) -> std::optional<MorrowSearchDatabaseHelper::Entries> {
        ++calls;
        if (database == QStringLiteral("broken")) {
            QBSetError(error, QBError::withDescription(QStringLiteral("test"), 1, QStringLiteral("unreachable")));
            return std::nullopt;
        }
        if (database == QStringLiteral("silent"))
            return std::nullopt;
        return entries(2);
    };
    // With no databases to ask, the completion still has to run, and before the call returns,
    // since the count is read straight away.
    m_cache.refreshForConnectionId(QStringLiteral("c"), QStringLiteral("u"), {}, false, refresh, [&] { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(calls, 0);

    m_cache.cacheEntries(entries(1), QStringLiteral("c"), QStringLiteral("fresh"), QStringLiteral("u"));
    m_cache.waitForPendingWrites();
    // The clock has not moved since fresh was stored, so only the other three are asked. The
    // completion runs once for the whole call, not once per database.
    m_cache.refreshForConnectionId(QStringLiteral("c"), QStringLiteral("u"),
                                   {QStringLiteral("fresh"), QStringLiteral("a"), QStringLiteral("broken"), QStringLiteral("silent")},
                                   false, refresh, [&] { ++completions; });
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(log.hasMessage(QStringLiteral("Search cache for c.fresh is NOT old, skipping refresh.")));
    EXPECT_TRUE(log.hasMessage(QStringLiteral("MorrowSearchDatabaseHelper: refresh error for c.broken: unreachable")));
    EXPECT_FALSE(log.hasMessageContaining(QStringLiteral("refresh error for c.silent")));
    m_cache.waitForPendingWrites();
    EXPECT_EQ(m_cache.cachedEntriesForConnectionId(QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("u")).size(), 2);
    // Nothing was stored for silent, so it stays old and the next refresh will ask for it again.
    EXPECT_TRUE(m_cache.areCachedEntriesOldForConnectionId(QStringLiteral("c"), QStringLiteral("silent"), QStringLiteral("u")));

    calls = 0;
    // Both lists are young by now, so the two calls come from the force flag alone. The completion
    // may be left out.
    m_cache.refreshForConnectionId(QStringLiteral("c"), QStringLiteral("u"), {QStringLiteral("fresh"), QStringLiteral("a")},
                                   true, refresh);
    EXPECT_EQ(calls, 2);
}

TEST_F(MorrowSearchDatabaseHelperTest, BulkRefreshStampsTheWholeServerList)
{
    LogCapture log;
    int calls = 0;
    // An empty hash is a successful answer from a server without databases, unlike nullopt.
    MorrowSearchDatabaseHelper::BulkRefreshBlock bulk = [&](const QString&, const QString&, QBError*) {
        ++calls;
        return std::optional<QHash<QString, MorrowSearchDatabaseHelper::Entries>>(QHash<QString, MorrowSearchDatabaseHelper::Entries>());
    };
    m_cache.refreshBulkForConnectionId(QStringLiteral("c"), QStringLiteral("u"), false, bulk);
    m_cache.waitForPendingWrites();
    // The first answer held no list that could carry a time, so this call can be skipped only
    // because the refresh was stamped for the connection as a whole.
    m_cache.refreshBulkForConnectionId(QStringLiteral("c"), QStringLiteral("u"), false, bulk);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.hasMessage(QStringLiteral("Bulk search cache for c is NOT old, skipping refresh.")));

    MorrowSearchDatabaseHelper::BulkRefreshBlock lists = [&](const QString&, const QString&, QBError*) {
        return std::optional<QHash<QString, MorrowSearchDatabaseHelper::Entries>>(
            QHash<QString, MorrowSearchDatabaseHelper::Entries>{{QStringLiteral("d1"), entries(3)}});
    };
    // Forcing goes past the stamp left above, and the list must then be found by the ordinary
    // lookup for d1.
    m_cache.refreshBulkForConnectionId(QStringLiteral("c"), QStringLiteral("u"), true, lists);
    m_cache.waitForPendingWrites();
    EXPECT_EQ(m_cache.cachedEntriesForConnectionId(QStringLiteral("c"), QStringLiteral("d1"), QStringLiteral("u")).size(), 3);
}

TEST(MorrowSearchDatabaseHelper, UnopenableFileMeansEveryListIsOld)
{
    QTemporaryDir folder;
    LogCapture log;
    // The path is that of a folder, which cannot be opened as a database file.
    MorrowSearchDatabaseHelper cache(folder.path());
    EXPECT_FALSE(cache.isOpen());
    EXPECT_TRUE(log.hasMessageContaining(QStringLiteral("MorrowSearchDatabaseHelper: Failed to open database: ")));
    // Storing into a cache that did not open has to be harmless; the reads below then send callers
    // to the server.
    cache.cacheEntries(MorrowSearchDatabaseHelper::Entries{{}}, QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("u"));
    EXPECT_TRUE(cache.cachedEntriesForConnectionId(QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("u")).isEmpty());
    EXPECT_TRUE(cache.areCachedEntriesOldForConnectionId(QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("u")));
}
