#pragma once

#include <QBSharedOSX/Grid/QBResultSetViewController.h>
#include <QBSharedOSX/Popover/QBCellPopover.h>

#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <mutex>

class QBExportCSVViewController;
class QBFilterTableViewController;
class QBResultSetExportHelper;
class QBResultsGridChangesViewController;
class QBSearchTableViewController;

// What the grid's menus, bars, copy, export, find and disclosure keep.
struct QBResultGridToolsState {
    QPointer<QMenu> menu;
    QPointer<QMenu> headerMenu;
    QHash<QString, QPointer<QAction>> items;

    QPointer<QWidget> sfContainerView;
    QPointer<QBSearchTableViewController> searchController;
    QPointer<QBFilterTableViewController> filterViewController;
    QPointer<QBResultsGridChangesViewController> changesViewController;
    std::shared_ptr<QBResultSetUpdateValueHelper> pendingChanges;
    double topConstraint = 1;
    double bottomConstraint = 0;
    double containerHeight = 0;

    QTimer copiedToastTimer;
    int copiedToasts = 0;

    std::shared_ptr<QBResultSetExportHelper> exportHelper;

    qint64 searchColumnCurrentIndex = -1;
    int searchWrappedBezels = 0;

    bool enableForeignKeys = true;
    QList<std::shared_ptr<MorrowResultsForeignKeyModel>> foreignKeys;
    std::optional<QBRowAndCol> editorPopoverRowAndCol;
    // The binary cell the context menu opened on, for its items.
    std::optional<QBRowAndCol> menuBytesCell;
    std::function<void(const QBResultSetViewController::DisclosureRequest&)> disclosureOpener;
    // The open popover and every one not yet seen closing; changed under popoverLock.
    QPointer<QBCellPopover> editorPopover;
    QList<QPointer<QBCellPopover>> editorPopovers;
    std::mutex popoverLock;
};
