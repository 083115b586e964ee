/*
 * Converts a saved Snowflake connection to and from a dictionary, and to and from live connection
 * details. In each direction the base class handles the shared server fields and the code here
 * adds the database, warehouse, role and extra parameters. A new field therefore has to go into
 * copy() and into all four conversions, or it is lost on one of the paths. The static load and
 * remove calls pass the base this class's reference, which names the class to work on.
 */
#include "Connection/SnowflakeRecentConnection.h"

#include "Connection/SnowflakeDatabaseConnectionDetails.h"

#include <MorrowCore/Connections/MorrowLoadedClasses.h>

namespace {

// These are the names inside stored entries, so renaming one leaves the values already saved under
// the old name unread.
const QString kDatabaseKey = QStringLiteral("database");
const QString kWarehouseKey = QStringLiteral("warehouse");
const QString kRoleKey = QStringLiteral("role");
const QString kExtraParametersKey = QStringLiteral("extraParameters");
// An entry inside the extra parameters, not a top-level key like those above.
const QString kPasscodeKey = QStringLiteral("Passcode");

} // namespace

SnowflakeRecentConnection::SnowflakeRecentConnection() = default;
SnowflakeRecentConnection::~SnowflakeRecentConnection() = default;

MorrowRecentConnectionClass SnowflakeRecentConnection::recentConnectionClassReference()
{
    // Pairs this class with its connection details class; createDatabaseConnectionDetails() below
    // casts to that same type.
    return classReference<SnowflakeRecentConnection, SnowflakeDatabaseConnectionDetails>();
}

void SnowflakeRecentConnection::registerRecentConnectionClass()
{
    MorrowLoadedClasses::registerRecentConnectionClass(recentConnectionClassReference());
}

MorrowRecentConnectionClass SnowflakeRecentConnection::recentConnectionClass() const
{
    return recentConnectionClassReference();
}

SQLRecentConnectionPointer SnowflakeRecentConnection::copy() const
{
    auto copy = std::make_shared<SnowflakeRecentConnection>();
    copyBaseFieldsTo(*copy);
    copy->m_database = m_database;
    copy->m_warehouse = m_warehouse;
    copy->m_extraParameters = m_extraParameters;
    copy->m_role = m_role;
    return copy;
}

QVariantMap SnowflakeRecentConnection::dictionaryRepresention(QVariantMap* secureDetails) const
{
    QVariantMap dictionary = sharedDictionaryRepresention();
    // An unset and an empty value both leave the key out, so the two can't be told apart once
    // saved.
    if (m_database && !m_database->isEmpty())
        dictionary.insert(kDatabaseKey, *m_database);
    if (m_warehouse && !m_warehouse->isEmpty())
        dictionary.insert(kWarehouseKey, *m_warehouse);
    // A passcode is good for one login: it is sent, never stored or exported.
    QVariantMap extra = m_extraParameters;
    // Only the local map loses the passcode; the member keeps it for
    // createDatabaseConnectionDetails(). With "Passcode" and "Authenticator" set, only the second
    // is written; with "Passcode" alone, the map ends up empty and the whole key is left out.
    extra.remove(kPasscodeKey);
    if (!extra.isEmpty())
        dictionary.insert(kExtraParametersKey, extra);
    if (m_role && !m_role->isEmpty())
        dictionary.insert(kRoleKey, *m_role);
    // Runs last, so that it works on the complete dictionary, Snowflake's own keys included.
    takeOutSecureDetails(dictionary, secureDetails);
    return dictionary;
}

std::shared_ptr<MorrowDBC> SnowflakeRecentConnection::createDatabaseConnectionDetails() const
{
    const auto details = SQLRecentConnection::createDatabaseConnectionDetails();
    // Details of another type, or none, skip the block and are returned as the base made them.
    if (auto* snowflake = dynamic_cast<SnowflakeDatabaseConnectionDetails*>(details.get())) {
        snowflake->setDatabase(m_database.value_or(QString()));
        snowflake->setWarehouse(m_warehouse.value_or(QString()));
        snowflake->setExtraParameters(m_extraParameters);
        snowflake->setRole(m_role.value_or(QString()));
    }
    return details;
}

std::shared_ptr<SnowflakeRecentConnection> SnowflakeRecentConnection::connectionFromDictionary(const QVariantMap& dictionary)
{
    auto connection = std::make_shared<SnowflakeRecentConnection>();
    // The shared keys: "serverPort" 0 when absent, the password only when remembered.
    connection->readSharedKeys(dictionary);
    // An entry without an id gets a new one here; removeConnectionById() finds entries by id.
    if (connection->connectionId().isEmpty())
        connection->setConnectionId(createConnectionId());
    connection->m_database = storedText(dictionary, kDatabaseKey);
    connection->m_warehouse = storedText(dictionary, kWarehouseKey);
    connection->m_role = storedText(dictionary, kRoleKey);
    // A missing key gives an empty map, not an error.
    connection->m_extraParameters = dictionary.value(kExtraParametersKey).toMap();
    return connection;
}

std::shared_ptr<SnowflakeRecentConnection>
SnowflakeRecentConnection::recentConnectionFromDBC(const SnowflakeDatabaseConnectionDetails& details)
{
    auto connection = std::make_shared<SnowflakeRecentConnection>();
    connection->readSharedFieldsFromDBC(details);
    if (connection->connectionId().isEmpty())
        connection->setConnectionId(createConnectionId());
    // The details hold plain strings, so these optionals are set even when the text is empty;
    // dictionaryRepresention() drops the empty ones.
    connection->m_database = details.database();
    connection->m_warehouse = details.warehouse();
    connection->m_extraParameters = details.extraParameters();
    connection->m_role = details.role();
    return connection;
}

SQLRecentConnectionList SnowflakeRecentConnection::loadRecentConnectionsFromCloudKeychain(QBError* error)
{
    return SQLRecentConnection::loadRecentConnectionsFromCloudKeychain(recentConnectionClassReference(), error);
}

SQLRecentConnectionList SnowflakeRecentConnection::loadRecentConnectionsFromLocalKeychain(QBError* error)
{
    return SQLRecentConnection::loadRecentConnectionsFromLocalKeychain(recentConnectionClassReference(), error);
}

bool SnowflakeRecentConnection::updateRecentConnection(const std::shared_ptr<SnowflakeRecentConnection>& connection,
                                                       QBError* error)
{
    // Needs no class reference, unlike the loads and the removal, which have no object whose
    // recentConnectionClass() could be asked.
    return SQLRecentConnection::updateRecentConnection(connection, error);
}

bool SnowflakeRecentConnection::removeConnectionById(const QString& connectionId, QBError* error)
{
    return SQLRecentConnection::removeConnectionById(recentConnectionClassReference(), connectionId, error);
}
