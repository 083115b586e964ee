// The PostgreSQL connection window over the shared form: its saves in the
// test keyring, the fields a pasted address or a connection string fill, and
// its trial connections and database list against the PostgreSQL test server.
#include "ConnectionWindow/PostgresConnectionWindowController.h"
#include "ConnectionWindow/PostgresSSLConfigurationWindowController.h"
#include "ConnectionWindow/PostgresConnectionStringWindowController.h"
#include "MorrowPostgresMacOSRegistration.h"

#include "MorrowTestSupport.h"
#include <Connections/MorrowConnectionFormTestSupport.h>
#include <Connections/MorrowTestConnectionStores.h>
#include <MorrowCore/Connections/MorrowConnectionPersistance.h>
#include <MorrowCore/Connections/MorrowRecentConnectionKeychainStore.h>
#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/Connection/PostgresRecentConnection.h>
#include <MorrowPostgresCore/MorrowPostgresCoreRegistration.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Registration/MorrowInterfaceOperations.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

namespace FormKey = MorrowConnectionFieldKey;

// Sets up what the window tests share: both registrations, a recorder in place of real dialogs,
// and connection stores made for the test. The static helpers let a test fill in the server's
// address, wait for the window to end and read back what was saved.
class PostgresConnectionWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerMorrowPostgresCore();
        registerMorrowPostgresUI();
        // Comes before the stores are created, which is why they are optional: they are built here
        // and not together with the fixture.
        MORROW_REQUIRE_SERVER("MORROW_TEST_KEYRING");
        m_stores.emplace();
    }

    // Does not end the test itself, so the caller has to return on false. In CI a missing address
    // is a failure; elsewhere the test just stops early.
    static bool needsServer()
    {
        if (!MorrowTest::serverAddress("MORROW_TEST_PG").isEmpty())
            return true;
        if (MorrowTest::runningInCI())
            ADD_FAILURE() << "MORROW_TEST_PG is not set; scripts/test starts this server";
        return false;
    }

    static void fillTestServer(PostgresConnectionWindowController& window)
    {
        const QString address = MorrowTest::serverAddress("MORROW_TEST_PG");
        window.setValues({{FormKey::alias, QStringLiteral("Test PostgreSQL")},
                          {FormKey::host, address.section(u':', 0, 0)},
                          {FormKey::port, address.section(u':', 1)},
                          {FormKey::user, qEnvironmentVariable("MORROW_TEST_PG_USER")},
                          {FormKey::database, QStringLiteral("postgres")}});
    }

    // The default wait is long because some actions connect to a server before the sheet ends.
    static int endedWith(PostgresConnectionWindowController& window, const std::function<void()>& act,
                         std::chrono::milliseconds wait = std::chrono::seconds(20))
    {
        return MorrowTest::sheetEndedWith(window, act, wait);
    }

    static PostgresRecentConnectionPointer stored(const QString& id) { return MorrowTest::storedConnection<PostgresRecentConnection>(id); }

    // Records alerts instead of showing them, so tests can check both their text and that none
    // came up.
    MorrowTest::FormAlertRecorder m_dialogs;
    std::optional<MorrowTest::CurrentTestConnectionStores> m_stores;
};

} // namespace

// Every interface operation is the connector's own: the start-up check finds nothing missing.
TEST(PostgresInterface, TheRegistrationNamesTheSavedClassAndTheWindowAndNothingIsMissing)
{
    // This test does not use the fixture, so it runs without a keyring.
    registerMorrowPostgresCore();
    registerMorrowPostgresUI();
    const auto registration = postgresConnectionRegistration();
    EXPECT_EQ(registration->displayString(), QStringLiteral("PostgreSQL / Redshift"));
    EXPECT_EQ(registration->connectionType(), QStringLiteral("PostgreSQL"));
    // The registration hands out a class and not an object. The created window is owned here, and
    // a null result would fail the cast below.
    std::unique_ptr<QObject> window(registration->connectionWindowControllerClass().create());
    EXPECT_TRUE(qobject_cast<PostgresConnectionWindowController*>(window.get()));
    // Asks for problems by name, so a failure prints the list instead of a bare false.
    const QStringList problems = MorrowInterfaceOperations::problemsOfDetails(PostgresDatabaseConnectionDetails(),
                                                                              QStringLiteral("PostgreSQL / Redshift"));
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    EXPECT_TRUE(std::make_shared<PostgresDatabaseConnectionDetails>()->createDatabaseImportHelper());
}

TEST_F(PostgresConnectionWindowTest, AnEmptyFormSavesAsItIsAndAnEditKeepsItsIdAndSettings)
{
    PostgresConnectionWindowController window;
    // No field is filled in, which shows that saving has no required fields.
    ASSERT_EQ(endedWith(window, [&] { window.onSave(); }), QBModalResponseSaveWithoutConnecting);
    const QString id = window.recentConnectionForCurrentState()->connectionId();
    const PostgresRecentConnectionPointer saved = stored(id);
    ASSERT_TRUE(saved);
    // An empty port leaves its key out, so the saved connection does not pin a port the user did
    // not enter.
    EXPECT_FALSE(saved->dictionaryRepresention().contains(QStringLiteral("serverPort")));
    // The details made from the form carry a temporary id, unlike the saved connection, whose id
    // is used for the lookups here.
    EXPECT_TRUE(window.connectionDetailsForCurrentState()->connectionId().startsWith(
        QStringLiteral("postgres.connectionWindow.temp-")));

    // These two settings are not among the form's text fields. They are changed on the loaded
    // object and reach the store through the second window's save.
    saved->setSchemaGroupingType(2);
    saved->setConnectionSessionParameters({{QStringLiteral("TIMEZONE"), QStringLiteral("Europe/Paris")}});
    PostgresConnectionWindowController edit;
    edit.setRecentConnection(saved);
    EXPECT_EQ(edit.schemaGroupingType(), 2);
    edit.lineEdit(FormKey::host)->setText(QStringLiteral("db.example"));
    ASSERT_EQ(endedWith(edit, [&] { edit.onSave(); }), QBModalResponseSaveWithoutConnecting);
    // Reading with the first id shows that the edit updated the same entry; a new id would leave
    // the old host here.
    const PostgresRecentConnectionPointer again = stored(id);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->serverHost(), QStringLiteral("db.example"));
    EXPECT_EQ(again->schemaGroupingType(), 2);
    EXPECT_EQ(again->connectionSessionParameters().value(QStringLiteral("TIMEZONE")), QStringLiteral("Europe/Paris"));
}

TEST_F(PostgresConnectionWindowTest, AnAddressInTheHostFieldAndAConnectionStringFillTheFields)
{
    PostgresConnectionWindowController window;
    // Setting the text is enough to trigger the split: bob, pw, db, 6543 and shop go to their own
    // fields, and the host field keeps db.
    window.lineEdit(FormKey::host)->setText(QStringLiteral("postgresql://bob:pw@db:6543/shop"));
    EXPECT_EQ(window.lineEdit(FormKey::host)->text(), QStringLiteral("db"));
    EXPECT_EQ(window.lineEdit(FormKey::user)->text(), QStringLiteral("bob"));
    EXPECT_EQ(window.lineEdit(FormKey::password)->text(), QStringLiteral("pw"));
    EXPECT_EQ(window.lineEdit(FormKey::port)->text(), QStringLiteral("6543"));
    EXPECT_EQ(window.lineEdit(FormKey::database)->text(), QStringLiteral("shop"));
    // A plain host name is not taken apart, so typing one after a pasted address works as usual.
    window.lineEdit(FormKey::host)->setText(QStringLiteral("plain.example"));
    EXPECT_EQ(window.lineEdit(FormKey::host)->text(), QStringLiteral("plain.example"));

    // The string names no port and no password, which makes it possible to tell new values from
    // those left by the pasted address.
    window.setUserSpecifiedConnectionString(QStringLiteral("host=strhost user=sue dbname=sales"));
    EXPECT_FALSE(window.connectionStringIsBeingUsedTextField()->isHidden());
    // While a connection string is in use it decides the connection, so the fields show its values
    // but cannot be edited.
    for (const QString& key : {FormKey::host, FormKey::port, FormKey::user, FormKey::password, FormKey::database})
        EXPECT_FALSE(window.lineEdit(key)->isEnabled()) << key.toStdString();
    EXPECT_FALSE(window.checkBox(FormKey::rememberPassword)->isEnabled());
    EXPECT_EQ(window.lineEdit(FormKey::host)->text(), QStringLiteral("strhost"));
    // This is PostgreSQL's standard port; the 6543 from the earlier address must not remain.
    EXPECT_EQ(window.lineEdit(FormKey::port)->text(), QStringLiteral("5432"));
    const auto details = std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(window.connectionDetailsForCurrentState());
    ASSERT_TRUE(details);
    EXPECT_TRUE(details->useUserSpecifiedConnectionString());

    // The sheet's empty accept turns the fields back on.
    window.onUserSpecifiedConnectionString();
    PostgresConnectionStringWindowController* sheet = window.connectionStringWindowController();
    ASSERT_TRUE(sheet);
    sheet->onClear();
    sheet->onAcceptWithConnectionString(QString());
    // The window learns of the accepted text through the event loop, so the test waits instead of
    // checking at once.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return window.userSpecifiedConnectionString().isEmpty(); }));
    EXPECT_TRUE(window.connectionStringIsBeingUsedTextField()->isHidden());
    EXPECT_TRUE(window.lineEdit(FormKey::host)->isEnabled());
    EXPECT_TRUE(window.checkBox(FormKey::rememberPassword)->isEnabled());
}

TEST_F(PostgresConnectionWindowTest, ConnectEndsWithTheSavedIdAndTheDatabaseListIsFetchedOnceWithHostAndUser)
{
    if (!needsServer())
        return;
    PostgresConnectionWindowController window;
    // With a host but no user the list is not requested, so the pop-up leaves the window idle.
    window.lineEdit(FormKey::host)->setText(QStringLiteral("127.0.0.1"));
    window.onDatabasePopUp();
    EXPECT_FALSE(window.isListingDatabases());

    fillTestServer(window);
    window.onDatabasePopUp();
    // The fetch runs in the background; waiting for it to end comes before reading the items.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !window.isListingDatabases(); }, std::chrono::seconds(20)));
    EXPECT_TRUE(window.databaseItems().contains(QStringLiteral("postgres"))) << window.databaseItems().join(u',').toStdString();
    // The list belongs to the login that fetched it, so another user name empties it.
    window.lineEdit(FormKey::user)->setText(QStringLiteral("other"));
    EXPECT_TRUE(window.databaseItems().isEmpty());
    // Opening the pop-up again for the changed user does not start a second fetch.
    window.onDatabasePopUp();
    EXPECT_FALSE(window.isListingDatabases());

    // Restores the user name changed above, since the connection would otherwise be tried as
    // other.
    fillTestServer(window);
    ASSERT_EQ(endedWith(window, [&] { window.onConnectAndSave(); }), QBModalResponseSaveAndConnect);
    const std::shared_ptr<MorrowDBC> details = window.dbc();
    ASSERT_TRUE(details);
    // The id in the window's details has to lead to the stored connection, which ties the session
    // to its saved entry.
    const PostgresRecentConnectionPointer saved = stored(details->connectionId());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->database(), QStringLiteral("postgres"));
    EXPECT_TRUE(m_dialogs.alerts.isEmpty()) << m_dialogs.alerts.join(u'\n').toStdString();
}

TEST_F(PostgresConnectionWindowTest, ATestSaysWhenTheSessionIsUnverifiedAndTheTestCAWithVerifyFullConnects)
{
    if (!needsServer())
        return;
    PostgresConnectionWindowController window;
    fillTestServer(window);
    // Changes the mode through the sheet, as a user would, then runs a trial and returns the
    // status text. The waits are not asserted here; a timeout shows up as an unexpected text in
    // the checks below.
    const auto testWithMode = [&](const QString& mode) {
        window.onSSLConfiguration();
        window.sslWindowController()->sslModePopupButton()->setCurrentText(mode);
        window.sslWindowController()->onAccept();
        // The sheet's result reaches the window later, and testing before that would use the
        // previous mode.
        MorrowTest::waitUntil([&] { return window.sslDetails() && window.sslDetails()->sslMode == mode; });
        window.onTest();
        MorrowTest::waitUntil([&] { return !window.isConnecting(); }, std::chrono::seconds(20));
        return window.statusLabel()->text();
    };
    // With require the traffic is encrypted but the certificate is not checked, while disable
    // sends it in the clear. The status text has to tell the two apart.
    EXPECT_TRUE(testWithMode(QStringLiteral("require")).contains(QStringLiteral("not verified")));
    EXPECT_TRUE(testWithMode(QStringLiteral("disable")).contains(QStringLiteral("not encrypted")));

    window.onSSLConfiguration();
    PostgresSSLConfigurationWindowController* sheet = window.sslWindowController();
    ASSERT_TRUE(sheet);
    // verify-full checks the certificate chain and the host name, so the test server's own
    // authority has to be supplied as well.
    sheet->sslModePopupButton()->setCurrentText(QStringLiteral("verify-full"));
    // Must be set before the file is picked, because the recorder takes its answer for the open
    // panel from here.
    m_dialogs.openAnswer = {qEnvironmentVariable("MORROW_TEST_PG_CA")};
    sheet->onPickFile(PostgresSSLDetails::File::ServerRootCertificate);
    sheet->onAccept();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return window.sslDetails()->sslMode == QStringLiteral("verify-full"); }));
    window.onTest();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !window.isConnecting(); }, std::chrono::seconds(20)));
    // Compared in full, so a success message with an added warning would not pass.
    EXPECT_EQ(window.statusLabel()->text(), QStringLiteral("Connection succeeded."));
    // The content of the certificate file is kept in the details, not just its path.
    EXPECT_FALSE(window.sslDetails()->data(PostgresSSLDetails::File::ServerRootCertificate).value_or(QByteArray()).isEmpty());
    ASSERT_EQ(endedWith(window, [&] { window.onConnectAndSave(); }), QBModalResponseSaveAndConnect)
        << m_dialogs.alerts.join(u'\n').toStdString();
    const PostgresRecentConnectionPointer saved = stored(window.dbc()->connectionId());
    ASSERT_TRUE(saved && saved->sslDetails());
    // The mode has to survive saving, not just the trial connection.
    EXPECT_EQ(saved->sslDetails()->sslMode, QStringLiteral("verify-full"));
}

TEST_F(PostgresConnectionWindowTest, AClosedPortIsWhatTheAlertTellsAndCancelSavesNothing)
{
    // The system picks a free port for the listener. Closing it straight away leaves a port number
    // on which nothing is expected to answer.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();

    PostgresConnectionWindowController window;
    window.setValues({{FormKey::host, QStringLiteral("127.0.0.1")},
                      {FormKey::port, QString::number(port)},
                      {FormKey::user, QStringLiteral("ann")}});
    // The first attempt runs without a begun sheet, so its one visible result is the alert.
    window.onConnectAndSave();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !window.isConnecting(); }, std::chrono::seconds(20)));
    ASSERT_EQ(m_dialogs.alerts.size(), 1);
    EXPECT_TRUE(m_dialogs.alerts.first().startsWith(QStringLiteral("Failed to connect to '127.0.0.1' on port %1.").arg(port)))
        << m_dialogs.alerts.first().toStdString();

    // The endings are counted because a sheet that ends twice would leave the right code and go
    // unnoticed.
    int endings = 0;
    int lastCode = -1;
    window.beginSheetModalForWindow(nullptr, [&](int code) {
        ++endings;
        lastCode = code;
    });
    // Cancel follows while the second attempt is still under way, which is the order this part is
    // about.
    window.onConnectAndSave();
    window.onCancel();
    // Gives a late connection result time to arrive, so that a second alert or ending would show
    // in the checks below.
    MorrowTest::pumpEvents(std::chrono::milliseconds(1500));
    EXPECT_EQ(endings, 1);
    EXPECT_EQ(lastCode, 0);
    // The one alert is still the one from the first attempt.
    EXPECT_EQ(m_dialogs.alerts.size(), 1);
    // Neither the failed attempt nor the cancelled one may leave a saved connection behind.
    EXPECT_TRUE(PostgresRecentConnection::loadRecentConnectionsFromLocalKeychain().isEmpty());
}

// Run by its own ctest entry with a session bus that does not exist: the
// window says the password cannot be kept and stays until that is read; the
// connection is kept without its password.
TEST(WithoutKeyring, ThePostgresWindowShowsThatThePasswordCannotBeKept)
{
    registerMorrowPostgresCore();
    registerMorrowPostgresUI();
    MorrowTest::CurrentTestConnectionStores stores;
    // Keeps the completions instead of answering them, so the test can look at the window while
    // the alert is still open. It is created before the window and so outlives it.
    struct HeldAlerts : QBDialogProvider {
        HeldAlerts() { QBDialogProvider::setShared(this); }
        ~HeldAlerts() override { QBDialogProvider::setShared(nullptr); }
        void beginAlert(QWidget*, const QBAlert& alert, AlertCompletion completion) override
        {
            titles.append(alert.messageText);
            held.append(completion);
        }
        QStringList titles;
        QList<AlertCompletion> held;
    } dialogs;

    PostgresConnectionWindowController window;
    window.setValues({{FormKey::alias, QStringLiteral("Shop")},
                      {FormKey::host, QStringLiteral("db.example.com")},
                      {FormKey::user, QStringLiteral("ada")},
                      {FormKey::password, QStringLiteral("s3cret-Pa55")},
                      {FormKey::rememberPassword, true}});
    int code = -1;
    window.beginSheetModalForWindow(nullptr, [&code](int returned) { code = returned; });
    window.onSave();
    // The alert is there as soon as onSave returns, so no waiting is needed.
    ASSERT_EQ(dialogs.titles, QStringList{MorrowConnectionPersistance::secretsNotKeptTitle()});
    // Still -1: the window must not end before the message has been answered.
    EXPECT_EQ(code, -1);
    ASSERT_TRUE(dialogs.held.first());
    // Answers the alert by calling the held completion, which lets the save finish and the window
    // end.
    dialogs.held.takeFirst()(QBAlertFirstButtonReturn);
    EXPECT_EQ(code, QBModalResponseSaveWithoutConnecting);

    // Empties the cache so that the next lookup reads what was stored, not the object left in
    // memory.
    MorrowRecentConnectionKeychainStore::dropCache();
    const SQLRecentConnectionPointer saved =
        MorrowRecentConnectionKeychainStore::recentConnectionForId(window.recentConnectionForCurrentState()->connectionId());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->serverHost(), QStringLiteral("db.example.com"));
    EXPECT_EQ(saved->username().value_or(QString()), QStringLiteral("ada"));
    // Accepts a missing password as well as an empty one; the host and user above show that the
    // rest of the connection was kept.
    EXPECT_TRUE(saved->password().value_or(QString()).isEmpty());
}
