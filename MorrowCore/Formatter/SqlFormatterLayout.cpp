/*
 * Turns a statement's tokens into laid-out text in one forward pass. Whitespace tokens are dropped
 * first, but the full list stays at hand to tell whether two tokens touched in the source. For
 * each remaining token, format() applies what the token before it deferred (deeper level, line
 * break), picks a layout by token type, then settles the spaces around it. Quoted texts and
 * comments travel as numbered placeholders, so split operators can be joined by plain text
 * replacement before the real texts are put back. The small helpers above it trim, measure and
 * classify text.
 */
#include "Formatter/SqlFormatter.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace {

enum class IndentType { Special, Block };

// Spaces and tabs only: line breaks stay.
bool isHorizontalSpace(QChar c)
{
    // The category test also takes in such characters as the no-break space, while the Unicode
    // line separator has a category of its own and stays.
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

// Cuts both ends of the whole output and stops at a line break. Called right after a newline, it
// takes off that line's indentation but leaves the break.
void trim(QString& output)
{
    qsizetype end = output.size();
    while (end > 0 && isHorizontalSpace(output.at(end - 1)))
        --end;
    qsizetype start = 0;
    while (start < end && isHorizontalSpace(output.at(start)))
        ++start;
    if (start > 0 || end < output.size())
        output = output.mid(start, end - start);
}

// Treats the second argument as a set of characters, not as a sequence. An empty set cuts nothing.
void trimCharacters(QString& output, const QString& characters)
{
    qsizetype end = output.size();
    while (end > 0 && characters.contains(output.at(end - 1)))
        --end;
    qsizetype start = 0;
    while (start < end && characters.contains(output.at(start)))
        ++start;
    if (start > 0 || end < output.size())
        output = output.mid(start, end - start);
}

// User-perceived characters, as the layout counts widths.
qsizetype characterCount(const QString& text)
{
    // A letter followed by a combining accent counts as 1 although it takes two QChars. Empty text
    // has no next boundary, so it counts 0.
    qsizetype count = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

// Exact matches that get a space on both sides. format() asks this for boundary tokens only, after
// brackets, commas and connectors have been dealt with.
bool isOperator(const QString& value)
{
    static const QStringList operators = {
        QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral(">"),   QStringLiteral("<="),  QStringLiteral(">="),
        QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("+"),   QStringLiteral("-"),   QStringLiteral("*"),
        QStringLiteral("/"),  QStringLiteral("%"),  QStringLiteral("^"),   QStringLiteral("|"),   QStringLiteral("&"),
        QStringLiteral("~"),  QStringLiteral("~*"), QStringLiteral("!~"),  QStringLiteral("!~*"), QStringLiteral("<<"),
        QStringLiteral(">>"), QStringLiteral("<<="), QStringLiteral(">>="),
    };
    return operators.contains(value);
}

// Marks that are written tight against both neighbours, so "a :: b" becomes "a::b".
bool isConnector(const QString& value)
{
    static const QStringList connectors = {
        QStringLiteral("."), QStringLiteral("::"), QStringLiteral("->"), QStringLiteral("->>"),
        QStringLiteral("("), QStringLiteral(")"),  QStringLiteral(":"),  QStringLiteral(";"),
    };
    return connectors.contains(value);
}

bool endsWithSpaceOrBreak(const QString& output)
{
    if (output.isEmpty())
        return false;
    const QChar last = output.back();
    return last == QLatin1Char(' ') || last == QLatin1Char('\n') || last == QLatin1Char('\t');
}

// Operators typed with spaces inside them, joined again. Longer sequences
// go first so that " ! ~ * " is not taken for " ! ~ " followed by "*".
void joinOperators(QString& output)
{
    static const std::array<std::pair<const char*, const char*>, 10> pairs = {{
        {" ! ~ * ", " !~* "},
        {" - > > ", " ->> "},
        {" < = ", " <= "},
        {" > = ", " >= "},
        {" < > ", " <> "},
        {" ! = ", " != "},
        {" ! ~ ", " !~ "},
        {" ~ * ", " ~* "},
        {" - > ", " -> "},
        {" | | ", " || "},
    }};
    for (const auto& [found, replacement] : pairs)
        output.replace(QLatin1String(found), QLatin1String(replacement));
    // Second pass with the final space cut from both texts of a pair, which works because all of
    // them end in one. It catches an operator with nothing after it: "a < =" at the end of the
    // output becomes "a <=".
    for (const auto& [found, replacement] : pairs) {
        const QLatin1String from(found, qsizetype(strlen(found)) - 1);
        const QLatin1String to(replacement, qsizetype(strlen(replacement)) - 1);
        output.replace(from, to);
    }
}

} // namespace

QString SqlFormatter::format(const QString& string)
{
    QList<Token> tokens = tokenize(string);
    QList<Token> work;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        // The index survives the copy into the filtered list and leads from there back to the
        // token's true neighbour, whitespace included.
        tokens[i].index = i;
        if (tokens.at(i).type != TOKEN_TYPE_WHITESPACE)
            work.append(tokens.at(i));
    }
    // DROP starts a clause inside ALTER TABLE; a statement it begins
    // ("DROP DATABASE x", "DROP TABLE t") is laid out as CREATE's is.
    for (Token& first : work) {
        if (first.type == TOKEN_TYPE_COMMENT || first.type == TOKEN_TYPE_BLOCK_COMMENT)
            continue;
        if (first.type == TOKEN_TYPE_RESERVED_TOPLEVEL && first.value.compare(QLatin1String("DROP"), Qt::CaseInsensitive) == 0)
            first.type = TOKEN_TYPE_RESERVED;
        // Ends the loop at the first token that is not a comment, so a later DROP keeps its
        // top-level type.
        break;
    }

    QString output;
    // Equals the length of indentTypes whenever a token has been dealt with; both must change
    // together. The front of that list is the innermost indentation: Special for the body of a
    // clause, Block for a bracket.
    int level = 0;
    QList<IndentType> indentTypes;
    // A token asks for a line break after itself here, and the next token writes it. addedNewline
    // then tells that next token that it already starts a line, so it does not write a second
    // break.
    bool pendingNewline = false;
    bool addedNewline = false;
    bool increaseSpecial = false;
    bool increaseBlock = false;
    bool inlined = false;
    bool inlineIndented = false;
    qsizetype inlineCount = 0;
    bool limitClause = false;
    bool topPending = false;

    // Quoted texts, comments and unreadable text stand in the output as
    // placeholders until the end, so that joining operators never reaches
    // into them. The marker is a private-use character the input lacks.
    QChar marker;
    for (char16_t candidate = 0xE000; candidate < 0xF8FF && marker.isNull(); ++candidate) {
        if (!string.contains(QChar(candidate)))
            marker = QChar(candidate);
    }
    QStringList protectedTexts;
    // Stores the text and returns its position in the list between two markers, for example
    // marker, 0, marker. If the input uses up all candidates there is no marker, and the text goes
    // into the output directly.
    const auto protect = [&](const QString& text) -> QString {
        if (marker.isNull())
            return text;
        protectedTexts.append(text);
        return marker + QString::number(protectedTexts.size() - 1) + marker;
    };
    const auto isProtected = [](int type) {
        return type == TOKEN_TYPE_QUOTE || type == TOKEN_TYPE_BACKTICK_QUOTE || type == TOKEN_TYPE_COMMENT
               || type == TOKEN_TYPE_BLOCK_COMMENT || type == TOKEN_TYPE_VARIABLE || type == TOKEN_TYPE_ERROR;
    };

    const auto indentation = [&] { return m_tabCharacter.repeated(level); };
    const auto newline = [&] { output += QLatin1Char('\n') + indentation(); };
    const auto beforeInFullList = [&](const Token& token) -> const Token* {
        return token.index > 0 ? &tokens.at(token.index - 1) : nullptr;
    };

    for (qsizetype i = 0; i < work.size(); ++i) {
        const Token& t = work.at(i);
        const Token* prev = i > 0 ? &work.at(i - 1) : nullptr;
        const Token* next = i + 1 < work.size() ? &work.at(i + 1) : nullptr;
        const QString& value = t.value;

        // Increases are applied one token late, so the opening word or bracket stands at the old
        // level. They must come before the pending line break, which is indented with the new
        // level.
        if (increaseSpecial) {
            ++level;
            indentTypes.prepend(IndentType::Special);
            increaseSpecial = false;
        }
        if (increaseBlock) {
            ++level;
            indentTypes.prepend(IndentType::Block);
            increaseBlock = false;
        }
        if (pendingNewline) {
            newline();
            pendingNewline = false;
            addedNewline = true;
        } else {
            addedNewline = false;
        }

        if (t.type == TOKEN_TYPE_COMMENT) {
            // A comment the user wrote on a line of its own stays on one.
            const Token* before = beforeInFullList(t);
            // The full list is needed here, since the filtered one no longer shows whether a line
            // break stood before the comment. Without one the comment stays behind the code on its
            // line.
            if (!addedNewline && !output.isEmpty() && before && before->type == TOKEN_TYPE_WHITESPACE
                && before->value.contains(QLatin1Char('\n'))) {
                newline();
            }
            output += protect(value);
            pendingNewline = true;
            continue;
        }
        if (t.type == TOKEN_TYPE_BLOCK_COMMENT) {
            newline();
            QString comment = value;
            // Adds the current indentation to the comment's further lines, on top of what they
            // have. It must happen before protect(), because a stored text is put back as it is.
            comment.replace(QLatin1Char('\n'), QLatin1Char('\n') + indentation());
            output += protect(comment);
            pendingNewline = true;
            continue;
        }

        // The number after TOP stays on its line, and the column list starts on the next: "TOP
        // 10", then a break at the current level.
        if (topPending && t.type == TOKEN_TYPE_NUMBER) {
            output += QLatin1Char(' ') + value;
            newline();
            topPending = false;
            continue;
        }

        // One flag is enough for inline brackets, because the look-ahead below refuses any that
        // hold another opening bracket.
        if (inlined) {
            if (value == QLatin1String(")")) {
                trim(output);
                if (inlineIndented) {
                    if (!indentTypes.isEmpty() && indentTypes.first() == IndentType::Block) {
                        indentTypes.removeFirst();
                        --level;
                    }
                    newline();
                }
                inlined = false;
                // The space separates a following word. A comma, dot or semicolon trims it off
                // again.
                output += QStringLiteral(") ");
                continue;
            }
            // Wraps a long list after a comma. With eight four-letter names the count is 29 at the
            // sixth comma and 34 at the seventh, so seven names fill the first line and the eighth
            // goes on the next. A count of 30 before a comma implies a length above 30, so such a
            // list has its own indentation.
            if (value == QLatin1String(",") && inlineCount >= 30) {
                pendingNewline = true;
                inlineCount = 0;
            }
            inlineCount += characterCount(value);
        }

        if (value == QLatin1String("(")) {
            bool found = false;
            qsizetype length = 0;
            // Limits the search to 250 tokens past the bracket. If no closing bracket turns up in
            // that range, the content is laid out as an indented block.
            const qsizetype last = std::min(work.size() - 1, i + 250);
            for (qsizetype j = i + 1; j <= last; ++j) {
                const Token& ahead = work.at(j);
                if (ahead.value == QLatin1String(")")) {
                    found = true;
                    break;
                }
                if (ahead.value == QLatin1String(";") || ahead.value == QLatin1String("(")
                    || ahead.type == TOKEN_TYPE_RESERVED_TOPLEVEL || ahead.type == TOKEN_TYPE_RESERVED_NEWLINE
                    || ahead.type == TOKEN_TYPE_COMMENT || ahead.type == TOKEN_TYPE_BLOCK_COMMENT) {
                    break;
                }
                length += characterCount(ahead.value);
            }
            if (found) {
                inlined = true;
                inlineCount = 0;
                // The length leaves out whitespace but counts commas. At exactly 30 the list stays
                // on the line of its bracket; from 31 on it moves to indented lines.
                inlineIndented = length > 30;
                if (inlineIndented) {
                    increaseBlock = true;
                    pendingNewline = true;
                }
            } else {
                increaseBlock = true;
                pendingNewline = true;
            }
            // A bracket that touched the token before it is kept tight: "a =(1)" keeps its form,
            // and "a = (1)" keeps its space. Words such as AND are exempt, so their space
            // survives.
            const Token* before = beforeInFullList(t);
            if (i > 0 && before && before->type != TOKEN_TYPE_WHITESPACE && !(prev && prev->type == TOKEN_TYPE_RESERVED_NEWLINE))
                trim(output);
        } else if (value == QLatin1String(")")) {
            trim(output);
            --level;
            // Clauses opened inside the bracket are closed along with it. With Special, Block,
            // Special and level 3, the first decrement gives 2, the inner Special gives 1, and the
            // Block ends the loop at level 1, the level of the outer clause.
            while (!indentTypes.isEmpty()) {
                const IndentType taken = indentTypes.takeFirst();
                if (taken != IndentType::Special)
                    break;
                --level;
            }
            // A closing bracket without a partner would take the level to -1.
            level = std::max(level, 0);
            if (!addedNewline)
                newline();
        } else if (t.type == TOKEN_TYPE_RESERVED_TOPLEVEL) {
            // A new clause ends the one before it, so FROM returns to the level of its SELECT. A
            // Block at the front stays, which keeps a subquery's clauses inside its bracket.
            if (!indentTypes.isEmpty() && indentTypes.first() == IndentType::Special) {
                indentTypes.removeFirst();
                --level;
            }
            if (!addedNewline) {
                newline();
            } else {
                // The break was written before the level dropped, as happens for FROM after a line
                // comment, so its indentation is one step too deep and is replaced.
                trimCharacters(output, m_tabCharacter);
                output += indentation();
            }
            if (value == QLatin1String("LIMIT") && !inlined)
                limitClause = true;
            increaseSpecial = true;
            // The clause body starts on its own line, one level deeper through increaseSpecial.
            pendingNewline = true;
        } else if (limitClause && value != QLatin1String(",") && t.type != TOKEN_TYPE_NUMBER) {
            // Anything but a number or comma ends the special treatment of LIMIT. As this branch
            // comes first, such a token gets no line break of its own here.
            limitClause = false;
        } else if (value == QLatin1String(",") && !inlined) {
            // The comma in "LIMIT 5, 10" separates two numbers of one clause, so the line goes on.
            // It uses up the flag, and a further comma breaks the line as usual.
            if (limitClause)
                limitClause = false;
            else
                pendingNewline = true;
        } else if (t.type == TOKEN_TYPE_RESERVED_NEWLINE) {
            if (value == QLatin1String("TOP")) {
                output += value;
                topPending = true;
                continue;
            }
            if (!addedNewline)
                newline();
        } else if (t.type == TOKEN_TYPE_BOUNDARY) {
            const Token* before = beforeInFullList(t);
            if (prev && prev->type == TOKEN_TYPE_BOUNDARY && before && before->type != TOKEN_TYPE_WHITESPACE)
                trim(output);
        }

        if (value == QLatin1String(".") || value == QLatin1String(",") || value == QLatin1String("::")
            || value == QLatin1String(";")) {
            trim(output);
        }

        // Whether a space follows; some boundaries also trim or add one before.
        bool spaceAfter = false;
        // A word leaves no space before a boundary, because the boundary decides about that space
        // itself when its turn comes.
        if (t.type != TOKEN_TYPE_BOUNDARY) {
            // "OR (", "AND (", "JOIN (": a condition or a join opening a group
            // keeps its space, unlike a function or IN before its list.
            spaceAfter = !(next && next->type == TOKEN_TYPE_BOUNDARY)
                         || (t.type == TOKEN_TYPE_RESERVED_NEWLINE && next->value == QLatin1String("("));
        } else if (value == QLatin1String("(")) {
            spaceAfter = false;
        } else if (value == QLatin1String(")")) {
            // "(subquery) alias": the word after it is not glued to it.
            spaceAfter = next && next->type != TOKEN_TYPE_BOUNDARY;
        } else if (value == QLatin1String(",")) {
            trim(output);
            spaceAfter = true;
        } else if (value == QLatin1String(";") || isConnector(value)) {
            trim(output);
            spaceAfter = false;
        } else if (isOperator(value)) {
            // Together with the test for a closing bracket below, this keeps "COUNT(*)" free of
            // inner spaces.
            const bool afterOpening = prev && prev->value == QLatin1String("(");
            if (!afterOpening && !output.isEmpty() && !endsWithSpaceOrBreak(output))
                output += QLatin1Char(' ');
            spaceAfter = !(next && next->value == QLatin1String(")"));
        }
        output += isProtected(t.type) ? protect(value) : value;
        if (spaceAfter)
            output += QLatin1Char(' ');

        if (value == QLatin1String("(") || value == QLatin1String(".") || value == QLatin1String("::")) {
            // A minus before a number is taken as a sign unless a word, quote or number precedes
            // it. In "a = -5" the space after the minus is removed again; in "a - 5" it stays.
            trim(output);
        } else if (value == QLatin1String("-") && next && next->type == TOKEN_TYPE_NUMBER && prev
                   && prev->type != TOKEN_TYPE_WORD && prev->type != TOKEN_TYPE_QUOTE
                   && prev->type != TOKEN_TYPE_BACKTICK_QUOTE && prev->type != TOKEN_TYPE_NUMBER) {
            trim(output);
        }
    }

    // A statement that opens with a clause word has written a line break before it, which goes
    // here, as does the space after the last token.
    output = output.trimmed();
    joinOperators(output);
    // Also covers the case without a marker, where nothing was stored and the loop below would
    // have nothing to search for.
    if (protectedTexts.isEmpty())
        return output;
    QString result;
    result.reserve(output.size());
    qsizetype i = 0;
    // Markers come in pairs, so the second one ends the number. Restored texts go to a separate
    // string and are not scanned, whatever they contain.
    while (i < output.size()) {
        if (output.at(i) == marker) {
            const qsizetype close = output.indexOf(marker, i + 1);
            result += protectedTexts.at(QStringView(output).mid(i + 1, close - i - 1).toInt());
            i = close + 1;
        } else {
            result += output.at(i);
            ++i;
        }
    }
    return result;
}
