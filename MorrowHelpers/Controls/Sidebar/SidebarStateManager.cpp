/*
 * Keeps each sidebar's state in memory, in front of the user defaults. A read takes the registry
 * entry, or loads it from the defaults on first use. An update replaces the entry at once, then
 * arms two timers for the key: a notification after 0.05 and a save after 0.35. A further update
 * under the same key cancels and restarts both, so a burst of changes ends in one write. The
 * hashes have no lock, which is why updates, reads and timer tasks must share the main thread.
 */
#include "Controls/Sidebar/SidebarStateManager.h"

#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Platform/QBUserDefaults.h>

#include <QLocale>

#include <cstdio>

namespace {

// The state key is appended, so "main" is saved as "SidebarWidth-main" and
// "ColumnVisibility-main". Changing a prefix would leave layouts already saved unread.
const QString kWidthPrefix = QStringLiteral("SidebarWidth-");
const QString kVisibilityPrefix = QStringLiteral("ColumnVisibility-");

} // namespace

SidebarStateManager::SidebarStateManager(QBUserDefaults& defaults)
    : m_defaults(defaults)
{
}

// Pending tasks hold a raw pointer to the manager, so they are cancelled before it goes. A change
// whose save timer has not fired yet is not written.
SidebarStateManager::~SidebarStateManager()
{
    for (const QBDispatch::TimerPtr& item : std::as_const(m_saveWorkItems))
        item->cancel();
    for (const QBDispatch::TimerPtr& item : std::as_const(m_notificationWorkItems))
        item->cancel();
}

// Created on the first call and never deleted, so no destructor runs at exit while tasks may still
// refer to it.
SidebarStateManager& SidebarStateManager::shared()
{
    static SidebarStateManager* const manager = new SidebarStateManager(QBUserDefaults::standardUserDefaults());
    return *manager;
}

// The automatic value does not survive a round trip: it is written as "all" and read back as all
// columns.
QString SidebarStateManager::visibilityString(SidebarColumnVisibility visibility)
{
    switch (visibility) {
    case SidebarColumnVisibility::doubleColumn:
        return QStringLiteral("doubleColumn");
    case SidebarColumnVisibility::detailOnly:
        return QStringLiteral("detailOnly");
    default:
        return QStringLiteral("all");
    }
}

SidebarColumnVisibility SidebarStateManager::visibility(const QString& string)
{
    if (string == u"doubleColumn")
        return SidebarColumnVisibility::doubleColumn;
    if (string == u"detailOnly")
        return SidebarColumnVisibility::detailOnly;
    return SidebarColumnVisibility::all;
}

QString SidebarStateManager::widthText(double width)
{
    // Gives the fewest digits that read back as the same double. 212.5 stays "212.5", while "250"
    // has no point and gains ".0". Exponents, infinities and NaN are left as they are.
    QString text = QString::number(width, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1String("inf"))
        && !text.contains(QLatin1String("nan")))
        text += QStringLiteral(".0");
    return text;
}

void SidebarStateManager::printLine(const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    // Stdout is usually buffered in blocks when it goes to a pipe or file; flushing makes each
    // line appear at once.
    std::fflush(stdout);
}

// Registry values do not hold their own key, so the caller supplies it.
SidebarState SidebarStateManager::snapshot(const QString& stateKey, const InternalSidebarState& state) const
{
    return SidebarState(state.visibility, state.width, state.lastUpdated, stateKey);
}

// Reads the defaults even when the key is already registered, and overwrites its entry.
// currentStateFor is the call that prefers memory.
SidebarState SidebarStateManager::loadInitialStateFor(const QString& stateKey)
{
    const double stored = m_defaults.doubleForKey(kWidthPrefix + stateKey);
    // Zero, a negative number or NaN fails the test and gives 250. The split view's range of 150
    // to 400 is not applied here.
    const double width = stored > 0 ? stored : defaultWidth;
    const QVariant storedVisibility = m_defaults.objectForKey(kVisibilityPrefix + stateKey);
    const QString visibility = storedVisibility.isValid() ? storedVisibility.toString() : QStringLiteral("all");
    InternalSidebarState state{visibility, width, QDateTime::currentDateTimeUtc()};
    m_stateRegistry.insert(stateKey, state);
    const SidebarState result = snapshot(stateKey, state);

    // Observers run on a later turn, after the caller has its result. The task captures only
    // values, so it needs no check that the manager still exists. There is no old state in this
    // notification.
    QBDispatch::mainQueue()->async([stateKey, result] {
        QBNotificationCenter::defaultCenter().post(
            sidebarStateDidChangeNotification(), stateKey,
            {{stateKeyKey(), stateKey}, {isInitialKey(), true}, {newStateKey(), QVariant::fromValue(result)}});
    });
    printLine(QStringLiteral("SidebarStateManager: Posted notification for key '%1' - visibility: %2, width: %3, isInitial: true")
                  .arg(stateKey, visibility, widthText(width)));
    printLine(QStringLiteral("SidebarStateManager: Loaded initial state for '%1' - width: %2, visibility: %3")
                  .arg(stateKey, widthText(width), visibility));
    return result;
}

// Not a pure read: an unknown key is loaded, registered and announced as initial. The single-value
// getters in the header share this effect.
SidebarState SidebarStateManager::currentStateFor(const QString& stateKey)
{
    const auto found = m_stateRegistry.constFind(stateKey);
    if (found == m_stateRegistry.constEnd())
        return loadInitialStateFor(stateKey);
    return snapshot(stateKey, *found);
}

// Covers only keys loaded or updated so far, not everything saved in the defaults.
QHash<QString, SidebarState> SidebarStateManager::allStates() const
{
    QHash<QString, SidebarState> states;
    for (auto it = m_stateRegistry.constBegin(); it != m_stateRegistry.constEnd(); ++it)
        states.insert(it.key(), snapshot(it.key(), it.value()));
    return states;
}

void SidebarStateManager::updateStateFor(const QString& stateKey, const QString& visibility, double width, bool isInitial)
{
    // Must come before the insert, which replaces the old entry. For an unknown key this also
    // loads the defaults and queues the initial notification.
    const SidebarState oldState = currentStateFor(stateKey);
    const InternalSidebarState state{visibility, width, QDateTime::currentDateTimeUtc()};
    m_stateRegistry.insert(stateKey, state);
    const SidebarState newState = snapshot(stateKey, state);
    std::weak_ptr<int> alive = m_alive;

    // Cancelling drops the earlier old state too. With widths 200, 210 and 220 set in quick
    // succession, the one notification carries 210 as old and 220 as new.
    if (const QBDispatch::TimerPtr pending = m_notificationWorkItems.value(stateKey))
        pending->cancel();
    m_notificationWorkItems.insert(stateKey, QBDispatch::after(0.05, QBDispatch::mainQueue(), [this, alive, stateKey, oldState, newState, isInitial] {
        // Has to precede any use of a member, since the captured this pointer may dangle.
        if (alive.expired())
            return;
        post(stateKey, isInitial, newState, oldState);
        m_notificationWorkItems.remove(stateKey);
    }));

    // The longer delay merges more changes than the notification does. Updates at 0, 0.1 and 0.2
    // give three notifications but one save, due at 0.55.
    if (const QBDispatch::TimerPtr pending = m_saveWorkItems.value(stateKey))
        pending->cancel();
    m_saveWorkItems.insert(stateKey, QBDispatch::after(0.35, QBDispatch::mainQueue(), [this, alive, stateKey, state] {
        if (alive.expired())
            return;
        m_defaults.setDouble(state.width, kWidthPrefix + stateKey);
        m_defaults.setObject(state.visibility, kVisibilityPrefix + stateKey);
        m_defaults.synchronize();
        printLine(QStringLiteral("SidebarStateManager: Saved state for '%1' - width: %2, visibility: %3")
                      .arg(stateKey, widthText(state.width), state.visibility));
        m_saveWorkItems.remove(stateKey);
    }));
}

// Delivery takes one more turn of the main queue. The task owns its map, so the notification still
// goes out if the manager is destroyed in between. The old state is left out when there is none,
// so observers must test for it.
void SidebarStateManager::post(const QString& stateKey, bool isInitial, const SidebarState& newState,
                               const std::optional<SidebarState>& oldState)
{
    QVariantMap userInfo{{stateKeyKey(), stateKey}, {isInitialKey(), isInitial}, {newStateKey(), QVariant::fromValue(newState)}};
    if (oldState)
        userInfo.insert(oldStateKey(), QVariant::fromValue(*oldState));
    QBDispatch::mainQueue()->async([stateKey, userInfo] {
        QBNotificationCenter::defaultCenter().post(sidebarStateDidChangeNotification(), stateKey, userInfo);
    });
    printLine(QStringLiteral("SidebarStateManager: Posted notification for key '%1' - visibility: %2, width: %3, isInitial: %4")
                  .arg(stateKey, newState.visibility(), widthText(newState.width()), isInitial ? QStringLiteral("true")
                                                                                               : QStringLiteral("false")));
}
