/*
 * Gives the connection window tests simple saved connections, a scripted database client and
 * stores of their own. TestStores registers the types and points the shared singletons at its
 * stores, so it has to exist before connections are saved or grouped. The types are registered
 * with TestEngineDetails, whose clients follow the one shared clientScript for delay and failure
 * and count their calls in it. save and addGroup write through the shared singletons, and
 * ConnectionDialogs answers open panels from prepared values.
 */
#include "ConnectionWindowTestSupport.h"

#include <MorrowCore/Connections/MorrowConnectionGroupHelper.h>
#include <MorrowCore/Connections/MorrowConnectionPersistance.h>
#include <MorrowCore/Connections/MorrowLoadedClasses.h>
#include <MorrowHelpers/Registration/MorrowConnectionRegistrationObject.h>
#include <MorrowHelpers/Registration/MorrowRegistrationHelper.h>

#include <QUuid>

#include <thread>

namespace ConnectionWindowTest {

namespace {

// The same two C++ types serve for each engine, so the engines differ only in class name, type and
// list key.
MorrowRecentConnectionClass testClass(const QString& className, const QString& type, const QString& listKey)
{
    return MorrowTest::testConnectionClass<TestSavedConnection, TestEngineDetails>(className, QStringLiteral("SQLRecentConnection"),
                                                                                 type, listKey);
}

} // namespace

ClientScript& clientScript()
{
    // One object for the whole process. Counters, delay and error carry over from one test to the
    // next unless a test sets them back.
    static ClientScript script;
    return script;
}

ConnectionScriptedClient::ConnectionScriptedClient(std::shared_ptr<MorrowDBC> dbc)
    : MorrowDatabaseClient(std::move(dbc))
{
}

ConnectionScriptedClient::~ConnectionScriptedClient()
{
    ++clientScript().destroyed;
}

bool ConnectionScriptedClient::connect(QBError* error)
{
    // Forwards to the other overload, so an attempt is counted once whichever one is called.
    return connect(error, nullptr);
}

bool ConnectionScriptedClient::connect(QBError* error, const std::shared_ptr<MorrowDatabaseClientDelegate>&)
{
    ++clientScript().connects;
    // Noted before the delay and the error check, so a failed attempt records its password too.
    clientScript().lastPassword = dbc() ? dbc()->password() : QString();
    // Blocks the calling thread. The error is read only after the sleep, so a script changed
    // during the delay still decides how this attempt ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(clientScript().delayMs.load()));
    if (!clientScript().error.isNull()) {
        if (error)
            *error = clientScript().error;
        return false;
    }
    m_connected = true;
    return true;
}

void ConnectionScriptedClient::disconnect()
{
    // Counts calls, including those made while not connected.
    ++clientScript().disconnects;
    m_connected = false;
}

std::shared_ptr<MorrowDatabaseClient> TestEngineDetails::createNewClient()
{
    // The client works on a copy, so later changes to these details do not reach it.
    return std::make_shared<ConnectionScriptedClient>(copyWithZone());
}

std::shared_ptr<MorrowDBC> TestEngineDetails::copyWithZone() const
{
    auto copy = std::make_shared<TestEngineDetails>();
    copyBaseFieldsTo(*copy);
    return copy;
}

MorrowDatabaseClientClass TestEngineDetails::databaseClientClass() const
{
    MorrowDatabaseClientClass result = MorrowDatabaseClientClass::base();
    result.className = QStringLiteral("ScriptedClient");
    return result;
}

TestSavedConnection::TestSavedConnection(QString className)
    : m_className(std::move(className))
{
}

MorrowRecentConnectionClass TestSavedConnection::recentConnectionClass() const
{
    // value() throws if the class is not registered, so this needs a live TestStores or a
    // registration made by the test.
    return MorrowLoadedClasses::recentConnectionClassNamed(m_className).value();
}

QVariantMap TestSavedConnection::dictionaryRepresention(QVariantMap* secureDetails) const
{
    QVariantMap dictionary = sharedDictionaryRepresention();
    // An empty database is left out, while ssl is always written. fromDictionary reads a missing
    // database as empty and a missing ssl as false.
    if (!database.isEmpty())
        dictionary.insert(QStringLiteral("database"), database);
    dictionary.insert(QStringLiteral("ssl"), ssl);
    takeOutSecureDetails(dictionary, secureDetails);
    return dictionary;
}

SQLRecentConnectionPointer TestSavedConnection::copy() const
{
    auto copy = std::make_shared<TestSavedConnection>(m_className);
    copyBaseFieldsTo(*copy);
    // The fields of this class are copied by hand. A new one has to be added here, in
    // dictionaryRepresention and in fromDictionary, or it gets lost on the way.
    copy->database = database;
    copy->ssl = ssl;
    return copy;
}

std::optional<QUrl> TestSavedConnection::localFileURL() const
{
    if (!isFileBasedConnection())
        return std::nullopt;
    // For file-based connections the database field holds the path of the file.
    return QUrl::fromLocalFile(database);
}

std::optional<QString> TestSavedConnection::stringForCopy() const
{
    // Gives an empty string here, not nullopt.
    if (!hasStringForCopy())
        return QString();
    // The PostgreSQL form: user, host, a port other than the default, database.
    QString text = QStringLiteral("postgresql://");
    const QString user = username().value_or(QString());
    if (!user.isEmpty())
        text += user;
    text += QLatin1Char('@') + serverHost();
    if (serverPort() != 0 && serverPort() != 5432)
        text += QStringLiteral(":%1").arg(serverPort());
    if (!database.isEmpty())
        text += QStringLiteral("/%1").arg(database);
    return text;
}

std::shared_ptr<TestSavedConnection> TestSavedConnection::fromDictionary(const QString& className, const QVariantMap& dictionary)
{
    auto connection = std::make_shared<TestSavedConnection>(className);
    connection->readSharedKeys(dictionary);
    connection->database = dictionary.value(QStringLiteral("database")).toString();
    connection->ssl = dictionary.value(QStringLiteral("ssl")).toBool();
    return connection;
}

std::shared_ptr<TestSavedConnection> makeConnection(const QString& className, const QString& host, const QString& alias,
                                                    const QString& id)
{
    auto connection = std::make_shared<TestSavedConnection>(className);
    // An empty id asks for a newly made one. Tests that look a connection up later pass their own.
    connection->setConnectionId(id.isEmpty() ? SQLRecentConnection::createConnectionId() : id);
    connection->setServerHost(host);
    connection->setUsername(QStringLiteral("u"));
    if (!alias.isEmpty())
        connection->setAlias(alias);
    return connection;
}

QList<std::shared_ptr<SQLRecentConnectionProtocol>>& TestStores::samples()
{
    // The registered sample helper reads this list when it is called, so a test can fill it after
    // TestStores is built. The destructor empties it again.
    static QList<std::shared_ptr<SQLRecentConnectionProtocol>> list;
    return list;
}

TestStores::TestStores()
{
    // The classes come first, because the registrations below look them up by name and take
    // value() of the result.
    MorrowLoadedClasses::registerRecentConnectionClass(
        testClass(QStringLiteral("PostgresRecentConnection"), QStringLiteral("PostgreSQL"), QStringLiteral("PostgresRecentConnections")));
    MorrowLoadedClasses::registerRecentConnectionClass(
        testClass(QStringLiteral("SQLiteRecentConnection"), QStringLiteral("SQLite"), QStringLiteral("SQLiteRecentConnections")));
    MorrowSampleHelperClass sampleHelper{QStringLiteral("TestSampleHelper"), [] {}, QStringLiteral("MorrowSampleConnectionHelper"),
                                         [] { return samples(); }};
    MorrowRegistrationHelper::sharedInstance().clearRegisteredConnections();
    MorrowRegistrationHelper::sharedInstance().registerConnections(
        {std::make_shared<MorrowConnectionRegistrationObject>(
             MorrowLoadedClasses::recentConnectionClassNamed(QStringLiteral("PostgresRecentConnection")).value(),
             MorrowConnectionWindowControllerClass{QStringLiteral("TestConnectionWindow"), [] { return nullptr; }},
             QStringLiteral("PostgreSQL"), sampleHelper),
         std::make_shared<MorrowConnectionRegistrationObject>(
             MorrowLoadedClasses::recentConnectionClassNamed(QStringLiteral("SQLiteRecentConnection")).value(),
             MorrowConnectionWindowControllerClass{QStringLiteral("TestConnectionWindow"), [] { return nullptr; }},
             QStringLiteral("SQLite"))});
    // The stores are switched before the group helper is reset and the reload is requested, so
    // both start over on the new stores.
    MorrowConnectionStores::setCurrent(m_stores.stores());
    MorrowConnectionGroupHelper::sharedInstance().resetForStores();
    MorrowConnectionPersistance::sharedInstance().setConnectionsNeedsReload(true);
}

TestStores::~TestStores()
{
    // Keychain items are outside the process and would outlast the test, so they are removed
    // explicitly.
    m_stores.removeKeychainItems();
    MorrowRegistrationHelper::sharedInstance().clearRegisteredConnections();
    samples().clear();
    // Moves the singletons to the parked stores before they start over, so they no longer work on
    // the stores of the finished test.
    MorrowConnectionStores::setCurrent(MorrowTest::parkedConnectionStores());
    MorrowConnectionGroupHelper::sharedInstance().resetForStores();
    MorrowConnectionPersistance::sharedInstance().setConnectionsNeedsReload(true);
    // The change stamp is written a moment after the last save, on a timer
    // thread that may still hold these stores: they outlive the test.
    m_stores.retire();
}

void save(const SQLRecentConnectionPointer& connection, const QString& groupId)
{
    auto& groups = MorrowConnectionGroupHelper::sharedInstance();
    // Stays null when no group has the given id, and is passed on that way.
    MorrowConnectionGroupPointer group;
    for (const MorrowConnectionGroupPointer& candidate : groups.groups())
        if (candidate->groupId() == groupId)
            group = candidate;
    QBError error;
    // A connection that can't be saved makes the rest of the test meaningless, so the whole
    // process stops here.
    if (!MorrowConnectionPersistance::sharedInstance().saveConnection(connection, group, &error))
        qFatal("saving a test connection failed: %s", qPrintable(error.localizedDescription()));
}

QString addGroup(const QString& name, const QStringList& connectionIds)
{
    // Call this after the connections are saved: the clean-up below only reaches entries that
    // other groups hold at this moment. The entries get sort orders 0, 1, 2 in the order of the
    // given ids.
    auto group = std::make_shared<MorrowConnectionGroup>(QUuid::createUuid().toString(QUuid::WithoutBraces), name, 100);
    quint64 order = 0;
    for (const QString& id : connectionIds) {
        MorrowConnectionGroupEntry entry;
        entry.setConnectionId(id);
        entry.setSortOrder(order++);
        group->addGroupEntry(entry);
    }
    // Taken out of the default group it was put into when saved.
    MorrowConnectionGroupList changed{group};
    for (const MorrowConnectionGroupPointer& other : MorrowConnectionGroupHelper::sharedInstance().groups()) {
        QList<MorrowConnectionGroupEntry> kept;
        for (const MorrowConnectionGroupEntry& entry : other->groupEntries())
            if (!connectionIds.contains(entry.connectionId()))
                kept.append(entry);
        // Entries are only ever dropped, so an equal size means an unchanged group, which need not
        // be written again.
        if (kept.size() != other->groupEntries().size()) {
            other->setGroupEntries(kept);
            changed.append(other);
        }
    }
    MorrowConnectionGroupHelper::sharedInstance().updateGroups(changed);
    return group->groupId();
}

void ConnectionDialogs::beginOpenPanel(QWidget*, const QBOpenPanelOptions& options, OpenCompletion completion)
{
    openPanelOptions.append(options);
    // The accessory view is deleted here, as no real panel takes it over. The recorded options are
    // a copy that still points to it, so that pointer is cleared for tests that look at it later.
    delete options.accessoryView;
    openPanelOptions.last().accessoryView = nullptr;
    ++openPanels;
    if (holdPanels) {
        // Keeps the panel open, so to speak: the test calls the stored completion itself when it
        // wants the answer to arrive.
        heldPanels.append(std::move(completion));
        return;
    }
    // Otherwise the answer arrives at once, before beginOpenPanel returns.
    if (completion)
        completion(openAnswer);
}

} // namespace ConnectionWindowTest
