#pragma once

#include "QBCoreExport.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QBError;

// Keychain errors carry the platform status codes callers already compare against.
inline const QString QBKeychainErrorDomain = QStringLiteral("NSOSStatusErrorDomain");

namespace QBKeychainStatus {
inline constexpr qint32 success = 0;
inline constexpr qint32 param = -50;
inline constexpr qint32 badArguments = -1001;
inline constexpr qint32 internalComponent = -2070;
inline constexpr qint32 notAvailable = -25291;
inline constexpr qint32 duplicateItem = -25299;
inline constexpr qint32 itemNotFound = -25300;
inline constexpr qint32 noDefaultKeychain = -25307;
inline constexpr qint32 interactionNotAllowed = -25308;
} // namespace QBKeychainStatus

enum class QBKeychainSynchronizable { No, Yes, Any };

// The attributes that select generic-password items. A null access group
// leaves the group out of the match; Any leaves synchronisable out.
struct QBKeychainQuery {
    QString service;
    QString account;
    QString accessGroup;
    QBKeychainSynchronizable synchronizable = QBKeychainSynchronizable::Any;
};

// Generic-password items in the desktop's Secret Service (GNOME Keyring,
// KWallet). Every call is bounded in time: when no service answers on the
// session bus it fails at once with notAvailable. Calls never ask the user
// to unlock anything; a locked keyring gives interactionNotAllowed.
namespace QBKeychain {

// The secret of the first matching item; itemNotFound when none matches.
QBCORE_EXPORT std::optional<QByteArray> copyData(const QBKeychainQuery& query, QBError* error = nullptr);
// Whether an item matches; false with itemNotFound when none does.
QBCORE_EXPORT bool contains(const QBKeychainQuery& query, QBError* error = nullptr);
// Adds an item with exactly the query's attributes (Any is stored as synchronisable);
// duplicateItem when such an item exists.
QBCORE_EXPORT bool add(const QBKeychainQuery& query, const QByteArray& data, QBError* error = nullptr);
// Replaces the secret of the first matching item.
QBCORE_EXPORT bool update(const QBKeychainQuery& query, const QByteArray& data, QBError* error = nullptr);
// Deletes every matching item; itemNotFound when none matches.
QBCORE_EXPORT bool remove(const QBKeychainQuery& query, QBError* error = nullptr);

// The error for a status, with the platform's message for it.
QBCORE_EXPORT QBError errorForStatus(qint32 status, const QString& detail = QString());

} // namespace QBKeychain
