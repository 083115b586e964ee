/*
 * Answers questions about SQL text by walking its tokens: which statement holds a caret, which
 * clause keyword came last before it, and which tables a SELECT, WITH or UPDATE names. The
 * statement search hands the text to a splitter made by the connection. The other two methods
 * tokenize the given range themselves, with the options of the connection passed to them.
 * Cancelling goes through an atomic flag, plus a splitter pointer shared under a mutex so that
 * another thread can stop a split under way.
 */
#include "MorrowQueryRangeHelper.h"

#include "Client/QBQueryDetails.h"
#include "Client/MorrowDBC.h"
#include <QBCore/Logging/QBLogHelper.h>
#include "SQL/QBQuerySplitter.h"
#include "SQL/SQLStatementTokenizer.h"
#include <QBCore/Timing/MachTimer.h>

#include <QSet>

namespace {

// A null connection gives null options, so the tokenizing methods also run without a connection.
SQLMetadataTokenizerOptionsPointer optionsOf(const MorrowDBC* dbc)
{
    return dbc ? dbc->createPreParserOptions() : nullptr;
}

// An end equal to the length is still inside, because a range's end is the position just after its
// last character.
bool liesInside(QBRange range, qint64 length)
{
    return range.location != QBNotFound && range.location >= 0 && range.end() <= length;
}

// A bracketed, backticked or double-quoted name stands as one part.
bool isQuotedWhole(const QString& word)
{
    // Three characters is the least that holds a name: two delimiters and one character between
    // them.
    if (word.size() < 3)
        return false;
    const QChar first = word.front(), last = word.back();
    return (first == u'[' && last == u']') || (first == u'`' && last == u'`') || (first == u'"' && last == u'"');
}

// Decides how the table list is found: Select waits for a FROM outside parentheses, Update takes
// the words between UPDATE and SET. None lasts until the first token has been looked at.
enum class Mode { None, Select, Update };

} // namespace

MorrowQueryRangeHelper::MorrowQueryRangeHelper(const std::shared_ptr<MorrowDBC>& dbc)
    : m_dbc(dbc)
{
}

MorrowQueryRangeHelper::~MorrowQueryRangeHelper() = default;

void MorrowQueryRangeHelper::cancel()
{
    // The flag is never set back, so once cancelled, this helper answers every later
    // findCurrentQueryRange call with the not-found range.
    m_cancelled.store(true);
    // findCurrentQueryRange may be replacing the pointer on another thread, so it is read and used
    // under the lock.
    std::lock_guard<std::mutex> guard(m_splitterLock);
    if (m_splitter)
        m_splitter->cancel();
}

QBRange MorrowQueryRangeHelper::findCurrentQueryRange(const QString& text, qint64 currentCursorPosition)
{
    const QBRange notFound{QBNotFound, QBNotFound};
    // A caret equal to the text's size is accepted: it stands just after the last character.
    if (currentCursorPosition > text.size())
        return notFound;
    const MachTimer timer = MachTimer::startTimer();
    QList<QBQueryDetailsPointer> statements;
    if (!m_cancelled.load() && m_dbc) {
        std::shared_ptr<QBQuerySplitter> splitter = m_dbc->createQuerySplitter(true);
        {
            // The lock covers the assignment only. Holding it during the split would make cancel
            // wait for the very work it is meant to stop.
            std::lock_guard<std::mutex> guard(m_splitterLock);
            m_splitter = splitter;
        }
        splitter->setQueryToSplit(text);
        statements = splitter->splitQueries();
    }
    // This empty range at 0 is the answer when there are no statements, as with a null connection.
    // It differs from the not-found range, which means cancelled or a caret past the end.
    QBRange result{0, 0};
    bool found = false;
    for (const QBQueryDetailsPointer& statement : std::as_const(statements)) {
        if (m_cancelled.load())
            return notFound;
        if (statement->queryRange().contains(currentCursorPosition)) {
            result = statement->queryRange();
            found = true;
            break;
        }
    }
    // Checked again before the fallback below, so that a cancel during the split or the loop does
    // not pass off the last statement as the answer.
    if (m_cancelled.load())
        return notFound;
    if (!found && !statements.isEmpty())
        result = statements.last()->queryRange();
    const double seconds = timer.elapsedSeconds();
    if (seconds > 1)
        QBLog(
            QStringLiteral("MorrowQueryRangeHelper findCurrentQueryRange took %1 seconds (string length %2).")
                .arg(seconds, 0, 'f', 2)
                .arg(text.size()));
    return result;
}

std::optional<QString> MorrowQueryRangeHelper::getLastKeywordWeCareAboutFromString(const QString& text, QBRange range,
                                                                                  qint64 currentCursorPosition,
                                                                                  const MorrowDBC* dbc)
{
    // Entries are in lower case because words are lowered before the lookup. GROUP BY and ORDER BY
    // are missing here since they span two tokens and are put together from the previous word.
    static const QSet<QString> keywords{
        QStringLiteral("select"), QStringLiteral("insert"), QStringLiteral("update"), QStringLiteral("from"),
        QStringLiteral("join"),   QStringLiteral("on"),     QStringLiteral("where"),  QStringLiteral("alter"),
        QStringLiteral("with"),   QStringLiteral("having"), QStringLiteral("set"),
    };
    const MachTimer timer = MachTimer::startTimer();
    std::optional<QString> result;
    QString previous;
    SQLStatementTokenizer tokenizer(text, optionsOf(dbc), QStringLiteral("(),"));
    tokenizer.enumerateTokensWithBlock(
        [&](const QBTokenizerTokenPointer& token, quint64, bool& stop) {
            const QBRange wordRange = token->range();
            // A word ending exactly at the caret counts. In "select a from" the word from covers 9
            // to 13, so a caret at 13 gives "from", while a caret at 12 stops there and gives
            // "select".
            if (wordRange.end() > currentCursorPosition || !liesInside(wordRange, text.size()) || m_cancelled.load()) {
                stop = true;
                return;
            }
            const QString word = text.mid(wordRange.location, wordRange.length).trimmed();
            const QString lower = word.toLower();
            // A single keyword is answered with the letter case of the text; the two-word clauses
            // are answered in lower case however they were typed.
            if (keywords.contains(lower))
                result = word;
            else if (lower == QLatin1String("by") && previous == QLatin1String("group"))
                result = QStringLiteral("group by");
            else if (lower == QLatin1String("by") && previous == QLatin1String("order"))
                result = QStringLiteral("order by");
            // Kept for each word, keyword or not, so "by" pairs only with the token directly
            // before it.
            previous = lower;
        },
        range);
    QBLog(
        QStringLiteral("getLastKeywordWeCareAboutFromString took %1 seconds.").arg(timer.elapsedSeconds(), 0, 'f', 2));
    return result;
}

// Runs two levels of tokenizing: the outer pass finds where each entry of the table list starts
// and ends, and readSegment tokenizes that stretch again to build the path. No value means empty
// text or another kind of statement; an empty list means the right kind of statement with no table
// found.
std::optional<QList<MorrowQueryRangeTableResult>> MorrowQueryRangeHelper::getTablesFromString(const QString& text,
                                                                                              QBRange range,
                                                                                              const MorrowDBC* dbc)
{
    if (text.isEmpty())
        return std::nullopt;
    const SQLMetadataTokenizerOptionsPointer options = optionsOf(dbc);
    const QStringList defaultSchemas = dbc ? dbc->defaultSchemas() : QStringList();
    std::optional<QList<MorrowQueryRangeTableResult>> result;
    bool aliasSeen = false;

    // One segment of the FROM list (or the UPDATE target): the path left at
    // its end is a table; an alias after it replaces the path.
    auto readSegment = [&](qint64 start, qint64 end) {
        // Nothing is added for a blank stretch, such as the one after a trailing comma.
        if (end <= start || text.mid(start, end - start).trimmed().isEmpty())
            return;
        // These words end the entry. In "a left join b" the first segment is "a left"; without
        // "left" here, that word would start a new path and replace a.
        static const QSet<QString> enders{
            QStringLiteral("join"),  QStringLiteral("left"),  QStringLiteral("right"), QStringLiteral("inner"),
            QStringLiteral("outer"), QStringLiteral("full"),  QStringLiteral("on"),    QStringLiteral("where"),
            QStringLiteral("limit"), QStringLiteral("group"), QStringLiteral("order"), QStringLiteral(";"),
        };
        QStringList path;
        qint64 previousEnd = -1;
        SQLStatementTokenizer words(text, options, QStringLiteral("(),;"));
        words.enumerateTokensWithBlock(
            [&](const QBTokenizerTokenPointer& token, quint64, bool& stop) {
                const QBRange wordRange = token->range();
                const QString word = text.mid(wordRange.location, wordRange.length).trimmed();
                const QString lower = word.toLower();
                if (lower == QLatin1String("as")) {
                    aliasSeen = true;
                    previousEnd = wordRange.end();
                    return;
                }
                // A word JOIN begins with is a JOIN still being typed.
                if (enders.contains(lower)
                    || (!aliasSeen && !lower.isEmpty() && QStringLiteral("join").startsWith(lower))) {
                    stop = true;
                    return;
                }
                // A word starting where the previous one ended extends the path, which gathers a
                // dotted name that arrives in several pieces. After a gap the path starts over.
                const bool adjacent = !path.isEmpty() && wordRange.location == previousEnd;
                if (!adjacent)
                    path.clear();
                // A doubled quote inside a quoted name ("q""t") reads as two
                // quoted words side by side: they are one name.
                if (adjacent && word.size() >= 2 && (word.front() == u'"' || word.front() == u'`')
                    && word.back() == word.front() && isQuotedWhole(path.last()) && path.last().back() == word.front()) {
                    path.last() += word;
                    previousEnd = wordRange.end();
                    return;
                }
                QStringList parts;
                // Dots inside a quoted name belong to it, so [a.b] stays one part while a.b
                // becomes two.
                if (isQuotedWhole(word)) {
                    parts = {word};
                } else {
                    parts = word.split(u'.');
                    // With "dbo" as first default schema, db..t splits into "db", "" and "t" and
                    // becomes db, dbo, t. Without a default schema the empty part is dropped
                    // below, leaving db, t.
                    if (parts.size() == 3 && parts[1].isEmpty() && !defaultSchemas.isEmpty()
                        && !defaultSchemas.first().isEmpty())
                        parts[1] = defaultSchemas.first();
                }
                for (const QString& part : std::as_const(parts)) {
                    const QString trimmed = part.trimmed();
                    if (!trimmed.isEmpty())
                        path.append(trimmed);
                }
                previousEnd = wordRange.end();
            },
            QBMakeRange(start, end - start));
        // The list exists by now, because the first token creates it before any segment can be
        // read.
        if (!path.isEmpty())
            result->append(MorrowQueryRangeTableResult(path, QString()));
    };

    Mode mode = Mode::None;
    qint64 depth = 0;
    // QBNotFound means that no table list is open; otherwise this is where the current entry
    // begins in the text.
    qint64 segmentStart = QBNotFound;
    bool first = true;
    bool ended = false;
    bool expectUpdateTarget = false;
    SQLStatementTokenizer tokenizer(text, options, QStringLiteral("(),*"));
    tokenizer.enumerateTokensWithBlock(
        [&](const QBTokenizerTokenPointer& token, quint64, bool& stop) {
            const QBRange wordRange = token->range();
            const QString lower = text.mid(wordRange.location, wordRange.length).trimmed().toLower();
            if (first) {
                first = false;
                if (lower == QLatin1String("select") || lower == QLatin1String("with")) {
                    mode = Mode::Select;
                } else if (lower == QLatin1String("update")) {
                    mode = Mode::Update;
                    expectUpdateTarget = true;
                } else {
                    stop = true;
                    return;
                }
                result.emplace();
                return;
            }
            // In "update s.t set x = 1" the target starts at 7 and SET at 11, so the segment 7 to
            // 11 gives the path s, t.
            if (mode == Mode::Update) {
                if (expectUpdateTarget) {
                    expectUpdateTarget = false;
                    segmentStart = wordRange.location;
                }
                if (lower == QLatin1String("set")) {
                    readSegment(segmentStart, wordRange.location);
                    segmentStart = QBNotFound;
                    ended = true;
                    stop = true;
                }
                return;
            }
            if (lower == QLatin1String(")")) {
                --depth;
                // A parenthesised subquery in the FROM list is passed over.
                if (segmentStart != QBNotFound)
                    segmentStart = wordRange.end();
                return;
            }
            if (lower == QLatin1String("(")) {
                ++depth;
                return;
            }
            // Tokens inside parentheses cannot open, split or end the list. In "with c as (select
            // * from a) select * from b" the inner FROM is skipped and only b is found.
            if (depth != 0)
                return;
            if (segmentStart == QBNotFound) {
                if (lower == QLatin1String("from"))
                    segmentStart = wordRange.end();
                return;
            }
            // Both words close one entry and open the next. A join's ON condition stays in the
            // segment, and readSegment stops at ON.
            if (lower == QLatin1String(",") || lower == QLatin1String("join")) {
                readSegment(segmentStart, wordRange.location);
                segmentStart = wordRange.end();
            } else if (lower == QLatin1String("where") || lower == QLatin1String("having")
                       || lower == QLatin1String("group") || lower == QLatin1String("order")
                       || lower == QLatin1String(";")) {
                readSegment(segmentStart, wordRange.location);
                segmentStart = QBNotFound;
                ended = true;
                stop = true;
            }
        },
        range);
    // Reads the entry still open when the tokens run out: a SELECT with no clause after its
    // tables, or an UPDATE whose SET has not been typed yet.
    if (result && !ended && segmentStart != QBNotFound)
        readSegment(segmentStart, text.size());
    return result;
}
