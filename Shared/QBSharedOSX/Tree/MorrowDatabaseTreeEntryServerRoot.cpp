/*
 * Common behaviour of the entries at the top of a connection's tree: the server menu, the search
 * scope, saving and restoring, and reacting to changes. Notifications may arrive on other threads,
 * so their handlers move to the main thread and hold the root weakly. A changed connection is
 * looked up again through a resolver that can be replaced, and the root then either reloads with
 * the new details or waits for a password. The resolver is shared by all roots and guarded by a
 * mutex.
 */
#include "MorrowDatabaseTreeEntryServerRoot.h"

#include <QBSharedOSX/ConnectionWindow/QBPasswordRequiredWindowController.h>
#include <QBSharedOSX/Routing/QBResponderChain.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/Connections/MorrowConnectionPersistance.h>
#include <MorrowCore/Formatter/MorrowQueryFormatterSettings.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowCore/QueryLoaders/SQLDefaultQueryActionHelper.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/QBCoreConstants.h>
#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelper.h>
#include <MorrowCore/Client/MorrowDBCProtocol.h>
#include <MorrowCore/Formatter/MorrowQueryFormatter.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>
#include <QBCore/Extensions/StringCaseInsensitiveEquality.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QMenu>
#include <QMetaObject>

#include <mutex>

namespace {

std::mutex& resolverMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

// Hands out the shared resolver without locking; hold resolverMutex while reading or assigning it.
MorrowDatabaseTreeEntryServerRoot::RecentConnectionResolver& resolver()
{
    static MorrowDatabaseTreeEntryServerRoot::RecentConnectionResolver resolver;
    return resolver;
}

MorrowDatabaseTreeEntryServerRoot::MorrowDatabaseTreeEntryServerRoot() = default;

MorrowDatabaseTreeEntryServerRoot::~MorrowDatabaseTreeEntryServerRoot() = default;

// Builds the menu in a fixed order, with the connection items present in each case and the others
// depending on the flags. The menu belongs to the given parent, and its items are created with the
// menu as parent.
QMenu* MorrowDatabaseTreeEntryServerRoot::serverMenu(QWidget* parent, const ServerMenuItems& items)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    if (items.newQuery) {
        made->addAction(newQueryMenuItem(made));
        made->addSeparator();
    }
    made->addAction(connectMenuItem(made));
    made->addAction(disconnectMenuItem(made));
    made->addAction(closeConnectionsMenuItem(made));
    made->addSeparator();
    // Offered only if the caller asks for it and the connection is not read-only.
    if (items.createDatabase && !QBDatabaseTreeLoading::isReadOnly(dbc())) {
        // shared_from_this needs the entry to be held by a shared_ptr already; otherwise it
        // throws.
        made->addAction(makeMenuItem(QStringLiteral("Create database..."), &QBDatabaseTreeContextHelper::openCreateDatabaseDialog,
                                     QVariant::fromValue(shared_from_this()), made));
        made->addSeparator();
    }
    // The subclass's own items go between the database items and refresh; an empty function is
    // skipped, as calling it would throw.
    if (items.extra)
        items.extra(made);
    if (items.refresh)
        made->addAction(refreshMenuItem(made));
    // Stays last, so that it covers the items added by extra and the refresh item too.
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

QString MorrowDatabaseTreeEntryServerRoot::connectionHasChangedNotificationName()
{
    return QBApplicationIdentifier + QStringLiteral(".connectionHasChanged");
}

// An empty function brings back the lookup in the stored connections.
void MorrowDatabaseTreeEntryServerRoot::setRecentConnectionResolver(RecentConnectionResolver value)
{
    std::lock_guard lock(resolverMutex());
    resolver() = std::move(value);
}

std::shared_ptr<MorrowDBC> MorrowDatabaseTreeEntryServerRoot::resolveRecentConnection(const QString& connectionId)
{
    RecentConnectionResolver found;
    {
        std::lock_guard lock(resolverMutex());
        // The resolver is copied under the lock and called after its release. A resolver that
        // itself sets a new one would otherwise deadlock on this mutex, and a slow lookup would
        // hold up other threads.
        found = resolver();
    }
    return found ? found(connectionId) : MorrowConnectionPersistance::sharedInstance().dbcForConnectionId(connectionId);
}

std::shared_ptr<QBDatabaseTreeSearchScope> MorrowDatabaseTreeEntryServerRoot::searchScope()
{
    // The scope is made on the first call and then reused, with the connection id and the parent's
    // scope as they are at that moment. Connection and parent should therefore be set before
    // anyone asks for it.
    if (!m_connectionSearchScope) {
        const QString connectionId = dbc() ? dbc()->connectionId() : QString();
        const QBDatabaseTreeEntryPointer up = parent();
        m_connectionSearchScope = std::make_shared<QBDatabaseTreeSearchScope>(
            0, connectionId, up ? up->searchScope() : nullptr, true,
            [connectionId](const QString&, const std::shared_ptr<MorrowDBC>& details, const QStringList&) {
                // Missing details count as an empty id, so they match a scope made without a
                // connection and no scope that has an id.
                return (details ? details->connectionId() : QString()) == connectionId;
            });
    }
    return m_connectionSearchScope;
}

void MorrowDatabaseTreeEntryServerRoot::initWithSearchResults(const QBDatabaseTreeEntryList& entries)
{
    // The children are the given hits, not the result of a load, so refreshing is turned off for
    // this root.
    setCanRefresh(false);
    setChildTreeEntries(entries);
}

void MorrowDatabaseTreeEntryServerRoot::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                         const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    // Comes after the base class has restored its part, so the flag set here is the one that
    // stays.
    setCanRefresh(true);
}

QStringList MorrowDatabaseTreeEntryServerRoot::allDatabaseNames() const
{
    // Raises instead of returning a list. A subclass has to override this before it can be saved,
    // because dictionaryRepresentation calls it.
    QBRaiseMustBeOverridden(className(), QStringLiteral("allDatabaseNames"));
}

QVariantMap MorrowDatabaseTreeEntryServerRoot::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("allDatabaseNames"), allDatabaseNames());
    return dictionary;
}

// Call it once, after the root is held by a shared_ptr. In a constructor weak_from_this would give
// an empty pointer and the handlers would do nothing; a second call would register them twice.
void MorrowDatabaseTreeEntryServerRoot::customInitNotifications()
{
    // The walk changes children, which live on the main thread: it moves
    // there, holding the root weakly.
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    QBNotificationCenter& center = QBNotificationCenter::defaultCenter();
    for (const QString& name : {MorrowDatabaseNotificationHelper::objectAddedNotificationName(),
                                MorrowDatabaseNotificationHelper::objectRemovedNotificationName(),
                                MorrowDatabaseNotificationHelper::objectAlteredNotificationName()}) {
        m_observations.emplace_back(center, center.addObserver(name, [weakSelf](const QBNotification& notification) {
            // The notification is captured by value because the block may run after the posting
            // call has returned and its reference is gone.
            fc_executeOnMainThread([weakSelf, notification] {
                if (const QBDatabaseTreeEntryPointer self = weakSelf.lock())
                    self->recursivlyProcessNotification(notification);
            });
        }));
    }
    m_observations.emplace_back(center, center.addObserver(connectionHasChangedNotificationName(),
                                                           [weakSelf](const QBNotification& notification) {
        fc_executeOnMainThread([weakSelf, notification] {
            // The cast holds because the weak pointer was taken from an object of this class; if
            // the root is gone it yields null and nothing runs.
            if (auto self = std::static_pointer_cast<MorrowDatabaseTreeEntryServerRoot>(weakSelf.lock()))
                self->onDatabaseConnectionHasBeenModified(notification);
        });
    }));
}

// Takes over the new details of this root's connection. It ignores changes to other connections,
// fetches the fresh details, carries over a typed password if needed, and then reloads or waits.
// If the lookup finds nothing, the root keeps its old details and children.
void MorrowDatabaseTreeEntryServerRoot::onDatabaseConnectionHasBeenModified(const QBNotification& notification)
{
    const QString changed = notification.object.toString();
    if (!dbc() || changed != dbc()->connectionId())
        return;
    const std::shared_ptr<MorrowDBC> fresh = resolveRecentConnection(changed);
    if (!fresh)
        return;
    // A password typed this run and not kept stays with the connection while
    // it goes to the same server, account and authentication; with none (or
    // one typed for another server) the entries wait for its prompt instead
    // of failing without it.
    if (fresh->password().isEmpty()) {
        const SQLRecentConnectionPointer saved = MorrowConnectionPersistance::sharedInstance().recentConnectionForId(changed);
        // The prompt matters only for a saved connection that asks for its password. In the other
        // cases an empty password is accepted and the load below goes ahead with it.
        if (saved && QBPasswordRequiredWindowController::asksForPassword(*saved)) {
            // Equal audiences mean the old password fits the new details. If only the alias was
            // edited, the typed password moves over; if the edit changes the audience, the result
            // is empty and the branch below waits.
            const QString typed = fresh->passwordAudience() == dbc()->passwordAudience() ? dbc()->password() : QString();
            fresh->setPassword(typed);
            if (typed.isEmpty()) {
                // The new details are set before the outline is told, so whatever it does in
                // response already finds them on the root. Nothing is loaded on this path.
                setDbc(fresh);
                if (const auto outline = delegate())
                    outline->databaseTreeConnectionAwaitsPassword(changed);
                return;
            }
        }
    }
    // Reached with a stored password, one carried over, or none needed. The details have to be
    // replaced before the load starts, or it would use the old ones.
    setDbc(fresh);
    loadEntriesAsync(true);
}
