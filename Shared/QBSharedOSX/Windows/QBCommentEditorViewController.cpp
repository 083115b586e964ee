#include "QBCommentEditorViewController.h"

#include "Windows/QBCommentEditorTextView.h"

#include <QTextDocument>
#include <QVBoxLayout>

QBCommentEditorViewController::QBCommentEditorViewController(QWidget* parent)
    : QBViewController(parent)
{
    resize(defaultWidth, defaultHeight);
}

QBCommentEditorViewController::~QBCommentEditorViewController() = default;

void QBCommentEditorViewController::loadView()
{
    m_commentTextView = new QBCommentEditorTextView(this);
    m_commentTextView->setFrameShape(QFrame::NoFrame);
    m_commentTextView->document()->setDocumentMargin(6);
    m_commentTextView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_commentTextView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Wraps at the view's width and grows downwards.
    m_commentTextView->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_commentTextView->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_commentTextView->setUndoRedoEnabled(true);
    m_commentTextView->setTextInteractionFlags(Qt::TextEditorInteraction);
    connect(m_commentTextView, &QPlainTextEdit::textChanged, this, &QBCommentEditorViewController::textDidChange);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_commentTextView);
}

QBCommentEditorTextView* QBCommentEditorViewController::commentTextView()
{
    loadViewIfNeeded();
    return m_commentTextView;
}

void QBCommentEditorViewController::setComment(const QString& comment)
{
    loadViewIfNeeded();
    m_commentTextView->setPlainText(comment);
    m_hasCommentChanged = false;
}

QString QBCommentEditorViewController::comment()
{
    loadViewIfNeeded();
    return m_commentTextView->toPlainText();
}

QObject* QBCommentEditorViewController::commentEditorDelegate()
{
    loadViewIfNeeded();
    return m_commentTextView->commentEditorDelegate();
}

void QBCommentEditorViewController::setCommentEditorDelegate(QObject* delegate)
{
    loadViewIfNeeded();
    m_commentTextView->setCommentEditorDelegate(delegate);
}

void QBCommentEditorViewController::textDidChange()
{
    m_hasCommentChanged = true;
}

#include "moc_QBCommentEditorViewController.cpp"
