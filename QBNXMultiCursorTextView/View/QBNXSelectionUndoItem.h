#pragma once

#include <QBNXMultiCursorTextView/Model/QBNXRange.h>

#include <QAbstractUndoItem>
#include <QList>
#include <QPointer>

#include <optional>

class QBNXMultiCursorTextView;
class QTextDocument;

// The carets, selections, affinity and origins of a view at one moment.
struct QBNXSelectionSnapshot {
    QList<QBNXRange> ranges;
    QBNXSelectionAffinity affinity = QBNXSelectionAffinity::Downstream;
    QList<qint64> origins;
};

// An entry of the document's undo stack that puts the view's carets back:
// the document's undo restores the text, not the carets. Placed inside the
// edit block of a multi-caret edit, undoing the block restores the carets
// from before it and redoing it those after it.
class QBNXSelectionUndoItem final : public QAbstractUndoItem {
public:
    QBNXSelectionUndoItem(QBNXMultiCursorTextView* view, std::optional<QBNXSelectionSnapshot> onUndo,
                          std::optional<QBNXSelectionSnapshot> onRedo);

    void undo() override;
    void redo() override;

private:
    QPointer<QBNXMultiCursorTextView> m_view;
    QPointer<QTextDocument> m_document;
    std::optional<QBNXSelectionSnapshot> m_onUndo;
    std::optional<QBNXSelectionSnapshot> m_onRedo;
};
