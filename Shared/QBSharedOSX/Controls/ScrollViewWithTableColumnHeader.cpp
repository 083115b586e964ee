/*
 * Copies this area's vertical scroll position to a second item view after each scroll, and nothing
 * here carries a scroll of that view back.
 */
#include "Controls/ScrollViewWithTableColumnHeader.h"

#include <QAbstractItemView>
#include <QScrollBar>

ScrollViewWithTableColumnHeader::ScrollViewWithTableColumnHeader(QWidget* parent)
    : QScrollArea(parent)
{
}

void ScrollViewWithTableColumnHeader::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    reflectScrolledClipView();
}

void ScrollViewWithTableColumnHeader::reflectScrolledClipView()
{
    // Null until a view is set, and again once that view is destroyed.
    if (!m_headerTableView)
        return;
    m_headerTableView->verticalScrollBar()->setValue(verticalScrollBar()->value());
    m_headerTableView->horizontalScrollBar()->setValue(0);
}

#include "moc_ScrollViewWithTableColumnHeader.cpp"
