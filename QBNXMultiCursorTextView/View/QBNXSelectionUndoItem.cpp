/*
 * Restores a view's carets when the document's undo stack steps over this item, in either
 * direction. A direction without a snapshot does nothing.
 */
#include "View/QBNXSelectionUndoItem.h"

#include "QBNXMultiCursorTextView.h"

// The view must not be null here, as its current document is recorded for the later comparison.
// Both are weak pointers, so the item keeps neither alive.
QBNXSelectionUndoItem::QBNXSelectionUndoItem(QBNXMultiCursorTextView* view,
                                             std::optional<QBNXSelectionSnapshot> onUndo,
                                             std::optional<QBNXSelectionSnapshot> onRedo)
    : m_view(view)
    , m_document(view->document())
    , m_onUndo(std::move(onUndo))
    , m_onRedo(std::move(onRedo))
{
}

void QBNXSelectionUndoItem::undo()
{
    // The view may have gone or moved to another document since.
    if (m_onUndo && m_view && m_view->document() == m_document)
        m_view->restoreSelectionFromUndo(*m_onUndo);
}

void QBNXSelectionUndoItem::redo()
{
    if (m_onRedo && m_view && m_view->document() == m_document)
        m_view->restoreSelectionFromUndo(*m_onRedo);
}
