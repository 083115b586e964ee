#pragma once

#include "QBCoreExport.h"

#include <QPointer>
#include <QTreeView>

class QBOutlineViewWithMenu;
class QContextMenuEvent;
class QMenu;

// Gives an outline view its context menu.
class QBCORE_EXPORT QBOutlineViewWithMenuDelegate {
public:
    virtual ~QBOutlineViewWithMenuDelegate();
    // The menu to show for the event, or null; the outline view shows it and
    // deletes it once closed.
    virtual QMenu* menuForEvent(QContextMenuEvent* event) = 0;
};

// The outline view's ordinary delegate may take Return/Space and Delete.
class QBCORE_EXPORT QBOutlineViewWithMenuKeyDelegate {
public:
    virtual ~QBOutlineViewWithMenuKeyDelegate();
    // False when not handled (the default); Return and Space are then the
    // tree's own.
    virtual bool tableDidRecieveEnterOrSpaceKey(QBOutlineViewWithMenu* outlineView);
    virtual bool tableViewDidRecieveDeleteKey(QBOutlineViewWithMenu* outlineView);
};

// An outline view that asks a delegate for its context menu and reports
// Return, Space and Delete.
class QBCORE_EXPORT QBOutlineViewWithMenu : public QTreeView {
    Q_OBJECT
public:
    explicit QBOutlineViewWithMenu(QWidget* parent = nullptr);

    QBOutlineViewWithMenuDelegate* menuDelegate() const { return m_menuDelegate; }
    // Not owned.
    void setMenuDelegate(QBOutlineViewWithMenuDelegate* delegate) { m_menuDelegate = delegate; }
    QBOutlineViewWithMenuKeyDelegate* keyDelegate() const { return m_keyDelegate; }
    // Not owned.
    void setKeyDelegate(QBOutlineViewWithMenuKeyDelegate* delegate) { m_keyDelegate = delegate; }

    // The delegate's menu for the event (null without a menu delegate).
    QMenu* menuForEvent(QContextMenuEvent* event);
    // True when the key was handled and must go no further.
    bool performKeyEquivalent(QKeyEvent* event);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QBOutlineViewWithMenuDelegate* m_menuDelegate = nullptr;
    QBOutlineViewWithMenuKeyDelegate* m_keyDelegate = nullptr;
};
