/*
 * Works out the rows in view from the list's current geometry at each call and keeps no state.
 */
#include "QBTextViewCompletionsWindowTableView.h"

int QBTextViewCompletionsWindowTableView::firstVisibleRow() const
{
    // Probes just inside the corner; an empty list gives -1.
    const QModelIndex index = indexAt(QPoint(2, 2));
    return index.isValid() ? index.row() : -1;
}

int QBTextViewCompletionsWindowTableView::visibleRowCount() const
{
    const int rowHeight = sizeHintForRow(0);
    return rowHeight > 0 ? std::max(1, viewport()->height() / rowHeight) : 0;
}

#include "moc_QBTextViewCompletionsWindowTableView.cpp"
