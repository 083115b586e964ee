#pragma once

// The tokenizer's walk, as a template so that the library's splitters get
// each token's kind and range without a token object or an indirect call.

#include <MorrowCore/SQL/SQLMetadataTokenizer.h>
#include <MorrowCore/SQL/SQLParserTokenizerToken.h>
#include <MorrowCore/SQL/SQLTextScan.h>
#include <QBCore/Extensions/StringTrimmingAdditions.h>

#include <QChar>

#include <algorithm>
#include <array>

namespace SQLTokenizerWalk {

// The C library's classes; above 127 Unicode's white space and letters.
inline bool isWhitespace(char16_t c)
{
    if (c < 128)
        return c == u' ' || (c >= u'\t' && c <= u'\r');
    return QChar(c).isSpace();
}

inline bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

inline bool isLetter(char16_t c)
{
    if (c < 128)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    return QChar(c).isLetter();
}

inline bool isHexLetter(char16_t c)
{
    return (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The platform's newline set.
using QBString::isLineBreak;

// A digit after one of these starts a number.
inline bool startsNumberAfter(char16_t previous)
{
    switch (previous) {
    case 0:
    case u'(':
    case u'*':
    case u'+':
    case u',':
    case u'-':
    case u'.':
    case u'/':
    case u':':
    case u'=':
    case u'[':
    case u'\\':
        return true;
    default:
        return isWhitespace(previous);
    }
}

inline bool startsVariableAfter(char16_t previous)
{
    switch (previous) {
    case u'(':
    case u',':
    case u'-':
    case u'=':
    case u'+':
        return true;
    default:
        return isWhitespace(previous);
    }
}

inline bool continuesVariable(char16_t c)
{
    return isLetter(c) || isDigit(c) || c == u'@' || c == u'_';
}

// A character that can be inside a name, so that a letter before it ends a
// longer word rather than standing alone.
inline bool continuesName(char16_t c)
{
    return isLetter(c) || isDigit(c) || c == u'_' || c == u'$';
}

// A dollar-quote tag's name as PostgreSQL reads it: an ASCII letter, "_" or
// any non-ASCII character first, digits too after that.
inline bool startsDollarTag(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c >= 0x80;
}

inline bool continuesDollarTag(char16_t c)
{
    return startsDollarTag(c) || isDigit(c);
}

// Whether the word at p is REM or REMARK (any case) and nothing longer:
// REMAINING_QTY at a line start is a name, not a remark.
inline bool isOracleRemark(const char16_t* text, qint64 p, qint64 length)
{
    qint64 end = p;
    while (end < length && (isLetter(text[end]) || isDigit(text[end]) || text[end] == u'_' || text[end] == u'$' ||
                            text[end] == u'#'))
        ++end;
    const QStringView word(text + p, end - p);
    return word.compare(u"REM", Qt::CaseInsensitive) == 0 || word.compare(u"REMARK", Qt::CaseInsensitive) == 0;
}

} // namespace SQLTokenizerWalk

template <typename Emit>
void SQLMetadataTokenizer::walk(QBRange range, Emit&& emit)
{
    using namespace SQLTokenizerWalk;

    const qint64 textLength = m_stringToParse.size();
    if (textLength == 0 || range.length <= 0 || range.location < 0 || range.location >= textLength)
        return;
    const qint64 start = range.location;
    const qint64 end = range.length > textLength - start ? textLength : start + range.length;
    const char16_t* text = reinterpret_cast<const char16_t*>(m_stringToParse.utf16());

    SQLMetadataTokenizerOptions* options = m_options ? &*m_options : nullptr;
    const bool hashComments = options && options->hashMarksAreComments();
    const bool nested = options && options->allowNestedMultilineComments();
    const bool variables = options && options->includeMSSQLVariables();
    const bool slashSlash = options && options->includeSlashSlashComment();
    const bool dashNeedsSpace = options && options->singleLineCommentsRequireSpace();
    const bool backslashEscapes = options && options->backslashEscapesInStrings();
    const bool postgres = options && options->isPostgres();
    const bool oracle = options && options->isOracle();
    const bool dollarQuotes = m_readsDollarQuotes;
    const bool numbers = m_readsNumbers;
    const qint64 stopIndex = options ? options->stopPreParserAtIndex() : QBNotFound;

    // Characters that can start something in unknown text under these
    // options; every other character just extends the unknown token.
    const SQLTextScan::CharacterSet interesting =
        SQLTextScan::CharacterSet::unknownTextStarts(variables, hashComments, oracle, dollarQuotes, numbers);

    // The current token is only its kind and location until it is delivered.
    quint64 tokenKind = SQLParsingStateUnknown;
    qint64 tokenLocation = start;
    quint64 state = SQLParsingStateUnknown;
    qint64 skip = 0;
    qint64 depth = 0;
    qint64 backslashes = 0;
    // Whether the single-quoted string being read takes backslash escapes.
    bool stringEscapes = backslashEscapes;
    bool hexadecimal = false;
    bool consumerStopped = false;
    // Where the step being taken must stop reading (see the loop below).
    qint64 limit = end;

    auto deliver = [&](quint64 kind, qint64 location, qint64 length) {
        if (consumerStopped || length <= 0 || location < start || location + length > end)
            return;
        if (emit(kind, location, length)) {
            consumerStopped = true;
            if (options)
                options->setCancelled(true);
        }
    };
    // Finishes the current token before p and starts one of the new kind at p.
    auto startAt = [&](qint64 p, quint64 kind) {
        deliver(tokenKind, tokenLocation, p - tokenLocation);
        tokenKind = kind;
        tokenLocation = p;
        state = kind;
    };
    // Closes the current token with the character at p; unknown text follows.
    auto closeThrough = [&](qint64 p) {
        deliver(tokenKind, tokenLocation, p + 1 - tokenLocation);
        tokenKind = SQLParsingStateUnknown;
        tokenLocation = p + 1;
        state = SQLParsingStateUnknown;
    };
    // A string's body from q on, read ahead to its closing quote or the
    // step's limit: closed, it is delivered and unknown text follows. The
    // answer is the position after what was read.
    auto readString = [&](qint64 q) {
        // An odd run of backslashes escapes the quote, where the dialect
        // has backslash escapes at all.
        const bool single = state == SQLParsingStateSingleQuoteString;
        const char16_t quote = single ? u'\'' : u'"';
        const bool escapes = single ? stringEscapes : backslashEscapes;
        const char16_t escape = escapes ? u'\\' : quote;
        while (q < limit) {
            const char16_t c = text[q];
            if (c == quote) {
                const bool escaped = backslashes % 2 != 0;
                backslashes = 0;
                if (!escaped) {
                    closeThrough(q);
                    return q + 1;
                }
                ++q;
            } else if (c == u'\\' && escapes) {
                ++backslashes;
                ++q;
            } else {
                backslashes = 0;
                q = SQLTextScan::findEither(text, q + 1, limit, quote, escape);
            }
        }
        return q;
    };
    // A line comment's rest from q on, the same way: it ends with its line
    // feed or a lone carriage return.
    auto readLineComment = [&](qint64 q) {
        while (q < limit) {
            const char16_t c = text[q];
            if (c == u'\n' || (c == u'\r' && (q + 1 >= end || text[q + 1] != u'\n'))) {
                closeThrough(q);
                return q + 1;
            }
            q = c == u'\r' ? q + 1 : SQLTextScan::findEither(text, q + 1, limit, u'\n', u'\r');
        }
        return q;
    };
    // A quoted name runs to its closing quote, as the server reads it: a
    // doubled one stands for one inside the name, and tabs and line breaks
    // are characters of the name. Unclosed, it runs to the range's end.
    auto readQuotedName = [&](qint64 p, char16_t closing, quint64 kind) {
        startAt(p, kind);
        for (qint64 q = p + 1; q < end; ++q) {
            if (text[q] != closing)
                continue;
            if (q + 1 < end && text[q + 1] == closing) {
                ++q;
                continue;
            }
            closeThrough(q);
            skip = q + 1;
            return;
        }
    };
    // A "$" that opens a dollar quote: "$$" or "$name$", not behind a name
    // character or another "$" ("a$$" is a name, "$1" a parameter). The
    // body is read ahead to the same tag; unclosed, it runs to the range's end.
    auto readDollarQuote = [&](char16_t previous, qint64 p) {
        if (continuesDollarTag(previous) || previous == u'$')
            return;
        qint64 q = p + 1;
        if (q < end && text[q] != u'$') {
            if (!startsDollarTag(text[q]))
                return;
            while (++q < end && continuesDollarTag(text[q])) {
            }
        }
        if (q >= end || text[q] != u'$')
            return;
        const qint64 bodyStart = q + 1;
        const QStringView tag(text + p, bodyStart - p);
        startAt(p, SQLParsingStateDollarQuoted);
        // The tag's next occurrence, found by its "$".
        for (qint64 closing = bodyStart; end - closing >= tag.size(); ++closing) {
            closing = SQLTextScan::findEither(text, closing, end - tag.size() + 1, u'$', u'$');
            if (end - closing < tag.size())
                break;
            if (QStringView(text + closing, tag.size()) == tag) {
                closeThrough(closing + tag.size() - 1);
                skip = closing + tag.size();
                break;
            }
        }
    };
    // Oracle's alternative quote q'[…]' (nq'…' too), read ahead to its
    // closing delimiter and quote, the prefix included: quotes inside it
    // start nothing. False when the quote at p opens no such literal.
    auto readAlternativeQuote = [&](qint64 p) {
        if (p < 1 || (text[p - 1] != u'q' && text[p - 1] != u'Q') || p - 1 < tokenLocation)
            return false;
        qint64 prefix = p - 1;
        if (prefix > start && (text[prefix - 1] == u'n' || text[prefix - 1] == u'N') && prefix - 1 >= tokenLocation)
            --prefix;
        if (prefix > start && continuesName(text[prefix - 1]))
            return false;
        if (p + 1 >= end || isWhitespace(text[p + 1]))
            return false;
        const char16_t open = text[p + 1];
        const char16_t close = open == u'[' ? u']' : open == u'{' ? u'}' : open == u'(' ? u')' : open == u'<' ? u'>' : open;
        for (qint64 q = p + 2; q + 1 < end; ++q) {
            if (text[q] == close && text[q + 1] == u'\'') {
                startAt(prefix, SQLParsingStateSingleQuoteString);
                closeThrough(q + 1);
                skip = q + 2;
                return true;
            }
        }
        return false;
    };
    // The unknown state: what the character at p starts, if anything.
    auto unknownState = [&](char16_t previous, char16_t current, char16_t next, qint64 p) {
        if (!interesting.contains(current))
            return;
        if (current == u'[') {
            readQuotedName(p, u']', SQLParsingStateSquareBracketQuoted);
        } else if (current == u'`') {
            readQuotedName(p, u'`', SQLParsingStateBacktickQuoted);
        } else if (current == u'"') {
            startAt(p, SQLParsingStateDoubleQuoteString);
            skip = readString(p + 1);
        } else if (current == u'\'' && oracle && readAlternativeQuote(p)) {
            return;
        } else if (current == u'\'') {
            // An N prefix belongs to the string.
            if ((previous == u'N' || previous == u'n') && p - 1 >= tokenLocation)
                startAt(p - 1, SQLParsingStateSingleQuoteString);
            else
                startAt(p, SQLParsingStateSingleQuoteString);
            // PostgreSQL reads backslash escapes in an E'...' string only; a
            // doubled quote goes on in the same string.
            if (previous != u'\'') {
                const bool escapePrefix = (previous == u'E' || previous == u'e') && !(p >= 2 && continuesName(text[p - 2]));
                stringEscapes = backslashEscapes || (postgres && escapePrefix);
            }
            skip = readString(p + 1);
        } else if (current == u'$' && dollarQuotes) {
            readDollarQuote(previous, p);
        } else if (current == u'@' && variables && (p == 0 || startsVariableAfter(previous))) {
            startAt(p, SQLParsingStateVariable);
        } else if (numbers && isDigit(current) && startsNumberAfter(previous)) {
            startAt(p, SQLParsingStateNumeric);
            hexadecimal = false;
        } else if (current == u'/' && next == u'*') {
            startAt(p, SQLParsingStateMultiLineComment);
            ++depth;
            skip = p + 2;
        } else if (current == u'-' && next == u'-') {
            const bool textFollows = p + 2 < textLength && text[p + 2] != 0 && !isWhitespace(text[p + 2]);
            if (!(dashNeedsSpace && textFollows)) {
                startAt(p, SQLParsingStateSingleLineCommentDashDash);
                skip = readLineComment(p + 1);
            }
        } else if (current == u'/' && next == u'/' && slashSlash) {
            startAt(p, SQLParsingStateSingleLineCommentSlashSlash);
            skip = readLineComment(p + 1);
        } else if (current == u'#' && hashComments && (!oracle || p == 0 || isLineBreak(text[p - 1]))) {
            // In Oracle "#" is a name character (EMP#); only a line that
            // starts with it is a comment.
            startAt(p, SQLParsingStateSingleLineCommentDashDash);
            skip = readLineComment(p + 1);
        } else if (oracle && (current == u'R' || current == u'r') && (next == u'E' || next == u'e')
                   && (p == 0 || text[p - 1] == u'\n' || text[p - 1] == u'\r') && isOracleRemark(text, p, textLength)) {
            // A REM line is a comment without its line break.
            deliver(tokenKind, tokenLocation, p - tokenLocation);
            qint64 lineEnd = p + 3;
            while (lineEnd < textLength && !isLineBreak(text[lineEnd]))
                ++lineEnd;
            deliver(SQLParsingStateSingleLineCommentDashDash, p, lineEnd - p);
            tokenKind = SQLParsingStateUnknown;
            tokenLocation = lineEnd;
            skip = lineEnd;
        }
    };

    qint64 p = start;
    while (p < end) {
        if (options && (options->cancelled() || p == stopIndex))
            break;
        // Positions before the current token or the skip position are not
        // looked at; a stop position among them still stops the walk.
        const qint64 resume = std::max(tokenLocation, skip);
        if (p < resume) {
            p = (stopIndex > p && stopIndex < resume) ? stopIndex : resume;
            continue;
        }
        // Runs inside a token end at the stop position and, so that a cancel
        // is seen, after at most a chunk of characters.
        limit = std::min(end, p + 65536);
        if (stopIndex > p && stopIndex < limit)
            limit = stopIndex;

        const char16_t current = text[p];
        const char16_t previous = p > start ? text[p - 1] : char16_t(0);
        const char16_t next = p + 1 < end ? text[p + 1] : char16_t(0);

        switch (state) {
        case SQLParsingStateUnknown:
            if (!interesting.contains(current)) {
                p = interesting.find(text, p + 1, limit);
                continue;
            }
            unknownState(previous, current, next, p);
            break;

        case SQLParsingStateSingleLineCommentDashDash:
        case SQLParsingStateSingleLineCommentSlashSlash:
            // Only a comment longer than a step is still open here.
            p = readLineComment(p);
            if (consumerStopped)
                return;
            continue;

        case SQLParsingStateMultiLineComment:
            if (current == u'/' && next == u'*' && nested) {
                ++depth;
                skip = p + 2;
            } else if (current == u'*' && next == u'/') {
                --depth;
                skip = p + 2;
                if (!nested || depth == 0) {
                    deliver(tokenKind, tokenLocation, p + 2 - tokenLocation);
                    tokenKind = SQLParsingStateUnknown;
                    tokenLocation = p + 2;
                    state = SQLParsingStateUnknown;
                }
            } else {
                p = SQLTextScan::findEither(text, p + 1, limit, u'*', u'/');
                continue;
            }
            break;

        case SQLParsingStateSingleQuoteString:
        case SQLParsingStateDoubleQuoteString:
            p = readString(p);
            if (consumerStopped)
                return;
            continue;

        case SQLParsingStateVariable:
            if (!continuesVariable(current)) {
                startAt(p, SQLParsingStateUnknown);
                unknownState(previous, current, next, p);
            }
            break;

        case SQLParsingStateNumeric:
            if (current == u'x' && p == tokenLocation + 1 && (isDigit(next) || next == 0 || isHexLetter(next))) {
                hexadecimal = true;
            } else if (!isDigit(current) && !(hexadecimal && isHexLetter(current))) {
                // The character that ends it is read as in unknown text, so
                // the dialect's comment rules hold right after a number too.
                startAt(p, SQLParsingStateUnknown);
                unknownState(previous, current, next, p);
            } else {
                // The rest of its digits at once; an "x" right after the
                // first is looked at on its own.
                qint64 q = p + 1;
                while (q < limit && (isDigit(text[q]) || (hexadecimal && isHexLetter(text[q]))))
                    ++q;
                p = q;
                continue;
            }
            break;

        default:
            // An unclosed quoted name or dollar quote runs to the end.
            p = limit;
            continue;
        }
        if (consumerStopped)
            return;
        ++p;
    }

    if (consumerStopped || (options && options->cancelled()))
        return;
    deliver(tokenKind, tokenLocation, end - tokenLocation);
}
