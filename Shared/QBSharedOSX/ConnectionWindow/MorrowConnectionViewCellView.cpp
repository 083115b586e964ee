/*
 * Turns mouse input on an item into signals and paints its selection background. The press handler
 * records where a drag would begin, and the move handler measures from there.
 */
#include "MorrowConnectionViewCellView.h"

#include <QBCore/Logging/QBLogHelper.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

MorrowConnectionViewCellView::MorrowConnectionViewCellView(QWidget* parent)
    : QWidget(parent)
{
    // Makes Qt repaint the view when the pointer enters or leaves.
    setAttribute(Qt::WA_Hover);
}

void MorrowConnectionViewCellView::setSelected(bool value)
{
    m_selected = value;
    update();
}

// Emits on press, not release, so clicked comes before any dragStarted.
void MorrowConnectionViewCellView::mousePressEvent(QMouseEvent* event)
{
    if (!m_enabled)
        return;
    m_pressPosition = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked();
}

void MorrowConnectionViewCellView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_enabled || !(event->buttons() & Qt::LeftButton))
        return;
    // The distance adds both axes: with a threshold of 10, moving 6 across and 4 down is enough.
    if ((event->position().toPoint() - m_pressPosition).manhattanLength() >= QApplication::startDragDistance())
        Q_EMIT dragStarted();
}

void MorrowConnectionViewCellView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click only: a third click of the same burst does not connect again.
    if (!m_enabled || event->button() != Qt::LeftButton)
        return;
    QBLog(QStringLiteral("NSApp sendAction: collectionItemViewDoubleClick"));
    Q_EMIT doubleClicked();
}

// Unlike the mouse handlers, this also emits while m_enabled is false.
void MorrowConnectionViewCellView::contextMenuEvent(QContextMenuEvent* event)
{
    Q_EMIT contextMenuRequested(event->globalPos());
}

void MorrowConnectionViewCellView::paintEvent(QPaintEvent*)
{
    if (!m_selected)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    // A factor of 100 leaves the colour unchanged; 110 lightens it when the view lacks focus.
    painter.fillPath(path, palette().color(QPalette::Highlight).lighter(hasFocus() ? 100 : 110));
}

#include "moc_MorrowConnectionViewCellView.cpp"
