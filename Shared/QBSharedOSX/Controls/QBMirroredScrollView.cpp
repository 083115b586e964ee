/*
 * Passes each scroll on to the partner's scroll bars, which clamp it to their own range.
 */
#include "Controls/QBMirroredScrollView.h"

#include <QScrollBar>

QBMirroredScrollView::QBMirroredScrollView(QWidget* parent)
    : QScrollArea(parent)
{
}

void QBMirroredScrollView::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    reflectScrolledClipView();
}

void QBMirroredScrollView::reflectScrolledClipView()
{
    ++m_reflections;
    const QPoint origin(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // A call that came from the partner stops here.
    if (m_isMirroring || !m_mirrorView)
        return;
    // setValue() scrolls the partner at once. Without the flag, its horizontal step would write
    // its old vertical position back here before the second line ran.
    m_mirrorView->setIsMirroring(true);
    m_mirrorView->horizontalScrollBar()->setValue(origin.x());
    m_mirrorView->verticalScrollBar()->setValue(origin.y());
    m_mirrorView->setIsMirroring(false);
}

#include "moc_QBMirroredScrollView.cpp"
