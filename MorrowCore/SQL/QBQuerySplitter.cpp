/*
 * Cuts a SQL script into statement records with ranges and line numbers, using the dialect's range
 * splitter. A full split runs doSplitQuery, then postProcessQueries, then calculateLineNumbers,
 * each working on the records the step before left. With a previous result and a position,
 * splitQueries keeps the records before the statement at that position and splits again from
 * there. Cancelling is shared state: an atomic flag that is read between steps, and the options of
 * the running split, which a lock guards.
 */
#include "QBQuerySplitter.h"

#include <QBCore/Extensions/StringCharacterCounting.h>
#include "SQL/SQLHighlighter.h"
#include "SQL/SQLSplitOptions.h"

#include <algorithm>

namespace {

// What "^\s*" matches: ASCII white space, the only kind the expression
// engine's \s knows without Unicode properties.
qint64 leadingWhitespaceLength(QStringView text)
{
    qint64 length = 0;
    while (length < text.size()) {
        const char16_t c = text.at(length).unicode();
        // The range from tab to carriage return is codes 9 to 13, so line feed, vertical tab and
        // form feed count too.
        if (c != u' ' && (c < u'\t' || c > u'\r'))
            break;
        ++length;
    }
    return length;
}

} // namespace

QBQuerySplitter::QBQuerySplitter(const SQLMetadataTokenizerOptionsPointer& options,
                                 const std::shared_ptr<MorrowDBC>& dbc)
    : m_options(options)
    , m_dbc(dbc)
{
}

QBQuerySplitter::~QBQuerySplitter() = default;

// The flag is set before the lock is taken, while doSplitQuery publishes its options and reads the
// flag under that lock. Whichever side comes second sees the other, so a cancel that lands just as
// a split starts is not lost.
void QBQuerySplitter::cancel()
{
    m_cancelled.store(true);
    if (m_options)
        m_options->setCancelled(true);
    std::lock_guard<std::mutex> guard(m_splitOptionsLock);
    if (m_splitOptions)
        m_splitOptions->setCancelled(true);
}

bool QBQuerySplitter::shouldRemoveWhitespace() const
{
    return !m_processingForQueryExecution;
}

QList<QBQueryDetailsPointer> QBQuerySplitter::doSplitQuery(const QString& fullText)
{
    // The cut keeps the start of the text, so ranges found in the shortened copy hold in the full
    // text as well.
    const QString text =
        !m_requiresFullSplit && fullText.size() > PartialSplitLength ? fullText.left(PartialSplitLength) : fullText;
    auto splitOptions = std::make_shared<SQLSplitOptions>();
    {
        std::lock_guard<std::mutex> guard(m_splitOptionsLock);
        m_splitOptions = splitOptions;
        if (m_cancelled.load())
            splitOptions->setCancelled(true);
    }
    // Ranges, so that each statement is copied once, as it is kept.
    const QList<QBRange> pieces = SQLHighlighter::splitRangesBySemiQuote(text, m_options, splitOptions.get());

    QList<QBQueryDetailsPointer> details;
    details.reserve(pieces.size());
    const bool removeWhitespace = shouldRemoveWhitespace();
    for (const QBRange& range : pieces) {
        // Leaving here returns a partial list; splitText and splitQueries test the flag again and
        // return an empty one instead.
        if (m_cancelled.load())
            break;
        const QStringView piece = QStringView(text).mid(range.location, range.length);
        qint64 location = range.location;
        qint64 length = range.length;
        QStringView statement = piece;
        if (removeWhitespace) {
            // The range loses only its leading white space, the text loses both ends. A piece "\n
            // SELECT 1 " at 10 with length 11 gives the range 12, length 9, and the 8 characters
            // "SELECT 1".
            const qint64 leading = leadingWhitespaceLength(piece);
            location += leading;
            length -= leading;
            statement = piece.trimmed();
        }
        // A piece of white space alone is dropped when trimming is on, but kept as a statement
        // when splitting for execution.
        if (!statement.isEmpty())
            details.append(QBQueryDetails::detailsWithQuery(statement.toString(), 0, QBMakeRange(location, length)));
    }
    return details;
}

void QBQuerySplitter::postProcessQueries(QList<QBQueryDetailsPointer>& details, const QString& text) const
{
    const qint64 textLength = text.size();
    for (const QBQueryDetailsPointer& statement : details) {
        const QBRange range = statement->queryRange();
        // The length test also keeps the look at the last character from reading before the text.
        // A statement that reaches the end has nothing to stretch over.
        if (range.length == 0 || range.end() >= textLength)
            continue;
        const QChar last = text.at(range.end() - 1);
        if (last == u' ' || last == u'\t' || last == u'\r' || last == u'\n')
            continue;
        qint64 end = range.end();
        // In "SELECT 1;  \nSELECT 2;" the first statement ends at 9, the blanks take it to 11 and
        // the line feed to 12. A CR is passed here, so a CRLF is taken whole.
        while (end < textLength && (text.at(end) == u' ' || text.at(end) == u'\t' || text.at(end) == u'\r'))
            ++end;
        if (end < textLength && text.at(end) == u'\n')
            ++end;
        if (end > range.end()) {
            statement->setQueryRange(QBMakeRange(range.location, end - range.location));
            statement->setTargetQuery(text.mid(range.location, end - range.location));
        }
    }
}

void QBQuerySplitter::calculateLineNumbers(QList<QBQueryDetailsPointer>& details) const
{
    calculateLineNumbers(details, m_queryToSplit);
}

// Needs the statements in ascending order: each count resumes where the last one stopped, so the
// text is not counted again from its start for each statement.
void QBQuerySplitter::calculateLineNumbers(QList<QBQueryDetailsPointer>& details, const QString& text)
{
    const qint64 textLength = text.size();
    qint64 counted = 0;
    quint64 line = 0;
    for (const QBQueryDetailsPointer& statement : details) {
        const qint64 start = std::min<qint64>(statement->queryRange().location, textLength);
        quint64 offset = line;
        if (start > counted)
            offset += QBString::lineEnds(text, QBMakeRange(counted, start - counted));
        // The line breaks at a statement's start count once, for it; a CR,
        // a CRLF and an LF each end a line (a script run from its file has
        // the file's line ends).
        qint64 position = start;
        while (position < textLength && (text.at(position) == u'\r' || text.at(position) == u'\n'))
            ++position;
        offset += quint64(QBString::lineEnds(text, QBMakeRange(start, position - start)));
        statement->setLineNumberOffset(offset);
        // Breaks at this statement's start are already in its offset; moving past them keeps the
        // next statement from adding them again.
        counted = std::max(counted, position);
        line = offset;
    }
}

QList<QBQueryDetailsPointer> QBQuerySplitter::splitText(const QString& text)
{
    QList<QBQueryDetailsPointer> details = doSplitQuery(text);
    postProcessQueries(details, text);
    calculateLineNumbers(details, text);
    if (m_cancelled.load())
        return {};
    return details;
}

QList<QBQueryDetailsPointer> QBQuerySplitter::splitQueries()
{
    return splitQueries(QBNotFound);
}

QList<QBQueryDetailsPointer> QBQuerySplitter::splitQueries(qint64 position)
{
    // The edited range starts out as 0, 0, which counts as an edit, so the previous result is
    // returned as it is only after a caller has set QBNotFound.
    if (m_previousMetadata && m_editedRange.location == QBNotFound)
        return *m_previousMetadata;
    const QString& script = m_queryToSplit;
    if (script.isEmpty())
        return {};
    const qint64 scriptLength = script.size();

    if (m_previousMetadata && !m_previousMetadata->isEmpty() && position != QBNotFound) {
        // The list is copied but the records are shared, so setting a range or text below also
        // changes the caller's records.
        QList<QBQueryDetailsPointer> previous = *m_previousMetadata;
        // The statement holding the position, its end included.
        qint64 anchor = -1;
        if (position != 0) {
            // Both searches rely on ascending ranges. With statements at 0 to 10 and 10 to 19,
            // position 10 finds the first, since its end is not less than 10.
            const auto holder = std::lower_bound(previous.cbegin(), previous.cend(), position,
                                                 [](const QBQueryDetailsPointer& statement, qint64 value) {
                                                     return statement->queryRange().end() < value;
                                                 });
            if (holder != previous.cend() && (*holder)->queryRange().location <= position)
                anchor = holder - previous.cbegin();
        }
        // Position 0 or a gap takes the statement before the next one. With statements at 2 to 10
        // and 15 to 20, position 12 gives the first. Past the last statement no anchor is found
        // and the whole script is split.
        if (anchor < 0) {
            const auto after = std::upper_bound(previous.cbegin(), previous.cend(), position,
                                                [](qint64 value, const QBQueryDetailsPointer& statement) {
                                                    return value < statement->queryRange().location;
                                                });
            if (after != previous.cend())
                anchor = std::max<qint64>(0, (after - previous.cbegin()) - 1);
        }
        if (anchor >= 0) {
            bool shortened = false;
            // After a deletion the anchor's old start can lie beyond the script; it steps back one
            // statement a round until its start fits.
            while (previous.at(anchor)->queryRange().location > scriptLength) {
                if (anchor == 0) {
                    const QBQueryDetailsPointer& first = previous.first();
                    first->setQueryRange(QBMakeRange(0, scriptLength));
                    first->setTargetQuery(script);
                    previous = {first};
                    m_previousMetadata = previous;
                    return previous;
                }
                previous.removeLast();
                anchor = std::min<qint64>(anchor - 1, previous.size() - 1);
                shortened = true;
            }
            if (shortened)
                m_previousMetadata = previous;

            const QBQueryDetailsPointer& anchored = previous.at(anchor);
            const QBRange anchorRange = anchored->queryRange();
            // The last statement already reached the script's end or beyond, so its record is
            // fitted to what is left without running the splitter. From 10 in a script of 25 the
            // length becomes 15.
            if (anchor == previous.size() - 1 && anchorRange.end() >= scriptLength) {
                anchored->setQueryRange(QBMakeRange(anchorRange.location, scriptLength - anchorRange.location));
                anchored->setTargetQuery(script.mid(anchorRange.location));
                return previous;
            }

            QString rest = script.mid(anchorRange.location);
            if (position < rest.size())
                rest.truncate(position);
            QList<QBQueryDetailsPointer> details = doSplitQuery(rest);
            postProcessQueries(details, rest);
            // The ranges count from the anchor's start and must be moved before lines are counted
            // in the whole script: 0, length 9, with the anchor at 10 becomes 10, length 9.
            for (const QBQueryDetailsPointer& statement : std::as_const(details)) {
                const QBRange range = statement->queryRange();
                statement->setQueryRange(QBMakeRange(range.location + anchorRange.location, range.length));
            }
            calculateLineNumbers(details, script);
            if (m_cancelled.load())
                return {};
            QList<QBQueryDetailsPointer> result = previous.mid(0, anchor);
            result.append(details);
            return result;
        }
    }
    return splitText(script);
}

void QBQuerySplitter::beginSplitQueries()
{
    beginSplitQueries(QBNotFound);
}

void QBQuerySplitter::beginSplitQueries(qint64 position)
{
    // Runs on the calling thread; the block is called with an empty list too, as after a cancelled
    // split.
    const QList<QBQueryDetailsPointer> details = splitQueries(position);
    if (m_completionBlock)
        m_completionBlock(details);
}
