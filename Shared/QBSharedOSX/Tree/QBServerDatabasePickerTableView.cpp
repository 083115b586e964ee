/*
 * Turns key presses and clicks in one picker list into focus moves and calls to its extended
 * delegate. Input it has no use for goes on to QListWidget, which also keeps the selection that
 * selectedRow() reads.
 */
#include "QBServerDatabasePickerTableView.h"

#include "MorrowDBCTreeDisplay.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

QBServerDatabasePickerTableViewDegate::~QBServerDatabasePickerTableViewDegate() = default;

QBServerDatabasePickerTableView::QBServerDatabasePickerTableView(QWidget* parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(false);
}

QBServerDatabasePickerTableView::~QBServerDatabasePickerTableView() = default;

int QBServerDatabasePickerTableView::selectedRow() const
{
    const QList<QListWidgetItem*> items = selectedItems();
    return items.isEmpty() ? -1 : row(items.first());
}

void QBServerDatabasePickerTableView::keyPressEvent(QKeyEvent* event)
{
    // The keypad modifier is not in the mask, so Enter on the number pad still counts as a plain
    // key.
    const Qt::KeyboardModifiers held = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held) {
        QListWidget::keyPressEvent(event);
        return;
    }
    QBServerDatabasePickerTableView* neighbour = nullptr;
    if (event->key() == Qt::Key_Right)
        neighbour = m_nextTableView;
    else if (event->key() == Qt::Key_Left)
        neighbour = m_previousTableView;
    // At the end of the chain there is no neighbour, and the arrow falls through to QListWidget.
    // Both lists are repainted because the focus has left one for the other.
    if (neighbour) {
        neighbour->setFocus(Qt::OtherFocusReason);
        update();
        neighbour->update();
        return;
    }
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_extendedDelegate) {
        m_extendedDelegate->serverDatabasePickerTableViewRequestsClose(this);
        return;
    }
    QListWidget::keyPressEvent(event);
}

void QBServerDatabasePickerTableView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const int clicked = index.isValid() ? index.row() : -1;
    // The base handler runs before the delegate is told, so selectedRow() already reflects the
    // click by then. A click below the last row gives -1 and is not reported.
    QListWidget::mousePressEvent(event);
    if (clicked != -1 && m_extendedDelegate)
        m_extendedDelegate->tableViewDidClickedRow(this, clicked);
}

#include "moc_QBServerDatabasePickerTableView.cpp"
