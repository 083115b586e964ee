/*
 * Carries a saved connection between its stored forms, its copies and the details a login is made
 * from. Two stored forms exist: a keyed map for the JSON list and a binary archive of such a map.
 * Both readers build a fresh object, fill the shared fields through the base class and the SQL
 * Server fields directly, and fall back to defaults for missing keys. Optional members are written
 * only when set, so that an absent key can be read back as "not chosen". A new member has to be
 * added to the writers, the readers, the copy and the details by hand.
 */
#include "Connection/MSSQLRecentConnection.h"

#include "Connection/MSSQLDatabaseConnectionDetails.h"
#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>
#include <QBCore/Platform/QBUserDefaults.h>

#include <QDataStream>
#include <QIODevice>

namespace {

namespace Key = SQLRecentConnectionKey;

// One stream version for every archive, so a later Qt reads what this one wrote.
constexpr QDataStream::Version kMSSQLArchiveVersion = QDataStream::Qt_6_0;

// Gives the strings of a stored list in their order, duplicates included. Elements of another type
// are dropped rather than converted, so ["dbo", 7, "sys"] becomes ["dbo", "sys"]. A value that is
// no list gives an empty result.
QStringList mssqlTextList(const QVariant& value)
{
    QStringList names;
    for (const QVariant& name : value.toList()) {
        if (name.typeId() == QMetaType::QString)
            names.append(name.toString());
    }
    return names;
}

} // namespace

MSSQLRecentConnection::MSSQLRecentConnection() = default;
MSSQLRecentConnection::~MSSQLRecentConnection() = default;

MorrowRecentConnectionClass MSSQLRecentConnection::recentConnectionClassReference()
{
    return classReference<MSSQLRecentConnection, MSSQLDatabaseConnectionDetails>();
}

bool MSSQLRecentConnection::systemPreferenceSystemDatabasesEnabled()
{
    return QBUserDefaults::standardUserDefaults().boolForKey(systemDatabasesPreferenceKey);
}

// Starts from the shared keys and adds the SQL Server ones. Unset options are left out instead of
// being written as null, because the reader tests for the presence of a key.
QVariantMap MSSQLRecentConnection::dictionaryRepresention(QVariantMap* secureDetails) const
{
    QVariantMap dictionary = sharedDictionaryRepresention();
    // An empty name is left out just like an unset one, so this form does not keep the two apart;
    // the archive form does.
    if (m_database && !m_database->isEmpty())
        dictionary.insert(databaseKey, *m_database);
    dictionary.insert(authenticationTypeKey, m_authenticationType);
    // Any nonzero value is stored as 1, which is also what the reader makes of it.
    dictionary.insert(enableSystemDatabasesKey, m_enableSystemDatabases ? 1 : 0);
    dictionary.insert(hideDatabasesKey, m_hideDatabasesUserCannotAccess);
    dictionary.insert(encryptionLevelKey, m_encryptionLevel);
    dictionary.insert(enableTLSv1Key, m_enableTLSv1);
    // Three states survive: true, false and, by leaving out the key, no choice.
    if (m_useNTLMv2)
        dictionary.insert(useNTLMv2Key, *m_useNTLMv2);
    if (m_hiddenSchemas && !m_hiddenSchemas->isEmpty())
        dictionary.insert(hiddenSchemasKey, *m_hiddenSchemas);
    if (m_tdsVersion)
        dictionary.insert(tdsVersionKey, *m_tdsVersion);
    if (!m_trustedCAFile.isEmpty())
        dictionary.insert(trustedCAFileKey, m_trustedCAFile);
    // Comes last, when the map is complete. With a null secureDetails the returned map still holds
    // remembered passwords, so the caller has to keep it as a secret.
    takeOutSecureDetails(dictionary, secureDetails);
    return dictionary;
}

// Never returns null: missing keys leave the object with defaults. The shared keys are read first
// because the password check below looks at what they set.
std::shared_ptr<MSSQLRecentConnection> MSSQLRecentConnection::connectionFromDictionary(const QVariantMap& dictionary)
{
    auto connection = std::make_shared<MSSQLRecentConnection>();
    connection->readSharedKeys(dictionary);
    // A remembered password that is not stored reads as empty, as one not remembered does.
    if (!connection->password())
        connection->setPassword(QString());
    connection->m_database = storedText(dictionary, databaseKey);
    // A missing key gives an invalid variant, which converts to 0, the same value as the member's
    // default.
    connection->m_authenticationType = dictionary.value(authenticationTypeKey).toLongLong();
    // Presence is tested before the value, since a stored 0 is a choice and must win over the
    // preference. With the preference on, a stored 0 stays 0 and only an entry without the key
    // becomes 1.
    connection->m_enableSystemDatabases = dictionary.contains(enableSystemDatabasesKey)
        ? (dictionary.value(enableSystemDatabasesKey).toBool() ? 1 : 0)
        : (systemPreferenceSystemDatabasesEnabled() ? 1 : 0);
    connection->m_hideDatabasesUserCannotAccess = dictionary.value(hideDatabasesKey).toBool();
    // Without a stored level the login checks the server's certificate, and TLS 1.0 stays off.
    connection->m_encryptionLevel = dictionary.value(encryptionLevelKey).toULongLong();
    connection->m_enableTLSv1 = dictionary.value(enableTLSv1Key).toBool();
    if (dictionary.contains(useNTLMv2Key))
        connection->m_useNTLMv2 = dictionary.value(useNTLMv2Key).toBool();
    // The type test keeps the member unset for a missing key or a value that is no list. Without
    // it, both would turn into a set but empty list.
    if (dictionary.value(hiddenSchemasKey).typeId() == QMetaType::QVariantList
        || dictionary.value(hiddenSchemasKey).typeId() == QMetaType::QStringList)
        connection->m_hiddenSchemas = mssqlTextList(dictionary.value(hiddenSchemasKey));
    if (dictionary.contains(tdsVersionKey))
        connection->m_tdsVersion = dictionary.value(tdsVersionKey).toLongLong();
    connection->m_trustedCAFile = storedText(dictionary, trustedCAFileKey).value_or(QString());
    return connection;
}

// Collects the fields under the same keys as the dictionary form and writes the map as one binary
// value. Unlike that form, it has no separate place for secure details, so a remembered password
// is part of the returned bytes.
QByteArray MSSQLRecentConnection::archivedData() const
{
    QVariantMap archive;
    archive.insert(Key::connectionId, connectionId());
    if (alias())
        archive.insert(Key::alias, *alias());
    if (tabColorHex())
        archive.insert(Key::tabColorHex, *tabColorHex());
    archive.insert(Key::serverHost, serverHost());
    if (username())
        archive.insert(Key::username, *username());
    // Written even when the name is empty, so a set but empty name comes back as such.
    if (m_database)
        archive.insert(databaseKey, *m_database);
    archive.insert(Key::serverPort, serverPort());
    // An invalid date is left out; the reader then gets an invalid QDateTime again from the
    // missing key.
    if (connectionDate().isValid())
        archive.insert(Key::connectionDate, connectionDate());
    archive.insert(Key::connectionSessionParameters, connectionSessionParameters());
    archive.insert(Key::rememberPassword, rememberPassword());
    if (const std::shared_ptr<MorrowSSHTunnelModel> tunnel = sshTunnelModel())
        archive.insert(Key::sshTunnelDetails, MorrowSSHTunnelModel::dictionaryForSSHTunnelModel(*tunnel));
    // The key is always present, but its text is empty unless the password is to be remembered. A
    // password held only for the session therefore does not reach the bytes.
    archive.insert(Key::password, rememberPassword() ? password().value_or(QString()) : QString());
    archive.insert(authenticationTypeKey, m_authenticationType);
    archive.insert(enableSystemDatabasesKey, m_enableSystemDatabases != 0);
    archive.insert(hideDatabasesKey, m_hideDatabasesUserCannotAccess);
    archive.insert(encryptionLevelKey, m_encryptionLevel);
    archive.insert(enableTLSv1Key, m_enableTLSv1);
    if (m_tdsVersion)
        archive.insert(tdsVersionKey, *m_tdsVersion);
    if (m_useNTLMv2)
        archive.insert(useNTLMv2Key, *m_useNTLMv2);
    if (m_hiddenSchemas)
        archive.insert(hiddenSchemasKey, *m_hiddenSchemas);
    archive.insert(Key::readOnly, readOnly());
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    // Has to precede the write and match the version set in connectionFromArchivedData, as the
    // encoding of Qt types depends on it.
    stream.setVersion(kMSSQLArchiveVersion);
    stream << archive;
    return data;
}

std::shared_ptr<MSSQLRecentConnection> MSSQLRecentConnection::connectionFromArchivedData(const QByteArray& data)
{
    QDataStream stream(data);
    stream.setVersion(kMSSQLArchiveVersion);
    QVariantMap archive;
    stream >> archive;
    // Empty or cut-off input fails the status test, and extra bytes after the map fail the second
    // one. Either way the caller gets null and no half-filled connection.
    if (stream.status() != QDataStream::Ok || !stream.atEnd())
        return nullptr;
    auto connection = std::make_shared<MSSQLRecentConnection>();
    const QString id = storedText(archive, Key::connectionId).value_or(QString());
    // An archive without an id gets a newly created one, so the connection does not end up with an
    // empty id.
    connection->setConnectionId(id.isEmpty() ? createConnectionId() : id);
    connection->setAlias(storedText(archive, Key::alias));
    connection->setTabColorHex(storedText(archive, Key::tabColorHex));
    connection->setServerHost(storedText(archive, Key::serverHost).value_or(QString()));
    connection->setUsername(storedText(archive, Key::username));
    connection->m_database = storedText(archive, databaseKey);
    connection->setServerPort(archive.value(Key::serverPort).toULongLong());
    connection->setConnectionDate(archive.value(Key::connectionDate).toDateTime());
    connection->setConnectionSessionParameters(archive.value(Key::connectionSessionParameters).toMap());
    connection->setRememberPassword(archive.value(Key::rememberPassword).toBool());
    const QVariant tunnel = archive.value(Key::sshTunnelDetails);
    // Only a nested map is handed to the tunnel reader; a missing key or another type leaves the
    // tunnel model untouched.
    if (tunnel.typeId() == QMetaType::QVariantMap)
        connection->setSshTunnelModel(MorrowSSHTunnelModel::SSHTunnelModelFromDictionary(tunnel.toMap()));
    // Depends on the remember flag having been set above. When it is off, password text found in
    // the archive is ignored.
    connection->setPassword(connection->rememberPassword() ? storedText(archive, Key::password).value_or(QString()) : QString());
    if (archive.contains(authenticationTypeKey))
        connection->m_authenticationType = archive.value(authenticationTypeKey).toLongLong();
    connection->m_enableSystemDatabases = archive.contains(enableSystemDatabasesKey)
        ? (archive.value(enableSystemDatabasesKey).toBool() ? 1 : 0)
        : (systemPreferenceSystemDatabasesEnabled() ? 1 : 0);
    if (archive.contains(hideDatabasesKey))
        connection->m_hideDatabasesUserCannotAccess = archive.value(hideDatabasesKey).toBool();
    // As in the dictionary form: no stored level is the checked one.
    connection->m_encryptionLevel = archive.value(encryptionLevelKey).toULongLong();
    connection->m_enableTLSv1 = archive.value(enableTLSv1Key).toBool();
    if (archive.contains(tdsVersionKey))
        connection->m_tdsVersion = archive.value(tdsVersionKey).toLongLong();
    if (archive.contains(useNTLMv2Key))
        connection->m_useNTLMv2 = archive.value(useNTLMv2Key).toBool();
    // Here the presence of the key alone decides, so an archived empty list stays set and empty.
    if (archive.contains(hiddenSchemasKey))
        connection->m_hiddenSchemas = mssqlTextList(archive.value(hiddenSchemasKey));
    connection->setReadOnly(archive.value(Key::readOnly).toBool());
    return connection;
}

// Copies the members this class adds; the base fields are left to copyBaseFieldsTo. A member
// missing here would silently fall back to its default in each copy.
void MSSQLRecentConnection::copyOwnFieldsTo(MSSQLRecentConnection& target) const
{
    target.m_database = m_database;
    target.m_authenticationType = m_authenticationType;
    target.m_enableSystemDatabases = m_enableSystemDatabases;
    target.m_hideDatabasesUserCannotAccess = m_hideDatabasesUserCannotAccess;
    target.m_encryptionLevel = m_encryptionLevel;
    target.m_enableTLSv1 = m_enableTLSv1;
    target.m_tdsVersion = m_tdsVersion;
    target.m_useNTLMv2 = m_useNTLMv2;
    target.m_hiddenSchemas = m_hiddenSchemas;
    target.m_trustedCAFile = m_trustedCAFile;
}

SQLRecentConnectionPointer MSSQLRecentConnection::copy() const
{
    auto copy = std::make_shared<MSSQLRecentConnection>();
    copyBaseFieldsTo(*copy);
    copyOwnFieldsTo(*copy);
    return copy;
}

// The base class creates the object and fills the shared fields. If it yields null or another
// class, the cast fails and the result is passed on without the SQL Server options.
std::shared_ptr<MorrowDBC> MSSQLRecentConnection::createDatabaseConnectionDetails() const
{
    std::shared_ptr<MorrowDBC> details = SQLRecentConnection::createDatabaseConnectionDetails();
    auto* mssql = dynamic_cast<MSSQLDatabaseConnectionDetails*>(details.get());
    if (!mssql)
        return details;
    // An unset database becomes an empty string, as unset hidden schemas become an empty list. The
    // TDS version and NTLMv2 stay optional, so "not chosen" still reaches the details.
    mssql->setDatabase(m_database.value_or(QString()));
    mssql->setEnableSystemDatabases(m_enableSystemDatabases);
    mssql->setHideDatabasesUserCannotAccess(m_hideDatabasesUserCannotAccess);
    mssql->setEncryptionLevel(m_encryptionLevel);
    mssql->setEnableTLSv1(m_enableTLSv1);
    mssql->setTdsVersion(m_tdsVersion);
    mssql->setUseNTLMv2(m_useNTLMv2);
    mssql->setHiddenSchemas(m_hiddenSchemas.value_or(QStringList()));
    mssql->setAuthenticationType(m_authenticationType);
    mssql->setTrustedCAFile(m_trustedCAFile);
    return details;
}

// Takes the shared fields, the database and the login kind. The remaining members keep their
// defaults, so the system databases are off here whatever the preference says.
std::shared_ptr<MSSQLRecentConnection> MSSQLRecentConnection::recentConnectionFromDBC(const MSSQLDatabaseConnectionDetails& details)
{
    auto connection = std::make_shared<MSSQLRecentConnection>();
    connection->readSharedFieldsFromDBC(details);
    // An empty name in the details means no database, hence the member stays unset.
    const QString database = details.database();
    if (!database.isEmpty())
        connection->m_database = database;
    connection->m_authenticationType = details.authenticationType();
    return connection;
}
