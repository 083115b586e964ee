#pragma once

#include "QBCoreExport.h"
#include <QBCore/Tokenizer/QBTokenizer.h>
#include <QBCore/Tokenizer/QBTokenizerEnumerator.h>

#include <QString>

#include <bitset>

// Cuts a string into words at white space and at single-character symbols;
// each symbol is a token of its own. Tokens are of type 0.
class QBCORE_EXPORT QBWhitespaceTokenizer : public QBTokenizer, public QBTokenizerEnumerator {
public:
    // ; . : = \ / + - * , ( ) [ ] ' "
    static QString defaultSymbols();

    QBWhitespaceTokenizer(const QString& string, const QString& splitBySymbolsInString, bool splitByWhitespace,
                          bool reverse = false);
    // The default symbols when splitBySymbols is set, none otherwise.
    QBWhitespaceTokenizer(const QString& string, bool splitBySymbols, bool splitByWhitespace, bool reverse = false);
    // A bare literal would silently pick the boolean form.
    QBWhitespaceTokenizer(const QString&, const char*, bool, bool = false) = delete;

    using QBTokenizerEnumerator::enumerateTokensWithBlock;
    void enumerateTokensWithBlock(const TokenBlock& block) override;
    void enumerateTokensWithBlock(const TokenBlock& block, QBRange range) override;

private:
    bool isSymbol(char16_t character) const;

    QString m_stringToSplit;
    bool m_splitByWhitespace = false;
    bool m_reverse = false;
    QString m_splitCharacterSet;
    std::bitset<128> m_asciiSymbols;
};
