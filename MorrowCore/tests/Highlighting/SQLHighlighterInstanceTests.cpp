/*
 * Drives a SQLHighlighter over a QTextDocument and checks what it colours, which brackets it pairs
 * and how it cuts text into words and tokens. The fixture supplies the known words through a
 * delegate that returns one fixed cache, so no database is needed. The colour tests set a text,
 * highlight it whole and read the foreground back from the document's QBTemporaryAttributes. The
 * bracket tests mostly hold the search through the document's own entries against the search over
 * a plain string, which serves as the reference answer.
 */
#include "Autocomplete/QBDatabaseAutocompleteAliasEntry.h"
#include "Highlighting/QBHighlightWordCache.h"
#include "Highlighting/QBTemporaryAttributes.h"
#include "Highlighting/SQLHighligherDelegate.h"
#include "SQL/SQLHighlighter.h"
#include "SQL/SQLMetadataTokenizerOptions.h"
#include "SQL/SQLParserTokenizerToken.h"

#include <QPlainTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Returns the same caches whatever extra databases are asked for. Table and column names are
// nullopt, so the words a test sees coloured come from the caches or from what it sets on the
// highlighter itself.
class FixedCaches : public SQLHighligherDelegate {
public:
    QList<QBHighlightWordCachePointer> highlightCachesWithExtraDatabases(const QStringList&) override { return caches; }
    std::optional<QStringList> tableNames() override { return std::nullopt; }
    std::optional<QStringList> columnNames() override { return std::nullopt; }
    QList<QBHighlightWordCachePointer> caches;
};

// The highlighter is declared last and so destroyed first, while the document and the delegate it
// was given pointers to still exist.
class SQLHighlighterTest : public testing::Test {
protected:
    void SetUp() override
    {
        document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
        // The cache, the highlighter and the tests all work with this one theme object, so
        // expected colours are read from it and never written out as values.
        theme = CoderTheme::newDefaultTheme(QStringLiteral("Test"));
        highlighter = std::make_unique<SQLHighlighter>(&document);
        highlighter->setTheme(theme);
        auto cache = std::make_shared<QBHighlightWordCache>(theme);
        // The first list holds the keywords, the fifth the table names and the sixth the column
        // names; the tests expect "orders" in the table colour and "total" in the column colour.
        cache->updateKeywordCache({QStringLiteral("SELECT"), QStringLiteral("FROM")}, {}, {}, {},
                                  {QStringLiteral("orders")}, {QStringLiteral("total")});
        delegate.caches = {cache};
        highlighter->setSqlDelegate(&delegate);
    }
    void TearDown() override { highlighter->setSqlDelegate(nullptr); }

    // Replaces the document's text on each call, so options, aliases and tables set on the
    // highlighter carry over from one call to the next but the text does not. The index counts
    // UTF-16 units from the start of the text.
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
    // The colour is a pointer to a theme getter, called only at the comparison, so the table names
    // a role and not a fixed value.
    struct Case {
        const char* text;
        qint64 index;
        QColor (CoderTheme::*colour)() const;
    };
    // Indexes point inside the token under test: in "x 'orders'" the quote is at 2 and index 4 is
    // the "r". In "x ''" index 2 is the opening quote, as there is nothing between the two.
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
    // Index 7 is the first dollar sign, 11 the apostrophe, 16 the "F" of FROM and 21 the "o" of
    // orders. Were the apostrophe to open a string, the last two would lose their colours.
    EXPECT_EQ(colourAt(text, 7), theme->stringColor());
    EXPECT_EQ(colourAt(text, 11), theme->stringColor());
    EXPECT_EQ(colourAt(text, 16), theme->keywordColor());
    EXPECT_EQ(colourAt(text, 21), theme->tableNameColor());
    const QString tagged = QStringLiteral("SELECT $fn$ 'a $$ b $fn$ FROM orders");
    // Only the same tag closes a tagged body. The bare $$ at 15 and the apostrophe at 12 are
    // content, the closing $fn$ starts at 20, and FROM at 25 is a keyword again.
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
    // The setters report whether anything changed: an empty list over an empty list gives false,
    // as does the same alias list given a second time below.
    EXPECT_FALSE(highlighter->setTempTables({}));
    EXPECT_TRUE(highlighter->setTempTables({table}));
    const QString text = QStringLiteral("#T id ID");
    // The table name matches in another letter case, "#T" for "#t", while the column name does
    // not: "id" at 3 is coloured and "ID" at 6 stays plain.
    EXPECT_EQ(colourAt(text, 0), theme->tableNameColor());
    EXPECT_EQ(colourAt(text, 3), theme->columnNameColor());
    EXPECT_EQ(colourAt(text, 6), CoderTheme::currentTheme()->plainTextColor());

    // Aliases get a colour of their own, so that the last check can tell an alias from ordinary
    // text.
    theme->setTableAliasNameColor(QColor(0x99, 0x33, 0x66));
    auto alias = std::make_shared<QBDatabaseAutocompleteAliasEntry>(QStringLiteral("orders"), QStringLiteral("o"));
    // The alias holds only within its query. Range 0 to 4 covers "o.x;", so the "o" at 0 is an
    // alias and the "o" at 5, in the next statement, is not.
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
    // 9 is the "b" inside the string and 11 the space right after its closing quote. The start
    // reported is 7, the opening quote.
    EXPECT_TRUE(highlighter->arePositionsInCommentOrString({9, 11}, &kinds, &first));
    EXPECT_EQ(kinds, 2u);
    EXPECT_EQ(first, 7);
    // 17 is the "x" on the second line, directly after the newline that ends the comment, and it
    // still counts as in the comment. Either out pointer may be null.
    EXPECT_TRUE(highlighter->arePositionsInCommentOrString({17}, &kinds, nullptr));
    EXPECT_EQ(kinds, 3u);
    EXPECT_TRUE(highlighter->shouldAutoCompleteTriggerForPositions({3}));

    const QString call = QStringLiteral("f(a, ')', (b))");
    const QString before = call.left(call.size() - 1);
    // Searching left from the end, the inner pair (b) cancels out and the ")" in quotes at 6 is
    // passed over, which leaves the "(" at 1.
    EXPECT_EQ(highlighter->findMatchingBracket(u')', before, 0, false), 1);
    // The forward search gets the text after the "(" at 1, so its answer counts from there: the
    // last ")" is at 13 in the call and at 11 in this part.
    EXPECT_EQ(highlighter->findMatchingBracket(u'(', call.mid(2), 0, true), call.size() - 3);
    EXPECT_EQ(highlighter->findMatchingBracket(u'x', call, 0, true), QBNotFound);
}

// The editor pairs a bracket through the highlighter's own entries, reading
// only the lines between the two. With the default options those entries cut
// the text as the search over a copy of it does: the same partner for every
// bracket outside comments and strings, both ways.
TEST_F(SQLHighlighterTest, BracketsPairThroughTheEntriesAsThroughACopyOfTheText)
{
    const QStringList texts = {
        QStringLiteral("f(a, ')', (b))"),
        QStringLiteral("select (1 + [x)] -- (\n) /* ) */ ( \"(\" )"),
        QStringLiteral("a(\nb(c)\n\n)d)\n"),
        QStringLiteral("((( ))"),
        QStringLiteral("x) (y ['a(' {b} ]"),
    };
    static const QString brackets = QStringLiteral("()[]{}");
    for (const QString& text : texts) {
        document.setPlainText(text);
        const QList<QBTokenizerTokenPointer>& entries = highlighter->syntaxHighlightEntries().tokens();
        // Tells whether a position lies in an entry of type 1 to 7, which this test takes as
        // comments and strings. The end of a range is exclusive, so a bracket right after a string
        // is still tested.
        const auto hidden = [&entries](qint64 at) {
            return std::any_of(entries.cbegin(), entries.cend(), [at](const QBTokenizerTokenPointer& entry) {
                return entry->range().location <= at && at < entry->range().end() && entry->type() >= 1 && entry->type() <= 7;
            });
        };
        for (qint64 at = 0; at < text.size(); ++at) {
            const qsizetype kind = brackets.indexOf(text.at(at));
            if (kind < 0 || hidden(at))
                continue;
            const QChar bracket = text.at(at);
            // Opening brackets stand at even places and their partners right after them: "(" at 0
            // gives 1, "]" at 3 gives 2.
            const QChar partner = brackets.at(kind % 2 == 0 ? kind + 1 : kind - 1);
            const qint64 left = SQLHighlighter::findMatchingBracketInString(text.left(at), false, bracket, partner);
            // The right part starts after the bracket, so at + 1 is added to its result, except to
            // QBNotFound. In "((( ))" the "(" at 1 finds its partner at 3 in the rest, which is 5
            // in the document. The left part starts at 0 and needs no shift.
            const qint64 right = SQLHighlighter::findMatchingBracketInString(text.mid(at + 1), true, bracket, partner);
            EXPECT_EQ(highlighter->findMatchingBracketInDocument(bracket, partner, at, false), left)
                << text.toStdString() << " at " << at;
            EXPECT_EQ(highlighter->findMatchingBracketInDocument(bracket, partner, at, true),
                      right == QBNotFound ? QBNotFound : at + 1 + right)
                << text.toStdString() << " at " << at;
        }
    }
}

// Where a connection's options cut comments otherwise, brackets pair as the
// user sees the text highlighted: a "#" comment on MySQL, a nested comment on
// PostgreSQL, whose dollar-quoted bodies are code.
TEST_F(SQLHighlighterTest, BracketsPairAsTheConnectionsOptionsHighlightTheText)
{
    struct Case {
        const char* dialect;
        const char* text;
        qint64 expected;
    };
    // Takes a std::string so that == compares the letters and not the pointers. "default" matches
    // neither name and leaves all three options off.
    const auto options = [](const std::string& dialect) {
        auto made = std::make_shared<SQLMetadataTokenizerOptions>();
        made->setHashMarksAreComments(dialect == "MySQL");
        made->setAllowNestedMultilineComments(dialect == "PostgreSQL");
        made->setIsPostgres(dialect == "PostgreSQL");
        return made;
    };
    // The last character is a ")" whose "(" is looked for.
    const Case cases[] = {
        {"MySQL", "a(b # c)\n)", 1},
        {"default", "a(b # c)\n)", QBNotFound},
        {"PostgreSQL", "/* a /* b */ ( */ x)", QBNotFound},
        {"default", "/* a /* b */ ( */ x)", 13},
        {"PostgreSQL", "do $$ begin f(a, g(b)) end $$ (x)", 30},
        {"PostgreSQL", "x $$ ( $$ )", 5},
    };
    for (const Case& c : cases) {
        highlighter->setSqlPreParsingOptions(options(c.dialect));
        const QString text = QString::fromUtf8(c.text);
        document.setPlainText(text);
        EXPECT_EQ(highlighter->findMatchingBracketInDocument(u')', u'(', text.size() - 1, false), c.expected)
            << c.dialect << ": " << c.text;
    }
    // No entries to read (highlighting off): the caller searches a copy itself.
    highlighter->setEnabled(false);
    // The result must be false and not QBNotFound, which stands for a search that ran and met no
    // partner.
    EXPECT_FALSE(highlighter->findMatchingBracketInDocument(u')', u'(', 3, false));
}

// A search to the left that found no partner is not read again by the next
// one (typing ")" at the end of a long script), and is forgotten where the
// text changes before its end: after every edit the answer is the one the
// search over a copy of the text gives.
TEST_F(SQLHighlighterTest, ABracketSearchThatFoundNoPartnerIsForgottenWhereTheTextChanges)
{
    // Each edit applies to the text the previous one left, so their order matters.
    struct Edit {
        qint64 at;
        qint64 removed;
        const char* inserted;
    };
    document.setPlainText(QStringLiteral("x) y"));
    const Edit edits[] = {
        {4, 0, "z"},    {5, 0, "("},  {6, 0, ")"},     {0, 0, "("},  {7, 0, ")"},  {0, 1, ""},
        {2, 0, "'('"}, {9, 0, " ("}, {9, 2, ""},       {1, 1, "(("}, {0, 0, "-- ("}, {4, 0, "\n"},
        {3, 2, ""},     {3, 0, "\n"}, {0, 20, "a ( b"},
    };
    for (const Edit& edit : edits) {
        QTextCursor cursor(&document);
        // characterCount includes the final block separator, so the last valid cursor position is
        // one less. The clamp lets the last edit ask for 20 characters of the 16 left and simply
        // replace the whole text.
        cursor.setPosition(int(std::min<qint64>(edit.at, document.characterCount() - 1)));
        cursor.setPosition(int(std::min<qint64>(edit.at + edit.removed, document.characterCount() - 1)),
                           QTextCursor::KeepAnchor);
        cursor.insertText(QString::fromUtf8(edit.inserted));
        const QString text = document.toPlainText();
        // The second round asks with nothing changed in between, so an answer remembered from the
        // first must be just as right.
        for (int repeat = 0; repeat < 2; ++repeat) {
            EXPECT_EQ(highlighter->findMatchingBracketInDocument(u')', u'(', text.size(), false),
                      SQLHighlighter::findMatchingBracketInString(text, false, u')', u'('))
                << text.toStdString();
        }
    }
    // An edit inside what a search read leaves nothing of it: the "(" it
    // passed at depth two pairs once the ")" after it is gone.
    document.setPlainText(QStringLiteral("(x)"));
    // The ")" at 2 is met first and takes the "(" at 0, so the search from 3 ends without a
    // partner.
    EXPECT_EQ(highlighter->findMatchingBracketInDocument(u')', u'(', 3, false), QBNotFound);
    QTextCursor last(&document);
    last.setPosition(2);
    last.setPosition(3, QTextCursor::KeepAnchor);
    last.removeSelectedText();
    EXPECT_EQ(highlighter->findMatchingBracketInDocument(u')', u'(', 2, false), 0);
    // New options cut the text anew: a "#" comment on MySQL.
    document.setPlainText(QStringLiteral("a(b # c)\nx"));
    EXPECT_EQ(highlighter->findMatchingBracketInDocument(u')', u'(', 10, false), QBNotFound);
    auto mysql = std::make_shared<SQLMetadataTokenizerOptions>();
    mysql->setHashMarksAreComments(true);
    highlighter->setSqlPreParsingOptions(mysql);
    // The text itself is unchanged here, so the test asks for the entries to be cut anew.
    highlighter->invalidateAllSyntax();
    EXPECT_EQ(highlighter->findMatchingBracketInDocument(u')', u'(', 10, false), 1);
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
    // White space separates words and is dropped, while each symbol comes back as a word of its
    // own.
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
