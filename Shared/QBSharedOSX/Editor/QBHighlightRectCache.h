#pragma once

#include "QBSharedExport.h"
#include <QBCore/Platform/QBRange.h>

#include <QList>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <vector>

class QPlainTextEdit;

// The rectangles of the statement under the caret, kept for one character
// range until the range changes or the editor invalidates them (after every
// edit and scroll), so that redrawing the band asks the layout nothing.
class QBSHARED_EXPORT QBHighlightRectCache {
public:
    // Ranges longer than this are never laid out for the band.
    static constexpr qint64 MaximumRangeLength = 0x40000;
    // The enclosing rectangles of a range, in the view's viewport coordinates.
    using RectProvider = std::function<QList<QRectF>(QBRange)>;

    // The view must exist; the provider gives the rectangles of a range.
    QBHighlightRectCache(QPlainTextEdit* textView, RectProvider provider);

    QPlainTextEdit* textView() const { return m_textView; }
    const QList<QRectF>& cachedRects() const { return m_cachedRects; }
    QBRange cachedRange() const { return m_cachedRange; }
    // How often the rectangles were computed (not taken from the cache).
    int computations() const { return m_computations; }

    void invalidate();
    // The rectangles of the range, valid until the next call that rebuilds
    // or invalidates; null with a count of 0 when there are none.
    const QRectF* rectsForSelectedQueryRange(QBRange range, qint64* rectCount);

private:
    QPointer<QPlainTextEdit> m_textView;
    RectProvider m_provider;
    std::vector<QRectF> m_buffer;
    bool m_hasBuffer = false;
    QList<QRectF> m_cachedRects;
    QBRange m_cachedRange{QBNotFound, 0};
    int m_computations = 0;
};
