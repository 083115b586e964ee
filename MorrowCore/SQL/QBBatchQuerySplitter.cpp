/*
 * Splits one batch into statements that can run separately, or refuses when the batch has to stay
 * whole. A plain splitter cuts the batch, then the tokens of each statement are searched for a
 * DECLARE or the batch word, passing over comments, strings and quoted names. Only when all
 * statements pass are their ranges moved to positions in the script.
 */
#include "QBBatchQuerySplitter.h"

#include "Client/MorrowDBC.h"
#include "SQL/SQLMetadataTokenizer.h"
#include "SQL/SQLParserTokenizerToken.h"

#include <QRegularExpression>

namespace {

const QRegularExpression& declareExpression()
{
    static const QRegularExpression expression(QStringLiteral("(\\s|^)declare"),
                                               QRegularExpression::CaseInsensitiveOption);
    return expression;
}

} // namespace

QString QBBatchQuerySplitter::batchDelimiter() const
{
    // With an empty word no batch pattern is built, so only DECLARE can keep a batch whole.
    return QString();
}

std::optional<QList<QBQueryDetailsPointer>> QBBatchQuerySplitter::processIndividualSelects(const QString& batch,
                                                                                          qint64 queryStartPosition)
{
    // The word stands literally at a line start.
    std::optional<QRegularExpression> batchWord;
    const QString word = batchDelimiter();
    if (!word.isEmpty()) {
        // Escaping keeps regular expression symbols in the word literal, and the multiline option
        // lets ^ match after a line break as well as at the start.
        QRegularExpression expression(QStringLiteral("^") + QRegularExpression::escape(word),
                                      QRegularExpression::MultilineOption);
        if (expression.isValid())
            batchWord = expression;
    }

    // A separate base splitter does the cutting, so a subclass's own doSplitQuery is not entered
    // again for the batch.
    QBQuerySplitter splitter(sqlPreParseOptions(), dbc());
    splitter.setRequiresFullSplit(true);
    splitter.setProcessingForQueryExecution(true);
    splitter.setQueryToSplit(batch);
    const QList<QBQueryDetailsPointer> statements = splitter.splitQueries();

    const SQLMetadataTokenizerOptionsPointer options = dbc() ? dbc()->createPreParserOptions() : nullptr;
    QList<QBQueryDetailsPointer> result;
    bool forbidden = false;
    for (const QBQueryDetailsPointer& statement : statements) {
        const QString text = statement->targetQuery();
        SQLMetadataTokenizer tokenizer(text, options);
        tokenizer.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer& token, quint64, bool& stop) {
            const quint64 kind = token->type();
            if (token->isComment() || (kind >= SQLParsingStateSingleQuoteString && kind <= SQLParsingStateSquareBracketQuoted))
                return;
            const QBRange range = token->range();
            const QStringView tokenText = QStringView(text).mid(range.location, range.length);
            if (declareExpression().match(tokenText).hasMatch()) {
                forbidden = true;
            } else if (batchWord) {
                // A lone character is tested with the one before it, so that
                // the word must stand at a line start.
                const QStringView tested = range.length == 1 && range.location > 0
                    ? QStringView(text).mid(range.location - 1, 2)
                    : tokenText;
                forbidden = batchWord->match(tested).hasMatch();
            }
            stop = forbidden;
        });
        result.append(statement);
        if (forbidden)
            break;
    }
    // One forbidden token discards the statements gathered so far too, and a batch without
    // statements gives the same answer.
    if (forbidden || result.isEmpty())
        return std::nullopt;
    for (const QBQueryDetailsPointer& statement : std::as_const(result)) {
        const QBRange range = statement->queryRange();
        // A statement at 5 in a batch starting at 100 ends up at 105, with its length unchanged.
        statement->setQueryRange(QBMakeRange(range.location + queryStartPosition, range.length));
    }
    return result;
}
