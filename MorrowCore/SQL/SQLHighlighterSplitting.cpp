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
#include <array>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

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

const QRegularExpression& goExpression()
{
    static const QRegularExpression expression(QStringLiteral("(^|\\n)(GO)($|\\s)"),
                                               QRegularExpression::CaseInsensitiveOption);
    return expression;
}

// Word characters as the block words read them: ASCII only.
inline bool isSplitWordCharacter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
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

// The next match of something in the text at or after a position,
// remembered so that the text is searched once from end to end while the
// positions asked for only grow. "None" is the text's size.
struct NextMatch {
    qint64 from = -1;
    qint64 at = -1;

    // Whether the remembered match answers for the position and lies at or after end.
    bool coversUpTo(qint64 position, qint64 end) const { return from >= 0 && from <= position && at >= end; }

    template <typename Find>
    qint64 atOrAfter(qint64 position, Find&& find)
    {
        if (from < 0 || position < from || at < position) {
            from = position;
            at = find(position);
        }
        return at;
    }
};

// One delimiter split: its state lives for one call. It reads the unknown
// tokens in order, each from start to end, and takes what it finds in them
// in the order it stands: a delimiter, a block word, a "DELIMITER" line.
// Comments, strings, quoted names and dollar-quoted bodies are tokens of
// their own and never looked into. What it decides depends on the text
// alone, never on where one token happens to end and the next to begin:
// so the split of two scripts one after the other is the split of the
// first followed by that of the second.
//
// Blocks: at level 0 only BEGIN (followed by white space, or "BEGIN;" and
// white space) opens one; inside, BEGIN, UNTIL and CASE open and END,
// COMMIT and ROLLBACK (not END IF, END LOOP nor END WHILE, which close
// what opened no block) close. A word counts at the start of the text or
// after white space, and inside a block after an expression's or a
// statement's punctuation too ("(CASE", "= CASE", ";END"): an opener read
// there and its END read after a space would otherwise close the body
// early. Blocks are followed while the delimiter is
// ";"; no cut is made inside one, and a closing word outside every block
// is just a word. Where BEGIN starts transactions, a BEGIN at level 0 opens
// a block only where beginOpensBlock says so, and only END closes.
class DelimiterSplit {
public:
    DelimiterSplit(const QString& query, const SQLMetadataTokenizerOptionsPointer& options)
        : m_query(query)
        , m_view(query)
        , m_text(reinterpret_cast<const char16_t*>(query.utf16()))
        , m_size(query.size())
        , m_options(options)
        , m_isPostgres(options && options->isPostgres())
        , m_isOracle(options && options->isOracle())
        , m_beginStartsTransactions(options && options->beginStartsTransactions())
    {
    }

    // Whether the unknown token [start, end) holds nothing the split looks
    // for, as the matches already found ahead of it tell without a search:
    // true for most tokens.
    bool passesOver(qint64 start, qint64 end) const
    {
        return m_delimiter.size() == 1 && m_nextDelimiterCharacter.coversUpTo(std::max(start, m_delimiterSearchFrom), end)
            && (!m_delimiterIsSemicolon
                || (m_level == 0 ? m_nextBegin.coversUpTo(start, end)
                                 : m_nextBlockWord.coversUpTo(start, end)))
            && (m_isPostgres || m_level != 0 || m_nextDelimiterWord.coversUpTo(start, end));
    }

    // One unknown token, [start, end), that passesOver did not pass over.
    void processToken(qint64 start, qint64 end)
    {
        // Most others hold only delimiters: outside every block, before the
        // next BEGIN and DELIMITER line.
        if (m_delimiter.size() == 1 && m_level == 0 && (!m_delimiterIsSemicolon || m_nextBegin.coversUpTo(start, end))
            && (m_isPostgres || m_nextDelimiterWord.coversUpTo(start, end))) {
            for (qint64 delimiter = nextDelimiter(std::max(start, m_delimiterSearchFrom), end); delimiter < end;
                 delimiter = nextDelimiter(std::max(delimiter + 1, m_delimiterSearchFrom), end)) {
                if (!inOracleProcedureHead(delimiter))
                    cut(delimiter + 1);
            }
            return;
        }
        qint64 position = start;
        while (position < end) {
            const qint64 delimiter = nextDelimiter(std::max(position, m_delimiterSearchFrom), end);
            qint64 word = end;
            qint64 wordLength = 0;
            int levelChange = 0;
            if (m_delimiterIsSemicolon)
                word = nextBlockWord(position, end, &wordLength, &levelChange);
            qint64 lineEnd = 0;
            QString newDelimiter;
            const qint64 line =
                !m_isPostgres && m_level == 0 ? nextDelimiterLine(position, end, &lineEnd, &newDelimiter) : end;

            if (line < end && line <= word && line <= delimiter) {
                // The line stays at the start of the next piece.
                m_delimiter = newDelimiter;
                m_delimiterIsSemicolon = m_delimiter == QLatin1String(";");
                m_nextDelimiterCharacter = NextMatch();
                m_statementStart = lineEnd;
                position = lineEnd;
            } else if (word < end && word <= delimiter) {
                m_level += levelChange;
                if (levelChange > 0)
                    m_blockInStatement = true;
                position = word + wordLength;
            } else if (delimiter < end) {
                const qint64 delimiterEnd = delimiter + m_delimiter.size();
                if (m_level == 0 && !inOracleProcedureHead(delimiter))
                    cut(delimiterEnd);
                position = delimiterEnd;
            } else {
                return;
            }
        }
    }

    // The pieces with the rest after the last cut.
    QList<QBRange> finish()
    {
        if (m_lastCut < m_size)
            m_pieces.append(QBMakeRange(m_lastCut, m_size - m_lastCut));
        return std::move(m_pieces);
    }

    // The pieces cut so far.
    QList<QBRange> takePieces() { return std::move(m_pieces); }
    const QString& delimiter() const { return m_delimiter; }

private:
    static constexpr QLatin1StringView Begin{"BEGIN"};
    static constexpr QLatin1StringView Until{"UNTIL"};
    static constexpr QLatin1StringView Case{"CASE"};
    static constexpr QLatin1StringView End{"END"};
    static constexpr QLatin1StringView Commit{"COMMIT"};
    static constexpr QLatin1StringView Rollback{"ROLLBACK"};
    static constexpr QLatin1StringView If{"IF"};
    static constexpr QLatin1StringView Loop{"LOOP"};
    static constexpr QLatin1StringView While{"WHILE"};
    static constexpr QLatin1StringView For{"FOR"};
    static constexpr QLatin1StringView Not{"NOT"};
    static constexpr QLatin1StringView Atomic{"ATOMIC"};
    static constexpr QLatin1StringView Delimiter{"DELIMITER"};

    // Whether the ASCII word (upper case) stands at the index, in any letter case.
    bool wordAt(qint64 index, QLatin1StringView word) const
    {
        if (index < 0 || index + word.size() > m_size)
            return false;
        for (qsizetype k = 0; k < word.size(); ++k) {
            if ((m_text[index + k] | 0x20) != (word[k].unicode() | 0x20))
                return false;
        }
        return true;
    }

    bool spaceAt(qint64 index) const { return index < m_size && isAsciiSpace(m_text[index]); }
    bool wordEndsAt(qint64 index) const { return index >= m_size || !isSplitWordCharacter(m_text[index]); }
    // A block word starts the text or follows white space; inside a block
    // it may follow a word separator too.
    bool startsBlockWord(qint64 index, bool insideBlock) const
    {
        if (index == 0)
            return true;
        return insideBlock ? SQLTextScan::isWordSeparator(m_text[index - 1]) : isAsciiSpace(m_text[index - 1]);
    }

    // The length of a block-opening word at the index (BEGIN, "BEGIN;", and
    // inside a block UNTIL and CASE, each followed by white space), or 0.
    qint64 openingLength(qint64 index, bool insideBlock) const
    {
        if (!startsBlockWord(index, insideBlock))
            return 0;
        if (wordAt(index, Begin)) {
            if (spaceAt(index + 5))
                return 5;
            return index + 5 < m_size && m_text[index + 5] == u';' && spaceAt(index + 6) ? 6 : 0;
        }
        if (!insideBlock)
            return 0;
        if (wordAt(index, Until))
            return spaceAt(index + 5) ? 5 : 0;
        if (wordAt(index, Case))
            return spaceAt(index + 4) ? 4 : 0;
        return 0;
    }

    // Whether the whole word stands at the index.
    bool wholeWordAt(qint64 index, QLatin1StringView word) const
    {
        return wordAt(index, word) && wordEndsAt(index + word.size());
    }

    // The index of the first character after the white space at the index.
    qint64 skipSpace(qint64 index) const
    {
        while (spaceAt(index))
            ++index;
        return index;
    }

    // The length of a block-closing word at the index (END, COMMIT or
    // ROLLBACK as a whole word, END not followed by IF, LOOP or WHILE), or 0.
    // Where BEGIN starts transactions END FOR ends a loop too; elsewhere a
    // CASE may end before FOR XML.
    qint64 closingLength(qint64 index) const
    {
        if (!startsBlockWord(index, true))
            return 0;
        qint64 length = 0;
        if (wordAt(index, End))
            length = 3;
        else if (!m_beginStartsTransactions && wordAt(index, Commit))
            length = 6;
        else if (!m_beginStartsTransactions && wordAt(index, Rollback))
            length = 8;
        if (length == 0 || !wordEndsAt(index + length))
            return 0;
        if (length == 3) {
            const qint64 next = skipSpace(index + 3);
            if (next > index + 3
                && (wholeWordAt(next, If) || wholeWordAt(next, Loop) || wholeWordAt(next, While)
                    || (m_beginStartsTransactions && wholeWordAt(next, For))))
                return 0;
        }
        return length;
    }

    // Where BEGIN starts transactions, whether the BEGIN at the index (at
    // level 0) opens a block: in the statement that creates a procedure,
    // function, trigger or event (their bodies, PostgreSQL's BEGIN ATOMIC),
    // after a label ("l: BEGIN"), or as BEGIN NOT ATOMIC. Elsewhere it
    // starts a transaction ("BEGIN;", "BEGIN WORK;") or is a name.
    bool beginOpensBlock(qint64 index) const
    {
        QStringList words;
        SQLStatementTokenizer tokenizer(m_query, m_options, QString());
        tokenizer.enumerateTokensWithBlock(
            [&words, this](const QBTokenizerTokenPointer& token, quint64, bool& stop) {
                words.append(m_query.mid(token->range().location, token->range().length));
                stop = words.size() >= 12;
            },
            QBMakeRange(m_statementStart, index - m_statementStart));
        if (words.isEmpty()) {
            const qint64 notAt = skipSpace(index + 5);
            return wholeWordAt(notAt, Not) && spaceAt(notAt + 3) && wholeWordAt(skipSpace(notAt + 3), Atomic);
        }
        if ((words.size() == 1 && words[0].size() > 1 && words[0].endsWith(u':'))
            || (words.size() == 2 && words[1] == QLatin1String(":")))
            return true;
        if (words[0].compare(QLatin1String("CREATE"), Qt::CaseInsensitive) != 0)
            return false;
        static const QStringList Qualifiers{QStringLiteral("OR"), QStringLiteral("REPLACE"), QStringLiteral("TEMP"),
                                            QStringLiteral("TEMPORARY"), QStringLiteral("AGGREGATE")};
        static const QStringList Kinds{QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION"),
                                       QStringLiteral("TRIGGER"), QStringLiteral("EVENT")};
        bool inDefiner = false;
        for (qsizetype k = 1; k < words.size(); ++k) {
            const QString& word = words[k];
            if (Kinds.contains(word, Qt::CaseInsensitive))
                return true;
            // DEFINER = account: the account's parts (quoted names, "@",
            // CURRENT_USER) run up to the kind.
            if (word.startsWith(QLatin1String("DEFINER"), Qt::CaseInsensitive))
                inDefiner = true;
            else if (!inDefiner && !Qualifiers.contains(word, Qt::CaseInsensitive))
                return false;
        }
        return false;
    }

    // Inside a block, the first position at or after `from` where the
    // first letter of a block word (either case) starts a word after white
    // space or a word separator, or at the text's start; m_size when none does.
    qint64 blockWordCandidate(qint64 from) const
    {
        static constexpr std::array<char16_t, 5> Letters{u'b', u'u', u'c', u'e', u'r'};
        if (from == 0 && m_size > 0 && std::find(Letters.begin(), Letters.end(), m_text[0] | 0x20) != Letters.end())
            return 0;
        from = std::max<qint64>(from, 1);
        return from >= m_size ? m_size : SQLTextScan::findWordStartAfterSeparator(m_text, from, m_size, Letters);
    }

    qint64 findBegin(qint64 from) const
    {
        while (true) {
            const qint64 found = SQLTextScan::indexOfWord(m_text, m_size, "BEGIN", 5, from);
            if (found < 0)
                return m_size;
            if (openingLength(found, false) > 0)
                return found;
            from = found + 1;
        }
    }

    // Inside a block, opening and closing words are searched for at once.
    qint64 findBlockWord(qint64 from) const
    {
        while (true) {
            const qint64 found = blockWordCandidate(from);
            if (found >= m_size || openingLength(found, true) > 0 || closingLength(found) > 0)
                return found;
            from = found + 1;
        }
    }

    // The first block word in [from, end) that counts at the current level:
    // its start (end when none), length and change of level.
    qint64 nextBlockWord(qint64 from, qint64 end, qint64* length, int* levelChange)
    {
        if (m_level == 0) {
            const qint64 begin = m_nextBegin.atOrAfter(from, [this](qint64 at) { return findBegin(at); });
            if (begin >= end)
                return end;
            if (m_beginStartsTransactions && !beginOpensBlock(begin)) {
                // The word alone is passed over: a ";" after it still cuts.
                *length = Begin.size();
                *levelChange = 0;
                return begin;
            }
            *length = openingLength(begin, false);
            *levelChange = 1;
            return begin;
        }
        const qint64 word = m_nextBlockWord.atOrAfter(from, [this](qint64 at) { return findBlockWord(at); });
        if (word >= end)
            return end;
        // No word both opens and closes.
        const qint64 opening = openingLength(word, true);
        *length = opening > 0 ? opening : closingLength(word);
        *levelChange = opening > 0 ? 1 : -1;
        return word;
    }

    // The first delimiter wholly inside [from, end), or end.
    qint64 nextDelimiter(qint64 from, qint64 end)
    {
        if (from >= end)
            return end;
        if (m_delimiter.size() == 1) {
            const char16_t character = m_delimiter.front().unicode();
            const qint64 found = m_nextDelimiterCharacter.atOrAfter(from, [this, character](qint64 at) {
                return SQLTextScan::findEither(m_text, at, m_size, character, character);
            });
            return std::min(found, end);
        }
        const qint64 found = m_view.mid(from, end - from).indexOf(m_delimiter);
        return found < 0 ? end : from + found;
    }

    // The first "DELIMITER" line that starts in [from, end) and whose new
    // delimiter lies within the token: its start, or end. The word must not
    // be the end of a longer name.
    qint64 nextDelimiterLine(qint64 from, qint64 end, qint64* lineEnd, QString* delimiter)
    {
        while (true) {
            const qint64 word = m_nextDelimiterWord.atOrAfter(from, [this](qint64 at) {
                const qint64 found = SQLTextScan::indexOfWord(m_text, m_size, "DELIMITER", 9, at);
                return found < 0 ? m_size : found;
            });
            if (word >= end)
                return end;
            if (word == 0 || !isSplitWordCharacter(m_text[word - 1])) {
                const QRegularExpressionMatch match = mySQLDelimiterExpression().match(
                    m_view.mid(word, end - word), 0, QRegularExpression::NormalMatch,
                    QRegularExpression::AnchorAtOffsetMatchOption);
                if (match.hasMatch()) {
                    *lineEnd = word + match.capturedEnd(0);
                    *delimiter = match.captured(1);
                    return word;
                }
            }
            from = word + 1;
        }
    }

    // Oracle declares a procedure's variables before its BEGIN: their ";"
    // does not end a CREATE [OR REPLACE] PROCEDURE that has not yet opened
    // its block (its END does).
    bool inOracleProcedureHead(qint64 delimiter) const
    {
        if (!m_isOracle || m_blockInStatement)
            return false;
        const QStringList words =
            SQLStatementTokenizer::firstXStatements(4, m_query, QBMakeRange(m_lastCut, delimiter - m_lastCut));
        if (words.size() < 4 || words[0].compare(QLatin1String("CREATE"), Qt::CaseInsensitive) != 0)
            return false;
        if (words[1].compare(QLatin1String("PROCEDURE"), Qt::CaseInsensitive) == 0)
            return true;
        return words[1].compare(QLatin1String("OR"), Qt::CaseInsensitive) == 0
            && words[2].compare(QLatin1String("REPLACE"), Qt::CaseInsensitive) == 0
            && words[3].compare(QLatin1String("PROCEDURE"), Qt::CaseInsensitive) == 0;
    }

    // A long script's list grows by what the pieces cut so far promise for
    // the whole text (at most eightfold at a time): a few moves of the list,
    // with no pass over the text to count its delimiters first.
    void growPiecesIfFull(qint64 cutAt)
    {
        const qsizetype size = m_pieces.size();
        if (size < m_pieces.capacity())
            return;
        const double promised = double(size + 1) * double(m_size) / double(std::max<qint64>(cutAt, 1));
        const double wanted = std::clamp(promised * 1.1, double(2 * size), double(8 * size));
        m_pieces.reserve(qsizetype(wanted) + 16);
    }

    // The piece ends with its delimiter. The character right after a
    // delimiter is not searched for another: ";;" ends one statement and
    // begins the next.
    void cut(qint64 at)
    {
        growPiecesIfFull(at);
        m_pieces.append(QBMakeRange(m_lastCut, at - m_lastCut));
        m_lastCut = at;
        m_statementStart = at;
        m_delimiterSearchFrom = at + 1;
        m_blockInStatement = false;
    }

    const QString& m_query;
    const QStringView m_view;
    const char16_t* const m_text;
    const qint64 m_size;
    const SQLMetadataTokenizerOptionsPointer m_options;
    const bool m_isPostgres;
    const bool m_isOracle;
    const bool m_beginStartsTransactions;
    QList<QBRange> m_pieces;
    qint64 m_lastCut = 0;
    // Where the statement being read starts: the last cut, or the end of a
    // "DELIMITER" line after it.
    qint64 m_statementStart = 0;
    qint64 m_delimiterSearchFrom = 0;
    QString m_delimiter = QStringLiteral(";");
    bool m_delimiterIsSemicolon = true;
    qint64 m_level = 0;
    // Whether the statement being read has opened a block.
    bool m_blockInStatement = false;
    NextMatch m_nextDelimiterCharacter;
    NextMatch m_nextBegin;
    NextMatch m_nextBlockWord;
    NextMatch m_nextDelimiterWord;
};

struct TokenSpan {
    QBRange range;
    quint64 kind;
};

// Feeds the split every token that is not a comment, string or quoted name;
// true when the split options stopped it.
bool walkDelimiterSplit(const QString& query, const SQLMetadataTokenizerOptionsPointer& options, DelimiterSplit& split,
                        SQLSplitOptions* splitOptions, bool* tokenizerCancelled)
{
    SQLMetadataTokenizer tokenizer(query, options);
    // Dollar-quoted bodies come as tokens of their own, so nothing in them
    // (a quote, a comment mark, a ";") reaches the split or the tokenizer's state.
    tokenizer.setReadsDollarQuotes(options && options->isPostgres());
    // A number can hold no ";" nor start a block word, and PostgreSQL has no
    // DELIMITER lines: there its digits may stay in the text around, which
    // spares two tokens per number. A walk that stops early keeps the number
    // tokens, whose last one it hands over to the range's end.
    if (options && options->isPostgres() && options->stopPreParserAtIndex() == QBNotFound)
        tokenizer.setReadsNumbers(false);
    bool stopped = false;
    tokenizer.walk(QBMakeRange(0, query.size()), [&](quint64 kind, qint64 location, qint64 length) {
        if (splitOptions && splitOptions->cancelled()) {
            stopped = true;
            return true;
        }
        if (kind == SQLParsingStateUnknown && !split.passesOver(location, location + length))
            split.processToken(location, location + length);
        return false;
    });
    *tokenizerCancelled = tokenizer.tokenizerOptions() && tokenizer.tokenizerOptions()->cancelled();
    return stopped;
}

} // namespace

QString SQLHighlighter::delimiterAfter(const QString& query, const SQLMetadataTokenizerOptionsPointer& options)
{
    DelimiterSplit split(query, options);
    bool tokenizerCancelled = false;
    walkDelimiterSplit(query, options, split, nullptr, &tokenizerCancelled);
    return split.delimiter();
}

QList<QBRange> SQLHighlighter::splitRangesBySemiQuote(const QString& query,
                                                      const SQLMetadataTokenizerOptionsPointer& options,
                                                      SQLSplitOptions* splitOptions)
{
    const bool debugging = options && options->isDebugging();
    if (debugging)
        QBLog(QStringLiteral("is debugging"));
    const MachTimer timer = MachTimer::startTimer();

    DelimiterSplit split(query, options);
    bool tokenizerCancelled = false;
    const bool stoppedBySplitOptions = walkDelimiterSplit(query, options, split, splitOptions, &tokenizerCancelled);
    const bool cancelled = stoppedBySplitOptions || (options && options->cancelled()) || tokenizerCancelled;
    if (cancelled)
        return split.takePieces();

    QList<QBRange> pieces = split.finish();
    QVariantMap details;
    details.insert(QStringLiteral("QueryLength"), qint64(query.size()));
    details.insert(QStringLiteral("ResultCount"), qint64(pieces.size()));
    QBLogHelper::sharedInstance().logErrorMessage(
        QStringLiteral("SQLiteHighlighter::splitQueriesBySemiQuote"),
        QBApplicationIdentifier + QStringLiteral(".slow.splitQueriesBySemiQuote"), details, timer.elapsedSeconds(),
        0.5);
    if (!pieces.isEmpty() && isBlank(QStringView(query).mid(pieces.last().location, pieces.last().length)))
        pieces.removeLast();
    return pieces;
}

QStringList SQLHighlighter::splitQueriesBySemiQuote(const QString& query,
                                                    const SQLMetadataTokenizerOptionsPointer& options,
                                                    SQLSplitOptions* splitOptions)
{
    const QList<QBRange> ranges = splitRangesBySemiQuote(query, options, splitOptions);
    QStringList pieces;
    pieces.reserve(ranges.size());
    PieceBlocks blocks;
    for (const QBRange& range : ranges)
        pieces.append(blocks.copy(query.constData() + range.location, range.length));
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
