/*
 * Converts an Oracle connection between its stored dictionary, the object in memory and the
 * details a client connects with. On each path the shared server fields are handled by base-class
 * code first and the Oracle values are added after it. Texts that are unset are left out of the
 * dictionary and turn into empty strings in the details. The schema grouping does not go through
 * the details here: MorrowConnectionHelper records it when a dictionary is loaded and is asked for
 * it when an entry is made from details. A new field has to be added to the writer, the reader,
 * the copy and both conversions, or its value is lost on the path that misses it.
 */
#include "Connection/OracleRecentConnection.h"

#include "Connection/OracleDatabaseConnectionDetails.h"
#include <MorrowCore/Client/MorrowConnectionHelper.h>

namespace {

// Leaves the key out when there is no value, so that an unset text and an empty one stay distinct
// in the stored dictionary.
void insertOracleText(QVariantMap& dictionary, const QString& key, const std::optional<QString>& value)
{
    if (value)
        dictionary.insert(key, *value);
}

} // namespace

OracleRecentConnection::OracleRecentConnection() = default;
OracleRecentConnection::~OracleRecentConnection() = default;

MorrowRecentConnectionClass OracleRecentConnection::recentConnectionClassReference()
{
    return classReference<OracleRecentConnection, OracleDatabaseConnectionDetails>();
}

std::optional<QString> OracleRecentConnection::stringForCopy() const
{
    // Building fresh details makes the string follow the current field values; nothing is cached
    // between calls.
    const std::shared_ptr<MorrowDBC> details = createDatabaseConnectionDetails();
    const auto* oracle = dynamic_cast<const OracleDatabaseConnectionDetails*>(details.get());
    // Details of another type give a present but empty string, not nullopt.
    return oracle ? oracle->connectionString() : QString();
}

QVariantMap OracleRecentConnection::dictionaryRepresention(QVariantMap* secureDetails) const
{
    QVariantMap dictionary = sharedDictionaryRepresention();
    dictionary.insert(schemaGroupingTypeKey, m_schemaGroupingType);
    dictionary.insert(isSIDKey, m_isSID);
    insertOracleText(dictionary, SIDKey, m_SID);
    dictionary.insert(databaseRoleKey, m_databaseRole);
    dictionary.insert(useConnectionStringKey, m_useUserSpecifiedConnectionString);
    insertOracleText(dictionary, connectionStringKey, m_userSpecifiedConnectionString);
    insertOracleText(dictionary, delimiterKey, m_userSpecifiedDelimiter);
    insertOracleText(dictionary, trustStoreWalletKey, m_trustStoreWallet);
    insertOracleText(dictionary, trustStorePasswordKey, m_trustStorePassword);
    // Has to come after all the inserts, because it can only move secrets that are already in the
    // dictionary. The trust-store password counts as one through secretKeys().
    takeOutSecureDetails(dictionary, secureDetails);
    return dictionary;
}

void OracleRecentConnection::setSecureDetails(const QVariantMap& secureDetails)
{
    SQLRecentConnection::setSecureDetails(secureDetails);
    // Secure details without this key leave the password already held as it is, instead of
    // clearing it.
    if (secureDetails.contains(trustStorePasswordKey))
        m_trustStorePassword = storedText(secureDetails, trustStorePasswordKey);
}

// A field missed here would keep its default in the copy, since copy() starts from a newly
// constructed object.
void OracleRecentConnection::copyOwnFieldsTo(OracleRecentConnection& target) const
{
    target.m_schemaGroupingType = m_schemaGroupingType;
    target.m_isSID = m_isSID;
    target.m_SID = m_SID;
    target.m_databaseRole = m_databaseRole;
    target.m_useUserSpecifiedConnectionString = m_useUserSpecifiedConnectionString;
    target.m_userSpecifiedConnectionString = m_userSpecifiedConnectionString;
    target.m_userSpecifiedDelimiter = m_userSpecifiedDelimiter;
    target.m_trustStoreWallet = m_trustStoreWallet;
    target.m_trustStorePassword = m_trustStorePassword;
}

SQLRecentConnectionPointer OracleRecentConnection::copy() const
{
    auto copy = std::make_shared<OracleRecentConnection>();
    copyBaseFieldsTo(*copy);
    copyOwnFieldsTo(*copy);
    return copy;
}

std::shared_ptr<MorrowDBC> OracleRecentConnection::createDatabaseConnectionDetails() const
{
    std::shared_ptr<MorrowDBC> details = SQLRecentConnection::createDatabaseConnectionDetails();
    auto* oracle = dynamic_cast<OracleDatabaseConnectionDetails*>(details.get());
    // Null details, or details of another type, go back as the base made them, without the Oracle
    // values.
    if (!oracle)
        return details;
    oracle->setIsSID(m_isSID);
    // The details get plain text, so an unset SID and an empty one look the same from here on. The
    // same holds for the other optional texts below.
    oracle->setSID(m_SID.value_or(QString()));
    oracle->setDatabaseRole(m_databaseRole);
    oracle->setUseUserSpecifiedConnectionString(m_useUserSpecifiedConnectionString);
    oracle->setUserSpecifiedConnectionString(m_userSpecifiedConnectionString.value_or(QString()));
    oracle->setUserSpecifiedDelimiter(m_userSpecifiedDelimiter.value_or(QString()));
    oracle->setTrustStoreWallet(m_trustStoreWallet.value_or(QString()));
    oracle->setTrustStorePassword(m_trustStorePassword.value_or(QString()));
    return details;
}

std::shared_ptr<OracleRecentConnection> OracleRecentConnection::connectionFromDictionary(const QVariantMap& dictionary)
{
    auto connection = std::make_shared<OracleRecentConnection>();
    connection->readSharedKeys(dictionary);
    // A remembered password that is not stored reads as empty, as one not remembered does.
    if (!connection->password())
        connection->setPassword(QString());
    // A missing key yields an invalid QVariant, which converts to 0 or false, the same as the
    // member defaults. An entry without a stored role therefore loads with role 0.
    connection->m_schemaGroupingType = dictionary.value(schemaGroupingTypeKey).toLongLong();
    connection->m_databaseRole = dictionary.value(databaseRoleKey).toLongLong();
    connection->m_isSID = dictionary.value(isSIDKey).toBool();
    connection->m_useUserSpecifiedConnectionString = dictionary.value(useConnectionStringKey).toBool();
    connection->m_SID = storedText(dictionary, SIDKey);
    connection->m_userSpecifiedConnectionString = storedText(dictionary, connectionStringKey);
    connection->m_userSpecifiedDelimiter = storedText(dictionary, delimiterKey);
    connection->m_trustStoreWallet = storedText(dictionary, trustStoreWalletKey);
    connection->m_trustStorePassword = storedText(dictionary, trustStorePasswordKey);
    // Covers both a missing and an empty delimiter: either becomes "/", while ";" is kept as
    // stored. It has to run after the delimiter has been read above.
    if (connection->m_userSpecifiedDelimiter.value_or(QString()).isEmpty())
        connection->m_userSpecifiedDelimiter = defaultDelimiter;
    // Every load reads its entries here: the tree finds each one's grouping by id.
    if (!connection->connectionId().isEmpty())
        MorrowConnectionHelper::sharedInstance().setGroupBySchemaType(connection->m_schemaGroupingType, connection->connectionId());
    return connection;
}

std::shared_ptr<OracleRecentConnection> OracleRecentConnection::recentConnectionFromDBC(const OracleDatabaseConnectionDetails& details)
{
    auto connection = std::make_shared<OracleRecentConnection>();
    connection->readSharedFieldsFromDBC(details);
    connection->m_isSID = details.isSID();
    connection->m_SID = details.SID();
    connection->m_databaseRole = details.databaseRole();
    connection->m_useUserSpecifiedConnectionString = details.useUserSpecifiedConnectionString();
    connection->m_userSpecifiedConnectionString = details.userSpecifiedConnectionString();
    const QString delimiter = details.userSpecifiedDelimiter();
    connection->m_userSpecifiedDelimiter = delimiter.isEmpty() ? defaultDelimiter : delimiter;
    // Empty trust-store values stay unset, so dictionaryRepresention() writes no key for them.
    if (!details.trustStoreWallet().isEmpty())
        connection->m_trustStoreWallet = details.trustStoreWallet();
    if (!details.trustStorePassword().isEmpty())
        connection->m_trustStorePassword = details.trustStorePassword();
    // This is the helper that connectionFromDictionary() fills, so a grouping recorded on loading
    // can find its way into the new entry.
    connection->m_schemaGroupingType = MorrowConnectionHelper::sharedInstance().groupBySchemaTypeForDBC(details);
    return connection;
}
