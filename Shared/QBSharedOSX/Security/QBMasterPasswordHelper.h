#pragma once

#include "QBSharedExport.h"

#include <QBCore/Platform/QBError.h>

#include <QException>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// Thrown by a keychain-backed store when the keychain answers with an error
// other than "no such item".
class QBSHARED_EXPORT QBKeychainStoreException : public QException {
public:
    explicit QBKeychainStoreException(QBError error) : m_error(std::move(error)), m_what(m_error.localizedDescription().toUtf8()) {}
    void raise() const override { throw *this; }
    QBKeychainStoreException* clone() const override { return new QBKeychainStoreException(*this); }
    const char* what() const noexcept override { return m_what.constData(); }
    const QBError& error() const { return m_error; }

private:
    QBError m_error;
    QByteArray m_what;
};

// Turns anything a keychain call throws into an error value.
class QBSHARED_EXPORT QBKeychainSafeReader {
public:
    static QString errorDomain();
    static bool executeWithCxxSafety(const std::function<void()>& block, QBError* error);
};

class QBUserDefaults;

// Where the master password's stored form lives. Every operation but the
// mark may throw.
class QBSHARED_EXPORT QBMasterPasswordStore {
public:
    virtual ~QBMasterPasswordStore() = default;
    virtual std::optional<QString> stringForKey(const QString& key) = 0;
    virtual void setString(const QString& value, const QString& key) = 0;
    virtual void removeObjectForKey(const QString& key) = 0;
    // Whether a master password was saved, kept apart from the secret and
    // readable without it, so a keychain that cannot be read locks only a
    // user who set one. The base keeps it in memory.
    virtual bool isPasswordMarkedSet() const { return m_markedSet; }
    virtual void setPasswordMarkedSet(bool set) { m_markedSet = set; }

private:
    bool m_markedSet = false;
};

// Items of the application's keychain service, keyed by account; the mark
// is a plain flag of the settings (null: the application's).
class QBSHARED_EXPORT QBKeychainMasterPasswordStore : public QBMasterPasswordStore {
public:
    explicit QBKeychainMasterPasswordStore(QString service, QBUserDefaults* settings = nullptr);
    std::optional<QString> stringForKey(const QString& key) override;
    void setString(const QString& value, const QString& key) override;
    void removeObjectForKey(const QString& key) override;
    bool isPasswordMarkedSet() const override;
    void setPasswordMarkedSet(bool set) override;
    // The settings key of the mark.
    static QString markKey();

private:
    QBUserDefaults& settings() const;

    QString m_service;
    QBUserDefaults* m_settings = nullptr;
};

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
