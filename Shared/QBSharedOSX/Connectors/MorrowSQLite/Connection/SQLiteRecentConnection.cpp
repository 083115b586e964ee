/*
 * Converts a saved SQLite entry to and from its dictionary form, and builds the connection details
 * that open its file. The class reference bundles the static functions, so code holding only the
 * reference can rebuild an entry from a dictionary without naming this type. The load, update and
 * remove calls are thin forwards to the shared base or keychain store, adding the class reference
 * or list key where one is needed. The one field of its own, the optional file URL, must be
 * carried by the copy, dictionary and replace steps alike.
 */
#include "SQLiteRecentConnection.h"

#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include <MorrowCore/Connections/MorrowLoadedClasses.h>
#include <MorrowCore/Connections/MorrowRecentConnectionKeychainStore.h>
#include <QBCore/Platform/QBError.h>
#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>

#include <QFileInfo>

namespace {

namespace Key = SQLRecentConnectionKey;
namespace SecureKey = SQLRecentConnectionSecureKey;

// Checks the stored type first, because toString() would turn a number such as 5 into "5". A
// missing key gives an invalid variant and so nothing, while a stored empty string stays a set
// value.
std::optional<QString> optionalTextOf(const QVariantMap& dictionary, const QString& key)
{
    const QVariant value = dictionary.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

} // namespace

SQLiteRecentConnection::SQLiteRecentConnection() = default;
SQLiteRecentConnection::~SQLiteRecentConnection() = default;

std::shared_ptr<MorrowDBC> SQLiteRecentConnection::dbcClass()
{
    // Details of no file: nothing to read, and callers (the start-up check)
    // run on the main thread.
    return std::make_shared<SQLiteDatabaseConnectionDetails>(QUrl(), QUrl());
}

MorrowRecentConnectionClass SQLiteRecentConnection::recentConnectionClassReference()
{
    MorrowRecentConnectionClass reference{className, []() -> std::optional<QString> { return connectionType(); }};
    reference.superclassName = QStringLiteral("SQLRecentConnection");
    reference.listKey = listKey;
    reference.availableOnThisPlatform = &SQLiteRecentConnection::availableOnThisPlatform;
    // The cast only lifts the pointer to the interface type that the reference hands out;
    // ownership stays shared.
    reference.connectionFromDictionary = [](const QVariantMap& dictionary) {
        return std::static_pointer_cast<SQLRecentConnectionProtocol>(connectionFromDictionary(dictionary));
    };
    reference.dbcClass = &SQLiteRecentConnection::dbcClass;
    return reference;
}

void SQLiteRecentConnection::registerRecentConnectionClass()
{
    MorrowLoadedClasses::registerRecentConnectionClass(recentConnectionClassReference());
}

MorrowRecentConnectionClass SQLiteRecentConnection::recentConnectionClass() const
{
    return recentConnectionClassReference();
}

QString SQLiteRecentConnection::hostDisplay() const
{
    const std::optional<QString> alias = this->alias();
    // An alias that is set but empty counts as none, so the entry still shows a name.
    if (alias && !alias->isEmpty())
        return *alias;
    if (!m_sqliteURL)
        return QString();
    // A path of /data/shop.db shows as shop.db.
    return QFileInfo(m_sqliteURL->path()).fileName();
}

SQLRecentConnectionPointer SQLiteRecentConnection::copy() const
{
    auto copy = std::make_shared<SQLiteRecentConnection>();
    copyBaseFieldsTo(*copy);
    // Base fields are copied above; a field added to this class must be copied here too, or copies
    // lose it.
    copy->m_sqliteURL = m_sqliteURL;
    return copy;
}

std::shared_ptr<MorrowDBC> SQLiteRecentConnection::createDatabaseConnectionDetails() const
{
    // Without a chosen file both URLs are empty, as in dbcClass().
    const QUrl url = m_sqliteURL.value_or(QUrl());
    // Made on the main thread (the connection window, a main window's
    // document): the table cache loads on a worker, read-only when the
    // connection is.
    return SQLiteDatabaseConnectionDetails::makeLoadingTablesInBackground(
        url, url, connectionId(), [this](SQLiteDatabaseConnectionDetails& details) {
            details.setAlias(alias().value_or(QString()));
            details.setReadOnly(readOnly() ? 1 : 0);
        });
}

// Tolerates missing keys: texts fall back to empty or unset, the date to the epoch and the
// read-only flag to false. No error is reported.
std::shared_ptr<SQLiteRecentConnection> SQLiteRecentConnection::connectionFromDictionary(const QVariantMap& dictionary)
{
    auto connection = std::make_shared<SQLiteRecentConnection>();
    connection->setConnectionId(optionalTextOf(dictionary, Key::connectionId).value_or(QString()));
    connection->setAlias(optionalTextOf(dictionary, Key::alias));
    connection->setTabColorHex(optionalTextOf(dictionary, Key::tabColorHex));
    const QString path = optionalTextOf(dictionary, sqlitePathKey).value_or(QString());
    // An empty path leaves the URL unset, so an entry written without a file is read back without
    // one.
    if (!path.isEmpty())
        connection->m_sqliteURL = QUrl::fromLocalFile(path);
    // Stored as seconds with a fraction. Rounding matters: 1.005 * 1000 comes out just under 1005
    // in floating point, and cutting it off would lose a millisecond.
    const double seconds = dictionary.value(Key::connectionDate).toDouble();
    connection->setConnectionDate(QDateTime::fromMSecsSinceEpoch(qRound64(seconds * 1000.0), Qt::UTC));
    connection->setReadOnly(dictionary.value(Key::readOnly).toBool());
    return connection;
}

QVariantMap SQLiteRecentConnection::dictionaryRepresention(QVariantMap* secureDetails) const
{
    // The base gets no place for secrets; they are gathered below, from this entry and its tunnel.
    QVariantMap dictionary = SQLRecentConnection::dictionaryRepresention(nullptr);
    QString path;
    if (m_sqliteURL) {
        path = m_sqliteURL->path();
        // A URL without a path part is kept as its whole text rather than lost.
        if (path.isEmpty())
            path = m_sqliteURL->toString();
    }
    dictionary.insert(sqlitePathKey, path);
    if (const std::optional<QString> alias = this->alias())
        dictionary.insert(Key::alias, *alias);
    if (const std::optional<QString> tabColorHex = this->tabColorHex())
        dictionary.insert(Key::tabColorHex, *tabColorHex);
    if (secureDetails) {
        // Built fresh and then assigned, so whatever the caller's map held before is replaced. A
        // secret that is not remembered has no key at all; one remembered but unset is written as
        // an empty text.
        QVariantMap secure;
        if (rememberPassword())
            secure.insert(SecureKey::password, password().value_or(QString()));
        const std::shared_ptr<MorrowSSHTunnelModel> tunnel = sshTunnelModel();
        if (tunnel && tunnel->rememberPassword())
            secure.insert(SecureKey::sshPassword, tunnel->sshPassword().value_or(QString()));
        *secureDetails = secure;
    }
    return dictionary;
}

SQLRecentConnectionPointer SQLiteRecentConnection::entryReplacingSavedEntry(const SQLRecentConnectionPointer& stored) const
{
    // Works on a copy, so what the four setters do not touch comes from the stored entry. The
    // stored pointer must not be null.
    SQLRecentConnectionPointer entry = stored->copy();
    entry->setAlias(alias());
    entry->setTabColorHex(tabColorHex());
    entry->setLocalFileURL(m_sqliteURL);
    entry->setReadOnly(readOnly());
    return entry;
}

std::optional<QString> SQLiteRecentConnection::JSONFromConnections(const SQLRecentConnectionList& connections, QBError* error)
{
    return connectionsToJSON(connections, error);
}

SQLRecentConnectionList SQLiteRecentConnection::loadRecentConnectionsFromCloudKeychain(QBError* error)
{
    return SQLRecentConnection::loadRecentConnectionsFromCloudKeychain(recentConnectionClassReference(), error);
}

SQLRecentConnectionList SQLiteRecentConnection::loadRecentConnectionsFromLocalKeychain(QBError* error)
{
    return MorrowRecentConnectionKeychainStore::loadRecentConnectionsFromLocalKeychain(listKey, recentConnectionClassReference(),
                                                                                     error);
}

bool SQLiteRecentConnection::updateRecentConnection(const std::shared_ptr<SQLiteRecentConnection>& connection, QBError* error)
{
    return SQLRecentConnection::updateRecentConnection(connection, error);
}

bool SQLiteRecentConnection::removeConnectionById(const QString& connectionId, QBError* error)
{
    return SQLRecentConnection::removeConnectionById(recentConnectionClassReference(), connectionId, error);
}
