/*
 * Runs the panel that lists database connections, with the tree on one page and the search on the
 * other. The root entries are kept in m_databaseTreeEntries, and a new list goes through setRoots,
 * which also places the app update row and passes the result to the outline. Questions about the
 * selection are answered by the page that is shown. Menu actions turn their sender into a query
 * loader or an entry and then hand the work to the delegate, which may be absent. Work that
 * finishes later holds the panel by QPointer, since the panel may be gone by then.
 */
#include "QBDatabaseTreeViewController.h"

#include "MorrowDatabaseTreeEntryAppUpdate.h"
#include "MorrowDatabaseTreeStandardEntries.h"
#include "QBCatalogTreeEntries.h"
#include "QBDatabaseTreeModel.h"
#include "QBSharedNotifications.h"

#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/NoSQL/QBNoSQLFilter.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDBCProtocol.h>
#include <MorrowCore/Connections/MorrowConnectionPersistance.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Extensions/StringMD5.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/QBCoreConstants.h>
#include <QBSharedOSX/Application/QBUpdateHelper.h>
#include <QBSharedOSX/ConnectionWindow/QBPasswordRequiredWindowController.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryServerRoot.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeEntryErrorDetails.h>

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QSaveFile>
#include <QStackedWidget>
#include <QTabBar>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <typeinfo>

DatabaseTreeViewControllerDelegate::~DatabaseTreeViewControllerDelegate() = default;

// By default nothing has to be settled: the answer is yes and comes before this call returns.
void DatabaseTreeViewControllerDelegate::settleSessionsBeforeEnding(const QList<std::shared_ptr<MorrowDBC>>&, const QString&,
                                                                    const std::function<void(bool mayGoOn)>& answer)
{
    answer(true);
}

namespace {

// The two-item bar of the panel: the items draw themselves; the bar adds a
// one-point separator line along its top and bottom edges.
class QBDatabaseTreeTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The items are painted first so that the lines lie on top of them.
        QTabBar::paintEvent(event);
        QPainter painter(this);
        const QColor line = palette().color(QPalette::Mid);
        painter.fillRect(QRect(0, 0, width(), 1), line);
        // The last pixel row is height() - 1: a bar 28 high has its lower line at y 27.
        painter.fillRect(QRect(0, height() - 1, width(), 1), line);
    }
};

// Gives null for a sender of another type, which callers must check. A variant of the right type
// may hold null too.
std::shared_ptr<QBQueryLoader> loaderFromSender(const QVariant& sender)
{
    if (sender.canConvert<std::shared_ptr<QBQueryLoader>>())
        return sender.value<std::shared_ptr<QBQueryLoader>>();
    return nullptr;
}

QBDatabaseTreeEntryPointer entryFromSender(const QVariant& sender)
{
    return sender.canConvert<QBDatabaseTreeEntryPointer>() ? sender.value<QBDatabaseTreeEntryPointer>() : nullptr;
}

bool sameText(const QString& first, const QString& second)
{
    return (first.isEmpty() && second.isEmpty()) || first == second;
}

} // namespace

QBDatabaseTreeViewController::QBDatabaseTreeViewController(QWidget* parent)
    : QWidget(parent)
    , m_tabBar(new QBDatabaseTreeTabBar(this))
    , m_tabView(new QStackedWidget(this))
    , m_treeWrapperViewController(new QBDatabaseTreeWrapperViewController(this))
    , m_searchViewController(new QBDatabaseTreeScopeTabViewController(this))
{
    QBLog(QStringLiteral("DatabaseTreeViewController %1 init").arg(quintptr(this), 0, 16));
    QBCatalogTreeEntries::registerClasses();
    // The two-item bar: icons only, titles as tool tips.
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(true);
    m_tabBar->setDocumentMode(true);
    const QList<std::pair<QString, QString>> items = {{QStringLiteral("DatabaseTree-Tree"), QStringLiteral("Database tree")},
                                                      {QStringLiteral("DatabaseTree-Search"), QStringLiteral("Search")}};
    // The order fixes the indexes: 0 is the tree and 1 the search. The pages are added to the
    // stack in the same order because the tab's index selects the page directly.
    for (const auto& [image, title] : items) {
        const QIcon icon = QBDatabaseTreeEntry::databaseTreeImageNamed(image);
        // Without an image the title becomes the tab's text, so the tab is never blank.
        const int index = icon.isNull() ? m_tabBar->addTab(title) : m_tabBar->addTab(icon, QString());
        m_tabBar->setTabToolTip(index, title);
    }
    m_treeWrapperViewController->setDelegate(this);
    m_searchViewController->setDelegate(this);
    m_tabView->addWidget(m_treeWrapperViewController);
    m_tabView->addWidget(m_searchViewController);
    // Connected after both tabs are in place, so the index change caused by adding the first tab
    // does not arrive here.
    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
        m_tabView->setCurrentIndex(index);
        // The search page is chosen to type into it.
        if (index == 1)
            m_searchViewController->focusOnSearchInput();
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tabBar);
    layout->addWidget(m_tabView, 1);
    // Delivered on the main thread while the panel exists, whoever posts it.
    QBNotificationCenter::defaultCenter().addObserver(databaseTreeNeedsUpdateNotificationName(), this,
                                                      [this](const QBNotification&) { updateAppUpdateEntry(); });
    // An update that was found before the observer was added sends this panel nothing, so the
    // state is read once here.
    updateAppUpdateEntry();
}

QBDatabaseTreeViewController::~QBDatabaseTreeViewController()
{
    // After close() the list is empty, so the roots are not cleaned up a second time.
    for (const QBDatabaseTreeEntryPointer& root : m_databaseTreeEntries)
        root->cleanup();
    QBLog(QStringLiteral("DatabaseTreeViewController %1 dealloc.").arg(quintptr(this), 0, 16));
}

QString QBDatabaseTreeViewController::titleForConnection(const MorrowDBC& dbc)
{
    return QBCatalogTreeEntries::titleForConnection(dbc);
}

// Roots without connection details are left out.
QList<std::shared_ptr<MorrowDBC>> QBDatabaseTreeViewController::allConnections() const
{
    QList<std::shared_ptr<MorrowDBC>> list;
    for (const QBDatabaseTreeEntryPointer& root : m_databaseTreeEntries) {
        if (root->dbc())
            list.append(root->dbc());
    }
    return list;
}

// Only connections that implement the file protocol have a URL to give; server connections are
// passed over.
QList<QUrl> QBDatabaseTreeViewController::connectionFileURLs() const
{
    QList<QUrl> urls;
    for (const std::shared_ptr<MorrowDBC>& dbc : allConnections()) {
        if (const auto* file = dynamic_cast<const MorrowDBCFileProtocol*>(dbc.get()))
            urls.append(file->actualURL());
    }
    return urls;
}

// Takes the update row out of wherever it stands and puts it first if an update is available.
// Given A and B, the result is the update row, A, B; without an update it is A, B.
QBDatabaseTreeEntryList QBDatabaseTreeViewController::withAppUpdateEntry(const QBDatabaseTreeEntryList& roots) const
{
    QBDatabaseTreeEntryList result;
    // The row already in the panel is used again, even when the given list lacks it, so rebuilding
    // the list does not replace it.
    QBDatabaseTreeEntryPointer existing = appUpdateEntry();
    for (const QBDatabaseTreeEntryPointer& root : roots) {
        if (std::dynamic_pointer_cast<MorrowDatabaseTreeEntryAppUpdate>(root))
            existing = root;
        else
            result.append(root);
    }
    if (!MorrowDatabaseTreeEntryAppUpdate::updateHelper().isUpdateAvailable())
        return result;
    if (!existing) {
        existing = QBDatabaseTreeEntry::create<MorrowDatabaseTreeEntryAppUpdate>();
        existing->setDelegate(m_treeWrapperViewController->entryDelegate());
    }
    result.prepend(existing);
    return result;
}

QBDatabaseTreeEntryPointer QBDatabaseTreeViewController::appUpdateEntry() const
{
    for (const QBDatabaseTreeEntryPointer& root : m_databaseTreeEntries) {
        if (std::dynamic_pointer_cast<MorrowDatabaseTreeEntryAppUpdate>(root))
            return root;
    }
    return nullptr;
}

// The list for searching and saving, which concern connections only, so the update row is dropped
// from this copy.
QBDatabaseTreeEntryList QBDatabaseTreeViewController::rootTreeEntries() const
{
    QBDatabaseTreeEntryList roots = m_databaseTreeEntries;
    roots.removeIf([](const QBDatabaseTreeEntryPointer& root) { return std::dynamic_pointer_cast<MorrowDatabaseTreeEntryAppUpdate>(root) != nullptr; });
    return roots;
}

void QBDatabaseTreeViewController::updateAppUpdateEntry()
{
    const bool wanted = MorrowDatabaseTreeEntryAppUpdate::updateHelper().isUpdateAvailable();
    // Redrawn also when it stays: the offer may be a newer version.
    if (!wanted && !appUpdateEntry())
        return;
    // Passing the current list is enough: setRoots adds or removes the update row itself.
    setRoots(m_databaseTreeEntries);
}

void QBDatabaseTreeViewController::appUpdateDownload(const QVariant&)
{
    MorrowDatabaseTreeEntryAppUpdate::updateHelper().launchDownload();
}

void QBDatabaseTreeViewController::appUpdateViewChangeLog(const QVariant&)
{
    MorrowDatabaseTreeEntryAppUpdate::updateHelper().displayChangeLog();
}

void QBDatabaseTreeViewController::appUpdateHide(const QVariant&)
{
    MorrowDatabaseTreeEntryAppUpdate::updateHelper().disableUpdatesForThisVersion();
}

void QBDatabaseTreeViewController::setRoots(const QBDatabaseTreeEntryList& given)
{
    // Built before the member is assigned, since `given` may be a reference to that same member,
    // as it is when updateAppUpdateEntry calls.
    const QBDatabaseTreeEntryList roots = withAppUpdateEntry(given);
    m_databaseTreeEntries = roots;
    // The search page is told with each new list that its searchable entries may have changed.
    m_searchViewController->setHasPossibleSearchEntriesChanged(true);
    // The outline needs the new roots before it reloads, or it would draw the old ones.
    m_treeWrapperViewController->setDatabaseTreeEntries(roots);
    m_treeWrapperViewController->reloadData();
}

// Adds a root for a connection or, when its id is already in the tree, refreshes the existing
// root. Details without an id cannot be matched and get a new root each time.
void QBDatabaseTreeViewController::initializeWithConnectionDetails(const std::shared_ptr<MorrowDBC>& dbc)
{
    Q_ASSERT_X(dbc, "initializeWithConnectionDetails", "ConnectionDetails cannot be nil.");
    Q_ASSERT_X(QThread::currentThread() == qApp->thread(), "initializeWithConnectionDetails",
               "initializeWithConnectionDetails must be called on the main thread.");
    // The assertions are compiled out of release builds, so null is still turned away here.
    if (!dbc)
        return;
    // A connection the tree already shows (restored at start, or connected
    // again) keeps its one node, which takes the fresh details and is read
    // again from the server rather than left as the saved copy.
    if (const QString id = dbc->connectionId(); !id.isEmpty()) {
        for (const QBDatabaseTreeEntryPointer& existing : m_databaseTreeEntries) {
            if (!existing->dbc() || existing->dbc()->connectionId() != id)
                continue;
            existing->setDbc(dbc->copyWithZone());
            existing->setExpanded(true);
            m_treeWrapperViewController->keepOpenRowsForReading(m_treeWrapperViewController->restoredRootOf(existing), nullptr);
            // Must come before the refresh, which would otherwise ask for the password although
            // these details come from connecting just now.
            m_treeWrapperViewController->setConnectionAwaitsPassword(id, false);
            doRefreshDatabaseTreeEntry(existing);
            return;
        }
    }
    QBDatabaseTreeEntryPointer root;
    // A connector may offer its own root class. If it has no factory, or the factory returns null,
    // the general catalogue root is used.
    if (const auto factory = dbc->classOperation(QBSharedDBCOperations::createRootDatabaseTreeNode))
        root = factory(*dbc);
    if (!root) {
        root = QBDatabaseTreeEntry::create<QBCatalogServerRoot>();
        // The catalogue root is named by the connection's title, a connector's own root by the
        // host.
        root->setDisplayName(titleForConnection(*dbc));
    } else {
        root->setDisplayName(dbc->host());
    }
    root->setExpanded(true);
    root->setCanHaveChildren(true);
    root->setImage(QBDatabaseTreeEntry::databaseTreeImageNamed(QStringLiteral("DatabaseTree-Database")));
    root->setDelegate(m_treeWrapperViewController->entryDelegate());
    root->setDbc(dbc->copyWithZone());
    QBDatabaseTreeEntryList roots = m_databaseTreeEntries;
    roots.append(root);
    setRoots(roots);
    // Expanding comes last because the outline has to know the root first.
    m_treeWrapperViewController->recursiveExpandIfNeeded(root);
}

// Writes one map per root in tree order. Restoring goes by the order of the list and by
// "connectionId"; a root without details is written without that id and is skipped when read back.
QVariantList QBDatabaseTreeViewController::databaseTreeDictonaryRepresentation() const
{
    QVariantList list;
    quint64 index = 0;
    for (const QBDatabaseTreeEntryPointer& root : rootTreeEntries()) {
        QVariantMap item{{QStringLiteral("index"), index++}, {QStringLiteral("entries"), root->dictionaryRepresentation()}};
        if (root->dbc())
            item.insert(QStringLiteral("connectionId"), root->dbc()->connectionId());
        list.append(item);
    }
    return list;
}

// Rebuilds the roots from the saved list without connecting. An item that has no id, whose
// connection cannot be resolved, or whose entry cannot be built is logged and skipped, and the
// others still load. The resulting list replaces the current roots.
void QBDatabaseTreeViewController::restoreDatabaseTreeDictonaryRepresentation(const QVariantList& representation)
{
    QBDatabaseTreeEntryList roots;
    for (const QVariant& value : representation) {
        const QVariantMap item = value.toMap();
        const QString connectionId = item.value(QStringLiteral("connectionId")).toString();
        if (connectionId.isEmpty()) {
            QBLog(QStringLiteral("restoreDatabaseTreeDictonaryRepresentation: skipping entry. No connectionId."));
            continue;
        }
        // Only the id is taken from the saved item; the details are looked up again among the
        // recent connections.
        const std::shared_ptr<MorrowDBC> dbc = MorrowDatabaseTreeEntryServerRoot::resolveRecentConnection(connectionId);
        if (!dbc) {
            QBLog(QStringLiteral("restoreDatabaseTreeDictonaryRepresentation: skipping entry. No dbc for connectionId."));
            continue;
        }
        const QBDatabaseTreeEntryPointer root =
            QBDatabaseTreeEntry::treeEntryFromDictionaryRepresentation(item.value(QStringLiteral("entries")).toMap(), dbc);
        if (!root) {
            QBLog(QStringLiteral("restoreDatabaseTreeDictonaryRepresentation: skipping entry. Failed to create tree entry."));
            continue;
        }
        // No row starts out selected, whatever the saved map says.
        root->setIsSelected(false, true);
        roots.append(root);
        // A password that was typed, not kept, is gone with the last run: the
        // first load of this connection asks for it instead of failing.
        const SQLRecentConnectionPointer saved = MorrowConnectionPersistance::sharedInstance().recentConnectionForId(connectionId);
        // All three must hold: no password in the details, a saved connection still on record, and
        // one that is set to ask. A connection that needs no password is therefore not held up.
        if (dbc->password().isEmpty() && saved && QBPasswordRequiredWindowController::asksForPassword(*saved))
            m_treeWrapperViewController->setConnectionAwaitsPassword(connectionId, true);
    }
    // The delegate is in place before setRoots hands the roots to the outline.
    for (const QBDatabaseTreeEntryPointer& root : roots)
        root->setDelegate(m_treeWrapperViewController->entryDelegate(), true);
    setRoots(roots);
    // Nothing connects here: each root shows what was saved until the user
    // opens, expands or refreshes one of its entries.
    for (const QBDatabaseTreeEntryPointer& root : roots)
        m_treeWrapperViewController->showRestoredRoot(root);
}

void QBDatabaseTreeViewController::close()
{
    QBLog(QStringLiteral("QBDatabaseTreeView %1 is closing.").arg(quintptr(this), 0, 16));
    for (const QBDatabaseTreeEntryPointer& root : m_databaseTreeEntries)
        root->cleanup();
    // Emptied so that the destructor finds no roots to clean up again.
    m_databaseTreeEntries.clear();
    m_searchViewController->close();
    m_treeWrapperViewController->close();
}

// The tab bar decides, because the stack follows it. The selection getters and deselectAll() all
// branch on this, as each page has a selection of its own.
bool QBDatabaseTreeViewController::searchPageShown() const
{
    return m_tabBar->currentIndex() == 1;
}

QBDatabaseTreeEntryPointer QBDatabaseTreeViewController::currentlySelectedDatabaseTreeEntry() const
{
    return searchPageShown() ? m_searchViewController->currentlySelectedDatabaseTreeEntry()
                             : m_treeWrapperViewController->currentlySelectedDatabaseTreeEntry();
}

std::shared_ptr<MorrowDBC> QBDatabaseTreeViewController::connectionDetailsForSelectedEntry() const
{
    return searchPageShown() ? m_searchViewController->connectionDetailsForSelectedEntry()
                             : m_treeWrapperViewController->connectionDetailsForSelectedEntry();
}

std::shared_ptr<MorrowDBC> QBDatabaseTreeViewController::connectionDetailsFirstDatabase() const
{
    return searchPageShown() ? m_searchViewController->connectionDetailsFirstDatabase()
                             : m_treeWrapperViewController->connectionDetailsFirstDatabase();
}

std::shared_ptr<MorrowDBC> QBDatabaseTreeViewController::connectionDetailsForRootEntry() const
{
    return searchPageShown() ? m_searchViewController->connectionDetailsForRootEntry()
                             : m_treeWrapperViewController->connectionDetailsForRootEntry();
}

void QBDatabaseTreeViewController::deselectAll()
{
    if (searchPageShown())
        m_searchViewController->deselectAll();
    else
        m_treeWrapperViewController->deselectAll();
}

// Collects the database names of the roots that stand for this connection. More than one root may
// match; the set joins their names without duplicates.
QSet<QString> QBDatabaseTreeViewController::databasesForConnection(const std::shared_ptr<MorrowDBC>& dbc) const
{
    QSet<QString> names;
    if (!dbc)
        return names;
    for (const QBDatabaseTreeEntryPointer& root : m_databaseTreeEntries) {
        if (!root->dbc())
            continue;
        const std::shared_ptr<MorrowDBC> serverOnly = root->dbc()->copyWithZone();
        // The database is cleared so that the comparison below is with the server, not with the
        // database the root was opened on.
        serverOnly->setDatabase(QString());
        // The tree of the same saved connection answers too: equality may
        // refuse details without a password (some connectors' never match an
        // absent one), and a tab's copy of a connection without one would
        // find no databases.
        const bool sameSavedConnection = !dbc->connectionId().isEmpty() && dbc->connectionId() == serverOnly->connectionId()
                                         && typeid(*dbc) == typeid(*serverOnly);
        // The id decides first, and only for details of the same class; the equality test is the
        // second way in, which connections without an id depend on.
        if (!sameSavedConnection && !dbc->isEqualToDatabaseConnectionDetails(*serverOnly))
            continue;
        // A matching root of another kind has no list of databases to give and adds nothing.
        if (auto* server = dynamic_cast<MorrowDatabaseTreeEntryServerRoot*>(root.get())) {
            for (const QString& name : server->allDatabaseNames()) {
                if (!name.isEmpty())
                    names.insert(name);
            }
        }
    }
    return names;
}

void QBDatabaseTreeViewController::reloadData()
{
    m_searchViewController->reloadData();
    m_treeWrapperViewController->reloadData();
}

// The keys go to the tree even while the search page is shown.
bool QBDatabaseTreeViewController::becomeFirstResponder()
{
    return m_treeWrapperViewController->becomeFirstResponder();
}

void QBDatabaseTreeViewController::focusSearchPanel()
{
    m_tabBar->setCurrentIndex(1);
    // The tab bar signals only a change. When the search tab is already current nothing fires, so
    // the page and the focus are set here as well.
    m_tabView->setCurrentIndex(1);
    m_searchViewController->focusOnSearchInput();
}

void QBDatabaseTreeViewController::focusDatabaseTree()
{
    m_tabBar->setCurrentIndex(0);
    m_tabView->setCurrentIndex(0);
    // As the search page's field does: the keys go to the tree now.
    m_treeWrapperViewController->databaseOutlineView()->setFocus(Qt::ShortcutFocusReason);
}

QString QBDatabaseTreeViewController::databaseTreeNeedsUpdateNotificationName()
{
    return QBSharedNotifications::databaseTreeNeedsUpdate();
}

// Arrives at updateAppUpdateEntry in each open panel through the observer added in its
// constructor.
void QBDatabaseTreeViewController::sendDatabaseTreeNeedsUpdateNotification()
{
    QBNotificationCenter::defaultCenter().post(databaseTreeNeedsUpdateNotificationName());
}

void QBDatabaseTreeViewController::openConnectionDialog(const QVariant& sender)
{
    if (m_delegate)
        m_delegate->openConnectionDialog(sender);
}

// Ends the pooled connections of an entry and then runs `then`. The delegate can refuse; in that
// case nothing is released and `then` is not called.
void QBDatabaseTreeViewController::endSessionsOfEntry(const QBDatabaseTreeEntryPointer& entry, const QString& ending,
                                                      const std::function<void()>& then)
{
    QList<std::shared_ptr<MorrowDBC>> connections;
    if (entry && entry->dbc())
        connections.append(entry->dbc());
    // The databases directly below a server may have details of their own, so their connections
    // are released too. The cast also covers a null entry, which leaves the list empty.
    if (dynamic_cast<MorrowDatabaseTreeEntryServerRoot*>(entry.get())) {
        for (const QBDatabaseTreeEntryPointer& child : entry->childTreeEntries().value_or(QBDatabaseTreeEntryList())) {
            if (child && child->dbc())
                connections.append(child->dbc());
        }
    }
    const QPointer<QBDatabaseTreeViewController> self(this);
    // Everything is captured by value because the delegate may answer long after this method has
    // returned.
    const auto end = [self, connections, then](bool mayGoOn) {
        if (!self || !mayGoOn)
            return;
        // All connections are released before `then` runs, so the caller can remove the entry
        // knowing that this is done.
        for (const std::shared_ptr<MorrowDBC>& details : connections)
            MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(details);
        if (then)
            then();
    };
    // Without a delegate there is no one to ask, and the sessions end at once.
    if (m_delegate)
        m_delegate->settleSessionsBeforeEnding(connections, ending, end);
    else
        end(true);
}

void QBDatabaseTreeViewController::disconnectFromServer(const QVariant&)
{
    const QBDatabaseTreeEntryPointer selected = currentlySelectedDatabaseTreeEntry();
    if (!selected || !selected->dbc())
        return;
    const QPointer<QBDatabaseTreeViewController> self(this);
    const QString ending = QStringLiteral("disconnecting from “%1”").arg(QBCatalogTreeEntries::titleForConnection(*selected->dbc()));
    // The entry is captured now, so the one that was chosen is removed even if the selection
    // changes while the question is open.
    endSessionsOfEntry(selected, ending, [self, selected] {
        if (self)
            self->removeDisconnectedRoot(selected);
    });
}

void QBDatabaseTreeViewController::removeDisconnectedRoot(const QBDatabaseTreeEntryPointer& selected)
{
    // The log gets an MD5 of the description instead of its text.
    QBLog(QStringLiteral("DatabaseTreeViewController - Disconnect from server (%1).")
                                                 .arg(QBString::MD5String(selected->dbc()->description())));
    // The root is found by class, connection id and database instead of by pointer, because the
    // selected entry may come from the search page, whose roots are copies.
    QBDatabaseTreeEntryPointer found;
    for (const QBDatabaseTreeEntryPointer& root : m_databaseTreeEntries) {
        // The selected entry must be of the root's class or a subclass of it.
        if (typeid(*root) != typeid(*selected) || !root->dbc())
            continue;
        if (!sameText(root->dbc()->connectionId(), selected->dbc()->connectionId())
            || !sameText(root->dbc()->database(), selected->dbc()->database()))
            continue;
        found = root;
        break;
    }
    // Reached when the selected entry matches no root, for example because the root was removed in
    // the meantime.
    if (!found) {
        QApplication::beep();
        return;
    }
    // `found` keeps the root alive after it has left the list, so its details can still be read
    // below.
    QBDatabaseTreeEntryList roots = m_databaseTreeEntries;
    roots.removeAll(found);
    found->cleanup();
    setRoots(roots);
    // The same connection may be open in two roots with different databases. The delegate hears of
    // the disconnect only when the last root with that id is gone.
    const bool anotherOpen = std::any_of(roots.begin(), roots.end(), [&](const QBDatabaseTreeEntryPointer& root) {
        return root->dbc() && sameText(root->dbc()->connectionId(), found->dbc()->connectionId());
    });
    if (!anotherOpen && m_delegate)
        m_delegate->disconnectedConnectionDBC(found->dbc(), true);
    QBNotificationCenter::defaultCenter().post(QBSharedNotifications::applicationStateNeedsSave());
}

void QBDatabaseTreeViewController::refreshDatabaseTreeItem(const QVariant& sender)
{
    if (const QBDatabaseTreeEntryPointer entry = entryFromSender(sender))
        doRefreshDatabaseTreeEntry(entry);
}

// Reads an entry again together with the completion catalogue of its connection. For a row of a
// restored tree the whole root is read instead, since the rows around it are only saved copies.
void QBDatabaseTreeViewController::doRefreshDatabaseTreeEntry(const QBDatabaseTreeEntryPointer& given)
{
    QBDatabaseTreeEntryPointer entry = given;
    // A row of a tree still shown as it was saved: the whole tree is read
    // afresh, its open rows opening again.
    if (const QBDatabaseTreeEntryPointer root = m_treeWrapperViewController->restoredRootOf(entry)) {
        // Needs the row that was asked for, so it comes before `entry` is changed to the root.
        m_treeWrapperViewController->keepOpenRowsForReading(root, entry);
        entry = root;
    }
    // The catalogue for completion waits for the password with the tree.
    QPointer<QBDatabaseTreeViewController> self(this);
    // A true result means the password is being asked for, so nothing loads yet. The callback
    // starts this method again with the same entry, which then also reaches the completion step.
    if (entry && m_treeWrapperViewController->askForPasswordBeforeLoading(entry, [self, entry] {
            if (self)
                self->doRefreshDatabaseTreeEntry(entry);
        }))
        return;
    m_treeWrapperViewController->doRefreshDatabaseTreeEntry(entry);
    if (entry && entry->dbc()) {
        // A connection may have no completion helper; the tree is refreshed all the same.
        if (const std::shared_ptr<QBAutocompleteHelper> helper = entry->dbc()->sharedAutocompleteHelper())
            helper->debounceRequestEntriesForDBC(entry->dbc());
    }
}

void QBDatabaseTreeViewController::showErrorDetails(const QVariant&)
{
    // The action works on the selection and ignores its sender. A row of any other kind, or no
    // selection, shows nothing.
    auto error = std::dynamic_pointer_cast<QBDatabaseTreeEntryErrorDetails>(currentlySelectedDatabaseTreeEntry());
    if (!error)
        return;
    QBAlert alert;
    // A tree saved before errors kept their text has no error to show.
    alert.messageText = error->errorDetails()
                            ? error->errorDetails()->localizedDescription()
                            : QStringLiteral("This error happened in an earlier session; its details were not kept.");
    if (!error->errorDetails())
        alert.informativeText = QStringLiteral("Refresh the folder above it to load it again.");
    alert.style = QBAlert::Style::Critical;
    QBDialogProvider::shared().beginAlert(this, alert, [](int) {});
}

// The common end of the query tab actions. The new tab gets the connection of the selected entry,
// so without a selection, or without a loader, no tab opens.
void QBDatabaseTreeViewController::addNewTab(const std::shared_ptr<QBQueryLoader>& loader, const QString& title, bool execute)
{
    const QBDatabaseTreeEntryPointer selected = currentlySelectedDatabaseTreeEntry();
    if (!selected || !loader)
        return;
    if (m_delegate)
        m_delegate->databaseTreeViewControllerAddNewQueryTab(this, loader, title, selected->dbc(), execute);
}

void QBDatabaseTreeViewController::addQueryTab(const QVariant& sender)
{
    QBLog(QStringLiteral("addQueryTab sender: %1").arg(sender.toString()));
    // The text is put into the tab but not run; executeQueryTab is the variant that runs it.
    addNewTab(std::make_shared<MorrowStaticQueryLoader>(sender.toString()), QString(), false);
}

void QBDatabaseTreeViewController::addNoSQLTab(const QVariant& sender, bool execute)
{
    // Only the type is logged, not the content. An invalid variant has no type name, hence the
    // empty text in its place.
    QBLog(QStringLiteral("addNoSQLTab sender: %1").arg(sender.typeName() ? sender.typeName() : ""));
    const QBDatabaseTreeEntryPointer selected = currentlySelectedDatabaseTreeEntry();
    if (!selected)
        return;
    if (m_delegate)
        m_delegate->databaseTreeViewControllerAddNewNoSQLTab(this, sender, selected->dbc(), execute);
}

// Works with the connection it is given, not with that of the selection, so it needs no selected
// entry.
void QBDatabaseTreeViewController::alterTable(const QStringList& tablePath, bool isNewTable, const QVariant& parameters,
                                              const std::shared_ptr<MorrowDBC>& dbc)
{
    if (m_delegate)
        m_delegate->databaseTreeViewControllerAlterTable(this, tablePath, isNewTable, parameters, dbc);
}

void QBDatabaseTreeViewController::executeQueryTab(const QVariant& sender)
{
    executeQueryTab(sender, QString());
}

// Accepts plain text or a map that holds a title and a query. The map's title takes the place of
// the argument, even when the map has none and the title becomes empty.
void QBDatabaseTreeViewController::executeQueryTab(const QVariant& sender, const QString& tabTitle)
{
    QString title = tabTitle;
    QString query;
    if (sender.typeId() == QMetaType::QVariantMap) {
        const QVariantMap dictionary = sender.toMap();
        title = dictionary.value(QBApplicationIdentifier + QStringLiteral(".executeQueryTitle")).toString();
        query = dictionary.value(QBApplicationIdentifier + QStringLiteral(".executeQueryQuery")).toString();
    } else if (sender.typeId() == QMetaType::QString) {
        query = sender.toString();
    }
    addNewTab(std::make_shared<MorrowStaticQueryLoader>(query), title, true);
}

void QBDatabaseTreeViewController::addQueryTabWithQueryLoader(const QVariant& sender)
{
    // The model is tried first because it also brings a title. If it is absent or null, the sender
    // is read as a plain loader.
    if (sender.canConvert<std::shared_ptr<QBDatabaseTreeNewTableQueryLoaderModel>>()) {
        if (const auto model = sender.value<std::shared_ptr<QBDatabaseTreeNewTableQueryLoaderModel>>()) {
            addNewTab(model->queryLoader, model->tabTitle, false);
            return;
        }
    }
    if (const std::shared_ptr<QBQueryLoader> loader = loaderFromSender(sender))
        addNewTab(loader, QString(), false);
}

void QBDatabaseTreeViewController::addAndExecuteQueryTabWithQueryLoader(const QVariant& sender)
{
    const std::shared_ptr<QBQueryLoader> loader = loaderFromSender(sender);
    // A sender without a loader gives a beep here, while the variant that only adds a tab stays
    // silent.
    if (!loader) {
        QApplication::beep();
        QBLog(
            QStringLiteral("%1 - sender in not a valid type.").arg(QStringLiteral("QBDatabaseTreeViewController:addAndExecuteQueryTabWithQueryLoader:")));
        return;
    }
    addNewTab(loader, loader->queryTitle(), true);
}

// Works in three steps that may lie far apart: the loader produces the query, the main thread
// opens the save panel, and the chosen path is written. A failed load ends it without a message.
void QBDatabaseTreeViewController::exportQueryToFileWithQueryLoader(const QVariant& sender)
{
    const std::shared_ptr<QBQueryLoader> loader = loaderFromSender(sender);
    if (!loader)
        return;
    const QPointer<QBDatabaseTreeViewController> weak(this);
    loader->loadQueryWithCompletionBlock([weak](bool success, const QString& query, bool, const QBError&) {
        if (!success)
            return;
        // The loader may finish on another thread, and dialogs belong to the main one. The panel
        // is tested there again because it can close between the two steps.
        fc_executeOnMainThread(QPointer<QObject>(weak.data()), [weak, query] {
            if (!weak)
                return;
            // A window-modal save panel; the write is atomic and the old file stays whole on failure.
            QBSavePanelOptions options;
            options.title = QStringLiteral("Save query");
            options.allowedExtensions = {QStringLiteral("sql"), QStringLiteral("txt")};
            options.allowsOtherFileTypes = false;
            QBDialogProvider::shared().beginSavePanel(weak, options, [query](const QString& path) {
                // An empty path means that the save panel was cancelled.
                if (path.isEmpty())
                    return;
                QSaveFile file(path);
                // The tests run from left to right, so the folder is opened only after the file
                // was opened, written and committed.
                if (file.open(QIODevice::WriteOnly) && file.write(query.toUtf8()) >= 0 && file.commit())
                    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
            });
        });
    });
}

void QBDatabaseTreeViewController::exportQueryToClipboardWithQueryLoader(const QVariant& sender)
{
    const std::shared_ptr<QBQueryLoader> loader = loaderFromSender(sender);
    if (!loader)
        return;
    const QPointer<QBDatabaseTreeViewController> weak(this);
    loader->loadQueryWithCompletionBlock([weak](bool success, const QString& query, bool, const QBError&) {
        if (!success)
            return;
        // The clipboard may be used only on the main thread. The query is copied into the call
        // because the loader's reference may end before it runs.
        fc_executeOnMainThread(QPointer<QObject>(weak.data()), [query] { QApplication::clipboard()->setText(query); });
    });
}

void QBDatabaseTreeViewController::onFocusDatabaseTreeSearchMenu(const QVariant&)
{
    focusSearchPanel();
}

void QBDatabaseTreeViewController::onFocusDatabaseTreeMenu(const QVariant&)
{
    focusDatabaseTree();
}

void QBDatabaseTreeViewController::outlineViewWantsSearchPanel(QBOutlineView*)
{
    focusSearchPanel();
}

void QBDatabaseTreeViewController::selectedConnectionChanged(const std::shared_ptr<MorrowDBC>& dbc)
{
    if (m_delegate)
        m_delegate->selectedConnectionChanged(dbc);
}

// The item is not connected to a slot here. It carries the action's name and its target as
// properties for the code that handles the menu. The menu belongs to `parent`.
QMenu* QBDatabaseTreeViewController::menuForEmptySelection(QWidget* parent)
{
    auto* menu = new QMenu(QStringLiteral("Root"), parent);
    QAction* item = menu->addAction(QStringLiteral("Connect..."));
    item->setProperty("action", QByteArrayLiteral("openConnectionDialog"));
    item->setProperty("target", QVariant::fromValue<QObject*>(this));
    return menu;
}

void QBDatabaseTreeViewController::outlineViewItemDidExpand()
{
    // Expanding a row changes what the saved tree should show, so a save is requested.
    QBNotificationCenter::defaultCenter().post(QBSharedNotifications::applicationStateNeedsSave());
}

void QBDatabaseTreeViewController::databaseTreeRemoveEntry(const QBDatabaseTreeEntryPointer&, const QBDatabaseTreeEntryPointer&)
{
    QBNotificationCenter::defaultCenter().post(QBSharedNotifications::applicationStateNeedsSave());
}

void QBDatabaseTreeViewController::databaseTreeEntryDidFinishLoading(const QBDatabaseTreeEntryPointer& entry)
{
    QBNotificationCenter::defaultCenter().post(QBSharedNotifications::applicationStateNeedsSave());
    // A root whose own children come without a query (a connector's fixed
    // sections) is announced when the first load below it ends.
    const QBDatabaseTreeEntryPointer root = entry ? entry->rootParentNode() : nullptr;
    // Roots that are not in the panel's list, such as those of search copies or removed ones, are
    // not announced. A root already announced is passed over, so a refresh does not emit the
    // signal again.
    if (root && m_databaseTreeEntries.contains(root) && !m_announcedRoots.contains(root.get())) {
        // Recorded before the signal, so that a load which ends inside a connected slot does not
        // announce the same root twice.
        m_announcedRoots.insert(root.get());
        Q_EMIT connectionLoaded(root->dbc());
    }
}

#include "moc_QBDatabaseTreeViewController.cpp"
