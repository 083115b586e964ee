// The SQL Server connection window over the shared form: its registration,
// its saves in the test keyring, and its trial connections and database list
// against the TDS test server (no SQL Server runs here).
#include "ConnectionWindow/MSSQLConnectionWindowController.h"
#include "MSSQLUITestSupport.h"
#include "MorrowMSSQLMacOSRegistration.h"

#include "MorrowTestSupport.h"
#include <Connections/MorrowConnectionFormTestSupport.h>
#include <Connections/MorrowTestConnectionStores.h>
#include <MorrowHelpers/Controls/DatabasePicker/SQLDatabaseGroup.h>
#include <MorrowMSSQLCore/Connection/MSSQLDatabaseConnectionDetails.h>
#include <MorrowMSSQLCore/Connection/MSSQLRecentConnection.h>
#include <MorrowMSSQLCore/MorrowMSSQLCoreRegistration.h>
#include <MorrowCore/SSH/MorrowSSHFingerprintHelper.h>
#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include <QBSharedOSX/Registration/MorrowInterfaceOperations.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

namespace FormKey = MorrowConnectionFieldKey;
const QString kUser = QStringLiteral("sa");
const QString kPassword = QStringLiteral("Secret#1");

// Gives each test a keyring store of its own and a TDS server with one good login, one refused
// login and a counted database listing.
class MSSQLConnectionWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerMorrowMSSQLCore();
        registerMorrowMSSQLUI();
        // The keyring check comes before the stores are made; m_stores is optional so that it can
        // be built here and not with the fixture object.
        MORROW_REQUIRE_SERVER("MORROW_TEST_KEYRING");
        m_stores.emplace();
        m_server.addLogin(kUser, kPassword);
        m_server.refuseLogin(QStringLiteral("refused"), 18456);
        // Answers just the database listing and counts it, so a test can tell a fresh listing from
        // a reused one; other batches are left to the server's own handling by returning nothing.
        m_server.setResponder([this](const QString& batch) -> std::optional<TdsReply> {
            if (!batch.contains(QStringLiteral("sys.databases")))
                return std::nullopt;
            ++m_listings;
            return TdsReply().rows({{QStringLiteral("name"), TdsType::NVarChar}}, {{QStringLiteral("master")}, {QStringLiteral("Sales")}});
        });
        ASSERT_TRUE(m_server.start());
    }

    // The test server's login, no encryption (it has no certificate), password remembered.
    void fillTestServer(MSSQLConnectionWindowController& window, const QString& user = kUser)
    {
        window.setValues({{FormKey::alias, QStringLiteral("Test TDS")},
                          {FormKey::host, m_server.address()},
                          {FormKey::port, QString::number(m_server.port())},
                          {FormKey::user, user},
                          {FormKey::password, kPassword},
                          {FormKey::rememberPassword, true}});
        // No certificate on the test server: the advanced sheet turns encryption off.
        window.onAdvancedPreferences();
        MSSQLConnectionAdvancedWindowController* sheet = window.connectionAdvancedWindowController();
        // Index 3 is the choice that ends up as MSSQLEncryptionPlain, which the wait below
        // confirms before the test goes on.
        sheet->encryptionLevelPopupButton()->setCurrentIndex(3);
        sheet->onAccept();
        // The sheet's choice may reach the window after onAccept returns, and connecting before
        // that would still use the old encryption level.
        MorrowTest::waitUntil([&] { return window.advancedOptions().encryptionLevel == MSSQLEncryptionPlain; });
    }

    // Runs the action and returns the code the window ended with, or -1 when it is still open
    // after the wait. Tests that expect the window to stay open pass a short wait so they don't
    // sit through the full 20 seconds.
    static int endedWith(MSSQLConnectionWindowController& window, const std::function<void()>& act,
                         std::chrono::milliseconds wait = std::chrono::seconds(20))
    {
        return MorrowTest::sheetEndedWith(window, act, wait);
    }

    // Reads the connection back from the store by its id, so a test checks what was really saved
    // and not what the window still holds; the result is null when nothing was saved under that
    // id.
    static MSSQLRecentConnectionPointer stored(const QString& id) { return MorrowTest::storedConnection<MSSQLRecentConnection>(id); }

    MorrowTest::FormAlertRecorder m_dialogs;
    std::optional<MorrowTest::CurrentTestConnectionStores> m_stores;
    TdsTestServer m_server;
    // Atomic because the responder need not run on the test's thread.
    std::atomic<int> m_listings{0};
};

} // namespace

// Needs no server or keyring, so it stands outside the fixture and does the two registrations
// itself.
TEST(MSSQLInterface, TheRegistrationMakesNewWindowsAndThePickerGetsOneGroup)
{
    registerMorrowMSSQLCore();
    registerMorrowMSSQLUI();
    const auto registration = mssqlConnectionRegistration();
    EXPECT_EQ(registration->displayString(), QStringLiteral("Microsoft SQL Server"));
    EXPECT_EQ(registration->recentConnectionClass().className, QStringLiteral("MSSQLRecentConnection_macos"));
    EXPECT_EQ(registration->connectionType(), QStringLiteral("MSSQL"));
    ASSERT_TRUE(registration->sampleHelperClass());
    EXPECT_EQ(registration->sampleHelperClass()->className, QStringLiteral("MSSQLSampleHelper"));

    MSSQLDatabaseConnectionDetails details;
    details.setConnectionId(QStringLiteral("M-1"));
    details.setHost(QStringLiteral("db1"));
    std::unique_ptr<ConnectionWindowController> first(
        details.performClassOperation(QBSharedDBCOperations::createConnectionWindowController));
    // The operation is run twice on the same details to show that each call makes a new window and
    // does not hand back the first one.
    std::unique_ptr<ConnectionWindowController> second(
        details.performClassOperation(QBSharedDBCOperations::createConnectionWindowController));
    EXPECT_TRUE(qobject_cast<MSSQLConnectionWindowController*>(first.get()));
    EXPECT_NE(first.get(), second.get());

    // The list starts with an entry from elsewhere. The operation must add to it, so the new group
    // lands at index 1 and the earlier one stays at index 0.
    QList<std::shared_ptr<SQLDatabaseItem>> entries{std::make_shared<SQLDatabaseGroup>(
        QStringLiteral("earlier"), QStringLiteral("E"), std::nullopt, QIcon())};
    details.performClassOperation(QBSharedDBCOperations::populatePickerWithRootEntries, entries);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(1)->itemIdentifier(), QStringLiteral("M-1"));
}

// Follows one new connection from a refused save to a stored one, then opens it for editing. The
// first save lacks a user and must leave the window open with one alert; the second adds the user
// and must end it.
TEST_F(MSSQLConnectionWindowTest, SaveNeedsAUserStoresHiddenListsForANewConnectionAndTheLoginKindSetsThePlaceholder)
{
    MSSQLConnectionWindowController window;
    EXPECT_EQ(window.lineEdit(FormKey::user)->placeholderText(), QStringLiteral("username"));
    // Switching the login kind changes the hint in the user field at once, before anything is
    // saved; the same index 1 is later read back from the stored connection.
    window.comboBox(MSSQLRecentConnection::authenticationTypeKey)->setCurrentIndex(1);
    EXPECT_EQ(window.lineEdit(FormKey::user)->placeholderText(), QStringLiteral("domain\\username"));

    window.setValues({{FormKey::host, QStringLiteral("db1")}, {FormKey::password, QStringLiteral("pw")}});
    EXPECT_EQ(endedWith(window, [&] { window.onSave(); }, std::chrono::milliseconds(100)), -1);
    EXPECT_EQ(m_dialogs.alerts, QStringList{QStringLiteral("A username is required.")});

    window.lineEdit(FormKey::user)->setText(QStringLiteral("ann"));
    ASSERT_EQ(endedWith(window, [&] { window.onSave(); }), QBModalResponseSaveWithoutConnecting);
    const MSSQLRecentConnectionPointer saved = stored(window.recentConnectionForCurrentState()->connectionId());
    ASSERT_TRUE(saved);
    // Values the test never entered: a new connection is stored with system databases off and with
    // inaccessible databases hidden.
    EXPECT_EQ(saved->enableSystemDatabases(), 0u);
    EXPECT_TRUE(saved->hideDatabasesUserCannotAccess());
    EXPECT_EQ(saved->authenticationType(), 1);
    EXPECT_EQ(saved->encryptionLevel(), 0u);
    EXPECT_FALSE(saved->tdsVersion() || saved->useNTLMv2());

    // Edited, the window shows the kind and keeps what it does not show.
    saved->setHiddenSchemas(QStringList{QStringLiteral("guest")});
    MSSQLConnectionWindowController edit;
    edit.setRecentConnection(saved);
    EXPECT_EQ(edit.lineEdit(FormKey::user)->placeholderText(), QStringLiteral("domain\\username"));
    // The window has no field for hidden schemas, so they must be carried over from the connection
    // it was given; building the state from the visible fields alone would lose them on the next
    // save.
    EXPECT_EQ(std::static_pointer_cast<MSSQLRecentConnection>(edit.recentConnectionForCurrentState())->hiddenSchemas(),
              QStringList{QStringLiteral("guest")});
}

// A named instance without a port is normally looked up through the SQL Server Browser over UDP,
// which an SSH tunnel does not forward. The warning therefore needs three things together: an
// instance name, no port and a tunnel.
TEST_F(MSSQLConnectionWindowTest, AnInstanceWithoutAPortThroughATunnelWarnsBeforeSaving)
{
    auto tunnel = std::make_shared<MorrowSSHTunnelModel>();
    tunnel->setSshHost(QStringLiteral("jump"));
    struct Case {
        const char* server;
        const char* port;
        bool tunnel;
        bool warns;
    };
    // The first row alone warns. The second has its port inside the server text, the third in the
    // port field, and the fourth has no tunnel, so each of them removes one condition and must
    // save without a warning.
    const Case cases[] = {
        {"db1\\SALES", "", true, true},
        {"db1\\SALES,1433", "", true, false},
        {"db1\\SALES", "1500", true, false},
        {"db1\\SALES", "", false, false},
    };
    for (const Case& test : cases) {
        // The recorder is shared by all cases, so an alert left from the row before would count
        // for this one.
        m_dialogs.alerts.clear();
        MSSQLConnectionWindowController window;
        window.setValues({{FormKey::host, QString::fromUtf8(test.server)},
                          {FormKey::port, QString::fromUtf8(test.port)},
                          {FormKey::user, QStringLiteral("ann")}});
        window.setSshTunnelModel(test.tunnel ? tunnel : nullptr);
        // The warning's first button goes back without saving.
        const int code = endedWith(window, [&] { window.onSave(); }, std::chrono::milliseconds(test.warns ? 100 : 5000));
        EXPECT_EQ(m_dialogs.alerts.contains(MSSQLConnectionWindowController::instanceWithoutPortWarning), test.warns) << test.server;
        EXPECT_EQ(code, test.warns ? -1 : QBModalResponseSaveWithoutConnecting) << test.server;
        // The store is checked as well as the code: a warned window must not have written the
        // connection before it asked.
        EXPECT_EQ(bool(stored(window.recentConnectionForCurrentState()->connectionId())), !test.warns) << test.server;
    }
}

TEST_F(MSSQLConnectionWindowTest, ConnectSavesAndEndsWithTheSavedIdWhileARefusedLoginShowsTheServersText)
{
    MSSQLConnectionWindowController window;
    // A refused login: the server's own text in the alert and on the warning sign.
    fillTestServer(window, QStringLiteral("refused"));
    // The wait is zero because the window is expected to stay open; the attempt itself is awaited
    // by the next line, through isConnecting.
    EXPECT_EQ(endedWith(window, [&] { window.onConnectAndSave(); }, std::chrono::milliseconds(0)), -1);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !window.isConnecting(); }, std::chrono::seconds(20)));
    ASSERT_EQ(m_dialogs.alerts.size(), 1);
    EXPECT_TRUE(m_dialogs.alerts.first().contains(QStringLiteral("Login failed for user 'refused'."))) << m_dialogs.alerts.first().toStdString();
    ASSERT_TRUE(window.databaseWarningAction()->isVisible());
    // The sign keeps the same text as the alert, so the reason can still be read after the alert
    // is closed.
    EXPECT_EQ(window.databaseWarningAction()->toolTip(), m_dialogs.alerts.first());

    window.lineEdit(FormKey::user)->setText(kUser);
    // The same window is used again after the failure, with just the user changed; a state left
    // over from the refused attempt would show here.
    ASSERT_EQ(endedWith(window, [&] { window.onConnectAndSave(); }), QBModalResponseSaveAndConnect);
    ASSERT_TRUE(window.dbc());
    const MSSQLRecentConnectionPointer saved = stored(window.dbc()->connectionId());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->password(), kPassword);
    EXPECT_EQ(saved->encryptionLevel(), quint64(MSSQLEncryptionPlain));
    // A successful attempt takes the sign from the earlier failure away.
    EXPECT_FALSE(window.databaseWarningAction()->isVisible());
}

// Uses a second server with a certificate made for this run. No encryption level is set in the
// window, so the login works only if the default level accepts the server through the named CA
// file.
TEST_F(MSSQLConnectionWindowTest, ACheckedLoginTrustsTheCertificateFileTheWindowNames)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const TdsTestCertificates certificates = TdsTestCertificates::make(folder.path());
    ASSERT_FALSE(certificates.caFile.isEmpty());
    TdsTestServer tls;
    tls.addLogin(kUser, kPassword);
    tls.setTls(certificates.serverCertificate, certificates.serverKey);
    ASSERT_TRUE(tls.start());

    // A new connection checks the certificate: the default level, the CA file named.
    MSSQLConnectionWindowController window;
    window.setValues({{FormKey::host, QStringLiteral("localhost")},
                      {FormKey::port, QString::number(tls.port())},
                      {FormKey::user, kUser},
                      {FormKey::password, kPassword},
                      {MSSQLRecentConnection::trustedCAFileKey, certificates.caFile}});
    ASSERT_EQ(endedWith(window, [&] { window.onConnectAndSave(); }), QBModalResponseSaveAndConnect) << m_dialogs.alerts.join(u'\n').toStdString();
    ASSERT_EQ(tls.logins().size(), 1);
    // Checked on the server's side, since a login that quietly fell back to plain text would also
    // end the window with success.
    EXPECT_TRUE(tls.logins().first().encrypted);
    const MSSQLRecentConnectionPointer saved = stored(window.dbc()->connectionId());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->encryptionLevel(), quint64(MSSQLEncryptionVerified));
    EXPECT_EQ(saved->trustedCAFile(), certificates.caFile);
}

TEST_F(MSSQLConnectionWindowTest, CancelDuringATrialSavesNothing)
{
    MSSQLConnectionWindowController window;
    fillTestServer(window);
    // Both calls run in one step, so the cancel arrives while the trial connection is still under
    // way.
    const int code = endedWith(window, [&] {
        window.onConnectAndSave();
        window.onCancel();
    });
    EXPECT_EQ(code, QBModalResponseCancel);
    // The trial's login finishes meanwhile; its result is dropped.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_server.logins().size() == 1; }, std::chrono::seconds(20)));
    // The login has reached the server by now; the extra 300 ms let a late result be delivered to
    // the window, which would be the moment a wrong save happened.
    MorrowTest::pumpEvents(std::chrono::milliseconds(300));
    EXPECT_TRUE(MSSQLRecentConnection::loadRecentConnectionsFromLocalKeychain().isEmpty());
}

TEST_F(MSSQLConnectionWindowTest, TheDatabaseListFillsOnceWithHostUserAndPasswordAndEmptiesWhenTheServerChanges)
{
    MSSQLConnectionWindowController window;
    fillTestServer(window);
    window.lineEdit(FormKey::password)->clear();
    // With the password cleared, opening the list must not start a listing at all.
    window.onDatabasePopUp();
    EXPECT_FALSE(window.isListingDatabases());

    window.lineEdit(FormKey::password)->setText(kPassword);
    window.onDatabasePopUp();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !window.isListingDatabases(); }, std::chrono::seconds(20)));
    EXPECT_EQ(window.databaseItems(), (QStringList{QStringLiteral("master"), QStringLiteral("Sales")}));
    // One request reached the server, which also shows that the earlier attempt without a password
    // sent none.
    EXPECT_EQ(m_listings, 1);
    window.lineEdit(FormKey::host)->setText(QStringLiteral("localhost"));
    // Names from the old server must not stay on offer for another one, so the list is empty as
    // soon as the host text changes; opening it again here starts no new listing and the count
    // stays at 1.
    EXPECT_TRUE(window.databaseItems().isEmpty());
    window.onDatabasePopUp();
    EXPECT_FALSE(window.isListingDatabases());
    EXPECT_EQ(m_listings, 1);
}

// The old login and database belong to the old server, so picking another one must clear them
// along with replacing the host.
TEST_F(MSSQLConnectionWindowTest, APickInTheServerBrowserFillsTheServerAndClearsTheLogin)
{
    const MSSQLUITest::FoundInstances found;
    MSSQLConnectionWindowController window;
    window.setValues({{FormKey::host, QStringLiteral("old")},
                      {FormKey::user, QStringLiteral("ann")},
                      {FormKey::password, QStringLiteral("pw")},
                      {FormKey::database, QStringLiteral("Sales")}});
    window.onBrowse();
    MSSQLBrowseServersWindowController* sheet = window.browseServersWindowController();
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->databases().size(), 2);
    // Rows by instance for one host: HR before SALES.
    sheet->databaseTableView()->selectRow(0);
    sheet->onAccept();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return window.lineEdit(FormKey::host)->text() != QStringLiteral("old"); }));
    // The picked row is written as host, port and instance in one text, with the port before the
    // backslash.
    EXPECT_EQ(window.lineEdit(FormKey::host)->text(), QStringLiteral("DB1,50100\\HR"));
    for (const QString& key : {FormKey::user, FormKey::password, FormKey::database})
        EXPECT_TRUE(window.lineEdit(key)->text().isEmpty()) << key.toStdString();
}

// The listing asks nothing: a host key it does not know fails it, quietly.
TEST_F(MSSQLConnectionWindowTest, TheDatabaseListingThroughATunnelWithAChangedHostKeyFailsClosed)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_SSH");
    const QString ssh = MorrowTest::serverAddress("MORROW_TEST_SSH");
    // The variable holds host and port joined by a colon; the first part is the host and the rest
    // is read as the port.
    const QString host = ssh.section(u':', 0, 0);
    const quint64 port = ssh.section(u':', 1).toULongLong();
    // Known hosts are shared with other test programs: this one entry is put back.
    QBUserDefaults& defaults = QBUserDefaults::standardUserDefaults();
    const QVariant before = defaults.objectForKey(MorrowSSHFingerprintHelper::knownHostsKey()).toMap().value(
        MorrowSSHFingerprintHelper::hostKey(host, port));
    // Plants a key the real server cannot have, so that the server's own key counts as changed.
    MorrowSSHFingerprintHelper::SSHTunnelReplaceKeys(QStringLiteral("ssh-ed25519 sha256:00:11:22"), host, port);
    // A scope guard, because a failed ASSERT returns early and would otherwise leave the planted
    // key behind. It reads the map again before writing, so entries added meanwhile are kept, and
    // it removes the entry when there was none before.
    const auto restore = qScopeGuard([&] {
        QVariantMap known = defaults.objectForKey(MorrowSSHFingerprintHelper::knownHostsKey()).toMap();
        if (before.isValid())
            known.insert(MorrowSSHFingerprintHelper::hostKey(host, port), before);
        else
            known.remove(MorrowSSHFingerprintHelper::hostKey(host, port));
        defaults.setObject(known, MorrowSSHFingerprintHelper::knownHostsKey());
    });

    auto tunnel = std::make_shared<MorrowSSHTunnelModel>();
    tunnel->setSshHost(host);
    tunnel->setSshPort(qint64(port));
    tunnel->setSshUsername(qEnvironmentVariable("MORROW_TEST_SSH_USER"));
    tunnel->setSshPrivateKeyPath(qEnvironmentVariable("MORROW_TEST_SSH_KEY"));
    MSSQLConnectionWindowController window;
    fillTestServer(window);
    window.setSshTunnelModel(tunnel);
    window.onDatabasePopUp();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !window.isListingDatabases(); }, std::chrono::seconds(30)));
    EXPECT_TRUE(window.databaseItems().isEmpty());
    EXPECT_TRUE(window.databaseWarningAction()->isVisible());
    // The failure is shown by the warning sign alone; an alert here would interrupt someone who
    // just opened a list.
    EXPECT_TRUE(m_dialogs.alerts.isEmpty()) << m_dialogs.alerts.join(u'\n').toStdString();
    // No listing came through, so the connection was stopped before the query could be sent.
    EXPECT_EQ(m_listings, 0);
}
