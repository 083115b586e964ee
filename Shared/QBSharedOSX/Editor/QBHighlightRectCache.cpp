/*
 * Remembers the rectangles computed for one character range and hands them out as a plain array. A
 * request is answered from the buffer when the range is the same, otherwise the range is checked
 * against the document and the provider is asked. The buffer, its flag and the cached range change
 * together, and invalidate resets all of them.
 */
#include "Editor/QBHighlightRectCache.h"

#include <MorrowCore/Highlighting/QBTextDocumentString.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>

#include <QPlainTextEdit>

QBHighlightRectCache::QBHighlightRectCache(QPlainTextEdit* textView, RectProvider provider)
    : m_textView(textView), m_provider(std::move(provider))
{
    if (!textView)
        QBStopWithMessage(QStringLiteral("Invalid parameter not satisfying: %1").arg(QStringLiteral("textView")));
}

void QBHighlightRectCache::invalidate()
{
    m_cachedRange = QBRange{QBNotFound, 0};
    m_cachedRects.clear();
    m_buffer.clear();
    m_hasBuffer = false;
}

const QRectF* QBHighlightRectCache::rectsForSelectedQueryRange(QBRange range, qint64* rectCount)
{
    if (rectCount)
        *rectCount = 0;
    // The flag is needed beside the range: it is set only for a non-empty result, so a range that
    // gave no rectangles is computed again on the next call.
    if (range == m_cachedRange && m_hasBuffer) {
        if (rectCount)
            *rectCount = m_cachedRects.size();
        return m_buffer.data();
    }
    // A hidden view gets no new rectangles, but what is cached stays for when it shows again.
    if (!m_textView || !m_textView->isVisible())
        return nullptr;
    const qint64 length = QBTextDocumentString::length(m_textView->document());
    // A range that reaches past the text's end, such as 90 to 110 in a text of 100, also drops the
    // old rectangles.
    if (range.location == QBNotFound || range.location < 0 || range.length <= 0 || range.length > MaximumRangeLength ||
        range.end() > length) {
        invalidate();
        return nullptr;
    }
    ++m_computations;
    QList<QRectF> rects;
    rects.reserve(8);
    if (m_provider)
        rects = m_provider(range);
    m_cachedRange = range;
    m_cachedRects = rects;
    // Callers get a pointer into this vector, so assigning or clearing it ends the life of
    // pointers given out before.
    m_buffer.assign(rects.cbegin(), rects.cend());
    m_hasBuffer = !m_buffer.empty();
    if (!m_hasBuffer)
        return nullptr;
    if (rectCount)
        *rectCount = qint64(m_buffer.size());
    return m_buffer.data();
}
