/*
 * Works out what a finished run did by pairing its statements with the holder's result sets, then
 * words the outcome for the user. The pairing goes by start position alone, so statement ranges
 * and result set ranges must use the same text's coordinates. For a failed run, the last paired
 * statement is taken as the one that stopped it, and its text is tokenized to find the line where
 * its code begins.
 */
#include "Query/QBQueryRunCount.h"

#include <QBSharedOSX/Query/QBQueryStatusTexts.h>

#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/SQL/SQLMetadataTokenizer.h>
#include <MorrowCore/SQL/SQLParserTokenizerToken.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <QBCore/Extensions/StringCharacterCounting.h>

namespace {

// The lines between a statement's first text, the line its offset names,
// and its first code: the comments written above a statement are not it.
quint64 commentLinesBeforeCode(const QString& text, const SQLMetadataTokenizerOptionsPointer& options)
{
    qsizetype code = -1;
    SQLMetadataTokenizer tokenizer(text, options ? options->copy() : nullptr);
    tokenizer.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer& token, quint64, bool& stop) {
        const qsizetype start = qsizetype(token->range().location);
        const QStringView part = QStringView(text).mid(start, qsizetype(token->range().length));
        switch (token->type()) {
        case SQLParsingStateSingleLineCommentDashDash:
        case SQLParsingStateSingleLineCommentSlashSlash:
            return;
        case SQLParsingStateMultiLineComment:
            if (!part.startsWith(u"/*!"))
                return;
            code = start;
            break;
        case SQLParsingStateUnknown:
            // White space may arrive in a token of this type. One that is all white space leaves
            // code at -1 and the search goes on.
            for (qsizetype i = 0; i < part.size() && code < 0; ++i) {
                if (!part.at(i).isSpace())
                    code = start + i;
            }
            break;
        default:
            code = start;
            break;
        }
        stop = code >= 0;
    });
    if (code < 0)
        return 0;
    // Leading line breaks are skipped because the offset already names the first text's line. For
    // "\n-- a\nSELECT 1", first is 1 and code is 6, which leaves one line end to count; with an
    // offset of 4, firstCodeLine gives 4 + 1 + 1 = 6.
    qsizetype first = 0;
    while (first < code && (text.at(first) == u'\n' || text.at(first) == u'\r'))
        ++first;
    return quint64(QBString::lineEnds(text, QBMakeRange(first, code - first)));
}

} // namespace

QBQueryRunCount QBQueryRunCount::count(const QList<std::shared_ptr<QBQueryDetails>>& statements,
                                       const QBDatabaseResultSetHelper& holder, bool failed,
                                       const SQLMetadataTokenizerOptionsPointer& options)
{
    QList<qint64> starts;
    for (const auto& set : holder.resultSets()) {
        if (set)
            starts.append(set->queryTextRange().location);
    }
    QBQueryRunCount made;
    qsizetype last = -1;
    for (qsizetype i = 0; i < statements.size(); ++i) {
        if (statements.at(i) && starts.contains(statements.at(i)->queryRange().location)) {
            ++made.run;
            last = i;
        }
    }
    // A failure before any statement got a result set leaves stoppedAtLine unset, and stoppedText
    // is then empty. With five statements and the last match at index 2, notRun is 5 - 1 - 2 = 2.
    if (failed && last >= 0) {
        const QBQueryDetails& stopped = *statements.at(last);
        made.stoppedAtLine = firstCodeLine(stopped, options);
        made.notRun = quint64(statements.size() - 1 - last);
    }
    return made;
}

quint64 QBQueryRunCount::firstCodeLine(const QBQueryDetails& statement, const SQLMetadataTokenizerOptionsPointer& options)
{
    return statement.lineNumberOffset() + 1 + commentLinesBeforeCode(statement.targetQuery(), options);
}

QString QBQueryRunCount::stoppedText() const
{
    if (!stoppedAtLine)
        return QString();
    if (notRun == 0)
        return QStringLiteral("Stopped at the error on line %1.").arg(*stoppedAtLine);
    return QStringLiteral("Stopped at the error on line %1: %2 statement%3 not run.")
        .arg(*stoppedAtLine)
        .arg(QBQueryStatusTexts::formatCount(notRun), QBQueryStatusTexts::pluralEnding(notRun));
}
