#include "MorrowRateHelper.h"

#include "Client/MorrowDBC.h"

#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include "Preferences/MorrowPreferenceValues.h"

#include <QCoreApplication>

#include <mutex>
#include <optional>

namespace {

const QString kQueryCount = QStringLiteral("queryCompleteCount");
const QString kLastRateDate = QStringLiteral("lastRateDateTimestamp");
const QString kLastRateVersion = QStringLiteral("lastRateAppVersion");
const QString kLastSeenVersion = QStringLiteral("lastSeenAppVersion");

// Stored dates count seconds from 2001-01-01 00:00 UTC.
constexpr qint64 kReferenceDateOffset = 978307200;

struct RateState {
    std::optional<MorrowRateHelper::Environment> environment;
    bool canAccessKeychain = false;
    qint64 currentVersion = 0;
    qint64 queryCount = 0;
    qint64 lastRateDate = 0;
    qint64 lastRateVersion = 0;
    qint64 lastSeenVersion = 0;
    QDateTime earliestPromptDate;
};

std::recursive_mutex& stateMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

RateState& rawState()
{
    static RateState state;
    return state;
}

void start(RateState& state, const MorrowRateHelper::Environment& environment);

// The state, set up over the standard stores on first use.
RateState& rateState()
{
    RateState& current = rawState();
    if (!current.environment)
        start(current, MorrowRateHelper::standardEnvironment());
    return current;
}

QDateTime dateFromTimestamp(qint64 secondsSinceReference)
{
    return QDateTime::fromSecsSinceEpoch(secondsSinceReference + kReferenceDateOffset, Qt::UTC);
}

void storeInBoth(RateState& state, qint64 value, const QString& key)
{
    const QString text = QString::number(value);
    // Keychain failures are ignored: the user-defaults copy is written regardless.
    state.environment->storage.setString(text, key);
    state.environment->userDefaults->setObject(text, key);
}

qint64 readValue(const RateState& state, const QString& key)
{
    const QString text = state.canAccessKeychain ? state.environment->storage.stringForKey(key)
                                                 : state.environment->userDefaults->stringForKey(key);
    return MorrowPreferenceValues::integerValue(text);
}

void resetQueryCount(RateState& state)
{
    state.queryCount = 0;
    storeInBoth(state, 0, kQueryCount);
}

void resetRateDate(RateState& state)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch() - kReferenceDateOffset;
    state.lastRateDate = now;
    storeInBoth(state, now, kLastRateDate);
    state.earliestPromptDate = dateFromTimestamp(now).toLocalTime().addDays(30);
}

void start(RateState& state, const MorrowRateHelper::Environment& environment)
{
    state = RateState();
    state.environment = environment;
    state.currentVersion = MorrowPreferenceValues::integerValue(environment.buildVersion);
    state.canAccessKeychain = environment.storage.canAccessKeychain();
    state.queryCount = readValue(state, kQueryCount);
    state.lastRateDate = readValue(state, kLastRateDate);
    state.lastRateVersion = readValue(state, kLastRateVersion);
    state.lastSeenVersion = readValue(state, kLastSeenVersion);
    const qint64 storedRateDate = state.lastRateDate;

    if (state.currentVersion != state.lastSeenVersion) {
        state.lastSeenVersion = state.currentVersion;
        resetRateDate(state);
        resetQueryCount(state);
        const QString text = QString::number(state.lastSeenVersion);
        if (state.canAccessKeychain)
            environment.storage.setString(text, kLastSeenVersion);
        else
            environment.userDefaults->setObject(text, kLastSeenVersion);
    }
    if (state.queryCount < 0)
        resetQueryCount(state);
    if (storedRateDate == 0)
        resetRateDate(state);
    // Ten days after the date as stored before any reset: a first start (or a
    // new version) may prompt once its runs add up, not only after 30 days.
    state.earliestPromptDate = dateFromTimestamp(storedRateDate).toLocalTime().addDays(10);
}

} // namespace

MorrowRateHelper::Environment MorrowRateHelper::standardEnvironment()
{
    return {QBCloudStorage::cloudStorageWithServiceName(QBCloudStorage::sharedServiceName(), QBCloudStorage::sharedAccessGroup()),
            &QBUserDefaults::standardUserDefaults(), QCoreApplication::applicationVersion()};
}

void MorrowRateHelper::setUp(const Environment& environment)
{
    std::lock_guard lock(stateMutex());
    start(rawState(), environment);
}

bool MorrowRateHelper::shouldRate()
{
    std::lock_guard lock(stateMutex());
    const RateState& current = rateState();
    if (current.lastRateVersion == current.currentVersion)
        return false;
    if (QDateTime::currentDateTimeUtc() < current.earliestPromptDate)
        return false;
    return current.queryCount >= requiredQueryCount;
}

void MorrowRateHelper::increaseQueryCompleteCount()
{
    std::lock_guard lock(stateMutex());
    RateState& current = rateState();
    if (current.lastRateVersion == current.currentVersion)
        return;
    current.queryCount += 1;
    storeInBoth(current, current.queryCount, kQueryCount);
}

void MorrowRateHelper::resetLastRateDateTimestamp()
{
    std::lock_guard lock(stateMutex());
    resetRateDate(rateState());
}

void MorrowRateHelper::resetQueryCompleteCount()
{
    std::lock_guard lock(stateMutex());
    resetQueryCount(rateState());
}

void MorrowRateHelper::promptToRate()
{
    std::lock_guard lock(stateMutex());
    RateState& current = rateState();
    // No store-review controller exists here: the request is the event alone.
    QBLogHelper::sharedInstance().logEvent(QStringLiteral("Morrow-UserPromptedToRate"), std::nullopt);
    current.lastRateVersion = current.currentVersion;
    storeInBoth(current, current.lastRateVersion, kLastRateVersion);
}

void MorrowRateHelper::queryRunFinished(const MorrowDBC& dbc)
{
    if (dbc.isSampleDBC())
        return;
    // The counters are written to the keychain: not on the main thread.
    QBDispatch::globalQueue()->async([] {
        std::lock_guard lock(stateMutex());
        increaseQueryCompleteCount();
        if (shouldRate())
            promptToRate();
    });
}

qint64 MorrowRateHelper::currentVersion()
{
    std::lock_guard lock(stateMutex());
    return rateState().currentVersion;
}

qint64 MorrowRateHelper::queryCompleteCount()
{
    std::lock_guard lock(stateMutex());
    return rateState().queryCount;
}

qint64 MorrowRateHelper::lastRateAppVersion()
{
    std::lock_guard lock(stateMutex());
    return rateState().lastRateVersion;
}

QDateTime MorrowRateHelper::earliestPromptDate()
{
    std::lock_guard lock(stateMutex());
    return rateState().earliestPromptDate;
}
