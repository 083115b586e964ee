#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/Security/QBMasterPasswordStore.h>

#include <QString>

#include <optional>

class QBUserDefaults;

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
