#include "Connection/PostgresRecentConnection.h"

#include "Connection/PostgresDatabaseConnectionDetails.h"
#include <MorrowCore/Client/MorrowConnectionHelper.h>
#include <MorrowCore/Connections/MorrowRecentConnectionKeychainStore.h>

#include <QHostAddress>

namespace {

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

MorrowRecentConnectionClass PostgresRecentConnection::recentConnectionClassReference()
{
    return classReference<PostgresRecentConnection, PostgresDatabaseConnectionDetails>();
}

bool PostgresRecentConnection::isSSLConfigured() const
{
    // A connection string of the user's says its own mode, which is not read here.
    return (m_sslDetails && m_sslDetails->isConfigured())
        || (!m_useUserSpecifiedConnectionString && PostgresSSLDetails::requiresTLS(m_sslDetails));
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
    takeOutNestedSecret(dictionary, secureDetails, sslDetailsKey, QStringLiteral("sslClientKeyData"), secureClientKeyDataKey);
    return dictionary;
}

void PostgresRecentConnection::setSecureDetails(const QVariantMap& secureDetails)
{
    SQLRecentConnection::setSecureDetails(secureDetails);
    if (const std::optional<QString> text = storedText(secureDetails, connectionStringKey))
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
    connection->m_database = storedText(dictionary, databaseKey);
    const QVariant ssl = dictionary.value(sslDetailsKey);
    if (ssl.typeId() == QMetaType::QVariantMap)
        connection->m_sslDetails = PostgresSSLDetails::SSLDetailsFromDictionary(ssl.toMap());
    connection->m_schemaGroupingType = dictionary.value(schemaGroupingTypeKey).toLongLong();
    connection->m_useUserSpecifiedConnectionString = dictionary.value(useConnectionStringKey).toBool();
    // Older entries keep the string here; newer ones in the secure details.
    connection->m_userSpecifiedConnectionString = storedText(dictionary, connectionStringKey);
    return connection;
}

std::shared_ptr<PostgresRecentConnection> PostgresRecentConnection::recentConnectionFromDBC(const PostgresDatabaseConnectionDetails& details)
{
    auto connection = std::make_shared<PostgresRecentConnection>();
    connection->readSharedFieldsFromDBC(details);
    const QString database = details.database();
    if (!database.isEmpty())
        connection->m_database = database;
    connection->m_sslDetails = details.sslDetails();
    connection->m_useUserSpecifiedConnectionString = details.useUserSpecifiedConnectionString();
    connection->m_userSpecifiedConnectionString = details.userSpecifiedConnectionString();
    return connection;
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
