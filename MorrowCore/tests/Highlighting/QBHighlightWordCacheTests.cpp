/*
 * Checks the word cache that gives an SQL word its colour, and the static helper that stores such
 * caches by connection and database. A cache is filled with keywords, functions and the names of
 * databases, schemas, tables and columns, either as lists or through a delegate, and is then asked
 * for a word together with its place in the text. The place matters when one name belongs to
 * several kinds. The helper's store, the current theme and the user defaults are shared by the
 * whole process, so tests that touch them use random connection ids or put things back.
 */
#include <QBCore/Extensions/ColorHex.h>
#include "Highlighting/QBHighlightWordCache.h"
#include "Highlighting/QBHighlightWordCacheHelper.h"
#include "Highlighting/SQLHighligherDelegate.h"
#include <QBCore/Platform/QBUserDefaults.h>
#include <QBCore/QBCoreConstants.h>

#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Compares colours as hex text, so a failed check prints readable values and differences in how a
// QColor stores its parts don't count.
QString hexOf(const QColor& color)
{
    return QBColor::hexadecimalValue(color);
}

// Holds one filled cache and its theme. Expected colours are read from the theme, so the tests
// don't depend on the default theme's actual values.
class QBHighlightWordCacheTest : public testing::Test {
protected:
    // The lists overlap on purpose for the tests below: user is a keyword and, as USER, a table;
    // count is a function and a table; orders is a table and a column; max is a function and a
    // column. The arguments are keywords, functions, databases, schemas, tables and columns, in
    // that order.
    void SetUp() override
    {
        theme = CoderTheme::newDefaultTheme(QStringLiteral("Test"));
        cache = std::make_shared<QBHighlightWordCache>(theme);
        cache->updateKeywordCache({QStringLiteral("SELECT"), QStringLiteral("FROM"), QStringLiteral("user")},
                                  {QStringLiteral("count"), QStringLiteral("max")}, {QStringLiteral("sales")},
                                  {QStringLiteral("dbo")},
                                  {QStringLiteral("#T"), QStringLiteral("orders"), QStringLiteral("count"),
                                   QStringLiteral("USER")},
                                  {QStringLiteral("id"), QStringLiteral("orders"), QStringLiteral("max")});
    }
    // The location is the index in the text where the word starts; the cache looks at the
    // characters around it when a name has several kinds.
    QString colorOf(const QString& word, qint64 location, const QString& text) const
    {
        return hexOf(cache->colorForWord(word, location, text));
    }

    CoderThemePointer theme;
    QBHighlightWordCachePointer cache;
};

TEST_F(QBHighlightWordCacheTest, NamesTakeTheColourOfTheirKind)
{
    const QString text = QStringLiteral("SELECT id FROM #T");
    EXPECT_EQ(colorOf(QStringLiteral("#T"), 15, text), hexOf(theme->tableNameColor()));
    EXPECT_EQ(colorOf(QStringLiteral("id"), 7, text), hexOf(theme->columnNameColor()));
    // Case is ignored by the lookup.
    EXPECT_EQ(colorOf(QStringLiteral("ID"), 7, text), hexOf(theme->columnNameColor()));
    EXPECT_EQ(colorOf(QStringLiteral("select"), 0, text), hexOf(theme->keywordColor()));
    // The text doesn't contain sales at 3 at all. A name with a single kind gets its colour
    // without help from its surroundings.
    EXPECT_EQ(colorOf(QStringLiteral("sales"), 3, text), hexOf(theme->databaseColor()));
    EXPECT_EQ(colorOf(QStringLiteral("dbo"), 3, text), hexOf(theme->schemaColor()));
    // An unknown word gives an invalid QColor, which is how a caller can tell "leave it plain"
    // from a real colour.
    EXPECT_FALSE(cache->colorForWord(QStringLiteral("nothing"), 0, text).isValid());
    EXPECT_FALSE(cache->colorForWord(QStringLiteral("xx"), 0, text).isValid());
}

// When a table is named like a keyword, the keyword takes the colour, yet the list of table names
// still has to offer the table.
TEST_F(QBHighlightWordCacheTest, AKeywordNameIsNoTableEntryButStaysInTheTableCache)
{
    EXPECT_EQ(colorOf(QStringLiteral("USER"), 3, QStringLiteral("x  USER")), hexOf(theme->keywordColor()));
    ASSERT_TRUE(cache->tableNameCache());
    // The names come back sorted without regard to case: they went in as #T, orders, count, USER,
    // and a plain character sort would put USER before count.
    EXPECT_EQ(*cache->tableNameCache(), (QStringList{QStringLiteral("#T"), QStringLiteral("count"),
                                                     QStringLiteral("orders"), QStringLiteral("USER")}));
    // The colour check alone would also pass if a table entry existed but lost to the keyword, so
    // the entries themselves are searched.
    for (const QBHighlightKeywordEntryPointer& entry : cache->keywordCache())
        EXPECT_FALSE(entry->identifier == QLatin1String("USER") && entry->entryType == QBHighlightEntryTypeTable);
}

TEST_F(QBHighlightWordCacheTest, AmbiguousNamesAreDecidedByWhatSurroundsThem)
{
    // "orders" is a table and a column; after "." the column wins.
    EXPECT_EQ(colorOf(QStringLiteral("orders"), 2, QStringLiteral("t.orders")), hexOf(theme->columnNameColor()));
    // Same word at the same index as above, but with a space before it instead of a dot, so the
    // table wins.
    EXPECT_EQ(colorOf(QStringLiteral("orders"), 2, QStringLiteral("t orders")), hexOf(theme->tableNameColor()));
    // The character two places after the word decides for functions.
    EXPECT_EQ(colorOf(QStringLiteral("count"), 1, QStringLiteral("xcount (")), hexOf(theme->functionColor()));
    // The word covers 1 to 5. In "xcount (" index 7 holds the bracket; here the bracket is at 6
    // and index 7 is past the end, so the function is not chosen and the table colour stays.
    EXPECT_EQ(colorOf(QStringLiteral("count"), 1, QStringLiteral("xcount(")), hexOf(theme->tableNameColor()));
    // At position 0 the first candidate decides.
    EXPECT_EQ(colorOf(QStringLiteral("orders"), 0, QStringLiteral("orders")), hexOf(theme->tableNameColor()));
    // The dot rule also beats a function: max follows "t." and is coloured as a column.
    EXPECT_EQ(colorOf(QStringLiteral("max"), 2, QStringLiteral("t.max")), hexOf(theme->columnNameColor()));
}

TEST_F(QBHighlightWordCacheTest, ThemeChangeRecolours)
{
    auto other = CoderTheme::newDefaultTheme(QStringLiteral("Other"));
    other->setKeywordColor(QColor(QStringLiteral("#010203")));
    // The words are not loaded again. Setting the theme and then updating the entries has to be
    // enough to recolour them.
    cache->setTheme(other);
    cache->updateKeywordThemes();
    EXPECT_EQ(colorOf(QStringLiteral("FROM"), 3, QStringLiteral("x  FROM")), QStringLiteral("#010203"));
}

// Answers tables and columns only, as a source without schema knowledge would.
class TablesOnlyDelegate : public SQLHighligherDelegate {
public:
    QList<QBHighlightWordCachePointer> highlightCachesWithExtraDatabases(const QStringList&) override { return {}; }
    std::optional<QStringList> tableNames() override { return QStringList{QStringLiteral("orders")}; }
    std::optional<QStringList> columnNames() override { return QStringList{QStringLiteral("id")}; }
};

// Adds the two answers that its base class leaves to the default, so the two caches below differ
// only by database and schema names.
class FullDelegate : public TablesOnlyDelegate {
public:
    std::optional<QStringList> databaseNames() override { return QStringList{QStringLiteral("sales")}; }
    std::optional<QStringList> schemaNames() override { return QStringList{QStringLiteral("dbo")}; }
};

TEST(QBHighlightWordCache, NamesComeFromTheHighlighterDelegateWhenItAnswers)
{
    const CoderThemePointer theme = CoderTheme::newDefaultTheme(QStringLiteral("Test"));
    const QString text = QStringLiteral("SELECT id FROM sales.dbo.orders");

    // The delegate leaves databases and schemas unanswered, so sales and dbo must stay uncoloured
    // while tables and columns still work.
    TablesOnlyDelegate tablesOnly;
    QBHighlightWordCache partial(theme);
    partial.updateKeywordCache({QStringLiteral("SELECT")}, {}, &tablesOnly);
    EXPECT_EQ(hexOf(partial.colorForWord(QStringLiteral("orders"), 25, text)), hexOf(theme->tableNameColor()));
    EXPECT_EQ(hexOf(partial.colorForWord(QStringLiteral("id"), 7, text)), hexOf(theme->columnNameColor()));
    EXPECT_FALSE(partial.colorForWord(QStringLiteral("sales"), 15, text).isValid());
    EXPECT_FALSE(partial.colorForWord(QStringLiteral("dbo"), 21, text).isValid());

    FullDelegate full;
    QBHighlightWordCache whole(theme);
    whole.updateKeywordCache({QStringLiteral("SELECT")}, {}, &full);
    EXPECT_EQ(hexOf(whole.colorForWord(QStringLiteral("sales"), 15, text)), hexOf(theme->databaseColor()));
    EXPECT_EQ(hexOf(whole.colorForWord(QStringLiteral("dbo"), 21, text)), hexOf(theme->schemaColor()));

    // A null delegate is allowed and adds no names: the single keyword is the only entry.
    QBHighlightWordCache keywordsOnly(theme);
    keywordsOnly.updateKeywordCache({QStringLiteral("SELECT")}, {}, nullptr);
    EXPECT_EQ(keywordsOnly.keywordCache().size(), 1);
}

TEST(QBHighlightWordCacheHelper, StoresCachesByConnectionAndDatabase)
{
    // The store outlives a single test, so a random id keeps these caches apart from those of
    // other tests.
    const QString connection = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const CoderThemePointer theme = CoderTheme::newDefaultTheme(QStringLiteral("T"));
    // The two caches differ by one table name, a under db1 and b under no database, so the checks
    // below can tell which cache came back.
    QBHighlightWordCacheHelper::updateCompletionCache(connection, QStringLiteral("db1"), theme, {}, {}, {}, {},
                                                      {QStringLiteral("a")}, {});
    QBHighlightWordCacheHelper::updateCompletionCache(connection, QString(), theme, {}, {}, {}, {},
                                                      {QStringLiteral("b")}, {});
    EXPECT_TRUE(QBHighlightWordCacheHelper::cacheForConnectionId(connection, QStringLiteral("db1")));
    const auto caches = QBHighlightWordCacheHelper::cachesForConnectionId(
        connection, {QString(), QStringLiteral("missing"), QStringLiteral("db1")});
    // Three databases are asked for and two have a cache. The missing one is left out without a
    // gap, and the others keep the order of the request, not the order in which they were stored.
    ASSERT_EQ(caches.size(), 2);
    EXPECT_TRUE(caches.at(0)->colorForWord(QStringLiteral("b"), 0, QStringLiteral("b")).isValid());
    EXPECT_TRUE(caches.at(1)->colorForWord(QStringLiteral("a"), 0, QStringLiteral("a")).isValid());
}

TEST(QBHighlightWordCacheHelper, FallbackForUnknownConnectionsAndDailyStamp)
{
    const auto fallback = QBHighlightWordCacheHelper::fallbackCache();
    // Without a connection id the result is the shared fallback object itself, which knows
    // keywords and "*" but no table names.
    EXPECT_EQ(QBHighlightWordCacheHelper::cachesForConnectionId(QString(), {QString()}).constFirst(), fallback);
    EXPECT_TRUE(fallback->colorForWord(QStringLiteral("*"), 0, QStringLiteral("*")).isValid());
    EXPECT_TRUE(fallback->colorForWord(QStringLiteral("select"), 0, QStringLiteral("select")).isValid());
    EXPECT_FALSE(fallback->colorForWord(QStringLiteral("users"), 0, QStringLiteral("users")).isValid());

    const QString connection = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString stampKey = QBApplicationIdentifier + QStringLiteral(".emptyCache.") + connection;
    // A connection id with no stored cache also gets the fallback, but this lookup additionally
    // writes a stamp to the user defaults under that id.
    EXPECT_EQ(QBHighlightWordCacheHelper::cachesForConnectionId(connection, {QString()}).constFirst(), fallback);
    const QString stamp = QBUserDefaults::standardUserDefaults().stringForKey(stampKey);
    // A missing or non-numeric stamp converts to 0, so this one check covers both that it was
    // written and that it is a number.
    EXPECT_GT(stamp.toLongLong(), 0);
    // User defaults can outlive the test run, so the key made for the random id is removed.
    QBUserDefaults::standardUserDefaults().removeObjectForKey(stampKey);
}

// Editors without a loaded cache draw with the fallback: switching between
// light and dark recolours its words as it does the connections' caches.
TEST(QBHighlightWordCacheHelper, FallbackFollowsTheCurrentTheme)
{
    // Fetched before the theme changes, so the object already held has to be recoloured; handing
    // out a new one later would not pass.
    const auto fallback = QBHighlightWordCacheHelper::fallbackCache();
    const CoderThemePointer before = CoderTheme::currentTheme();
    const CoderThemePointer night = CoderTheme::newDefaultTheme(QStringLiteral("Night"));
    night->setKeywordColor(QColor(0xfc, 0x5f, 0xa3));
    const QString connection = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QBHighlightWordCacheHelper::updateCompletionCache(connection, QString(), before, {QStringLiteral("SELECT")}, {},
                                                      {}, {}, {}, {});

    // Changing the current theme is the only step here; neither cache is told about it by the
    // test.
    CoderTheme::setCurrentTheme(night, night);
    EXPECT_EQ(fallback->colorForWord(QStringLiteral("SELECT"), 0, QStringLiteral("SELECT")).name(),
              QStringLiteral("#fc5fa3"));
    EXPECT_EQ(QBHighlightWordCacheHelper::cacheForConnectionId(connection, QString())
                  ->colorForWord(QStringLiteral("SELECT"), 0, QStringLiteral("SELECT"))
                  .name(),
              QStringLiteral("#fc5fa3"));

    // The current theme is global, so it must be restored for later tests. The checks above are
    // EXPECTs, which don't end the test on failure, so this line is still reached.
    CoderTheme::setCurrentTheme(before, before);
    EXPECT_EQ(hexOf(fallback->colorForWord(QStringLiteral("FROM"), 0, QStringLiteral("FROM"))),
              hexOf(before->keywordColor()));
}

} // namespace
