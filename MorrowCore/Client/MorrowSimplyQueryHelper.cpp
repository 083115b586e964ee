/*
 * Judges from the tokens of a query whether it is a plain SELECT, and finds where an ORDER BY can
 * be inserted. The tokenizer walks the text once, and its callback passes what it learned through
 * the local flags declared before it. The verdict is formed only after the walk, so insertPosition
 * is written on success alone.
 */
#include "MorrowSimplyQueryHelper.h"

#include "Client/MorrowDBC.h"
#include <QBCore/Platform/QBRange.h>
#include "SQL/SQLStatementTokenizer.h"

#include <QSet>

#include <limits>

namespace {

const QSet<QString>& stopWords()
{
    static const QSet<QString> words{
        QStringLiteral("insert"), QStringLiteral("update"), QStringLiteral("join"),  QStringLiteral("on"),
        QStringLiteral("where"),  QStringLiteral("alter"),  QStringLiteral("with"),  QStringLiteral("having"),
        QStringLiteral("set"),    QStringLiteral("order"),  QStringLiteral("group"),
    };
    return words;
}

// The value of the word's leading digits; 0 when it has none.
qint64 leadingNumber(const QString& word)
{
    // Digits are read up to the first other character, so "10abc" gives 10 and "abc" gives 0.
    qint64 value = 0;
    for (QChar c : word) {
        if (c < u'0' || c > u'9')
            break;
        // Checked before each step so that value * 10 + 9 still fits in qint64; a longer number
        // keeps the digits read so far.
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10)
            break;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

bool MorrowSimplyQueryHelper::isQuerySimpleSelect(const QString& query, const MorrowDBC* dbc, qint64* insertPosition,
                                                  qint64* specifiedLimit)
{
    // Reset before any return, so that a false answer never leaves an old position behind.
    if (insertPosition)
        *insertPosition = QBNotFound;
    if (specifiedLimit)
        *specifiedLimit = QBNotFound;
    if (query.isEmpty() || query.size() > 1000)
        return false;

    bool firstWord = true;
    bool failed = false;
    bool expectValue = false;
    qint64 limitPosition = QBNotFound;
    SQLStatementTokenizer tokenizer(query, dbc ? dbc->createPreParserOptions() : nullptr, QStringLiteral("(),"));
    tokenizer.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer& token, quint64, bool& stop) {
        const QBRange range = token->range();
        if (range.location == QBNotFound || range.location < 0 || range.end() > query.size()) {
            stop = true;
            return;
        }
        const QString word = query.mid(range.location, range.length).trimmed().toLower();
        if (firstWord) {
            firstWord = false;
            if (word != QLatin1String("select")) {
                failed = true;
                stop = true;
            }
            return;
        }
        if (stopWords().contains(word)) {
            failed = true;
            stop = true;
        } else if (word == QLatin1String("limit")) {
            // In "select * from t limit 10" this is 16, and the next word sets specifiedLimit to
            // 10.
            limitPosition = range.location;
            expectValue = true;
        } else if (word == QLatin1String("top")) {
            // TOP stands before the column list, so it gives a number but no place for ORDER BY.
            expectValue = true;
        } else if (expectValue) {
            expectValue = false;
            if (specifiedLimit)
                *specifiedLimit = leadingNumber(word);
        }
    });
    if (failed || firstWord)
        return false;
    // Without LIMIT, "select * from t;" gives 15, just before the semicolon.
    if (limitPosition == QBNotFound)
        limitPosition = query.endsWith(u';') ? query.size() - 1 : query.size();
    if (insertPosition)
        *insertPosition = limitPosition;
    return true;
}
