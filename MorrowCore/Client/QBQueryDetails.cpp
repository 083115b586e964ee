#include "QBQueryDetails.h"

#include <QBCore/Extensions/StringCharacterCounting.h>

QBQueryDetails::QBQueryDetails(const QString& targetQuery, quint64 lineNumberOffset, QBRange queryRange)
    : m_targetQuery(targetQuery), m_lineNumberOffset(lineNumberOffset), m_queryRange(queryRange)
{
}

std::shared_ptr<QBQueryDetails> QBQueryDetails::detailsWithQuery(const QString& query, quint64 lineNumberOffset,
                                                                 QBRange queryRange)
{
    return std::make_shared<QBQueryDetails>(query, lineNumberOffset, queryRange);
}

std::shared_ptr<QBQueryDetails>
QBQueryDetails::queryDetailsFromArray(const QList<std::shared_ptr<QBQueryDetails>>& statements, qint64 cursorPosition,
                                      const QString& targetString)
{
    if (statements.isEmpty())
        return nullptr;
    const qint64 length = targetString.size();
    if (targetString.isEmpty() || cursorPosition >= length)
        return statements.last();

    for (qsizetype index = 0; index < statements.size(); ++index) {
        const QBRange range = statements[index]->queryRange();
        const bool inside = range.location <= cursorPosition && cursorPosition < range.location + range.length;
        if (inside || cursorPosition < range.location) {
            // Right after the semicolon that ends the previous statement, at a
            // line end. A statement keeps the line break after its own
            // semicolon, so a caret there lies inside it and is its own.
            if (index > 0 && cursorPosition > 0 && cursorPosition <= range.location
                && targetString.at(cursorPosition - 1) == QLatin1Char(';')) {
                const QChar atCursor = targetString.at(cursorPosition);
                if (atCursor == QLatin1Char('\r') || atCursor == QLatin1Char('\n'))
                    return statements[index - 1];
            }
            return statements[index];
        }
        if (range.location == cursorPosition && range.length == 0) {
            if (index == 0)
                break;
            return statements[index - 1];
        }
    }
    return statements.last();
}

QString QBQueryDetails::description() const
{
    return QStringLiteral("{%1, %2}").arg(m_queryRange.location).arg(m_queryRange.length);
}

quint64 QBQueryDetails::editorLineOfLine(quint64 line, const QString& sentText) const
{
    // The offset is the line of the statement's first text: the line breaks
    // in front of it, which a server counts too, are counted once.
    qsizetype breaks = 0;
    while (breaks < sentText.size() && (sentText.at(breaks) == u'\n' || sentText.at(breaks) == u'\r'))
        ++breaks;
    const quint64 leadingBreaks = quint64(QBString::lineEnds(sentText, QBMakeRange(0, breaks)));
    const quint64 firstLine = m_lineNumberOffset >= leadingBreaks ? m_lineNumberOffset - leadingBreaks : 0;
    return firstLine + line;
}
