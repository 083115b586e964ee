/*
 * Checks how SqlFormatter::tokenize cuts SQL text into typed tokens. A table pairs short texts
 * with the tokens expected once white space is dropped, and a separate test keeps white space to
 * show that no character is lost. The remaining tests cover the backslash setting and the token
 * cache, which lives in the formatter object and carries over from one tokenize call to the next.
 * That is why the table builds a new formatter for each text, while the cache test deliberately
 * shares one.
 */
#include "Formatter/SqlFormatter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

namespace {

using T = SqlFormatter;

// A token reduced to the two things compared here. The defaulted equality lets whole vectors of
// pieces be compared at once.
struct Piece {
    int type;
    QString value;
    bool operator==(const Piece&) const = default;
};

// Lets GoogleTest print a piece as its type number and quoted text, so an empty word is visible as
// "" in a failure.
std::ostream& operator<<(std::ostream& stream, const Piece& piece)
{
    return stream << piece.type << ":\"" << piece.value.toStdString() << '"';
}

// Tokens other than whitespace, as kind and text.
std::vector<Piece> pieces(const QString& text)
{
    // The cache must start empty: the kind of "select" or "count" depends on its neighbours, and
    // an entry left by an earlier text would override that.
    SqlFormatter formatter(QStringLiteral("  "));
    std::vector<Piece> result;
    for (const SqlFormatter::Token& token : formatter.tokenize(text)) {
        // Leaving out white space keeps the table short, but it also means that the table does not
        // check how blanks are tokenized.
        if (token.type != T::TOKEN_TYPE_WHITESPACE)
            result.push_back({token.type, token.value});
    }
    return result;
}

struct TokenizerCase {
    const char* text;
    std::vector<Piece> expected;
};

class SqlFormatterTokenizerCases : public testing::TestWithParam<TokenizerCase> {};

TEST_P(SqlFormatterTokenizerCases, ReadsTokens)
{
    EXPECT_EQ(pieces(QString::fromUtf8(GetParam().text)), GetParam().expected) << GetParam().text;
}

// Builds the expected piece from a token type and a UTF-8 literal, to keep the table readable.
Piece p(int type, const char* value)
{
    return {type, QString::fromUtf8(value)};
}

// Several rows show that context decides a word's kind. "count" is reserved only when "(" follows,
// even after a blank, and "select" after a dot is a plain word. "ORDER BY" must be typed with one
// blank to count as a clause, whereas "IS NOT  DISTINCT\nfrom" is one token over any white space.
// "selected" does not match "select", since a keyword has to end at a word boundary. "||" comes
// out as two boundary tokens, while "<=", "::" and "->>" are single ones. An unclosed quote gives
// an empty word and then an error token with the rest.
INSTANTIATE_TEST_SUITE_P(
    Cases, SqlFormatterTokenizerCases,
    testing::Values(
        TokenizerCase{"n'abc'", {p(T::TOKEN_TYPE_QUOTE, "n'abc'")}},
        TokenizerCase{"E'tab\\there' e", {p(T::TOKEN_TYPE_QUOTE, "E'tab\\there'"), p(T::TOKEN_TYPE_WORD, "e")}},
        TokenizerCase{"$$it's a \"dollar\" string$$ s", {p(T::TOKEN_TYPE_QUOTE, "$$it's a \"dollar\" string$$"),
                                                        p(T::TOKEN_TYPE_WORD, "s")}},
        TokenizerCase{"$fn$ select 'x' where a=1 $fn$", {p(T::TOKEN_TYPE_QUOTE, "$fn$ select 'x' where a=1 $fn$")}},
        TokenizerCase{"$1 $x", {p(T::TOKEN_TYPE_WORD, "$1"), p(T::TOKEN_TYPE_WORD, "$x")}},
        TokenizerCase{"q'[it's]' Q'{a}b}'", {p(T::TOKEN_TYPE_QUOTE, "q'[it's]'"), p(T::TOKEN_TYPE_QUOTE, "Q'{a}b}'")}},
        TokenizerCase{"nq'!x'y!'", {p(T::TOKEN_TYPE_QUOTE, "nq'!x'y!'")}},
        TokenizerCase{"U&'d\\0061t' U&\"n\"", {p(T::TOKEN_TYPE_QUOTE, "U&'d\\0061t'"),
                                            p(T::TOKEN_TYPE_BACKTICK_QUOTE, "U&\"n\"")}},
        TokenizerCase{"x'FF'", {p(T::TOKEN_TYPE_QUOTE, "x'FF'")}},
        TokenizerCase{"'it''s'", {p(T::TOKEN_TYPE_QUOTE, "'it''s'")}},
        TokenizerCase{"'a\\'b'", {p(T::TOKEN_TYPE_QUOTE, "'a\\'b'")}},
        TokenizerCase{"[a]]b]", {p(T::TOKEN_TYPE_BACKTICK_QUOTE, "[a]]b]")}},
        TokenizerCase{"[a\\]", {p(T::TOKEN_TYPE_BACKTICK_QUOTE, "[a\\]")}},
        TokenizerCase{"`n`", {p(T::TOKEN_TYPE_BACKTICK_QUOTE, "`n`")}},
        TokenizerCase{"'abc", {p(T::TOKEN_TYPE_WORD, ""), p(T::TOKEN_TYPE_ERROR, "'abc")}},
        TokenizerCase{"-- note", {p(T::TOKEN_TYPE_COMMENT, "-- note")}},
        TokenizerCase{"# note\nSELECT", {p(T::TOKEN_TYPE_COMMENT, "# note"), p(T::TOKEN_TYPE_RESERVED_TOPLEVEL, "SELECT")}},
        TokenizerCase{"/*/ x */", {p(T::TOKEN_TYPE_BLOCK_COMMENT, "/*/"), p(T::TOKEN_TYPE_WORD, "x"),
                          p(T::TOKEN_TYPE_BOUNDARY, "*"), p(T::TOKEN_TYPE_BOUNDARY, "/")}},
        TokenizerCase{"/* open", {p(T::TOKEN_TYPE_BLOCK_COMMENT, "/* open")}},
        TokenizerCase{"a.select", {p(T::TOKEN_TYPE_WORD, "a"), p(T::TOKEN_TYPE_BOUNDARY, "."), p(T::TOKEN_TYPE_WORD, "select")}},
        TokenizerCase{"count (x)", {p(T::TOKEN_TYPE_RESERVED, "count"), p(T::TOKEN_TYPE_BOUNDARY, "("),
                           p(T::TOKEN_TYPE_WORD, "x"), p(T::TOKEN_TYPE_BOUNDARY, ")")}},
        TokenizerCase{"count", {p(T::TOKEN_TYPE_WORD, "count")}},
        TokenizerCase{"a<=b", {p(T::TOKEN_TYPE_WORD, "a"), p(T::TOKEN_TYPE_BOUNDARY, "<="), p(T::TOKEN_TYPE_WORD, "b")}},
        TokenizerCase{"a||b", {p(T::TOKEN_TYPE_WORD, "a"), p(T::TOKEN_TYPE_BOUNDARY, "|"), p(T::TOKEN_TYPE_BOUNDARY, "|"),
                      p(T::TOKEN_TYPE_WORD, "b")}},
        TokenizerCase{"x::int", {p(T::TOKEN_TYPE_WORD, "x"), p(T::TOKEN_TYPE_BOUNDARY, "::"), p(T::TOKEN_TYPE_WORD, "int")}},
        TokenizerCase{":name", {p(T::TOKEN_TYPE_VARIABLE, ":name")}},
        TokenizerCase{"@v.x", {p(T::TOKEN_TYPE_VARIABLE, "@v.x")}},
        TokenizerCase{"@`a b`", {p(T::TOKEN_TYPE_VARIABLE, "@`a b`")}},
        TokenizerCase{"@@version", {p(T::TOKEN_TYPE_WORD, "@@version")}},
        TokenizerCase{"a IS NOT  DISTINCT\nfrom b", {p(T::TOKEN_TYPE_WORD, "a"), p(T::TOKEN_TYPE_RESERVED, "IS NOT  DISTINCT\nfrom"),
                                             p(T::TOKEN_TYPE_WORD, "b")}},
        TokenizerCase{"ORDER BY", {p(T::TOKEN_TYPE_RESERVED_TOPLEVEL, "ORDER BY")}},
        TokenizerCase{"order by", {p(T::TOKEN_TYPE_RESERVED_TOPLEVEL, "order by")}},
        TokenizerCase{"ORDER  BY", {p(T::TOKEN_TYPE_WORD, "ORDER"), p(T::TOKEN_TYPE_WORD, "BY")}},
        TokenizerCase{"left join", {p(T::TOKEN_TYPE_RESERVED_NEWLINE, "left join")}},
        TokenizerCase{"selected", {p(T::TOKEN_TYPE_WORD, "selected")}},
        TokenizerCase{"-1", {p(T::TOKEN_TYPE_BOUNDARY, "-"), p(T::TOKEN_TYPE_NUMBER, "1")}},
        TokenizerCase{"1.5", {p(T::TOKEN_TYPE_NUMBER, "1.5")}},
        TokenizerCase{"0x1F 0b10", {p(T::TOKEN_TYPE_NUMBER, "0x1F"), p(T::TOKEN_TYPE_NUMBER, "0b10")}},
        TokenizerCase{"1.5e3", {p(T::TOKEN_TYPE_NUMBER, "1"), p(T::TOKEN_TYPE_BOUNDARY, "."), p(T::TOKEN_TYPE_WORD, "5e3")}},
        TokenizerCase{"NOW() !~* ->>", {p(T::TOKEN_TYPE_RESERVED, "NOW()"), p(T::TOKEN_TYPE_BOUNDARY, "!~*"),
                               p(T::TOKEN_TYPE_BOUNDARY, "->>")}},
        TokenizerCase{"", {}}));

TEST(SqlFormatterTokenizer, ValuesJoinBackToTheText)
{
    SqlFormatter formatter(QString{});
    // Mixes a dotted name, a doubled quote, both comment styles, a variable, a two-character
    // operator and a decimal number, with blanks and a line break between them.
    const QString text = QStringLiteral("SELECT a.b, 'x''y' -- c\n FROM `t` /* b */ WHERE c = :v AND d <> 1.5;");
    QString joined;
    for (const SqlFormatter::Token& token : formatter.tokenize(text))
        joined += token.value;
    // The token values must add up to the input exactly, white space and comments included; a
    // formatter built on them could otherwise drop part of a query.
    EXPECT_EQ(joined, text);
}

// Without backslash escapes (standard SQL) 'C:\' ends at its quote; E''
// still reads them.
TEST(SqlFormatterTokenizer, BackslashesEscapeOnlyWhereTheDialectSays)
{
    SqlFormatter formatter(QString{});
    // Set before tokenizing, as it changes where a string ends. With escapes on, the backslash in
    // 'C:\' would cover the closing quote, and the string would run on to the quote that opens 'b
    // c'.
    formatter.setBackslashEscapes(false);
    std::vector<Piece> got;
    // The blanks in 'b  c' show that reading is back in step after the first string. In the last
    // literal the E prefix makes the backslash escape its quote, so the string goes on to the
    // quote after "x".
    for (const SqlFormatter::Token& token : formatter.tokenize(QStringLiteral("'C:\\'  'b  c' E'\\'x'"))) {
        if (token.type != T::TOKEN_TYPE_WHITESPACE)
            got.push_back({token.type, token.value});
    }
    // The parentheses around the vector are needed: the macro would otherwise split its arguments
    // at the commas inside the braces.
    EXPECT_EQ(got, (std::vector<Piece>{p(T::TOKEN_TYPE_QUOTE, "'C:\\'"), p(T::TOKEN_TYPE_QUOTE, "'b  c'"),
                                       p(T::TOKEN_TYPE_QUOTE, "E'\\'x'")}));
}

TEST(SqlFormatterTokenizer, CacheIsReusedAndIgnoresThePreviousToken)
{
    // One formatter serves both calls, because the cache belongs to the object.
    SqlFormatter formatter(QString{});
    formatter.tokenize(QStringLiteral("select"));
    EXPECT_EQ(formatter.cacheMisses(), 1);
    // The key "select" was cached as a keyword, so after "." it stays one.
    const QList<SqlFormatter::Token> tokens = formatter.tokenize(QStringLiteral("a.select"));
    // Asserted so that at(2) below cannot read past the end of the list.
    ASSERT_EQ(tokens.size(), 3);
    // With a fresh formatter the same text gives a plain word here, as the "a.select" row of the
    // table expects. A cached kind is thus used without another look at the token before it.
    EXPECT_EQ(tokens.at(2).type, T::TOKEN_TYPE_RESERVED_TOPLEVEL);
    // The one hit is "select" itself; "a" and "." were not in the cache.
    EXPECT_EQ(formatter.cacheHits(), 1);
}

} // namespace
