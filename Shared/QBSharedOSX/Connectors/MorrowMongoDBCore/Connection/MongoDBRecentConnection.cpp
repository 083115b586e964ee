/*
 * Converts a saved MongoDB connection to and from its other forms: a dictionary for storage, live
 * connection details, and a copy. connectionFromDictionary and recentConnectionFromDBC build a
 * record; dictionaryRepresention, createDatabaseConnectionDetails and copy write one out. In each
 * of them base class code handles the shared server fields and the code here adds the SRV flag,
 * the authentication source and the database, so a new field has to be added to all five.
 */
#include "Connection/MongoDBRecentConnection.h"

#include "Connection/MongoDBDatabaseConnectionDetails.h"

MongoDBRecentConnection::MongoDBRecentConnection() = default;
MongoDBRecentConnection::~MongoDBRecentConnection() = default;

MorrowRecentConnectionClass MongoDBRecentConnection::recentConnectionClassReference()
{
    return classReference<MongoDBRecentConnection, MongoDBDatabaseConnectionDetails>();
}

SQLRecentConnectionPointer MongoDBRecentConnection::copy() const
{
    auto copy = std::make_shared<MongoDBRecentConnection>();
    copyBaseFieldsTo(*copy);
    copy->m_useSVR = m_useSVR;
    copy->m_authenticationSource = m_authenticationSource;
    copy->m_database = m_database;
    return copy;
}

QVariantMap MongoDBRecentConnection::dictionaryRepresention(QVariantMap* secureDetails) const
{
    QVariantMap dictionary = sharedDictionaryRepresention();
    dictionary.insert(useSVRKey, m_useSVR);
    // An empty text is left out just like an unset one.
    if (m_authenticationSource && !m_authenticationSource->isEmpty())
        dictionary.insert(authenticationSourceKey, *m_authenticationSource);
    if (m_database && !m_database->isEmpty())
        dictionary.insert(databaseKey, *m_database);
    // Comes after every insert, so it works on the complete dictionary; secureDetails is null when
    // the caller uses the default argument.
    takeOutSecureDetails(dictionary, secureDetails);
    return dictionary;
}

std::shared_ptr<MorrowDBC> MongoDBRecentConnection::createDatabaseConnectionDetails() const
{
    std::shared_ptr<MorrowDBC> details = SQLRecentConnection::createDatabaseConnectionDetails();
    // The base class hands back the general type and the cast reaches the MongoDB setters; details
    // of another type, or null, are returned as they came.
    if (auto* mongo = dynamic_cast<MongoDBDatabaseConnectionDetails*>(details.get())) {
        mongo->setUseSRV(m_useSVR);
        mongo->setAuthenticationSource(m_authenticationSource.value_or(QString()));
        mongo->setDatabase(m_database.value_or(QString()));
    }
    return details;
}

std::shared_ptr<MongoDBRecentConnection> MongoDBRecentConnection::connectionFromDictionary(const QVariantMap& dictionary)
{
    auto connection = std::make_shared<MongoDBRecentConnection>();
    connection->readSharedKeys(dictionary);
    // An id is made only when the dictionary brought none, so a stored record keeps its own.
    if (connection->connectionId().isEmpty())
        connection->setConnectionId(createConnectionId());
    if (!connection->password())
        connection->setPassword(QString());
    // A missing key gives an invalid QVariant, whose toBool is false: such a record reads as not
    // SRV.
    connection->m_useSVR = dictionary.value(useSVRKey).toBool();
    connection->m_authenticationSource = storedText(dictionary, authenticationSourceKey);
    connection->m_database = storedText(dictionary, databaseKey);
    return connection;
}

std::shared_ptr<MongoDBRecentConnection>
MongoDBRecentConnection::recentConnectionFromDBC(const MongoDBDatabaseConnectionDetails& details)
{
    auto connection = std::make_shared<MongoDBRecentConnection>();
    connection->readSharedFieldsFromDBC(details);
    if (connection->connectionId().isEmpty())
        connection->setConnectionId(createConnectionId());
    connection->m_useSVR = details.useSRV();
    connection->m_authenticationSource = details.authenticationSource();
    connection->m_database = details.database();
    return connection;
}
