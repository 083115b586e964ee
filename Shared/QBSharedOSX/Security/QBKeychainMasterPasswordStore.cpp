/*
 * Stores strings as UTF-8 keychain items under one service and keeps a separate boolean mark in
 * the user defaults. The item operations build their queries through one helper, so reading,
 * writing and removing a key address the same item. Keychain failures leave as
 * QBKeychainStoreException, while a missing item is an ordinary result. The mark does not go
 * through the keychain, so it stays readable when the keychain is not.
 */
#include "QBKeychainMasterPasswordStore.h"

#include <QBSharedOSX/Security/QBKeychainStoreException.h>

#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBKeychain.h>
#include <QBCore/Platform/QBUserDefaults.h>

#include <algorithm>

namespace {

QBKeychainQuery itemQuery(const QString& service, const QString& key)
{
    QBKeychainQuery query;
    query.service = service;
    query.account = key;
    query.synchronizable = QBKeychainSynchronizable::No;
    return query;
}

} // namespace

QBKeychainMasterPasswordStore::QBKeychainMasterPasswordStore(QString service, QBUserDefaults* settings)
    : m_service(std::move(service)), m_settings(settings)
{
}

QString QBKeychainMasterPasswordStore::markKey()
{
    return QStringLiteral("MasterPasswordIsSet");
}

QBUserDefaults& QBKeychainMasterPasswordStore::settings() const
{
    // Only the pointer is kept, so a settings object passed in must outlive this store.
    return m_settings ? *m_settings : QBUserDefaults::standardUserDefaults();
}

bool QBKeychainMasterPasswordStore::isPasswordMarkedSet() const
{
    return settings().boolForKey(markKey());
}

void QBKeychainMasterPasswordStore::setPasswordMarkedSet(bool set)
{
    if (set)
        settings().setBool(true, markKey());
    else
        settings().removeObjectForKey(markKey());
}

std::optional<QString> QBKeychainMasterPasswordStore::stringForKey(const QString& key)
{
    QBError error;
    const std::optional<QByteArray> data = QBKeychain::copyData(itemQuery(m_service, key), &error);
    if (!data) {
        // Absence becomes nullopt; callers must be able to tell it from a keychain that failed to
        // answer, which throws.
        if (error.code() == QBKeychainStatus::itemNotFound)
            return std::nullopt;
        throw QBKeychainStoreException(error);
    }
    return QString::fromUtf8(*data);
}

void QBKeychainMasterPasswordStore::setString(const QString& value, const QString& key)
{
    const QBKeychainQuery query = itemQuery(m_service, key);
    QBError error;
    const QByteArray data = value.toUtf8();
    if (QBKeychain::contains(query, &error)) {
        if (!QBKeychain::update(query, data, &error))
            throw QBKeychainStoreException(error);
        return;
    }
    // A false from contains means either a missing item or a failed lookup. Only itemNotFound may
    // go on to add.
    if (error.code() != QBKeychainStatus::itemNotFound)
        throw QBKeychainStoreException(error);
    if (!QBKeychain::add(query, data, &error))
        throw QBKeychainStoreException(error);
}

void QBKeychainMasterPasswordStore::removeObjectForKey(const QString& key)
{
    QBError error;
    // Removing an item that is not there counts as success, so the call can be repeated.
    if (!QBKeychain::remove(itemQuery(m_service, key), &error) && error.code() != QBKeychainStatus::itemNotFound)
        throw QBKeychainStoreException(error);
}
