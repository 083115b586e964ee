/*
 * Walks whitespace-separated tokens away from a caret and keeps a nesting depth until the matching
 * word brings it to zero. Only the text on the searched side is handed to the tokenizer, so a
 * found range is moved back into whole-text positions.
 */
#include "Editor/QBBlockWordMatcher.h"

#include <QBCore/Tokenizer/QBWhitespaceTokenizer.h>

namespace {

bool containsIgnoringCase(const QStringList& list, QStringView word)
{
    return std::any_of(list.cbegin(), list.cend(),
                       [word](const QString& entry) { return word.compare(entry, Qt::CaseInsensitive) == 0; });
}

} // namespace

QBRange QBBlockWordMatcher::rangeOfWord(const QString& text, const QStringList& words,
                                        const QStringList& negativeWords, qint64 position, bool reverse)
{
    // A position outside the text is pulled to its nearest end, so the slices below stay in range.
    const qint64 at = std::clamp<qint64>(position, 0, text.size());
    const QString searched = reverse ? text.left(at) : text.mid(at);
    // Backwards, the slice starts at 0 and its positions already are text positions; forwards,
    // they lack the part cut off. With the caret at 10, a word at 4 in the slice is at 14 in the
    // text.
    const qint64 shift = reverse ? 0 : at;
    QBWhitespaceTokenizer tokenizer(searched, true, true, reverse);
    int depth = 1;
    QBRange found{QBNotFound, QBNotFound};
    tokenizer.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer& token, quint64, bool& stop) {
        const QBRange range = token->range();
        const QStringView word = QStringView(searched).mid(range.location, range.length);
        // Nesting words are tested first, so a word in both lists deepens. Searching from inside a
        // BEGIN, the tokens BEGIN, END, END take the depth from 1 to 2, 1 and 0, and the second
        // END is the result.
        if (containsIgnoringCase(negativeWords, word)) {
            ++depth;
        } else if (containsIgnoringCase(words, word) && --depth == 0) {
            found = {range.location + shift, range.length};
            stop = true;
        }
    });
    return found;
}
