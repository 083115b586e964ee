#include "SQLMetadataTokenizer.h"

#include "SQL/SQLMetadataTokenizerWalk.h"
#include "SQL/SQLParserTokenizerToken.h"

SQLMetadataTokenizer::SQLMetadataTokenizer(const QString& string, const SQLMetadataTokenizerOptionsPointer& options)
    : m_stringToParse(string)
{
    if (options)
        m_options.emplace(*options);
}

quint64 SQLMetadataTokenizer::typeFromString(const QString& name)
{
    for (quint64 type = SQLParsingStateUnknown; type <= SQLParsingStateDollarQuoted; ++type) {
        if (name == SQLParserTokenizerToken::nameOfType(type))
            return type;
    }
    return SQLParsingStateUnknown;
}

void SQLMetadataTokenizer::enumerateTokensWithBlock(const TokenBlock& block)
{
    enumerateTokensWithBlock(block, QBMakeRange(0, m_stringToParse.size()));
}

void SQLMetadataTokenizer::enumerateTokensWithBlock(const TokenBlock& block, QBRange range)
{
    QBTokenizerTokenPointer token;
    walk(range, [&](quint64 kind, qint64 location, qint64 length) {
        // A token the block did not keep is reused: a walk then allocates
        // almost nothing.
        if (token && token.use_count() == 1) {
            token->setType(kind);
            token->setRange(QBMakeRange(location, length));
        } else {
            token = std::make_shared<SQLParserTokenizerToken>(kind, QBMakeRange(location, length));
        }
        bool stop = false;
        block(token, 0, stop);
        return stop;
    });
}
