/*
 * Hosts a document's splitter in a plain content widget and passes window events on to that
 * document: a close request, becoming the active window, and drags with their drops. The document
 * is held by QPointer, which empties itself when the document is destroyed, so it is tested before
 * use; without a document the window simply closes and refuses drops. The splitter sits in no
 * layout, so its geometry is set again when the content resizes or the leading offset changes.
 */
#include "DocumentWindow.h"

#include "Documents/Document.h"
#include "Routing/QBResponderChain.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QSplitter>

DocumentWindow::DocumentWindow(Document* document)
    : MorrowWindow()
    , m_document(document)
    , m_contentView(new QWidget(this))
    , m_splitView(new QSplitter(Qt::Horizontal, m_contentView))
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    m_splitView->setChildrenCollapsible(true);
    m_splitView->setHandleWidth(1);
    // The split view is placed by hand so that it can slide past the content's leading edge.
    m_contentView->installEventFilter(this);
    setCentralWidget(m_contentView);
    QBResponderChain::setDocumentForWindow(this, document);
}

DocumentWindow::~DocumentWindow() = default;

void DocumentWindow::setSplitViewLeadingOffset(int offset)
{
    m_leadingOffset = offset;
    layoutSplitView();
}

void DocumentWindow::layoutSplitView()
{
    // The width grows by as much as the left edge moves out: with content 800 wide and an offset
    // of -200, the splitter starts at -200 and is 1000 wide, so its right edge stays at 800.
    m_splitView->setGeometry(m_leadingOffset, 0, m_contentView->width() - m_leadingOffset, m_contentView->height());
}

bool DocumentWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_contentView && event->type() == QEvent::Resize)
        layoutSplitView();
    return MorrowWindow::eventFilter(watched, event);
}

void DocumentWindow::closeEvent(QCloseEvent* event)
{
    // The window closes only through its document, which asks about unsaved tabs.
    if (m_document && !m_document->hasClosed()) {
        // Ignoring the event keeps the window open while the document decides; once hasClosed() is
        // true, a further close reaches the base class.
        event->ignore();
        m_document->onCloseWindow(QVariant());
        return;
    }
    MorrowWindow::closeEvent(event);
}

void DocumentWindow::changeEvent(QEvent* event)
{
    MorrowWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_document)
        m_document->windowDidBecomeMain();
}

void DocumentWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_document && m_document->canAcceptDrop(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    event->ignore();
}

void DocumentWindow::dropEvent(QDropEvent* event)
{
    if (m_document && m_document->performDragOperation(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    event->ignore();
}

#include "moc_DocumentWindow.cpp"
