#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBViewController.h>

class QBCommentEditorTextView;

// The small editor of a comment that the table designers show in a popover
// over a grid cell: one wrapping text view that remembers whether the user
// changed the text, and passes Ctrl+Return to the delegate that commits it.
// Main thread only.
class QBSHARED_EXPORT QBCommentEditorViewController : public QBViewController {
    Q_OBJECT

public:
    static constexpr int defaultWidth = 480;
    static constexpr int defaultHeight = 272;

    explicit QBCommentEditorViewController(QWidget* parent = nullptr);
    ~QBCommentEditorViewController() override;

    // A null text shows an empty one; clears hasCommentChanged.
    void setComment(const QString& comment);
    QString comment();
    // True once the text was edited after the last setComment.
    bool hasCommentChanged() const { return m_hasCommentChanged; }

    // Held weakly by the text view; see QBCommentEditorTextViewDelegate.
    QObject* commentEditorDelegate();
    void setCommentEditorDelegate(QObject* delegate);

    QBCommentEditorTextView* commentTextView();

protected:
    void loadView() override;

private:
    void textDidChange();

    QBCommentEditorTextView* m_commentTextView = nullptr;
    bool m_hasCommentChanged = false;
};
