/*
 * Holds the hash of the master password in memory, checks entries against it and writes changes to
 * the store. The constructor calls reload to fill that state; verify and setMasterPassword work on
 * it from then on. One mutex guards the hash, the flags and the attempt counters, and it is not
 * held during Argon2 runs or store calls, so a slow keychain does not block readers. Wrong entries
 * build up a wait, which a matching entry or a new password clears.
 */
#include "QBMasterPasswordHelper.h"

#include <QBSharedOSX/Security/QBKeychainMasterPasswordStore.h>
#include <QBSharedOSX/Security/QBKeychainSafeReader.h>
#include <QBSharedOSX/Security/QBMasterPasswordStore.h>

#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBKeychain.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include <QBCore/QBCoreConstants.h>

#include <QRandomGenerator>

#include <argon2.h>
#include <algorithm>
#include <exception>
#include <typeinfo>

namespace {

// OWASP's Argon2id baseline: 19 MiB, two passes, one lane.
constexpr uint32_t kTimeCost = 2;
// The cost values are written into each encoded hash, so changing them affects new hashes only and
// older ones still verify.
constexpr uint32_t kMemoryKiB = 19 * 1024;
constexpr uint32_t kLanes = 1;
constexpr size_t kSaltLength = 16;
constexpr size_t kHashLength = 32;
// The third wrong entry is the first one that starts a wait.
constexpr int kFreeAttempts = 3;
constexpr std::chrono::milliseconds kMaxWait{60000};

} // namespace

QBMasterPasswordHelper::QBMasterPasswordHelper(std::shared_ptr<QBMasterPasswordStore> store, Clock clock)
    : m_store(std::move(store)), m_clock(std::move(clock))
{
    reload();
}

QBMasterPasswordHelper& QBMasterPasswordHelper::sharedInstance()
{
    static QBMasterPasswordHelper helper(std::make_shared<QBKeychainMasterPasswordStore>(QBApplicationIdentifier));
    return helper;
}

QString QBMasterPasswordHelper::keychainKey()
{
    return QBApplicationIdentifier + QStringLiteral(".osx.masterpassword");
}

bool QBMasterPasswordHelper::reload()
{
    std::optional<QString> stored;
    QBError error;
    // A missing item is no failure: ok stays true and stored stays empty. Only a throw from the
    // store makes ok false.
    const bool ok = QBKeychainSafeReader::executeWithCxxSafety([&] { stored = m_store->stringForKey(keychainKey()); }, &error);
    const bool marked = m_store->isPasswordMarkedSet();
    if (!ok) {
        QBLog(QStringLiteral("QBMasterPasswordHelper: failed to read master password from keychain: %1")
                  .arg(error.localizedDescription()));
        QBLogHelper::sharedInstance().logError(error, QVariantMap{{QStringLiteral("operation"), QStringLiteral("readMasterPassword")}});
        // With no hash to compare, the mark alone decides whether the application is locked. If it
        // is, no entry can match until a later reload succeeds or the password is replaced.
        std::lock_guard lock(m_mutex);
        m_hash.clear();
        m_readFailed = true;
        m_lockedUnread = marked;
        return false;
    }
    // A missing item and an empty one both mean that no password is set. The mark is then
    // corrected in either direction, so a stale one cannot lock a later start.
    const QString hash = stored.value_or(QString());
    // A password saved before the mark existed gets it while the keychain answers.
    if (marked != !hash.isEmpty())
        m_store->setPasswordMarkedSet(!hash.isEmpty());
    std::lock_guard lock(m_mutex);
    m_readFailed = false;
    m_lockedUnread = false;
    m_hash = hash;
    return true;
}

bool QBMasterPasswordHelper::hasMasterPassword() const
{
    std::lock_guard lock(m_mutex);
    return m_lockedUnread || !m_hash.isEmpty();
}

bool QBMasterPasswordHelper::readFailed() const
{
    std::lock_guard lock(m_mutex);
    return m_readFailed;
}

QString QBMasterPasswordHelper::storedHash() const
{
    std::lock_guard lock(m_mutex);
    return m_hash;
}

std::chrono::steady_clock::time_point QBMasterPasswordHelper::now() const
{
    return m_clock ? m_clock() : std::chrono::steady_clock::now();
}

std::chrono::milliseconds QBMasterPasswordHelper::waitBeforeNextAttempt() const
{
    std::lock_guard lock(m_mutex);
    // The difference is negative once the wait is over, hence the clamp to zero below.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_nextAttempt - now());
    return std::max(left, std::chrono::milliseconds(0));
}

QBMasterPasswordHelper::Verdict QBMasterPasswordHelper::verify(const QString& entered)
{
    QString hash;
    {
        std::lock_guard lock(m_mutex);
        // The unread lock has an empty hash too, so the flag must be tested here; otherwise any
        // entry would be accepted in that state.
        if (!m_lockedUnread && m_hash.isEmpty())
            return Verdict::Accepted;
        // An attempt made too early is refused before the costly hashing and is not counted as a
        // failure.
        if (now() < m_nextAttempt)
            return Verdict::TooSoon;
        hash = m_hash;
    }
    // Works on the copy, outside the lock. An empty hash gets this far only in the unread lock and
    // counts as a wrong entry.
    const bool matches = !hash.isEmpty() && hashMatches(hash, entered);
    std::lock_guard lock(m_mutex);
    if (matches) {
        m_failures = 0;
        m_nextAttempt = {};
        return Verdict::Accepted;
    }
    ++m_failures;
    if (m_failures >= kFreeAttempts) {
        // The third failure waits 1000 ms, the fourth 2000 and the eighth 32000; from the ninth
        // on, 1000 * 64 = 64000 is cut to 60000. Capping the doublings at 6 also keeps the shift
        // from overflowing as failures go on.
        const int doublings = std::min(m_failures - kFreeAttempts, 6);
        const auto wait = std::min(std::chrono::milliseconds(1000) * (1 << doublings), kMaxWait);
        m_nextAttempt = now() + wait;
    }
    return Verdict::Wrong;
}

bool QBMasterPasswordHelper::setMasterPassword(const QString& password, bool save, QBError* error)
{
    // An empty hash stands for no password, so an empty string must not be hashed.
    const QString hash = password.isEmpty() ? QString() : hashPassword(password);
    {
        std::lock_guard lock(m_mutex);
        m_hash = hash;
        m_readFailed = false;
        m_lockedUnread = false;
        m_failures = 0;
        m_nextAttempt = {};
    }
    if (!save)
        return true;
    QBError failure;
    // The mark is set only after setString has returned. If that throws, the mark keeps its former
    // value, so a first password that could not be saved does not lock the next start.
    const bool ok = QBKeychainSafeReader::executeWithCxxSafety(
        [&] {
            if (hash.isEmpty())
                m_store->removeObjectForKey(keychainKey());
            else
                m_store->setString(hash, keychainKey());
            if (!hash.isEmpty())
                m_store->setPasswordMarkedSet(true);
        },
        &failure);
    // A cleared password unlocks the next start even when the keychain could
    // not be told: an item left there marks itself again once it is read.
    if (hash.isEmpty())
        m_store->setPasswordMarkedSet(false);
    if (!ok) {
        QBLog(QStringLiteral("QBMasterPasswordHelper: failed to save master password to keychain: %1")
                  .arg(failure.localizedDescription()));
        QBLogHelper::sharedInstance().logError(failure, QVariantMap{{QStringLiteral("operation"), QStringLiteral("saveMasterPassword")}});
        QBSetError(error, failure);
    }
    return ok;
}

QString QBMasterPasswordHelper::hashPassword(const QString& password)
{
    const QByteArray utf8 = password.toUtf8();
    QByteArray salt(int(kSaltLength), Qt::Uninitialized);
    // Fills the whole uninitialized buffer: 16 bytes are four quint32 values.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), int(kSaltLength / sizeof(quint32)));
    // This length includes the terminating zero, where fromLatin1 stops at the end.
    const size_t length = argon2_encodedlen(kTimeCost, kMemoryKiB, kLanes, uint32_t(kSaltLength), uint32_t(kHashLength), Argon2_id);
    QByteArray encoded(int(length), '\0');
    const int result = argon2id_hash_encoded(kTimeCost, kMemoryKiB, kLanes, utf8.constData(), size_t(utf8.size()),
                                             salt.constData(), kSaltLength, kHashLength, encoded.data(), length);
    // qFatal ends the process, so a failed run can never return an empty string, which would read
    // as no password.
    if (result != ARGON2_OK)
        qFatal("Argon2 failed: %s", argon2_error_message(result));
    return QString::fromLatin1(encoded.constData());
}

bool QBMasterPasswordHelper::hashMatches(const QString& encoded, const QString& password)
{
    // A value that is not an Argon2id hash (never written by this code) matches nothing.
    if (!encoded.startsWith(QStringLiteral("$argon2id$")))
        return false;
    // The salt and the costs are read back from the encoded text. The entry must be UTF-8, as in
    // hashPassword, or non-ASCII passwords would not match.
    const QByteArray hash = encoded.toLatin1();
    const QByteArray utf8 = password.toUtf8();
    return argon2id_verify(hash.constData(), utf8.constData(), size_t(utf8.size())) == ARGON2_OK;
}
