/*
 * Tests saved SQLite connections, from a single object up to the stored list. An object is turned
 * into a dictionary and back, handed out with or without its secrets, copied, and turned into
 * connection details. The store tests then save, update and remove entries through static methods
 * that work on the process-wide current stores. Their fixture swaps those stores for its own
 * before each test and puts the old ones back afterwards. Cloud and local storage are expected to
 * hold identical text after each successful change.
 */
#include "Connection/SQLiteRecentConnection.h"
#include "MorrowSQLiteRegistration.h"

#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include <MorrowCore/Connections/MorrowConnectionPersistance.h>
#include <MorrowCore/Connections/MorrowConnectionStores.h>
#include <MorrowCore/Connections/MorrowLoadedClasses.h>
#include <MorrowHelpers/Connections/SQLRemovedConnectionHelper.h>
#include "MorrowTestSupport.h"
#include <QBCore/Platform/QBCloudKeyValueStore.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBKeychain.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>

#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// The random part keeps runs apart. Teardown removes entries by service name, so a shared or fixed
// name could delete what another run still uses.
QString uniqueService(const QString& purpose)
{
    return QStringLiteral("com.morrow.bench.tests.sqlite.%1.%2").arg(purpose, QUuid::createUuid().toString(QUuid::WithoutBraces));
}

SQLiteRecentConnectionPointer connectionFor(const QString& path, const QString& connectionId = QString())
{
    auto connection = std::make_shared<SQLiteRecentConnection>();
    // Without a given id a new one is created, so two connections made this way don't count as the
    // same saved entry.
    connection->setConnectionId(connectionId.isEmpty() ? SQLRecentConnection::createConnectionId() : connectionId);
    connection->setSqliteURL(QUrl::fromLocalFile(path));
    return connection;
}

SQLiteRecentConnectionPointer sqlite(const SQLRecentConnectionPointer& connection)
{
    // Gives null for a null pointer or a connection of another type, which is why callers assert
    // on the result before using it.
    return std::dynamic_pointer_cast<SQLiteRecentConnection>(connection);
}

// Keychain services of the test's own, removed afterwards, installed as the
// current stores while the fixture lives.
class SQLiteRecentConnectionStoreTest : public ::testing::Test {
protected:
    // The order matters: the stores' parts are built first, the current stores are remembered
    // next, and the new ones are installed last. The flag is set once that is done, so teardown
    // knows there is something to undo.
    void SetUp() override
    {
        registerMorrowSQLiteCore();
        MORROW_REQUIRE_SERVER("MORROW_TEST_KEYRING");
        m_defaults = std::make_unique<QBUserDefaults>(m_folder.filePath(QStringLiteral("defaults.ini")));
        m_keyValues = std::make_unique<QBCloudKeyValueStore>(m_folder.filePath(QStringLiteral("keyvalues.json")));
        const QBCloudStorage cloud(uniqueService(QStringLiteral("cloud")), QString());
        // The helper gets the same cloud storage and defaults that go into the stores below, so
        // both work on the same data.
        m_removed = std::make_unique<SQLRemovedConnectionHelper>(cloud, *m_defaults);
        m_previous = MorrowConnectionStores::current();
        // The stores take plain pointers to objects the fixture owns. They may stay installed only
        // while the fixture lives.
        m_stores = MorrowConnectionStores{cloud,
                                          uniqueService(QStringLiteral("local")),
                                          m_defaults.get(),
                                          m_keyValues.get(),
                                          m_removed.get(),
                                          QBCloudStorage(uniqueService(QStringLiteral("secure")), QString()),
                                          m_folder.filePath(QStringLiteral("Connections without keyring"))};
        MorrowConnectionStores::setCurrent(m_stores);
        m_installed = true;
    }

    void TearDown() override
    {
        // GoogleTest calls this even when SetUp ended early. In that case m_previous was never
        // filled, and installing it would replace the real stores with default ones.
        if (!m_installed)
            return;
        for (const QString& service :
             {m_stores.cloudStorage.serviceName(), m_stores.localServiceName, m_stores.secureDetailsStorage.serviceName()}) {
            // Only the service is set in the query, so the removal isn't narrowed to a single
            // entry. The loop covers the cloud, local and secure services this fixture named.
            QBKeychainQuery everything;
            everything.service = service;
            QBKeychain::remove(everything);
        }
        // The old stores go back while the fixture's objects still exist, since members are
        // destroyed only after this method.
        MorrowConnectionStores::setCurrent(m_previous);
        // The shared persistence object outlives the test and may hold a list read from the test's
        // stores, so it is told to load again.
        MorrowConnectionPersistance::sharedInstance().setConnectionsNeedsReload(true);
    }

    // The raw stored text lets tests compare the two stores exactly and notice any rewrite. Both
    // accessors read m_stores directly, so they work even while other stores are installed as
    // current.
    QString cloudText() const { return m_stores.cloudStorage.stringForKey(SQLiteRecentConnection::listKey); }
    QString localText() const { return m_stores.localString(SQLiteRecentConnection::listKey); }

    // Members are destroyed in reverse order, so the folder goes last, after the objects whose
    // files lie in it, and m_removed goes before the defaults it was given.
    QTemporaryDir m_folder;
    std::unique_ptr<QBUserDefaults> m_defaults;
    std::unique_ptr<QBCloudKeyValueStore> m_keyValues;
    std::unique_ptr<SQLRemovedConnectionHelper> m_removed;
    MorrowConnectionStores m_stores;
    MorrowConnectionStores m_previous;
    // Stays false when SetUp stops before the stores are installed.
    bool m_installed = false;
};

} // namespace

TEST(SQLiteRecentConnection, AFileWithoutAliasShowsItsNameAndRoundTripsThroughItsDictionary)
{
    // The space in the path shows that the dictionary keeps the plain path: a URL's text would
    // hold "%20" and fail the comparison below.
    const QString path = QStringLiteral("/home/u/data folder/a.db");
    auto connection = connectionFor(path, QStringLiteral("ID-1"));
    connection->setReadOnly(true);
    EXPECT_EQ(connection->hostDisplay(), QStringLiteral("a.db"));

    const QVariantMap dictionary = connection->dictionaryRepresention();
    EXPECT_EQ(dictionary.value(QStringLiteral("sqlitePath")), path);
    EXPECT_EQ(dictionary.value(QStringLiteral("type")), QStringLiteral("SQLite"));
    // Values that were never set are left out of the dictionary, not stored as empty ones, so
    // reading it back gives an unset alias and the display falls back to the file's name again.
    EXPECT_FALSE(dictionary.contains(QStringLiteral("alias")));
    EXPECT_FALSE(dictionary.contains(QStringLiteral("tabColorHex")));

    const SQLiteRecentConnectionPointer read = SQLiteRecentConnection::connectionFromDictionary(dictionary);
    EXPECT_EQ(read->sqliteURL(), QUrl::fromLocalFile(path));
    EXPECT_EQ(read->connectionId(), QStringLiteral("ID-1"));
    EXPECT_TRUE(read->readOnly());
    EXPECT_EQ(read->hostDisplay(), QStringLiteral("a.db"));
    EXPECT_FALSE(read->alias().has_value());
}

TEST(SQLiteRecentConnection, AliasColourAndAMissingFile)
{
    auto connection = std::make_shared<SQLiteRecentConnection>();
    connection->setConnectionId(QStringLiteral("ID-2"));
    connection->setAlias(QStringLiteral("Sales"));
    connection->setTabColorHex(QStringLiteral("FF0000"));
    // An alias comes before the file's name. This connection has no file at all, so the alias is
    // all there is to show.
    EXPECT_EQ(connection->hostDisplay(), QStringLiteral("Sales"));
    const QVariantMap dictionary = connection->dictionaryRepresention();
    // A missing file is written as an empty path, and reading that back must give no URL instead
    // of a URL without a path.
    EXPECT_EQ(dictionary.value(QStringLiteral("sqlitePath")), QString());
    EXPECT_EQ(dictionary.value(QStringLiteral("alias")), QStringLiteral("Sales"));
    EXPECT_EQ(dictionary.value(QStringLiteral("tabColorHex")), QStringLiteral("FF0000"));

    const SQLiteRecentConnectionPointer read = SQLiteRecentConnection::connectionFromDictionary(dictionary);
    EXPECT_FALSE(read->sqliteURL().has_value());
    EXPECT_EQ(read->tabColorHex(), QStringLiteral("FF0000"));
    // A dictionary without a date gives the start of the Unix epoch, a valid date that sorts as
    // very old, so callers can't detect a missing date by checking validity.
    EXPECT_EQ(SQLiteRecentConnection::connectionFromDictionary({})->connectionDate(),
              QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));

    // An empty alias falls back to the file's name.
    auto empty = connectionFor(QStringLiteral("/x/b.sqlite"));
    // The alias is set here but empty, which is a different case from never having been set; both
    // show the file's name.
    empty->setAlias(QString());
    EXPECT_EQ(empty->hostDisplay(), QStringLiteral("b.sqlite"));
}

TEST(SQLiteRecentConnection, SecretsAreHandedOutOnlyWhenRememberedAndNeverStored)
{
    auto connection = connectionFor(QStringLiteral("/x/a.db"));
    connection->setPassword(QStringLiteral("pw"));
    // Secrets leave through this separate map, which the caller passes in. The password is set but
    // not marked to be remembered, so the map stays empty on the first call.
    QVariantMap secure;
    connection->dictionaryRepresention(&secure);
    EXPECT_TRUE(secure.isEmpty());

    connection->setRememberPassword(true);
    // The tunnel is told to remember a password that was never set, so its value reads as an empty
    // string below.
    auto tunnel = std::make_shared<MorrowSSHTunnelModel>();
    tunnel->setRememberPassword(true);
    connection->setSshTunnelModel(tunnel);
    const QVariantMap dictionary = connection->dictionaryRepresention(&secure);
    EXPECT_EQ(secure.value(QStringLiteral("password")), QStringLiteral("pw"));
    EXPECT_EQ(secure.value(QStringLiteral("ssh-password")), QString());
    // Even a remembered password goes into the secure map alone. Neither the ordinary dictionary
    // nor the JSON text made for a list of connections may hold it.
    EXPECT_FALSE(dictionary.contains(QStringLiteral("password")));
    EXPECT_FALSE(SQLiteRecentConnection::JSONFromConnections({connection})->contains(QStringLiteral("pw")));
}

TEST(SQLiteRecentConnection, CopiesAndConnectionDetailsUseTheSavedFile)
{
    auto connection = connectionFor(QStringLiteral("/x/a.db"), QStringLiteral("ID-3"));
    connection->setAlias(QStringLiteral("A"));
    connection->setReadOnly(true);
    const SQLiteRecentConnectionPointer copy = sqlite(connection->copy());
    ASSERT_TRUE(copy);
    // Changing the original after the copy shows that the copy has its own URL and doesn't follow
    // the original.
    connection->setSqliteURL(QUrl::fromLocalFile(QStringLiteral("/x/other.db")));
    EXPECT_EQ(copy->sqliteURL(), QUrl::fromLocalFile(QStringLiteral("/x/a.db")));
    EXPECT_EQ(copy->alias(), QStringLiteral("A"));

    const auto details = std::dynamic_pointer_cast<SQLiteDatabaseConnectionDetails>(copy->createDatabaseConnectionDetails());
    ASSERT_TRUE(details);
    // A saved connection knows one file, so it serves as both the database to open and the user's
    // file; no separate working copy is involved.
    EXPECT_EQ(details->databaseURL(), QUrl::fromLocalFile(QStringLiteral("/x/a.db")));
    EXPECT_EQ(details->actualURL(), QUrl::fromLocalFile(QStringLiteral("/x/a.db")));
    // The saved id is handed on, so the details don't fall back to using the path as their id.
    EXPECT_EQ(details->connectionId(), QStringLiteral("ID-3"));
    EXPECT_EQ(details->alias(), QStringLiteral("A"));
    // The saved connection holds a boolean, while the details hold a number, so true arrives as 1.
    EXPECT_EQ(details->readOnly(), 1u);
}

TEST(SQLiteRecentConnection, TheClassIsRegisteredForItsTypeAndNamedByTheDetails)
{
    // The fixture registers the same classes before each of its tests, so registering more than
    // once in a process has to be harmless.
    registerMorrowSQLiteCore();
    const auto registered = MorrowLoadedClasses::recentConnectionClassNamed(QStringLiteral("SQLiteRecentConnection"));
    ASSERT_TRUE(registered);
    EXPECT_EQ(registered->listKey, QStringLiteral("SQLiteRecentConnections"));
    EXPECT_TRUE(MorrowLoadedClasses::recentConnectionClassDerivesFrom(*registered, QStringLiteral("SQLRecentConnection")));
    EXPECT_EQ(registered->connectionType(), QStringLiteral("SQLite"));
    // The details name their saved-connection class through an equal description of it, so code
    // holding only details can find the matching registered class.
    EXPECT_EQ(SQLiteDatabaseConnectionDetails(QUrl(), QUrl(), QStringLiteral("id")).recentConnectionClass(), *registered);

    QVariantMap dictionary = connectionFor(QStringLiteral("/x/a.db"))->dictionaryRepresention();
    // No class is passed in. The shared persistence object has to choose it from the dictionary,
    // whose "type" entry is "SQLite", and the cast below shows that it chose correctly.
    const SQLRecentConnectionPointer read = MorrowConnectionPersistance::sharedInstance().recentConnectionFromDictionary(dictionary);
    ASSERT_TRUE(sqlite(read));
    EXPECT_EQ(sqlite(read)->sqliteURL(), QUrl::fromLocalFile(QStringLiteral("/x/a.db")));
}

TEST_F(SQLiteRecentConnectionStoreTest, ASavedFileRoundTripsThroughBothKeychainStores)
{
    auto connection = connectionFor(m_folder.filePath(QStringLiteral("a.db")), QStringLiteral("SAVED-1"));
    QBError error;
    ASSERT_TRUE(SQLiteRecentConnection::updateRecentConnection(connection, &error)) << error.localizedDescription().toStdString();
    // The helper set no date, so a valid one here means that saving put it on the object passed
    // in.
    EXPECT_TRUE(connection->connectionDate().isValid());
    EXPECT_FALSE(cloudText().isEmpty());
    EXPECT_EQ(cloudText(), localText());

    // Both stores are loaded and checked in the same way, since equal text alone wouldn't show
    // that either loader can read it. The size is asserted before first(), which must not be
    // called on an empty list.
    for (const SQLRecentConnectionList& list : {SQLiteRecentConnection::loadRecentConnectionsFromCloudKeychain(),
                                                SQLiteRecentConnection::loadRecentConnectionsFromLocalKeychain()}) {
        ASSERT_EQ(list.size(), 1);
        const SQLiteRecentConnectionPointer read = sqlite(list.first());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->hostDisplay(), QStringLiteral("a.db"));
        EXPECT_EQ(read->sqliteURL(), QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("a.db"))));
        EXPECT_EQ(read->connectionId(), QStringLiteral("SAVED-1"));
    }
}

TEST_F(SQLiteRecentConnectionStoreTest, SavingAgainUpdatesTheStoredEntryAndKeepsItsDate)
{
    auto first = connectionFor(m_folder.filePath(QStringLiteral("a.db")), QStringLiteral("Saved-2"));
    ASSERT_TRUE(SQLiteRecentConnection::updateRecentConnection(first));
    // The date is taken from the store and not from the object, so the comparison at the end is
    // between two values that were both written and read back.
    const QDateTime storedDate = sqlite(SQLiteRecentConnection::loadRecentConnectionsFromLocalKeychain().first())->connectionDate();

    // The id differs from the saved one in case only, Saved-2 against SAVED-2, and must still
    // match, or the list would grow to two entries.
    auto changed = connectionFor(m_folder.filePath(QStringLiteral("b.db")), QStringLiteral("SAVED-2"));
    changed->setAlias(QStringLiteral("B"));
    changed->setTabColorHex(QStringLiteral("00FF00"));
    changed->setReadOnly(true);
    // Three days earlier than the stored date, so the last check would fail if saving took over
    // the date of the object passed in.
    changed->setConnectionDate(storedDate.addDays(-3));
    ASSERT_TRUE(SQLiteRecentConnection::updateRecentConnection(changed));

    EXPECT_EQ(cloudText(), localText());
    const SQLRecentConnectionList list = SQLiteRecentConnection::loadRecentConnectionsFromCloudKeychain();
    ASSERT_EQ(list.size(), 1);
    const SQLiteRecentConnectionPointer stored = sqlite(list.first());
    // The update replaces the alias, colour, file and read-only flag, but the entry keeps its
    // first id spelling and its first date.
    EXPECT_EQ(stored->connectionId(), QStringLiteral("Saved-2"));
    EXPECT_EQ(stored->alias(), QStringLiteral("B"));
    EXPECT_EQ(stored->tabColorHex(), QStringLiteral("00FF00"));
    EXPECT_EQ(stored->sqliteURL(), QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("b.db"))));
    EXPECT_TRUE(stored->readOnly());
    EXPECT_EQ(stored->connectionDate(), storedDate);
}

TEST_F(SQLiteRecentConnectionStoreTest, RemovingTakesOneEntryFromBothStoresAndAnUnknownIdChangesNothing)
{
    ASSERT_TRUE(SQLiteRecentConnection::updateRecentConnection(connectionFor(QStringLiteral("/x/a.db"), QStringLiteral("R-1"))));
    ASSERT_TRUE(SQLiteRecentConnection::updateRecentConnection(connectionFor(QStringLiteral("/x/b.db"), QStringLiteral("R-2"))));
    const QString before = cloudText();
    // An unknown id is reported by the result alone, and the stored text stays exactly the same.
    EXPECT_FALSE(SQLiteRecentConnection::removeConnectionById(QStringLiteral("R-9")));
    EXPECT_EQ(cloudText(), before);

    // Removal ignores the case of the id as well: "r-1" removes R-1 and leaves R-2 in place.
    EXPECT_TRUE(SQLiteRecentConnection::removeConnectionById(QStringLiteral("r-1")));
    EXPECT_EQ(cloudText(), localText());
    const SQLRecentConnectionList list = SQLiteRecentConnection::loadRecentConnectionsFromLocalKeychain();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first()->connectionId(), QStringLiteral("R-2"));
}

TEST_F(SQLiteRecentConnectionStoreTest, AStoreFailureWritesNothingAndAnswersTheError)
{
    // One entry is saved while the stores still work, so there is existing text that a failed save
    // could damage.
    ASSERT_TRUE(SQLiteRecentConnection::updateRecentConnection(connectionFor(QStringLiteral("/x/a.db"), QStringLiteral("F-1"))));
    const QString before = localText();

    // The copy shares everything with the working stores except the cloud storage. The local store
    // could still be written, so its unchanged text below shows that a cloud failure also stops
    // the local write.
    MorrowConnectionStores unreachable = m_stores;
    unreachable.cloudStorage = QBCloudStorage(QString(), QString());
    MorrowConnectionStores::setCurrent(unreachable);
    QBError error;
    EXPECT_FALSE(SQLiteRecentConnection::updateRecentConnection(connectionFor(QStringLiteral("/x/b.db")), &error));
    EXPECT_FALSE(error.isNull());
    // The checks above don't end the test when they fail, so the working stores are put back in
    // either case.
    MorrowConnectionStores::setCurrent(m_stores);
    EXPECT_EQ(localText(), before);
    EXPECT_EQ(cloudText(), before);
}
