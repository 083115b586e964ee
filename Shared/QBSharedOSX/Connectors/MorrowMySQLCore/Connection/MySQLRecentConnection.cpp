/*
 * Keeps the MySQL part of a saved connection and converts it between a stored dictionary and live
 * connection details. Reading and writing rely on the base class for the shared keys and add the
 * database, TLS, session, socket and authentication fields here. The TLS client key is split off
 * into the secure details when saving and has to be put back with setSecureDetails() after the
 * dictionary has been read. A new field must be added to the copy, to both dictionary directions
 * and to both conversions from and to details.
 */
#include "Connection/MySQLRecentConnection.h"

#include "Connection/MySQLDatabaseConnectionDetails.h"

MySQLRecentConnection::MySQLRecentConnection() = default;
MySQLRecentConnection::~MySQLRecentConnection() = default;

// Ties this class to the connection details class it belongs with.
MorrowRecentConnectionClass MySQLRecentConnection::recentConnectionClassReference()
{
    return classReference<MySQLRecentConnection, MySQLDatabaseConnectionDetails>();
}

bool MySQLRecentConnection::isSSLConfigured() const
{
    return m_sslDetails && m_sslDetails->isConfigured();
}

// Leaves out unset and empty values, so a missing key means "not set" when read back. The
// authentication method is written even when it is 0.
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
    // Runs after all keys are in, because secrets can be taken out of the dictionary only once
    // they are there; the nested key below needs the TLS map inserted above.
    takeOutSecureDetails(dictionary, secureDetails);
    // The private key travels as the passwords do: an export never carries it in clear.
    takeOutNestedSecret(dictionary, secureDetails, sslDetailsKey, QStringLiteral("sslClientKeyData"), secureClientKeyDataKey);
    return dictionary;
}

// Must follow the reading of the dictionary: without TLS details there is no place for the key and
// it is dropped. A key that is already present is kept and the secure one ignored.
void MySQLRecentConnection::setSecureDetails(const QVariantMap& secureDetails)
{
    SQLRecentConnection::setSecureDetails(secureDetails);
    const QString keyData = secureDetails.value(secureClientKeyDataKey).toString();
    // The key is stored as base64 text, which is plain ASCII, so toLatin1() loses nothing before
    // decoding.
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

// The base fields and this class's own fields are copied in two steps; leaving out either would
// give a half-filled connection.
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
    // The base method returns the general type. If it is null or belongs to another dialect, it is
    // passed on without the MySQL fields.
    auto* mysql = dynamic_cast<MySQLDatabaseConnectionDetails*>(details.get());
    if (!mysql)
        return details;
    // An unset database becomes an empty string here, and recentConnectionFromDBC() turns an empty
    // one back into unset, so a round trip keeps the meaning.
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
    // A missing key gives an invalid QVariant, and a value of another type is ignored, so in both
    // cases the details stay unset. The session preferences below follow the same rule.
    if (ssl.typeId() == QMetaType::QVariantMap)
        connection->m_sslDetails = MySQLSSLDetails::SSLDetailsFromDictionary(ssl.toMap());
    const QVariant session = dictionary.value(sessionPreferencesKey);
    if (session.typeId() == QMetaType::QVariantMap)
        connection->m_sessionPreferences = MySQLSessionPreferences::sessionPreferencesFromDictionary(session.toMap());
    // Without the key the member keeps its default; calling toLongLong() on a missing value would
    // force it to 0.
    if (dictionary.contains(authenticationMethodKey))
        connection->m_authenticationMethod = dictionary.value(authenticationMethodKey).toLongLong();
    connection->m_socketPath = storedText(dictionary, socketPathKey).value_or(QString());
    return connection;
}

// The reverse of createDatabaseConnectionDetails(): takes the current values from live details,
// including the TLS key data, which stays in memory until dictionaryRepresention() takes it out.
std::shared_ptr<MySQLRecentConnection> MySQLRecentConnection::recentConnectionFromDBC(const MySQLDatabaseConnectionDetails& details)
{
    auto connection = std::make_shared<MySQLRecentConnection>();
    connection->readSharedFieldsFromDBC(details);
    const QString database = details.database();
    if (!database.isEmpty())
        connection->m_database = database;
    connection->m_sslDetails = details.sslDetails();
    connection->m_sessionPreferences = details.mySQLSessionPreferences();
    connection->m_socketPath = details.socketPath();
    connection->m_authenticationMethod = details.authenticationMethod();
    return connection;
}
