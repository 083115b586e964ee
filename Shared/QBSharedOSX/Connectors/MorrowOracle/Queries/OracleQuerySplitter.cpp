/*
 * Splits a script in one pass over the tokenizer's output. doSplitQuery walks the characters of
 * code tokens, gathers the first words of the current statement and asks
 * isPLSQLBlockStartWithTokens whether they open a PL/SQL unit. That answer decides which
 * terminator counts: a semicolon outside a unit, a lone slash inside one. Closing a statement
 * resets the gathered state, and the next one starts exactly where the last ended.
 */
#include "Queries/OracleQuerySplitter.h"

#include "Connection/OracleDatabaseConnectionDetails.h"

#include <MorrowCore/SQL/SQLMetadataTokenizer.h>
#include <MorrowCore/SQL/SQLParserTokenizerToken.h>

#include <QSet>

namespace {

const QSet<QString>& oracleDirectiveWords()
{
    static const QSet<QString> words = {
        QStringLiteral("PROMPT"), QStringLiteral("SET"),    QStringLiteral("SPOOL"),  QStringLiteral("PAUSE"),
        QStringLiteral("WHENEVER"), QStringLiteral("COLUMN"), QStringLiteral("TTITLE"), QStringLiteral("BTITLE"),
        QStringLiteral("REMARK"), QStringLiteral("REM"),
    };
    return words;
}

// Tokens of other types are passed over by the splitter, so a semicolon inside them, as in a
// quoted string or a comment, does not end a statement.
bool oracleIsCodeToken(quint64 type)
{
    return type == SQLParsingStateUnknown || type == SQLParsingStateVariable || type == SQLParsingStateNumeric;
}

} // namespace

QString OracleQuerySplitter::batchDelimiter() const
{
    // A null or non-Oracle dbc fails the cast and falls through to the slash.
    if (const auto oracle = std::dynamic_pointer_cast<OracleDatabaseConnectionDetails>(dbc())) {
        const QString delimiter = oracle->userSpecifiedDelimiter();
        if (!delimiter.isEmpty())
            return delimiter;
    }
    return QStringLiteral("/");
}

bool OracleQuerySplitter::isPLSQLBlockStartWithTokens(const QStringList& words)
{
    if (words.isEmpty())
        return false;
    if (words.first() == QLatin1String("BEGIN") || words.first() == QLatin1String("DECLARE"))
        return true;
    if (words.first() != QLatin1String("CREATE"))
        return false;
    static const QSet<QString> kinds = {QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION"),
                                        QStringLiteral("PACKAGE"),   QStringLiteral("TRIGGER"),
                                        QStringLiteral("TYPE"),      QStringLiteral("BODY")};
    // The index steps over the optional words to the object kind. For CREATE OR REPLACE
    // EDITIONABLE PACKAGE it goes from 1 to 3 to 4 and finds PACKAGE; for CREATE TABLE it stays at
    // 1 and finds no kind. A list that ends too early gives false, so the caller can ask again
    // after each new word.
    qsizetype at = 1;
    if (words.size() >= 3 && words.at(1) == QLatin1String("OR") && words.at(2) == QLatin1String("REPLACE"))
        at = 3;
    else if (words.size() >= 2 && words.at(1) == QLatin1String("REPLACE"))
        at = 2;
    if (at < words.size() &&
        (words.at(at) == QLatin1String("EDITIONABLE") || words.at(at) == QLatin1String("NONEDITIONABLE")))
        ++at;
    return at < words.size() && kinds.contains(words.at(at));
}

bool OracleQuerySplitter::isSQLPlusDirectiveLine(const QString& word)
{
    return oracleDirectiveWords().contains(word.toUpper());
}

// Widens the position to its whole line and compares that. Outside a block the answer is false, so
// a caller that wants the line test alone passes true.
bool OracleQuerySplitter::isStandaloneSlash(const QString& text, qint64 position, bool inPLSQLBlock)
{
    if (!inPLSQLBlock || position < 0 || position >= text.size())
        return false;
    qsizetype start = position;
    while (start > 0 && text.at(start - 1) != u'\n')
        --start;
    qsizetype end = position;
    while (end < text.size() && text.at(end) != u'\n')
        ++end;
    return text.mid(start, end - start).trimmed() == QLatin1String("/");
}

QList<QBQueryDetailsPointer> OracleQuerySplitter::doSplitQuery(const QString& fullText)
{
    // The shortened text is a prefix, so ranges found in it are valid in the full text too; its
    // last statement may be cut off.
    const QString text =
        !requiresFullSplit() && fullText.size() > PartialSplitLength ? fullText.left(PartialSplitLength) : fullText;
    QList<QBQueryDetailsPointer> results;
    qint64 statementStart = 0;
    bool inBlock = false;
    bool directiveLine = false;
    QStringList leadWords;
    QString word;
    bool stopped = false;

    // Ranges are adjacent: "A;B" gives {0, 2} and then {2, 1}. An end at or before the start is
    // ignored, so the closing call after the loop adds no empty entry when the text ends with a
    // terminator.
    const auto endStatement = [&](qint64 end) {
        if (end <= statementStart || end > text.size())
            return;
        const QBRange range{statementStart, end - statementStart};
        const QString slice = text.mid(range.location, range.length);
        if (!slice.isEmpty())
            results.append(QBQueryDetails::detailsWithQuery(slice, 0, range));
        statementStart = end;
        inBlock = false;
        leadWords.clear();
        word.clear();
        // A directive line never reaches into the next statement.
        directiveLine = false;
    };

    SQLMetadataTokenizer tokenizer(text, sqlPreParseOptions() ? sqlPreParseOptions()->copy() : nullptr);
    tokenizer.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer& token, quint64, bool& stop) {
        if (cancelled()) {
            stopped = true;
            stop = true;
            return;
        }
        if (!oracleIsCodeToken(token->type()))
            return;
        // Words do not carry over from one token to the next; a word counts once white space
        // follows it within its token.
        word.clear();
        const QBRange range = token->range();
        for (qint64 p = range.location; p < range.location + range.length; ++p) {
            if (cancelled()) {
                stopped = true;
                stop = true;
                return;
            }
            const QChar c = text.at(p);
            const bool hasPrevious = p > range.location;
            // Tested before the directive check, because SET also occurs in ordinary SQL: in
            // UPDATE t SET a = 1; the word marks the line as a directive, yet the semicolon must
            // still end the statement.
            if (c == u';' && !inBlock) {
                endStatement(p + 1);
                continue;
            }
            // The slash must directly follow a newline in the same token and be alone on its line.
            // A division continued as "/ b" on a new line therefore leaves the block open.
            if (c == u'/' && inBlock) {
                if (hasPrevious && text.at(p - 1) == u'\n' && isStandaloneSlash(text, p, inBlock))
                    endStatement(p + 1);
                continue;
            }
            // A slash line outside a block (after a statement already ended
            // by ";", or ending one without it) runs nothing of its own and
            // never joins the next statement.
            if (c == u'/') {
                if ((p == 0 || text.at(p - 1) == u'\n') && isStandaloneSlash(text, p, true))
                    endStatement(p + 1);
                continue;
            }
            if (directiveLine && c != u'\n')
                continue;
            if (c == u'\n')
                directiveLine = false;
            if (c.isSpace()) {
                if (!word.isEmpty()) {
                    const QString upper = word.toUpper();
                    if (oracleDirectiveWords().contains(upper)) {
                        directiveLine = true;
                    } else if (leadWords.size() <= 5) {
                        // At most six words are kept. The longest opening, CREATE OR REPLACE
                        // EDITIONABLE PACKAGE, needs five, and once a block is recognised no more
                        // are gathered.
                        leadWords.append(upper);
                        if (!inBlock)
                            inBlock = isPLSQLBlockStartWithTokens(leadWords);
                    }
                    word.clear();
                }
                continue;
            }
            if (leadWords.size() < 6 && !inBlock)
                word += c;
        }
    });
    // A cancelled split returns nothing, not the statements found so far.
    if (stopped || cancelled())
        return {};
    // Delivers the tail that has no terminator, such as a block without its closing slash.
    endStatement(text.size());
    return results;
}
