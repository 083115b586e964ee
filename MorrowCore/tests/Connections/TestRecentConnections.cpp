#include "TestRecentConnections.h"

#include "Connections/MorrowConnectionPersistance.h"
#include "Connections/MorrowLoadedClasses.h"
#include <MorrowHelpers/Connections/SQLRemovedConnectionHelper.h>
#include <QBCore/Platform/QBCloudKeyValueStore.h>
#include <QBCore/Platform/QBKeychain.h>
#include <QBCore/Platform/QBUserDefaults.h>

#include <QUuid>

namespace ConnectionsTest {

namespace {

MorrowRecentConnectionClass testClass(const QString& className, const QString& superclassName, const QString& type,
                                      const QString& listKey)
{
    MorrowRecentConnectionClass recentConnectionClass{className, [type]() -> std::optional<QString> { return type; }};
    recentConnectionClass.superclassName = superclassName;
    recentConnectionClass.listKey = listKey;
    recentConnectionClass.connectionFromDictionary = [className](const QVariantMap& dictionary) {
        return std::static_pointer_cast<SQLRecentConnectionProtocol>(TestRecentConnection::fromDictionary(className, dictionary));
    };
    recentConnectionClass.dbcClass = [] { return std::make_shared<TestDetails>(); };
    return recentConnectionClass;
}

// Parked stores: what the class state points at between tests.
MorrowConnectionStores& parkedStores()
{
    static QTemporaryDir folder;
    static QBUserDefaults defaults(folder.filePath(QStringLiteral("parked.ini")));
    static QBCloudKeyValueStore keyValues(folder.filePath(QStringLiteral("parked.json")));
    static MorrowConnectionStores stores{QBCloudStorage(QString(), QString()), QString(), &defaults, &keyValues, nullptr,
                                         QBCloudStorage(QString(), QString())};
    return stores;
}

} // namespace

TestRecentConnection::TestRecentConnection(QString className)
    : m_className(std::move(className))
{
}

MorrowRecentConnectionClass TestRecentConnection::recentConnectionClass() const
{
    return MorrowLoadedClasses::recentConnectionClassNamed(m_className).value();
}

QString TestRecentConnection::hostDisplay() const
{
    return serverHost();
}

QVariantMap TestRecentConnection::dictionaryRepresention(QVariantMap* secureDetails) const
{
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
    if (secureDetails.contains(QStringLiteral("clientKeyPassword")))
        clientKeyPassword = secureDetails.value(QStringLiteral("clientKeyPassword")).toString();
}

SQLRecentConnectionPointer TestRecentConnection::copy() const
{
    auto copy = std::make_shared<TestRecentConnection>(m_className);
    copyBaseFieldsTo(*copy);
    copy->database = database;
    copy->clientKeyPassword = clientKeyPassword;
    return copy;
}

std::optional<QUrl> TestRecentConnection::localFileURL() const
{
    if (!isFileBasedConnection())
        return std::nullopt;
    return QUrl::fromLocalFile(database);
}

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
    connection->setConnectionId(connectionId.isEmpty() ? SQLRecentConnection::createConnectionId() : connectionId);
    connection->setServerHost(host);
    connection->setUsername(QStringLiteral("user"));
    return connection;
}

QString uniqueService(const QString& purpose)
{
    return QStringLiteral("com.morrow.bench.tests.%1.%2").arg(purpose, QUuid::createUuid().toString(QUuid::WithoutBraces));
}

TestStores::TestStores()
    : m_folderPath(m_folder.path())
    , m_userDefaults(std::make_unique<QBUserDefaults>(m_folder.filePath(QStringLiteral("defaults.ini"))))
    , m_keyValueStore(std::make_unique<QBCloudKeyValueStore>(m_folder.filePath(QStringLiteral("keyvalues.json"))))
{
    const QBCloudStorage cloud(uniqueService(QStringLiteral("cloud")), QString());
    m_removed = std::make_unique<SQLRemovedConnectionHelper>(cloud, *m_userDefaults);
    m_stores = MorrowConnectionStores{cloud,
                                      uniqueService(QStringLiteral("local")),
                                      m_userDefaults.get(),
                                      m_keyValueStore.get(),
                                      m_removed.get(),
                                      QBCloudStorage(uniqueService(QStringLiteral("secure")), QString())};
    registerTestClasses();
    MorrowConnectionStores::setCurrent(m_stores);
    MorrowConnectionPersistance::sharedInstance().setConnectionsNeedsReload(true);
}

TestStores::~TestStores()
{
    removeKeychainItems();
    MorrowConnectionStores::setCurrent(parkedStores());
    MorrowConnectionPersistance::sharedInstance().setConnectionsNeedsReload(true);
}

void TestStores::removeKeychainItems() const
{
    for (const QString& service :
         {m_stores.cloudStorage.serviceName(), m_stores.localServiceName, m_stores.secureDetailsStorage.serviceName()}) {
        QBKeychainQuery everything;
        everything.service = service;
        QBKeychain::remove(everything);
    }
}

} // namespace ConnectionsTest
