/*
 * Shows a tree of database entries in an outline view and keeps model, view and entry flags in
 * step while entries load. Entries hold a relay as their delegate; it posts their loading, adding
 * and removing reports to the main thread, where the widget updates rows, spinners and selection
 * and tells its own delegate. A root restored from an earlier run shows its saved rows until a
 * first opened row, a double-click or a new connection has it read afresh. Across that read, open
 * rows and selection are remembered as paths of display names and matched against the entries that
 * arrive. A connection marked as awaiting its password prompts before it loads.
 */
#include "QBDatabaseTreeWrapperViewController.h"

#include "MorrowDatabaseTreeEntryAppUpdate.h"

#include "MorrowDatabaseTreeCellView.h"
#include "MorrowDatabaseTreeStandardEntries.h"
#include "QBDatabaseTreeContextHelper.h"
#include "QBDatabaseTreeModel.h"
#include "QBDatabaseTreeViewController.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Connections/MorrowConnectionPersistance.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBSharedOSX/ConnectionWindow/MorrowSSHDelegateHelper.h>
#include <QBSharedOSX/ConnectionWindow/MorrowSSHDelegateHelperProtocol.h>
#include <QBSharedOSX/ConnectionWindow/QBPasswordRequiredWindowController.h>
#include <QBSharedOSX/Controls/MenuMakeSmall.h>
#include <QBSharedOSX/QBSharedNotifications.h>
#include <QBSharedOSX/Routing/QBResponderChain.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryServerRoot.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

QBDatabaseTreeWrapperViewControllerDelegate::~QBDatabaseTreeWrapperViewControllerDelegate() = default;

// What the entries hold as their delegate: any thread may call it, and it
// carries each report to the wrapper on the main thread while the wrapper lives.
class QBDatabaseTreeWrapperViewController::Relay : public QBDatabaseTreeEntryProtocol,
                                                    public MorrowSSHDelegateHelperProtocol {
public:
    // Both pointers follow the same wrapper: the typed one is for calling it, the QObject one is
    // the lifetime guard handed to the SSH helper.
    explicit Relay(QBDatabaseTreeWrapperViewController* wrapper)
        : m_wrapper(wrapper)
        , m_guard(wrapper)
    {
    }

    // Asked from the loading workers: the helper reaches this relay only on
    // the main thread and only while the wrapper (the guard) lives, so the
    // prompts of a connecting tree load are sheets on the tree's window.
    std::shared_ptr<MorrowDatabaseClientDelegate> sshDelegateForDBC(const std::shared_ptr<MorrowDBC>& dbc) override
    {
        return MorrowSSHDelegateHelper::create(dbc, this, m_guard);
    }
    QWidget* windowForDelegateHelper(MorrowSSHDelegateHelper&) override
    {
        // The QPointer reads null once the wrapper is destroyed, so a late question gets no window
        // instead of a dangling one.
        return m_wrapper ? m_wrapper->window() : nullptr;
    }
    void toggleTreeNodeExpanded(const QBDatabaseTreeEntryPointer& entry) override
    {
        // The entry is captured as a shared pointer, so it stays alive until the posted work has
        // run, even if the tree drops it meanwhile. The other reports do the same.
        post([entry](QBDatabaseTreeWrapperViewController* wrapper) { wrapper->toggleTreeNodeExpanded(entry); });
    }
    void databaseTreeEntryDidBeginLoading(const QBDatabaseTreeEntryPointer& entry) override
    {
        post([entry](QBDatabaseTreeWrapperViewController* wrapper) { wrapper->databaseTreeEntryDidBeginLoading(entry); });
    }
    void databaseTreeEntryDidFinishLoading(const QBDatabaseTreeEntryPointer& entry) override
    {
        post([entry](QBDatabaseTreeWrapperViewController* wrapper) { wrapper->databaseTreeEntryDidFinishLoading(entry); });
    }
    void databaseTreeAddEntry(const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryPointer& parent) override
    {
        // Only the two entries travel with the report. The position among the parent's children is
        // looked up when the work runs, by which time the list may have changed again.
        post([entry, parent](QBDatabaseTreeWrapperViewController* wrapper) { wrapper->databaseTreeAddEntry(entry, parent); });
    }
    void databaseTreeRemoveEntry(const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryPointer& parent) override
    {
        post([entry, parent](QBDatabaseTreeWrapperViewController* wrapper) { wrapper->databaseTreeRemoveEntry(entry, parent); });
    }
    QObject* databaseTreeContextHelperForEntry(const QBDatabaseTreeEntryPointer& entry) override
    {
        // This call needs its answer at once, so it can't be posted like the reports: off the main
        // thread it gets null. The thread is tested first, so a worker doesn't reach the read of
        // m_wrapper.
        if (QThread::currentThread() != qApp->thread() || !m_wrapper)
            return nullptr;
        return m_wrapper->databaseTreeContextHelperForEntry(entry);
    }
    void databaseTreeConnectionAwaitsPassword(const QString& connectionId) override
    {
        // The relay only raises the mark. It is lowered when the password has been typed or turns
        // out not to be needed, in askForPasswordBeforeLoading.
        post([connectionId](QBDatabaseTreeWrapperViewController* wrapper) {
            wrapper->setConnectionAwaitsPassword(connectionId, true);
        });
    }

private:
    void post(std::function<void(QBDatabaseTreeWrapperViewController*)> work)
    {
        const QPointer<QBDatabaseTreeWrapperViewController> wrapper = m_wrapper;
        fc_executeOnMainThread(QPointer<QObject>(wrapper.data()), [wrapper, work = std::move(work)] {
            // The wrapper may have been destroyed between the report and this moment, in which
            // case the report is dropped.
            if (wrapper)
                work(wrapper.data());
        });
    }

    // Read only on the main thread.
    QPointer<QBDatabaseTreeWrapperViewController> m_wrapper;
    // Set once at construction; copied from any thread.
    const QPointer<QObject> m_guard;
};

namespace {

// Counts the visible rows above the index; rows inside closed parents don't count, as indexAbove
// skips them. With one open root holding two children and a second root below, the second root is
// row 3. An invalid index gives -1. The walk takes one step per row, so its cost grows with the
// row's place.
int flatRow(QTreeView* view, const QModelIndex& index)
{
    if (!index.isValid())
        return -1;
    int row = 0;
    for (QModelIndex above = view->indexAbove(index); above.isValid(); above = view->indexAbove(above))
        ++row;
    return row;
}

// The inverse of flatRow: starts at the first root and steps down the visible rows. Past the end
// indexBelow turns invalid and the loop stops, so with four visible rows, row 3 gives the last one
// and row 4 gives an invalid index, not the last row.
QModelIndex indexAtFlatRow(QTreeView* view, int row)
{
    if (row < 0 || !view->model())
        return QModelIndex();
    QModelIndex index = view->model()->index(0, 0);
    for (int i = 0; i < row && index.isValid(); ++i)
        index = view->indexBelow(index);
    return index;
}

} // namespace

QBDatabaseTreeWrapperViewController::QBDatabaseTreeWrapperViewController(QBDatabaseTreeViewController* databaseTreeViewController,
                                                                         QWidget* parent)
    : QWidget(parent)
    , m_databaseTreeViewController(databaseTreeViewController)
    , m_outline(new QBOutlineView(this))
    , m_model(new QBDatabaseTreeModel(this))
{
    // Owned here and handed out only as a weak pointer by entryDelegate(), so entries that outlive
    // the wrapper don't keep the relay alive.
    m_relay = std::make_shared<Relay>(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_outline);
    // The view gets a new selection model from setModel, so the selectionChanged connection below
    // has to come after this line or it would listen to the wrong object.
    m_outline->setModel(m_model);
    m_outline->setItemDelegate(new MorrowDatabaseTreeCellView(m_outline));
    m_outline->setQbOutlineViewDelegate(this);
    m_outline->setMenuDelegate(this);
    // Several rows can be selected at once, yet the code acting on "the selected entry" takes the
    // first one that selectedRows() lists.
    m_outline->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_outline->setObjectName(QStringLiteral("databaseOutlineViewColumn"));
    // These two signals also come when code opens or closes rows, not just from the user.
    // m_restoring and m_reloading tell the slots when to hold back.
    connect(m_outline, &QTreeView::expanded, this, &QBDatabaseTreeWrapperViewController::onExpanded);
    connect(m_outline, &QTreeView::collapsed, this, &QBDatabaseTreeWrapperViewController::onCollapsed);
    connect(m_outline, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) { onDoubleClickOutlineView(index); });
    connect(m_outline, &QBOutlineView::contextButtonClicked, this, &QBDatabaseTreeWrapperViewController::displayContextMenuForRow);
    connect(m_outline->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &QBDatabaseTreeWrapperViewController::onSelectionChanged);
    // A restored tree shows the last run's entries; once its connection is
    // up (a query run, a tab opened) it is read from the server.
    QBNotificationCenter::defaultCenter().addObserver(
        MorrowDatabaseConnectionPool::clientConnectedNotificationName(), this,
        [this](const QBNotification& notification) { readRestoredRootsOf(notification.object.toString()); });
}

// Reads the restored roots of one connection and leaves those of others alone. Refreshing a root
// takes it out of m_restoredRoots, so a further notification for the same connection finds nothing
// to do, except for roots skipped here, which stay marked for a later try.
void QBDatabaseTreeWrapperViewController::readRestoredRootsOf(const QString& connectionId)
{
    // A connection still waiting for its password reads its tree once the
    // prompt was answered, not on another window's client.
    if (m_closed || connectionId.isEmpty() || m_restoredRoots.isEmpty()
        || m_connectionsAwaitingPassword.contains(connectionId))
        return;
    // Taken before the loop, because refreshing a root collapses and reloads its rows and can
    // change the selection.
    const QBDatabaseTreeEntryPointer selected = currentlySelectedDatabaseTreeEntry();
    for (const QBDatabaseTreeEntryPointer& root : std::as_const(m_databaseTreeEntries)) {
        if (!root || !m_restoredRoots.contains(root.get()) || !root->dbc()
            || root->dbc()->connectionId() != connectionId)
            continue;
        // A read in the background asks nothing: a tunnel whose password
        // was not kept waits for the user's own first read.
        if (const std::shared_ptr<MorrowSSHTunnelModel> tunnel = root->dbc()->sshTunnelModel();
            tunnel && tunnel->sshPassword().value_or(QString()).isEmpty()
            && tunnel->sshPrivateKeyPath().value_or(QString()).isEmpty() && tunnel->sshPrivateKeyData().isEmpty())
            continue;
        const bool selectedHere = selected && restoredRootOf(selected) == root;
        keepOpenRowsForReading(root, selectedHere ? selected : nullptr);
        // A selected root needs no path: the root entry itself stays in place, and its path would
        // be empty. A row below it is noted by name, to be found again by openKeptRows.
        if (selectedHere && selected != root)
            m_rowToSelect.insert(root.get(), pathBelowRoot(selected));
        doRefreshDatabaseTreeEntry(root);
    }
}

QBDatabaseTreeWrapperViewController::~QBDatabaseTreeWrapperViewController() = default;

// The relay has two bases; this gives out the tree side of it. Callers must lock the pointer,
// which fails once the relay is gone.
std::weak_ptr<QBDatabaseTreeEntryProtocol> QBDatabaseTreeWrapperViewController::entryDelegate() const
{
    return std::static_pointer_cast<QBDatabaseTreeEntryProtocol>(m_relay);
}

// Stores the new roots and forgets what was remembered for roots no longer listed. The rows shown
// don't follow until reloadData() hands the list to the model.
void QBDatabaseTreeWrapperViewController::setDatabaseTreeEntries(const QBDatabaseTreeEntryList& entries)
{
    m_databaseTreeEntries = entries;
    // Roots taken away (a disconnect, another restore) are forgotten.
    QSet<const QBDatabaseTreeEntry*> shown;
    for (const QBDatabaseTreeEntryPointer& root : entries)
        shown.insert(root.get());
    // Restored marks and kept rows are keyed by the root's address. Left behind, a key could match
    // an unrelated entry later created at the same address.
    m_restoredRoots.intersect(shown);
    m_model->setNotConnectedRoots(m_restoredRoots);
    for (auto it = m_rowsToOpen.begin(); it != m_rowsToOpen.end();)
        it = shown.contains(it.key()) ? std::next(it) : m_rowsToOpen.erase(it);
}

// Marks the root as restored and opens its saved rows. Call it once the root is in the list given
// to setDatabaseTreeEntries, as that call drops the marks of roots it doesn't list.
void QBDatabaseTreeWrapperViewController::showRestoredRoot(const QBDatabaseTreeEntryPointer& root)
{
    if (!root)
        return;
    m_restoredRoots.insert(root.get());
    // Until its connection is made the root says so, whatever it held.
    m_model->setNotConnectedRoots(m_restoredRoots);
    // The saved rows open again with their saved children: nothing is read.
    m_restoring = true;
    // Opening rows emits expanded, and m_restoring makes onExpanded do no more than set the
    // entry's flag. Without it, the first saved row to open would start the read of the whole
    // root.
    m_outline->recursiveExpandIfNeeded(root);
    m_restoring = false;
}

// Climbs to the topmost parent and returns it only while it is still marked as restored. After
// doRefreshDatabaseTreeEntry has removed the mark this gives null, so callers use it to ask
// whether an entry still shows saved rows.
QBDatabaseTreeEntryPointer QBDatabaseTreeWrapperViewController::restoredRootOf(const QBDatabaseTreeEntryPointer& entry) const
{
    QBDatabaseTreeEntryPointer root = entry;
    while (root && root->parent())
        root = root->parent();
    return root && m_restoredRoots.contains(root.get()) ? root : nullptr;
}

// Names from just below the root down to the entry: for "Tables" under "sales" under a server root
// it is ["sales", "Tables"]. The root itself, like a null entry, gives an empty list. Siblings
// with the same display name can't be told apart by it.
QStringList QBDatabaseTreeWrapperViewController::pathBelowRoot(const QBDatabaseTreeEntryPointer& entry)
{
    QStringList path;
    for (QBDatabaseTreeEntryPointer at = entry; at && at->parent(); at = at->parent())
        path.prepend(at->displayName());
    return path;
}

// Remembers which rows to open again once the root has been read. It adds to what is already kept
// for the root, skipping duplicates, so several calls before the read add up.
void QBDatabaseTreeWrapperViewController::keepOpenRowsForReading(const QBDatabaseTreeEntryPointer& root,
                                                                 const QBDatabaseTreeEntryPointer& entry)
{
    if (!root)
        return;
    // The lookup creates the list if there is none, so a root with nothing open gets an empty one;
    // openKeptRows drops it after the next load.
    QList<QStringList>& rows = m_rowsToOpen[root.get()];
    const auto keep = [&rows](const QStringList& path) {
        if (!path.isEmpty() && !rows.contains(path))
            rows.append(path);
    };
    // Goes down through open children only: an open row inside a closed one isn't visible and is
    // left out. It is a std::function because the lambda calls itself.
    std::function<void(const QBDatabaseTreeEntryPointer&)> collect = [&](const QBDatabaseTreeEntryPointer& at) {
        for (const QBDatabaseTreeEntryPointer& child : at->childTreeEntries().value_or(QBDatabaseTreeEntryList())) {
            if (!child->expanded())
                continue;
            keep(pathBelowRoot(child));
            collect(child);
        }
    };
    collect(root);
    // The row acted on and those above it open too.
    for (QBDatabaseTreeEntryPointer at = entry; at && at->parent(); at = at->parent())
        keep(pathBelowRoot(at));
}

// Called whenever an entry has loaded, as the tree arrives level by level. With ["sales"] and
// ["sales", "Tables"] kept, loading the root marks "sales" as open, and loading "sales" later does
// so for "Tables". Only the flags are set here; the view's rows open afterwards through
// recursiveExpandIfNeeded. Kept paths that match no row wait for a later load, until the root is
// refreshed again or removed.
void QBDatabaseTreeWrapperViewController::openKeptRows(const QBDatabaseTreeEntryPointer& entry)
{
    QBDatabaseTreeEntryPointer root = entry;
    while (root && root->parent())
        root = root->parent();
    const QStringList above = pathBelowRoot(entry);
    const auto select = root ? m_rowToSelect.find(root.get()) : m_rowToSelect.end();
    // The loaded entry must lie on the path to the row to select. For the path ["sales", "Tables",
    // "orders"] and the loaded entry "sales", the first name matches, and the walk goes on from
    // depth 1 with "Tables".
    if (select != m_rowToSelect.end() && select->size() >= above.size() && select->mid(0, above.size()) == above) {
        // The loaded entry itself, or down from it as far as its loaded rows
        // go: a load may bring rows whose own rows came with it.
        QBDatabaseTreeEntryPointer at = entry;
        for (qsizetype depth = above.size(); at && depth < select->size(); ++depth) {
            QBDatabaseTreeEntryPointer next;
            // The loop runs through all the children, so among siblings of the same name the last
            // one wins. If none matches, the walk ends with null and the path is kept for a later
            // load.
            for (const QBDatabaseTreeEntryPointer& child : at->childTreeEntries().value_or(QBDatabaseTreeEntryList()))
                next = child->displayName() == select->at(depth) ? child : next;
            at = next;
        }
        if (at) {
            // Only noted here: the row can't be selected before the model has been reloaded, which
            // databaseTreeEntryDidFinishLoading does next.
            m_entryToSelect = at;
            m_rowToSelect.erase(select);
        }
    }
    const auto found = root ? m_rowsToOpen.find(root.get()) : m_rowsToOpen.end();
    if (found == m_rowsToOpen.end())
        return;
    for (const QBDatabaseTreeEntryPointer& child : entry->childTreeEntries().value_or(QBDatabaseTreeEntryList())) {
        // A path is used up when its row is found, so a row the user closes later isn't opened
        // again by the next load.
        if (found->removeAll(QStringList(above) << child->displayName()) > 0)
            child->setExpanded(true);
    }
    if (found->isEmpty())
        m_rowsToOpen.erase(found);
}

// Makes the model show the roots last passed to setDatabaseTreeEntries.
void QBDatabaseTreeWrapperViewController::reloadData()
{
    m_model->setRootEntries(m_databaseTreeEntries);
}

void QBDatabaseTreeWrapperViewController::recursiveExpandIfNeeded(const QBDatabaseTreeEntryPointer& entry)
{
    m_outline->recursiveExpandIfNeeded(entry);
}

// Sets or clears the mark and prompts for nothing; the question comes with the next load through
// askForPasswordBeforeLoading. An empty id is refused, so connections without an id can't share
// one mark.
void QBDatabaseTreeWrapperViewController::setConnectionAwaitsPassword(const QString& connectionId, bool awaits)
{
    if (connectionId.isEmpty())
        return;
    if (awaits)
        m_connectionsAwaitingPassword.insert(connectionId);
    else
        m_connectionsAwaitingPassword.remove(connectionId);
}

// Returns true when it has taken over the load: it then runs after a password is typed, or not at
// all if the prompt is cancelled. False means nothing was asked and load was not called, so the
// caller has to go on itself. The entry must not be null.
bool QBDatabaseTreeWrapperViewController::askForPasswordBeforeLoading(const QBDatabaseTreeEntryPointer& entry,
                                                                      std::function<void()> load)
{
    const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
    const QString connectionId = dbc ? dbc->connectionId() : QString();
    if (connectionId.isEmpty() || !m_connectionsAwaitingPassword.contains(connectionId))
        return false;
    // The mark can outlast its reason. If the connection is no longer saved, its saved form asks
    // for no password, or the details already hold one, the mark is dropped and the caller loads
    // without a prompt.
    const SQLRecentConnectionPointer saved = MorrowConnectionPersistance::sharedInstance().recentConnectionForId(connectionId);
    // A password typed elsewhere (a restored tab's prompt) reached the entry's details.
    if (!saved || !QBPasswordRequiredWindowController::asksForPassword(*saved) || !dbc->password().isEmpty()) {
        m_connectionsAwaitingPassword.remove(connectionId);
        return false;
    }
    QPointer<QBDatabaseTreeWrapperViewController> self(this);
    QBPasswordRequiredWindowController::askForPassword(
        window(), saved, [self, connectionId, load = std::move(load)](const std::optional<QString>& typed) {
            // No value means the prompt was cancelled: the mark stays, so the next attempt asks
            // again. An empty string is a value and counts as an answer.
            if (!self || self->m_closed || !typed)
                return;
            self->m_connectionsAwaitingPassword.remove(connectionId);
            // Every copy of the details (the tree's entries, restored tabs) learns it.
            MorrowDBC::postPasswordChangedNotification(connectionId, *typed);
            // Comes last on purpose: the mark is gone, so the load won't be held back again, and
            // the typed password has already been announced.
            load();
        });
    return true;
}

// Builds the check a menu runs before performing an item. It passes on the answer of
// askForPasswordBeforeLoading: true when the action now waits for the prompt, false when it can go
// ahead. A null entry, as with the menu of the empty area, gives an empty gate.
QBDatabaseTreeMenuGate QBDatabaseTreeWrapperViewController::passwordGate(const QBDatabaseTreeEntryPointer& entry)
{
    // An entry's action (an import, an export, a drop) on a connection
    // restored without its password asks for it first, as opening the entry does.
    if (!entry)
        return {};
    QPointer<QBDatabaseTreeWrapperViewController> self(this);
    // Items carrying the withoutServer property skip the prompt. The gate holds the entry strongly
    // but the wrapper weakly, since a menu item may be triggered after the wrapper is gone; the
    // answer is then false.
    return [self, entry](const QAction& item, std::function<void()> perform) {
        if (item.property(QBDatabaseTreeEntry::withoutServerProperty).toBool())
            return false;
        return self && self->askForPasswordBeforeLoading(entry, std::move(perform));
    };
}

// Closes the entry's rows, resets their flags and forces a new load. If a load starts, the row
// opens again when databaseTreeEntryDidFinishLoading is reported; otherwise it is opened here.
void QBDatabaseTreeWrapperViewController::doRefreshDatabaseTreeEntry(const QBDatabaseTreeEntryPointer& entry)
{
    if (!entry)
        return;
    // Read before anything is collapsed, as onCollapsed clears this flag.
    const bool wasExpanded = entry->expanded();
    // Collapsing clears the flags of the whole subtree, so only the entry opens again.
    const QModelIndex index = m_model->indexForEntry(entry.get());
    if (index.isValid()) {
        // Works from the deepest rows up. QTreeView remembers open rows inside a closed parent, so
        // collapsing only the top one would bring the inner rows back open with it.
        std::function<void(const QModelIndex&)> collapseAll = [&](const QModelIndex& at) {
            for (int row = 0; row < m_model->rowCount(at); ++row)
                collapseAll(m_model->index(row, 0, at));
            if (m_outline->isExpanded(at))
                m_outline->collapse(at);
        };
        collapseAll(index);
    }
    // A restored root read now opens the rows kept for it; any other
    // refresh opens only the entry again.
    if (m_restoredRoots.remove(entry.get()))
        m_model->setNotConnectedRoots(m_restoredRoots);
    else
        m_rowsToOpen.remove(entry.get());
    // The collapses above clear flags only for rows that were open in the view; this covers an
    // entry the model doesn't show as well. The entry's own flag is put back right after, so it
    // has to come before that line.
    QBOutlineView::recursivlyClearExpanded(entry);
    entry->setExpanded(wasExpanded);
    const bool started = entry->loadEntriesAsync(true);
    // With no load started there will be no finish report to open the row, so it is done now.
    if (!started && wasExpanded)
        m_outline->recursiveExpandIfNeeded(entry);
}

// Null when nothing is selected. With several rows selected it is the first one the selection
// model lists, which need not be the topmost.
QBDatabaseTreeEntryPointer QBDatabaseTreeWrapperViewController::currentlySelectedDatabaseTreeEntry() const
{
    const QModelIndexList rows = m_outline->selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : m_model->entryForIndex(rows.first());
}

std::shared_ptr<MorrowDBC> QBDatabaseTreeWrapperViewController::connectionDetailsForSelectedEntry() const
{
    const QBDatabaseTreeEntryPointer entry = currentlySelectedDatabaseTreeEntry();
    return entry && entry->dbc() ? entry->dbc()->copyWithZone() : nullptr;
}

// Looks only at the first connection's root and returns null if that row is not a server root.
// When the root has children the first child decides, even if it has no details: the result is
// then null and the root's own details are not used.
std::shared_ptr<MorrowDBC> QBDatabaseTreeWrapperViewController::connectionDetailsFirstDatabase() const
{
    // The first connection's root: the update entry may sit above it.
    QBDatabaseTreeEntryPointer first = m_model->entryForIndex(m_model->index(0, 0));
    if (std::dynamic_pointer_cast<MorrowDatabaseTreeEntryAppUpdate>(first))
        first = m_model->entryForIndex(m_model->index(1, 0));
    if (!first || !std::dynamic_pointer_cast<MorrowDatabaseTreeEntryServerRoot>(first))
        return nullptr;
    const QBDatabaseTreeEntryList children = first->childTreeEntries().value_or(QBDatabaseTreeEntryList());
    const std::shared_ptr<MorrowDBC> dbc = children.isEmpty() ? first->dbc() : children.first()->dbc();
    return dbc ? dbc->copyWithZone() : nullptr;
}

// Finds the first details that name a database, going through the roots in order and one level
// below each. A child of the first root is therefore preferred to a second root that names a
// database itself.
std::shared_ptr<MorrowDBC> QBDatabaseTreeWrapperViewController::connectionDetailsForRootEntry() const
{
    for (const QBDatabaseTreeEntryPointer& root : m_databaseTreeEntries) {
        if (root->dbc() && !root->dbc()->database().isEmpty())
            return root->dbc()->copyWithZone();
        if (!root->canHaveChildren())
            continue;
        for (const QBDatabaseTreeEntryPointer& child : root->childTreeEntries().value_or(QBDatabaseTreeEntryList())) {
            if (child->dbc() && !child->dbc()->database().isEmpty())
                return child->dbc()->copyWithZone();
        }
    }
    return nullptr;
}

void QBDatabaseTreeWrapperViewController::deselectAll()
{
    m_outline->clearSelection();
}

bool QBDatabaseTreeWrapperViewController::becomeFirstResponder()
{
    m_outline->setFocus(Qt::OtherFocusReason);
    return true;
}

// Empties the tree and cuts the outline's links to this object, while the widget itself still
// exists. m_closed is for work already under way: a password prompt, a delayed refresh or a
// connection notification tests it and stops.
void QBDatabaseTreeWrapperViewController::close()
{
    m_closed = true;
    m_databaseTreeEntries.clear();
    m_model->setRootEntries({});
    m_outline->setQbOutlineViewDelegate(nullptr);
    m_outline->setMenuDelegate(nullptr);
}

QColor QBDatabaseTreeWrapperViewController::databaseTreeMainTextColor() const
{
    return m_outline->mainTextColor();
}

QColor QBDatabaseTreeWrapperViewController::detailTextColor(bool highlighted) const
{
    return m_outline->detailTextColor(highlighted);
}

// Goes through the view, so onExpanded or onCollapsed run just as for a click and take care of
// flags and loading. An entry the model doesn't show is ignored.
void QBDatabaseTreeWrapperViewController::toggleTreeNodeExpanded(const QBDatabaseTreeEntryPointer& entry)
{
    const QModelIndex index = m_model->indexForEntry(entry.get());
    if (!index.isValid())
        return;
    if (m_outline->isExpanded(index))
        m_outline->collapse(index);
    else
        m_outline->expand(index);
}

// Notes the first selected row in two ways: by its entry, to find it wherever it has moved, and by
// its visible place, for when the entry is gone.
QBDatabaseTreeWrapperViewController::KeptSelection QBDatabaseTreeWrapperViewController::keptSelection() const
{
    const QModelIndexList selected = m_outline->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return {};
    return {m_model->entryForIndex(selected.first()), flatRow(m_outline, selected.first())};
}

// Example: "orders" was selected at row 5 and two rows were loaded above it; it is found by its
// entry and selected at row 7. Had it gone with the reload, whatever is now at row 5 would be
// selected, and with only four rows left the selection is not touched.
void QBDatabaseTreeWrapperViewController::restoreSelection(const KeptSelection& kept)
{
    if (kept.row < 0)
        return;
    // The selected entry stays selected when it is still shown: rows loaded
    // above it move it down. Only a row that went with the reload falls back
    // to the same place.
    QModelIndex again = kept.entry ? m_model->indexForEntry(kept.entry.get()) : QModelIndex();
    // A row under a closed parent is still in the model but not visible, so it is treated as gone.
    // Clearing the index also ends the loop.
    for (QModelIndex up = again.parent(); again.isValid() && up.isValid(); up = up.parent()) {
        if (!m_outline->isExpanded(up))
            again = QModelIndex();
    }
    if (!again.isValid())
        again = indexAtFlatRow(m_outline, kept.row);
    if (again.isValid())
        m_outline->selectionModel()->select(again, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The selection is noted before the reload and put back after it, because the reload takes rows
// out of the model and the selection goes with them.
void QBDatabaseTreeWrapperViewController::databaseTreeEntryDidBeginLoading(const QBDatabaseTreeEntryPointer& entry)
{
    const KeptSelection kept = keptSelection();
    reloadKeepingFlags(entry);
    // The report was posted, so by now the load may be over or the row closed; a spinner is shown
    // only if neither has happened.
    if (entry->isLoadingAsync() && entry->expanded())
        m_outline->showSpinnerForEntry(entry.get());
    restoreSelection(kept);
}

// The order matters: the selection is noted first, openKeptRows sets the open flags, the reload
// brings the new rows into the model, and only then can rows be selected and opened.
void QBDatabaseTreeWrapperViewController::databaseTreeEntryDidFinishLoading(const QBDatabaseTreeEntryPointer& entry)
{
    KeptSelection kept = keptSelection();
    m_outline->hideSpinnerForDatabaseTreeEntry(entry.get());
    openKeptRows(entry);
    reloadKeepingFlags(entry);
    // The row selected before a restored root was read, found again: the
    // selection kept from here on is that row.
    if (const QBDatabaseTreeEntryPointer again = std::exchange(m_entryToSelect, nullptr)) {
        // The index is asked for after the reload, as the entry's row may not exist before. The
        // exchange above has already emptied m_entryToSelect, so a row not found now isn't tried
        // again.
        const QModelIndex index = m_model->indexForEntry(again.get());
        if (index.isValid()) {
            m_outline->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            // Noted anew, or the delayed step below would go back to the older selection.
            kept = keptSelection();
        }
    }
    const QPointer<QBDatabaseTreeWrapperViewController> weak(this);
    // Runs when control is back in the event loop. Opening rows shifts those below them, so the
    // selection is restored once more after it.
    QTimer::singleShot(0, this, [weak, entry, kept] {
        if (!weak)
            return;
        weak->m_outline->recursiveExpandIfNeeded(entry);
        weak->restoreSelection(kept);
        // The row selected before a restored root was read, found again.
    });
    // Called before the delayed step above has run, so the delegate must not count on the kept
    // rows being open or on the final selection.
    if (m_delegate)
        m_delegate->databaseTreeEntryDidFinishLoading(entry);
}

// The entry must already be among the parent's children, as its position there tells the model
// where to insert the row. Without a parent, or if the entry has been taken out again by now,
// nothing happens and the delegate isn't told; roots are shown through reloadData() instead.
void QBDatabaseTreeWrapperViewController::databaseTreeAddEntry(const QBDatabaseTreeEntryPointer& entry,
                                                               const QBDatabaseTreeEntryPointer& parent)
{
    const qsizetype index = parent ? parent->childTreeEntries().value_or(QBDatabaseTreeEntryList()).indexOf(entry) : -1;
    if (index < 0)
        return;
    m_model->insertEntry(parent, int(index));
    if (m_delegate)
        m_delegate->databaseTreeAddEntry(entry, parent);
}

// Unlike adding, this looks up no position first, and the delegate is told in every case.
void QBDatabaseTreeWrapperViewController::databaseTreeRemoveEntry(const QBDatabaseTreeEntryPointer& entry,
                                                                  const QBDatabaseTreeEntryPointer& parent)
{
    m_model->removeEntry(entry, parent);
    if (m_delegate)
        m_delegate->databaseTreeRemoveEntry(entry, parent);
}

// Returns one helper per class of connection details, so two connections of the same class share
// it. It is made on first use, from the details of the entry that asked first.
QObject* QBDatabaseTreeWrapperViewController::databaseTreeContextHelperForEntry(const QBDatabaseTreeEntryPointer& entry)
{
    if (!entry || !entry->dbc()) {
        QBLog(QStringLiteral("databaseTreeContextHelperForEntry database connection is null."));
        return nullptr;
    }
    if (!m_databaseTreeViewController)
        return nullptr;
    const MorrowDBC& details = *entry->dbc();
    // A reference into the map: a missing key gives an empty slot, filled at the end. The slot
    // holds a QPointer, so a helper destroyed meanwhile reads as null and is made again.
    QPointer<QBDatabaseTreeContextHelper>& kept = m_contextHelpers[std::type_index(typeid(details))];
    if (kept)
        return kept;
    // The connector's own helper when it has one, else the actions every engine shares.
    const auto make = entry->dbc()->classOperation(QBSharedDBCOperations::createDatabaseTreeContextHelper);
    QBDatabaseTreeContextHelper* helper = make ? make(*entry->dbc(), m_databaseTreeViewController) : nullptr;
    if (!helper)
        helper = new QBDatabaseTreeContextHelper(m_databaseTreeViewController);
    // The tree's view controller owns the helper unless its maker gave it another parent. The map
    // holds it only weakly and deletes nothing.
    if (!helper->parent())
        helper->setParent(m_databaseTreeViewController);
    kept = helper;
    return helper;
}

// Handles three cases: a saved row opened by showRestoredRoot just gets its flag, a row under a
// restored root starts the read of the whole root, and any other row loads its own children.
void QBDatabaseTreeWrapperViewController::onExpanded(const QModelIndex& index)
{
    const QBDatabaseTreeEntryPointer entry = m_model->entryForIndex(index);
    if (!entry)
        return;
    if (m_restoring) {
        entry->setExpanded(true);
        return;
    }
    // The first row opened under a restored root reads the whole root afresh.
    if (const QBDatabaseTreeEntryPointer root = restoredRootOf(entry); root && m_databaseTreeViewController) {
        // Set before the open rows are gathered, so this row counts as open and the rows below it
        // are looked at too.
        entry->setExpanded(true);
        keepOpenRowsForReading(root, entry);
        // After the outline has finished opening the row it is collapsing again.
        const std::weak_ptr<QBDatabaseTreeEntry> weakRoot = root;
        // The weak pointer keeps the delay from holding on to a root that is removed in the
        // meantime.
        QTimer::singleShot(0, this, [this, weakRoot] {
            if (const QBDatabaseTreeEntryPointer again = weakRoot.lock(); again && !m_closed && m_databaseTreeViewController)
                m_databaseTreeViewController->doRefreshDatabaseTreeEntry(again);
        });
        if (m_delegate)
            m_delegate->outlineViewItemDidExpand();
        return;
    }
    QPointer<QBDatabaseTreeWrapperViewController> self(this);
    // Asks only when the children were never loaded. An empty list is a loaded one, so opening a
    // row known to have no children prompts for nothing.
    const bool asking = !entry->childTreeEntries() && askForPasswordBeforeLoading(entry, [self, entry] {
        if (self)
            self->loadExpandedEntry(entry);
    });
    if (!asking)
        entry->loadEntriesAsync(false);
    // Set even while the prompt is still open: loadExpandedEntry later reads this flag to see
    // whether the row is still wanted open.
    entry->setExpanded(true);
    if (entry->isLoadingAsync()) {
        m_outline->showSpinnerForEntry(entry.get());
        m_model->refreshRow(entry.get());
    }
    if (m_delegate)
        m_delegate->outlineViewItemDidExpand();
}

// The load held back by the password prompt. It starts even if the row was closed while the prompt
// was up, since the flag is tested after the load call; only the spinner is then left out.
void QBDatabaseTreeWrapperViewController::loadExpandedEntry(const QBDatabaseTreeEntryPointer& entry)
{
    if (m_closed || !entry->loadEntriesAsync(false) || !entry->expanded())
        return;
    m_outline->showSpinnerForEntry(entry.get());
    m_model->refreshRow(entry.get());
}

void QBDatabaseTreeWrapperViewController::reloadKeepingFlags(const QBDatabaseTreeEntryPointer& entry)
{
    // Rows taken out and put back are no collapse by the user: the saved flags stay.
    m_reloading = true;
    // The collapsed signals of rows taken out arrive during this call, so the flag can be lowered
    // right after it. If onCollapsed acted on them, it would clear the flags that say which rows
    // to open again.
    m_model->reloadItem(entry, true);
    m_reloading = false;
}

// A collapse clears the open flags of the whole subtree, not just of this row, so the row later
// opens with its children closed. The change is then announced for saving.
void QBDatabaseTreeWrapperViewController::onCollapsed(const QModelIndex& index)
{
    if (m_reloading)
        return;
    const QBDatabaseTreeEntryPointer entry = m_model->entryForIndex(index);
    if (!entry)
        return;
    QBOutlineView::recursivlyClearExpanded(entry);
    m_outline->recursivlyHideSpinnersForDatabaseTreeEntry(entry);
    entry->setExpanded(false);
    QBNotificationCenter::defaultCenter().post(QBSharedNotifications::applicationStateNeedsSave());
}

// Keeps each entry's selected flag in line with the view and tells the delegate when the
// connection changes. An empty selection is reported as null.
void QBDatabaseTreeWrapperViewController::onSelectionChanged(const QItemSelection&, const QItemSelection& deselected)
{
    for (const QModelIndex& index : deselected.indexes()) {
        if (const QBDatabaseTreeEntryPointer entry = m_model->entryForIndex(index))
            entry->setIsSelected(false);
    }
    const QModelIndexList rows = m_outline->selectionModel()->selectedRows();
    const QBDatabaseTreeEntryPointer entry = rows.isEmpty() ? nullptr : m_model->entryForIndex(rows.first());
    if (!entry) {
        if (m_delegate)
            m_delegate->selectedConnectionChanged(nullptr);
        return;
    }
    const QString description = entry->dbc() ? entry->dbc()->description() : QString();
    // Connections are compared by description: going from one table to another whose details read
    // the same isn't reported. An entry without details counts as an empty description.
    if (description != m_databaseConnectionDetailsDescription) {
        m_databaseConnectionDetailsDescription = description;
        if (m_delegate)
            m_delegate->selectedConnectionChanged(entry->dbc());
    }
    for (const QModelIndex& index : rows) {
        if (const QBDatabaseTreeEntryPointer selected = m_model->entryForIndex(index))
            selected->setIsSelected(true);
    }
}

// A sheet here is the active modal widget whose parent lies in this window. A modal dialog of
// another window doesn't count.
bool QBDatabaseTreeWrapperViewController::windowShowsSheet() const
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->parentWidget() && modal->parentWidget()->window() == window();
}

// Builds the menu for a click and returns it without showing it, or null when a sheet is open, the
// click is not a menu click or there is nothing to offer.
QMenu* QBDatabaseTreeWrapperViewController::menuForEvent(const QPoint& viewportPosition, Qt::MouseButton button,
                                                        Qt::KeyboardModifiers modifiers)
{
    if (windowShowsSheet()) {
        QBLog(QStringLiteral("QBDatabaseTreeViewController::menuForEvent entered but doing nothing. A sheet is open."));
        return nullptr;
    }
    QBLog(QStringLiteral("QBDatabaseTreeViewController::menuForEvent"));
    // On macOS Qt reports the Control key as MetaModifier, so this accepts a Control-click as well
    // as the right button.
    if (!(button == Qt::RightButton || (button == Qt::LeftButton && modifiers.testFlag(Qt::MetaModifier)))) {
        QBLog(QStringLiteral("QBDatabaseTreeViewController::menuForEvent - returning nil"));
        return nullptr;
    }
    QBLog(QStringLiteral("QBDatabaseTreeViewController::menuForEvent (entered if section)"));
    becomeFirstResponder();
    const QModelIndex index = m_outline->indexAt(viewportPosition);
    const QBDatabaseTreeEntryPointer entry = m_model->entryForIndex(index);
    QMenu* menu = nullptr;
    if (entry) {
        QBLog(QStringLiteral("QBDatabaseTreeViewController::menuForEvent - Adding menu for %1").arg(entry->displayName()));
        const QModelIndexList rows = m_outline->selectionModel()->selectedRows();
        // The menu's actions read the selection, so it has to match the clicked row. With rows 2
        // and 5 selected and 2 listed first, a click on 5 leaves only 5 selected, while a click on
        // 2 keeps both.
        if (rows.isEmpty() || rows.first() != index)
            m_outline->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        menu = entry->menu(this);
    } else {
        QBLog(QStringLiteral("QBDatabaseTreeViewController::menuForEvent - no item. Adding connect menu"));
        menu = m_delegate ? m_delegate->menuForEmptySelection(this) : nullptr;
    }
    if (menu) {
        QBMenu::makeSmall(menu);
        QBDatabaseTreeMenuRouting::connectMenu(menu, window(), passwordGate(entry));
    }
    QBLogHelper::sharedInstance().logEvent(QStringLiteral("QBDatabaseTreeViewController"),
                 QVariantMap{{QStringLiteral("Action"), QStringLiteral("DisplayContext")}, {QStringLiteral("From"), QStringLiteral("menuForEvent")}});
    return menu;
}

// The counterpart of menuForEvent for the row's own button: it always selects just that row, and
// it shows the menu itself.
void QBDatabaseTreeWrapperViewController::displayContextMenuForRow(const QModelIndex& index)
{
    if (windowShowsSheet()) {
        QBLog(QStringLiteral("displayContextMenuForOutlineView exiting. There is currently a sheet open."));
        return;
    }
    QBLog(QStringLiteral("displayContextMenuForOutlineView"));
    m_outline->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const QBDatabaseTreeEntryPointer entry = m_model->entryForIndex(index);
    QMenu* menu = entry ? entry->menu(this) : nullptr;
    if (!menu)
        return;
    QBMenu::makeSmall(menu);
    QBDatabaseTreeMenuRouting::connectMenu(menu, window(), passwordGate(entry));
    // popup() returns at once, so the menu can't be deleted here; it deletes itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QRect row = m_outline->visualRect(index);
    // Placed just under the row's cell, a little to the right. For a row at left 20 and top 100
    // with a cell height of 24, that is (35, 129) in the viewport, then turned into screen
    // coordinates.
    menu->popup(m_outline->viewport()->mapToGlobal(QPoint(row.left() + 15, row.top() + int(entry->tableCellHeight()) + 5)));
    QBLogHelper::sharedInstance().logEvent(QStringLiteral("QBDatabaseTreeViewController"),
                                           QVariantMap{{QStringLiteral("Action"), QStringLiteral("DisplayContext")},
                                                       {QStringLiteral("From"), QStringLiteral("IconDropdown")}});
}

void QBDatabaseTreeWrapperViewController::onDoubleClickOutlineView(const QModelIndex& index)
{
    // A Ctrl+double-click toggles the row's selection off with its first
    // press: the row under the pointer is the one meant, and the actions
    // that follow read the selection.
    if (index.isValid() && m_model->entryForIndex(index)) {
        m_outline->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Moves the current index for keyboard use without changing the selection made in the line
        // above.
        m_outline->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
    const QBDatabaseTreeEntryPointer entry = currentlySelectedDatabaseTreeEntry();
    if (!entry)
        return;
    entry->onDoubleClicked();
    // What it opened has connected: the saved rows around it are read again.
    if (const QBDatabaseTreeEntryPointer root = restoredRootOf(entry); root && m_databaseTreeViewController) {
        // The parent is passed, not the entry: the rows above the double-clicked one open again,
        // but the row itself isn't opened just for having been double-clicked. For a root the
        // parent is null, and only the rows already open are kept.
        keepOpenRowsForReading(root, entry->parent());
        m_databaseTreeViewController->doRefreshDatabaseTreeEntry(root);
    }
}

void QBDatabaseTreeWrapperViewController::outlineViewBecameFirstReponder(QBOutlineView* outline)
{
    if (m_delegate)
        m_delegate->outlineViewBecameFirstReponder(outline);
}

// Returns true with or without a selected entry; the beep is the answer when there is none. The
// Cmd-Right and copy handlers below follow the same pattern.
bool QBDatabaseTreeWrapperViewController::outlineViewCmdDown(QBOutlineView*)
{
    if (const QBDatabaseTreeEntryPointer entry = currentlySelectedDatabaseTreeEntry())
        entry->cmdDown();
    else
        QApplication::beep();
    return true;
}

bool QBDatabaseTreeWrapperViewController::outlineViewCmdRight(QBOutlineView*)
{
    if (const QBDatabaseTreeEntryPointer entry = currentlySelectedDatabaseTreeEntry())
        entry->cmdRight();
    else
        QApplication::beep();
    return true;
}

void QBDatabaseTreeWrapperViewController::outlineViewWantsSearchPanel(QBOutlineView* outline)
{
    if (m_delegate)
        m_delegate->outlineViewWantsSearchPanel(outline);
}

bool QBDatabaseTreeWrapperViewController::outlineViewCopyToClipboard(QBOutlineView*)
{
    if (const QBDatabaseTreeEntryPointer entry = currentlySelectedDatabaseTreeEntry())
        entry->copyToClipboard();
    else
        QApplication::beep();
    return true;
}

#include "moc_QBDatabaseTreeWrapperViewController.cpp"
