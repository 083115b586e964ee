/*
 * Reads and edits the SQL text of tables, indexes and triggers by position instead of printing it
 * anew, so comments, spacing and untouched clauses survive. lexemes() cuts the text into words,
 * names, strings and punctuation that remember where they stood. The readers built on it split a
 * column list into items and collect columns, checks and foreign keys; the rewriters replace or
 * insert at lexeme positions. An edit shifts everything behind it, so several edits to one text
 * run from its end to its start. Positions and ranges are valid only for the exact text they were
 * taken from.
 */
#include "Schema/SQLiteDefinitionText.h"

#include <MorrowCore/SQL/SQLMetadataTokenizer.h>
#include <MorrowCore/SQL/SQLParserTokenizerToken.h>

#include <QRegularExpression>

#include <algorithm>

namespace {

using Lexeme = SQLiteDefinitionText::Lexeme;

// SQLite lets any character above 127 stand in a bare name. Digits count too, so a number such as
// 10 becomes a word.
bool isIdentifierCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() > 127;
}

// Strips one character from each side and then halves doubled quotes: "a""b" in double quotes
// gives a"b. Square brackets know no such escape, so only the outer pair goes.
QString unquoted(const QString& token, quint64 kind)
{
    if (token.size() < 2)
        return token;
    QString inner = token.mid(1, token.size() - 2);
    if (kind == SQLParsingStateDoubleQuoteString)
        inner.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    else if (kind == SQLParsingStateBacktickQuoted)
        inner.replace(QStringLiteral("``"), QStringLiteral("`"));
    return inner;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The closing parenthesis that matches the opening one at `open`, or -1.
qsizetype matchingParenthesis(const QList<Lexeme>& lexemes, qsizetype open)
{
    // The lexeme at `open` itself raises the depth to 1. In "(a(b)c)" the inner ")" brings it from
    // 2 to 1, and the outer one from 1 to 0, which is the match.
    int depth = 0;
    for (qsizetype i = open; i < lexemes.size(); ++i) {
        if (lexemes[i].isPunct(u'('))
            ++depth;
        else if (lexemes[i].isPunct(u')') && --depth == 0)
            return i;
    }
    return -1;
}

// The names inside the parentheses that open at `open`; `end` gets the
// position of the closing one.
QStringList namesInParentheses(const QList<Lexeme>& lexemes, qsizetype open, qsizetype* end)
{
    QStringList names;
    const qsizetype close = matchingParenthesis(lexemes, open);
    *end = close < 0 ? lexemes.size() - 1 : close;
    // Only the first identifier after the "(" or a comma is a name; what follows it is skipped, so
    // "(a COLLATE NOCASE, b DESC)" gives a and b.
    bool expectName = true;
    for (qsizetype i = open + 1; i < *end; ++i) {
        if (lexemes[i].isPunct(u',')) {
            expectName = true;
        } else if (expectName && lexemes[i].isIdentifier()) {
            names.append(lexemes[i].text);
            expectName = false;
        }
    }
    return names;
}

// Words that begin another column constraint and so end a REFERENCES clause.
bool endsColumnReference(const QList<Lexeme>& lexemes, qsizetype i)
{
    const Lexeme& l = lexemes[i];
    if (l.kind != Lexeme::Word)
        return false;
    static const char* const always[] = {"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "COLLATE",
                                         "REFERENCES", "GENERATED", "AS"};
    for (const char* word : always) {
        if (l.isWord(word))
            return true;
    }
    // Behind SET these words are the action of ON DELETE or ON UPDATE. In "ON DELETE SET NULL NOT
    // NULL" the first NULL stays in the clause and the NOT ends it.
    const bool afterSet = i > 0 && lexemes[i - 1].isWord("SET");
    if ((l.isWord("NULL") || l.isWord("DEFAULT")) && !afterSet)
        return true;
    // NOT DEFERRABLE still belongs to the reference, while NOT NULL starts a new constraint.
    if (l.isWord("NOT"))
        return !(i + 1 < lexemes.size() && lexemes[i + 1].isWord("DEFERRABLE"));
    return false;
}

// The source text from the first lexeme to the last, both included.
QString textOf(const QString& sql, const QList<Lexeme>& lexemes, qsizetype first, qsizetype last)
{
    // Cuts from the source rather than joining lexemes, so blanks and comments in between are
    // kept.
    return sql.mid(lexemes[first].location,
                   lexemes[last].location + lexemes[last].length - lexemes[first].location);
}

// The REFERENCES clause starting at `references`: fills the target and its
// deferrable part and answers the position of its last lexeme.
qsizetype readReference(const QString& sql, const QList<Lexeme>& lexemes, qsizetype references, qsizetype itemEnd,
                        SQLiteDefinitionText::ForeignKeyClause& clause, bool stopAtConstraint)
{
    // The table name and the column list are both optional here; a part that is absent leaves its
    // field as it was.
    qsizetype i = references + 1;
    if (i < itemEnd && lexemes[i].isIdentifier())
        clause.targetTable = lexemes[i++].text;
    if (i < itemEnd && lexemes[i].isPunct(u'(')) {
        qsizetype close = i;
        clause.targetColumns = namesInParentheses(lexemes, i, &close);
        i = close + 1;
    }
    // The clause reaches at least this far: to the list's ")", the table name or, without either,
    // the word REFERENCES.
    qsizetype last = i - 1;
    qsizetype deferrable = -1;
    int depth = 0;
    for (; i < itemEnd; ++i) {
        if (lexemes[i].isPunct(u'('))
            ++depth;
        else if (lexemes[i].isPunct(u')'))
            --depth;
        else if (depth == 0 && stopAtConstraint && endsColumnReference(lexemes, i))
            break;
        // The first hit wins: for NOT DEFERRABLE the position is set at NOT, and the DEFERRABLE
        // behind it no longer moves it.
        if (depth == 0 && deferrable < 0) {
            if (lexemes[i].isWord("DEFERRABLE"))
                deferrable = i;
            else if (lexemes[i].isWord("NOT") && i + 1 < itemEnd && lexemes[i + 1].isWord("DEFERRABLE"))
                deferrable = i;
        }
        last = i;
    }
    // The deferrable part ends the clause.
    if (deferrable >= 0 && deferrable <= last)
        clause.deferrable = textOf(sql, lexemes, deferrable, last);
    return last;
}

// The lexeme ranges [first, end) of the items of the first parenthesised
// list (a CREATE TABLE text's column list); `open` gets its "(" or -1.
QList<std::pair<qsizetype, qsizetype>> columnListItems(const QList<Lexeme>& all, qsizetype* open)
{
    QList<std::pair<qsizetype, qsizetype>> items;
    *open = -1;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i].isPunct(u'(')) {
            *open = i;
            break;
        }
    }
    if (*open < 0)
        return items;
    const qsizetype close = matchingParenthesis(all, *open);
    // A list that is never closed runs to the end of the text.
    const qsizetype listEnd = close < 0 ? all.size() : close;
    qsizetype itemStart = *open + 1;
    while (itemStart < listEnd) {
        // One item: up to the next comma at this depth.
        qsizetype itemEnd = itemStart;
        // Commas inside parentheses do not split: "a INT, b DECIMAL(10,2)" gives two items,
        // because the second comma is met at depth 1.
        int depth = 0;
        for (; itemEnd < listEnd; ++itemEnd) {
            if (all[itemEnd].isPunct(u'('))
                ++depth;
            else if (all[itemEnd].isPunct(u')'))
                --depth;
            else if (depth == 0 && all[itemEnd].isPunct(u','))
                break;
        }
        // Two commas in a row give an empty range, so callers must compare start and end before
        // they read a lexeme.
        items.append({itemStart, itemEnd});
        itemStart = itemEnd + 1;
    }
    return items;
}

// Whether the item starting at `head` (after any CONSTRAINT name) is a
// table constraint rather than a column definition.
bool isTableConstraint(const QList<Lexeme>& all, qsizetype head, qsizetype itemEnd)
{
    // A CONSTRAINT name with nothing behind it puts `head` at or past the end of the item.
    if (head >= itemEnd)
        return false;
    const Lexeme& l = all[head];
    return l.isWord("PRIMARY") || l.isWord("UNIQUE") || l.isWord("CHECK")
        || (l.isWord("FOREIGN") && head + 1 < itemEnd && all[head + 1].isWord("KEY"));
}

} // namespace

bool SQLiteDefinitionText::Lexeme::isWord(const char* word) const
{
    // The kind is tested too, so a quoted name spelled like a keyword is not taken for one.
    return kind == Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

QList<SQLiteDefinitionText::Lexeme> SQLiteDefinitionText::lexemes(const QString& sql)
{
    QList<Lexeme> result;
    // SQLite's own rules: no "#" comments, block comments do not nest.
    auto options = std::make_shared<SQLMetadataTokenizerOptions>();
    SQLMetadataTokenizer tokenizer(sql, options);
    quint64 previousKind = SQLParsingStateUnknown;
    qsizetype previousEnd = -1;
    tokenizer.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer& token, quint64, bool&) {
        const QBRange range = token->range();
        const quint64 kind = token->type();
        // The tokenizer ends a quoted text at a doubled quote and starts the
        // next one right there: "o ""n"" t" arrives as three pieces of one name.
        const bool continuesQuote = range.location == previousEnd && kind == previousKind && !result.isEmpty()
            && (kind == SQLParsingStateDoubleQuoteString || kind == SQLParsingStateBacktickQuoted
                || kind == SQLParsingStateSingleQuoteString);
        // Also updated for comments, so a quote that follows a comment is not joined to the one
        // before it.
        previousKind = kind;
        previousEnd = range.location + range.length;
        if (continuesQuote) {
            Lexeme& whole = result.last();
            // The joined piece is read afresh from the source, so that unquoted() sees the doubled
            // quotes whole.
            whole.length = previousEnd - whole.location;
            const QString text = sql.mid(whole.location, whole.length);
            whole.text = whole.kind == Lexeme::Name ? unquoted(text, kind) : text;
            return;
        }
        const QString text = sql.mid(range.location, range.length);
        switch (kind) {
        // Comments yield no lexeme, so neighbours in the result need not touch in the source;
        // compare locations where that matters.
        case SQLParsingStateSingleLineCommentDashDash:
        case SQLParsingStateSingleLineCommentSlashSlash:
        case SQLParsingStateMultiLineComment:
            return;
        case SQLParsingStateSingleQuoteString:
            // A string keeps its quotes in its text, unlike a name.
            result.append({Lexeme::String, range.location, range.length, text});
            return;
        case SQLParsingStateDoubleQuoteString:
        case SQLParsingStateBacktickQuoted:
        case SQLParsingStateSquareBracketQuoted:
            result.append({Lexeme::Name, range.location, range.length, unquoted(text, kind)});
            return;
        case SQLParsingStateUnknown:
            break;
        default:
            result.append({Lexeme::Other, range.location, range.length, text});
            return;
        }
        // Plain text is split here, with each position offset by the token's own: "id INT(4)"
        // becomes id, INT, "(", 4 and ")".
        qsizetype p = 0;
        while (p < text.size()) {
            const QChar c = text.at(p);
            if (c.isSpace()) {
                ++p;
            } else if (isIdentifierCharacter(c)) {
                qsizetype end = p + 1;
                while (end < text.size() && isIdentifierCharacter(text.at(end)))
                    ++end;
                result.append({Lexeme::Word, range.location + p, end - p, text.mid(p, end - p)});
                p = end;
            } else {
                // Any other character stands alone, so "<=" arrives as two lexemes.
                result.append({Lexeme::Punct, range.location + p, 1, QString(c)});
                ++p;
            }
        }
    });
    return result;
}

// Replaces the bare or quoted name from position `from` on. The replacement goes in as given, so
// it must already be escaped. With t as the old name, "SELECT t.a, x.t FROM t" changes in the
// first and last place; the t behind "x." stays.
QString SQLiteDefinitionText::replaceTableReferences(const QString& sql, qsizetype from, const QString& oldName,
                                                     const QString& replacement)
{
    if (oldName.isEmpty())
        return sql;
    const QList<Lexeme> all = lexemes(sql);
    QString result = sql;
    // From the end, so earlier positions stay valid.
    for (qsizetype i = all.size() - 1; i >= 0; --i) {
        const Lexeme& l = all[i];
        if (l.location < from || !l.isIdentifier() || !sameName(l.text, oldName))
            continue;
        if (i > 0 && all[i - 1].isPunct(u'.'))
            continue; // a column of an alias, or a name behind a schema
        if (l.kind == Lexeme::Word && i + 1 < all.size() && all[i + 1].isPunct(u'(')
            && all[i + 1].location == l.location + l.length)
            continue; // a function call
        result.replace(l.location, l.length, replacement);
    }
    return result;
}

QString SQLiteDefinitionText::replaceForeignKeyTargets(const QString& sql, const QString& oldName,
                                                       const QString& replacement, int* count)
{
    const QList<Lexeme> all = lexemes(sql);
    QString result = sql;
    int rewrites = 0;
    // Starts at the last but one, since the target is the lexeme behind REFERENCES; with fewer
    // than two lexemes the loop does not run. Going backwards keeps the earlier positions valid.
    for (qsizetype i = all.size() - 2; i >= 0; --i) {
        if (!all[i].isWord("REFERENCES"))
            continue;
        const Lexeme& target = all[i + 1];
        if (!target.isIdentifier() || !sameName(target.text, oldName))
            continue;
        result.replace(target.location, target.length, replacement);
        ++rewrites;
    }
    if (count)
        *count = rewrites;
    return result;
}

// Compares without regard to case but with regard to order, so (a, b) does not match (b, a). Empty
// names drop out first, which lets a target list of one empty name match a clause that names no
// target columns.
bool SQLiteDefinitionText::ForeignKeyClause::matches(const QStringList& local, const QString& table,
                                                     const QStringList& targets) const
{
    const auto lowered = [](const QStringList& names) {
        QStringList result;
        for (const QString& name : names) {
            if (!name.isEmpty())
                result.append(name.toLower());
        }
        return result;
    };
    return lowered(localColumns) == lowered(local) && sameName(targetTable, table)
        && lowered(targetColumns) == lowered(targets);
}

SQLiteDefinitionText::ColumnListClauses SQLiteDefinitionText::columnListClauses(const QString& sql)
{
    ColumnListClauses result;
    const QList<Lexeme> all = lexemes(sql);
    qsizetype open = -1;
    for (const auto& [start, end] : columnListItems(all, &open)) {
        // An empty item has no first lexeme to read.
        if (start >= end)
            continue;
        // CONSTRAINT and its name are two lexemes, so "CONSTRAINT c CHECK (a > 0)" is judged by
        // CHECK. The text kept below still begins at `start` and so includes the name.
        qsizetype head = start;
        if (all[head].isWord("CONSTRAINT"))
            head += 2;
        if (isTableConstraint(all, head, end)) {
            if (all[head].isWord("CHECK"))
                result.checks.append(textOf(sql, all, start, end - 1));
            continue;
        }
        ColumnDefinition column;
        column.name = all[start].text;
        column.text = textOf(sql, all, start, end - 1);
        int depth = 0;
        for (qsizetype i = start + 1; i < end; ++i) {
            if (all[i].isPunct(u'(')) {
                ++depth;
            } else if (all[i].isPunct(u')')) {
                --depth;
            } else if (depth != 0) {
                // Words inside parentheses say nothing about the column itself: the AS in "DEFAULT
                // (CAST(1 AS TEXT))" stands at depth 2 and must not mark it as generated.
                continue;
            } else if (all[i].isWord("AS") || all[i].isWord("GENERATED")) {
                column.generated = true;
            } else if (all[i].isWord("CHECK") && i + 1 < end && all[i + 1].isPunct(u'(')) {
                // Takes a constraint name along with its CHECK. The comparison with `start` keeps
                // the column's own name from being read as the word CONSTRAINT.
                const qsizetype first = i - 2 > start && all[i - 2].isWord("CONSTRAINT") ? i - 2 : i;
                qsizetype close = matchingParenthesis(all, i + 1);
                // An unclosed expression is cut off at the end of the item.
                if (close < 0 || close >= end)
                    close = end - 1;
                column.checks.append(textOf(sql, all, first, close));
                // Jumps past the whole expression; neither of its outer parentheses is counted, so
                // the depth stays 0.
                i = close;
            }
        }
        result.columns.append(column);
    }
    return result;
}

// Collects foreign keys in the order of the text. A FOREIGN KEY item gives one table-level clause,
// while a column definition gives one clause for each REFERENCES outside parentheses. Other table
// constraints are passed over.
QList<SQLiteDefinitionText::ForeignKeyClause> SQLiteDefinitionText::foreignKeyClauses(const QString& sql)
{
    QList<ForeignKeyClause> clauses;
    const QList<Lexeme> all = lexemes(sql);
    qsizetype open = -1;
    for (const auto& [itemStart, itemEnd] : columnListItems(all, &open)) {
        qsizetype head = itemStart;
        if (head < itemEnd && all[head].isWord("CONSTRAINT"))
            head += 2;
        if (head + 1 < itemEnd && all[head].isWord("FOREIGN") && all[head + 1].isWord("KEY")) {
            ForeignKeyClause clause;
            clause.tableLevel = true;
            qsizetype i = head + 2;
            if (i < itemEnd && all[i].isPunct(u'(')) {
                qsizetype closeLocal = i;
                clause.localColumns = namesInParentheses(all, i, &closeLocal);
                i = closeLocal + 1;
            }
            if (i < itemEnd && all[i].isWord("REFERENCES")) {
                // A table-level clause owns the rest of its item, so no word ends it early.
                const qsizetype last = readReference(sql, all, i, itemEnd, clause, false);
                // With the comma before it, so the list stays valid.
                const qsizetype start = itemStart > open + 1 ? all[itemStart - 1].location : all[itemStart].location;
                // In "CREATE TABLE t(a, FOREIGN KEY(a) REFERENCES p)" the comma is at 16 and p
                // ends at 45, so the range is 16 with length 29.
                clause.range = QBMakeRange(start, all[last].location + all[last].length - start);
                clauses.append(clause);
            }
        } else if (!isTableConstraint(all, head, itemEnd)) {
            // A column definition: its REFERENCES clauses.
            const QString column = itemStart < itemEnd ? all[itemStart].text : QString();
            int innerDepth = 0;
            for (qsizetype i = itemStart + 1; i < itemEnd; ++i) {
                if (all[i].isPunct(u'('))
                    ++innerDepth;
                else if (all[i].isPunct(u')'))
                    --innerDepth;
                if (innerDepth != 0 || !all[i].isWord("REFERENCES"))
                    continue;
                ForeignKeyClause clause;
                clause.localColumns = QStringList{column};
                const qsizetype last = readReference(sql, all, i, itemEnd, clause, true);
                qsizetype first = i;
                // The constraint's name belongs to the range: left behind, it would stand without
                // a constraint.
                if (i >= 2 && all[i - 2].isWord("CONSTRAINT"))
                    first = i - 2;
                clause.range = QBMakeRange(all[first].location,
                                           all[last].location + all[last].length - all[first].location);
                clauses.append(clause);
                // Goes on behind this clause, as the column may hold another one.
                i = last;
            }
        }
    }
    return clauses;
}

QString SQLiteDefinitionText::removingClauses(const QString& sql, const QList<ForeignKeyClause>& clauses)
{
    QList<ForeignKeyClause> ordered = clauses;
    // Sorted from the last to the first, so each removal leaves the ranges still to come valid.
    std::sort(ordered.begin(), ordered.end(),
              [](const ForeignKeyClause& a, const ForeignKeyClause& b) { return a.range.location > b.range.location; });
    QString result = sql;
    for (const ForeignKeyClause& clause : ordered) {
        qsizetype start = clause.range.location;
        // The blank before a column-level clause goes with it.
        while (!clause.tableLevel && start > 0 && result.at(start - 1).isSpace())
            --start;
        // The length grows by the blanks taken in: in "a INT REFERENCES p" the clause starts at 6
        // with length 12, `start` moves to 5, and removing 13 characters leaves "a INT".
        result.remove(start, clause.range.location + clause.range.length - start);
    }
    return result;
}

std::optional<QString> SQLiteDefinitionText::renamingCreatedTable(const QString& sql, const QString& escapedName)
{
    const QList<Lexeme> all = lexemes(sql);
    qsizetype i = 0;
    // Passes over words such as TEMP. Without TABLE the index runs past the end, and the check
    // before the replacement answers nothing.
    while (i < all.size() && !all[i].isWord("TABLE"))
        ++i;
    ++i;
    if (i + 2 < all.size() && all[i].isWord("IF") && all[i + 1].isWord("NOT") && all[i + 2].isWord("EXISTS"))
        i += 3;
    if (i >= all.size() || !all[i].isIdentifier())
        return std::nullopt;
    // Moves on by two for each dot and name, so "main.t" is replaced as a whole.
    qsizetype last = i;
    // A schema prefix is replaced along with the name.
    while (last + 2 < all.size() && all[last + 1].isPunct(u'.') && all[last + 2].isIdentifier())
        last += 2;
    QString result = sql;
    result.replace(all[i].location, all[last].location + all[last].length - all[i].location, escapedName);
    return result;
}

std::optional<QString> SQLiteDefinitionText::appendingTableConstraints(const QString& sql, const QStringList& constraints)
{
    const QList<Lexeme> all = lexemes(sql);
    qsizetype open = -1;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i].isPunct(u'(')) {
            open = i;
            break;
        }
    }
    const qsizetype close = open < 0 ? -1 : matchingParenthesis(all, open);
    // One test covers three cases: no "(" at all, a list that is not closed, and an empty list,
    // which has no item to append to.
    if (close <= open + 1)
        return std::nullopt;
    // Inserts right behind the last lexeme and not before the ")": a "--" comment may stand
    // between them and would swallow an addition on its line.
    const Lexeme& last = all[close - 1];
    QString addition;
    for (const QString& constraint : constraints)
        addition += QStringLiteral(",\r\n  ") + constraint;
    QString result = sql;
    result.insert(last.location + last.length, addition);
    return result;
}

QString SQLiteDefinitionText::renamingIndexColumn(const QString& sql, const QString& oldName,
                                                  const QString& replacement)
{
    const QList<Lexeme> all = lexemes(sql);
    // Finds ON and then the "(" behind it, so the index's and the table's own names are left
    // alone: renaming a to b in "CREATE INDEX a ON a (a)" changes only the last a. A WHERE clause
    // behind the list is covered too. Text without these parts comes back unchanged.
    qsizetype i = 0;
    while (i < all.size() && !all[i].isWord("ON"))
        ++i;
    while (i < all.size() && !all[i].isPunct(u'('))
        ++i;
    if (i >= all.size())
        return sql;
    return replaceTableReferences(sql, all[i].location, oldName, replacement);
}

// Makes a stored CREATE INDEX text repeatable and points it at the given table. For table n,
// "CREATE INDEX i ON t(a)" becomes "CREATE INDEX IF NOT EXISTS i ON n(a)", with n written as
// `escapedTableName`. A table name that already matches keeps its spelling and quotes.
QString SQLiteDefinitionText::indexOnTable(const QString& sql, const QString& tableName,
                                           const QString& escapedTableName)
{
    const QList<Lexeme> all = lexemes(sql);
    qsizetype index = 0;
    while (index < all.size() && !all[index].isWord("INDEX"))
        ++index;
    if (index >= all.size())
        return sql;
    qsizetype on = index + 1;
    while (on < all.size() && !all[on].isWord("ON"))
        ++on;
    QString result = sql;
    // From the end, so the earlier position stays valid.
    if (on + 1 < all.size() && all[on + 1].isIdentifier() && !sameName(all[on + 1].text, tableName))
        result.replace(all[on + 1].location, all[on + 1].length, escapedTableName);
    if (!(index + 1 < all.size() && all[index + 1].isWord("IF")))
        result.insert(all[index].location + all[index].length, QStringLiteral(" IF NOT EXISTS"));
    return result;
}

QString SQLiteDefinitionText::triggerWithIfNotExists(const QString& sql)
{
    // The lookahead refuses a text that already has IF NOT EXISTS, so a second call changes
    // nothing. TRIGGER must follow CREATE directly, so "CREATE TEMP TRIGGER" is left as it is.
    static const QRegularExpression head(QStringLiteral("CREATE\\s+TRIGGER(?!\\s+IF\\s+NOT\\s+EXISTS\\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString result = sql;
    result.replace(head, QStringLiteral("CREATE TRIGGER IF NOT EXISTS"));
    return result;
}
