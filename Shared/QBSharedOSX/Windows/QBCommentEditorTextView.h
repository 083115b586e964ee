#pragma once

#include "QBSharedExport.h"

#include <QPlainTextEdit>
#include <QPointer>

class QBCommentEditorTextView;

// What the comment text view tells its owner. An object that adopts it
// derives from this and from QObject, so it can be held weakly.
class QBSHARED_EXPORT QBCommentEditorTextViewDelegate {
public:
    virtual ~QBCommentEditorTextViewDelegate();
    // Ctrl+Return (Command-Return on a Mac keyboard): commit the comment.
    virtual void commentEditorTextViewCmdReturn(QBCommentEditorTextView* textView) = 0;
};

// The text view of a column's (index's, key's, trigger's) comment. Ctrl+Return
// gives up the focus and tells the delegate; every other key edits.
class QBSHARED_EXPORT QBCommentEditorTextView : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit QBCommentEditorTextView(QWidget* parent = nullptr);
    ~QBCommentEditorTextView() override;

    // Held weakly; an object that does not adopt the delegate is never told.
    QObject* commentEditorDelegate() const { return m_commentEditorDelegate; }
    void setCommentEditorDelegate(QObject* delegate) { m_commentEditorDelegate = delegate; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<QObject> m_commentEditorDelegate;
};
