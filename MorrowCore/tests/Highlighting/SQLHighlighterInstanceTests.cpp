#include "Autocomplete/QBDatabaseAutocompleteAliasEntry.h"
#include "Highlighting/QBHighlightWordCache.h"
#include "Highlighting/QBTemporaryAttributes.h"
#include "Highlighting/SQLHighligherDelegate.h"
#include "SQL/SQLHighlighter.h"
#include "SQL/SQLMetadataTokenizerOptions.h"
#include "SQL/SQLParserTokenizerToken.h"

#include <QPlainTextDocumentLayout>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

class FixedCaches : public SQLHighligherDelegate {
public:
    QList<QBHighlightWordCachePointer> highlightCachesWithExtraDatabases(const QStringList&) override { return caches; }
    std::optional<QStringList> tableNames() override { return std::nullopt; }
    std::optional<QStringList> columnNames() override { return std::nullopt; }
    QList<QBHighlightWordCachePointer> caches;
};

class SQLHighlighterTest : public testing::Test {
protected:
    void SetUp() override
    {
        document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
        theme = CoderTheme::newDefaultTheme(QStringLiteral("Test"));
        highlighter = std::make_unique<SQLHighlighter>(&document);
        highlighter->setTheme(theme);
        auto cache = std::make_shared<QBHighlightWordCache>(theme);
        cache->updateKeywordCache({QStringLiteral("SELECT"), QStringLiteral("FROM")}, {}, {}, {},
                                  {QStringLiteral("orders")}, {QStringLiteral("total")});
        delegate.caches = {cache};
        highlighter->setSqlDelegate(&delegate);
    }
    void TearDown() override { highlighter->setSqlDelegate(nullptr); }

    QColor colourAt(const QString& text, qint64 index)
    {
        document.setPlainText(text);
        highlighter->highlightRange(QBRange{0, qint64(text.size())}, true);
        return QBTemporaryAttributes::forDocument(&document)->attributesAtIndex(index).foreground().color();
    }

    QTextDocument document;
    CoderThemePointer theme;
    FixedCaches delegate;
    std::unique_ptr<SQLHighlighter> highlighter;
};

} // namespace

TEST_F(SQLHighlighterTest, ColoursTokensAndWords)
{
    struct Case {
        const char* text;
        qint64 index;
        QColor (CoderTheme::*colour)() const;
    };
    const Case cases[] = {
        {"SELECT 1", 0, &CoderTheme::keywordColor},
        {"SELECT 1", 7, &CoderTheme::numberColor},
        {"x -- c", 3, &CoderTheme::commentColor},
        {"x 'orders'", 4, &CoderTheme::tableNameColor},   // a quoted name the cache knows
        {"x 'total'", 4, &CoderTheme::columnNameColor},
        {"x 'ab'", 3, &CoderTheme::stringColor},
        {"x ''", 2, &CoderTheme::stringColor},             // two quotes are never looked up
        {"FROM orders", 6, &CoderTheme::tableNameColor},
        {"unknown", 1, &CoderTheme::plainTextColor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(colourAt(QString::fromUtf8(c.text), c.index), ((*theme).*(c.colour))());
    }
}

TEST_F(SQLHighlighterTest, APostgresDollarQuotedBodyIsOneString)
{
    auto options = std::make_shared<SQLMetadataTokenizerOptions>();
    options->setIsPostgres(true);
    highlighter->setSqlPreParsingOptions(options);
    // The apostrophe inside the body opens no string that runs on past it.
    const QString text = QStringLiteral("SELECT $$it's$$ FROM orders");
    EXPECT_EQ(colourAt(text, 7), theme->stringColor());
    EXPECT_EQ(colourAt(text, 11), theme->stringColor());
    EXPECT_EQ(colourAt(text, 16), theme->keywordColor());
    EXPECT_EQ(colourAt(text, 21), theme->tableNameColor());
    const QString tagged = QStringLiteral("SELECT $fn$ 'a $$ b $fn$ FROM orders");
    EXPECT_EQ(colourAt(tagged, 14), theme->stringColor());
    EXPECT_EQ(colourAt(tagged, 25), theme->keywordColor());
}

TEST_F(SQLHighlighterTest, TemporaryTablesAndAliasesColourTheirNames)
{
    auto table = std::make_shared<QBDatabaseAutocompleteEntry>();
    table->setEntryName(QStringLiteral("#t"));
    auto column = std::make_shared<QBDatabaseAutocompleteEntry>();
    column->setEntryName(QStringLiteral("id"));
    table->setEntryChildren(QBDatabaseAutocompleteEntryList{column});
    EXPECT_FALSE(highlighter->setTempTables({}));
    EXPECT_TRUE(highlighter->setTempTables({table}));
    const QString text = QStringLiteral("#T id ID");
    EXPECT_EQ(colourAt(text, 0), theme->tableNameColor());
    EXPECT_EQ(colourAt(text, 3), theme->columnNameColor());
    EXPECT_EQ(colourAt(text, 6), CoderTheme::currentTheme()->plainTextColor());

    theme->setTableAliasNameColor(QColor(0x99, 0x33, 0x66));
    auto alias = std::make_shared<QBDatabaseAutocompleteAliasEntry>(QStringLiteral("orders"), QStringLiteral("o"));
    alias->setQueryRange(QBRange{0, 4});
    EXPECT_TRUE(highlighter->setAliases({alias}));
    EXPECT_FALSE(highlighter->setAliases({alias}));
    EXPECT_EQ(colourAt(QStringLiteral("o.x; o.y"), 0), theme->tableAliasNameColor());
    EXPECT_NE(colourAt(QStringLiteral("o.x; o.y"), 5), theme->tableAliasNameColor());
}

TEST_F(SQLHighlighterTest, KnowsCommentsStringsAndBrackets)
{
    document.setPlainText(QStringLiteral("SELECT 'ab' -- c\nx"));
    EXPECT_FALSE(highlighter->arePositionsInCommentOrString({0}, nullptr, nullptr));
    quint64 kinds = 0;
    qint64 first = 0;
    EXPECT_TRUE(highlighter->arePositionsInCommentOrString({9, 11}, &kinds, &first));
    EXPECT_EQ(kinds, 2u);
    EXPECT_EQ(first, 7);
    EXPECT_TRUE(highlighter->arePositionsInCommentOrString({17}, &kinds, nullptr));
    EXPECT_EQ(kinds, 3u);
    EXPECT_TRUE(highlighter->shouldAutoCompleteTriggerForPositions({3}));

    const QString call = QStringLiteral("f(a, ')', (b))");
    const QString before = call.left(call.size() - 1);
    EXPECT_EQ(highlighter->findMatchingBracket(u')', before, 0, false), 1);
    EXPECT_EQ(highlighter->findMatchingBracket(u'(', call.mid(2), 0, true), call.size() - 3);
    EXPECT_EQ(highlighter->findMatchingBracket(u'x', call, 0, true), QBNotFound);
}

TEST(SQLHighlighterWordsTest, SplitsWordsAndFindsUnterminatedTokens)
{
    const auto words = [](const char* text) {
        const QString string = QString::fromUtf8(text);
        QStringList result;
        for (const QBRange& range : SQLHighlighter::splitStringByWhiteSpaceAndSymbols(string))
            result.append(string.mid(range.location, range.length));
        return result;
    };
    EXPECT_EQ(words("dbo.orders"), (QStringList{"dbo", ".", "orders"}));
    EXPECT_EQ(words("COUNT(*) x"), (QStringList{"COUNT", "(", "*", ")", "x"}));
    struct Case {
        quint64 type;
        const char* text;
        bool open;
    };
    const Case cases[] = {
        {SQLParsingStateSingleQuoteString, "'a'", false}, {SQLParsingStateSingleQuoteString, "'", true},
        {SQLParsingStateSingleQuoteString, "'a", true},   {SQLParsingStateBacktickQuoted, "`a\n", false},
        {SQLParsingStateSquareBracketQuoted, "[a", true}, {SQLParsingStateMultiLineComment, "/**/", false},
        {SQLParsingStateMultiLineComment, "/*/", true},   {SQLParsingStateSingleLineCommentDashDash, "-- a", true},
        {SQLParsingStateSingleLineCommentDashDash, "-- a\n", false}, {SQLParsingStateNumeric, "1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SQLHighlighter::sqlNeedsToExpandParserStringType(c.type, QString::fromUtf8(c.text)), c.open) << c.text;
}
