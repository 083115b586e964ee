#pragma once

#include "MorrowHelpersExport.h"
#include <MorrowHelpers/Controls/Sidebar/SidebarStateManager.h>

#include <QPointer>
#include <QSplitter>

// A window body of a navigator sidebar and a detail area. Showing or hiding
// the sidebar and dragging its width are remembered per state key.
class MORROWHELPERS_EXPORT XcodeLikeSplitView : public QSplitter {
    Q_OBJECT
public:
    static constexpr int minimumSidebarWidth = 150;
    static constexpr int maximumSidebarWidth = 400;
    // Tries made for a toolbar that the window adds a little later.
    static constexpr int toolbarTries = 10;

    XcodeLikeSplitView(const QString& stateKey, QWidget* left, QWidget* right, QWidget* rightToolbar,
                       SidebarColumnVisibility visibility, double sidebarWidth, SidebarStateManager& manager,
                       QWidget* parent = nullptr);

    QString stateKey() const { return m_stateKey; }
    SidebarColumnVisibility columnVisibility() const { return m_columnVisibility; }
    // Stores the new visibility and reports it, with the current width.
    void setColumnVisibility(SidebarColumnVisibility visibility);
    double sidebarWidth() const { return m_sidebarWidth; }
    // The sidebar dragged to the width (kept within 150 to 400), reported.
    void sidebarWidthChanged(double width);
    void toggleSidebar();
    QWidget* sidebar() const { return widget(0); }
    QWidget* rightToolbarViewController() const { return m_rightToolbar; }
    // True once the window's toolbar has been set up.
    bool toolbarConfigured() const { return m_toolbarConfigured; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyVisibility();
    void configureToolbar(int triesLeft);

    QString m_stateKey;
    QPointer<QWidget> m_rightToolbar;
    SidebarColumnVisibility m_columnVisibility;
    double m_sidebarWidth;
    SidebarStateManager& m_manager;
    bool m_toolbarConfigured = false;
    bool m_probed = false;
};
