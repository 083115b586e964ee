/*
 * Places a navigator beside a detail widget and passes changes of visibility or width to the state
 * manager. Both kinds of change update the member first and then report the pair, because the
 * manager stores the two together. The first show also starts a limited search for the window's
 * toolbars. The manager is held by reference and must outlive the view.
 */
#include "Controls/Sidebar/XcodeLikeSplitView.h"

#include <QBCore/Platform/QBDispatch.h>

#include <QMainWindow>
#include <QToolBar>

#include <algorithm>

XcodeLikeSplitView::XcodeLikeSplitView(const QString& stateKey, QWidget* left, QWidget* right, QWidget* rightToolbar,
                                       SidebarColumnVisibility visibility, double sidebarWidth,
                                       SidebarStateManager& manager, QWidget* parent)
    : QSplitter(Qt::Horizontal, parent)
    , m_stateKey(stateKey)
    , m_rightToolbar(rightToolbar)
    , m_columnVisibility(visibility)
    , m_sidebarWidth(sidebarWidth)
    , m_manager(manager)
{
    // A drag cannot shrink a pane to nothing, so the sidebar disappears only through its
    // visibility.
    setChildrenCollapsible(false);
    left->setMinimumWidth(minimumSidebarWidth);
    left->setMaximumWidth(maximumSidebarWidth);
    left->setAccessibleName(QStringLiteral("Navigator"));
    addWidget(left);
    addWidget(right);
    // Extra room from a growing window goes to the detail pane; the sidebar keeps its width.
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
    const int width = std::clamp(int(sidebarWidth), minimumSidebarWidth, maximumSidebarWidth);
    // A width of 250 gives 250 and 1030. The splitter then fits the pair to its real size.
    setSizes({width, std::max(1, 1280 - width)});
    // Applied directly rather than through setColumnVisibility, so restoring a layout does not
    // report it as a change.
    applyVisibility();
    connect(this, &QSplitter::splitterMoved, this, [this](int position, int) {
        // The handle's position serves as the sidebar's width, which means nothing while the
        // sidebar is hidden.
        if (sidebar()->isVisible())
            sidebarWidthChanged(position);
    });
}

void XcodeLikeSplitView::applyVisibility()
{
    // With two panes, every value except detailOnly looks the same.
    sidebar()->setVisible(m_columnVisibility != SidebarColumnVisibility::detailOnly);
}

void XcodeLikeSplitView::setColumnVisibility(SidebarColumnVisibility visibility)
{
    m_columnVisibility = visibility;
    applyVisibility();
    m_manager.updateStateFor(m_stateKey, SidebarStateManager::visibilityString(visibility), m_sidebarWidth, false);
}

// Hiding and showing again ends at all columns, even when it began from doubleColumn.
void XcodeLikeSplitView::toggleSidebar()
{
    setColumnVisibility(m_columnVisibility == SidebarColumnVisibility::detailOnly ? SidebarColumnVisibility::all
                                                                                  : SidebarColumnVisibility::detailOnly);
}

void XcodeLikeSplitView::sidebarWidthChanged(double width)
{
    // Clamping before the comparison keeps a drag past the limit quiet: at 400, a move to 450
    // becomes 400 and is not reported again.
    width = std::clamp(width, double(minimumSidebarWidth), double(maximumSidebarWidth));
    if (width == m_sidebarWidth)
        return;
    m_sidebarWidth = width;
    m_manager.updateStateFor(m_stateKey, SidebarStateManager::visibilityString(m_columnVisibility), width, false);
}

void XcodeLikeSplitView::showEvent(QShowEvent* event)
{
    QSplitter::showEvent(event);
    if (!m_probed) {
        // Set before the search, so hiding and showing the view again does not restart it.
        m_probed = true;
        configureToolbar(toolbarTries);
    }
}

void XcodeLikeSplitView::configureToolbar(int triesLeft)
{
    auto* mainWindow = qobject_cast<QMainWindow*>(window());
    const QList<QToolBar*> toolbars = mainWindow ? mainWindow->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)
                                                 : QList<QToolBar*>();
    if (!toolbars.isEmpty()) {
        // No customising, icons only, regular size.
        mainWindow->setContextMenuPolicy(Qt::PreventContextMenu);
        for (QToolBar* toolbar : toolbars) {
            toolbar->setMovable(false);
            toolbar->setFloatable(false);
            toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
        m_toolbarConfigured = true;
        return;
    }
    // The first try gets 10 and the last gets 1, which drops to 0 here and stops: ten tries in
    // all.
    if (--triesLeft < 1)
        return;
    // The view may be deleted between tries; the guarded pointer is then null and the search ends.
    QPointer<XcodeLikeSplitView> self(this);
    QBDispatch::mainQueue()->async([self, triesLeft] {
        if (self)
            self->configureToolbar(triesLeft);
    });
}

#include "moc_XcodeLikeSplitView.cpp"
