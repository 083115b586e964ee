#pragma once

#include "MorrowHelpersExport.h"

#include <QPointer>
#include <QString>

class QWidget;
class SidebarStateManager;
class XcodeLikeSplitView;

// Builds the sidebar split view of a window around its two views, with the
// layout last saved under the state key.
class MORROWHELPERS_EXPORT XcodeLikeSplitViewBridge {
public:
    // The bridge keeps the views until a split view takes them, and deletes
    // those never placed.
    XcodeLikeSplitViewBridge(const QString& stateKey, QWidget* leftViewController, QWidget* rightViewController,
                             QWidget* rightToolbarViewController);
    ~XcodeLikeSplitViewBridge();
    XcodeLikeSplitViewBridge(const XcodeLikeSplitViewBridge&) = delete;
    XcodeLikeSplitViewBridge& operator=(const XcodeLikeSplitViewBridge&) = delete;

    QString stateKey() const { return m_stateKey; }
    QWidget* leftViewController() const { return m_left; }
    QWidget* rightViewController() const { return m_right; }
    // Kept and returned, shown nowhere.
    QWidget* rightToolbarViewController() const { return m_rightToolbar; }

    // A new split view with the saved state, owned by the caller.
    XcodeLikeSplitView* makeViewController();
    XcodeLikeSplitView* makeViewController(SidebarStateManager& manager);

private:
    QString m_stateKey;
    QPointer<QWidget> m_left;
    QPointer<QWidget> m_right;
    QPointer<QWidget> m_rightToolbar;
};
