/*
 * Finds the word that ends at each caret and works out its new letter case from sorted word lists.
 * Keywords are tried first, then functions, then the dot-separated parts as names, each with its
 * own action. Nothing is edited here: the result is a list of ranges in the text as given, in the
 * order of the carets, and each replacement is as long as the word it replaces.
 */
#include "Editor/QBKeywordCaseHelper.h"

#include <QBCore/Logging/QBLogHelper.h>

namespace {

// Serves both the search and the equality test. Lists must be sorted by this same order,
// lower-cased and locale-aware, or the binary search can miss words they hold.
int compareWords(const QString& a, const QString& b)
{
    return QString::localeAwareCompare(a.toLower(), b.toLower());
}

} // namespace

std::optional<QString> QBKeywordCaseHelper::processStringArray(const QStringList& list, const QString& word,
                                                               int action)
{
    if (word.isEmpty())
        return std::nullopt;
    const auto it = std::lower_bound(list.cbegin(), list.cend(), word,
                                     [](const QString& a, const QString& b) { return compareWords(a, b) < 0; });
    // lower_bound gives the first entry not below the word, which may be a different, later one.
    if (it == list.cend() || compareWords(*it, word) != 0)
        return std::nullopt;
    QString replacement;
    switch (action) {
    case Upper:
        replacement = word.toUpper();
        break;
    case Lower:
        replacement = word.toLower();
        break;
    case ReplaceFromDatabase:
        // The list's own spelling is used, so "filmid" becomes "FilmId" if that is how the entry
        // is written.
        replacement = *it;
        QBLog(QStringLiteral("Replacing (MorrowQueryFormatterActionReplaceFromDatabase) [%1] with [%2]")
                                  .arg(word, replacement));
        break;
    // Leave and unknown actions end here, so a listed word stays as typed.
    default:
        return std::nullopt;
    }
    // A word already in the wanted case gives no replacement, which spares an edit that changes
    // nothing.
    if (replacement.isEmpty() || replacement == word)
        return std::nullopt;
    // Only the letter case may change: the caller does not shift later ranges.
    if (replacement.size() != word.size() || compareWords(replacement, word) != 0) {
        QBLog(QStringLiteral("WARNING: Tried to replace [%1] with [%2] but its not a match.")
                                    .arg(word, replacement));
        return std::nullopt;
    }
    return replacement;
}

QList<QBKeywordCaseHelper::Replacement> QBKeywordCaseHelper::replacements(const QString& text,
                                                                          const QList<qint64>& carets,
                                                                          bool afterCompletion, const Lists& lists,
                                                                          const Actions& actions)
{
    QList<Replacement> result;
    for (const qint64 caret : carets) {
        // After "select " the caret is at 7; stepping back over the separator gives end 6, start 0
        // and the word "select".
        const qint64 end = std::clamp<qint64>(afterCompletion ? caret - 1 : caret, 0, text.size());
        qint64 start = end;
        // Only white space ends a word, so brackets and commas next to it are part of what is
        // looked up.
        while (start > 0 && !text.at(start - 1).isSpace())
            --start;
        const QString word = text.mid(start, end - start);
        if (word.isEmpty())
            continue;
        // No replacement also means "listed but already right", and such a word is still tried as
        // a function and as a name.
        if (auto keyword = processStringArray(lists.keywords, word, actions.keywords)) {
            result.append({{start, word.size()}, *keyword});
            continue;
        }
        if (auto function = processStringArray(lists.functions, word, actions.functions)) {
            result.append({{start, word.size()}, *function});
            continue;
        }
        qint64 partStart = start;
        for (const QString& part : word.split(u'.')) {
            if (auto name = processStringArray(lists.names, part, actions.tablesAndColumns))
                result.append({{partStart, part.size()}, *name});
            // The extra 1 is the dot: for "public.film" at 10, the parts start at 10 and 17. Empty
            // parts still move the start on.
            partStart += part.size() + 1;
        }
    }
    return result;
}
