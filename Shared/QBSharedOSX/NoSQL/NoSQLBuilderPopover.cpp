/*
 * Wraps a content widget in a popup frame, places it under an anchor and reports each hiding
 * through the closed action.
 */
#include "NoSQL/NoSQLBuilderPopover.h"

#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

NoSQLBuilderPopover::NoSQLBuilderPopover(QWidget* content, std::function<void()> closed, QWidget* parent)
    : QFrame(parent, Qt::Popup)
    , m_content(content)
    , m_closed(std::move(closed))
{
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Keeps the popup at the content's size hint as rows come and go.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(content);
}

void NoSQLBuilderPopover::showBelow(QWidget* anchor)
{
    // The width has to be settled before the clamp below reads it.
    adjustSize();
    QPoint position = anchor->mapToGlobal(QPoint(0, anchor->height()));
    if (QScreen* screen = anchor->screen()) {
        const QRect available = screen->availableGeometry();
        // With a screen from 0 to 1439 and a width of 450, an anchor at 1200 gives 989. A popup
        // wider than the screen starts at its left edge.
        position.setX(std::max(available.left(), std::min(position.x(), available.right() - width())));
    }
    move(position);
    show();
}

void NoSQLBuilderPopover::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    if (m_closed)
        m_closed();
}

#include "moc_NoSQLBuilderPopover.cpp"
