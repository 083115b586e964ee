#include "QBTableViewTabWrap.h"

#include <QBCore/Logging/QBLogHelper.h>

#include <QLineEdit>

QBTableViewTabWrap::QBTableViewTabWrap(QWidget* parent)
    : QTableView(parent)
{
    setTabKeyNavigation(false);
}

QBTableViewTabWrap::~QBTableViewTabWrap() = default;

void QBTableViewTabWrap::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    const QModelIndex edited = currentIndex();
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
