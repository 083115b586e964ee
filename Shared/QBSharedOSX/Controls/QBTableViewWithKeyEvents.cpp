#include "Controls/QBTableViewWithKeyEvents.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>

QBTableViewWithKeyEventsDelegate::~QBTableViewWithKeyEventsDelegate() = default;

QBTableViewWithKeyEvents::QBTableViewWithKeyEvents(QWidget* parent)
    : QTableView(parent)
{
}

void QBTableViewWithKeyEvents::beep()
{
    QApplication::beep();
}

void QBTableViewWithKeyEvents::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool isReturn = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool isDelete = key == Qt::Key_Backspace || key == Qt::Key_Delete;
    if (!isReturn && !isDelete) {
        QTableView::keyPressEvent(event);
        return;
    }
    const bool hasSelectedRow = selectionModel() && selectionModel()->hasSelection();
    if (!hasSelectedRow || !m_keyEventDelegate)
        beep();
    else if (isReturn)
        m_keyEventDelegate->tableViewReturnKey(this);
    else
        m_keyEventDelegate->tableViewDeleteKey(this);
    event->accept();
}

#include "moc_QBTableViewWithKeyEvents.cpp"
