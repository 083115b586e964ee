/*
 * Formats a script in two passes. First the connection's splitter cuts it into statements and one
 * SqlFormatter lays them out into a single result; then that result is tokenized again and words
 * in plain code get their letter case changed in place. The second pass gathers its ranges before
 * it edits, and processStringArray swaps in text of equal length, so earlier ranges still point at
 * the right words. The sorted word lists must follow the order of lessIgnoringCase, on which the
 * binary searches rest. The progress callback is asked between statements and now and then between
 * words.
 */
#include "Formatter/MorrowQueryFormatter.h"

#include "Client/MorrowDBC.h"
#include "Client/QBQueryDetails.h"
#include "Dummy/MorrowDummyDBC.h"
#include "Formatter/SqlFormatter.h"
#include "SQL/QBQuerySplitter.h"
#include "SQL/SQLMetadataTokenizer.h"

#include <QBCore/Extensions/ArrayCaseInsensitiveIndexing.h>
#include <QBCore/Extensions/MutableStringQBCore.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Tokenizer/QBWhitespaceTokenizer.h>

#include <algorithm>

namespace {

// One case-insensitive order for sorting and searching alike.
bool lessIgnoringCase(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

// The words the layout starts lines at: a connection's name that is one of
// them is still read as the keyword.
bool isLayoutWord(const QString& word)
{
    // Phrases are cut into single words, so "ORDER BY" contributes both "ORDER" and "BY", because
    // the case pass looks words up one at a time.
    static const QStringList words = [] {
        QStringList all;
        for (const QStringList* list : {&SqlFormatter::reservedToplevelWords(), &SqlFormatter::reservedNewlineWords()}) {
            for (const QString& entry : *list)
                all += entry.split(u' ', Qt::SkipEmptyParts);
        }
        return QBArray::sortedIgnoringCase(all);
    }();
    const auto found = std::lower_bound(words.cbegin(), words.cend(), word, lessIgnoringCase);
    return found != words.cend() && QString::compare(*found, word, Qt::CaseInsensitive) == 0;
}

// The list must already be sorted ignoring case; on another order the binary search can miss a
// word that is there.
bool sortedWordsContain(const QStringList& sortedList, const QString& word)
{
    const auto found = std::lower_bound(sortedList.cbegin(), sortedList.cend(), word, lessIgnoringCase);
    return found != sortedList.cend() && QString::compare(*found, word, Qt::CaseInsensitive) == 0;
}

bool isCodeToken(quint64 type)
{
    // Plain text, variables and numbers: never comments, strings or quoted names.
    return type == 0 || type == 8 || type == 9;
}

} // namespace

QString MorrowQueryFormatter::prettyPrintQuery(const QString& query, const MorrowQueryFormatterSettingsPointer& settings)
{
    if (query.isEmpty())
        return QString();
    QBLogHelper::sharedInstance().logEvent(QStringLiteral("MorrowQueryFormatter.prettyPrintQuery"),
                                           QVariantMap{{QStringLiteral("Length"), query.size()}});

    const QString tabString = settings ? settings->tabString : QString();
    const MorrowQueryFormatterSettingsPointer used = settings ? settings : std::make_shared<MorrowQueryFormatterSettings>();
    // This writes to the caller's settings object, so the placeholder stays there for its next
    // use.
    if (!used->dbc)
        used->dbc = MorrowDummyDBC::make();

    auto splitter = used->dbc->createQuerySplitter(true);
    splitter->setQueryToSplit(query);
    const QList<QBQueryDetailsPointer> statements = splitter->splitQueries();

    // Literals are read as the connection's dialect writes them.
    const SQLMetadataTokenizerOptionsPointer dialect = used->dbc->createPreParserOptions();
    SqlFormatter formatter(tabString);
    // Without dialect options a backslash counts as an escape, while dollar quotes are left unread
    // in the second pass.
    formatter.setBackslashEscapes(!dialect || dialect->backslashEscapesInStrings());
    // Laying out is most of the work; the letter case takes the rest.
    constexpr double layoutShare = 0.8;
    const auto keepGoing = [&used](double fraction) { return !used->progress || used->progress(fraction); };
    QString result;
    for (qsizetype index = 0; index < statements.size(); ++index) {
        // With four statements, the report before the third is 0.8 * 2 / 4 = 0.4.
        if (!keepGoing(layoutShare * double(index) / double(statements.size())))
            return QString();
        // Each statement's line ends are trimmed on their own: trimming the
        // whole text so far after each one made a long script quadratic.
        QString formatted = formatter.format(statements.at(index)->targetQuery());
        QBMutableString::removeWhitespaceFromEndOfLines(formatted);
        result += formatted;
        if (index + 1 < statements.size())
            result += QStringLiteral("\n\n");
    }

    const QStringList keywords = QBArray::sortedIgnoringCase(used->keywords);
    const QStringList functions = QBArray::sortedIgnoringCase(used->functions);
    const QStringList names = QBArray::sortedIgnoringCase(used->tablesAndColumns);
    // With no words to look up, the laid-out text is final and the second pass is skipped.
    if (keywords.isEmpty() && functions.isEmpty() && names.isEmpty())
        return result;

    QList<QBRange> codeRanges;
    // The tokenizer reads the laid-out text, not the typed query, since the ranges must fit the
    // string that is edited below.
    SQLMetadataTokenizer tokenizer(result, dialect);
    tokenizer.setReadsDollarQuotes(dialect && dialect->isPostgres());
    tokenizer.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer& token, quint64, bool&) {
        if (isCodeToken(token->type()))
            codeRanges.append(token->range());
    });

    bool cancelled = false;
    qint64 piecesSinceReport = 0;
    const double textLength = double(std::max<qsizetype>(result.size(), 1));
    for (const QBRange& range : codeRanges) {
        if (cancelled)
            break;
        const QString tokenText = result.mid(qsizetype(range.location), qsizetype(range.length));
        // The dot is not among these separators, so "public.users" arrives as one piece and is
        // taken apart further down. The pieces come from a copy of the token's text, so edits to
        // the result do not disturb this loop.
        QBWhitespaceTokenizer pieces(tokenText, QStringLiteral(";:=\\/+-*,()[]"), true);
        pieces.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer& piece, quint64, bool& stop) {
            // Piece positions count from the token's start: a piece at 3 in a token at 20 lies at
            // 23 in the result.
            const QBRange pieceRange{range.location + piece->range().location, piece->range().length};
            // The counter lives outside the loop over tokens, so many short tokens add up to a
            // report just as one long token does.
            if (++piecesSinceReport >= 512) {
                piecesSinceReport = 0;
                if (!keepGoing(layoutShare + (1 - layoutShare) * double(pieceRange.location) / textLength)) {
                    // Setting stop ends the pieces of this token; cancelled ends the outer loop.
                    cancelled = stop = true;
                    return;
                }
            }
            const QString word = result.mid(qsizetype(pieceRange.location), qsizetype(pieceRange.length));
            // A table or column of the connection named like a keyword
            // ("name", "type") may be either: it keeps the case it was typed in.
            if (sortedWordsContain(keywords, word) && sortedWordsContain(names, word) && !isLayoutWord(word))
                return;
            // The first list that handles the word wins. A keyword whose action is None counts as
            // handled too, so the function and name actions do not touch it.
            if (processStringArray(keywords, result, pieceRange, word, used->keywordAction))
                return;
            if (processStringArray(functions, result, pieceRange, word, used->functionAction))
                return;
            qint64 partStart = pieceRange.location;
            // For "public.users" at 40 the parts lie at 40 and 47, the extra 1 stepping over the
            // dot. Keywords and functions were compared with the whole dotted word, so a part such
            // as "type" is matched against the names alone.
            for (const QString& part : word.split(u'.')) {
                processStringArray(names, result, QBRange{partStart, qint64(part.size())}, part,
                                   used->tablesAndColumnsAction);
                partStart += qint64(part.size()) + 1;
            }
        });
    }
    if (cancelled)
        return QString();
    return result;
}

void MorrowQueryFormatter::unformatQuery(const QString&, const MorrowQueryFormatterSettingsPointer&)
{
}

bool MorrowQueryFormatter::processStringArray(const QStringList& sortedList, QString& query, QBRange tokenRange,
                                              const QString& tokenString, qint32 action)
{
    const auto found = std::lower_bound(sortedList.cbegin(), sortedList.cend(), tokenString, lessIgnoringCase);
    if (found == sortedList.cend() || QString::compare(*found, tokenString, Qt::CaseInsensitive) != 0)
        return false;

    QString replacement;
    switch (action) {
    case MorrowQueryFormatterActionNone:
        // Reports the word as handled without an edit, which keeps the caller from trying its next
        // list.
        return true;
    case MorrowQueryFormatterActionUppercase:
        replacement = tokenString.toUpper();
        break;
    case MorrowQueryFormatterActionLowercase:
        replacement = tokenString.toLower();
        break;
    case MorrowQueryFormatterActionReplaceFromDatabase:
        replacement = *found;
        QBLog(
            QStringLiteral("Replacing (MorrowQueryFormatterActionReplaceFromDatabase) [%1] with [%2]")
                .arg(tokenString, replacement));
        break;
    // An unknown action is answered like a word that was not found.
    default:
        return false;
    }

    if (replacement.isEmpty())
        return false;
    if (replacement == tokenString)
        return true;
    // Changing case can change the letters: "ß" in upper case becomes "SS", which no longer
    // compares equal, so the text is left alone.
    if (QString::compare(replacement, tokenString, Qt::CaseInsensitive) != 0) {
        QBLog(
            QStringLiteral("WARNING: Tried to replace [%1] with [%2] but its not a match.").arg(tokenString, replacement));
        return false;
    }
    // Same length only, so the ranges of later words stay valid.
    if (replacement.size() == qsizetype(tokenRange.length))
        query.replace(qsizetype(tokenRange.location), qsizetype(tokenRange.length), replacement);
    return true;
}
