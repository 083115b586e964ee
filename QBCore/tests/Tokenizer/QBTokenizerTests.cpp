/*
 * Checks that text is cut into the right token ranges forwards and backwards, and that the
 * character walk reports the right neighbours. The helpers gather what is delivered into plain
 * vectors, so a test compares whole sequences, order included. Ranges count UTF-16 units from the
 * start of the text in both directions, and a callback ends its enumeration by setting the bool it
 * gets by reference.
 */
#include "Extensions/StringFastEnumeration.h"
#include "Tokenizer/QBTokenizer.h"
#include "Tokenizer/QBWhitespaceTokenizer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Ranges = std::vector<std::pair<qint64, qint64>>;

Ranges rangesOf(QBWhitespaceTokenizer& tokenizer)
{
    Ranges ranges;
    for (const QBTokenizerTokenPointer& token : tokenizer.allTokens()) {
        EXPECT_EQ(token->type(), 0u);
        ranges.emplace_back(token->range().location, token->range().length);
    }
    return ranges;
}

// previous and next follow the direction of the walk, so in reverse previous is the character at
// the higher index.
struct Visit {
    char16_t previous, current, next;
    qint64 index;
};

std::vector<Visit> walk(const QString& text, bool reverse, QBRange range)
{
    std::vector<Visit> visits;
    QBString::enumerateCharactersWithBlock(
        text, [&](char16_t previous, char16_t current, char16_t next, qint64 index, bool&) {
            visits.push_back({previous, current, next, index});
        },
        reverse, range);
    return visits;
}

} // namespace

TEST(QBWhitespaceTokenizerTest, SplitsWordsAndSymbolsBothWays)
{
    const QString text = QStringLiteral("SELECT a.b,c");
    const Ranges expected{{0, 6}, {7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1}};
    QBWhitespaceTokenizer forward(text, true, true);
    EXPECT_EQ(rangesOf(forward), expected);

    QBWhitespaceTokenizer reverse(text, true, true, true);
    EXPECT_EQ(rangesOf(reverse), Ranges(expected.rbegin(), expected.rend()));
}

TEST(QBWhitespaceTokenizerTest, SplitsAsConfigured)
{
    struct Case {
        const char* text;
        QString symbols;
        bool whitespace;
        Ranges expected;
    };
    // White space that separates is dropped, but a symbol is a token by itself, so == gives two.
    // The section sign takes two bytes in the UTF-8 literal yet one unit in the string, which puts
    // y at 3.
    const std::vector<Case> cases{
        {"SELECT a.b,c", QString(), false, {{0, 12}}},
        {"  a \t\n bb  ", QString(), true, {{2, 1}, {7, 2}}},
        {"a==b", QStringLiteral("="), false, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
        {"x \u00a7y", QStringLiteral("\u00a7"), true, {{0, 1}, {2, 1}, {3, 1}}},
        {"", QBWhitespaceTokenizer::defaultSymbols(), true, {}},
    };
    for (const Case& c : cases) {
        QBWhitespaceTokenizer forward(QString::fromUtf8(c.text), c.symbols, c.whitespace);
        EXPECT_EQ(rangesOf(forward), c.expected) << c.text;
        QBWhitespaceTokenizer reverse(QString::fromUtf8(c.text), c.symbols, c.whitespace, true);
        EXPECT_EQ(rangesOf(reverse), Ranges(c.expected.rbegin(), c.expected.rend())) << c.text;
    }
}

TEST(QBWhitespaceTokenizerTest, WalksOnlyTheRangeAndStopsWhenAsked)
{
    QBWhitespaceTokenizer tokenizer(QStringLiteral("one two three four"), false, true);
    Ranges seen;
    // The range starts inside two, so the first token is only its rest, {5, 2}; the length of 100
    // reaches past the text and is cut at its end.
    tokenizer.enumerateTokensWithBlock(
        [&](const QBTokenizerTokenPointer& token, quint64 value, bool&) {
            EXPECT_EQ(value, 0u);
            seen.emplace_back(token->range().location, token->range().length);
        },
        QBMakeRange(5, 100));
    EXPECT_EQ(seen, (Ranges{{5, 2}, {8, 5}, {14, 4}}));

    seen.clear();
    tokenizer.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer& token, quint64, bool& stop) {
        seen.emplace_back(token->range().location, token->range().length);
        // Stop takes effect after this callback returns: the token in hand is still recorded, the
        // next is not delivered.
        stop = true;
    });
    EXPECT_EQ(seen, (Ranges{{0, 3}}));

    // A symbol right after a word: stopping on the word must not report the symbol.
    QBWhitespaceTokenizer symbols(QStringLiteral("ab,c"), true, true);
    seen.clear();
    symbols.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer& token, quint64, bool& stop) {
        seen.emplace_back(token->range().location, token->range().length);
        stop = true;
    });
    EXPECT_EQ(seen, (Ranges{{0, 2}}));
}

TEST(QBTokenizerTokenTest, DescribesItselfByRange)
{
    // The base token has no name for type 3, so the description falls back to Unknown and
    // typeString() is empty.
    const QBTokenizerToken token(3, QBMakeRange(7, 1));
    EXPECT_EQ(token.description(), QStringLiteral("Unknown {7, 1}"));
    EXPECT_TRUE(token.typeString().isEmpty());
    EXPECT_FALSE(token.isComment());
}

TEST(QBTokenizerDeathTest, AllTokensWithoutEnumeratorAborts)
{
    struct Bare : QBTokenizer {};
    Bare bare;
    // The abort happens in a child process that EXPECT_DEATH starts, so the test program itself
    // goes on.
    EXPECT_DEATH(bare.allTokens(), "must be overridden in a subclass/category");
}

TEST(StringFastEnumerationTest, ReportsNeighboursInWalkOrder)
{
    QString text;
    // Neighbouring letters differ, so a neighbour taken from the wrong side shows up.
    for (int i = 0; i < 50; ++i)
        text.append(QChar(u'A' + i % 26));
    const auto at = [&](qint64 i) { return text.at(i).unicode(); };

    // Across block ends, and 0 after the range's last character.
    const std::vector<Visit> forward = walk(text, false, QBMakeRange(15, 25));
    ASSERT_EQ(forward.size(), 25u);
    EXPECT_EQ(forward[9].index, 24);
    EXPECT_EQ(forward[9].next, at(25));
    EXPECT_EQ(forward[9].previous, at(23));
    // Forward, both ends are hidden by the range: index 15 reports 0 before it and 39 reports 0
    // after it, though the text has characters at 14 and 40.
    EXPECT_EQ(forward.front().previous, 0);
    EXPECT_EQ(forward.back().index, 39);
    EXPECT_EQ(forward.back().next, 0);

    // Reverse: next is the character before, even outside the range.
    const std::vector<Visit> reverse = walk(text, true, QBMakeRange(15, 25));
    ASSERT_EQ(reverse.size(), 25u);
    EXPECT_EQ(reverse.front().index, 39);
    EXPECT_EQ(reverse.front().previous, 0);
    EXPECT_EQ(reverse.front().next, at(38));
    EXPECT_EQ(reverse.back().index, 15);
    // Index 14 lies outside the range but is still reported, unlike in the forward walk; next is 0
    // where the text itself begins, as the walk over {0, 3} shows.
    EXPECT_EQ(reverse.back().next, at(14));
    EXPECT_EQ(reverse.back().previous, at(16));
    EXPECT_EQ(walk(text, true, QBMakeRange(0, 3)).back().next, 0);

    // Cut at the end; nothing for empty, not-found or past-the-end ranges.
    EXPECT_EQ(walk(text, false, QBMakeRange(45, 100)).size(), 5u);
    EXPECT_TRUE(walk(text, false, QBMakeRange(3, 0)).empty());
    EXPECT_TRUE(walk(text, false, QBMakeRange(QBNotFound, 4)).empty());
    EXPECT_TRUE(walk(text, true, QBMakeRange(50, 4)).empty());

    int calls = 0;
    QBString::enumerateCharactersWithBlock(text, [&](char16_t, char16_t, char16_t, qint64, bool& stop) {
        // True on the third call, so there is no fourth.
        stop = ++calls == 3;
    });
    EXPECT_EQ(calls, 3);
}
