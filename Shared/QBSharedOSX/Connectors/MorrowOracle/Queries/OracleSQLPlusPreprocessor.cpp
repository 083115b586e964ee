/*
 * Reduces one statement to its runnable text in a single pass over tokens, while recording what it
 * leaves out. processScript first rebuilds the line ranges and records SET values from the full
 * text, since the pass may stop early and drops directive lines. Each code token is then split
 * into words: a SQL start keyword ends the pass and copies the rest verbatim, while a directive
 * marks its line for skipping. Line ranges and skipped commands describe the latest statement, but
 * settings accumulate from call to call until resetSettings.
 */
#include "Queries/OracleSQLPlusPreprocessor.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/SQL/SQLMetadataTokenizer.h>
#include <MorrowCore/SQL/SQLParserTokenizerToken.h>
#include <MorrowCore/SQL/SQLStatementTokenizer.h>

#include <QRegularExpression>
#include <QSet>

namespace {

// Entries are upper case because processScript upper-cases each word before the lookup.
const QSet<QString>& oracleIgnoredCommands()
{
    static const QSet<QString> words = {
        QStringLiteral("SPOOL"),  QStringLiteral("PROMPT"),   QStringLiteral("PAUSE"),    QStringLiteral("WHENEVER"),
        QStringLiteral("COLUMN"), QStringLiteral("TTITLE"),   QStringLiteral("BTITLE"),   QStringLiteral("DEFINE"),
        QStringLiteral("UNDEFINE"), QStringLiteral("ACCEPT"), QStringLiteral("EXIT"),     QStringLiteral("DESCRIBE"),
        QStringLiteral("START"),  QStringLiteral("@"),        QStringLiteral("HOST"),     QStringLiteral("CLEAR"),
        QStringLiteral("SHOW"),   QStringLiteral("PASSWORD"), QStringLiteral("SET"),      QStringLiteral("QUIT"),
    };
    return words;
}

// Commands a script run cannot carry out and must say so.
const QSet<QString>& oracleUnrunCommands()
{
    // Each word here must also be in oracleIgnoredCommands, because processScript tests this set
    // inside that branch; a word listed here alone would never be reported.
    static const QSet<QString> words = {QStringLiteral("EXIT"), QStringLiteral("QUIT"), QStringLiteral("@"),
                                        QStringLiteral("START"), QStringLiteral("HOST")};
    return words;
}

// The first of these words ends the directive search. A statement opening with another word, such
// as CALL, is still output, but token by token with the directive test still active.
const QSet<QString>& oracleStartKeywords()
{
    static const QSet<QString> words = {
        QStringLiteral("CREATE"), QStringLiteral("BEGIN"),  QStringLiteral("DECLARE"), QStringLiteral("SELECT"),
        QStringLiteral("INSERT"), QStringLiteral("EXPLAIN"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
        QStringLiteral("MERGE"),  QStringLiteral("ALTER"),  QStringLiteral("DROP"),    QStringLiteral("TRUNCATE"),
        QStringLiteral("GRANT"),  QStringLiteral("WITH"),   QStringLiteral("COMMENT"),
    };
    return words;
}

bool oracleTrimmedOfWhitespaceAndSemicolonsIsEmpty(const QString& text)
{
    for (const QChar c : text) {
        if (!c.isSpace() && c != u';')
            return false;
    }
    return true;
}

} // namespace

OracleSQLPlusPreprocessor::OracleSQLPlusPreprocessor(std::shared_ptr<MorrowDBC> dbc)
    : m_dbc(std::move(dbc))
{
    resetSettings();
}

void OracleSQLPlusPreprocessor::resetSettings()
{
    m_sqlPlusSettings.clear();
    m_sqlPlusSettings.insert(QStringLiteral("LINESIZE"), QStringLiteral("80"));
    m_sqlPlusSettings.insert(QStringLiteral("SERVEROUTPUT"), QStringLiteral("ON"));
}

// Adds to the stored settings without clearing them, and a later SET of the same name wins. "set
// linesize 200" stores LINESIZE as "200".
void OracleSQLPlusPreprocessor::processSets(const QString& text)
{
    static const QRegularExpression set(QStringLiteral("^\\s*SET\\s+(\\S+)\\s+(.*?)\\s*$"),
                                        QRegularExpression::CaseInsensitiveOption |
                                            QRegularExpression::MultilineOption);
    auto matches = set.globalMatch(text);
    while (matches.hasNext()) {
        const auto match = matches.next();
        const QString name = match.captured(1).toUpper();
        const QString value = match.captured(2).trimmed();
        // An empty value leaves the earlier setting in place.
        if (!name.isEmpty() && !value.isEmpty())
            m_sqlPlusSettings.insert(name, value);
    }
}

// Ranges leave out the line feed: "ab\ncd" gives {0, 2} and {3, 2}. A blank line gets length 0,
// and a final line feed adds no further range.
void OracleSQLPlusPreprocessor::calculateLineRangesFromScript(const QString& text)
{
    m_lineRanges.clear();
    qint64 start = 0;
    for (qint64 i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\n') {
            m_lineRanges.append(QBRange{start, i - start});
            start = i + 1;
        }
    }
    if (start < text.size())
        m_lineRanges.append(QBRange{start, text.size() - start});
}

// Binary search that relies on the ranges being in ascending order. With "ab\ncd", index 3 lies
// past {0, 2} and inside {3, 2}, so the result is 2; index 2, the line feed, falls between them.
qint64 OracleSQLPlusPreprocessor::lineNumberForCharacterIndex(qint64 index) const
{
    qsizetype low = 0;
    qsizetype high = m_lineRanges.size() - 1;
    while (low <= high) {
        const qsizetype middle = (low + high) / 2;
        const QBRange range = m_lineRanges.at(middle);
        if (index < range.location)
            high = middle - 1;
        else if (index >= range.location + range.length)
            low = middle + 1;
        else
            return middle + 1;
    }
    return QBNotFound;
}

QString OracleSQLPlusPreprocessor::processScript(const QString& statement)
{
    calculateLineRangesFromScript(statement);
    processSets(statement);
    m_skippedCommands.clear();

    QString output;
    // Collects code tokens without comments and strings, for the emptiness test at the end.
    QString codeText;
    // Exclusive end of the directive line being skipped, as an index into statement; -1 until a
    // directive is found.
    qint64 skipUntil = -1;
    bool stopped = false;
    // Stops at the line feed without including it, so the break after a dropped directive
    // survives.
    const auto lineEndAfter = [&](qint64 at) {
        const qsizetype found = statement.indexOf(u'\n', at);
        return found < 0 ? qint64(statement.size()) : qint64(found);
    };
    static const QRegularExpression setTransaction(QStringLiteral("\\ASET\\s+TRANSACTION\\b"),
                                                   QRegularExpression::CaseInsensitiveOption);

    SQLMetadataTokenizer tokenizer(statement, m_dbc ? m_dbc->createPreParserOptions() : nullptr);
    tokenizer.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer& token, quint64, bool& stop) {
        if (stopped) {
            stop = true;
            return;
        }
        const QBRange range = token->range();
        const qint64 t = range.location;
        const QString text = statement.mid(range.location, range.length);
        switch (token->type()) {
        case SQLParsingStateSingleLineCommentDashDash:
        case SQLParsingStateSingleLineCommentSlashSlash:
        case SQLParsingStateMultiLineComment:
            // REM remarks arrive as comment tokens and are dropped here; other comments ahead of
            // the SQL stay.
            if (!text.startsWith(QLatin1String("REM"), Qt::CaseInsensitive))
                output += text;
            return;
        case SQLParsingStateSingleQuoteString:
        case SQLParsingStateDoubleQuoteString:
            // A string that starts on a skipped line is part of the directive, as in PROMPT 'hi',
            // and goes with it.
            if (!(skipUntil >= 0 && t < skipUntil))
                output += text;
            return;
        default:
            break;
        }
        codeText += text;
        SQLStatementTokenizer words(text, nullptr, QString());
        words.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer& wordToken, quint64, bool& stopWords) {
            const QBRange wordRange = wordToken->range();
            // Word ranges count from the start of the token, so t is added to get an index into
            // statement: a token at 10 with a word at 4 gives 14.
            const qint64 a = t + wordRange.location;
            const QString word = text.mid(wordRange.location, wordRange.length).trimmed().toUpper();
            // Looks at one preceding character; a space or tab counts, so that indented directives
            // are recognised.
            const bool atLineStart = a == 0 || statement.at(a - 1) == u'\n' || statement.at(a - 1) == u'\r' ||
                                     statement.at(a - 1) == u' ' || statement.at(a - 1) == u'\t';
            // Must come before the directive test: SET is also an ignored command, and SET
            // TRANSACTION would otherwise be dropped with its line.
            if (oracleStartKeywords().contains(word) ||
                (word == QLatin1String("SET") && atLineStart &&
                 setTransaction.match(QStringView(statement).mid(a)).hasMatch())) {
                // Copies from the keyword on, so directives earlier in the same token disappear.
                // In "SET LINESIZE 100\nSELECT 1 FROM dual" the keyword is at 17 and the output is
                // "SELECT 1 FROM dual".
                output += statement.mid(a);
                stopped = true;
                stopWords = true;
                return;
            }
            // Reduces "@setup.sql" to "@" so that the set lookup finds it.
            const QString command = word.startsWith(u'@') ? QStringLiteral("@") : word;
            if (oracleIgnoredCommands().contains(command) && atLineStart) {
                skipUntil = lineEndAfter(a);
                if (oracleUnrunCommands().contains(command))
                    m_skippedCommands.append(statement.mid(a, skipUntil - a).trimmed());
            }
        });
        if (stopped) {
            stop = true;
            return;
        }
        const qint64 end = t + text.size();
        // A token may run past the skipped line, and then its remainder is kept. For "PROMPT
        // hi\nCALL p" as one token, skipUntil is 9 and "\nCALL p" is output.
        if (skipUntil >= 0 && t < skipUntil) {
            if (skipUntil < end)
                output += statement.mid(skipUntil, end - skipUntil);
        } else {
            output += text;
        }
    });

    // A closing slash stands on a line of its own; the "/" that ends a
    // comment stays.
    output = output.trimmed();
    // Without a line feed lastIndexOf gives -1, so the last line starts at 0 and an output of just
    // "/" becomes empty.
    const qsizetype lastLine = output.lastIndexOf(u'\n') + 1;
    if (output.endsWith(u'/') && QStringView(output).mid(lastLine).trimmed() == u"/")
        output = output.left(output.size() - 1).trimmed();
    // Comments alone are nothing to run: "-- note\n;" leaves a line feed and a semicolon here, so
    // the kept comment is discarded as well.
    if (oracleTrimmedOfWhitespaceAndSemicolonsIsEmpty(codeText))
        return QString(QLatin1String(""));
    return output;
}
