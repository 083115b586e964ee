/*
 * Reads SQL text through the tokenizer to tell what kind of statement it starts with, and copies a
 * text without its comments. The questions about the kind share one helper, which yields the first
 * word in upper case and stops the token walk once that is settled; they then compare the word
 * with fixed lists, so an empty text answers false. Removing comments walks on through the tokens
 * to the end. No state is kept between calls.
 */
#include "SQLHighlighter.h"

#include <QBCore/Logging/QBLogHelper.h>
#include "SQL/SQLMetadataTokenizer.h"
#include "SQL/SQLParserTokenizerToken.h"
#include <QBCore/Timing/MachTimer.h>

#include <functional>

namespace {

// The first word of the statement past its comments, upper-cased; empty
// when a string, quoted name, variable or number comes first, or nothing.
QString firstWord(const QString& query, const SQLMetadataTokenizerOptionsPointer& options)
{
    QString word;
    SQLMetadataTokenizer tokenizer(query, options);
    tokenizer.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer& token, quint64, bool& stop) {
        if (token->isComment())
            return;
        if (token->type() != SQLParsingStateUnknown) {
            stop = true;
            return;
        }
        const QStringView text = QStringView(query).mid(token->range().location, token->range().length).trimmed();
        // White space between two comments is a token too; it is passed over so that the search
        // goes on behind it.
        if (text.isEmpty())
            return;
        // The whole word counts: SELECTION is no SELECT.
        qsizetype length = 0;
        // The length stays 0 when punctuation comes first, so "(SELECT 1)" gives an empty word.
        while (length < text.size() && (text[length].isLetterOrNumber() || text[length] == u'_'))
            ++length;
        word = text.left(length).toString().toUpper();
        stop = true;
    });
    return word;
}

} // namespace

bool SQLHighlighter::isQuerySelectStatement(const QString& query, const SQLMetadataTokenizerOptionsPointer& options,
                                            bool* isExplain)
{
    const QString word = firstWord(query, options);
    if (word == QLatin1String("EXPLAIN")) {
        if (isExplain)
            *isExplain = true;
        return true;
    }
    return word == QLatin1String("SELECT") || word == QLatin1String("VALUES") || word == QLatin1String("WITH")
        || word == QLatin1String("PRAGMA");
}

bool SQLHighlighter::isQueryUpdateOrDeleteStatement(const QString& query,
                                                    const SQLMetadataTokenizerOptionsPointer& options)
{
    const QString word = firstWord(query, options);
    return word == QLatin1String("UPDATE") || word == QLatin1String("DELETE") || word == QLatin1String("EXPLAIN")
        || word == QLatin1String("PRAGMA");
}

QString SQLHighlighter::removeCommentsFromString(const QString& query, const SQLMetadataTokenizerOptionsPointer& options)
{
    const MachTimer timer = MachTimer::startTimer();
    QString result;
    result.reserve(query.size());
    SQLMetadataTokenizer tokenizer(query, options);
    tokenizer.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer& token, quint64, bool&) {
        if (token->isComment())
            result += QLatin1String("\r\n");
        else
            result += QStringView(query).mid(token->range().location, token->range().length);
    });
    const double seconds = timer.elapsedSeconds();
    if (seconds > 100)
        QBLog(QStringLiteral("SpeedWarn: Remove commentswith length %1 took %2.")
                                                     .arg(query.size())
                                                     .arg(seconds, 0, 'f', 2));
    return result;
}
