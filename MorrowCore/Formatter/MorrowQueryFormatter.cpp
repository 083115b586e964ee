#include "Formatter/MorrowQueryFormatter.h"

#include "Client/MorrowDBC.h"
#include "Client/QBQueryDetails.h"
#include "Dummy/MorrowDummyDBC.h"
#include "Formatter/SqlFormatter.h"
#include "SQL/QBQuerySplitter.h"
#include "SQL/SQLMetadataTokenizer.h"

#include <QBCore/Extensions/ArrayCaseInsensitiveIndexing.h>
#include <QBCore/Extensions/MutableStringQBCore.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Tokenizer/QBWhitespaceTokenizer.h>

#include <algorithm>

namespace {

// One case-insensitive order for sorting and searching alike.
bool lessIgnoringCase(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

bool isCodeToken(quint64 type)
{
    // Plain text, variables and numbers: never comments, strings or quoted names.
    return type == 0 || type == 8 || type == 9;
}

} // namespace

QString MorrowQueryFormatter::prettyPrintQuery(const QString& query, const MorrowQueryFormatterSettingsPointer& settings)
{
    if (query.isEmpty())
        return QString();
    QBLogHelper::sharedInstance().logEvent(QStringLiteral("MorrowQueryFormatter.prettyPrintQuery"),
                                           QVariantMap{{QStringLiteral("Length"), query.size()}});

    const QString tabString = settings ? settings->tabString : QString();
    const MorrowQueryFormatterSettingsPointer used = settings ? settings : std::make_shared<MorrowQueryFormatterSettings>();
    if (!used->dbc)
        used->dbc = MorrowDummyDBC::make();

    auto splitter = used->dbc->createQuerySplitter(true);
    splitter->setQueryToSplit(query);
    const QList<QBQueryDetailsPointer> statements = splitter->splitQueries();

    // Literals are read as the connection's dialect writes them.
    const SQLMetadataTokenizerOptionsPointer dialect = used->dbc->createPreParserOptions();
    SqlFormatter formatter(tabString);
    formatter.setBackslashEscapes(!dialect || dialect->backslashEscapesInStrings());
    QString result;
    for (qsizetype index = 0; index < statements.size(); ++index) {
        result += formatter.format(statements.at(index)->targetQuery());
        QBMutableString::removeWhitespaceFromEndOfLines(result);
        if (index + 1 < statements.size())
            result += QStringLiteral("\n\n");
    }
    QBMutableString::removeWhitespaceFromEndOfLines(result);

    const QStringList keywords = QBArray::sortedIgnoringCase(used->keywords);
    const QStringList functions = QBArray::sortedIgnoringCase(used->functions);
    const QStringList names = QBArray::sortedIgnoringCase(used->tablesAndColumns);
    if (keywords.isEmpty() && functions.isEmpty() && names.isEmpty())
        return result;

    QList<QBRange> codeRanges;
    SQLMetadataTokenizer tokenizer(result, dialect);
    tokenizer.setReadsDollarQuotes(dialect && dialect->isPostgres());
    tokenizer.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer& token, quint64, bool&) {
        if (isCodeToken(token->type()))
            codeRanges.append(token->range());
    });

    for (const QBRange& range : codeRanges) {
        const QString tokenText = result.mid(qsizetype(range.location), qsizetype(range.length));
        QBWhitespaceTokenizer pieces(tokenText, QStringLiteral(";:=\\/+-*,()[]"), true);
        pieces.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer& piece, quint64, bool&) {
            const QBRange pieceRange{range.location + piece->range().location, piece->range().length};
            const QString word = result.mid(qsizetype(pieceRange.location), qsizetype(pieceRange.length));
            if (processStringArray(keywords, result, pieceRange, word, used->keywordAction))
                return;
            if (processStringArray(functions, result, pieceRange, word, used->functionAction))
                return;
            qint64 partStart = pieceRange.location;
            for (const QString& part : word.split(u'.')) {
                processStringArray(names, result, QBRange{partStart, qint64(part.size())}, part,
                                   used->tablesAndColumnsAction);
                partStart += qint64(part.size()) + 1;
            }
        });
    }
    return result;
}

void MorrowQueryFormatter::unformatQuery(const QString&, const MorrowQueryFormatterSettingsPointer&)
{
}

bool MorrowQueryFormatter::processStringArray(const QStringList& sortedList, QString& query, QBRange tokenRange,
                                              const QString& tokenString, qint32 action)
{
    const auto found = std::lower_bound(sortedList.cbegin(), sortedList.cend(), tokenString, lessIgnoringCase);
    if (found == sortedList.cend() || QString::compare(*found, tokenString, Qt::CaseInsensitive) != 0)
        return false;

    QString replacement;
    switch (action) {
    case MorrowQueryFormatterActionNone:
        return true;
    case MorrowQueryFormatterActionUppercase:
        replacement = tokenString.toUpper();
        break;
    case MorrowQueryFormatterActionLowercase:
        replacement = tokenString.toLower();
        break;
    case MorrowQueryFormatterActionReplaceFromDatabase:
        replacement = *found;
        QBLog(
            QStringLiteral("Replacing (MorrowQueryFormatterActionReplaceFromDatabase) [%1] with [%2]")
                .arg(tokenString, replacement));
        break;
    default:
        return false;
    }

    if (replacement.isEmpty())
        return false;
    if (replacement == tokenString)
        return true;
    if (QString::compare(replacement, tokenString, Qt::CaseInsensitive) != 0) {
        QBLog(
            QStringLiteral("WARNING: Tried to replace [%1] with [%2] but its not a match.").arg(tokenString, replacement));
        return false;
    }
    // Same length only, so the ranges of later words stay valid.
    if (replacement.size() == qsizetype(tokenRange.length))
        query.replace(qsizetype(tokenRange.location), qsizetype(tokenRange.length), replacement);
    return true;
}
