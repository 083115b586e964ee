#include "MainTabViewController.h"

#include "Documents/QBTabDocument.h"
#include <QBCore/Logging/QBLogHelper.h>

#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

MainTabViewController::MainTabViewController(QWidget* parent)
    : QWidget(parent)
    , m_tabBar(new QTabBar(this))
    , m_stack(new QStackedWidget(this))
    , m_emptyState(new QLabel(tr("No tabs are open"), this))
{
    m_tabBar->setDocumentMode(true);
    m_tabBar->setExpanding(false);
    m_tabBar->setTabsClosable(true);
    m_tabBar->setMovable(false);
    m_emptyState->setAlignment(Qt::AlignCenter);
    m_emptyState->setForegroundRole(QPalette::PlaceholderText);
    m_stack->addWidget(m_emptyState);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tabBar);
    layout->addWidget(m_stack, 1);
    m_tabBar->hide();

    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0 && index < m_documents.size() && m_documents.at(index))
            m_stack->setCurrentWidget(m_documents.at(index)->view());
        Q_EMIT selectionChanged();
    });
    connect(m_tabBar, &QTabBar::tabCloseRequested, this, &MainTabViewController::closeTabAtIndex);
}

MainTabViewController::~MainTabViewController() = default;

void MainTabViewController::addTabDocument(QBTabDocument* document)
{
    if (!document || m_documents.contains(document))
        return;
    document->setParent(this);
    m_documents.append(document);
    m_stack->addWidget(document->view());
    connect(document, &QBTabDocument::tabTitleChanged, this, &MainTabViewController::updateTitles);
    const int index = m_tabBar->addTab(document->tabTitle());
    m_tabBar->show();
    m_tabBar->setCurrentIndex(index);
    m_stack->setCurrentWidget(document->view());
}

qsizetype MainTabViewController::numberOfTabs() const
{
    return m_documents.size();
}

QList<QBTabDocument*> MainTabViewController::tabDocuments() const
{
    QList<QBTabDocument*> documents;
    for (const QPointer<QBTabDocument>& document : m_documents)
        documents.append(document);
    return documents;
}

int MainTabViewController::selectedIndex() const
{
    return m_tabBar->currentIndex();
}

void MainTabViewController::selectTabAtIndex(quint64 index)
{
    if (index >= quint64(m_documents.size())) {
        QBLogHelper::sharedInstance().logMessage(
            QStringLiteral("selectTabAtIndex: no tab at index %1 (%2 tabs).").arg(index).arg(m_documents.size()));
        return;
    }
    m_tabBar->setCurrentIndex(int(index));
}

void MainTabViewController::nextTab()
{
    if (m_documents.size() > 1)
        m_tabBar->setCurrentIndex((m_tabBar->currentIndex() + 1) % int(m_documents.size()));
}

void MainTabViewController::previousTab()
{
    if (m_documents.size() > 1)
        m_tabBar->setCurrentIndex((m_tabBar->currentIndex() + int(m_documents.size()) - 1) % int(m_documents.size()));
}

QBTabDocument* MainTabViewController::currentlySelectedDocument() const
{
    const int index = m_tabBar->currentIndex();
    return index >= 0 && index < m_documents.size() ? m_documents.at(index).data() : nullptr;
}

qsizetype MainTabViewController::numberOfUnsavedDocuments() const
{
    qsizetype count = 0;
    for (const QPointer<QBTabDocument>& document : m_documents) {
        if (document && document->tabTitle().endsWith(QStringLiteral(" *")))
            ++count;
    }
    return count;
}

int MainTabViewController::indexOfTabWithURL(const QUrl& url) const
{
    if (url.isEmpty())
        return -1;
    for (int i = 0; i < m_documents.size(); ++i) {
        if (m_documents.at(i) && m_documents.at(i)->fileURL() == url)
            return i;
    }
    return -1;
}

void MainTabViewController::closeTabAtIndex(int index)
{
    if (index < 0 || index >= m_documents.size())
        return;
    QPointer<QBTabDocument> document = m_documents.takeAt(index);
    m_tabBar->removeTab(index);
    if (document) {
        // The view leaves with its document.
        QWidget* view = document->view();
        m_stack->removeWidget(view);
        view->deleteLater();
        document->deleteLater();
    }
    if (m_documents.isEmpty()) {
        m_tabBar->hide();
        m_stack->setCurrentWidget(m_emptyState);
    }
    Q_EMIT selectionChanged();
}

void MainTabViewController::closeAllTabs()
{
    while (!m_documents.isEmpty())
        closeTabAtIndex(int(m_documents.size()) - 1);
}

void MainTabViewController::updateTitles()
{
    for (int i = 0; i < m_documents.size(); ++i) {
        if (m_documents.at(i))
            m_tabBar->setTabText(i, m_documents.at(i)->tabTitle());
    }
}
