#include "QBStyledText.h"

QBStyledText::QBStyledText(const QString& text, const QTextCharFormat& format)
    : m_text(text)
{
    if (!text.isEmpty())
        m_spans.append({text.size(), format});
}

QList<QBStyledText::Run> QBStyledText::runs() const
{
    QList<Run> runs;
    qint64 location = 0;
    for (const Span& span : m_spans) {
        runs.append({QBMakeRange(location, span.length), span.format});
        location += span.length;
    }
    return runs;
}

QTextCharFormat QBStyledText::attributesAtIndex(qint64 index) const
{
    qint64 location = 0;
    for (const Span& span : m_spans) {
        if (index < location + span.length)
            return index >= location ? span.format : QTextCharFormat();
        location += span.length;
    }
    return QTextCharFormat();
}

QBRange QBStyledText::clamped(QBRange range) const
{
    const qint64 start = qBound<qint64>(0, range.location, length());
    const qint64 end = range.length > length() - start ? length() : start + qMax<qint64>(range.length, 0);
    return QBMakeRange(start, end - start);
}

qsizetype QBStyledText::splitAt(qint64 position)
{
    qint64 location = 0;
    for (qsizetype i = 0; i < m_spans.size(); ++i) {
        if (location == position)
            return i;
        const qint64 spanEnd = location + m_spans.at(i).length;
        if (position < spanEnd) {
            Span tail{spanEnd - position, m_spans.at(i).format};
            m_spans[i].length = position - location;
            m_spans.insert(i + 1, tail);
            return i + 1;
        }
        location = spanEnd;
    }
    return m_spans.size();
}

void QBStyledText::coalesce()
{
    QList<Span> merged;
    for (const Span& span : std::as_const(m_spans)) {
        if (span.length <= 0)
            continue;
        if (!merged.isEmpty() && merged.last().format == span.format)
            merged.last().length += span.length;
        else
            merged.append(span);
    }
    m_spans = merged;
}

void QBStyledText::setAttributes(const QTextCharFormat& format, QBRange range)
{
    range = clamped(range);
    if (range.length == 0)
        return;
    const qsizetype first = splitAt(range.location);
    const qsizetype last = splitAt(range.end());
    m_spans.remove(first, last - first);
    m_spans.insert(first, {range.length, format});
    coalesce();
}

void QBStyledText::addAttributes(const QTextCharFormat& format, QBRange range)
{
    range = clamped(range);
    if (range.length == 0)
        return;
    const qsizetype first = splitAt(range.location);
    const qsizetype last = splitAt(range.end());
    for (qsizetype i = first; i < last; ++i)
        m_spans[i].format.merge(format);
    coalesce();
}

void QBStyledText::replaceCharacters(QBRange range, const QString& text)
{
    range = clamped(range);
    QTextCharFormat format;
    if (range.length > 0)
        format = attributesAtIndex(range.location);
    else if (range.location > 0)
        format = attributesAtIndex(range.location - 1);
    else
        format = attributesAtIndex(0);
    const qsizetype first = splitAt(range.location);
    const qsizetype last = splitAt(range.end());
    m_spans.remove(first, last - first);
    m_spans.insert(first, {text.size(), format});
    m_text.replace(range.location, range.length, text);
    coalesce();
}

void QBStyledText::append(const QString& text, const QTextCharFormat& format)
{
    m_text += text;
    m_spans.append({text.size(), format});
    coalesce();
}

QBStyledText QBStyledText::attributedSubstring(QBRange range) const
{
    range = clamped(range);
    QBStyledText result;
    for (const Run& run : runs()) {
        const qint64 start = qMax(run.range.location, range.location);
        const qint64 end = qMin(run.range.end(), range.end());
        if (start < end)
            result.append(m_text.mid(start, end - start), run.format);
    }
    return result;
}

bool QBStyledText::operator==(const QBStyledText& other) const
{
    if (m_text != other.m_text || m_spans.size() != other.m_spans.size())
        return false;
    for (qsizetype i = 0; i < m_spans.size(); ++i) {
        if (m_spans.at(i).length != other.m_spans.at(i).length || m_spans.at(i).format != other.m_spans.at(i).format)
            return false;
    }
    return true;
}
