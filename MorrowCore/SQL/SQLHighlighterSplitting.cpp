#include "SQLHighlighter.h"

#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/QBCoreConstants.h>
#include "SQL/SQLMetadataTokenizer.h"
#include "SQL/SQLMetadataTokenizerWalk.h"
#include "SQL/SQLParserTokenizerToken.h"
#include "SQL/SQLSplitOptions.h"
#include "SQL/SQLStatementTokenizer.h"
#include "SQL/SQLTextScan.h"
#include <QBCore/Timing/MachTimer.h>

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// A dollar-quote tag, "(\$\$)|(\$[^$\s]+\$)", is matched by hand
// (DelimiterSplit::firstDollarTag): it is looked for in nearly every token.
inline bool isAsciiSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// The line's rest up to its break, as the platform's "." reads it.
const QRegularExpression& mySQLDelimiterExpression()
{
    static const QRegularExpression expression(QStringLiteral("DELIMITER\\s+([^\\r\\n]+)($|\\r|\\n)"),
                                               QRegularExpression::CaseInsensitiveOption);
    return expression;
}

// Whole words only: ENDING or COMMITTED do not close a block.
const QRegularExpression& blockEndExpression()
{
    static const QRegularExpression expression(QStringLiteral("\\s+(?:END|COMMIT|ROLLBACK)\\b(\\s+IF\\b)?"),
                                               QRegularExpression::CaseInsensitiveOption);
    return expression;
}

const QRegularExpression& blockBeginExpression()
{
    static const QRegularExpression expression(QStringLiteral("(^|\\s)(BEGIN(?:;)?|UNTIL|CASE)\\s"),
                                               QRegularExpression::CaseInsensitiveOption);
    return expression;
}

const QRegularExpression& goExpression()
{
    static const QRegularExpression expression(QStringLiteral("(^|\\n)(GO)($|\\s)"),
                                               QRegularExpression::CaseInsensitiveOption);
    return expression;
}

// Where an ASCII word (upper case, letters only) first occurs from `from`
// on, in any letter case; -1 when it does not.
qsizetype indexOfWord(QStringView text, QLatin1StringView word, qsizetype from)
{
    return SQLTextScan::indexOfWord(text.utf16(), text.size(), word.data(), word.size(), from);
}

// White space and word characters as the block expressions read them:
// ASCII only.
inline bool isExpressionWordCharacter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// Whether the ASCII word (upper case) stands at the index, in any letter case.
inline bool wordAt(QStringView text, qsizetype index, QLatin1StringView word)
{
    if (index + word.size() > text.size())
        return false;
    for (qsizetype k = 0; k < word.size(); ++k) {
        if ((text[index + k].unicode() | 0x20) != (word[k].unicode() | 0x20))
            return false;
    }
    return true;
}

// blockBeginExpression's first match in ASCII text: the start and length
// of its capture group 2, or false. Only a word at the start or after white
// space is looked at.
bool findBlockBegin(QStringView text, qsizetype* start, qsizetype* length)
{
    const qsizetype size = text.size();
    const char16_t* units = text.utf16();
    for (qsizetype index = 0; index < size; ++index) {
        if (index > 0) {
            index = SQLTextScan::findWordStartAfterSpace(units, index, size, u'b', u'u', u'c');
            if (index >= size)
                break;
        }
        const char16_t first = text[index].unicode() | 0x20;
        qsizetype wordLength = 0;
        if (first == u'b' && wordAt(text, index, QLatin1StringView("BEGIN"))) {
            // "BEGIN;" counts as the word only with white space after the ";".
            const qsizetype after = index + 5;
            if (after + 1 < size && text[after] == u';' && isAsciiSpace(text[after + 1].unicode()))
                wordLength = 6;
            else
                wordLength = 5;
        } else if (first == u'u' && wordAt(text, index, QLatin1StringView("UNTIL"))) {
            wordLength = 5;
        } else if (first == u'c' && wordAt(text, index, QLatin1StringView("CASE"))) {
            wordLength = 4;
        } else {
            continue;
        }
        if (index + wordLength < size && isAsciiSpace(text[index + wordLength].unicode())) {
            *start = index;
            *length = wordLength;
            return true;
        }
    }
    return false;
}

// blockEndExpression's matches in ASCII text, one after the other: the end
// of the first that is no END IF, or -1. A match is a word right after white
// space; only words starting before `limit` are looked at.
qsizetype findBlockEnd(QStringView text, qsizetype limit)
{
    const qsizetype size = text.size();
    const char16_t* units = text.utf16();
    limit = std::min(limit, size);
    qsizetype word = 1;
    while (word < limit) {
        word = SQLTextScan::findWordStartAfterSpace(units, word, limit, u'e', u'c', u'r');
        if (word >= limit)
            break;
        qsizetype wordEnd = -1;
        if (wordAt(text, word, QLatin1StringView("END")))
            wordEnd = word + 3;
        else if (wordAt(text, word, QLatin1StringView("COMMIT")))
            wordEnd = word + 6;
        else if (wordAt(text, word, QLatin1StringView("ROLLBACK")))
            wordEnd = word + 8;
        if (wordEnd < 0 || (wordEnd < size && isExpressionWordCharacter(text[wordEnd].unicode()))) {
            ++word;
            continue;
        }
        qsizetype ifStart = wordEnd;
        while (ifStart < size && isAsciiSpace(text[ifStart].unicode()))
            ++ifStart;
        const bool endIf = ifStart > wordEnd && wordAt(text, ifStart, QLatin1StringView("IF"))
            && (ifStart + 2 == size || !isExpressionWordCharacter(text[ifStart + 2].unicode()));
        if (!endIf)
            return wordEnd;
        word = ifStart + 2;
    }
    return -1;
}

bool isBlank(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

// The statements of one split are copied into shared blocks, each followed
// by its terminating null: one allocation for many short statements instead
// of one each. A statement keeps its block (at most BlockUnits) alive;
// writing to it detaches it as to any shared string. Long statements get
// their own.
class PieceBlocks {
public:
    QString copy(const QChar* from, qsizetype length)
    {
        if (length >= OwnAllocationUnits)
            return QString(from, length);
        if (length + 1 > m_free) {
            m_block = QStringPrivate(QTypedArrayData<char16_t>::allocate(BlockUnits));
            Q_CHECK_PTR(m_block.data());
            m_next = m_block.data();
            m_free = BlockUnits;
        }
        char16_t* piece = m_next;
        std::memcpy(piece, from, size_t(length) * sizeof(char16_t));
        piece[length] = u'\0';
        m_next += length + 1;
        m_free -= length + 1;
        m_block.d_ptr()->ref();
        return QString(QStringPrivate(m_block.d_ptr(), piece, length));
    }

private:
    static constexpr qsizetype BlockUnits = 16 * 1024;
    static constexpr qsizetype OwnAllocationUnits = 2 * 1024;
    QStringPrivate m_block;
    char16_t* m_next = nullptr;
    qsizetype m_free = 0;
};

// One delimiter split: its state lives for one call. Ranges are half-open
// [location, location + length) in UTF-16 units; "none" is QBNotFound.
class DelimiterSplit {
public:
    DelimiterSplit(const QString& query, bool isPostgres, bool isOracle)
        : m_query(query)
        , m_view(query)
        , m_isPostgres(isPostgres)
        , m_isOracle(isOracle)
    {
        m_nextBegin = find(Begin, 0);
        // PostgreSQL has no DELIMITER lines to follow: whether one starts
        // before a BEGIN is asked of that stretch alone.
        m_nextDelimiterWord = isPostgres ? QBNotFound : find(Delimiter, 0);
        m_hasDelimiterWord = isPostgres || m_nextDelimiterWord != QBNotFound;

    }

    void processToken(QBRange tokenRange)
    {
        const qint64 limit = m_skipTo != QBNotFound ? m_skipTo : m_lastCut;
        if (tokenRange.end() <= limit)
            return;
        // Field by field: a whole copy of the range just stored by the caller
        // stalls on store forwarding, once per token.
        QBRange searchRange;
        searchRange.location = std::max(tokenRange.location, limit);
        searchRange.length = tokenRange.end() - searchRange.location;

        // Most tokens hold neither a delimiter nor anything that opens a
        // block, a delimiter line or a dollar quote: one pass tells.
        if (m_level == 0 && m_dollarTag.isEmpty() && !holdsAnythingToSplit(searchRange))
            return;

        if (m_nextBegin != QBNotFound && m_nextBegin < searchRange.location)
            m_nextBegin = find(Begin, searchRange.location);
        if (!m_isPostgres && m_nextDelimiterWord != QBNotFound && m_nextDelimiterWord < searchRange.location)
            m_nextDelimiterWord = find(Delimiter, searchRange.location);

        if (m_delimiterIsSemicolon && m_dollarTag.isEmpty()
            && (searchRange.contains(m_nextBegin) || m_level != 0))
            processSplitBeginEnd(searchRange, tokenRange);

        if (m_level != 0)
            return;
        if (!m_isPostgres && m_dollarTag.isEmpty() && searchRange.contains(m_nextDelimiterWord)) {
            processMySQLDelimiter(searchRange, tokenRange);
            m_nextDelimiterWord = find(Delimiter, searchRange.location);
        }
        if (m_isPostgres && m_delimiterIsSemicolon)
            processPostgresDollarQuote(searchRange, tokenRange);
        if (m_dollarTag.isEmpty()) {
            const qint64 piecesBefore = m_pieces.size();
            splitByDelimiter(searchRange, tokenRange, m_isPostgres);
            if (m_pieces.size() > piecesBefore)
                m_skipTo = QBNotFound;
            if (!m_isPostgres && searchRange.contains(m_nextDelimiterWord))
                processMySQLDelimiter(searchRange, tokenRange);
        }
    }

    // The pieces with the rest after the last cut.
    QStringList finish()
    {
        if (m_lastCut < m_query.size())
            m_pieces.append(m_query.mid(m_lastCut));
        return std::move(m_pieces);
    }

    // The pieces cut so far.
    QStringList takePieces() { return std::move(m_pieces); }

private:
    static constexpr QLatin1StringView Begin{"BEGIN"};
    static constexpr QLatin1StringView Until{"UNTIL"};
    static constexpr QLatin1StringView Case{"CASE"};
    static constexpr QLatin1StringView End{"END"};
    static constexpr QLatin1StringView Commit{"COMMIT"};
    static constexpr QLatin1StringView Rollback{"ROLLBACK"};
    static constexpr QLatin1StringView Delimiter{"DELIMITER"};

    static bool containsAnyWord(QStringView text, std::initializer_list<QLatin1StringView> words)
    {
        return std::any_of(words.begin(), words.end(),
                           [text](QLatin1StringView word) { return indexOfWord(text, word, 0) >= 0; });
    }

    qint64 find(QLatin1StringView word, qint64 from) const
    {
        const qint64 index = indexOfWord(m_view, word, from);
        return index < 0 ? QBNotFound : index;
    }

    bool holdsAnythingToSplit(QBRange range)
    {
        if (range.contains(m_nextBegin) || range.contains(m_nextDelimiterWord))
            return true;
        // A BEGIN or DELIMITER further on is found again once a token reaches it.
        if ((m_nextBegin != QBNotFound && m_nextBegin < range.location)
            || (!m_isPostgres && m_nextDelimiterWord != QBNotFound && m_nextDelimiterWord < range.location))
            return true;
        return nextOccurrence(m_nextDelimiterCharacter, m_delimiter.front(), range.location) < range.end()
            || nextOccurrence(m_nextDollar, u'$', range.location) < range.end();
    }

    // The next position of the character at or after `from`, remembered
    // so that the text is searched once from end to end.
    qint64 nextOccurrence(qint64& cached, QChar character, qint64 from) const
    {
        if (cached < from) {
            const qint64 found = indexOfCharacter(character.unicode(), from, m_view.size());
            cached = found < 0 ? QBNotFound : found;
        }
        return cached;
    }

    // Caseless matching also lets the long s stand for S and the Kelvin sign
    // for K; text holding either goes through the expressions themselves.
    // Where the next one is, remembered as nextOccurrence does.
    qint64 nextCaseFoldingLetter(qint64 from) const
    {
        if (m_nextCaseFoldingLetter < from) {
            const qint64 found = SQLTextScan::findEither(m_view.utf16(), from, m_view.size(), 0x017F, 0x212A);
            m_nextCaseFoldingLetter = found < m_view.size() ? found : QBNotFound;
        }
        return m_nextCaseFoldingLetter;
    }

    QStringView viewOf(QBRange range) const { return m_view.mid(range.location, range.length); }

    // A long script's list grows by what the pieces cut so far promise for
    // the whole text (at most eightfold at a time): a few moves of the list,
    // with no pass over the text to count its delimiters first.
    void growPiecesIfFull(qint64 cutAt)
    {
        const qsizetype size = m_pieces.size();
        if (size < m_pieces.capacity())
            return;
        const double promised = double(size + 1) * double(m_view.size()) / double(std::max<qint64>(cutAt, 1));
        const double wanted = std::clamp(promised * 1.1, double(2 * size), double(8 * size));
        m_pieces.reserve(qsizetype(wanted) + 16);
    }

    // The first c in [from, limit), or -1.
    qint64 indexOfCharacter(char16_t c, qint64 from, qint64 limit) const
    {
        from = std::max<qint64>(from, 0);
        limit = std::min<qint64>(limit, m_view.size());
        if (from >= limit)
            return -1;
        const qint64 found = SQLTextScan::findEither(m_view.utf16(), from, limit, c, c);
        return found < limit ? found : -1;
    }

    static QBRange rangeFrom(qint64 location, const QBRange& tokenRange)
    {
        return QBMakeRange(location, std::max<qint64>(0, tokenRange.end() - location));
    }

    // The first dollar-quote tag in the range ("$$" or "$name$", the name
    // without "$" or white space): its start, or none; leftmost first.
    qint64 firstDollarTag(QBRange range, QString* tag = nullptr) const
    {
        const QStringView view = viewOf(range);
        if (range.location >= 0 && range.length >= 0
            && nextOccurrence(m_nextDollar, u'$', range.location) >= range.end())
            return QBNotFound;
        qsizetype dollar = view.indexOf(u'$');
        while (dollar >= 0) {
            qsizetype end = dollar + 1;
            while (end < view.size() && view[end] != u'$' && !isAsciiSpace(view[end].unicode()))
                ++end;
            if (end < view.size() && view[end] == u'$') {
                if (tag)
                    *tag = view.mid(dollar, end + 1 - dollar).toString();
                return range.location + dollar;
            }
            dollar = view.indexOf(u'$', dollar + 1);
        }
        return QBNotFound;
    }

    // Cuts at each delimiter inside the range; the character right after a
    // delimiter is not searched, so a second delimiter there begins the next
    // piece.
    void splitByDelimiter(QBRange& searchRange, const QBRange& tokenRange, bool isPostgres)
    {
        if (searchRange.length <= 0 || searchRange.location == QBNotFound || m_query.isEmpty())
            return;
        const qint64 delimiterLength = m_delimiter.size();
        while (true) {
            if (m_query.size() < searchRange.length || searchRange.end() > m_query.size())
                return;
            qint64 found = -1;
            if (delimiterLength == 1) {
                const qint64 next = nextOccurrence(m_nextDelimiterCharacter, m_delimiter.front(), searchRange.location);
                if (next < searchRange.end())
                    found = next - searchRange.location;
            } else {
                found = viewOf(searchRange).indexOf(m_delimiter);
            }
            if (found < 0)
                return;
            const qint64 position = searchRange.location + found;
            if (isPostgres && m_delimiterIsSemicolon
                && firstDollarTag(searchRange) < position)
                return;
            const qint64 delimiterEnd = position + delimiterLength;
            growPiecesIfFull(delimiterEnd);
            m_pieces.append(m_blocks.copy(m_query.constData() + m_lastCut, delimiterEnd - m_lastCut));
            m_lastCut = delimiterEnd;
            if (tokenRange.end() < delimiterEnd + 1)
                return;
            const qint64 next = delimiterEnd + 1;
            searchRange = QBMakeRange(next, std::max<qint64>(0, searchRange.end() - next));
        }
    }

    // The expressions themselves, which run only where one of their words
    // occurs.
    static void findBlockWordsByExpression(QStringView view, qint64 offset, qint64* begin, qint64* beginLength,
                                           qint64* end)
    {
        if (containsAnyWord(view, {Begin, Until, Case})) {
            const QRegularExpressionMatch beginMatch = blockBeginExpression().match(view);
            if (beginMatch.hasMatch()) {
                *begin = offset + beginMatch.capturedStart(2);
                *beginLength = beginMatch.capturedLength(2);
            }
        }
        if (containsAnyWord(view, {End, Commit, Rollback})) {
            QRegularExpressionMatchIterator ends = blockEndExpression().globalMatch(view);
            while (ends.hasNext()) {
                const QRegularExpressionMatch match = ends.next();
                if (match.capturedStart(1) >= 0)
                    continue;
                *end = offset + match.capturedEnd(0);
                break;
            }
        }
    }

    // BEGIN, UNTIL and CASE open a block, END, COMMIT and ROLLBACK (but not
    // END IF) close one; no cut is made inside a block. The level may drop
    // below zero: only exactly zero is outside every block.
    void processSplitBeginEnd(QBRange& searchRange, const QBRange& tokenRange)
    {
        while (true) {
            const QStringView view = viewOf(searchRange);
            qint64 begin = QBNotFound, beginLength = 0;
            // Just after the keyword of the first END that is no END IF.
            qint64 end = QBNotFound;
            if (nextCaseFoldingLetter(searchRange.location) >= searchRange.end()) {
                qsizetype wordStart = 0, wordLength = 0;
                // An END only counts when it ends before the first BEGIN.
                qsizetype endLimit = view.size();
                if (findBlockBegin(view, &wordStart, &wordLength)) {
                    begin = searchRange.location + wordStart;
                    beginLength = wordLength;
                    endLimit = wordStart + 1;
                }
                const qsizetype endAt = findBlockEnd(view, endLimit);
                if (endAt >= 0)
                    end = searchRange.location + endAt;
            } else {
                findBlockWordsByExpression(view, searchRange.location, &begin, &beginLength, &end);
            }

            if (m_level == 0 && begin != QBNotFound) {
                const QBRange before = QBMakeRange(searchRange.location, begin - searchRange.location);
                if (mySQLDelimiterLineStarts(before) || firstDollarTag(before) != QBNotFound)
                    return;
            }
            if (begin == QBNotFound && end == QBNotFound)
                return;
            if (end != QBNotFound && (begin == QBNotFound || end <= begin)) {
                searchRange = rangeFrom(end, tokenRange);
                --m_level;
                continue;
            }
            QBRange before = QBMakeRange(searchRange.location, begin - searchRange.location);
            if (before.length > 0 && m_level == 0 && !(m_isOracle && startsOracleProcedure(before)))
                splitByDelimiter(before, tokenRange, m_isPostgres);
            searchRange = rangeFrom(begin + beginLength, tokenRange);
            ++m_level;
        }
    }

    // Whether a "DELIMITER" line starts inside the range.
    bool mySQLDelimiterLineStarts(QBRange range) const
    {
        if (!m_hasDelimiterWord || range.length <= 0)
            return false;
        const qint64 word = indexOfWord(viewOf(range), Delimiter, 0);
        if (word < 0)
            return false;
        const QRegularExpressionMatch match =
            mySQLDelimiterExpression().match(m_view.mid(range.location + word, m_query.size() - range.location - word));
        return match.hasMatch() && match.capturedStart(0) < range.length - word;
    }

    // CREATE [OR REPLACE] PROCEDURE: Oracle declares before its BEGIN.
    bool startsOracleProcedure(QBRange range) const
    {
        const QStringList words = SQLStatementTokenizer::firstXStatements(4, m_query, range);
        if (words.size() < 4 || words[0].compare(QLatin1String("CREATE"), Qt::CaseInsensitive) != 0)
            return false;
        if (words[1].compare(QLatin1String("PROCEDURE"), Qt::CaseInsensitive) == 0)
            return true;
        return words[1].compare(QLatin1String("OR"), Qt::CaseInsensitive) == 0
            && words[2].compare(QLatin1String("REPLACE"), Qt::CaseInsensitive) == 0
            && words[3].compare(QLatin1String("PROCEDURE"), Qt::CaseInsensitive) == 0;
    }

    // A "DELIMITER" line changes the delimiter; it stays at the start of
    // the next piece.
    void processMySQLDelimiter(QBRange& searchRange, const QBRange& tokenRange)
    {
        const QRegularExpressionMatch match = mySQLDelimiterExpression().match(viewOf(searchRange));
        if (!match.hasMatch())
            return;
        QBRange before = QBMakeRange(searchRange.location, match.capturedStart(0));
        if (before.length > 0)
            splitByDelimiter(before, tokenRange, false);
        m_delimiter = match.captured(1);
        m_delimiterIsSemicolon = m_delimiter == QLatin1String(";");
        m_nextDelimiterCharacter = -1;
        searchRange = rangeFrom(searchRange.location + match.capturedEnd(0), tokenRange);
    }

    // A dollar-quoted body is skipped whole: its closing tag may lie many
    // tokens further on.
    void processPostgresDollarQuote(QBRange& searchRange, const QBRange& tokenRange)
    {
        if (m_dollarTag.isEmpty()) {
            QString tag;
            const qint64 tagStart = firstDollarTag(searchRange, &tag);
            if (tagStart == QBNotFound)
                return;
            QBRange before = QBMakeRange(searchRange.location, tagStart - searchRange.location);
            if (before.length > 0)
                splitByDelimiter(before, tokenRange, true);
            m_dollarTag = tag;
            m_closingTagSearchedFrom = QBNotFound;
            searchRange = rangeFrom(tagStart + tag.size(), tokenRange);
        }
        if (searchRange.end() > m_query.size())
            return;
        // An unterminated body was already searched to the end of the text
        // from an earlier position: later tokens need not search again.
        if (m_closingTagSearchedFrom != QBNotFound && searchRange.location >= m_closingTagSearchedFrom)
            return;
        const qint64 closing = m_view.indexOf(m_dollarTag, searchRange.location);
        if (closing < 0) {
            m_closingTagSearchedFrom = searchRange.location;
            return;
        }
        m_skipTo = closing + m_dollarTag.size();
        m_dollarTag.clear();
        searchRange = rangeFrom(m_skipTo, tokenRange);
    }

    const QString& m_query;
    const QStringView m_view;
    const bool m_isPostgres;
    const bool m_isOracle;
    bool m_hasDelimiterWord = false;
    PieceBlocks m_blocks;
    QStringList m_pieces;
    qint64 m_lastCut = 0;
    qint64 m_skipTo = QBNotFound;
    qint64 m_nextBegin = QBNotFound;
    qint64 m_nextDelimiterWord = QBNotFound;
    QString m_delimiter = QStringLiteral(";");
    // Tested for every token that holds a delimiter.
    bool m_delimiterIsSemicolon = true;
    QString m_dollarTag;
    qint64 m_closingTagSearchedFrom = QBNotFound;
    mutable qint64 m_nextDelimiterCharacter = -1;
    mutable qint64 m_nextDollar = -1;
    mutable qint64 m_nextCaseFoldingLetter = -1;
    qint64 m_level = 0;
};

struct TokenSpan {
    QBRange range;
    quint64 kind;
};

} // namespace

QStringList SQLHighlighter::splitQueriesBySemiQuote(const QString& query,
                                                    const SQLMetadataTokenizerOptionsPointer& options,
                                                    SQLSplitOptions* splitOptions)
{
    const bool debugging = options && options->isDebugging();
    if (debugging)
        QBLogHelper::sharedInstance().logMessage(QStringLiteral("is debugging"));
    const MachTimer timer = MachTimer::startTimer();

    DelimiterSplit split(query, options && options->isPostgres(), options && options->isOracle());
    SQLMetadataTokenizer tokenizer(query, options);
    bool stoppedBySplitOptions = false;
    tokenizer.walk(QBMakeRange(0, query.size()), [&](quint64 kind, qint64 location, qint64 length) {
        if (splitOptions && splitOptions->cancelled()) {
            stoppedBySplitOptions = true;
            return true;
        }
        if (kind == SQLParsingStateUnknown)
            split.processToken(QBMakeRange(location, length));
        return false;
    });

    const bool cancelled = stoppedBySplitOptions || (options && options->cancelled())
        || (tokenizer.tokenizerOptions() && tokenizer.tokenizerOptions()->cancelled());
    if (cancelled)
        return split.takePieces();

    QStringList pieces = split.finish();
    QVariantMap details;
    details.insert(QStringLiteral("QueryLength"), qint64(query.size()));
    details.insert(QStringLiteral("ResultCount"), qint64(pieces.size()));
    QBLogHelper::sharedInstance().logErrorMessage(
        QStringLiteral("SQLiteHighlighter::splitQueriesBySemiQuote"),
        QBApplicationIdentifier + QStringLiteral(".slow.splitQueriesBySemiQuote"), details, timer.elapsedSeconds(),
        0.5);
    if (!pieces.isEmpty() && isBlank(pieces.last()))
        pieces.removeLast();
    return pieces;
}

QStringList SQLHighlighter::splitQueries(const QString& query, const SQLMetadataTokenizerOptionsPointer& options,
                                         const QRegularExpression& delimiterExpression)
{
    std::vector<TokenSpan> tokens;
    SQLMetadataTokenizer tokenizer(query, options);
    tokenizer.enumerateTokensWithBlock([&tokens](const QBTokenizerTokenPointer& token, quint64, bool&) {
        tokens.push_back({token->range(), token->type()});
    });

    QStringList pieces;
    qint64 lastCut = 0;
    QRegularExpressionMatchIterator matches = delimiterExpression.globalMatch(query);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const qint64 wordStart = match.capturedStart(2);
        const qint64 wordEnd = match.capturedEnd(2);
        if (wordStart < 0 || wordEnd <= lastCut)
            continue;
        // The token holding the word's start; tokens are ordered and do not overlap.
        const auto holder = std::upper_bound(tokens.begin(), tokens.end(), wordStart,
                                             [](qint64 position, const TokenSpan& span) {
                                                 return position < span.range.location;
                                             });
        if (holder == tokens.begin())
            continue;
        const TokenSpan& span = *std::prev(holder);
        if (wordStart >= span.range.end())
            continue;
        if (span.kind != SQLParsingStateUnknown && span.kind != SQLParsingStateVariable
            && span.kind != SQLParsingStateNumeric)
            continue;
        pieces.append(query.mid(lastCut, wordEnd - lastCut));
        lastCut = wordEnd;
    }
    if (lastCut < query.size())
        pieces.append(query.mid(lastCut));
    return pieces;
}

QStringList SQLHighlighter::splitMSSQLQueries2(const QString& query, const SQLMetadataTokenizerOptionsPointer& options)
{
    return splitQueries(query, options, goExpression());
}

QStringList SQLHighlighter::splitQuery(const QString& query, const QString& delimiter,
                                       const SQLMetadataTokenizerOptionsPointer& options)
{
    static std::mutex lock;
    static QHash<QString, QRegularExpression> expressions;
    QRegularExpression expression;
    {
        std::lock_guard<std::mutex> guard(lock);
        auto found = expressions.constFind(delimiter);
        if (found == expressions.constEnd()) {
            // The word is matched literally, whatever characters it holds.
            QRegularExpression built(
                QStringLiteral("(^|\\n)(%1)($|\\s)").arg(QRegularExpression::escape(delimiter)),
                QRegularExpression::CaseInsensitiveOption);
            if (delimiter.isEmpty() || !built.isValid())
                built = QRegularExpression(QStringLiteral("(^|\\n)(\\/)($|\\s)"),
                                           QRegularExpression::CaseInsensitiveOption);
            found = expressions.insert(delimiter, built);
        }
        expression = *found;
    }
    return splitQueries(query, options, expression);
}
