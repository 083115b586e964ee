#include "QBTableViewTabWrap.h"

#include <QBCore/Logging/QBLogHelper.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

QBTableViewTabWrap::QBTableViewTabWrap(QWidget* parent)
    : QTableView(parent)
{
    setTabKeyNavigation(false);
}

QBTableViewTabWrap::~QBTableViewTabWrap() = default;

bool QBTableViewTabWrap::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (!QTableView::edit(index, trigger, event))
        return false;
    m_editedIndex = index;
    // The edited cell is the current one, whichever cell of its row the
    // selection made current.
    if (selectionModel() && currentIndex() != index)
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    return true;
}

QWidget* QBTableViewTabWrap::focusedEditor() const
{
    if (!isEditing())
        return nullptr;
    QWidget* editor = QApplication::focusWidget();
    while (editor && editor->parentWidget() != viewport())
        editor = editor->parentWidget();
    return editor && editor->isVisible() ? editor : nullptr;
}

bool QBTableViewTabWrap::focusNextPrevChild(bool next)
{
    // Tab in an editor the delegate does not watch itself (the line of an
    // editable combo box) asks the grid to move the focus on.
    if (QWidget* editor = focusedEditor()) {
        commitData(editor);
        closeEditor(editor, next ? QAbstractItemDelegate::EditNextItem : QAbstractItemDelegate::EditPreviousItem);
        return true;
    }
    return QTableView::focusNextPrevChild(next);
}

void QBTableViewTabWrap::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && isEditing()) {
        // An editor the delegate watches has its commit queued already;
        // closing it now makes that one find nothing left to do.
        if (QWidget* editor = focusedEditor()) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
        }
        event->accept();
        return;
    }
    if (!isEditing() && editByKey(event)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool QBTableViewTabWrap::editByKey(QKeyEvent* event)
{
    // F2 and Return edit the cell that has the keyboard, and a character
    // typed replaces its text, as in a spreadsheet. A row chosen by keys has
    // its first cell current, often a check box: the row's first text cell
    // is edited then.
    const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool typed = !(event->modifiers() & commands) && !event->text().isEmpty() && event->text().at(0).isPrint()
                       && event->key() != Qt::Key_Space;
    if (!enter && event->key() != Qt::Key_F2 && !typed)
        return false;
    if (enter && (event->modifiers() & commands))
        return false;
    // Where the window has a default button, Return is its key, as before.
    if (enter) {
        for (const QPushButton* button : window()->findChildren<QPushButton*>()) {
            if (button->isDefault() && button->isVisible() && button->isEnabled())
                return false;
        }
    }
    QModelIndex cell = currentIndex();
    if (!cell.isValid())
        return false;
    if (!isTextCandidate(cell)) {
        // A pop-up opens its list; a letter typed on it searches the rows.
        if ((cell.flags() & Qt::ItemIsEditable) && cell.data(popUpCellRole).toBool())
            return !typed && edit(cell, EditKeyPressed, event);
        QModelIndex found;
        for (int column = 0; column < model()->columnCount(rootIndex()) && !found.isValid(); ++column) {
            const QModelIndex candidate = model()->index(cell.row(), column, rootIndex());
            if (isTextCandidate(candidate))
                found = candidate;
        }
        if (!found.isValid())
            return false;
        cell = found;
        setCurrentIndex(cell);
    }
    if (!edit(cell, EditKeyPressed, event))
        return false;
    if (!typed)
        return true;
    QWidget* editor = focusedEditor();
    QLineEdit* field = qobject_cast<QLineEdit*>(editor);
    if (!field && editor)
        field = editor->findChild<QLineEdit*>();
    if (field) {
        field->selectAll();
        QCoreApplication::sendEvent(field, event);
    }
    return true;
}

void QBTableViewTabWrap::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    const QModelIndex edited = m_editedIndex.isValid() ? QModelIndex(m_editedIndex) : currentIndex();
    m_editedIndex = QPersistentModelIndex();
    const qint64 movement = hint == QAbstractItemDelegate::EditNextItem       ? tabTextMovement
                            : hint == QAbstractItemDelegate::EditPreviousItem ? backtabTextMovement
                                                                              : 0;
    // The view's own ending, without its move to the neighbouring cell.
    QTableView::closeEditor(editor, movement ? QAbstractItemDelegate::NoHint : hint);
    if (movement)
        textDidEndEditing(edited.row(), edited.column(), movement);
}

void QBTableViewTabWrap::textDidEndEditing(int row, int column, qint64 movement)
{
    m_lastEditedColumn = column;
    m_lastEditedRow = row;
    m_lastTextMovement = movement;
    QBLog(QStringLiteral("TextDidEndEditing. Movement: %1.").arg(movement));
    editNextCell();
}

bool QBTableViewTabWrap::isTextCandidate(const QModelIndex& index) const
{
    if (!index.isValid())
        return false;
    const Qt::ItemFlags flags = index.flags();
    if (!(flags & Qt::ItemIsEditable) || (flags & Qt::ItemIsUserCheckable))
        return false;
    return !index.data(popUpCellRole).toBool();
}

void QBTableViewTabWrap::editNextCell()
{
    if (m_lastTextMovement != tabTextMovement && m_lastTextMovement != backtabTextMovement)
        return;
    QAbstractItemModel* data = model();
    if (!data)
        return;
    const int rows = data->rowCount(rootIndex());
    const int columns = data->columnCount(rootIndex());
    const bool forward = m_lastTextMovement == tabTextMovement;
    QModelIndex found;
    int row = int(m_lastEditedRow);
    int column = int(m_lastEditedColumn) + (forward ? 1 : -1);
    while (row >= 0 && row < rows && !found.isValid()) {
        for (; column >= 0 && column < columns; column += forward ? 1 : -1) {
            const QModelIndex index = data->index(row, column, rootIndex());
            if (isTextCandidate(index)) {
                found = index;
                break;
            }
        }
        row += forward ? 1 : -1;
        column = forward ? 0 : columns - 1;
    }
    if (!found.isValid())
        return;
    selectRow(found.row());
    setCurrentIndex(found);
    edit(found);
    for (QLineEdit* field : viewport()->findChildren<QLineEdit*>()) {
        if (field->isVisible())
            field->selectAll();
    }
}

#include "moc_QBTableViewTabWrap.cpp"
