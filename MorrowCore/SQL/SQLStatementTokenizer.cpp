/*
 * Splits SQL into words in two passes: the SQL tokenizer separates comments, strings and quoted
 * names from other text, and a whitespace tokenizer then cuts that other text. Both passes report
 * to the caller's block under one running index and pass on its request to stop.
 */
#include "SQLStatementTokenizer.h"

#include "SQL/SQLMetadataTokenizer.h"
#include "SQL/SQLParserTokenizerToken.h"
#include <QBCore/Tokenizer/QBWhitespaceTokenizer.h>

SQLStatementTokenizer::SQLStatementTokenizer(const QString& string, const SQLMetadataTokenizerOptionsPointer& options,
                                             const QString& splitSymbols)
    : m_targetString(string)
    , m_options(options)
    , m_splitSymbols(splitSymbols)
{
}

std::optional<QString> SQLStatementTokenizer::firstStatementFromQuery(const QString& query, QBRange range)
{
    const QStringList words = firstXStatements(1, query, range);
    if (words.isEmpty())
        return std::nullopt;
    return words.first();
}

QStringList SQLStatementTokenizer::firstXStatements(quint64 count, const QString& query, QBRange range)
{
    QStringList words;
    // The limit is tested only after a word is appended, so a count of 0 would otherwise yield one
    // word.
    if (count == 0)
        return words;
    SQLStatementTokenizer tokenizer(query, nullptr, QString());
    tokenizer.enumerateTokensWithBlock(
        [&](const QBTokenizerTokenPointer& token, quint64, bool& stop) {
            words.append(query.mid(token->range().location, token->range().length));
            stop = quint64(words.size()) >= count;
        },
        range);
    return words;
}

void SQLStatementTokenizer::enumerateTokensWithBlock(const TokenBlock& block)
{
    enumerateTokensWithBlock(block, QBMakeRange(0, m_targetString.size()));
}

void SQLStatementTokenizer::enumerateTokensWithBlock(const TokenBlock& block, QBRange range)
{
    if (m_targetString.isEmpty())
        return;
    SQLMetadataTokenizer tokenizer(m_targetString, m_options);
    QBWhitespaceTokenizer words(m_targetString, m_splitSymbols, true);
    // Shared by both passes, whose own counts are ignored: SELECT 'a b' x gives SELECT 0, 'a b' 1
    // and x 2.
    quint64 index = 0;
    tokenizer.enumerateTokensWithBlock(
        [&](const QBTokenizerTokenPointer& token, quint64, bool& stop) {
            switch (token->type()) {
            case SQLParsingStateSingleLineCommentDashDash:
            case SQLParsingStateSingleLineCommentSlashSlash:
            case SQLParsingStateMultiLineComment:
                return;
            case SQLParsingStateSingleQuoteString:
            case SQLParsingStateDoubleQuoteString:
            case SQLParsingStateBacktickQuoted:
            case SQLParsingStateSquareBracketQuoted:
                block(token, index++, stop);
                return;
            // Variables and numbers arrive here as tokens of their own, so they are cut from
            // adjoining text even without a split symbol.
            default:
                words.enumerateTokensWithBlock(
                    [&](const QBTokenizerTokenPointer& word, quint64, bool& stopWords) {
                        block(word, index++, stopWords);
                        // stopWords ends only this token's words; without passing it on, the outer
                        // walk would go on to the next token.
                        if (stopWords)
                            stop = true;
                    },
                    token->range());
                return;
            }
        },
        range);
}
