#include "Connection/MySQLRecentConnection.h"

#include "Connection/MySQLDatabaseConnectionDetails.h"
#include <MorrowCore/Connections/MorrowLoadedClasses.h>
#include <MorrowCore/Connections/MorrowRecentConnectionKeychainStore.h>
#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>

namespace {

const QString kClientKeyDataKey = QStringLiteral("sslClientKeyData");

std::optional<QString> storedText(const QVariantMap& dictionary, const QString& key)
{
    const QVariant value = dictionary.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

} // namespace

MySQLRecentConnection::MySQLRecentConnection() = default;
MySQLRecentConnection::~MySQLRecentConnection() = default;

std::shared_ptr<MorrowDBC> MySQLRecentConnection::dbcClass()
{
    return std::make_shared<MySQLDatabaseConnectionDetails>();
}

MorrowRecentConnectionClass MySQLRecentConnection::recentConnectionClassReference()
{
    MorrowRecentConnectionClass reference{className, []() -> std::optional<QString> { return connectionType(); }};
    reference.superclassName = QStringLiteral("SQLRecentConnection");
    reference.listKey = listKey;
    reference.connectionFromDictionary = [](const QVariantMap& dictionary) {
        return std::static_pointer_cast<SQLRecentConnectionProtocol>(connectionFromDictionary(dictionary));
    };
    reference.recentConnectionFromDBC = [](const MorrowDBC& details) -> std::shared_ptr<SQLRecentConnectionProtocol> {
        const auto* mysql = dynamic_cast<const MySQLDatabaseConnectionDetails*>(&details);
        return mysql ? recentConnectionFromDBC(*mysql) : nullptr;
    };
    reference.dbcClass = &MySQLRecentConnection::dbcClass;
    return reference;
}

void MySQLRecentConnection::registerRecentConnectionClass()
{
    MorrowLoadedClasses::registerRecentConnectionClass(recentConnectionClassReference());
}

MorrowRecentConnectionClass MySQLRecentConnection::recentConnectionClass() const
{
    return recentConnectionClassReference();
}

QString MySQLRecentConnection::hostDisplay() const
{
    const std::optional<QString> alias = this->alias();
    return alias && !alias->isEmpty() ? *alias : serverHost();
}

bool MySQLRecentConnection::isSSLConfigured() const
{
    return m_sslDetails && m_sslDetails->isConfigured();
}

QVariantMap MySQLRecentConnection::dictionaryRepresention(QVariantMap* secureDetails) const
{
    QVariantMap dictionary = sharedDictionaryRepresention();
    if (m_database && !m_database->isEmpty())
        dictionary.insert(databaseKey, *m_database);
    if (m_sslDetails)
        dictionary.insert(sslDetailsKey, MySQLSSLDetails::dictionaryForSSLDetails(*m_sslDetails));
    if (m_sessionPreferences)
        dictionary.insert(sessionPreferencesKey, MySQLSessionPreferences::dictionaryForSessionPreferences(*m_sessionPreferences));
    dictionary.insert(authenticationMethodKey, m_authenticationMethod);
    if (!m_socketPath.isEmpty())
        dictionary.insert(socketPathKey, m_socketPath);
    takeOutSecureDetails(dictionary, secureDetails);
    // The private key travels as the passwords do: an export never carries it in clear.
    if (secureDetails && dictionary.contains(sslDetailsKey)) {
        QVariantMap ssl = dictionary.value(sslDetailsKey).toMap();
        const QVariant keyData = ssl.take(kClientKeyDataKey);
        dictionary.insert(sslDetailsKey, ssl);
        if (keyData.isValid())
            secureDetails->insert(secureClientKeyDataKey, keyData);
    }
    return dictionary;
}

void MySQLRecentConnection::setSecureDetails(const QVariantMap& secureDetails)
{
    SQLRecentConnection::setSecureDetails(secureDetails);
    const QString keyData = secureDetails.value(secureClientKeyDataKey).toString();
    if (m_sslDetails && m_sslDetails->sslClientKeyData.isEmpty() && !keyData.isEmpty())
        m_sslDetails->sslClientKeyData = QByteArray::fromBase64(keyData.toLatin1());
}

void MySQLRecentConnection::copyOwnFieldsTo(MySQLRecentConnection& target) const
{
    target.m_database = m_database;
    target.m_sslDetails = m_sslDetails;
    target.m_sessionPreferences = m_sessionPreferences;
    target.m_socketPath = m_socketPath;
    target.m_authenticationMethod = m_authenticationMethod;
}

SQLRecentConnectionPointer MySQLRecentConnection::copy() const
{
    auto copy = std::make_shared<MySQLRecentConnection>();
    copyBaseFieldsTo(*copy);
    copyOwnFieldsTo(*copy);
    return copy;
}

std::shared_ptr<MorrowDBC> MySQLRecentConnection::createDatabaseConnectionDetails() const
{
    std::shared_ptr<MorrowDBC> details = SQLRecentConnection::createDatabaseConnectionDetails();
    auto* mysql = dynamic_cast<MySQLDatabaseConnectionDetails*>(details.get());
    if (!mysql)
        return details;
    mysql->setDatabase(m_database.value_or(QString()));
    mysql->setSslDetails(m_sslDetails);
    mysql->setMySQLSessionPreferences(m_sessionPreferences);
    mysql->setSocketPath(m_socketPath);
    mysql->setAuthenticationMethod(m_authenticationMethod);
    return details;
}

std::shared_ptr<MySQLRecentConnection> MySQLRecentConnection::connectionFromDictionary(const QVariantMap& dictionary)
{
    auto connection = std::make_shared<MySQLRecentConnection>();
    connection->readSharedKeys(dictionary);
    connection->m_database = storedText(dictionary, databaseKey);
    const QVariant ssl = dictionary.value(sslDetailsKey);
    if (ssl.typeId() == QMetaType::QVariantMap)
        connection->m_sslDetails = MySQLSSLDetails::SSLDetailsFromDictionary(ssl.toMap());
    const QVariant session = dictionary.value(sessionPreferencesKey);
    if (session.typeId() == QMetaType::QVariantMap)
        connection->m_sessionPreferences = MySQLSessionPreferences::sessionPreferencesFromDictionary(session.toMap());
    if (dictionary.contains(authenticationMethodKey))
        connection->m_authenticationMethod = dictionary.value(authenticationMethodKey).toLongLong();
    connection->m_socketPath = storedText(dictionary, socketPathKey).value_or(QString());
    return connection;
}

std::shared_ptr<MySQLRecentConnection> MySQLRecentConnection::recentConnectionFromDBC(const MySQLDatabaseConnectionDetails& details)
{
    auto connection = std::make_shared<MySQLRecentConnection>();
    connection->setConnectionId(details.connectionId());
    connection->setAlias(details.alias());
    connection->setServerHost(details.host());
    connection->setUsername(details.username());
    connection->setPassword(details.password());
    connection->setServerPort(details.port());
    connection->setConnectionSessionParameters(details.connectionSessionPreferences());
    if (const std::shared_ptr<MorrowSSHTunnelModel> tunnel = details.sshTunnelModel())
        connection->setSshTunnelModel(tunnel->copy());
    connection->setReadOnly(details.readOnly() != 0);
    const QString database = details.database();
    if (!database.isEmpty())
        connection->m_database = database;
    connection->m_sslDetails = details.sslDetails();
    connection->m_sessionPreferences = details.mySQLSessionPreferences();
    connection->m_socketPath = details.socketPath();
    connection->m_authenticationMethod = details.authenticationMethod();
    return connection;
}

std::optional<QString> MySQLRecentConnection::JSONFromConnections(const SQLRecentConnectionList& connections, QBError* error)
{
    return connectionsToJSON(connections, error);
}

SQLRecentConnectionList MySQLRecentConnection::loadRecentConnectionsFromCloudKeychain(QBError* error)
{
    return SQLRecentConnection::loadRecentConnectionsFromCloudKeychain(recentConnectionClassReference(), error);
}

SQLRecentConnectionList MySQLRecentConnection::loadRecentConnectionsFromLocalKeychain(QBError* error)
{
    return MorrowRecentConnectionKeychainStore::loadRecentConnectionsFromLocalKeychain(listKey, recentConnectionClassReference(),
                                                                                      error);
}

bool MySQLRecentConnection::updateRecentConnection(const std::shared_ptr<MySQLRecentConnection>& connection, QBError* error)
{
    return SQLRecentConnection::updateRecentConnection(connection, error);
}

bool MySQLRecentConnection::removeConnectionById(const QString& connectionId, QBError* error)
{
    return SQLRecentConnection::removeConnectionById(recentConnectionClassReference(), connectionId, error);
}
