/*
 * Keeps a toolbar, a stack of four pages and a delegate in step when the tab changes. The switch
 * methods go through selectPlace(), which loads the view, asks the delegate, starts a due data
 * read, turns the page and reports through tabViewDidSelectPlace(). Places in the stack count from
 * 0 and tab numbers from 1, with tabForPlace() converting. The document may be set before or after
 * loading: viewDidLoad() hands on the stored one, and setDocument() reaches the pages only once
 * they exist.
 */
#include "SQLiteTabViewController.h"

#include "Document/SQLiteDocument.h"
#include "Tabs/SQLiteDataViewController.h"
#include "Tabs/SQLiteQueryViewController.h"

#include <QFrame>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QVBoxLayout>

SQLiteTabViewController::SQLiteTabViewController(const QString& stateIdentifier, QWidget* parent)
    : QBViewController(parent)
    , m_stateIdentifier(stateIdentifier)
{
}

// The panes are destroyed before the base class deletes its child widgets, so views already in the
// stack still have a parent then and are left for the stack to delete.
SQLiteTabViewController::~SQLiteTabViewController() = default;

void SQLiteTabViewController::loadView()
{
    resize(1, 1);
}

void SQLiteTabViewController::viewDidLoad()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_toolbarViewController = new SQLiteDocumentToolbarViewController(m_stateIdentifier, this);
    m_toolbarViewController->setDelegate(this);
    m_toolbarViewController->setDocument(m_document);
    if (m_document)
        m_toolbarViewController->setFileURL(m_document->fileURL());
    m_toolbarViewController->loadViewIfNeeded();
    layout->addWidget(m_toolbarViewController);

    m_divider = new QFrame(this);
    m_divider->setFrameShape(QFrame::HLine);
    m_divider->setFrameShadow(QFrame::Plain);
    m_divider->setFixedHeight(1);
    layout->addWidget(m_divider);

    m_tabView = new QStackedWidget(this);
    layout->addWidget(m_tabView, 1);

    m_schemaViewController = SQLiteDocumentTabPane::makeSchemaTab();
    m_dataViewController = new SQLiteDataViewController(this);
    m_queryViewController = new SQLiteQueryViewController(this);
    m_ddlViewController = SQLiteDocumentTabPane::makeDDLTab();
    m_toolbarViewController->setDocument(m_document);
    m_schemaViewController->setDocument(m_document);
    m_dataViewController->setDocument(m_document);
    m_queryViewController->setSQLiteDocument(m_document);
    m_ddlViewController->setDocument(m_document);
    // The order must match kTabs and the places used by the switch methods. addWidget() makes the
    // stack the parent of each view, including those made by the panes.
    QWidget* views[4] = {m_schemaViewController->view(), m_dataViewController, m_queryViewController,
                         m_ddlViewController->view()};
    for (int place = 0; place < 4; ++place) {
        views[place]->setObjectName(QString::fromLatin1(kTabs[place].identifier));
        views[place]->setAccessibleName(QString::fromLatin1(kTabs[place].label));
        m_tabView->addWidget(views[place]);
    }
    // Set directly, so the delegate is neither asked nor told about the initial page.
    m_tabView->setCurrentIndex(0);
}

void SQLiteTabViewController::setDocument(SQLiteDocument* document)
{
    m_document = document;
    if (!isViewLoaded())
        return;
    m_toolbarViewController->setDocument(document);
    m_toolbarViewController->setFileURL(document ? document->fileURL() : QUrl());
    m_schemaViewController->setDocument(document);
    m_dataViewController->setDocument(document);
    m_queryViewController->setSQLiteDocument(document);
    m_ddlViewController->setDocument(document);
}

void SQLiteTabViewController::noteUserChoice()
{
    // The QPointer turns null when the document is destroyed, so a later click on the toolbar
    // records nothing.
    if (m_document)
        m_document->noteUserChoice();
}

void SQLiteTabViewController::loadViewControllerViewIfNeeded(QBViewController* controller)
{
    if (controller && !controller->isViewLoaded())
        controller->loadViewIfNeeded();
}

int SQLiteTabViewController::tabForPlace(int place)
{
    // The -1 that an empty QStackedWidget gives as its index counts as tab 1 too.
    return place >= 1 && place <= 3 ? place + 1 : 1;
}

int SQLiteTabViewController::currentTab() const
{
    // On the way from Schema to Data this gives 2 while the stack's index is still 0.
    if (m_placeBeingSelected)
        return tabForPlace(*m_placeBeingSelected);
    return m_tabView ? tabForPlace(m_tabView->currentIndex()) : 1;
}

bool SQLiteTabViewController::tabViewShouldSelectPlace(int place)
{
    if (!m_delegate)
        return true;
    // A delegate that returns no value agrees; only an explicit false stops the switch.
    return m_delegate->tabViewControllerShouldSwitchToTab(this, tabForPlace(place)).value_or(true);
}

void SQLiteTabViewController::tabViewDidSelectPlace(int place)
{
    const int tab = tabForPlace(place);
    if (tab == 4)
        m_ddlViewController->reloadData();
    // Asked here as well because this method is public and can run without the early start in
    // selectPlace().
    if (tab == 2 && m_dataViewController->requiresUpdate())
        m_dataViewController->setIsSelected(true);
    // The toolbar counts its segments from 0, so tab 4 is segment 3.
    m_toolbarViewController->setSelectedTab(tab - 1);
    if (m_delegate)
        m_delegate->tabViewControllerDidSwitchToTab(this, tab);
}

bool SQLiteTabViewController::selectPlace(int place)
{
    // Has to come first, because the stack and the pages are null until viewDidLoad() has run.
    loadViewIfNeeded();
    // Choosing the page already shown bypasses the delegate and gives false, the same result as a
    // refusal.
    if (m_tabView->currentIndex() == place)
        return false;
    if (!tabViewShouldSelectPlace(place))
        return false;
    if (tabForPlace(place) == 2 && m_dataViewController->requiresUpdate()) {
        // Hiding one page and showing another takes longer than the worker
        // needs to begin: the Data tab's read starts first.
        QScopedValueRollback<std::optional<int>> selecting(m_placeBeingSelected, place);
        // Code that this call runs synchronously sees currentTab() as 2. The rollback empties
        // m_placeBeingSelected at the end of the block, before the page turns.
        m_dataViewController->setIsSelected(true);
    }
    m_tabView->setCurrentIndex(place);
    tabViewDidSelectPlace(place);
    return true;
}

void SQLiteTabViewController::switchToSchemaTab()
{
    selectPlace(0);
}

void SQLiteTabViewController::switchToDataTab()
{
    selectPlace(1);
    // Runs whatever selectPlace() returned, so asking for the Data tab while it is already showing
    // still picks up a due update.
    m_dataViewController->setIsSelected(m_dataViewController->requiresUpdate());
}

void SQLiteTabViewController::switchToQueryTab()
{
    selectPlace(2);
    m_queryViewController->focusQuery();
    m_queryViewController->hasReceivedFocus();
}

void SQLiteTabViewController::switchToStructureTab()
{
    selectPlace(3);
    // Needed when the DDL page is already showing, since selectPlace() then returns before any
    // reload.
    m_ddlViewController->reloadData();
}

void SQLiteTabViewController::restoreFromVersions()
{
    loadViewIfNeeded();
    m_queryViewController->restoredFromVersions();
    m_schemaViewController->restoredFromVersions();
    m_dataViewController->restoredFromVersions();
    m_ddlViewController->restoredFromVersions();
}

void SQLiteTabViewController::toolbarDidToggleDatabaseTree()
{
    if (m_delegate)
        m_delegate->tabViewControllerDidToggleDatabaseTree(this);
}

#include "moc_SQLiteTabViewController.cpp"
