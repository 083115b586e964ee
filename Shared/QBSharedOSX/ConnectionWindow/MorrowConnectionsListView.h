#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/ConnectionWindow/MorrowConnectionViewListCell.h>
#include <QBSharedOSX/ConnectionWindow/MorrowIndexPath.h>
#include <QBSharedOSX/ConnectionWindow/QBCollectionViewWithKeyEvents.h>

#include <MorrowCore/Connections/MorrowConnectionGroup.h>
#include <MorrowCore/Connections/MorrowConnectionWindowListSection.h>
#include <MorrowHelpers/Connections/MorrowConnectionModel.h>
#include <QBCore/Platform/QBNotificationCenter.h>

#include <QPointer>
#include <QWidget>

#include <optional>

class MorrowConnectionHeaderView;
class MorrowConnectionsListView;
class MorrowEditConnectionGroupWindowController;
class MorrowRemoveConnectionAndMoveChildrenWindowController;
class QAction;
class QMenu;

using MorrowListSectionPtr = std::shared_ptr<MorrowConnectionWindowListSection>;
using MorrowListSections = QList<MorrowListSectionPtr>;

// What the connections list asks of the connection window.
class QBSHARED_EXPORT MorrowConnectionsListViewDelegate {
public:
    virtual ~MorrowConnectionsListViewDelegate();
    virtual void connectToConnectionId(const QString& connectionId) = 0;
    // A null id: nothing is selected.
    virtual void collectionListSelectedConnectionId(MorrowConnectionsListView& list, const QString& connectionId) = 0;
    virtual void collectionListDeleteConnectionId(MorrowConnectionsListView& list, const QString& connectionId) = 0;
    virtual void collectionListEditConnectionId(MorrowConnectionsListView& list, const QString& connectionId) = 0;
    virtual void collectionListDuplicateConnectionId(MorrowConnectionsListView& list, const QString& connectionId) = 0;
    virtual void collectionListConnectionWantsRefresh(MorrowConnectionsListView& list, const QString& connectionId) = 0;
    // Rebuild the sections from the stores and hand them back.
    virtual void collectionListWantsRefresh(MorrowConnectionsListView& list, bool testPorts) = 0;
    // Store group order and membership as the sections show them.
    virtual void collectionListUpdateGroup(const MorrowListSections& sections) = 0;
};

// The saved connections in their groups, as a list or as a grid: one header
// per group, selection, Return and Delete, double click, the item menu, the
// header's group actions and dragging connections within and between groups.
// It keeps no state of its own: the connection window hands it sections.
class QBSHARED_EXPORT MorrowConnectionsListView : public QWidget,
                                                  public QBCollectionViewDataSource,
                                                  public QBCollectionViewWithKeyEventsDelegate {
    Q_OBJECT

public:
    explicit MorrowConnectionsListView(MorrowConnectionsListViewDelegate* delegate, QWidget* parent = nullptr);
    ~MorrowConnectionsListView() override;

    // 0 the list, anything else the grid.
    void setListType(int type);
    void setCollectionEntries(const MorrowListSections& sections, bool isFiltered);
    const MorrowListSections& collectionEntries() const { return m_collectionEntries; }
    bool isFiltered() const { return m_isFiltered; }
    void reloadData();
    void reloadConnectionModels(const QList<MorrowConnectionModelPtr>& models);
    void reloadItemsAtIndexPaths(const QList<MorrowIndexPath>& paths);
    void selectConnectionModel(const MorrowConnectionModelPtr& model);
    void selectConnectionModelById(const QString& connectionId);
    void deselectAll();
    MorrowConnectionModelPtr selectedConnectionModel() const;
    MorrowConnectionModelPtr connectionModelAtIndexPath(const MorrowIndexPath& path) const;
    MorrowIndexPath indexPathForConnectionModel(const MorrowConnectionModelPtr& model) const;
    QBCollectionViewWithKeyEvents* currentCollectionView() const;
    QBCollectionViewWithKeyEvents* listForm() const { return m_connectionsListView; }
    QBCollectionViewWithKeyEvents* gridForm() const { return m_connectionsGridView; }
    void scrollToConnectionId(const QString& connectionId);
    void scrollToSectionId(const QString& sectionId);
    void scrollToBeginningOfDocument();
    void scrollToEndOfDocument();

    // The item menu's actions; each beeps when nothing is selected.
    void onEditSelectedConnection();
    void onRemoveSelectedConnection();
    void onDuplicateSelectedConnection();
    void onRefreshSelectedConnection();
    void copy();
    QMenu* itemMenu() const { return m_menu; }
    // "Edit", "Remove", "Duplicate", "Copy URI", "Refresh".
    QAction* menuAction(const QString& title) const;
    void validateMenu();

    // The header of a section as the list configures it.
    void configureHeader(MorrowConnectionHeaderView& header, int section);
    // Header actions.
    void toggleSection(int section);
    void editSection(int section);
    void moveSection(int section, bool up);
    void removeSection(int section);

    // A live move of a dragged connection from one path to another; "on"
    // drops after the last entry of another group.
    void swapIndex(const MorrowIndexPath& from, const MorrowIndexPath& to, bool dropOn);
    MorrowConnectionModelPtr draggingItem() const { return m_draggingItem; }
    bool mightRequireManualUpdate() const { return m_mightRequireManualUpdate; }

    // Data source and key events of the two forms.
    int numberOfSections(QBCollectionViewWithKeyEvents& view) override;
    int numberOfItemsInSection(QBCollectionViewWithKeyEvents& view, int section) override;
    QWidget* itemForIndexPath(QBCollectionViewWithKeyEvents& view, const MorrowIndexPath& path) override;
    QWidget* headerForSection(QBCollectionViewWithKeyEvents& view, int section) override;
    QSize headerSize(QBCollectionViewWithKeyEvents& view, int section) override;
    bool canDragItem(QBCollectionViewWithKeyEvents& view, const MorrowIndexPath& path) override;
    void beginDrag(QBCollectionViewWithKeyEvents& view, const MorrowIndexPath& path) override;
    bool validateDrop(QBCollectionViewWithKeyEvents& view, MorrowIndexPath* proposed, bool dropOn) override;
    bool acceptDrop(QBCollectionViewWithKeyEvents& view) override;
    void endDrag(QBCollectionViewWithKeyEvents& view) override;
    void itemDoubleClicked(QBCollectionViewWithKeyEvents& view) override;
    void collectionViewDeleteKey(QBCollectionViewWithKeyEvents& view) override;
    void collectionViewReturnKey(QBCollectionViewWithKeyEvents& view) override;
    void QBCollectionViewSelectionDidChange(QBCollectionViewWithKeyEvents& view) override;

    static bool isPlaceholder(const MorrowConnectionModelPtr& model);

private:
    MorrowConnectionGroupPointer groupForSection(int section) const;
    void editButtonClicked(const MorrowIndexPath& path);
    // What the texts of every connection listed take, once per filling of
    // the list: every row shares its columns out alike.
    MorrowConnectionViewListCell::Columns listColumnsNeeded(const QFont& font);

    QBCollectionViewWithKeyEvents* m_connectionsListView;
    QBCollectionViewWithKeyEvents* m_connectionsGridView;
    QPointer<MorrowEditConnectionGroupWindowController> m_editConnectionGroupWindowController;
    QPointer<MorrowRemoveConnectionAndMoveChildrenWindowController> m_removeConnectionAndMoveChildrenWindowController;
    bool m_mightRequireManualUpdate = false;
    bool m_isFiltered = false;
    bool m_isAnimating = false;
    MorrowConnectionsListViewDelegate* m_delegate;
    MorrowListSections m_collectionEntries;
    std::optional<MorrowConnectionViewListCell::Columns> m_listColumnsNeeded;
    MorrowConnectionModelPtr m_draggingItem;
    QMenu* m_menu;
    QBNotificationObservation m_editObservation;
};
