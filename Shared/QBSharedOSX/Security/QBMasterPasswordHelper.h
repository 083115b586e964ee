#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/Security/QBMasterPasswordStore.h>

#include <QBCore/Platform/QBError.h>

#include <QException>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QBUserDefaults;

// The process-wide master password. Only a salted Argon2id hash is kept, in
// memory and in the keychain; entries are checked against it.
class QBSHARED_EXPORT QBMasterPasswordHelper {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    enum class Verdict { Accepted, Wrong, TooSoon };

    explicit QBMasterPasswordHelper(std::shared_ptr<QBMasterPasswordStore> store, Clock clock = {});

    static QBMasterPasswordHelper& sharedInstance();
    static QString keychainKey();

    // True when a password is set, and also when one was saved but the
    // keychain could not be read: that must never start the application
    // unlocked. Without a saved one an unreadable keychain locks nothing.
    bool hasMasterPassword() const;
    // The keychain could not be read at the last reload.
    bool readFailed() const;
    // The stored form (an Argon2id encoded hash), empty when none.
    QString storedHash() const;

    // Reads the keychain again; true when it answered.
    bool reload();

    // Accepted for the right entry (and for any entry when no password is set).
    // After three wrong entries each further attempt must wait, doubling up to a minute.
    Verdict verify(const QString& entered);
    std::chrono::milliseconds waitBeforeNextAttempt() const;

    // Sets (a null or empty string removes) the password. With save, a false
    // answer means the keychain was not changed; the memory holds the new value anyway.
    bool setMasterPassword(const QString& password, bool save = true, QBError* error = nullptr);

    static QString hashPassword(const QString& password);
    static bool hashMatches(const QString& encoded, const QString& password);

private:
    std::chrono::steady_clock::time_point now() const;

    std::shared_ptr<QBMasterPasswordStore> m_store;
    Clock m_clock;
    mutable std::mutex m_mutex;
    QString m_hash;
    bool m_readFailed = false;
    // A password was saved although the keychain could not be read.
    bool m_lockedUnread = false;
    int m_failures = 0;
    std::chrono::steady_clock::time_point m_nextAttempt{};
};
