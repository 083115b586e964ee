#pragma once

#include "MorrowCoreExport.h"
#include <QBCore/Tokenizer/QBTokenizer.h>
#include <QBCore/Tokenizer/QBTokenizerEnumerator.h>

#include <QString>

// Cuts a JSON document into punctuation, strings and numbers for colouring
// (JSONParsingState). Not a parser: true, false, null, minus signs and
// numbers that do not follow a colon or white space give no token.
class MORROWCORE_EXPORT JSONMetadataTokenizer : public QBTokenizer, public QBTokenizerEnumerator {
public:
    explicit JSONMetadataTokenizer(const QString& string);

    const QString& stringToParse() const { return m_stringToParse; }

    using QBTokenizerEnumerator::enumerateTokensWithBlock;
    void enumerateTokensWithBlock(const TokenBlock& block) override;
    // The whole text is tokenized, whatever the range; nothing happens for
    // an empty text or an empty range.
    void enumerateTokensWithBlock(const TokenBlock& block, QBRange range) override;

private:
    QString m_stringToParse;
};
