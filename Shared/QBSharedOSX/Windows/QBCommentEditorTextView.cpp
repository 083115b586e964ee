#include "QBCommentEditorTextView.h"

#include <QKeyEvent>

QBCommentEditorTextViewDelegate::~QBCommentEditorTextViewDelegate() = default;

QBCommentEditorTextView::QBCommentEditorTextView(QWidget* parent)
    : QPlainTextEdit(parent)
{
}

QBCommentEditorTextView::~QBCommentEditorTextView() = default;

void QBCommentEditorTextView::keyPressEvent(QKeyEvent* event)
{
    const bool commandReturn = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
                               && (event->modifiers() & Qt::ControlModifier);
    if (!commandReturn) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // Never a line break: the comment is committed as it stands.
    event->accept();
    auto* delegate = dynamic_cast<QBCommentEditorTextViewDelegate*>(m_commentEditorDelegate.data());
    if (!delegate)
        return;
    clearFocus();
    delegate->commentEditorTextViewCmdReturn(this);
}

#include "moc_QBCommentEditorTextView.cpp"
