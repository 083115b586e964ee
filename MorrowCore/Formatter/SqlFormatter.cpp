/*
 * Cuts SQL text into typed tokens. tokenize walks the string from the front and asks nextToken
 * what the remainder starts with; nextToken tries the kinds of token in a fixed order, and the
 * first that fits wins. Literals go through hand-written scanners, most other kinds through
 * regular expressions built once from the word lists at the end. Token values are unchanged pieces
 * of the input, so joined together they give it back. A cache on the formatter, keyed by the next
 * few characters, spares repeated matching, and texts that may open a quote are kept out of it.
 */
#include "Formatter/SqlFormatter.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

// Builds one regular expression group that matches any of the texts literally. The list is taken
// by value because it is reordered and escaped here, while callers pass the shared static lists.
QString alternation(QStringList words, bool longestFirst)
{
    // A regular expression takes the first alternative that fits, not the longest: with "<" ahead
    // of "<=", the text "<=" would be read as two tokens. The sort runs before escaping, so that
    // added backslashes do not count towards the length.
    if (longestFirst) {
        std::stable_sort(words.begin(), words.end(),
                         [](const QString& a, const QString& b) { return a.size() > b.size(); });
    }
    for (QString& word : words)
        word = QRegularExpression::escape(word);
    return QLatin1Char('(') + words.join(QLatin1Char('|')) + QLatin1Char(')');
}

QRegularExpression compiled(const QString& pattern, bool caseInsensitive)
{
    // With Unicode properties \s also covers white space outside ASCII, so a no-break space
    // separates words as a plain one does.
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (caseInsensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    QRegularExpression expression(pattern, options);
    // A broken pattern is reported and still returned; matchAtStart then answers no value for it,
    // so the other kinds of token go on working.
    if (!expression.isValid()) {
        std::printf("Regex error: %s\n", qPrintable(expression.errorString()));
        std::fflush(stdout);
    }
    return expression;
}

// The word lists never change, so every formatter shares one compiled set.
struct Patterns {
    // These patterns are anchored at the start and hold the token's text in capture group 1, the
    // group matchAtStart returns. Conditions on what follows are lookaheads, so the following
    // character is not consumed and begins the next token.
    QRegularExpression whitespace;
    QRegularExpression nullSafe;
    QRegularExpression atVariable;
    QRegularExpression colonVariable;
    QRegularExpression number;
    QRegularExpression boundary;
    QRegularExpression reservedToplevel;
    QRegularExpression reservedNewline;
    QRegularExpression reserved;
    QRegularExpression function;
    QRegularExpression word;

    Patterns()
    {
        const QString boundaries = alternation(SqlFormatter::boundaryTexts(), true);
        // A keyword must be followed by the end of the text, white space or a boundary text. This
        // keeps "FROM" from matching in "FROM_DAYS", since the underscore is not a boundary.
        const QString boundaryAhead = QStringLiteral("(?=$|\\s|") + boundaries + QLatin1Char(')');
        // Numbers and plain words end at a quote as well, so the quote starts a token of its own.
        const QString quoteOrBoundaryAhead = QStringLiteral("(?=$|\\s|[\"'`]|") + boundaries + QLatin1Char(')');
        whitespace = compiled(QStringLiteral("^(\\s+)"), false);
        // The words may be separated by any run of white space, line breaks included, and the
        // whole phrase becomes one token.
        nullSafe = compiled(QStringLiteral("^((?i:is\\s+not\\s+distinct\\s+from)|(?i:is\\s+distinct\\s+from))")
                                + boundaryAhead,
                            false);
        atVariable = compiled(QStringLiteral("^(@[a-zA-Z0-9\\._\\$]+)"), false);
        // A second colon is not in the character set, so "::" is no variable and is left to the
        // boundary pattern: "a::int" gives "a", "::" and "int".
        colonVariable = compiled(QStringLiteral("^(:[a-zA-Z0-9\\._\\$]+)"), false);
        // The lookahead decides between the alternatives: in "0x1F" the first one takes "0", fails
        // at "x", and the hexadecimal one matches the whole. "1abc" fits none of them and ends up
        // as a word.
        number = compiled(QStringLiteral("^([0-9]+(?:\\.[0-9]+)?|0x[0-9a-fA-F]+|0b[01]+)") + quoteOrBoundaryAhead,
                          false);
        boundary = compiled(QStringLiteral("^(") + boundaries + QLatin1Char(')'), false);
        // The list's own order is used here, so a phrase must come before a shorter entry it
        // begins with.
        reservedToplevel = compiled(QStringLiteral("^(") + alternation(SqlFormatter::reservedToplevelWords(), false)
                                        + QLatin1Char(')') + boundaryAhead,
                                    true);
        reservedNewline = compiled(QStringLiteral("^(") + alternation(SqlFormatter::reservedNewlineWords(), false)
                                       + QLatin1Char(')') + boundaryAhead,
                                   true);
        // Longest first is needed because "ON" is listed before "ON UPDATE" and would match first,
        // a space being enough to end it.
        reserved = compiled(QStringLiteral("^(") + alternation(SqlFormatter::reservedWords(), true) + QLatin1Char(')')
                                + boundaryAhead,
                            true);
        // A function name counts only before an opening parenthesis, with or without space
        // between. That lookahead also makes the order harmless: for "ATAN2(", "ATAN" fails at the
        // "2" and "ATAN2" is tried later.
        function = compiled(QStringLiteral("^(") + alternation(SqlFormatter::functionWords(), false)
                                + QStringLiteral(")(?=\\s*\\()"),
                            true);
        // The shortest run up to white space, a quote or a boundary. It may be empty when the text
        // starts with a quote that is not closed; tokenize relies on that to notice it is stuck.
        // Square brackets do not end a word, so "a[1]" stays whole.
        word = compiled(QStringLiteral("^(.*?)") + quoteOrBoundaryAhead, false);
    }
};

const Patterns& patterns()
{
    // A static local is initialized once even when several threads arrive together, and it is
    // read-only afterwards.
    static const Patterns shared;
    return shared;
}

// The first capture group of a match at the very start, or no value.
std::optional<QString> matchAtStart(const QRegularExpression& expression, QStringView text)
{
    if (!expression.isValid())
        return std::nullopt;
    const QRegularExpressionMatch match = expression.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

// The quoted text at the start, its delimiters and doubled delimiters
// included; no value when it is not closed. A backslash escapes the next
// character only where the dialect says so.
std::optional<QString> quotedString(QStringView text, bool backslashEscapesInQuotes)
{
    // The shortest closed literal is two delimiters, as in ''.
    if (text.size() < 2)
        return std::nullopt;
    const QChar open = text.at(0);
    const QChar close = open == QLatin1Char('[') ? QLatin1Char(']') : open;
    // Inside square brackets and backticks a backslash is an ordinary character whatever the
    // dialect, so the flag has no effect on them.
    const bool backslashEscapes = open != QLatin1Char('[') && open != QLatin1Char('`') && backslashEscapesInQuotes;
    qsizetype i = 1;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == close) {
            // A doubled delimiter is content. In 'it''s' the pair at 3 and 4 is skipped, and the
            // quote at 6 closes the literal at a length of 7. For a bracketed name the doubled
            // text is "]]".
            if (i + 1 < text.size() && text.at(i + 1) == close) {
                i += 2;
                continue;
            }
            return text.left(i + 1).toString();
        }
        // In 'a\'b' the backslash at 2 carries the scan to 4, and the quote at 5 closes. Without
        // escapes the quote at 3 would close, leaving b' behind. A backslash as the very last
        // character moves past the end, so the literal counts as not closed.
        if (backslashEscapes && c == QLatin1Char('\\')) {
            i += 2;
            continue;
        }
        ++i;
    }
    return std::nullopt;
}

bool isQuoteDelimiter(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`');
}

// A tag may not begin with a digit, which keeps a parameter such as $1 from being read as the
// start of a quote.
bool isDollarTagCharacter(QChar c, bool first)
{
    return c == QLatin1Char('_') || (c.isLetter() && c.unicode() < 128) || (!first && c.isDigit());
}

// A PostgreSQL dollar quote at the start ("$$ … $$", "$tag$ … $tag$"),
// both tags included; no value when it is not one or not closed.
std::optional<QString> dollarQuotedString(QStringView text)
{
    // Starts after the opening dollar sign, which the caller has checked. For "$$" the loop stops
    // at once and the tag is empty.
    qsizetype end = 1;
    while (end < text.size() && isDollarTagCharacter(text.at(end), end == 1))
        ++end;
    if (end >= text.size() || text.at(end) != QLatin1Char('$'))
        return std::nullopt;
    // Both dollar signs belong to the tag. In "$f$ x $f$" the tag has length 3, the search from 3
    // finds it again at 6, and the token is 9 characters long. A "$$" in the body does not end it,
    // because the same tag is searched for.
    const QStringView tag = text.left(end + 1);
    const qsizetype closing = text.indexOf(tag, end + 1);
    if (closing < 0)
        return std::nullopt;
    return text.left(closing + tag.size()).toString();
}

// An Oracle alternative quote at the start: q'[…]', q'{…}', q'(…)', q'<…>'
// or q'x…x' with any other delimiter, the "q'" included.
std::optional<QString> alternativeQuotedString(QStringView text)
{
    // The shortest form is q'[]', five characters. The text must start at the q, so for an nq''
    // literal the caller passes it without the leading n.
    if (text.size() < 5)
        return std::nullopt;
    const QChar open = text.at(2);
    // White space is no delimiter; the q is then read as a word and the quote after it on its own.
    if (open.isSpace())
        return std::nullopt;
    QChar close = open;
    if (open == QLatin1Char('['))
        close = QLatin1Char(']');
    else if (open == QLatin1Char('{'))
        close = QLatin1Char('}');
    else if (open == QLatin1Char('('))
        close = QLatin1Char(')');
    else if (open == QLatin1Char('<'))
        close = QLatin1Char('>');
    // A quote closes the literal only directly after the closing delimiter. In q'[it's]' the quote
    // at 5 follows a "t" and is content; the "]" at 7 with the quote at 8 ends the token at length
    // 9.
    for (qsizetype i = 3; i + 1 < text.size(); ++i) {
        if (text.at(i) == close && text.at(i + 1) == QLatin1Char('\''))
            return text.left(i + 2).toString();
    }
    return std::nullopt;
}

} // namespace

SqlFormatter::SqlFormatter(const QString& tabString)
    : m_tabCharacter(tabString)
{
    // Compiles the shared patterns now if no formatter has done so yet, so the first call to
    // tokenize does not bear that cost.
    patterns();
}

// Reads one token from the start of the text, which must not be empty. The order of the tests
// matters, since many texts fit several kinds. A literal that is not closed gives no token at its
// test and falls through to the later ones. The previous token may be null and serves just to
// recognize a dot.
SqlFormatter::Token SqlFormatter::nextToken(QStringView text, const Token* previous) const
{
    const Patterns& p = patterns();
    const QChar first = text.at(0);

    // A literal's prefix belongs to it, as it was typed: N'', X'', B'',
    // E'' (which always reads backslash escapes), U&'' and Oracle's q'[…]'.
    if (text.size() >= 2) {
        const QChar upper = first.toUpper();
        const QChar second = text.at(1);
        // The prefix is cut off before the scan and put back in front of the result, so the
        // token's length still equals the text consumed.
        if (second == QLatin1Char('\'')) {
            if (upper == QLatin1Char('N') || upper == QLatin1Char('X') || upper == QLatin1Char('B')
                || upper == QLatin1Char('E')) {
                if (const auto quoted = quotedString(text.mid(1), m_backslashEscapes || upper == QLatin1Char('E')))
                    return {TOKEN_TYPE_QUOTE, QString(first) + *quoted};
            }
        }
        if (upper == QLatin1Char('Q') && second == QLatin1Char('\'')) {
            if (const auto quoted = alternativeQuotedString(text))
                return {TOKEN_TYPE_QUOTE, *quoted};
        }
        if (upper == QLatin1Char('N') && second.toUpper() == QLatin1Char('Q') && text.size() >= 3
            && text.at(2) == QLatin1Char('\'')) {
            if (const auto quoted = alternativeQuotedString(text.mid(1)))
                return {TOKEN_TYPE_QUOTE, QString(first) + *quoted};
        }
        // Backslash escapes are switched off here whatever the dialect, because in this form the
        // backslash introduces a Unicode code point and does not protect a quote. The
        // double-quoted form is a name, and so gets the type of the other quoted names.
        if (upper == QLatin1Char('U') && second == QLatin1Char('&') && text.size() >= 3
            && (text.at(2) == QLatin1Char('\'') || text.at(2) == QLatin1Char('"'))) {
            if (const auto quoted = quotedString(text.mid(2), false))
                return {text.at(2) == QLatin1Char('"') ? TOKEN_TYPE_BACKTICK_QUOTE : TOKEN_TYPE_QUOTE,
                        text.left(2).toString() + *quoted};
        }
    }
    // Must come before the word pattern, which would otherwise cut the quoted body into words,
    // keywords and line breaks.
    if (first == QLatin1Char('$')) {
        if (const auto quoted = dollarQuotedString(text))
            return {TOKEN_TYPE_QUOTE, *quoted};
    }

    // The whole run of white space becomes one token, however many spaces and line breaks it
    // holds.
    if (const auto space = matchAtStart(p.whitespace, text))
        return {TOKEN_TYPE_WHITESPACE, *space};

    // Tested before the boundaries, as "-" is one of them and would split "--" in two. The line
    // break is left out of the comment and is read as white space next.
    if (first == QLatin1Char('#') || text.startsWith(u"--")) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'));
        return {TOKEN_TYPE_COMMENT, (end < 0 ? text : text.left(end)).toString()};
    }
    if (text.startsWith(u"/*")) {
        const qsizetype end = text.indexOf(u"*/", 1);
        // A block comment that is not closed takes the rest of the text, so its words are not
        // taken for SQL.
        return {TOKEN_TYPE_BLOCK_COMMENT, (end < 0 ? text : text.left(end + 2)).toString()};
    }

    // Has to precede the keyword lists: read word by word, "IS DISTINCT FROM" would end in the
    // top-level keyword "FROM", as if a new clause began.
    if (const auto nullSafe = matchAtStart(p.nullSafe, text))
        return {TOKEN_TYPE_RESERVED, *nullSafe};

    // Backticks and square brackets give a name. Double quotes share the type of single-quoted
    // strings here, unlike the U& form above.
    if (isQuoteDelimiter(first) || first == QLatin1Char('[')) {
        if (const auto quoted = quotedString(text, m_backslashEscapes)) {
            const bool isName = first == QLatin1Char('`') || first == QLatin1Char('[');
            return {isName ? TOKEN_TYPE_BACKTICK_QUOTE : TOKEN_TYPE_QUOTE, *quoted};
        }
    }

    // A variable's name may itself be quoted, as in @"my var", and the sign stays part of the
    // token. A lone ":" gets past both branches and becomes a boundary.
    if ((first == QLatin1Char('@') || first == QLatin1Char(':')) && text.size() >= 2) {
        if (isQuoteDelimiter(text.at(1))) {
            if (const auto quoted = quotedString(text.mid(1), m_backslashEscapes))
                return {TOKEN_TYPE_VARIABLE, QString(first) + *quoted};
        } else if (const auto variable =
                       matchAtStart(first == QLatin1Char('@') ? p.atVariable : p.colonVariable, text)) {
            return {TOKEN_TYPE_VARIABLE, *variable};
        }
    }

    // Numbers come before boundaries and words. A sign is not part of the number: "-5" gives the
    // boundary "-" and then "5".
    if (const auto number = matchAtStart(p.number, text))
        return {TOKEN_TYPE_NUMBER, *number};

    // This leaves operators and punctuation as tokens of their own, the longest text first: "->>"
    // is one token and not "-", ">" and ">".
    if (const auto boundary = matchAtStart(p.boundary, text))
        return {TOKEN_TYPE_BOUNDARY, *boundary};

    // Right after a dot the keyword lists are passed over, so the "from" in "t.from" is read as a
    // column's word and not as a clause. Top-level words are tried before the general ones because
    // "ALTER TABLE" and "DELETE FROM" begin with "ALTER" and "DELETE", which are in the general
    // list.
    if (!previous || previous->value != QLatin1String(".")) {
        if (const auto keyword = matchAtStart(p.reservedToplevel, text))
            return {TOKEN_TYPE_RESERVED_TOPLEVEL, *keyword};
        if (const auto keyword = matchAtStart(p.reservedNewline, text))
            return {TOKEN_TYPE_RESERVED_NEWLINE, *keyword};
        if (const auto keyword = matchAtStart(p.reserved, text))
            return {TOKEN_TYPE_RESERVED, *keyword};
    }

    // Comes after the joins, so "LEFT JOIN" is already taken and "LEFT(" arrives here. Without a
    // parenthesis, "date" in a column list goes on to be a plain word. The test also applies after
    // a dot.
    if (const auto function = matchAtStart(p.function, text))
        return {TOKEN_TYPE_RESERVED, *function};

    // Catches whatever is left, and can give an empty word, for instance at a quote that is not
    // closed.
    if (const auto word = matchAtStart(p.word, text))
        return {TOKEN_TYPE_WORD, *word};

    // Reached when even the word pattern gives no match, as when it failed to compile; the rest of
    // the text then becomes one token.
    return {TOKEN_TYPE_ERROR, text.toString()};
}

// Reads the string from front to back until it is used up or a step makes no progress. It fills
// the formatter's cache and counters without a lock, so calls on one formatter must not overlap.
QList<SqlFormatter::Token> SqlFormatter::tokenize(const QString& string)
{
    QList<Token> tokens;
    const qsizetype length = string.size();
    qsizetype position = 0;
    // One more than the whole length, so the check for lack of progress lets the first step
    // through.
    qsizetype lastLength = length + 1;
    const Token* previous = nullptr;
    while (position < length) {
        const qsizetype remaining = length - position;
        const QStringView rest = QStringView(string).mid(position);
        // The previous step consumed nothing: the rest cannot be read on.
        if (remaining >= lastLength) {
            // For "a 'b" the tokens are "a", a space and an empty word at the open quote. The
            // position stays at 2, the remaining length is 2 again, and "'b" is added as an error
            // token. This is what keeps an empty token from looping without end.
            tokens.append({TOKEN_TYPE_ERROR, rest.toString()});
            return tokens;
        }
        // Near the end of the string the key is simply the whole remainder, so it may be shorter
        // than the limit.
        const QString key = rest.left(maxCacheKeySize).toString();
        Token token;
        const auto cached = m_tokenCache.constFind(key);
        if (cached != m_tokenCache.constEnd()) {
            token = *cached;
            ++m_cacheHits;
        } else {
            // Matching sees the full remainder, not just the key, since a literal or comment can
            // run far beyond it.
            token = nextToken(rest, previous);
            ++m_cacheMisses;
            // A quote may close beyond the key: what the key's text starts
            // depends on the rest, so it is not kept.
            const bool mayOpenQuote = key.startsWith(QLatin1Char('$')) || key.left(3).contains(QLatin1Char('\''))
                                      || key.left(3).contains(QLatin1Char('"'))
                                      || key.left(2).contains(QLatin1Char('`'))
                                      || key.startsWith(QLatin1Char('['));
            // A token as long as the key may have continued beyond it, so the key does not settle
            // what it is. The quote test looks at three characters because a prefix such as U& or
            // nq puts the quote in third place. It also keeps out tokens whose reading depends on
            // the backslash setting, so changing that setting does not make cached ones stale.
            if (token.value.size() < maxCacheKeySize && !mayOpenQuote)
                m_tokenCache.insert(key, token);
        }
        tokens.append(token);
        // Stored before the position moves, so the next round compares its remainder with this
        // one.
        lastLength = remaining;
        if (remaining < token.value.size())
            break;
        position += token.value.size();
        // The pointer leads into the list and may dangle once another token is appended. It is
        // used before the next append and set anew after it, an order that must be kept.
        previous = &tokens.constLast();
    }
    return tokens;
}

// Keywords that neither belong to the top-level list nor to the joins and connectives. The list is
// built at the first call and lives until the program ends, so the returned reference stays valid;
// the same holds for the lists below.
const QStringList& SqlFormatter::reservedWords()
{
    // Some entries are phrases for a reason: "ON UPDATE" and "CHARACTER SET" are read whole, so
    // that "UPDATE" and "SET" inside them do not turn up as top-level keywords. "NOW()" includes
    // its parentheses and so becomes a single token. The order is free, as the pattern sorts by
    // length.
    static const QStringList list = {
        QStringLiteral("ACCESSIBLE"), QStringLiteral("ACTION"), QStringLiteral("AGAINST"),
        QStringLiteral("AGGREGATE"), QStringLiteral("ALGORITHM"), QStringLiteral("ALL"), QStringLiteral("ALTER"),
        QStringLiteral("ANALYSE"), QStringLiteral("ANALYZE"), QStringLiteral("AS"), QStringLiteral("ASC"),
        QStringLiteral("AUTOCOMMIT"), QStringLiteral("AUTO_INCREMENT"), QStringLiteral("BACKUP"),
        QStringLiteral("BEGIN"), QStringLiteral("BETWEEN"), QStringLiteral("BINLOG"), QStringLiteral("BOTH"),
        QStringLiteral("CASCADE"), QStringLiteral("CASE"), QStringLiteral("CHANGE"), QStringLiteral("CHANGED"),
        QStringLiteral("CHARACTER SET"), QStringLiteral("CHARSET"), QStringLiteral("CHECK"),
        QStringLiteral("CHECKSUM"), QStringLiteral("COLLATE"), QStringLiteral("COLLATION"), QStringLiteral("COLUMN"),
        QStringLiteral("COLUMNS"), QStringLiteral("COMMENT"), QStringLiteral("COMMIT"), QStringLiteral("COMMITTED"),
        QStringLiteral("COMPRESSED"), QStringLiteral("CONCURRENT"), QStringLiteral("CONSTRAINT"),
        QStringLiteral("CONTAINS"), QStringLiteral("CONVERT"), QStringLiteral("CREATE"), QStringLiteral("CROSS"),
        QStringLiteral("CURRENT_TIMESTAMP"), QStringLiteral("DATABASE"), QStringLiteral("DATABASES"),
        QStringLiteral("DAY"), QStringLiteral("DAY_HOUR"), QStringLiteral("DAY_MINUTE"), QStringLiteral("DAY_SECOND"),
        QStringLiteral("DEFAULT"), QStringLiteral("DEFINER"), QStringLiteral("DELAYED"), QStringLiteral("DELETE"),
        QStringLiteral("DESC"), QStringLiteral("DESCRIBE"), QStringLiteral("DETERMINISTIC"),
        QStringLiteral("DISTINCT"), QStringLiteral("DISTINCTROW"), QStringLiteral("DIV"), QStringLiteral("DO"),
        QStringLiteral("DUMPFILE"), QStringLiteral("DUPLICATE"), QStringLiteral("DYNAMIC"), QStringLiteral("ELSE"),
        QStringLiteral("ENCLOSED"), QStringLiteral("END"), QStringLiteral("ENGINE"), QStringLiteral("ENGINE_TYPE"),
        QStringLiteral("ENGINES"), QStringLiteral("ESCAPE"), QStringLiteral("ESCAPED"), QStringLiteral("EVENTS"),
        QStringLiteral("EXEC"), QStringLiteral("EXECUTE"), QStringLiteral("EXISTS"), QStringLiteral("EXPLAIN"),
        QStringLiteral("EXTENDED"), QStringLiteral("FAST"), QStringLiteral("FIELDS"), QStringLiteral("FILE"),
        QStringLiteral("FIRST"), QStringLiteral("FIXED"), QStringLiteral("FLUSH"), QStringLiteral("FOR"),
        QStringLiteral("FORCE"), QStringLiteral("FOREIGN"), QStringLiteral("FULL"), QStringLiteral("FULLTEXT"),
        QStringLiteral("FUNCTION"), QStringLiteral("GLOBAL"), QStringLiteral("GRANT"), QStringLiteral("GRANTS"),
        QStringLiteral("GROUP_CONCAT"), QStringLiteral("HEAP"), QStringLiteral("HIGH_PRIORITY"),
        QStringLiteral("HOSTS"), QStringLiteral("HOUR"), QStringLiteral("HOUR_MINUTE"), QStringLiteral("HOUR_SECOND"),
        QStringLiteral("IDENTIFIED"), QStringLiteral("IF"), QStringLiteral("IFNULL"), QStringLiteral("IGNORE"),
        QStringLiteral("IN"), QStringLiteral("INDEX"), QStringLiteral("INDEXES"), QStringLiteral("INFILE"),
        QStringLiteral("INSERT"), QStringLiteral("INSERT_ID"), QStringLiteral("INSERT_METHOD"),
        QStringLiteral("INTERVAL"), QStringLiteral("INTO"), QStringLiteral("INVOKER"), QStringLiteral("IS"),
        QStringLiteral("ISOLATION"), QStringLiteral("KEY"), QStringLiteral("KEYS"), QStringLiteral("KILL"),
        QStringLiteral("LAST_INSERT_ID"), QStringLiteral("LEADING"), QStringLiteral("LEVEL"), QStringLiteral("LIKE"),
        QStringLiteral("LINEAR"), QStringLiteral("LINES"), QStringLiteral("LOAD"), QStringLiteral("LOCAL"),
        QStringLiteral("LOCK"), QStringLiteral("LOCKS"), QStringLiteral("LOGS"), QStringLiteral("LOW_PRIORITY"),
        QStringLiteral("MARIA"), QStringLiteral("MASTER"), QStringLiteral("MASTER_CONNECT_RETRY"),
        QStringLiteral("MASTER_HOST"), QStringLiteral("MASTER_LOG_FILE"), QStringLiteral("MATCH"),
        QStringLiteral("MAX_CONNECTIONS_PER_HOUR"), QStringLiteral("MAX_QUERIES_PER_HOUR"),
        QStringLiteral("MAX_ROWS"), QStringLiteral("MAX_UPDATES_PER_HOUR"), QStringLiteral("MAX_USER_CONNECTIONS"),
        QStringLiteral("MEDIUM"), QStringLiteral("MERGE"), QStringLiteral("MINUTE"), QStringLiteral("MINUTE_SECOND"),
        QStringLiteral("MIN_ROWS"), QStringLiteral("MODE"), QStringLiteral("MODIFY"), QStringLiteral("MONTH"),
        QStringLiteral("MRG_MYISAM"), QStringLiteral("MYISAM"), QStringLiteral("NAMES"), QStringLiteral("NATURAL"),
        QStringLiteral("NOT"), QStringLiteral("NOW()"), QStringLiteral("NULL"), QStringLiteral("OFFSET"),
        QStringLiteral("ON"), QStringLiteral("OPEN"), QStringLiteral("OPTIMIZE"), QStringLiteral("OPTION"),
        QStringLiteral("OPTIONALLY"), QStringLiteral("ON UPDATE"), QStringLiteral("ON DELETE"),
        QStringLiteral("OUTFILE"), QStringLiteral("PACK_KEYS"), QStringLiteral("PAGE"), QStringLiteral("PARTIAL"),
        QStringLiteral("PARTITION"), QStringLiteral("PARTITIONS"), QStringLiteral("PASSWORD"),
        QStringLiteral("PRIMARY"), QStringLiteral("PRIVILEGES"), QStringLiteral("PROCEDURE"),
        QStringLiteral("PROCESS"), QStringLiteral("PROCESSLIST"), QStringLiteral("PURGE"), QStringLiteral("QUICK"),
        QStringLiteral("RANGE"), QStringLiteral("RAID0"), QStringLiteral("RAID_CHUNKS"),
        QStringLiteral("RAID_CHUNKSIZE"), QStringLiteral("RAID_TYPE"), QStringLiteral("READ"),
        QStringLiteral("READ_ONLY"), QStringLiteral("READ_WRITE"), QStringLiteral("REFERENCES"),
        QStringLiteral("REGEXP"), QStringLiteral("RELOAD"), QStringLiteral("RENAME"), QStringLiteral("REPAIR"),
        QStringLiteral("REPEATABLE"), QStringLiteral("REPLACE"), QStringLiteral("REPLICATION"),
        QStringLiteral("RESET"), QStringLiteral("RESTORE"), QStringLiteral("RESTRICT"), QStringLiteral("RETURN"),
        QStringLiteral("RETURNS"), QStringLiteral("REVOKE"), QStringLiteral("RLIKE"), QStringLiteral("ROLLBACK"),
        QStringLiteral("ROW"), QStringLiteral("ROWS"), QStringLiteral("ROW_FORMAT"), QStringLiteral("SECOND"),
        QStringLiteral("SECURITY"), QStringLiteral("SEPARATOR"), QStringLiteral("SERIALIZABLE"),
        QStringLiteral("SESSION"), QStringLiteral("SHARE"), QStringLiteral("SHOW"), QStringLiteral("SHUTDOWN"),
        QStringLiteral("SLAVE"), QStringLiteral("SONAME"), QStringLiteral("SOUNDS"), QStringLiteral("SQL"),
        QStringLiteral("SQL_AUTO_IS_NULL"), QStringLiteral("SQL_BIG_RESULT"), QStringLiteral("SQL_BIG_SELECTS"),
        QStringLiteral("SQL_BIG_TABLES"), QStringLiteral("SQL_BUFFER_RESULT"), QStringLiteral("SQL_CALC_FOUND_ROWS"),
        QStringLiteral("SQL_LOG_BIN"), QStringLiteral("SQL_LOG_OFF"), QStringLiteral("SQL_LOG_UPDATE"),
        QStringLiteral("SQL_LOW_PRIORITY_UPDATES"), QStringLiteral("SQL_MAX_JOIN_SIZE"),
        QStringLiteral("SQL_QUOTE_SHOW_CREATE"), QStringLiteral("SQL_SAFE_UPDATES"),
        QStringLiteral("SQL_SELECT_LIMIT"), QStringLiteral("SQL_SLAVE_SKIP_COUNTER"),
        QStringLiteral("SQL_SMALL_RESULT"), QStringLiteral("SQL_WARNINGS"), QStringLiteral("SQL_CACHE"),
        QStringLiteral("SQL_NO_CACHE"), QStringLiteral("START"), QStringLiteral("STARTING"), QStringLiteral("STATUS"),
        QStringLiteral("STOP"), QStringLiteral("STORAGE"), QStringLiteral("STRAIGHT_JOIN"), QStringLiteral("STRING"),
        QStringLiteral("STRIPED"), QStringLiteral("SUPER"), QStringLiteral("TABLE"), QStringLiteral("TABLES"),
        QStringLiteral("TEMPORARY"), QStringLiteral("TERMINATED"), QStringLiteral("THEN"), QStringLiteral("TO"),
        QStringLiteral("TRAILING"), QStringLiteral("TRANSACTIONAL"), QStringLiteral("TRUE"),
        QStringLiteral("TRUNCATE"), QStringLiteral("TYPE"), QStringLiteral("TYPES"), QStringLiteral("UNCOMMITTED"),
        QStringLiteral("UNIQUE"), QStringLiteral("UNLOCK"), QStringLiteral("UNSIGNED"), QStringLiteral("USAGE"),
        QStringLiteral("USE"), QStringLiteral("USING"), QStringLiteral("VARIABLES"), QStringLiteral("VIEW"),
        QStringLiteral("WHEN"), QStringLiteral("WITH"), QStringLiteral("WORK"), QStringLiteral("WRITE"),
        QStringLiteral("YEAR_MONTH"),
    };
    return list;
}

// Changing this list has a second effect: MorrowQueryFormatter splits its entries into single
// words and lets those follow the keyword action even when the connection has a name spelled
// alike. "ALTER TABLE" thus covers the word "TABLE" too.
const QStringList& SqlFormatter::reservedToplevelWords()
{
    // "UNION ALL" has to stay before "UNION". The pattern keeps this order, and "UNION" followed
    // by a space would match first and leave "ALL" as a separate keyword.
    static const QStringList list = {
        QStringLiteral("SELECT"), QStringLiteral("FROM"), QStringLiteral("WHERE"), QStringLiteral("SET"),
        QStringLiteral("ORDER BY"), QStringLiteral("GROUP BY"), QStringLiteral("LIMIT"), QStringLiteral("DROP"),
        QStringLiteral("VALUES"), QStringLiteral("UPDATE"), QStringLiteral("HAVING"), QStringLiteral("ADD"),
        QStringLiteral("AFTER"), QStringLiteral("ALTER TABLE"), QStringLiteral("DELETE FROM"),
        QStringLiteral("UNION ALL"), QStringLiteral("UNION"), QStringLiteral("EXCEPT"), QStringLiteral("INTERSECT"),
        QStringLiteral("GO"),
    };
    return list;
}

// Joins and connectives, tried after the top-level words. No entry is the beginning of another up
// to a word end, so their order does not matter. The pattern's lookahead keeps "OR" from matching
// in "ORDER" and "TOP" in "TOPIC". MorrowQueryFormatter uses the single words of this list as
// well.
const QStringList& SqlFormatter::reservedNewlineWords()
{
    static const QStringList list = {
        QStringLiteral("LEFT OUTER JOIN"), QStringLiteral("RIGHT OUTER JOIN"), QStringLiteral("LEFT JOIN"),
        QStringLiteral("RIGHT JOIN"), QStringLiteral("OUTER JOIN"), QStringLiteral("INNER JOIN"),
        QStringLiteral("JOIN"), QStringLiteral("XOR"), QStringLiteral("OR"), QStringLiteral("AND"),
        QStringLiteral("TOP"),
    };
    return list;
}

// Names that become reserved tokens when a parenthesis follows. Several, such as "IF" and
// "REPLACE", are also general keywords and are caught there first; their entries here take effect
// after a dot, where the keyword lists are passed over. Short names such as "X" and "Y" can stand
// here because a bare column "x" has no parenthesis after it.
const QStringList& SqlFormatter::functionWords()
{
    static const QStringList list = {
        QStringLiteral("ABS"), QStringLiteral("ACOS"), QStringLiteral("ADDDATE"), QStringLiteral("ADDTIME"),
        QStringLiteral("AES_DECRYPT"), QStringLiteral("AES_ENCRYPT"), QStringLiteral("AREA"),
        QStringLiteral("ASBINARY"), QStringLiteral("ASCII"), QStringLiteral("ASIN"), QStringLiteral("ASTEXT"),
        QStringLiteral("ATAN"), QStringLiteral("ATAN2"), QStringLiteral("AVG"), QStringLiteral("BDMPOLYFROMTEXT"),
        QStringLiteral("BDMPOLYFROMWKB"), QStringLiteral("BDPOLYFROMTEXT"), QStringLiteral("BDPOLYFROMWKB"),
        QStringLiteral("BENCHMARK"), QStringLiteral("BIN"), QStringLiteral("BIT_AND"), QStringLiteral("BIT_COUNT"),
        QStringLiteral("BIT_LENGTH"), QStringLiteral("BIT_OR"), QStringLiteral("BIT_XOR"), QStringLiteral("BOUNDARY"),
        QStringLiteral("BUFFER"), QStringLiteral("CAST"), QStringLiteral("CEIL"), QStringLiteral("CEILING"),
        QStringLiteral("CENTROID"), QStringLiteral("CHAR"), QStringLiteral("CHARACTER_LENGTH"),
        QStringLiteral("CHARSET"), QStringLiteral("CHAR_LENGTH"), QStringLiteral("COALESCE"),
        QStringLiteral("COERCIBILITY"), QStringLiteral("COLLATION"), QStringLiteral("COMPRESS"),
        QStringLiteral("CONCAT"), QStringLiteral("CONCAT_WS"), QStringLiteral("CONNECTION_ID"),
        QStringLiteral("CONTAINS"), QStringLiteral("CONV"), QStringLiteral("CONVERT"), QStringLiteral("CONVERT_TZ"),
        QStringLiteral("CONVEXHULL"), QStringLiteral("COS"), QStringLiteral("COT"), QStringLiteral("COUNT"),
        QStringLiteral("CRC32"), QStringLiteral("CROSSES"), QStringLiteral("CURDATE"), QStringLiteral("CURRENT_DATE"),
        QStringLiteral("CURRENT_TIME"), QStringLiteral("CURRENT_TIMESTAMP"), QStringLiteral("CURRENT_USER"),
        QStringLiteral("CURTIME"), QStringLiteral("DATABASE"), QStringLiteral("DATE"), QStringLiteral("DATEDIFF"),
        QStringLiteral("DATE_ADD"), QStringLiteral("DATE_DIFF"), QStringLiteral("DATE_FORMAT"),
        QStringLiteral("DATE_SUB"), QStringLiteral("DAY"), QStringLiteral("DAYNAME"), QStringLiteral("DAYOFMONTH"),
        QStringLiteral("DAYOFWEEK"), QStringLiteral("DAYOFYEAR"), QStringLiteral("DECODE"), QStringLiteral("DEFAULT"),
        QStringLiteral("DEGREES"), QStringLiteral("DES_DECRYPT"), QStringLiteral("DES_ENCRYPT"),
        QStringLiteral("DIFFERENCE"), QStringLiteral("DIMENSION"), QStringLiteral("DISJOINT"),
        QStringLiteral("DISTANCE"), QStringLiteral("ELT"), QStringLiteral("ENCODE"), QStringLiteral("ENCRYPT"),
        QStringLiteral("ENDPOINT"), QStringLiteral("ENVELOPE"), QStringLiteral("EQUALS"), QStringLiteral("EXP"),
        QStringLiteral("EXPORT_SET"), QStringLiteral("EXTERIORRING"), QStringLiteral("EXTRACT"),
        QStringLiteral("EXTRACTVALUE"), QStringLiteral("FIELD"), QStringLiteral("FIND_IN_SET"),
        QStringLiteral("FLOOR"), QStringLiteral("FORMAT"), QStringLiteral("FOUND_ROWS"), QStringLiteral("FROM_DAYS"),
        QStringLiteral("FROM_UNIXTIME"), QStringLiteral("GEOMCOLLFROMTEXT"), QStringLiteral("GEOMCOLLFROMWKB"),
        QStringLiteral("GEOMETRYCOLLECTION"), QStringLiteral("GEOMETRYCOLLECTIONFROMTEXT"),
        QStringLiteral("GEOMETRYCOLLECTIONFROMWKB"), QStringLiteral("GEOMETRYFROMTEXT"),
        QStringLiteral("GEOMETRYFROMWKB"), QStringLiteral("GEOMETRYN"), QStringLiteral("GEOMETRYTYPE"),
        QStringLiteral("GEOMFROMTEXT"), QStringLiteral("GEOMFROMWKB"), QStringLiteral("GET_FORMAT"),
        QStringLiteral("GET_LOCK"), QStringLiteral("GLENGTH"), QStringLiteral("GREATEST"),
        QStringLiteral("GROUP_CONCAT"), QStringLiteral("GROUP_UNIQUE_USERS"), QStringLiteral("HEX"),
        QStringLiteral("HOUR"), QStringLiteral("IF"), QStringLiteral("IFNULL"), QStringLiteral("INET_ATON"),
        QStringLiteral("INET_NTOA"), QStringLiteral("INSERT"), QStringLiteral("INSTR"),
        QStringLiteral("INTERIORRINGN"), QStringLiteral("INTERSECTION"), QStringLiteral("INTERSECTS"),
        QStringLiteral("INTERVAL"), QStringLiteral("ISCLOSED"), QStringLiteral("ISEMPTY"), QStringLiteral("ISNULL"),
        QStringLiteral("ISRING"), QStringLiteral("ISSIMPLE"), QStringLiteral("IS_FREE_LOCK"),
        QStringLiteral("IS_USED_LOCK"), QStringLiteral("LAST_DAY"), QStringLiteral("LAST_INSERT_ID"),
        QStringLiteral("LCASE"), QStringLiteral("LEAST"), QStringLiteral("LEFT"), QStringLiteral("LENGTH"),
        QStringLiteral("LINEFROMTEXT"), QStringLiteral("LINEFROMWKB"), QStringLiteral("LINESTRING"),
        QStringLiteral("LINESTRINGFROMTEXT"), QStringLiteral("LINESTRINGFROMWKB"), QStringLiteral("LN"),
        QStringLiteral("LOAD_FILE"), QStringLiteral("LOCALTIME"), QStringLiteral("LOCALTIMESTAMP"),
        QStringLiteral("LOCATE"), QStringLiteral("LOG"), QStringLiteral("LOG10"), QStringLiteral("LOG2"),
        QStringLiteral("LOWER"), QStringLiteral("LPAD"), QStringLiteral("LTRIM"), QStringLiteral("MAKEDATE"),
        QStringLiteral("MAKETIME"), QStringLiteral("MAKE_SET"), QStringLiteral("MASTER_POS_WAIT"),
        QStringLiteral("MAX"), QStringLiteral("MBRCONTAINS"), QStringLiteral("MBRDISJOINT"),
        QStringLiteral("MBREQUAL"), QStringLiteral("MBRINTERSECTS"), QStringLiteral("MBROVERLAPS"),
        QStringLiteral("MBRTOUCHES"), QStringLiteral("MBRWITHIN"), QStringLiteral("MD5"),
        QStringLiteral("MICROSECOND"), QStringLiteral("MID"), QStringLiteral("MIN"), QStringLiteral("MINUTE"),
        QStringLiteral("MLINEFROMTEXT"), QStringLiteral("MLINEFROMWKB"), QStringLiteral("MOD"),
        QStringLiteral("MONTH"), QStringLiteral("MONTHNAME"), QStringLiteral("MPOINTFROMTEXT"),
        QStringLiteral("MPOINTFROMWKB"), QStringLiteral("MPOLYFROMTEXT"), QStringLiteral("MPOLYFROMWKB"),
        QStringLiteral("MULTILINESTRING"), QStringLiteral("MULTILINESTRINGFROMTEXT"),
        QStringLiteral("MULTILINESTRINGFROMWKB"), QStringLiteral("MULTIPOINT"), QStringLiteral("MULTIPOINTFROMTEXT"),
        QStringLiteral("MULTIPOINTFROMWKB"), QStringLiteral("MULTIPOLYGON"), QStringLiteral("MULTIPOLYGONFROMTEXT"),
        QStringLiteral("MULTIPOLYGONFROMWKB"), QStringLiteral("NAME_CONST"), QStringLiteral("NULLIF"),
        QStringLiteral("NUMGEOMETRIES"), QStringLiteral("NUMINTERIORRINGS"), QStringLiteral("NUMPOINTS"),
        QStringLiteral("OCT"), QStringLiteral("OCTET_LENGTH"), QStringLiteral("OLD_PASSWORD"), QStringLiteral("ORD"),
        QStringLiteral("OVERLAPS"), QStringLiteral("PASSWORD"), QStringLiteral("PERIOD_ADD"),
        QStringLiteral("PERIOD_DIFF"), QStringLiteral("PI"), QStringLiteral("POINT"), QStringLiteral("POINTFROMTEXT"),
        QStringLiteral("POINTFROMWKB"), QStringLiteral("POINTN"), QStringLiteral("POINTONSURFACE"),
        QStringLiteral("POLYFROMTEXT"), QStringLiteral("POLYFROMWKB"), QStringLiteral("POLYGON"),
        QStringLiteral("POLYGONFROMTEXT"), QStringLiteral("POLYGONFROMWKB"), QStringLiteral("POSITION"),
        QStringLiteral("POW"), QStringLiteral("POWER"), QStringLiteral("QUARTER"), QStringLiteral("QUOTE"),
        QStringLiteral("RADIANS"), QStringLiteral("RAND"), QStringLiteral("RELATED"), QStringLiteral("RELEASE_LOCK"),
        QStringLiteral("REPEAT"), QStringLiteral("REPLACE"), QStringLiteral("REVERSE"), QStringLiteral("RIGHT"),
        QStringLiteral("ROUND"), QStringLiteral("ROW_COUNT"), QStringLiteral("RPAD"), QStringLiteral("RTRIM"),
        QStringLiteral("SCHEMA"), QStringLiteral("SECOND"), QStringLiteral("SEC_TO_TIME"),
        QStringLiteral("SESSION_USER"), QStringLiteral("SHA"), QStringLiteral("SHA1"), QStringLiteral("SIGN"),
        QStringLiteral("SIN"), QStringLiteral("SLEEP"), QStringLiteral("SOUNDEX"), QStringLiteral("SPACE"),
        QStringLiteral("SQRT"), QStringLiteral("SRID"), QStringLiteral("STARTPOINT"), QStringLiteral("STD"),
        QStringLiteral("STDDEV"), QStringLiteral("STDDEV_POP"), QStringLiteral("STDDEV_SAMP"),
        QStringLiteral("STRCMP"), QStringLiteral("STR_TO_DATE"), QStringLiteral("SUBDATE"), QStringLiteral("SUBSTR"),
        QStringLiteral("SUBSTRING"), QStringLiteral("SUBSTRING_INDEX"), QStringLiteral("SUBTIME"),
        QStringLiteral("SUM"), QStringLiteral("SYMDIFFERENCE"), QStringLiteral("SYSDATE"),
        QStringLiteral("SYSTEM_USER"), QStringLiteral("TAN"), QStringLiteral("TIME"), QStringLiteral("TIMEDIFF"),
        QStringLiteral("TIMESTAMP"), QStringLiteral("TIMESTAMPADD"), QStringLiteral("TIMESTAMPDIFF"),
        QStringLiteral("TIME_FORMAT"), QStringLiteral("TIME_TO_SEC"), QStringLiteral("TOUCHES"),
        QStringLiteral("TO_DAYS"), QStringLiteral("TRIM"), QStringLiteral("TRUNCATE"), QStringLiteral("UCASE"),
        QStringLiteral("UNCOMPRESS"), QStringLiteral("UNCOMPRESSED_LENGTH"), QStringLiteral("UNHEX"),
        QStringLiteral("UNIQUE_USERS"), QStringLiteral("UNIX_TIMESTAMP"), QStringLiteral("UPDATEXML"),
        QStringLiteral("UPPER"), QStringLiteral("USER"), QStringLiteral("UTC_DATE"), QStringLiteral("UTC_TIME"),
        QStringLiteral("UTC_TIMESTAMP"), QStringLiteral("UUID"), QStringLiteral("VARIANCE"),
        QStringLiteral("VAR_POP"), QStringLiteral("VAR_SAMP"), QStringLiteral("VERSION"), QStringLiteral("WEEK"),
        QStringLiteral("WEEKDAY"), QStringLiteral("WEEKOFYEAR"), QStringLiteral("WITHIN"), QStringLiteral("X"),
        QStringLiteral("Y"), QStringLiteral("YEAR"), QStringLiteral("YEARWEEK"),
    };
    return list;
}

// These texts do two jobs: they are tokens themselves, and they mark where the keyword, number and
// word before them ends. Adding one therefore also cuts words that contain it. "-" is listed, so
// "a-b" gives three tokens, while "_" is not and "user_id" stays whole.
const QStringList& SqlFormatter::boundaryTexts()
{
    // Longer operators need no special place, because the pattern sorts by length: "<<=" is tried
    // before "<<", and that before "<". Quotes are absent on purpose of the patterns, which add
    // them separately where a quote may end a token.
    static const QStringList list = {
        QStringLiteral("!="), QStringLiteral("!~*"), QStringLiteral("!~"), QStringLiteral("~*"), QStringLiteral("~"),
        QStringLiteral("->>"), QStringLiteral("->"), QStringLiteral("<<="), QStringLiteral(">>="),
        QStringLiteral("<<"), QStringLiteral(">>"), QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>"),
        QStringLiteral(","), QStringLiteral(";"), QStringLiteral("::"), QStringLiteral(":"), QStringLiteral(")"),
        QStringLiteral("("), QStringLiteral("."), QStringLiteral("="), QStringLiteral("<"), QStringLiteral(">"),
        QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"), QStringLiteral("/"), QStringLiteral("!"),
        QStringLiteral("^"), QStringLiteral("%"), QStringLiteral("|"), QStringLiteral("&"), QStringLiteral("#"),
    };
    return list;
}

