/*
 * Checks how the tokenizer cuts SQL text into words: split at white space and at the given
 * symbols, quoted parts kept whole, comments left out. wordsOf runs a full walk and turns the
 * tokens into pairs of kind and text, which are compared with lists built by w. Further tests
 * cover stopping a walk early and the static helpers that read the first words of a range.
 */
#include "SQL/SQLParserTokenizerToken.h"
#include "SQL/SQLStatementTokenizer.h"
#include "SQLTestSupport.h"

#include <gtest/gtest.h>

using namespace SQLTest;

namespace {

std::vector<Token> wordsOf(const QString& text, const QString& symbols,
                           const SQLMetadataTokenizerOptionsPointer& options = nullptr)
{
    SQLStatementTokenizer tokenizer(text, options, symbols);
    std::vector<Token> words;
    quint64 expectedIndex = 0;
    tokenizer.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer& token, quint64 index, bool&) {
        // Indexes must count up from 0 without a gap, also across quoted strings and skipped
        // comments.
        EXPECT_EQ(index, expectedIndex++);
        words.push_back({token->type(), text.mid(token->range().location, token->range().length)});
    });
    return words;
}

// Kind 0 is what plain words, symbols and numbers carry; quoted parts carry their parsing state
// instead.
Token w(const char* text, quint64 kind = 0)
{
    return {kind, QString::fromUtf8(text)};
}

} // namespace

TEST(SQLStatementTokenizerTest, SplitsWordsAndKeepsStringsWhole)
{
    EXPECT_EQ(wordsOf(QStringLiteral("SELECT a,b FROM t -- c"), QStringLiteral("(),")),
              (std::vector<Token>{w("SELECT"), w("a"), w(","), w("b"), w("FROM"), w("t")}));
    EXPECT_EQ(wordsOf(QStringLiteral("WHERE x = 'a b'"), QStringLiteral("(),")),
              (std::vector<Token>{w("WHERE"), w("x"), w("="), w("'a b'", SQLParsingStateSingleQuoteString)}));
    // Variables and numbers split like other text.
    EXPECT_EQ(wordsOf(QStringLiteral("f(@v,12)/*x*/[a b]"), QStringLiteral("(),"), msSQLOptions()),
              (std::vector<Token>{w("f"), w("("), w("@v"), w(","), w("12"), w(")"),
                                  w("[a b]", SQLParsingStateSquareBracketQuoted)}));
    EXPECT_TRUE(wordsOf(QString(), QStringLiteral("(")).empty());
}

TEST(SQLStatementTokenizerTest, StoppingEndsTheWholeWalk)
{
    const QString text = QStringLiteral("a b 'c' d e");
    SQLStatementTokenizer tokenizer(text, nullptr, QString());
    int count = 0;
    tokenizer.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer&, quint64, bool& stop) {
        ++count;
        // The flag is written on each call, so a walk that went on past "b" into the quoted 'c'
        // would reset it and push the count above 2.
        stop = count == 2;
    });
    EXPECT_EQ(count, 2);
}

TEST(SQLStatementTokenizerTest, FirstWordsOfARange)
{
    const QString text = QStringLiteral("  select * from t");
    const QBRange all = QBMakeRange(0, text.size());
    EXPECT_EQ(SQLStatementTokenizer::firstXStatements(2, text, all),
              (QStringList{QStringLiteral("select"), QStringLiteral("*")}));
    EXPECT_EQ(SQLStatementTokenizer::firstXStatements(10, text, all).size(), 4);
    EXPECT_TRUE(SQLStatementTokenizer::firstXStatements(0, text, all).isEmpty());
    // The range covers units 9 to 16, "* from t", so the word before it must not show up.
    EXPECT_EQ(SQLStatementTokenizer::firstStatementFromQuery(text, QBMakeRange(9, 8)), QStringLiteral("*"));
    EXPECT_EQ(SQLStatementTokenizer::firstStatementFromQuery(QStringLiteral("-- x\n 'a' b"), QBMakeRange(0, 11)),
              QStringLiteral("'a'"));
    EXPECT_EQ(SQLStatementTokenizer::firstStatementFromQuery(QStringLiteral("   "), QBMakeRange(0, 3)), std::nullopt);
}
