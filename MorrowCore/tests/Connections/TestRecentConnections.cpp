#include "TestRecentConnections.h"

#include "Connections/MorrowConnectionPersistance.h"
#include "Connections/MorrowLoadedClasses.h"

namespace ConnectionsTest {

namespace {

// Ties each registered name to the same pair of C++ types, so the entries differ just in their
// names, type and list key.
MorrowRecentConnectionClass testClass(const QString& className, const QString& superclassName, const QString& type,
                                      const QString& listKey)
{
    return MorrowTest::testConnectionClass<TestRecentConnection, TestDetails>(className, superclassName, type, listKey);
}

} // namespace

TestRecentConnection::TestRecentConnection(QString className)
    : m_className(std::move(className))
{
}

MorrowRecentConnectionClass TestRecentConnection::recentConnectionClass() const
{
    // Looks the class up anew on each call; value() throws if the name was not registered.
    return MorrowLoadedClasses::recentConnectionClassNamed(m_className).value();
}

QString TestRecentConnection::hostDisplay() const
{
    return serverHost();
}

QVariantMap TestRecentConnection::dictionaryRepresention(QVariantMap* secureDetails) const
{
    // Secure details are taken out last, once this class has added its own password, so that the
    // client key password can be moved as well. Empty fields are left out, which loses nothing
    // because fromDictionary reads a missing key as empty text.
    QVariantMap dictionary = sharedDictionaryRepresention();
    if (!database.isEmpty())
        dictionary.insert(QStringLiteral("database"), database);
    if (!clientKeyPassword.isEmpty())
        dictionary.insert(QStringLiteral("clientKeyPassword"), clientKeyPassword);
    takeOutSecureDetails(dictionary, secureDetails);
    return dictionary;
}

void TestRecentConnection::setSecureDetails(const QVariantMap& secureDetails)
{
    SQLRecentConnection::setSecureDetails(secureDetails);
    // A missing entry leaves the present value untouched, while an entry with empty text clears
    // it.
    if (secureDetails.contains(QStringLiteral("clientKeyPassword")))
        clientKeyPassword = secureDetails.value(QStringLiteral("clientKeyPassword")).toString();
}

SQLRecentConnectionPointer TestRecentConnection::copy() const
{
    auto copy = std::make_shared<TestRecentConnection>(m_className);
    // The base class copies its own fields, and those of this class follow by hand. A new field
    // here also needs a line in dictionaryRepresention and in fromDictionary.
    copyBaseFieldsTo(*copy);
    copy->database = database;
    copy->clientKeyPassword = clientKeyPassword;
    return copy;
}

std::optional<QUrl> TestRecentConnection::localFileURL() const
{
    // The database field doubles as the file path for file-based connections; the others have no
    // local file.
    if (!isFileBasedConnection())
        return std::nullopt;
    return QUrl::fromLocalFile(database);
}

// Builds the connection directly, without the registered factory, so a test can name the class
// itself. The shared keys go through the base class reader, which applies the remember flag to the
// password.
std::shared_ptr<TestRecentConnection> TestRecentConnection::fromDictionary(const QString& className, const QVariantMap& dictionary)
{
    auto connection = std::make_shared<TestRecentConnection>(className);
    connection->readSharedKeys(dictionary);
    connection->database = dictionary.value(QStringLiteral("database")).toString();
    connection->clientKeyPassword = dictionary.value(QStringLiteral("clientKeyPassword")).toString();
    return connection;
}

void registerTestClasses()
{
    MorrowLoadedClasses::registerRecentConnectionClass(testClass(QStringLiteral("MySQLRecentConnection"),
                                                                 QStringLiteral("SQLRecentConnection"), QStringLiteral("MySQL"),
                                                                 QStringLiteral("MySQLRecentConnections")));
    // Shares type and list key with the entry above but names it as its superclass, giving the
    // tests a platform variant that must not be listed.
    MorrowLoadedClasses::registerRecentConnectionClass(testClass(QStringLiteral("MySQLRecentConnection_macOS"),
                                                                 QStringLiteral("MySQLRecentConnection"), QStringLiteral("MySQL"),
                                                                 QStringLiteral("MySQLRecentConnections")));
    MorrowLoadedClasses::registerRecentConnectionClass(testClass(QStringLiteral("PostgresRecentConnection"),
                                                                 QStringLiteral("SQLRecentConnection"),
                                                                 QStringLiteral("PostgreSQL"),
                                                                 QStringLiteral("PostgresRecentConnections")));
    MorrowLoadedClasses::registerRecentConnectionClass(testClass(QStringLiteral("SQLiteRecentConnection"),
                                                                 QStringLiteral("SQLRecentConnection"), QStringLiteral("SQLite"),
                                                                 QStringLiteral("SQLiteRecentConnections")));
}

std::shared_ptr<TestRecentConnection> makeConnection(const QString& className, const QString& host, const QString& connectionId)
{
    auto connection = std::make_shared<TestRecentConnection>(className);
    // An empty id asks for a newly created one; tests that look a connection up later pass a fixed
    // id.
    connection->setConnectionId(connectionId.isEmpty() ? SQLRecentConnection::createConnectionId() : connectionId);
    connection->setServerHost(host);
    connection->setUsername(QStringLiteral("user"));
    return connection;
}

TestStores::TestStores()
{
    registerTestClasses();
    MorrowConnectionStores::setCurrent(m_stores.stores());
    // The persistence object is shared by the whole process and may still hold a list from earlier
    // stores, so it is told to reload once the new ones are current.
    MorrowConnectionPersistance::sharedInstance().setConnectionsNeedsReload(true);
}

TestStores::~TestStores()
{
    // The keychain items go first; then the parked stores take over, and the reload flag keeps
    // this test's connections from showing up in the next one.
    m_stores.removeKeychainItems();
    MorrowConnectionStores::setCurrent(MorrowTest::parkedConnectionStores());
    MorrowConnectionPersistance::sharedInstance().setConnectionsNeedsReload(true);
    // A debounced change stamp may still be writing to them from a worker.
    m_stores.retire();
}

} // namespace ConnectionsTest
