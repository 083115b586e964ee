#include "Connection/PostgresRecentConnection.h"

#include "Connection/PostgresDatabaseConnectionDetails.h"
#include <MorrowCore/Client/MorrowConnectionHelper.h>
#include <MorrowCore/Connections/MorrowLoadedClasses.h>
#include <MorrowCore/Connections/MorrowRecentConnectionKeychainStore.h>
#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>

#include <QHostAddress>

namespace {

const QString kPostgresClientKeyDataKey = QStringLiteral("sslClientKeyData");

std::optional<QString> postgresStoredText(const QVariantMap& dictionary, const QString& key)
{
    const QVariant value = dictionary.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

SQLRecentConnectionList registerGroupings(const SQLRecentConnectionList& connections)
{
    for (const SQLRecentConnectionPointer& connection : connections) {
        if (const auto* postgres = dynamic_cast<const PostgresRecentConnection*>(connection.get()))
            MorrowConnectionHelper::sharedInstance().setGroupBySchemaType(postgres->schemaGroupingType(), postgres->connectionId());
    }
    return connections;
}

} // namespace

PostgresRecentConnection::PostgresRecentConnection() = default;
PostgresRecentConnection::~PostgresRecentConnection() = default;

std::shared_ptr<MorrowDBC> PostgresRecentConnection::dbcClass()
{
    return std::make_shared<PostgresDatabaseConnectionDetails>();
}

MorrowRecentConnectionClass PostgresRecentConnection::recentConnectionClassReference()
{
    MorrowRecentConnectionClass reference{className, []() -> std::optional<QString> { return connectionType(); }};
    reference.superclassName = QStringLiteral("SQLRecentConnection");
    reference.listKey = listKey;
    reference.connectionFromDictionary = [](const QVariantMap& dictionary) {
        return std::static_pointer_cast<SQLRecentConnectionProtocol>(connectionFromDictionary(dictionary));
    };
    reference.recentConnectionFromDBC = [](const MorrowDBC& details) -> std::shared_ptr<SQLRecentConnectionProtocol> {
        const auto* postgres = dynamic_cast<const PostgresDatabaseConnectionDetails*>(&details);
        return postgres ? recentConnectionFromDBC(*postgres) : nullptr;
    };
    reference.dbcClass = &PostgresRecentConnection::dbcClass;
    return reference;
}

void PostgresRecentConnection::registerRecentConnectionClass()
{
    MorrowLoadedClasses::registerRecentConnectionClass(recentConnectionClassReference());
}

MorrowRecentConnectionClass PostgresRecentConnection::recentConnectionClass() const
{
    return recentConnectionClassReference();
}

QString PostgresRecentConnection::hostDisplay() const
{
    const std::optional<QString> alias = this->alias();
    return alias && !alias->isEmpty() ? *alias : serverHost();
}

bool PostgresRecentConnection::isSSLConfigured() const
{
    return m_sslDetails && m_sslDetails->isConfigured();
}

std::optional<QString> PostgresRecentConnection::stringForCopy() const
{
    const std::shared_ptr<MorrowDBC> details = createDatabaseConnectionDetails();
    const auto* postgres = dynamic_cast<const PostgresDatabaseConnectionDetails*>(details.get());
    return postgres ? copyTextForDetails(*postgres) : QString();
}

QString PostgresRecentConnection::copyTextForDetails(const PostgresDatabaseConnectionDetails& details)
{
    QString text = QStringLiteral("postgresql://");
    const QString user = details.username();
    if (!user.isEmpty())
        text += QString::fromLatin1(QUrl::toPercentEncoding(user));
    text += u'@';
    QString host = details.host();
    // A bare IPv6 address would run into the port's colon.
    if (host.contains(u':') && !host.startsWith(u'[') && !QHostAddress(host).isNull())
        host = u'[' + host + u']';
    text += host;
    const quint64 port = details.port();
    if (port != 0 && port != details.defaultPort())
        text += u':' + QString::number(port);
    const QString database = details.database();
    if (!database.isEmpty())
        text += u'/' + QString::fromLatin1(QUrl::toPercentEncoding(database));
    return text;
}

QVariantMap PostgresRecentConnection::dictionaryRepresention(QVariantMap* secureDetails) const
{
    QVariantMap dictionary = sharedDictionaryRepresention();
    dictionary.insert(schemaGroupingTypeKey, m_schemaGroupingType);
    if (m_database && !m_database->isEmpty())
        dictionary.insert(databaseKey, *m_database);
    if (m_sslDetails)
        dictionary.insert(sslDetailsKey, PostgresSSLDetails::dictionaryForSSLDetails(*m_sslDetails));
    dictionary.insert(useConnectionStringKey, m_useUserSpecifiedConnectionString);
    if (m_userSpecifiedConnectionString)
        dictionary.insert(connectionStringKey, *m_userSpecifiedConnectionString);
    takeOutSecureDetails(dictionary, secureDetails);
    // The private key travels as the passwords do: an export never carries it in clear.
    if (secureDetails && dictionary.contains(sslDetailsKey)) {
        QVariantMap ssl = dictionary.value(sslDetailsKey).toMap();
        const QVariant keyData = ssl.take(kPostgresClientKeyDataKey);
        dictionary.insert(sslDetailsKey, ssl);
        if (keyData.isValid())
            secureDetails->insert(secureClientKeyDataKey, keyData);
    }
    return dictionary;
}

void PostgresRecentConnection::setSecureDetails(const QVariantMap& secureDetails)
{
    SQLRecentConnection::setSecureDetails(secureDetails);
    if (const std::optional<QString> text = postgresStoredText(secureDetails, connectionStringKey))
        m_userSpecifiedConnectionString = text;
    const QString keyData = secureDetails.value(secureClientKeyDataKey).toString();
    if (m_sslDetails && !m_sslDetails->data(PostgresSSLDetails::File::ClientKey) && !keyData.isEmpty())
        m_sslDetails->setData(PostgresSSLDetails::File::ClientKey, QByteArray::fromBase64(keyData.toLatin1()));
}

void PostgresRecentConnection::copyOwnFieldsTo(PostgresRecentConnection& target) const
{
    target.m_database = m_database;
    target.m_sslDetails = m_sslDetails;
    target.m_schemaGroupingType = m_schemaGroupingType;
    target.m_useUserSpecifiedConnectionString = m_useUserSpecifiedConnectionString;
    target.m_userSpecifiedConnectionString = m_userSpecifiedConnectionString;
}

SQLRecentConnectionPointer PostgresRecentConnection::copy() const
{
    auto copy = std::make_shared<PostgresRecentConnection>();
    copyBaseFieldsTo(*copy);
    copyOwnFieldsTo(*copy);
    return copy;
}

std::shared_ptr<MorrowDBC> PostgresRecentConnection::createDatabaseConnectionDetails() const
{
    std::shared_ptr<MorrowDBC> details = SQLRecentConnection::createDatabaseConnectionDetails();
    auto* postgres = dynamic_cast<PostgresDatabaseConnectionDetails*>(details.get());
    if (!postgres)
        return details;
    postgres->setDatabase(m_database.value_or(QString()));
    postgres->setSslDetails(m_sslDetails);
    postgres->setUseUserSpecifiedConnectionString(m_useUserSpecifiedConnectionString);
    postgres->setUserSpecifiedConnectionString(m_userSpecifiedConnectionString.value_or(QString()));
    return details;
}

std::shared_ptr<PostgresRecentConnection> PostgresRecentConnection::connectionFromDictionary(const QVariantMap& dictionary)
{
    auto connection = std::make_shared<PostgresRecentConnection>();
    connection->readSharedKeys(dictionary);
    // Whatever was or was not remembered, a read connection has a password text.
    if (!connection->password())
        connection->setPassword(QString());
    connection->m_database = postgresStoredText(dictionary, databaseKey);
    const QVariant ssl = dictionary.value(sslDetailsKey);
    if (ssl.typeId() == QMetaType::QVariantMap)
        connection->m_sslDetails = PostgresSSLDetails::SSLDetailsFromDictionary(ssl.toMap());
    connection->m_schemaGroupingType = dictionary.value(schemaGroupingTypeKey).toLongLong();
    connection->m_useUserSpecifiedConnectionString = dictionary.value(useConnectionStringKey).toBool();
    // Older entries keep the string here; newer ones in the secure details.
    connection->m_userSpecifiedConnectionString = postgresStoredText(dictionary, connectionStringKey);
    return connection;
}

std::shared_ptr<PostgresRecentConnection> PostgresRecentConnection::recentConnectionFromDBC(const PostgresDatabaseConnectionDetails& details)
{
    auto connection = std::make_shared<PostgresRecentConnection>();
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
    connection->m_useUserSpecifiedConnectionString = details.useUserSpecifiedConnectionString();
    connection->m_userSpecifiedConnectionString = details.userSpecifiedConnectionString();
    return connection;
}

std::optional<QString> PostgresRecentConnection::JSONFromConnections(const SQLRecentConnectionList& connections, QBError* error)
{
    return connectionsToJSON(connections, error);
}

SQLRecentConnectionList PostgresRecentConnection::loadRecentConnectionsFromCloudKeychain(QBError* error)
{
    return registerGroupings(SQLRecentConnection::loadRecentConnectionsFromCloudKeychain(recentConnectionClassReference(), error));
}

SQLRecentConnectionList PostgresRecentConnection::loadRecentConnectionsFromLocalKeychain(QBError* error)
{
    return registerGroupings(
        MorrowRecentConnectionKeychainStore::loadRecentConnectionsFromLocalKeychain(listKey, recentConnectionClassReference(), error));
}

bool PostgresRecentConnection::updateRecentConnection(const std::shared_ptr<PostgresRecentConnection>& connection, QBError* error)
{
    return SQLRecentConnection::updateRecentConnection(connection, error);
}

bool PostgresRecentConnection::removeConnectionById(const QString& connectionId, QBError* error)
{
    return SQLRecentConnection::removeConnectionById(recentConnectionClassReference(), connectionId, error);
}
