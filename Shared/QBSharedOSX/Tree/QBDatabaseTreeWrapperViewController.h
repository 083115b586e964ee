#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>
#include <QBSharedOSX/Tree/QBOutlineView.h>

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

class MorrowDBC;
class QBDatabaseTreeContextHelper;
class QBDatabaseTreeModel;
class QBDatabaseTreeViewController;
class QMenu;

// What the outline controller tells its owner (the tree panel or the search
// page). Every member but the first two is optional.
class QBSHARED_EXPORT QBDatabaseTreeWrapperViewControllerDelegate {
public:
    virtual ~QBDatabaseTreeWrapperViewControllerDelegate();
    virtual void outlineViewWantsSearchPanel(QBOutlineView* outline) = 0;
    virtual void selectedConnectionChanged(const std::shared_ptr<MorrowDBC>& dbc) = 0;
    // Owned by the caller; null for none.
    virtual QMenu* menuForEmptySelection(QWidget* parent) { Q_UNUSED(parent) return nullptr; }
    virtual void outlineViewItemDidExpand() {}
    virtual void databaseTreeAddEntry(const QBDatabaseTreeEntryPointer&, const QBDatabaseTreeEntryPointer&) {}
    virtual void databaseTreeRemoveEntry(const QBDatabaseTreeEntryPointer&, const QBDatabaseTreeEntryPointer&) {}
    virtual void databaseTreeEntryDidFinishLoading(const QBDatabaseTreeEntryPointer&) {}
    virtual void outlineViewBecameFirstReponder(QBOutlineView*) {}
};

// The outline of the database tree: the model over the root entries, the
// cells, and the delegate every shown entry reports to. Entries report from
// any thread; every report is carried out on the main thread. The entries'
// expanded and selected flags follow the outline, so that a saved tree opens
// the same rows again.
class QBSHARED_EXPORT QBDatabaseTreeWrapperViewController : public QWidget,
                                                           public QBOutlineViewDelegate,
                                                           public OutlineViewWithMenuDelegate {
    Q_OBJECT

public:
    explicit QBDatabaseTreeWrapperViewController(QBDatabaseTreeViewController* databaseTreeViewController,
                                                 QWidget* parent = nullptr);
    ~QBDatabaseTreeWrapperViewController() override;

    void setDelegate(QBDatabaseTreeWrapperViewControllerDelegate* delegate) { m_delegate = delegate; }
    QBDatabaseTreeWrapperViewControllerDelegate* delegate() const { return m_delegate; }
    // What entries hold as their delegate.
    std::weak_ptr<QBDatabaseTreeEntryProtocol> entryDelegate() const;

    void setDatabaseTreeEntries(const QBDatabaseTreeEntryList& entries);
    const QBDatabaseTreeEntryList& databaseTreeEntries() const { return m_databaseTreeEntries; }
    const QBDatabaseTreeEntryList& currentTreeEntries() const { return m_databaseTreeEntries; }
    void reloadData();
    void recursiveExpandIfNeeded(const QBDatabaseTreeEntryPointer& entry);
    void doRefreshDatabaseTreeEntry(const QBDatabaseTreeEntryPointer& entry);
    // A saved connection whose password the program does not have: the next
    // load of one of its entries (a refresh, opening an entry never loaded)
    // first asks for it with the connect flow's prompt and loads once it is
    // answered; a cancelled prompt loads nothing and the entries stay as they are.
    void setConnectionAwaitsPassword(const QString& connectionId, bool awaits);
    // True when the entry's connection awaits its password: the prompt is up
    // and load runs once it was answered.
    bool askForPasswordBeforeLoading(const QBDatabaseTreeEntryPointer& entry, std::function<void()> load);
    // What a menu of the entry asks before an item is performed.
    QBDatabaseTreeMenuGate passwordGate(const QBDatabaseTreeEntryPointer& entry);
    // A root rebuilt from the saved tree: shown as it was saved, its saved
    // rows opened again, and nothing connected, until the user opens,
    // expands or refreshes one of its entries. Then the whole root is read
    // afresh from the server, so no saved row is shown as current once the
    // connection is made; the rows that were open open again where they
    // still exist.
    void showRestoredRoot(const QBDatabaseTreeEntryPointer& root);
    // The root, still shown as saved, that the entry belongs to; null once read.
    QBDatabaseTreeEntryPointer restoredRootOf(const QBDatabaseTreeEntryPointer& entry) const;
    // Remembers the rows open under the restored root (and the entry the
    // user acted on) to open them again once the root is read.
    void keepOpenRowsForReading(const QBDatabaseTreeEntryPointer& root, const QBDatabaseTreeEntryPointer& entry);

    QBDatabaseTreeEntryPointer currentlySelectedDatabaseTreeEntry() const;
    std::shared_ptr<MorrowDBC> connectionDetailsForSelectedEntry() const;
    std::shared_ptr<MorrowDBC> connectionDetailsFirstDatabase() const;
    std::shared_ptr<MorrowDBC> connectionDetailsForRootEntry() const;
    void deselectAll();
    bool becomeFirstResponder();
    void close();

    QBOutlineView* databaseOutlineView() const { return m_outline; }
    QBDatabaseTreeModel* treeModel() const { return m_model; }
    QColor databaseTreeMainTextColor() const;
    QColor detailTextColor(bool highlighted) const;

    // The entry protocol, carried out on the main thread.
    void toggleTreeNodeExpanded(const QBDatabaseTreeEntryPointer& entry);
    void databaseTreeEntryDidBeginLoading(const QBDatabaseTreeEntryPointer& entry);
    void databaseTreeEntryDidFinishLoading(const QBDatabaseTreeEntryPointer& entry);
    void databaseTreeAddEntry(const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryPointer& parent);
    void databaseTreeRemoveEntry(const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryPointer& parent);
    // The panel's helper of the entry's kind (the connector's own, else the
    // shared one), made when an entry of that kind first asks.
    QObject* databaseTreeContextHelperForEntry(const QBDatabaseTreeEntryPointer& entry);

    // Pops the row's menu up under its icon (the context button).
    void displayContextMenuForRow(const QModelIndex& index);
    // The entry double-clicked (else the selected one) becomes the selection and answers.
    void onDoubleClickOutlineView(const QModelIndex& index = QModelIndex());

    // QBOutlineViewDelegate
    void outlineViewBecameFirstReponder(QBOutlineView* outline) override;
    bool outlineViewCmdDown(QBOutlineView* outline) override;
    bool outlineViewCmdRight(QBOutlineView* outline) override;
    bool respondsToWantsSearchPanel() const override { return true; }
    void outlineViewWantsSearchPanel(QBOutlineView* outline) override;
    bool outlineViewCopyToClipboard(QBOutlineView* outline) override;
    // OutlineViewWithMenuDelegate
    QMenu* menuForEvent(const QPoint& viewportPosition, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) override;

private:
    class Relay;

    void onExpanded(const QModelIndex& index);
    void loadExpandedEntry(const QBDatabaseTreeEntryPointer& entry);
    void onCollapsed(const QModelIndex& index);
    void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void reloadKeepingFlags(const QBDatabaseTreeEntryPointer& entry);
    // The selected row's entry and its place among the shown rows.
    struct KeptSelection {
        QBDatabaseTreeEntryPointer entry;
        int row = -1;
    };
    KeptSelection keptSelection() const;
    void restoreSelection(const KeptSelection& kept);
    bool windowShowsSheet() const;

    QBDatabaseTreeViewController* m_databaseTreeViewController;
    // One context helper per kind, keyed by the class of the details that
    // chose it; each owned by the panel.
    std::unordered_map<std::type_index, QPointer<QBDatabaseTreeContextHelper>> m_contextHelpers;
    QBOutlineView* m_outline;
    QBDatabaseTreeModel* m_model;
    QString m_databaseConnectionDetailsDescription;
    QBDatabaseTreeEntryList m_databaseTreeEntries;
    QBDatabaseTreeWrapperViewControllerDelegate* m_delegate = nullptr;
    std::shared_ptr<Relay> m_relay;
    // Names from below the root down to an entry.
    static QStringList pathBelowRoot(const QBDatabaseTreeEntryPointer& entry);
    // A read restored root opens the rows kept for it as they arrive.
    void openKeptRows(const QBDatabaseTreeEntryPointer& entry);

    bool m_closed = false;
    bool m_reloading = false;
    bool m_restoring = false;
    QSet<QString> m_connectionsAwaitingPassword;
    // Roots shown as saved, not yet read from their servers.
    QSet<const QBDatabaseTreeEntry*> m_restoredRoots;
    // For a root being read afresh: the rows to open again, as name paths.
    QHash<const QBDatabaseTreeEntry*, QList<QStringList>> m_rowsToOpen;
    // For a root being read afresh: the row that was selected, as a name path.
    QHash<const QBDatabaseTreeEntry*, QStringList> m_rowToSelect;
    // That row once read, selected when its parent's load has been shown.
    QBDatabaseTreeEntryPointer m_entryToSelect;
    // A client of a restored root's connection connected: the root is read
    // in the background, its open and selected rows kept.
    void readRestoredRootsOf(const QString& connectionId);
};
