/*
 * Walks the string one UTF-16 unit at a time, forwards or backwards, and reports words and symbols
 * as ranges. A word stays pending from its first unit in walk order until a symbol, white space or
 * the end of the range closes it. Both public walks end in the ranged one, which holds all the
 * state of a walk in locals.
 */
#include "QBWhitespaceTokenizer.h"

#include "Extensions/StringFastEnumeration.h"

namespace {

// The C library's white space, without its locale.
inline bool isCWhitespace(char16_t character)
{
    // Tab to carriage return also takes in line feed, vertical tab and form feed. A no-break space
    // is not matched and stays inside its word.
    return character == u' ' || (character >= u'\t' && character <= u'\r');
}

} // namespace

QString QBWhitespaceTokenizer::defaultSymbols()
{
    return QStringLiteral(";.:=\\/+-*,()[]'\"");
}

QBWhitespaceTokenizer::QBWhitespaceTokenizer(const QString& string, const QString& splitBySymbolsInString,
                                             bool splitByWhitespace, bool reverse)
    : m_stringToSplit(string)
    , m_splitByWhitespace(splitByWhitespace)
    , m_reverse(reverse)
    , m_splitCharacterSet(splitBySymbolsInString)
{
    for (QChar symbol : splitBySymbolsInString) {
        // The bitset has 128 places; symbols beyond it are found by isSymbol() in
        // m_splitCharacterSet.
        if (symbol.unicode() < 128)
            m_asciiSymbols.set(symbol.unicode());
    }
}

QBWhitespaceTokenizer::QBWhitespaceTokenizer(const QString& string, bool splitBySymbols, bool splitByWhitespace,
                                             bool reverse)
    : QBWhitespaceTokenizer(string, splitBySymbols ? defaultSymbols() : QString(), splitByWhitespace, reverse)
{
}

bool QBWhitespaceTokenizer::isSymbol(char16_t character) const
{
    if (character < 128)
        return m_asciiSymbols.test(character);
    return m_splitCharacterSet.contains(QChar(character));
}

void QBWhitespaceTokenizer::enumerateTokensWithBlock(const TokenBlock& block)
{
    enumerateTokensWithBlock(block, QBMakeRange(0, m_stringToSplit.size()));
}

void QBWhitespaceTokenizer::enumerateTokensWithBlock(const TokenBlock& block, QBRange range)
{
    const qint64 length = m_stringToSplit.size();
    if (range.length <= 0 || range.location < 0 || range.location >= length)
        return;
    const qint64 start = range.location;
    // Comparing with length - start avoids an overflow in start + range.length. With length 10,
    // start 4 and a range length of 100, end is 10.
    const qint64 end = range.length > length - start ? length : start + range.length;

    bool stopped = false;
    // A token the block did not keep is reused for the next one: most
    // callers only read the range, and the walk then allocates nothing.
    QBTokenizerTokenPointer token;
    auto report = [&](qint64 location, qint64 tokenLength) {
        if (tokenLength <= 0 || stopped)
            return;
        // A count of 1 means the block kept no copy of the pointer. A block that wants to keep a
        // token must copy the shared pointer, as a raw pointer would see the token change.
        if (token && token.use_count() == 1) {
            token->setType(0);
            token->setRange(QBMakeRange(location, tokenLength));
        } else {
            token = std::make_shared<QBTokenizerToken>(0, QBMakeRange(location, tokenLength));
        }
        block(token, 0, stopped);
    };

    const bool reverse = m_reverse;
    qint64 pending = -1;
    // The word before the current index in walk order.
    auto flush = [&](qint64 index) {
        if (pending < 0)
            return;
        // Backwards, pending is the word's last unit and index the one before its first. In "a
        // bcd;" pending is 4 and index 1, which reports location 2, length 3.
        if (reverse)
            report(index + 1, pending - index);
        else
            report(pending, index - pending);
        pending = -1;
    };

    QBString::enumerateCharactersWithBlock(
        m_stringToSplit,
        [&](char16_t, char16_t current, char16_t, qint64 index, bool& stop) {
            // Symbols are tested before white space, so a space in the symbol set becomes a token.
            // The pending word goes first to keep walk order: "a=b" gives a, = and b.
            if (isSymbol(current)) {
                flush(index);
                report(index, 1);
            } else if (m_splitByWhitespace && isCWhitespace(current)) {
                flush(index);
            } else if (pending < 0) {
                pending = index;
            }
            stop = stopped;
        },
        reverse, QBMakeRange(start, end - start));

    // The last word has no delimiter behind it, so the edge of the range closes it.
    if (pending >= 0) {
        if (reverse)
            report(start, pending - start + 1);
        else
            report(pending, end - pending);
    }
}
