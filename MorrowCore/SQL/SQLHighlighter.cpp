// The instance side of the SQL highlighter: colouring tokens and words, and
// the editor's questions about comments, strings and brackets.
#include "SQL/SQLHighlighter.h"

#include "Highlighting/QBHighlightable.h"
#include "Highlighting/SQLHighligherDelegate.h"
#include "SQL/SQLMetadataTokenizer.h"
#include "SQL/SQLMetadataTokenizerWalk.h"
#include "SQL/SQLParserTokenizerToken.h"

#include <QBrush>
#include <QTextFormat>

#include <algorithm>
#include <vector>

namespace {

// ASCII is settled by two comparisons, and only other characters reach Qt's Unicode tables. A
// no-break space therefore separates words too.
bool isStandardSpace(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 128)
        return u == u' ' || (u >= u'\t' && u <= u'\r');
    return c.isSpace();
}

// Characters missing from this set, such as "<", "_" or a quote, stay part of the word around
// them: "a=b" splits in three, "a<b" stays one word.
bool isWordSymbol(QChar c)
{
    static const QString symbols = QStringLiteral("()*+,-./:;=[\\]");
    return symbols.contains(c);
}

// The binary search expects the list ordered by lower-cased, locale-aware comparison. A hit is
// quick; a miss costs a scan of the whole list, so the answer does not depend on the order.
bool sortedContainsIgnoringCase(const QStringList& sorted, const QString& string)
{
    const auto it = std::lower_bound(sorted.cbegin(), sorted.cend(), string, [](const QString& a, const QString& b) {
        return QString::localeAwareCompare(a.toLower(), b.toLower()) < 0;
    });
    // lower_bound gives the first entry that is not less, which may merely be the next name in
    // order, so the entry itself must still be compared.
    if (it != sorted.cend() && it->compare(string, Qt::CaseInsensitive) == 0)
        return true;
    // The cache's order is locale-aware; fall back to a scan where it and a plain comparison part ways.
    return std::any_of(sorted.cbegin(), sorted.cend(),
                       [&string](const QString& name) { return name.compare(string, Qt::CaseInsensitive) == 0; });
}

void setForeground(QBHighlightable& highlightable, const QColor& color, QBRange range)
{
    highlightable.addAttribute(QTextFormat::ForegroundBrush, QBrush(color), range);
}

} // namespace

void SQLHighlighter::setSqlDelegate(SQLHighligherDelegate* delegate)
{
    m_sqlDelegate = delegate;
    // The pointer has to be stored first, since updateCache asks the new delegate for its database
    // names.
    updateCache();
}

// The contents are not compared: a list that is not empty is taken even when it equals the present
// one, and an empty list replaces a filled one and answers true.
bool SQLHighlighter::setTempTables(const QBDatabaseAutocompleteEntryList& tables)
{
    if (m_tempTables.isEmpty() && tables.isEmpty())
        return false;
    m_tempTables = tables;
    return true;
}

bool SQLHighlighter::setAliases(const QList<QBDatabaseAutocompleteAliasEntryPtr>& aliases)
{
    if (m_aliases.isEmpty() && aliases.isEmpty())
        return false;
    // Differing sizes settle the answer before the loop, which keeps at(i) within both lists.
    // Entries are compared pairwise by table name and query range, so the same aliases in another
    // order count as a change. The entries must not be null.
    bool differs = m_aliases.size() != aliases.size();
    for (qsizetype i = 0; !differs && i < aliases.size(); ++i) {
        differs = m_aliases.at(i)->aliasTableName() != aliases.at(i)->aliasTableName() ||
                  m_aliases.at(i)->queryRange() != aliases.at(i)->queryRange();
    }
    if (differs)
        m_aliases = aliases;
    return differs;
}

void SQLHighlighter::updateCache()
{
    // A delegate that has no names to give empties the cache; without a delegate the cached names
    // stay as they are.
    if (m_sqlDelegate)
        m_cachedPossibleDatabases = m_sqlDelegate->databaseNames().value_or(QStringList());
}

QString SQLHighlighter::highlighterTitle() const
{
    return QStringLiteral("SQL");
}

// Works in two passes: the walk first collects plain pieces, then, with their number known, the
// tokens are built in one block and handed out as pointers into it.
QList<QBTokenizerTokenPointer> SQLHighlighter::parseString(const QString& string)
{
    struct Piece {
        quint64 kind;
        qint64 location;
        qint64 length;
    };
    std::vector<Piece> pieces;
    // A first guess of one token for every 12 characters, so 1200 characters reserve 101 pieces;
    // the vector grows if there are more.
    pieces.reserve(size_t(string.size() / 12 + 1));
    SQLMetadataTokenizer tokenizer(string, m_sqlPreParsingOptions);
    // A PostgreSQL dollar-quoted body is one string: a quote inside it opens nothing.
    tokenizer.setReadsDollarQuotes(m_sqlPreParsingOptions && m_sqlPreParsingOptions->isPostgres());
    tokenizer.walk(QBRange{0, string.size()}, [&pieces](quint64 kind, qint64 location, qint64 length) {
        // Answering false lets the walk go on to the end of the text.
        pieces.push_back(Piece{kind, location, length});
        return false;
    });
    // One allocation for all the entries of a parse: each entry shares the
    // block's ownership, so a script of a million entries opens without a
    // million allocations.
    auto block = std::make_shared<std::vector<SQLParserTokenizerToken>>();
    // The block must reach its final size before pointers into it are taken: an element added
    // later could move the tokens and leave those pointers dangling.
    block->reserve(pieces.size());
    for (const Piece& piece : pieces)
        block->emplace_back(piece.kind, QBRange{piece.location, piece.length});
    QList<QBTokenizerTokenPointer> tokens;
    tokens.reserve(qsizetype(block->size()));
    for (SQLParserTokenizerToken& token : *block)
        tokens.append(QBTokenizerTokenPointer(block, &token));
    return tokens;
}

// Tokens of unknown kind are coloured word by word; other handled kinds get one colour over their
// whole range. The temporary range matters only for the word by word path.
void SQLHighlighter::highlightParserStringType(const QBTokenizerTokenPointer& entry, QBHighlightable& highlightable,
                                               const CoderThemePointer& theme, QBRange temporaryRange)
{
    if (!theme)
        return;
    const QBRange range = entry->range();
    QStringList extraDatabases;
    QString text;
    // Longer tokens are not searched for database names; their words are still coloured, with
    // caches requested for no extra database.
    if (range.length <= 4999) {
        text = highlightable.substringWithRange(range);
        const QStringList candidates = m_cachedPossibleDatabases.isEmpty() && m_sqlDelegate
                                           ? m_sqlDelegate->databaseNames().value_or(QStringList())
                                           : m_cachedPossibleDatabases;
        // A database counts as mentioned when its name stands before a dot, in any letter case:
        // "SALES.orders" brings in the caches of "sales".
        for (const QString& name : candidates) {
            if (!extraDatabases.contains(name) && text.contains(name + u'.', Qt::CaseInsensitive))
                extraDatabases.append(name);
        }
    }
    const QList<QBHighlightWordCachePointer> caches =
        m_sqlDelegate ? m_sqlDelegate->highlightCachesWithExtraDatabases(extraDatabases)
                      : QList<QBHighlightWordCachePointer>();
    QColor color;
    switch (entry->type()) {
    case SQLParsingStateUnknown:
        highlightTextInString(highlightable, range, theme, temporaryRange, caches);
        return;
    case SQLParsingStateSingleLineCommentDashDash:
    case SQLParsingStateSingleLineCommentSlashSlash:
    case SQLParsingStateMultiLineComment:
        color = theme->commentColor();
        break;
    case SQLParsingStateVariable:
        color = theme->variableColor();
        break;
    case SQLParsingStateNumeric:
        color = theme->numberColor();
        break;
    case SQLParsingStateDollarQuoted:
        color = theme->stringColor();
        break;
    case SQLParsingStateSingleQuoteString:
    case SQLParsingStateDoubleQuoteString:
    case SQLParsingStateBacktickQuoted:
    case SQLParsingStateSquareBracketQuoted: {
        const bool quotedString = entry->type() == SQLParsingStateSingleQuoteString ||
                                  entry->type() == SQLParsingStateDoubleQuoteString;
        color = quotedString ? theme->stringColor() : theme->plainTextColor();
        // The length includes both quotes, so names of 1 to 42 characters are looked up. Anything
        // shorter or longer keeps the colour chosen above.
        if (range.length >= 3 && range.length <= 44) {
            if (text.isEmpty())
                text = highlightable.substringWithRange(range);
            const QString inner = text.mid(1, text.size() - 2);
            // Tables are asked first, so a name that is both a table and a column gets the table
            // colour. This holds for single-quoted strings as well.
            if (isStringATableOrAlias(inner, caches))
                color = theme->tableNameColor();
            else if (isStringAColumnName(inner, caches))
                color = theme->columnNameColor();
        }
        break;
    }
    default:
        // Kinds not listed above get no colour here.
        return;
    }
    setForeground(highlightable, color, range);
}

void SQLHighlighter::highlightTextInString(QBHighlightable& highlightable, QBRange range)
{
    // QBNotFound as the temporary range's location means that no word is faded, and no extra
    // databases are asked for.
    highlightTextInString(highlightable, range, theme(), QBRange{QBNotFound, 0},
                          m_sqlDelegate ? m_sqlDelegate->highlightCachesWithExtraDatabases({})
                                        : QList<QBHighlightWordCachePointer>());
}

void SQLHighlighter::highlightTextInString(QBHighlightable& highlightable, QBRange range,
                                           const CoderThemePointer& theme, QBRange temporaryRange,
                                           const QList<QBHighlightWordCachePointer>& caches)
{
    const qint64 length = highlightable.length();
    if (range.location == QBNotFound || range.location >= length)
        return;
    // The range is cut to the text: with 100 characters, a range of 30 starting at 90 becomes one
    // of 10.
    range.length = std::min(range.length, length - range.location);
    processByRegex(highlightable, range, theme, temporaryRange, caches);
}

// Each word's colour is sought among the aliases, then the temporary tables, then the caches, and
// last falls back to the current theme's plain text. A match in the temporary tables replaces a
// colour found among the aliases.
void SQLHighlighter::processByRegex(QBHighlightable& highlightable, QBRange range, const CoderThemePointer& theme,
                                    QBRange temporaryRange, const QList<QBHighlightWordCachePointer>& caches)
{
    const QString text = highlightable.substringWithRange(range);
    const CoderThemePointer current = CoderTheme::currentTheme();
    for (const QBRange& word : splitStringByWhiteSpaceAndSymbols(text)) {
        const QString w = text.mid(word.location, word.length);
        // Word positions count from the start of the range, while alias ranges, the temporary
        // range and the attributes use document positions: a word at 5 in a range starting at 200
        // stands at 205.
        const qint64 absolute = range.location + word.location;
        QColor color;
        for (const QBDatabaseAutocompleteAliasEntryPtr& alias : m_aliases) {
            // An alias is known only inside its own query, so the same short name can mean
            // different tables in two statements of one script.
            if (!alias->queryRange().contains(absolute))
                continue;
            if (w == alias->aliasTableName()) {
                color = theme ? theme->tableAliasNameColor() : QColor();
                break;
            }
            for (const QBAutocompleteAliasColumnPtr& column : alias->columns()) {
                if (column && w == column->columnName) {
                    color = theme ? theme->columnNameColor() : QColor();
                    // This leaves the column loop only; a later alias whose query holds the word
                    // can still replace the colour.
                    break;
                }
            }
        }
        for (const QBDatabaseAutocompleteEntryPtr& table : m_tempTables) {
            // Temporary table names match in any letter case, while their columns, like aliases
            // and alias columns, must match exactly.
            if (w.compare(table->entryName(), Qt::CaseInsensitive) == 0) {
                color = theme ? theme->tableNameColor() : QColor();
                break;
            }
            for (const QBDatabaseAutocompleteEntryPtr& column : table->entryChildren().value_or(QBDatabaseAutocompleteEntryList())) {
                if (column && w == column->entryName()) {
                    color = theme ? theme->columnNameColor() : QColor();
                    break;
                }
            }
        }
        // The colour is also invalid when a match was found but no theme was given, so the caches
        // are asked in that case too.
        if (!color.isValid())
            color = colorForWord(w, word, text, caches);
        if (!color.isValid() && current)
            color = current->plainTextColor();
        if (!color.isValid())
            continue;
        // Only the word's first character is tested, so a word that starts before the temporary
        // range is not faded even if it reaches into it.
        if (temporaryRange.location != QBNotFound && temporaryRange.contains(absolute))
            color.setAlphaF(0.45f);
        setForeground(highlightable, color, QBRange{absolute, word.length});
    }
}

// The order of the caches decides when several know the word. The word's position is relative to
// the full text passed along, not to the document.
QColor SQLHighlighter::colorForWord(const QString& word, QBRange wordRange, const QString& fullText,
                                    const QList<QBHighlightWordCachePointer>& caches)
{
    for (const QBHighlightWordCachePointer& cache : caches) {
        if (!cache)
            continue;
        const QColor color = cache->colorForWord(word, wordRange.location, fullText);
        if (color.isValid())
            return color;
    }
    return QColor();
}

bool SQLHighlighter::isStringATableOrAlias(const QString& string, const QList<QBHighlightWordCachePointer>& caches)
{
    // Caches that are null or hold no table names are passed over, so with no caches at all the
    // answer is false.
    return std::any_of(caches.cbegin(), caches.cend(), [&string](const QBHighlightWordCachePointer& cache) {
        return cache && cache->tableNameCache() && sortedContainsIgnoringCase(*cache->tableNameCache(), string);
    });
}

bool SQLHighlighter::isStringAColumnName(const QString& string, const QList<QBHighlightWordCachePointer>& caches)
{
    return std::any_of(caches.cbegin(), caches.cend(), [&string](const QBHighlightWordCachePointer& cache) {
        return cache && cache->columnNameCache() && sortedContainsIgnoringCase(*cache->columnNameCache(), string);
    });
}

bool SQLHighlighter::needsToExpandParserStringType(const QBTokenizerTokenPointer& entry,
                                                   const QString& targetString) const
{
    return sqlNeedsToExpandParserStringType(entry->type(), targetString);
}

// Tells whether the token's text still lacks its closing mark, judged from its last characters
// alone.
bool SQLHighlighter::sqlNeedsToExpandParserStringType(quint64 type, const QString& text)
{
    if (text.isEmpty())
        return false;
    switch (type) {
    case SQLParsingStateSingleQuoteString:
        // A lone quote ends with a quote but is the opening one, so "'" is still open while "''"
        // is closed.
        return !text.endsWith(u'\'') || text == QStringLiteral("'");
    case SQLParsingStateDoubleQuoteString:
        return !text.endsWith(u'"') || text == QStringLiteral("\"");
    case SQLParsingStateBacktickQuoted:
        // A tab or a line break ends a backtick name here as the closing backtick does.
        return !(text.endsWith(u'`') || text.endsWith(u'\t') || text.endsWith(u'\n')) || text == QStringLiteral("`");
    case SQLParsingStateSquareBracketQuoted:
        return !text.endsWith(u']');
    case SQLParsingStateMultiLineComment:
        return text.size() <= 3 || !text.endsWith(QStringLiteral("*/"));
    case SQLParsingStateSingleLineCommentDashDash:
    case SQLParsingStateSingleLineCommentSlashSlash:
        return !(text.endsWith(u'\n') || text.endsWith(u'\r'));
    default:
        return false;
    }
}

// Answers true only when every position lies in a token of kinds 1 to 7; the first one outside
// ends the search with false, and by then the outputs may already be set. Bits are added to
// *resultType, never cleared, so the caller must initialise it.
bool SQLHighlighter::arePositionsInCommentOrString(const QList<qint64>& positions, quint64* resultType,
                                                   qint64* firstLocation)
{
    if (firstLocation)
        *firstLocation = QBNotFound;
    const QBTokenizerTokenArray& entries = syntaxHighlightEntries();
    const qint64 length = internalTextStorage() ? QBSyntaxHighlighter::textOf(internalTextStorage()).length : 0;
    if (entries.count() == 0 || length == 0)
        return false;
    QList<qint64> sorted = positions;
    std::sort(sorted.begin(), sorted.end());
    for (const qint64 position : sorted) {
        qint64 index = findParserWithRange(QBRange{position, 0}, entries);
        // The end of the text lies behind the last entry, so that entry is taken: a cursor at the
        // end of an unfinished comment counts as inside it.
        if (position == length && position != 0)
            index = entries.count() - 1;
        if (index == QBNotFound)
            return false;
        const QBTokenizerTokenPointer entry = entries.objectAtIndexedSubscript(index);
        const quint64 type = entry->type();
        if (type < 1 || type > 7)
            return false;
        // Positions are visited in ascending order, so this keeps the start of the token around
        // the lowest one.
        if (firstLocation && *firstLocation == QBNotFound)
            *firstLocation = entry->range().location;
        if (resultType) {
            // Kinds 1 to 3 set bit 1, and 4 and 5 set bit 2; 6 and 7 set no bit, though the
            // position still counts as inside.
            if (type <= 3)
                *resultType |= 1;
            else if (type <= 5)
                *resultType |= 2;
        }
    }
    return true;
}

bool SQLHighlighter::shouldAutoCompleteTriggerForPositions(const QList<qint64>& positions)
{
    // One position outside comments, strings and quoted names is enough to allow completion.
    return !arePositionsInCommentOrString(positions, nullptr, nullptr);
}

qint64 SQLHighlighter::findMatchingBracket(QChar bracket, const QString& string, qint64 bracketPosition,
                                           bool searchDirectionIsRight)
{
    Q_UNUSED(bracketPosition);
    static const QString brackets = QStringLiteral("()[]{}");
    const qsizetype index = brackets.indexOf(bracket);
    if (index < 0)
        return QBNotFound;
    // Opening brackets stand at even indexes with their partner right after: "[" at 2 gives "]" at
    // 3, and "]" gives "[" back.
    const QChar partner = brackets.at(index % 2 == 0 ? index + 1 : index - 1);
    return findMatchingBracketInString(string, searchDirectionIsRight, bracket, partner);
}

// The string holds the text on one side of the bracket, without the bracket itself, so the depth
// starts at 1. Searching right from "(" in "a(b))", the depth goes to 2 at index 1, to 1 at 3 and
// to 0 at 4, and 4 is the answer.
qint64 SQLHighlighter::findMatchingBracketInString(const QString& string, bool searchRight, QChar bracketType,
                                                   QChar alternateBracket)
{
    // The options are fixed here because the method is static and knows no connection.
    auto options = std::make_shared<SQLMetadataTokenizerOptions>();
    options->setHashMarksAreComments(false);
    options->setAllowNestedMultilineComments(false);
    options->setIncludeMSSQLVariables(false);
    SQLMetadataTokenizer tokenizer(string, options);
    QList<QBTokenizerTokenPointer> tokens = tokenizer.allTokens();
    if (!searchRight)
        std::reverse(tokens.begin(), tokens.end());
    qint64 depth = 1;
    qint64 consumed = 0;
    for (const QBTokenizerTokenPointer& token : tokens) {
        const QBRange range = token->range();
        if (token->type() >= 1 && token->type() <= 7) {
            // Brackets in these tokens do not pair, but their length must be counted or the index
            // returned would be too small.
            consumed += range.length;
            continue;
        }
        for (qint64 step = 0; step < range.length; ++step) {
            const qint64 offset = searchRight ? step : range.length - 1 - step;
            const QChar c = string.at(range.location + offset);
            if (c == bracketType)
                ++depth;
            else if (c == alternateBracket)
                --depth;
            if (depth == 0) {
                if (searchRight)
                    return consumed + offset;
                // Turns the distance from the right end into an index: in "f(a(b)" searched left
                // from ")", the depth reaches 0 at step 4, and 6 - (0 + 4 + 1) gives 1.
                return string.size() - (consumed + step + 1);
            }
        }
        consumed += range.length;
    }
    return QBNotFound;
}

bool SQLHighlighter::entryHidesBrackets(quint64 type) const
{
    // A range test, so it relies on the kinds between these two staying consecutive in the enum.
    return type >= SQLParsingStateSingleLineCommentDashDash && type <= SQLParsingStateSquareBracketQuoted;
}

QList<QBRange> SQLHighlighter::splitStringByWhiteSpace(const QString& string)
{
    return splitString(string, true, false);
}

QList<QBRange> SQLHighlighter::splitStringByWhiteSpaceAndSymbols(const QString& string)
{
    return splitString(string, true, true);
}

// White space is dropped, while each symbol becomes a range of its own: with both flags, "ab, c"
// gives {0, 2}, {2, 1} and {4, 1}. With neither flag the whole string is one range. A start of -1
// means no word is open.
QList<QBRange> SQLHighlighter::splitString(const QString& string, bool byWhiteSpace, bool andSymbols)
{
    QList<QBRange> words;
    qint64 start = -1;
    for (qint64 i = 0; i < string.size(); ++i) {
        const QChar c = string.at(i);
        if (andSymbols && isWordSymbol(c)) {
            if (start >= 0)
                words.append(QBRange{start, i - start});
            words.append(QBRange{i, 1});
            start = -1;
        } else if (byWhiteSpace && isStandardSpace(c)) {
            if (start >= 0)
                words.append(QBRange{start, i - start});
            start = -1;
        } else if (start < 0) {
            start = i;
        }
    }
    // The last word has no separator after it to close it, so it is added here.
    if (start >= 0)
        words.append(QBRange{start, string.size() - start});
    return words;
}

#include "moc_SQLHighlighter.cpp"
