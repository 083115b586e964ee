/*
 * Places a line-number gutter in the left viewport margin and colours only the text in view. Each
 * paint queues at most one colouring pass, which works out the visible range and passes it to the
 * highlighter; setting a highlighter or calling highlight does this at once with the cache
 * cleared. Resizes and changes of the gutter's thickness both go through layoutGutter. Escape is
 * taken from the editor only while a cancel block is set.
 */
#include "Editor/QBHighlightableTextView.h"
#include "Editor/NoodleLineNumberView.h"

#include <MorrowCore/Highlighting/QBSyntaxHighlighter.h>
#include <MorrowCore/Theme/CoderTheme.h>

#include <QKeyEvent>
#include <QTextBlock>

QBHighlightableTextView::QBHighlightableTextView(QWidget* parent) : QPlainTextEdit(parent)
{
    initializeLineNumbers();
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this]() {
        if (m_lineNumberView)
            m_lineNumberView->redrawIfLineNumberChanged();
    });
}

QBHighlightableTextView::~QBHighlightableTextView() = default;

void QBHighlightableTextView::initializeLineNumbers()
{
    // The gutter and its connection are made once; a later call only applies the current theme and
    // lays the gutter out again.
    if (!m_lineNumberView) {
        m_lineNumberView = new NoodleLineNumberView(this);
        connect(m_lineNumberView, &NoodleLineNumberView::requiredThicknessChanged, this, [this]() { layoutGutter(); });
    }
    if (const CoderThemePointer theme = CoderTheme::currentTheme()) {
        m_lineNumberView->setBackgroundColor(theme->backgroundColor());
        m_lineNumberView->setTextColor(theme->lineNumberFontColor());
        m_lineNumberView->setFont(theme->font());
    }
    m_lineNumberView->setDrawSeperator(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_lineNumberView->show();
    layoutGutter();
}

void QBHighlightableTextView::layoutGutter()
{
    if (!m_lineNumberView)
        return;
    const int thickness = int(m_lineNumberView->ruleThickness());
    // The margin is set before the geometry, because it makes the room the gutter fills and can
    // change the viewport whose height is read below.
    setViewportMargins(thickness, 0, 0, 0);
    const QRect contents = contentsRect();
    m_lineNumberView->setGeometry(contents.left(), contents.top(), thickness, viewport()->height());
}

void QBHighlightableTextView::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    layoutGutter();
}

void QBHighlightableTextView::setSyntaxHighlighter(const std::shared_ptr<QBSyntaxHighlighter>& highlighter)
{
    m_syntaxHighlighter = highlighter;
    // The theme goes in before the colouring below, so the first pass already uses its colours. A
    // null highlighter is accepted and makes later passes do nothing.
    if (highlighter)
        highlighter->setTheme(CoderTheme::currentTheme());
    highlightCurrentVisibileRange(true);
}

void QBHighlightableTextView::highlight()
{
    // Every cached colour goes and the text in view is coloured afresh. The
    // text itself is left alone, so the undo history and the selection stay.
    if (m_syntaxHighlighter)
        m_syntaxHighlighter->invalidateAllSyntax();
    highlightCurrentVisibileRange(true);
}

void QBHighlightableTextView::highlightCurrentVisibileRange(bool clearCache)
{
    if (!m_syntaxHighlighter)
        return;
    const QTextBlock first = firstVisibleBlock();
    const qint64 start = first.isValid() ? first.position() : 0;
    // The bottom right corner of the viewport gives the last position in view; its whole block is
    // then included, even where it runs on below the edge.
    const QTextCursor bottom = cursorForPosition(QPoint(viewport()->width(), viewport()->height()));
    const QTextBlock last = document()->findBlock(bottom.position());
    // characterCount() includes the final paragraph separator, which is not part of the text.
    const qint64 length = document()->characterCount() - 1;
    // A block's length also counts its separator: a last block at 20 with 5 characters has length
    // 6, so the range ends at 25.
    const qint64 end = last.isValid() ? std::min<qint64>(last.position() + last.length() - 1, length) : length;
    // The length is held at 0 or more, so the highlighter never gets a negative one.
    m_syntaxHighlighter->highlightRange(QBRange{start, std::max<qint64>(end - start, 0)}, clearCache);
}

void QBHighlightableTextView::paintEvent(QPaintEvent* event)
{
    // Colouring changes the layouts, so it runs after this pass, once.
    if (m_syntaxHighlighter && !m_highlightQueued) {
        // Further paints before the queued call runs find the flag set and add no second pass.
        m_highlightQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this]() {
                // Cleared before the colouring, so a paint that comes during it can queue the next
                // pass.
                m_highlightQueued = false;
                highlightCurrentVisibileRange(false);
            },
            Qt::QueuedConnection);
    }
    QPlainTextEdit::paintEvent(event);
}

void QBHighlightableTextView::cancel()
{
    // The block may itself call cancel(), for instance by closing what it belongs to; without this
    // check that would recurse.
    if (m_isCancelling)
        return;
    m_isCancelling = true;
    if (m_cancelBlock)
        m_cancelBlock();
    m_isCancelling = false;
}

void QBHighlightableTextView::keyPressEvent(QKeyEvent* event)
{
    // With no block set, Escape goes on to the base class like other keys.
    if (event->key() == Qt::Key_Escape && m_cancelBlock) {
        cancel();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

#include "moc_QBHighlightableTextView.cpp"
