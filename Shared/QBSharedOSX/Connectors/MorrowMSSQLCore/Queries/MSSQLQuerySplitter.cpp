#include "Queries/MSSQLQuerySplitter.h"

#include <MorrowCore/SQL/SQLHighlighter.h>

QString MSSQLQuerySplitter::batchDelimiter() const
{
    return QStringLiteral("GO");
}

QList<QBQueryDetailsPointer> MSSQLQuerySplitter::doSplitQuery(const QString& fullText)
{
    const QString text =
        !requiresFullSplit() && fullText.size() > kPartialSplitLength ? fullText.left(kPartialSplitLength) : fullText;
    const QStringList batches = SQLHighlighter::splitMSSQLQueries2(text, sqlPreParseOptions());
    QList<QBQueryDetailsPointer> details;
    qint64 start = 0;
    for (const QString& batch : batches) {
        if (cancelled())
            break;
        // Each batch reaches from the end of the one before to the end of its
        // own text, so the blanks between batches belong to the later one.
        const qsizetype found = text.indexOf(batch, start);
        const qint64 end = found < 0 ? text.size() : qMin<qint64>(found + batch.size(), text.size());
        const QBRange range = QBMakeRange(start, end - start);
        const QString batchText = text.mid(range.location, range.length);
        start = end;
        if (auto statements = processIndividualSelects(batchText, range.location))
            details.append(*statements);
        else if (!batchText.trimmed().isEmpty())
            details.append(QBQueryDetails::detailsWithQuery(batchText, 0, range));
    }
    return details;
}
