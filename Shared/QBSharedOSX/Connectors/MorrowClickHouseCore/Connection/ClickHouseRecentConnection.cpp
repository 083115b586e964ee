/*
 * Moves a saved connection between its three forms: the stored dictionary, the
 * ClickHouseRecentConnection object and the details a client connects with.
 * connectionFromDictionary and dictionaryRepresention are the two directions of storage;
 * recentConnectionFromDBC and createDatabaseConnectionDetails are the two directions to the
 * details. The base class handles the shared server fields, and the code here adds the TLS choice
 * and the CA file at each step. recentConnectionClassReference packs the static functions into one
 * record, which registration, keychain loading and removal pass on.
 */
#include "Connection/ClickHouseRecentConnection.h"

#include "Connection/ClickHouseDatabaseConnectionDetails.h"

#include <MorrowCore/Connections/MorrowLoadedClasses.h>
#include <MorrowCore/Connections/MorrowRecentConnectionKeychainStore.h>

ClickHouseRecentConnection::ClickHouseRecentConnection() = default;
ClickHouseRecentConnection::~ClickHouseRecentConnection() = default;

std::shared_ptr<MorrowDBC> ClickHouseRecentConnection::dbcClass()
{
    return std::make_shared<ClickHouseDatabaseConnectionDetails>();
}

MorrowRecentConnectionClass ClickHouseRecentConnection::recentConnectionClassReference()
{
    // The record stands in for a class object: code that holds it can create ClickHouse
    // connections and details without naming their types. Each call builds a new record, so
    // changing a returned one affects no other caller.
    MorrowRecentConnectionClass reference{className, []() -> std::optional<QString> { return connectionType(); }};
    reference.superclassName = QStringLiteral("SQLRecentConnection");
    reference.listKey = listKey;
    reference.connectionFromDictionary = [](const QVariantMap& dictionary) {
        return std::static_pointer_cast<SQLRecentConnectionProtocol>(connectionFromDictionary(dictionary));
    };
    // Details of another connector fail the cast and give nullptr, so a caller has to check the
    // result.
    reference.recentConnectionFromDBC = [](const MorrowDBC& details) -> std::shared_ptr<SQLRecentConnectionProtocol> {
        const auto* clickHouse = dynamic_cast<const ClickHouseDatabaseConnectionDetails*>(&details);
        return clickHouse ? recentConnectionFromDBC(*clickHouse) : nullptr;
    };
    reference.dbcClass = &ClickHouseRecentConnection::dbcClass;
    return reference;
}

void ClickHouseRecentConnection::registerRecentConnectionClass()
{
    MorrowLoadedClasses::registerRecentConnectionClass(recentConnectionClassReference());
}

MorrowRecentConnectionClass ClickHouseRecentConnection::recentConnectionClass() const
{
    return recentConnectionClassReference();
}

QString ClickHouseRecentConnection::hostDisplay() const
{
    // An alias made of spaces is not empty and is shown as it stands; nothing is trimmed here.
    const std::optional<QString> alias = this->alias();
    if (alias && !alias->isEmpty())
        return *alias;
    const QString host = serverHost();
    return host.isEmpty() ? QStringLiteral("ClickHouse") : host;
}

SQLRecentConnectionPointer ClickHouseRecentConnection::copy() const
{
    auto copy = std::make_shared<ClickHouseRecentConnection>();
    copyBaseFieldsTo(*copy);
    // The members this class adds are copied by hand after the base fields. A new member needs a
    // line here and also in dictionaryRepresention, connectionFromDictionary,
    // recentConnectionFromDBC and createDatabaseConnectionDetails, or it is lost on that path.
    copy->m_useTLS = m_useTLS;
    copy->m_caFile = m_caFile;
    return copy;
}

QVariantMap ClickHouseRecentConnection::dictionaryRepresention(QVariantMap* secureDetails) const
{
    QVariantMap dictionary = sharedDictionaryRepresention();
    // An unset choice writes no key, so all three states survive storage. Writing "off" for it
    // would turn TLS off for remote hosts at the next load.
    if (m_useTLS)
        dictionary.insert(useTLSKey, *m_useTLS ? QStringLiteral("on") : QStringLiteral("off"));
    if (!m_caFile.isEmpty())
        dictionary.insert(caFileKey, m_caFile);
    takeOutSecureDetails(dictionary, secureDetails);
    return dictionary;
}

std::shared_ptr<ClickHouseRecentConnection> ClickHouseRecentConnection::connectionFromDictionary(const QVariantMap& dictionary)
{
    auto connection = std::make_shared<ClickHouseRecentConnection>();
    // The shared keys: identifier (a new one when absent), host, user, alias,
    // "serverPort" (0 when absent, which connects to 9000), "rememberPassword".
    connection->readSharedKeys(dictionary);
    if (connection->connectionId().isEmpty())
        connection->setConnectionId(createConnectionId());
    if (!connection->password())
        connection->setPassword(QString());
    // "on"/"off" as the window writes them; a stored truth value too.
    const QVariant tls = dictionary.value(useTLSKey);
    const QString tlsText = tls.toString().toLower();
    // A stored true reads as "true", a number 1 as "1" and "ON" as "on". A missing key or an
    // unknown text such as "yes" matches neither branch and leaves the choice unset, so the host
    // decides later.
    if (tlsText == u"on" || tlsText == u"true" || tlsText == u"1")
        connection->m_useTLS = true;
    else if (tlsText == u"off" || tlsText == u"false" || tlsText == u"0")
        connection->m_useTLS = false;
    connection->m_caFile = dictionary.value(caFileKey).toString();
    return connection;
}

std::shared_ptr<ClickHouseRecentConnection>
ClickHouseRecentConnection::recentConnectionFromDBC(const ClickHouseDatabaseConnectionDetails& details)
{
    auto connection = std::make_shared<ClickHouseRecentConnection>();
    const QString id = details.connectionId();
    // Existing details keep their id, so the saved entry can still be found by it; only details
    // without one get a new id. The database is not carried over: details opened on "sales" come
    // back from here as "default".
    connection->setConnectionId(id.isEmpty() ? createConnectionId() : id);
    connection->setServerHost(details.host());
    connection->setServerPort(details.port());
    connection->setUsername(details.username());
    connection->setPassword(details.password());
    // Takes the user's choice, not usesTLS: storing the resolved value would freeze a localhost
    // connection at off even after its host is changed.
    connection->m_useTLS = details.useTLS();
    connection->m_caFile = details.trustedCAFile();
    return connection;
}

std::shared_ptr<MorrowDBC> ClickHouseRecentConnection::createDatabaseConnectionDetails() const
{
    std::shared_ptr<MorrowDBC> details = SQLRecentConnection::createDatabaseConnectionDetails();
    // The base returns the details by their general type, and the cast reaches the two setters
    // that belong to ClickHouse details. The choice is passed on unresolved, so usesTLS still
    // weighs it against the host.
    if (auto* clickHouse = dynamic_cast<ClickHouseDatabaseConnectionDetails*>(details.get())) {
        clickHouse->setUseTLS(m_useTLS);
        clickHouse->setTrustedCAFile(m_caFile);
    }
    // The database the server opens, named: the metadata store, the
    // completion cache and the tabs then agree on it.
    details->setDatabase(QStringLiteral("default"));
    return details;
}

SQLRecentConnectionList ClickHouseRecentConnection::loadRecentConnectionsFromCloudKeychain(QBError*)
{
    // The list is empty and the error is left untouched, so a caller cannot take this for a failed
    // load.
    return {};
}

SQLRecentConnectionList ClickHouseRecentConnection::loadRecentConnectionsFromLocalKeychain(QBError* error)
{
    return MorrowRecentConnectionKeychainStore::loadRecentConnectionsFromLocalKeychain(
        listKey, recentConnectionClassReference(), error);
}

bool ClickHouseRecentConnection::updateRecentConnection(const std::shared_ptr<ClickHouseRecentConnection>& connection,
                                                        QBError* error)
{
    // The parameter type admits ClickHouse connections only; the result and the error come from
    // the base class.
    return SQLRecentConnection::updateRecentConnection(connection, error);
}

bool ClickHouseRecentConnection::removeConnectionById(const QString& connectionId, QBError* error)
{
    // An id alone does not tell which connector it belongs to, so the class record, with its list
    // key, goes along.
    return SQLRecentConnection::removeConnectionById(recentConnectionClassReference(), connectionId, error);
}
