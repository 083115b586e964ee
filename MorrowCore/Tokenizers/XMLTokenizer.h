#pragma once

#include "MorrowCoreExport.h"
#include <QBCore/Tokenizer/QBTokenizer.h>
#include <QBCore/Tokenizer/QBTokenizerEnumerator.h>

#include <QString>

// Cuts XML text into markup, element names and values, attribute names and
// values, and comments for colouring (XMLParsingState). Text before the
// first "<" gives no token.
class MORROWCORE_EXPORT XMLTokenizer : public QBTokenizer, public QBTokenizerEnumerator {
public:
    explicit XMLTokenizer(const QString& string);

    const QString& stringToParse() const { return m_stringToParse; }

    using QBTokenizerEnumerator::enumerateTokensWithBlock;
    void enumerateTokensWithBlock(const TokenBlock& block) override;
    // The whole text is tokenized when the range lies inside it and is not
    // empty; the tokens are XMLParserStringType.
    void enumerateTokensWithBlock(const TokenBlock& block, QBRange range) override;

private:
    QString m_stringToParse;
};
