/*
 * Turns a press and its release into one delegate call. The press records its cell and sets
 * m_tracking; the release reports that recorded cell, so moving the pointer in between does not
 * change what is reported.
 */
#include "Controls/NSTableViewWithSingleClick.h"

#include <QMouseEvent>

NSTableViewWithSingleClickDelegate::~NSTableViewWithSingleClickDelegate() = default;

NSTableViewWithSingleClick::NSTableViewWithSingleClick(QWidget* parent)
    : QTableView(parent)
{
}

void NSTableViewWithSingleClick::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const int column = columnAt(point.x());
    if (column == -1) {
        // Beside every column: not even a deselection.
        m_tracking = false;
        event->accept();
        return;
    }
    m_pressedRow = rowAt(point.y());
    m_pressedColumn = column;
    m_tracking = true;
    QTableView::mousePressEvent(event);
}

void NSTableViewWithSingleClick::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Every press counts, whatever its click count.
    mousePressEvent(event);
}

void NSTableViewWithSingleClick::mouseReleaseEvent(QMouseEvent* event)
{
    // Swallows the release too, since the base class never saw the press.
    if (!m_tracking) {
        event->accept();
        return;
    }
    QTableView::mouseReleaseEvent(event);
    m_tracking = false;
    // A press below the last row has row -1: the base class handles it, but the delegate is not
    // told. The delegate is called last, after tracking has ended.
    if (m_pressedRow != -1 && m_extendedDelegate)
        m_extendedDelegate->tableViewDidClickedRow(this, m_pressedRow, m_pressedColumn);
}

#include "moc_NSTableViewWithSingleClick.cpp"
