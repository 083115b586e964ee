/*
 * Locates the part of a failed statement that an error is about and stores its place in the
 * error's user information. The highlight methods search by table path, column, word or given
 * range, turn statement positions into editor positions by adding the offset, and all end in
 * attachRanges, which rebuilds the error with the ranges under one key. MorrowQueryErrorRanges
 * reads that entry back. MorrowMarkedErrorRanges works from the other end and collects the
 * stretches already marked in a document.
 */
#include "Highlighting/MorrowHighlightErrorHelper.h"

#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBRange.h>
#include <QBCore/Platform/QBSystemLog.h>
#include <QBCore/QBCoreConstants.h>
#include "Highlighting/QBTemporaryAttributes.h"
#include "SQL/SQLMetadataTokenizer.h"
#include "SQL/SQLParserTokenizerToken.h"
#include <QBCore/Tokenizer/QBWhitespaceTokenizer.h>

#include <QList>
#include <QStringView>
#include <QTextDocument>
#include <QVariant>

#include <algorithm>

namespace {

// What the search for one target has met so far. It spans all tokens of the statement and starts
// afresh for each target, so clauses seen in a failed pass do not count in the next.
struct EnumerationState {
    bool foundWhere = false;
    bool foundFrom = false;
    bool foundOrder = false;
    QList<QBRange> errorRanges;
};

struct HighlightToken {
    quint64 type;
    QBRange range;
};

bool equalsIgnoringCaseInError(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Comments, strings and quoted names never name what an error is about.
bool isQuotedOrCommentInError(quint64 type)
{
    // Relies on the order of the token constants: every value between these two has to be a
    // comment or quoted kind.
    return type >= SQLParsingStateSingleLineCommentDashDash && type <= SQLParsingStateSquareBracketQuoted;
}

} // namespace

QString MorrowQueryErrorRangesKey()
{
    return QBApplicationIdentifier + QStringLiteral(".queryErrorRanges");
}

std::optional<QList<QBRange>> MorrowQueryErrorRanges(const QBError& error)
{
    const QVariant value = error.userInfo().value(MorrowQueryErrorRangesKey());
    // A missing entry gives nullopt, while an entry without usable items gives an empty list, so a
    // caller can tell the two apart.
    if (!value.isValid())
        return std::nullopt;
    QList<QBRange> ranges;
    for (const QVariant& item : value.toList()) {
        if (item.canConvert<QBRange>())
            ranges.append(item.value<QBRange>());
    }
    return ranges;
}

QList<QBRange> MorrowMarkedErrorRanges(QTextDocument* document)
{
    QList<QBRange> ranges;
    if (!document)
        return ranges;
    const QBTemporaryAttributes* overlays = QBTemporaryAttributes::forDocument(document);
    const qint64 length = document->characterCount();
    for (qint64 index = 0; index < length; ++index) {
        if (!overlays->attributesAtIndex(index).hasProperty(QBTemporaryAttributes::ErrorUnderlineProperty))
            continue;
        // Extends the last stretch when this position directly follows it. Marks at 3, 4, 5 and 8
        // give {3, 3} and {8, 1}.
        if (!ranges.isEmpty() && ranges.last().end() == index)
            ++ranges.last().length;
        else
            ranges.append(QBRange{index, 1});
    }
    return ranges;
}

bool MorrowHighlightErrorHelper::highlightError(QBError* error, const QStringList& tablePath, const QString& column,
                                                const QString& locationInQuery,
                                                const SQLMetadataTokenizerOptionsPointer& options,
                                                const QString& query, qint64 offset)
{
    if (!error || error->isNull())
        return false;

    // Kept in a list because each shorter target goes over the same tokens again, while the
    // statement needs to be tokenized just once.
    QList<HighlightToken> tokens;
    SQLMetadataTokenizer tokenizer(query, options);
    tokenizer.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer& token, quint64, bool&) {
        tokens.append({token->type(), token->range()});
    });

    bool inWhere = false;
    bool inOrder = false;
    bool inFieldList = false;
    // A place that is not one of the three is logged and then treated like an empty one: no clause
    // limits the search.
    if (!locationInQuery.isEmpty()) {
        if (equalsIgnoringCaseInError(locationInQuery, QStringLiteral("where clause")))
            inWhere = true;
        else if (equalsIgnoringCaseInError(locationInQuery, QStringLiteral("order clause")))
            inOrder = true;
        else if (equalsIgnoringCaseInError(locationInQuery, QStringLiteral("field list")))
            inFieldList = true;
        else
            QBSystemLog::write(QStringLiteral("Unknown"));
    }

    QStringList parts;
    if (!column.isEmpty())
        parts = {column};
    else
        parts = tablePath;
    if (parts.isEmpty())
        return false;

    const qint64 queryLength = query.size();
    EnumerationState state;
    // Tries the full dotted path first and drops leading parts until something matches: for
    // {"shop", "orders"} it looks for "shop.orders", then for "orders". A column is a single part,
    // so it gets one pass.
    while (!parts.isEmpty()) {
        state = EnumerationState();
        const QString target = parts.join(QLatin1Char('.'));
        for (const HighlightToken& token : std::as_const(tokens)) {
            if (isQuotedOrCommentInError(token.type))
                continue;
            // mid() would quietly cut a range that reaches past the text, so such a token is left
            // out.
            if (token.range.location < 0 || token.range.location + token.range.length > queryLength)
                continue;
            const QString text = query.mid(token.range.location, token.range.length);
            QBWhitespaceTokenizer words(text, QStringLiteral("(),;"), true);
            words.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer& wordToken, quint64, bool& stop) {
                const QBRange wordRange = wordToken->range();
                const QString word = text.mid(wordRange.location, wordRange.length);
                // WHERE and ORDER are looked for only once FROM has been met. For "where clause"
                // and the column id in "SELECT id FROM t WHERE id = 1", the first id is passed
                // over and the second is recorded.
                if (!state.foundFrom) {
                    if (equalsIgnoringCaseInError(word, QStringLiteral("FROM"))) {
                        state.foundFrom = true;
                        if (inFieldList)
                            stop = true;
                        return;
                    }
                } else {
                    if (!state.foundWhere && equalsIgnoringCaseInError(word, QStringLiteral("WHERE"))) {
                        state.foundWhere = true;
                        return;
                    }
                    if (!state.foundOrder && equalsIgnoringCaseInError(word, QStringLiteral("ORDER"))) {
                        state.foundOrder = true;
                        return;
                    }
                }
                if ((!inWhere || state.foundWhere) && (!inOrder || state.foundOrder)
                    && equalsIgnoringCaseInError(word, target)) {
                    // Word positions count from the token's start and token positions from the
                    // statement's, so all three are added: offset 100, token at 14 and word at 0
                    // give 114.
                    state.errorRanges.append(
                        QBMakeRange(offset + token.range.location + wordRange.location, wordRange.length));
                }
            });
        }
        // The longest form that matches wins; shorter ones would also hit less specific places.
        if (!state.errorRanges.isEmpty())
            break;
        parts.removeFirst();
    }
    // When no target matched, the list is empty and attachRanges returns false without touching
    // the error.
    return attachRanges(error, state.errorRanges);
}

bool MorrowHighlightErrorHelper::highlightError(QBError* error, const QStringList& tablePath,
                                                const SQLMetadataTokenizerOptionsPointer& options,
                                                const QString& query, qint64 offset)
{
    return highlightError(error, tablePath, QString(), QString(), options, query, offset);
}

bool MorrowHighlightErrorHelper::highlightError(QBError* error, const QString& column, const QString& locationInQuery,
                                                const SQLMetadataTokenizerOptionsPointer& options,
                                                const QString& query, qint64 offset)
{
    return highlightError(error, QStringList(), column, locationInQuery, options, query, offset);
}

bool MorrowHighlightErrorHelper::highlightWordInStatement(QBError* error, const QString& word,
                                                          const SQLMetadataTokenizerOptionsPointer& options,
                                                          const QString& statement, qint64 offset)
{
    if (!error || error->isNull() || word.isEmpty())
        return false;
    SQLMetadataTokenizer tokenizer(statement, options);
    int occurrences = 0;
    qint64 position = 0;
    tokenizer.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer& token, quint64, bool& stop) {
        if (isQuotedOrCommentInError(token->type()))
            return;
        const QBRange tokenRange = token->range();
        // Each token is searched by itself, so a word that runs across two tokens is not found.
        // QStringView::mid makes no copy of the text.
        const QStringView tokenText = QStringView(statement).mid(tokenRange.location, tokenRange.length);
        qsizetype from = 0;
        while ((from = tokenText.indexOf(word, from)) >= 0) {
            ++occurrences;
            // Holds the latest hit, which is the right one only because the result is used when
            // there was exactly one.
            position = tokenRange.location + from;
            from += word.size();
        }
        // A second hit already makes the place ambiguous, so the rest of the statement need not be
        // read.
        if (occurrences > 1)
            stop = true;
    });
    if (occurrences != 1)
        return false;
    return attachRanges(error, {QBRange{offset + position, qint64(word.size())}});
}

bool MorrowHighlightErrorHelper::highlightRangeInStatement(QBError* error, QBRange rangeInStatement,
                                                           const QString& statement, qint64 offset)
{
    if (!error || error->isNull() || rangeInStatement.location < 0 || rangeInStatement.length <= 0)
        return false;
    // With a statement of 20 characters, the range {15, 10} ends at 20 and is attached with length
    // 5. A range starting at 20 or later has nothing left and is refused.
    const qint64 end = std::min(rangeInStatement.location + rangeInStatement.length, qint64(statement.size()));
    if (end <= rangeInStatement.location)
        return false;
    return attachRanges(error, {QBRange{offset + rangeInStatement.location, end - rangeInStatement.location}});
}

bool MorrowHighlightErrorHelper::attachRanges(QBError* error, const QList<QBRange>& ranges)
{
    if (!error || error->isNull() || ranges.isEmpty())
        return false;
    QVariantList values;
    for (const QBRange& range : ranges)
        values.append(QVariant::fromValue(range));
    // Works on a copy of the map and builds a new error with the same domain and code, so the
    // other entries stay.
    QVariantMap userInfo = error->userInfo();
    userInfo.insert(MorrowQueryErrorRangesKey(), values);
    *error = QBError(error->domain(), error->code(), userInfo);
    return true;
}
