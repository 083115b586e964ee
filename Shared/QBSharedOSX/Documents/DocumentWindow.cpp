#include "DocumentWindow.h"

#include "Documents/Document.h"
#include "Routing/QBResponderChain.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QSplitter>

DocumentWindow::DocumentWindow(Document* document)
    : m_document(document)
    , m_splitView(new QSplitter(Qt::Horizontal, this))
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_splitView->setChildrenCollapsible(true);
    m_splitView->setHandleWidth(1);
    setCentralWidget(m_splitView);
    QBResponderChain::setDocumentForWindow(this, document);
}

DocumentWindow::~DocumentWindow() = default;

void DocumentWindow::closeEvent(QCloseEvent* event)
{
    // The window closes only through its document, which asks about unsaved tabs.
    if (m_document && !m_document->hasClosed()) {
        event->ignore();
        m_document->onCloseWindow(QVariant());
        return;
    }
    QMainWindow::closeEvent(event);
}

void DocumentWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_document)
        m_document->postMenuNeedsUpdateNotification();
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
