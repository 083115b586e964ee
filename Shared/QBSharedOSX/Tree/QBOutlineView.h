#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>

#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>
#include <QTreeView>

class QBOutlineView;
class QMenu;
class QTimer;

// What an outline of database objects reports beyond the view's own signals.
// Every member is optional: the default answers "not handled".
class QBSHARED_EXPORT QBOutlineViewDelegate {
public:
    virtual ~QBOutlineViewDelegate();
    virtual void outlineViewBecameFirstReponder(QBOutlineView*) {}
    virtual void outlineViewSelectionWillChange(QBOutlineView*) {}
    virtual bool outlineViewCmdDown(QBOutlineView*) { return false; }
    virtual bool outlineViewCmdRight(QBOutlineView*) { return false; }
    virtual bool respondsToWantsSearchPanel() const { return false; }
    virtual void outlineViewWantsSearchPanel(QBOutlineView*) {}
    virtual bool outlineViewCopyToClipboard(QBOutlineView*) { return false; }
    virtual void outlineViewMouseExitRowIndex(QBOutlineView*, int) {}
    virtual void outlineViewMouseEnterRowIndex(QBOutlineView*, int) {}
};

class QBSHARED_EXPORT OutlineViewWithMenuDelegate {
public:
    virtual ~OutlineViewWithMenuDelegate();
    // The context menu at the view position; null for none. The view deletes
    // it once closed, unless it was marked kept (QBOutlineView::keepMenu).
    virtual QMenu* menuForEvent(const QPoint& viewportPosition, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) = 0;
    virtual bool tableViewDidRecieveDeleteKey(QBOutlineView*) { return false; }
    virtual bool tableDidRecieveEnterOrSpaceKey(QBOutlineView*) { return false; }
};

// The outline of database objects: one column, rows of entry-chosen heights,
// the row under the pointer, a spinner for loading rows, expansion driven by
// the entries' expanded flags, and keys and the context menu reported to
// delegates. Main thread only.
class QBSHARED_EXPORT QBOutlineView : public QTreeView {
    Q_OBJECT

public:
    explicit QBOutlineView(QWidget* parent = nullptr);
    ~QBOutlineView() override;

    void setQbOutlineViewDelegate(QBOutlineViewDelegate* delegate) { m_qbDelegate = delegate; }
    QBOutlineViewDelegate* qbOutlineViewDelegate() const { return m_qbDelegate; }
    void setMenuDelegate(OutlineViewWithMenuDelegate* delegate) { m_menuDelegate = delegate; }
    OutlineViewWithMenuDelegate* menuDelegate() const { return m_menuDelegate; }
    // Marks a menu its delegate keeps and hands out again: the view then
    // leaves it alive when it closes.
    static void keepMenu(QMenu* menu);
    // The application menu's Find: the search panel, when the delegate offers it.
    Q_INVOKABLE void performFindPanelAction(const QVariant& sender);

    int mouseOverRow() const { return m_mouseOverRow; }
    void setMouseOverRow(int row) { m_mouseOverRow = row; }
    // The index of the row under the pointer; invalid when none.
    QModelIndex mouseOverIndex() const { return m_mouseOverIndex; }

    QColor mainTextColor() const;
    QColor detailTextColor(bool highlighted) const;

    // Spinners: rows whose entry loads show one while this view animates them.
    void showSpinnerForEntry(const QBDatabaseTreeEntry* entry);
    void hideSpinnerForDatabaseTreeEntry(const QBDatabaseTreeEntry* entry);
    void recursivlyHideSpinnersForDatabaseTreeEntry(const QBDatabaseTreeEntryPointer& entry);
    // The phase of the spinners' turn, 0 to 11.
    int spinnerPhase() const { return m_spinnerPhase; }

    void recursiveExpandRootNodes();
    void recursiveExpand(const QModelIndex& index);
    void recursiveExpandIfNeeded(const QBDatabaseTreeEntryPointer& entry);
    static void recursivlyClearExpanded(const QBDatabaseTreeEntryPointer& entry);

    QModelIndex indexForEntry(const QBDatabaseTreeEntry* entry) const;
    QBDatabaseTreeEntryPointer entryForIndex(const QModelIndex& index) const;
    // The rectangle of the row's icon (and of its context button), in viewport coordinates.
    QRect iconRectForIndex(const QModelIndex& index) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    bool event(QEvent* event) override;

Q_SIGNALS:
    // The context button over a row's icon was pressed.
    void contextButtonClicked(const QModelIndex& index);

private:
    void updateMouseOverRow(const QPoint& position);
    void showMenu(QMenu* menu, const QPoint& globalPosition);

    QBOutlineViewDelegate* m_qbDelegate = nullptr;
    OutlineViewWithMenuDelegate* m_menuDelegate = nullptr;
    int m_mouseOverRow = -1;
    QPersistentModelIndex m_mouseOverIndex;
    QTimer* m_spinnerTimer;
    int m_spinnerPhase = 0;
    QSet<const QBDatabaseTreeEntry*> m_spinningEntries;
};
