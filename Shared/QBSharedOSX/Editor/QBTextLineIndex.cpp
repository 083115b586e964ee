#include "Editor/QBTextLineIndex.h"

#include <algorithm>

bool QBTextLineIndex::isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029;
}

void QBTextLineIndex::scan(const QString& text, qint64 offset, qint64 limit, QList<qint64>& starts)
{
    // Breaks at text positions below limit; a carriage return followed by a
    // line feed is one break.
    for (qint64 i = 0; i < limit && i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!isLineBreak(c))
            continue;
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            continue;
        starts.append(offset + i + 1);
    }
}

void QBTextLineIndex::rebuild(const QString& text)
{
    m_starts.clear();
    m_starts.append(0);
    m_length = text.size();
    scan(text, 0, text.size(), m_starts);
}

void QBTextLineIndex::update(qint64 position, qint64 removed, qint64 added, qint64 newLength,
                             const std::function<QString(QBRange)>& substring)
{
    // A document counts its final block break in a change that reaches it
    // (Return at the end reads as the break removed and added again): that
    // break is no character of the text.
    if (removed > 0 && added > 0 && position + removed == m_length + 1 &&
        m_length - (removed - 1) + (added - 1) == newLength) {
        --removed;
        --added;
    }
    if (position < 0 || removed < 0 || added < 0 || position > m_length || position + removed > m_length ||
        m_length - removed + added != newLength) {
        rebuild(substring(QBRange{0, newLength}));
        return;
    }
    const qint64 delta = added - removed;
    // From the start of the line before the edit (a carriage return there may
    // pair with a line feed the edit brought) to one past the edit.
    const qint64 windowLine = lineForCharacterIndex(std::max<qint64>(position - 1, 0));
    const qint64 windowStart = m_starts.at(windowLine);
    const qint64 oldWindowEnd = std::min(position + removed + 1, m_length);
    const qint64 newWindowEnd = std::min(position + added + 1, newLength);

    const auto firstAfter = std::upper_bound(m_starts.begin(), m_starts.end(), windowStart);
    const auto firstKept = std::upper_bound(firstAfter, m_starts.end(), oldWindowEnd);
    QList<qint64> fresh;
    const QString window = substring(QBRange{windowStart, std::min(newWindowEnd + 1, newLength) - windowStart});
    scan(window, windowStart, newWindowEnd - windowStart, fresh);
    QList<qint64> tail(firstKept, m_starts.end());
    for (qint64& start : tail)
        start += delta;
    m_starts.erase(firstAfter, m_starts.end());
    m_starts.append(fresh);
    m_starts.append(tail);
    m_length = newLength;
}

qint64 QBTextLineIndex::lineForCharacterIndex(qint64 index) const
{
    if (index < 0 || index > m_length)
        return QBNotFound;
    const auto it = std::upper_bound(m_starts.cbegin(), m_starts.cend(), index);
    return (it - m_starts.cbegin()) - 1;
}

qint64 QBTextLineIndex::firstCharacterOfLine(qint64 line) const
{
    if (line < 0 || line >= m_starts.size())
        return QBNotFound;
    return m_starts.at(line);
}
