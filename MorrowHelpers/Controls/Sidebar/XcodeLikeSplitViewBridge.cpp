/*
 * Holds the widgets for a split view, then builds it from the layout the manager loads. Ownership
 * is read from each widget's parent: placing a pane in the splitter gives it one.
 */
#include "Controls/Sidebar/XcodeLikeSplitViewBridge.h"

#include "Controls/Sidebar/SidebarStateManager.h"
#include "Controls/Sidebar/XcodeLikeSplitView.h"

XcodeLikeSplitViewBridge::XcodeLikeSplitViewBridge(const QString& stateKey, QWidget* leftViewController,
                                                   QWidget* rightViewController, QWidget* rightToolbarViewController)
    : m_stateKey(stateKey)
    , m_left(leftViewController)
    , m_right(rightViewController)
    , m_rightToolbar(rightToolbarViewController)
{
}

XcodeLikeSplitViewBridge::~XcodeLikeSplitViewBridge()
{
    // A widget with a parent belongs to that parent, and one already deleted reads as null; both
    // are skipped.
    for (const QPointer<QWidget>& view : {m_left, m_right, m_rightToolbar})
        if (view && !view->parent())
            delete view.data();
}

XcodeLikeSplitView* XcodeLikeSplitViewBridge::makeViewController()
{
    return makeViewController(SidebarStateManager::shared());
}

XcodeLikeSplitView* XcodeLikeSplitViewBridge::makeViewController(SidebarStateManager& manager)
{
    // Loaded first because the constructor needs both values. This also queues the initial
    // notification.
    const SidebarState state = manager.loadInitialStateFor(m_stateKey);
    return new XcodeLikeSplitView(m_stateKey, m_left, m_right, m_rightToolbar,
                                  SidebarStateManager::visibility(state.visibility()), state.width(), manager);
}
