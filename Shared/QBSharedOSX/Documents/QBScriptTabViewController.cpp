/*
 * Fills the tab with one plain text editor, whose content is the tab's query. Nothing is cached:
 * currentQuery reads the editor on each call. Edits are passed on through the base's queryChanged
 * signal, which listeners get through the base class.
 */
#include "QBScriptTabViewController.h"

#include <QBCore/Extensions/FontFixedPitch.h>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>

QBScriptTabViewController::QBScriptTabViewController(QWidget* parent)
    : TabViewController(parent)
    , m_textView(new QPlainTextEdit(this))
{
    m_textView->setFont(QBFont::fixedPitchFont());
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->document()->setDocumentMargin(8);
    m_textView->setPlaceholderText(tr("Type a query"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_textView);
    connect(m_textView, &QPlainTextEdit::textChanged, this, &TabViewController::queryChanged);
}

QBScriptTabViewController::~QBScriptTabViewController() = default;

QString QBScriptTabViewController::currentQuery() const
{
    return m_textView->toPlainText();
}

void QBScriptTabViewController::setQueryText(const QString& text)
{
    // setPlainText drops the undo history and emits textChanged, so queryChanged fires for text
    // set by code too.
    m_textView->setPlainText(text);
}

void QBScriptTabViewController::focusQuery()
{
    m_textView->setFocus();
}

#include "moc_QBScriptTabViewController.cpp"
