#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/ConnectionWindow/MorrowIndexPath.h>

#include <QList>
#include <QPointer>
#include <QMenu>
#include <QScrollArea>

#include <optional>

class QBCollectionViewWithKeyEvents;

class QBSHARED_EXPORT QBCollectionViewWithKeyEventsDelegate {
public:
    virtual ~QBCollectionViewWithKeyEventsDelegate();
    virtual void collectionViewDeleteKey(QBCollectionViewWithKeyEvents& view) = 0;
    virtual void collectionViewReturnKey(QBCollectionViewWithKeyEvents& view) = 0;
    virtual void QBCollectionViewSelectionDidChange(QBCollectionViewWithKeyEvents& view) = 0;
};

// What the collection view shows, asked when it reloads.
class QBSHARED_EXPORT QBCollectionViewDataSource {
public:
    virtual ~QBCollectionViewDataSource();
    virtual int numberOfSections(QBCollectionViewWithKeyEvents& view) = 0;
    virtual int numberOfItemsInSection(QBCollectionViewWithKeyEvents& view, int section) = 0;
    // A new widget for the item; the view owns it.
    virtual QWidget* itemForIndexPath(QBCollectionViewWithKeyEvents& view, const MorrowIndexPath& path) = 0;
    virtual QWidget* headerForSection(QBCollectionViewWithKeyEvents& view, int section) = 0;
    virtual QSize headerSize(QBCollectionViewWithKeyEvents& view, int section) = 0;
    // Drag and drop; the proposed path may be changed by the answer.
    virtual bool canDragItem(QBCollectionViewWithKeyEvents& view, const MorrowIndexPath& path) = 0;
    virtual void beginDrag(QBCollectionViewWithKeyEvents& view, const MorrowIndexPath& path) = 0;
    virtual bool validateDrop(QBCollectionViewWithKeyEvents& view, MorrowIndexPath* proposed, bool dropOn) = 0;
    virtual bool acceptDrop(QBCollectionViewWithKeyEvents& view) = 0;
    virtual void endDrag(QBCollectionViewWithKeyEvents& view) = 0;
    virtual void itemDoubleClicked(QBCollectionViewWithKeyEvents& view) = 0;
};

// A sectioned collection of item widgets under section headers, as a list
// (one full-width row per item) or a grid (tiles that flow), with single
// selection, Return and Delete reported to its key-event delegate, a shared
// context menu and the private drag of connections.
class QBSHARED_EXPORT QBCollectionViewWithKeyEvents : public QScrollArea {
    Q_OBJECT

public:
    QBCollectionViewWithKeyEvents(bool gridForm, QWidget* parent = nullptr);
    ~QBCollectionViewWithKeyEvents() override;

    bool isGridForm() const { return m_gridForm; }
    // Whether the items take clicks and keys (the platform view's enabled
    // flag; QWidget's own stays on so the view can still scroll).
    bool itemsEnabled() const { return m_enabled; }
    void setItemsEnabled(bool enabled);

    void setDataSource(QBCollectionViewDataSource* dataSource) { m_dataSource = dataSource; }
    void setKeyEventDelegate(QBCollectionViewWithKeyEventsDelegate* delegate) { m_keyEventDelegate = delegate; }
    void setItemMenu(QMenu* menu) { m_menu = menu; }

    QList<MorrowIndexPath> selectionIndexPaths() const;
    void setSelectionIndexPaths(const QList<MorrowIndexPath>& paths);
    void deselectAll();

    // Both keep the selection.
    void reloadData();
    void reloadItemsAtIndexPaths(const QList<MorrowIndexPath>& paths);

    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfItemsInSection(int section) const;
    QWidget* itemWidget(const MorrowIndexPath& path) const;
    QWidget* headerWidget(int section) const;
    // The item under a point of the viewport, or an invalid path.
    MorrowIndexPath indexPathForPoint(const QPoint& viewportPoint) const;

    void scrollToItem(const MorrowIndexPath& path, bool centred);
    void scrollToBeginningOfDocument();
    void scrollToEndOfDocument();
    // Relayouts the items (the list's rows follow the width).
    void invalidateLayout();

    static QString dragType();

Q_SIGNALS:
    void selectionChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Reached by Tab with nothing selected: the first item is selected, so
    // the keyboard has a row to act on and the commands on it are enabled.
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Section {
        QPointer<QWidget> header;
        QPointer<QWidget> container;
        QList<QPointer<QWidget>> items;
    };
    void rebuild();
    void layoutItems();
    void applySelection();
    void wireItem(QWidget* widget, const MorrowIndexPath& path);
    void startDrag(const MorrowIndexPath& path);
    void moveSelection(int key);
    MorrowIndexPath proposedPath(const QPoint& viewportPoint, bool* dropOn) const;

    bool m_gridForm;
    bool m_enabled = true;
    QBCollectionViewDataSource* m_dataSource = nullptr;
    QBCollectionViewWithKeyEventsDelegate* m_keyEventDelegate = nullptr;
    QPointer<QMenu> m_menu;
    QWidget* m_content;
    QList<Section> m_sections;
    std::optional<MorrowIndexPath> m_selection;
    bool m_dragging = false;
};
