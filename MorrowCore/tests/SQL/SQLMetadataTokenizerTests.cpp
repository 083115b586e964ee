/*
 * Runs SQL texts through SQLMetadataTokenizer and compares the tokens it delivers, by kind and
 * exact text, with lists written by hand. Most checks go through tokenize(), which builds a new
 * tokenizer per call. The table from dialectCases() serves twice: once against its own expected
 * tokens, and once as input for comparing walks that read numbers with walks that do not. Tests of
 * ranges, stopping and cancelling drive the tokenizer directly, because there the callback, the
 * options and a second walk matter. The last two tests cover the names of token kinds and the
 * copying of options.
 */
#include "SQL/SQLMetadataTokenizer.h"
#include "SQL/SQLParserTokenizerToken.h"
#include "SQLTestSupport.h"

#include <gtest/gtest.h>

using namespace SQLTest;

namespace {

// Short names for the token kinds, typed quint64 like the kind that t() takes. There is no
// separate kind for "#" comments or REM lines: the tables expect both as DashDash.
enum : quint64 {
    Unknown = SQLParsingStateUnknown,
    DashDash = SQLParsingStateSingleLineCommentDashDash,
    SlashSlash = SQLParsingStateSingleLineCommentSlashSlash,
    Block = SQLParsingStateMultiLineComment,
    Single = SQLParsingStateSingleQuoteString,
    Double = SQLParsingStateDoubleQuoteString,
    Backtick = SQLParsingStateBacktickQuoted,
    Bracket = SQLParsingStateSquareBracketQuoted,
    Variable = SQLParsingStateVariable,
    Number = SQLParsingStateNumeric,
    Dollar = SQLParsingStateDollarQuoted,
};

// Each call gets a tokenizer of its own, so nothing left by an earlier walk can change the result.
// That matters because a tokenizer with options delivers nothing more once a walk has been
// stopped. Null options are valid and leave every dialect switch off.
std::vector<Token> tokenize(const QString& text, const SQLMetadataTokenizerOptionsPointer& options = nullptr)
{
    SQLMetadataTokenizer tokenizer(text, options);
    return tokensOf(tokenizer, text);
}

Token t(quint64 kind, const char* text)
{
    // The literals hold UTF-8, where "é" takes two bytes. Decoding them as Latin-1 would give two
    // characters and break the comparison with the QString input.
    return {kind, QString::fromUtf8(text)};
}

// One row of a table: name only labels a failure, and expected lists the tokens in text order.
// Joined together, the expected texts give back the whole input, so a row also shows that nothing
// is dropped between tokens.
struct Case {
    const char* name;
    QString text;
    SQLMetadataTokenizerOptionsPointer options;
    std::vector<Token> expected;
};

// Takes the setter as a member pointer and turns on that one switch in a new options object, so a
// row's result can be put down to a single dialect rule.
SQLMetadataTokenizerOptionsPointer withOption(void (SQLMetadataTokenizerOptions::*setter)(bool))
{
    auto options = std::make_shared<SQLMetadataTokenizerOptions>();
    (options.get()->*setter)(true);
    return options;
}

// Rows that differ only in their options show what a switch changes. Line ends are part of the
// expectation: a "--", "//" or "#" comment includes its LF, CR or CR LF, while a REM line leaves
// the break to the text after it, as in "REM note" followed by "\nx".
std::vector<Case> dialectCases()
{
    const auto nested = withOption(&SQLMetadataTokenizerOptions::setAllowNestedMultilineComments);
    // Here "--" opens a comment only before a space or at the end of the text. In "1--2" neither
    // holds, so the dashes stay plain text and both digits are numbers.
    const auto requireSpace = withOption(&SQLMetadataTokenizerOptions::setSingleLineCommentsRequireSpace);
    // A variable needs a start outside a word: "a@b" stays one plain token. It ends where a quote
    // or comment begins, so "@v'x'" gives "@v" and then the string.
    const auto variables = withOption(&SQLMetadataTokenizerOptions::setIncludeMSSQLVariables);
    // The option covers single and double quotes alike. A backslash uses up the character after
    // it, so in 'a\\' the second backslash is spent and the quote that follows closes the string.
    const auto backslashes = withOption(&SQLMetadataTokenizerOptions::setBackslashEscapesInStrings);
    const auto slashSlash = withOption(&SQLMetadataTokenizerOptions::setIncludeSlashSlashComment);
    const auto hash = withOption(&SQLMetadataTokenizerOptions::setHashMarksAreComments);
    const std::vector<Case> cases{
        {"string", QStringLiteral("SELECT 'a' FROM t"), nullptr,
         {t(Unknown, "SELECT "), t(Single, "'a'"), t(Unknown, " FROM t")}},
        {"N prefix", QStringLiteral("N'abc'"), nullptr, {t(Single, "N'abc'")}},
        {"n prefix after text", QStringLiteral("xN'a'"), nullptr, {t(Unknown, "x"), t(Single, "N'a'")}},
        {"doubled quote", QStringLiteral("'It''s'"), nullptr, {t(Single, "'It'"), t(Single, "'s'")}},
        {"escaped quote", QStringLiteral("'a\\'b' x"), backslashes, {t(Single, "'a\\'b'"), t(Unknown, " x")}},
        {"escaped backslash", QStringLiteral("'a\\\\' x"), backslashes, {t(Single, "'a\\\\'"), t(Unknown, " x")}},
        {"backslash is plain text", QStringLiteral("'a\\' x"), nullptr, {t(Single, "'a\\'"), t(Unknown, " x")}},
        {"escaped double quote", QStringLiteral("\"a\\\" x"), backslashes, {t(Double, "\"a\\\" x")}},
        {"double quote after escaped backslash", QStringLiteral("\"a\\\\\" x"), backslashes,
         {t(Double, "\"a\\\\\""), t(Unknown, " x")}},
        {"double quote keeps backslash", QStringLiteral("\"a\\\" x"), nullptr, {t(Double, "\"a\\\""), t(Unknown, " x")}},
        {"line comment with LF", QStringLiteral("a --x\nb"), nullptr,
         {t(Unknown, "a "), t(DashDash, "--x\n"), t(Unknown, "b")}},
        {"line comment with CR LF", QStringLiteral("--x\r\nb"), nullptr, {t(DashDash, "--x\r\n"), t(Unknown, "b")}},
        {"line comment with lone CR", QStringLiteral("--x\rb"), nullptr, {t(DashDash, "--x\r"), t(Unknown, "b")}},
        {"dash dash needs space", QStringLiteral("--x"), requireSpace, {t(Unknown, "--x")}},
        {"dash dash with space", QStringLiteral("-- x"), requireSpace, {t(DashDash, "-- x")}},
        {"dash dash at the end", QStringLiteral("a--"), requireSpace, {t(Unknown, "a"), t(DashDash, "--")}},
        {"nested comment", QStringLiteral("/* a /* b */ c */"), nested, {t(Block, "/* a /* b */ c */")}},
        {"unnested comment", QStringLiteral("/* a /* b */ c */"), nullptr,
         {t(Block, "/* a /* b */"), t(Unknown, " c */")}},
        {"comment after number", QStringLiteral("SELECT 1/* c */ FROM t"), nested,
         {t(Unknown, "SELECT "), t(Number, "1"), t(Block, "/* c */"), t(Unknown, " FROM t")}},
        {"comment star slash", QStringLiteral("/*/ x */y"), nullptr, {t(Block, "/*/ x */"), t(Unknown, "y")}},
        {"bracketed name", QStringLiteral("[my col] x"), nullptr, {t(Bracket, "[my col]"), t(Unknown, " x")}},
        // A quoted name ends at its real closing quote, as the server reads it.
        {"bracket holds a line feed", QStringLiteral("[a\nb] c"), nullptr, {t(Bracket, "[a\nb]"), t(Unknown, " c")}},
        {"backticks hold a tab", QStringLiteral("`a\tb` c"), nullptr, {t(Backtick, "`a\tb`"), t(Unknown, " c")}},
        {"doubled backtick", QStringLiteral("`a``;b`;c"), nullptr, {t(Backtick, "`a``;b`"), t(Unknown, ";c")}},
        {"doubled bracket", QStringLiteral("[a]];b];c"), nullptr, {t(Bracket, "[a]];b]"), t(Unknown, ";c")}},
        {"unclosed bracket", QStringLiteral("x [abc"), nullptr, {t(Unknown, "x "), t(Bracket, "[abc")}},
        {"backticks", QStringLiteral("`a b`.c"), nullptr, {t(Backtick, "`a b`"), t(Unknown, ".c")}},
        {"variables", QStringLiteral("@p, @@ROWCOUNT"), variables,
         {t(Variable, "@p"), t(Unknown, ", "), t(Variable, "@@ROWCOUNT")}},
        {"no variable inside a word", QStringLiteral("a@b"), variables, {t(Unknown, "a@b")}},
        {"variables off", QStringLiteral("@p"), nullptr, {t(Unknown, "@p")}},
        {"variable then string", QStringLiteral("=@v'x'"), variables,
         {t(Unknown, "="), t(Variable, "@v"), t(Single, "'x'")}},
        {"hexadecimal", QStringLiteral("0x1F"), nullptr, {t(Number, "0x1F")}},
        {"digit x digit", QStringLiteral("1x5"), nullptr, {t(Number, "1x5")}},
        {"no number in a name", QStringLiteral("a1"), nullptr, {t(Unknown, "a1")}},
        {"number after equals", QStringLiteral("x=1"), nullptr, {t(Unknown, "x="), t(Number, "1")}},
        {"decimal point", QStringLiteral("1.5"), nullptr, {t(Number, "1"), t(Unknown, "."), t(Number, "5")}},
        {"no number after parenthesis", QStringLiteral("f()1"), nullptr, {t(Unknown, "f()1")}},
        {"slash slash comment", QStringLiteral("a // b\nc"), slashSlash,
         {t(Unknown, "a "), t(SlashSlash, "// b\n"), t(Unknown, "c")}},
        {"slash slash off", QStringLiteral("a // b"), nullptr, {t(Unknown, "a // b")}},
        // After a number the dialect's comment rules still hold.
        {"slash slash after number", QStringLiteral("1// b"), nullptr, {t(Number, "1"), t(Unknown, "// b")}},
        {"dash dash after number", QStringLiteral("1--2"), requireSpace, {t(Number, "1"), t(Unknown, "--"), t(Number, "2")}},
        {"hash after number", QStringLiteral("1# c\nx"), hash, {t(Number, "1"), t(DashDash, "# c\n"), t(Unknown, "x")}},
        {"bracket after number", QStringLiteral("1[a]"), nullptr, {t(Number, "1"), t(Bracket, "[a]")}},
        {"comment after variable", QStringLiteral("@a/*x*/"), variables, {t(Variable, "@a"), t(Block, "/*x*/")}},
        {"hash comment", QStringLiteral("a # b\nc"), hash, {t(Unknown, "a "), t(DashDash, "# b\n"), t(Unknown, "c")}},
        {"hash off", QStringLiteral("#tmp"), nullptr, {t(Unknown, "#tmp")}},
        {"REM line", QStringLiteral("REM note\nx"), oracleOptions(), {t(DashDash, "REM note"), t(Unknown, "\nx")}},
        {"REMARK line", QStringLiteral("a\nremark x\n"), oracleOptions(),
         {t(Unknown, "a\n"), t(DashDash, "remark x"), t(Unknown, "\n")}},
        // Only the whole word REM or REMARK starts a remark.
        {"REMOVE line", QStringLiteral("a\nremove\n"), oracleOptions(), {t(Unknown, "a\nremove\n")}},
        {"REMAINING_QTY line", QStringLiteral("SELECT\nREMAINING_QTY FROM t"), oracleOptions(),
         {t(Unknown, "SELECT\nREMAINING_QTY FROM t")}},
        // In Oracle "#" belongs to names; a comment only at a line start.
        {"Oracle EMP#", QStringLiteral("SELECT EMP# FROM t"), oracleOptions(), {t(Unknown, "SELECT EMP# FROM t")}},
        {"Oracle hash line", QStringLiteral("x\n# note\ny"), oracleOptions(),
         {t(Unknown, "x\n"), t(DashDash, "# note\n"), t(Unknown, "y")}},
        {"indented REM", QStringLiteral(" REM x"), oracleOptions(), {t(Unknown, " REM x")}},
        {"unterminated string", QStringLiteral("x 'abc"), nullptr, {t(Unknown, "x "), t(Single, "'abc")}},
        {"non-ASCII text", QStringLiteral(u"SELECT 'é' AS ñ\u00A01"), nullptr,
         {t(Unknown, "SELECT "), t(Single, "'é'"), t(Unknown, " AS ñ\u00A0"), t(Number, "1")}},
    };
    return cases;
}

} // namespace

TEST(SQLMetadataTokenizerTest, CutsTextAsTheDialectWritesIt)
{
    for (const Case& test : dialectCases()) {
        // All rows share one comparison, so the trace is what tells which row failed. EXPECT_EQ
        // lets the remaining rows run after a failure.
        SCOPED_TRACE(test.name);
        EXPECT_EQ(tokenize(test.text, test.options), test.expected);
    }
}

// The walk reads at most 65536 characters a step: a string or comment
// longer than that goes on across the steps with what it had read, such as
// a backslash or a carriage return right before a step's end.
TEST(SQLMetadataTokenizerTest, LongStringsAndCommentsGoOnAcrossTheWalksSteps)
{
    const auto backslashes = withOption(&SQLMetadataTokenizerOptions::setBackslashEscapesInStrings);
    // The quote and 65534 letters fill indexes 0 to 65534, which puts the backslash at 65535, the
    // last of the first step. The quote it escapes is at 65536, the first of the next, so the
    // escape has to be remembered between steps.
    const QString escapedQuote = u'\'' + QString(65534, u'a') + QStringLiteral("\\'b' x");
    // Two dashes and 65533 letters put the CR at index 65535 and the LF at 65536. If the CR were
    // forgotten, the comment would end before the LF and "\nb" would become the next token.
    const QString lineBreak = QStringLiteral("--") + QString(65533, u'c') + QStringLiteral("\r\nb");
    // The closing quote falls on index 65536, the first character of the second step. The quote
    // after it opens a new string, which has no end and so takes in " y" as well.
    const QString doubleQuoted = u'"' + QString(65535, u'd') + QStringLiteral("\"\" y");
    const std::vector<Case> cases{
        {"escaped quote at a step's end", escapedQuote, backslashes,
         {{Single, escapedQuote.chopped(2)}, t(Unknown, " x")}},
        {"CR LF at a step's end", lineBreak, nullptr, {{DashDash, lineBreak.chopped(1)}, t(Unknown, "b")}},
        {"closing quote right after a step", doubleQuoted, nullptr,
         {{Double, doubleQuoted.chopped(3)}, {Double, QStringLiteral("\" y")}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(tokenize(test.text, test.options), test.expected);
    }
}

// Told not to read numbers, the tokenizer leaves their digits in the unknown
// text around them and cuts everything else where it did.
TEST(SQLMetadataTokenizerTest, WithoutNumbersOnlyTheNumbersJoinTheTextAround)
{
    std::vector<std::pair<QString, SQLMetadataTokenizerOptionsPointer>> texts;
    for (const Case& test : dialectCases())
        texts.emplace_back(test.text, test.options);
    // Prefixes and quotes right after a number or inside a hexadecimal one.
    for (const char* text : {"0xE'a\\'b' 1N'x' 12'y' x1E'z' 0xq'[a]' 1nq'<b>' 7$$ c $$ 1REM\nREM r\n",
                             "SELECT 1,2.5e3--c\n@v1 @1 [1]0x`2` 3/*4*/5#6\n-7"}) {
        // Two texts under four sets of options add eight entries to those of the table. The texts
        // put digits right before string prefixes, REM, "$$" and comment marks, where a digit that
        // is no longer a token could still change what the next character opens.
        for (const auto& options : {postgresOptions(), oracleOptions(),
                                    withOption(&SQLMetadataTokenizerOptions::setIncludeMSSQLVariables),
                                    withOption(&SQLMetadataTokenizerOptions::setHashMarksAreComments)})
            texts.emplace_back(QString::fromUtf8(text), options);
    }
    for (const auto& [text, options] : texts) {
        SCOPED_TRACE(text.toStdString());
        // Both settings are needed because a digit also affects dollar quotes: in "1$$" the "$$"
        // opens nothing, and that has to hold when the digit is plain text.
        for (const bool dollarQuotes : {false, true}) {
            SQLMetadataTokenizer reading(text, options);
            reading.setReadsDollarQuotes(dollarQuotes);
            // The expected list is derived from a walk that does read numbers, so no second table
            // has to be kept in step with the first.
            std::vector<Token> expected;
            for (Token token : tokensOf(reading, text)) {
                // The loop variable is a copy, so its kind can be changed here before the merge
                // below looks at it.
                if (token.kind == Number)
                    token.kind = Unknown;
                // Only neighbouring Unknown tokens are joined. "1.5" arrives as "1", "." and "5"
                // and becomes a single "1.5", while the adjacent strings 'It' and 's' stay two
                // tokens.
                if (token.kind == Unknown && !expected.empty() && expected.back().kind == Unknown)
                    expected.back().text += token.text;
                else
                    expected.push_back(token);
            }
            SQLMetadataTokenizer notReading(text, options);
            notReading.setReadsDollarQuotes(dollarQuotes);
            notReading.setReadsNumbers(false);
            EXPECT_EQ(tokensOf(notReading, text), expected);
        }
    }
}

// Asked to, the tokenizer reads a dollar-quoted body whole, so that nothing
// inside it opens a string or a comment; "$" is otherwise plain text.
TEST(SQLMetadataTokenizerTest, DollarQuotedBodiesAreOneToken)
{
    // A body ends only at the very tag that opened it, including case: "$f$" passes over both "$$"
    // and "$F$". An unclosed body runs to the end of the text, as "$a$;" shows.
    const std::vector<std::pair<QString, std::vector<Token>>> cases{
        {QStringLiteral("AS $$ it's -- $$ x"), {t(Unknown, "AS "), t(Dollar, "$$ it's -- $$"), t(Unknown, " x")}},
        {QStringLiteral("$f$ a $$ b $F$ c $f$;"), {t(Dollar, "$f$ a $$ b $F$ c $f$"), t(Unknown, ";")}},
        {QStringLiteral("$_é1$x$_é1$"), {t(Dollar, "$_é1$x$_é1$")}},
        // Parameters, a "$" inside a name or after a number, and a tag
        // starting with a digit open nothing.
        {QStringLiteral("f($1,$2) a$$ b$x$ $1x$"), {t(Unknown, "f($1,$2) a$$ b$x$ $1x$")}},
        {QStringLiteral("1$$"), {t(Number, "1"), t(Unknown, "$$")}},
        {QStringLiteral("x '$$' $$ y"), {t(Unknown, "x "), t(Single, "'$$'"), t(Unknown, " "), t(Dollar, "$$ y")}},
        {QStringLiteral("$a$;"), {t(Dollar, "$a$;")}},
        {QStringLiteral("$"), {t(Unknown, "$")}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        SQLMetadataTokenizer tokenizer(text, nullptr);
        // Dollar quoting is a switch on the tokenizer itself, not on the options, so it works with
        // null options.
        tokenizer.setReadsDollarQuotes(true);
        EXPECT_EQ(tokensOf(tokenizer, text), expected);
    }
    // With the switch at its default, the apostrophe in "it's" opens a string that runs to the
    // end. The parentheses around the vector are required, since the preprocessor would otherwise
    // split the macro's arguments at the commas inside the braces.
    EXPECT_EQ(tokenize(QStringLiteral("$$ it's $$")), (std::vector<Token>{t(Unknown, "$$ it"), t(Single, "'s $$")}));
}

TEST(SQLMetadataTokenizerTest, EmptyTextsAndRangesDeliverNothing)
{
    EXPECT_TRUE(tokenize(QString()).empty());
    SQLMetadataTokenizer tokenizer(QStringLiteral("SELECT 1"), nullptr);
    int count = 0;
    auto counter = [&count](const QBTokenizerTokenPointer&, quint64, bool&) { ++count; };
    // The text has 8 characters, so the three ranges are one of zero length, one with no valid
    // location and one that begins just past the last character. They share one counter, which a
    // token from any of them would raise.
    tokenizer.enumerateTokensWithBlock(counter, QBMakeRange(2, 0));
    tokenizer.enumerateTokensWithBlock(counter, QBMakeRange(QBNotFound, 3));
    tokenizer.enumerateTokensWithBlock(counter, QBMakeRange(8, 3));
    EXPECT_EQ(count, 0);
}

TEST(SQLMetadataTokenizerTest, WalksARangeAsIfItWereTheWholeText)
{
    const QString text = QStringLiteral("abc 'x' 12 -- c");
    SQLMetadataTokenizer tokenizer(text, nullptr);
    std::vector<Token> tokens;
    tokenizer.enumerateTokensWithBlock(
        [&](const QBTokenizerTokenPointer& token, quint64 index, bool&) {
            // The index stays 0 for each token; it is not a running count.
            EXPECT_EQ(index, 0u);
            // Token ranges are positions in the whole text, not offsets from the start of the
            // walked range, so they can be passed to mid() as they are.
            tokens.push_back({token->type(), text.mid(token->range().location, token->range().length)});
        },
        QBMakeRange(4, 100));
    EXPECT_EQ(tokens, (std::vector<Token>{t(Single, "'x'"), t(Unknown, " "), t(Number, "12"), t(Unknown, " "),
                                          t(DashDash, "-- c")}));
    // The character before the range does not count: no N prefix is seen.
    const QString prefixed = QStringLiteral("N'a'");
    SQLMetadataTokenizer second(prefixed, nullptr);
    std::vector<Token> inner;
    second.enumerateTokensWithBlock(
        [&](const QBTokenizerTokenPointer& token, quint64, bool&) {
            inner.push_back({token->type(), prefixed.mid(token->range().location, token->range().length)});
        },
        QBMakeRange(1, 3));
    EXPECT_EQ(inner, (std::vector<Token>{t(Single, "'a'")}));
}

TEST(SQLMetadataTokenizerTest, StopPositionFreezesTheStateAndTheLastTokenRunsToTheEnd)
{
    auto options = std::make_shared<SQLMetadataTokenizerOptions>();
    // Index 4 comes before the quote at 5, so the state is still Unknown when it freezes and the
    // one token covers everything.
    options->setStopPreParserAtIndex(4);
    const QString text = QStringLiteral("ab c 'x' -- d");
    EXPECT_EQ(tokenize(text, options), (std::vector<Token>{t(Unknown, text.toUtf8().constData())}));
    // By index 6 the quote at 5 has opened a string. The closing quote at 7 is no longer acted on,
    // so the string takes in the comment as well. Changing the shared options between the calls
    // works because tokenize() builds a new tokenizer each time.
    options->setStopPreParserAtIndex(6);
    EXPECT_EQ(tokenize(text, options), (std::vector<Token>{t(Unknown, "ab c "), t(Single, "'x' -- d")}));
}

TEST(SQLMetadataTokenizerTest, StoppingAWalkEndsItAndSpendsATokenizerWithOptions)
{
    const QString text = QStringLiteral("a 'b' c 'd' e");
    for (const bool withOptions : {false, true}) {
        SCOPED_TRACE(withOptions);
        auto options = withOptions ? std::make_shared<SQLMetadataTokenizerOptions>() : nullptr;
        SQLMetadataTokenizer tokenizer(text, options);
        int delivered = 0;
        tokenizer.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer&, quint64, bool& stop) {
            ++delivered;
            // The flag is set during the second of five tokens. The count of 2 afterwards shows
            // that the rest of the text is not delivered as a final token either.
            stop = delivered == 2;
        });
        EXPECT_EQ(delivered, 2);
        EXPECT_EQ(tokenize(text, options).size(), 5u) << "the caller's options stay untouched";
        // The same tokenizer is walked again on purpose. Without options it starts over and gives
        // all five tokens; with options it stays stopped and gives none.
        const std::vector<Token> again = tokensOf(tokenizer, text);
        EXPECT_EQ(again.size(), withOptions ? 0u : 5u);
    }
}

TEST(SQLMetadataTokenizerTest, CancelledOptionsDeliverNoFinalToken)
{
    auto options = std::make_shared<SQLMetadataTokenizerOptions>();
    options->setCancelled(true);
    EXPECT_TRUE(tokenize(QStringLiteral("SELECT 1"), options).empty());
    // The tokenizer copied the options: a later change does not reach it.
    auto live = std::make_shared<SQLMetadataTokenizerOptions>();
    SQLMetadataTokenizer tokenizer(QStringLiteral("SELECT 1"), live);
    live->setCancelled(true);
    // The two tokens are "SELECT " and "1", the same as without a cancel.
    EXPECT_EQ(tokensOf(tokenizer, QStringLiteral("SELECT 1")).size(), 2u);
}

TEST(SQLMetadataTokenizerTest, KindsHaveNames)
{
    // Each kind must survive the trip to its name and back. The comment kinds have to stay at 1 to
    // 3, so renumbering them fails here.
    for (quint64 kind = 0; kind <= 10; ++kind) {
        const SQLParserTokenizerToken token(kind, QBMakeRange(3, 4));
        EXPECT_EQ(SQLMetadataTokenizer::typeFromString(token.typeString()), kind);
        EXPECT_EQ(token.isComment(), kind >= 1 && kind <= 3);
        EXPECT_EQ(token.description(), token.typeString() + QStringLiteral(" {3, 4}"));
    }
    EXPECT_EQ(SQLParserTokenizerToken(11, QBMakeRange(0, 1)).typeString(), QStringLiteral("Unknown type"));
    EXPECT_EQ(SQLMetadataTokenizer::typeFromString(QStringLiteral("SQLParsingStateNumeric")), 9u);
    // An unrecognised name gives 0, which is also a valid kind, so a caller cannot tell the two
    // apart by the result.
    EXPECT_EQ(SQLMetadataTokenizer::typeFromString(QStringLiteral("nonsense")), 0u);
}

TEST(SQLMetadataTokenizerTest, OptionsCopyEveryField)
{
    // The fields are named one by one, so a field added to the options later goes unchecked until
    // it is both set and compared here.
    SQLMetadataTokenizerOptions options;
    options.setHashMarksAreComments(true);
    options.setAllowNestedMultilineComments(true);
    options.setIncludeMSSQLVariables(true);
    options.setIncludeSlashSlashComment(true);
    options.setSingleLineCommentsRequireSpace(true);
    options.setBackslashEscapesInStrings(true);
    options.setIsPostgres(true);
    options.setIsOracle(true);
    options.setBeginStartsTransactions(true);
    options.setIsDebugging(true);
    options.setCancelled(true);
    // 7 differs from the default, QBNotFound, so a copy that left this field out would show.
    options.setStopPreParserAtIndex(7);
    const auto copy = options.copy();
    EXPECT_TRUE(copy->hashMarksAreComments() && copy->allowNestedMultilineComments() && copy->includeMSSQLVariables()
                && copy->includeSlashSlashComment() && copy->singleLineCommentsRequireSpace()
                && copy->backslashEscapesInStrings() && copy->isPostgres() && copy->isOracle()
                && copy->beginStartsTransactions() && copy->isDebugging() && copy->cancelled());
    EXPECT_EQ(copy->stopPreParserAtIndex(), 7);
    const SQLMetadataTokenizerOptions defaults;
    EXPECT_EQ(defaults.stopPreParserAtIndex(), QBNotFound);
    EXPECT_FALSE(defaults.cancelled());
}
