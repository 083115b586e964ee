/*
 * Applies highlighting to a styled text that it holds only weakly. Each operation locks the
 * pointer first, which keeps the text alive until the call ends, and falls back to an empty result
 * or no action when the text is gone.
 */
#include "Highlighting/QBHighlightableAttributedString.h"

#include <algorithm>

QBHighlightableAttributedString::QBHighlightableAttributedString(const std::shared_ptr<QBStyledText>& string)
    : m_internalString(string)
{
}

qint64 QBHighlightableAttributedString::length() const
{
    const auto string = m_internalString.lock();
    return string ? string->length() : 0;
}

void QBHighlightableAttributedString::addAttribute(int name, const QVariant& value, QBRange range)
{
    const auto string = m_internalString.lock();
    if (!string)
        return;
    // The format carries just this one property.
    QTextCharFormat format;
    format.setProperty(name, value);
    string->addAttributes(format, range);
}

void QBHighlightableAttributedString::removeAttribute(int name, QBRange range)
{
    const auto string = m_internalString.lock();
    if (!string || range.location == QBNotFound)
        return;
    // The end is cut to the text's length, so a range reaching past it does no harm.
    const qint64 end = std::min(range.end(), string->length());
    for (const QBStyledText::Run& run : string->runs()) {
        // Cuts the run down to the asked range: a run from 5 to 15 and a range from 10 to 20 leave
        // 10 to 15. When nothing is left, from is not below to and the run is skipped.
        const qint64 from = std::max(run.range.location, range.location);
        const qint64 to = std::min(run.range.end(), end);
        if (from >= to || !run.format.hasProperty(name))
            continue;
        // The run's whole format is copied and written back without the one property, so its other
        // attributes survive.
        QTextCharFormat format = run.format;
        format.clearProperty(name);
        string->setAttributes(format, QBRange{from, to - from});
    }
}

QString QBHighlightableAttributedString::substringWithRange(QBRange range) const
{
    const auto string = m_internalString.lock();
    if (!string || range.location == QBNotFound)
        return QString();
    return string->string().mid(range.location, range.length);
}

QBRange QBHighlightableAttributedString::rangeOfString(const QString& needle, int options, QBRange range) const
{
    const auto string = m_internalString.lock();
    if (!string || range.location == QBNotFound)
        return QBRange{QBNotFound, 0};
    return QBHighlightableSearch(string->string().mid(range.location, range.length), range.location, needle, options);
}
