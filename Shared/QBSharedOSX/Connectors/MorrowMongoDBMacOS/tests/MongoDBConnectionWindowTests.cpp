// The MongoDB connection window over the shared form: its registration, the
// connection string's preview, its saves in the test keyring, and its trial
// connections and database list against the JS test server.
#include "ConnectionWindow/MongoDBConnectionWindowController.h"
#include "MorrowMongoDBMacOSRegistration.h"

#include "MongoDBTestSupport.h"
#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"
#include <Connections/MorrowConnectionFormTestSupport.h>
#include <Connections/MorrowSSHTestTunnel.h>
#include <Connections/MorrowTestConnectionStores.h>
#include <MorrowCore/SSH/MorrowSSHFingerprintHelper.h>
#include <QBCore/SSH/QBChilkatSSHTunnelHelper.h>
#include <QBCore/SSH/QBSSHTunnelPool.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowDatabaseEntry.h>
#include <MorrowMongoDBCore/Connection/MongoDBRecentConnection.h>
#include <MorrowMongoDBCore/MorrowMongoDBCoreRegistration.h>
#include <QBColorPickerBar/QBColorPickerBar.h>
#include <QBCore/Extensions/ColorHex.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Registration/MorrowInterfaceOperations.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace {

namespace FormKey = MorrowConnectionFieldKey;

// Keeps each alert's message and informative text; answers with the first button.
class MongoAlerts : public QBDialogProvider {
public:
    // The provider is installed for as long as this object lives. The destructor sets the shared
    // provider to null and restores no earlier one, so two of these must not overlap in time.
    MongoAlerts() { QBDialogProvider::setShared(this); }
    ~MongoAlerts() override { QBDialogProvider::setShared(nullptr); }
    void beginAlert(QWidget*, const QBAlert& alert, AlertCompletion completion) override
    {
        // Tests read the texts and buttons of the kept copy. The accessory view is deleted on the
        // next line, so nothing may use it through the list.
        alerts.append(alert);
        delete alert.accessoryView;
        // The completion runs before beginAlert returns, and the alert is already in the list by
        // then. The window's follow-up to an alert therefore happens inside the call that raised
        // it, with no event loop turn needed.
        if (completion)
            completion(QBAlertFirstButtonReturn);
    }
    QList<QBAlert> alerts;
};

// Gives the tests a caught alert provider and a set of test connection stores of their own. Tests
// that need a database or SSH server state that requirement themselves, because the fixture asks
// just for the keyring.
class MongoDBConnectionWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerMorrowMongoDBCore();
        registerMorrowMongoDBUI();
        MORROW_REQUIRE_SERVER("MORROW_TEST_KEYRING");
        // The stores are built here and not with the fixture, so the registrations and the keyring
        // requirement come first. That is why the member is an optional.
        m_stores.emplace();
    }

    // The JS test server's address in the fields.
    static void fillTestServer(MongoDBConnectionWindowController& window)
    {
        const QString address = MorrowTest::serverAddress(MongoTest::kServerVariable);
        window.setValues({{FormKey::alias, QStringLiteral("Test Mongo")},
                          {FormKey::host, address.section(u':', 0, 0)},
                          {FormKey::port, address.section(u':', 1)}});
    }

    // Returns the code the sheet ended with. Tests where the sheet has to stay open expect -1 and
    // pass a short wait, since they would otherwise sit through the default 30 seconds.
    static int endedWith(MongoDBConnectionWindowController& window, const std::function<void()>& act,
                         std::chrono::milliseconds wait = std::chrono::seconds(30))
    {
        return MorrowTest::sheetEndedWith(window, act, wait);
    }

    static std::shared_ptr<MongoDBRecentConnection> stored(const QString& id)
    {
        return MorrowTest::storedConnection<MongoDBRecentConnection>(id);
    }

    // The window's trial finished: the alert it showed, if any.
    static void waitForTrial(MongoDBConnectionWindowController& window)
    {
        // A failed ASSERT in a helper leaves the helper and not the test. After a timeout the
        // caller goes on to its own check of the alert count.
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !window.isConnecting(); }, std::chrono::seconds(40)));
    }

    // Declared before the stores and so destroyed after them: an alert raised while the stores are
    // torn down still finds this provider.
    MongoAlerts m_dialogs;
    std::optional<MorrowTest::CurrentTestConnectionStores> m_stores;
};

} // namespace

TEST(MongoDBInterface, TheRegistrationNamesMongoDBAndMakesNewWindows)
{
    // Tests in one process repeat these registrations, so both have to bear being called more than
    // once.
    registerMorrowMongoDBCore();
    registerMorrowMongoDBUI();
    const auto registration = mongoDBConnectionRegistration();
    EXPECT_EQ(registration->displayString(), QStringLiteral("MongoDB"));
    EXPECT_EQ(registration->connectionType(), QStringLiteral("MongoDB"));
    EXPECT_EQ(registration->recentConnectionClass().className, MongoDBRecentConnection::className);
    // Checked with ASSERT because the next line dereferences it.
    ASSERT_TRUE(registration->sampleHelperClass());
    EXPECT_EQ(registration->sampleHelperClass()->className, QStringLiteral("MongoDBSampleHelper"));

    MongoDBDatabaseConnectionDetails details;
    // The operation hands over a raw pointer that the caller owns, hence the unique_ptr. Both
    // windows are alive when their addresses are compared below, so different addresses do prove
    // two objects.
    std::unique_ptr<ConnectionWindowController> first(
        details.performClassOperation(QBSharedDBCOperations::createConnectionWindowController));
    std::unique_ptr<ConnectionWindowController> second(
        details.performClassOperation(QBSharedDBCOperations::createConnectionWindowController));
    EXPECT_TRUE(qobject_cast<MongoDBConnectionWindowController*>(first.get()));
    EXPECT_NE(first.get(), second.get());
}

TEST_F(MongoDBConnectionWindowTest, SaveWithoutAHostAlertsAndSavesNothing)
{
    MongoDBConnectionWindowController window;
    // A user name without a host makes the form partly filled, so the refusal is about the missing
    // host and not about an untouched form.
    window.lineEdit(FormKey::user)->setText(QStringLiteral("ann"));
    // The refusal needs no server, so 100 ms is enough to see that the sheet did not end.
    EXPECT_EQ(endedWith(window, [&] { window.onSave(); }, std::chrono::milliseconds(100)), -1);
    ASSERT_EQ(m_dialogs.alerts.size(), 1);
    EXPECT_EQ(m_dialogs.alerts.first().messageText,
              QStringLiteral("Please enter a host. If you are not sure what to enter, please constact your database administrator."));
    EXPECT_EQ(m_dialogs.alerts.first().informativeText, QStringLiteral("A host is required"));
    EXPECT_TRUE(m_dialogs.alerts.first().buttons.isEmpty() || m_dialogs.alerts.first().buttons == QStringList{QStringLiteral("OK")});
    EXPECT_TRUE(MongoDBRecentConnection::loadRecentConnectionsFromLocalKeychain().isEmpty());
}

TEST_F(MongoDBConnectionWindowTest, ThePreviewFollowsEveryFieldAndNeverShowsThePassword)
{
    MongoDBConnectionWindowController window;
    QLineEdit* preview = window.connectionStringTextField();
    ASSERT_TRUE(preview->isReadOnly());
    // An empty form previews no address.
    EXPECT_TRUE(preview->text().isEmpty()) << preview->text().toStdString();
    QTest::keyClicks(window.lineEdit(FormKey::port), QStringLiteral("27018"));
    EXPECT_TRUE(preview->text().isEmpty()) << preview->text().toStdString();
    // The loop below types the port again and has to start from an empty field.
    window.lineEdit(FormKey::port)->clear();
    QString last = preview->text();
    // The mask does not grow with the password: only its first keystroke shows.
    const auto changed = [&](const char* what, bool shows = true) {
        // With shows false the text may stay as it was or change, and neither fails. The tooltip
        // and password checks below apply in both cases.
        if (shows) {
            EXPECT_NE(preview->text(), last) << what;
        }
        EXPECT_EQ(preview->toolTip(), preview->text()) << what;
        EXPECT_FALSE(preview->text().contains(QStringLiteral("s3cret"))) << what;
        // Moves the baseline on, so the next keystroke is compared with the one before it and not
        // with the empty form.
        last = preview->text();
    };
    // The host has to come first: the preview stays empty without one, so a port typed earlier
    // would change nothing and fail the check. The list runs in step with the typed values below,
    // index by index.
    const QStringList keys{FormKey::host, FormKey::port, FormKey::user, FormKey::password,
                           MongoDBRecentConnection::authenticationSourceKey, FormKey::database};
    const QStringList typed{QStringLiteral("db1"), QStringLiteral("27018"), QStringLiteral("ann"), QStringLiteral("s3cret"),
                            QStringLiteral("accounts"), QStringLiteral("shop")};
    for (qsizetype index = 0; index < keys.size(); ++index) {
        // One keystroke at a time.
        for (qsizetype position = 0; position < typed.at(index).size(); ++position) {
            QTest::keyClicks(window.lineEdit(keys.at(index)), typed.at(index).mid(position, 1));
            // The password "s3cret" has six keystrokes. The first, at position 0, must change the
            // preview because the mask appears; the other five are free to leave it alone.
            changed(keys.at(index).toUtf8().constData(), keys.at(index) != FormKey::password || position == 0);
        }
    }
    // Index 1 is the SRV choice. The fields keep what was typed, so the change seen here comes
    // from the server type alone.
    window.serverTypeComboBox()->setCurrentIndex(1);
    changed("SRV");
    EXPECT_TRUE(preview->text().startsWith(QStringLiteral("mongodb+srv://"))) << preview->text().toStdString();
}

TEST_F(MongoDBConnectionWindowTest, SaveStoresTheFormsValuesAndThePasswordOnlyWhenRemembered)
{
    // Both passes save into the same stores. Each therefore finds its connection by identifier, as
    // the number of stored connections would differ between the passes.
    for (const bool remember : {false, true}) {
        MongoDBConnectionWindowController window;
        window.setValues({{FormKey::alias, QStringLiteral("Shop")},
                          {FormKey::host, QStringLiteral("cluster.example.net")},
                          {FormKey::user, QStringLiteral("ann")},
                          {FormKey::password, QStringLiteral("s3cret")},
                          {FormKey::rememberPassword, remember},
                          {MongoDBRecentConnection::authenticationSourceKey, QStringLiteral("accounts")},
                          {FormKey::database, QStringLiteral("shop")}});
        window.serverTypeComboBox()->setCurrentIndex(1);
        // The saved colour is later compared with what the picker reports, not with this red, so
        // the test does not depend on how the picker maps the colour and the second argument.
        window.colorPickerBar()->setSelectedColor(QColor(QStringLiteral("#ff0000")), 0.1);
        ASSERT_EQ(endedWith(window, [&] { window.onSave(); }), QBModalResponseSaveWithoutConnecting);
        const QString id = window.recentConnectionForCurrentState()->connectionId();
        // This prefix marks the identifiers used for trials. A connection stored under one could
        // not be told from a trial's details.
        EXPECT_FALSE(id.startsWith(QStringLiteral("mongodb.connectionWindow.temp-")));
        const auto saved = stored(id);
        ASSERT_TRUE(saved) << remember;
        EXPECT_TRUE(saved->useSVR());
        EXPECT_EQ(saved->authenticationSource(), QStringLiteral("accounts"));
        EXPECT_EQ(saved->database(), QStringLiteral("shop"));
        // No port was set above, and an empty port field is stored as 0.
        EXPECT_EQ(saved->serverPort(), 0u);
        // The picker's colour, as "#rrggbb".
        const QString hex = QBColor::hexadecimalValue(window.colorPickerBar()->selectedColor());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^#[0-9a-f]{6}$")).match(hex).hasMatch()) << hex.toStdString();
        EXPECT_EQ(saved->tabColorHex().value_or(QString()), hex);
        // value_or makes a missing password and an empty one count alike, so the pass without
        // remembering accepts either form in the store.
        EXPECT_EQ(saved->password().value_or(QString()), remember ? QStringLiteral("s3cret") : QString()) << remember;
        // Without the password the connection list asks for it before connecting.
        EXPECT_TRUE(saved->mightNeedAPassword());

        // Edited: the same identifier, the values back, port 0 shown empty.
        MongoDBConnectionWindowController edit;
        // The second window is filled from the stored connection and not from the first window, so
        // the checks below cover the whole way through the keyring and back.
        edit.setRecentConnection(saved);
        EXPECT_EQ(edit.serverTypeComboBox()->currentIndex(), 1);
        EXPECT_TRUE(edit.lineEdit(FormKey::port)->text().isEmpty());
        EXPECT_EQ(edit.lineEdit(MongoDBRecentConnection::authenticationSourceKey)->text(), QStringLiteral("accounts"));
        // The preview has to be built on loading too, as no key was pressed in this window.
        EXPECT_FALSE(edit.connectionStringTextField()->text().isEmpty());
        ASSERT_EQ(endedWith(edit, [&] { edit.onSave(); }), QBModalResponseSaveWithoutConnecting);
        // A save from an edited connection replaces it. A new identifier here would leave the user
        // with two copies.
        EXPECT_EQ(edit.recentConnectionForCurrentState()->connectionId(), id);
    }
}

TEST_F(MongoDBConnectionWindowTest, ConnectTestsTheServerThenSavesUnderTheSavedIdentifier)
{
    MORROW_REQUIRE_SERVER(MongoTest::kServerVariable);
    MongoDBConnectionWindowController window;
    fillTestServer(window);
    // The sheet ends with this code after the trial has succeeded and the connection has been
    // saved, so the details read from the window below belong to a stored connection.
    ASSERT_EQ(endedWith(window, [&] { window.onConnectAndSave(); }), QBModalResponseSaveAndConnect);
    ASSERT_TRUE(window.dbc());
    EXPECT_FALSE(window.dbc()->connectionId().startsWith(QStringLiteral("mongodb.connectionWindow.temp-")));
    EXPECT_TRUE(stored(window.dbc()->connectionId()));
    EXPECT_TRUE(m_dialogs.alerts.isEmpty());
    // The trial's details carried a temporary identifier; only the saved one is stored.
    for (const auto& saved : MongoDBRecentConnection::loadRecentConnectionsFromLocalKeychain())
        EXPECT_FALSE(saved->connectionId().startsWith(QStringLiteral("mongodb.connectionWindow.temp-")));

    // Edited, Connect keeps the connection's own identifier.
    MongoDBConnectionWindowController edit;
    // Read back from the store, so the edit starts from what was saved and not from the object the
    // first window still holds.
    edit.setRecentConnection(stored(window.dbc()->connectionId()));
    ASSERT_EQ(endedWith(edit, [&] { edit.onConnectAndSave(); }), QBModalResponseSaveAndConnect);
    EXPECT_EQ(edit.dbc()->connectionId(), window.dbc()->connectionId());
    // One connection after two Connects shows that the second one overwrote the first in place.
    EXPECT_EQ(MongoDBRecentConnection::loadRecentConnectionsFromLocalKeychain().size(), 1);
}

TEST_F(MongoDBConnectionWindowTest, AFailedTestShowsTheProbesErrorOnlyForAPlainHost)
{
    // Nothing listens on 27017 of this address; an empty port (a stored 0) probes it.
    // Behind SSH (here a jump host where nothing listens) or with an SRV name
    // the tunnel's or the driver's own error stays.
    struct Case {
        const char* port;
        bool srv;
        bool ssh;
        bool probed;
    };
    // The three cases share an empty port and differ in one switch at a time: plain host, SRV
    // name, SSH tunnel. Only the first expects the probe's text.
    for (const Case test : {Case{"", false, false, true}, Case{"", true, false, false}, Case{"", false, true, false}}) {
        const std::string label = std::string("port '") + test.port + "' srv " + std::to_string(test.srv) + " ssh "
                                  + std::to_string(test.ssh);
        // The recorder lives as long as the test, so alerts of the previous case have to go before
        // this case can expect exactly one.
        m_dialogs.alerts.clear();
        MongoDBConnectionWindowController window;
        window.setValues({{FormKey::host, QStringLiteral("127.0.0.9")}, {FormKey::port, QString::fromLatin1(test.port)}});
        window.serverTypeComboBox()->setCurrentIndex(test.srv ? 1 : 0);
        if (test.ssh) {
            auto tunnel = std::make_shared<MorrowSSHTunnelModel>();
            tunnel->setSshHost(QStringLiteral("127.0.0.9"));
            tunnel->setSshPort(1);
            tunnel->setSshUsername(QStringLiteral("deploy"));
            tunnel->setSshPassword(QStringLiteral("unused"));
            window.setSshTunnelModel(tunnel);
        }
        // No time is spent waiting for the sheet, since a failed trial leaves it open. The next
        // line waits for the trial itself.
        EXPECT_EQ(endedWith(window, [&] { window.onConnectAndSave(); }, std::chrono::milliseconds(0)), -1);
        waitForTrial(window);
        ASSERT_EQ(m_dialogs.alerts.size(), 1) << label;
        const QString text = m_dialogs.alerts.first().informativeText;
        // The probe names the port it tried; the driver's SRV lookup names the record.
        EXPECT_FALSE(text.isEmpty()) << label;
        // Compares two booleans, so it works both ways: the plain host must name 27017, and the
        // SRV and SSH cases must not mention it.
        EXPECT_EQ(text.contains(QStringLiteral("27017")), test.probed) << label << ": " << text.toStdString();
        EXPECT_TRUE(window.databaseWarningAction()->isVisible()) << label;
        // The alert is gone once answered. The warning action keeps the same text in reach next to
        // the fields.
        EXPECT_EQ(window.databaseWarningAction()->toolTip(), text) << label;
        // The form has to be usable again after a failure, so that the user can correct the host
        // and retry.
        EXPECT_TRUE(window.fieldWidget(FormKey::host)->isEnabled()) << label;
        EXPECT_TRUE(MongoDBRecentConnection::loadRecentConnectionsFromLocalKeychain().isEmpty()) << label;
    }

    // A typed 0 is no port: refused before any trial, as in every server form.
    m_dialogs.alerts.clear();
    MongoDBConnectionWindowController window;
    window.setValues({{FormKey::host, QStringLiteral("127.0.0.9")}, {FormKey::port, QStringLiteral("0")}});
    EXPECT_EQ(endedWith(window, [&] { window.onConnectAndSave(); }, std::chrono::milliseconds(100)), -1);
    // Together with the short wait above, this shows that the port was refused before a trial
    // began. The empty port in the loop, by contrast, went on to a probe.
    EXPECT_FALSE(window.isConnecting());
    ASSERT_EQ(m_dialogs.alerts.size(), 1);
    EXPECT_EQ(m_dialogs.alerts.first().messageText, QStringLiteral("The port must be a number from 1 to 65535."));
}

TEST_F(MongoDBConnectionWindowTest, CancelDuringATestEndsOnceAndNoAlertFollows)
{
    MORROW_REQUIRE_SERVER(MongoTest::kServerVariable);
    MongoDBConnectionWindowController window;
    fillTestServer(window);
    int ends = 0;
    int code = -1;
    // The sheet is begun directly, without the helper, because the test has to count how often the
    // completion is called and not just see the last code.
    window.beginSheetModalForWindow(nullptr, [&](int returned) {
        ++ends;
        code = returned;
    });
    window.onConnectAndSave();
    // Called with no event loop turn since the line before, so the trial is cancelled before its
    // outcome can be delivered through the loop.
    window.onCancel();
    MorrowTest::waitUntil([&] { return !window.isConnecting(); }, std::chrono::seconds(20));
    // Gives a late result of the cancelled trial 300 ms to arrive. Without this pause a second end
    // or a belated alert would come after the checks.
    MorrowTest::pumpEvents(std::chrono::milliseconds(300));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(code, QBModalResponseCancel);
    EXPECT_TRUE(m_dialogs.alerts.isEmpty());
    EXPECT_TRUE(MongoDBRecentConnection::loadRecentConnectionsFromLocalKeychain().isEmpty());
}

TEST_F(MongoDBConnectionWindowTest, TheDatabaseListIsTheServersOnceWithAHostAndEmptiesForGood)
{
    MORROW_REQUIRE_SERVER(MongoTest::kServerVariable);
    const QString database = MongoTest::uniqueDatabase(QStringLiteral("zz_window"));
    ASSERT_TRUE(MongoTest::seed(database, QStringLiteral("items"), {QStringLiteral("{\"a\": 1}")}));
    QStringList expected;
    {
        // Details without a database name give the server's full listing. The block ends the
        // client's life before the window opens its own connection.
        const auto client = MongoTest::connectedClient(MongoTest::details(QString()));
        ASSERT_TRUE(client);
        // A failed listing counts as an empty one here and is caught by the check for the seeded
        // database below.
        for (const MorrowDatabaseEntry& entry : client->listDatabases().value_or(QList<MorrowDatabaseEntry>()))
            expected.append(entry.databaseName);
    }
    ASSERT_TRUE(expected.contains(database));

    MongoDBConnectionWindowController window;
    // Without a host there is nothing to ask, so opening the list must not start a load.
    window.onDatabasePopUp();
    EXPECT_FALSE(window.isListingDatabases());
    fillTestServer(window);
    window.onDatabasePopUp();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !window.isListingDatabases(); }, std::chrono::seconds(20)));
    // The server's order, not sorted again. The other shards make and drop
    // databases of their own meanwhile, so only the names both listings hold
    // are compared.
    const QStringList shown = window.databaseItems();
    // Also keeps the comparison below meaningful: with the seeded name in both listings, the
    // filtered lists cannot both be empty.
    EXPECT_TRUE(shown.contains(database));
    // Filters each listing by the other and keeps its own order. For shown "admin, x, zz" and
    // expected "admin, y, zz" both become "admin, zz", while a different order of the shared names
    // still fails.
    QStringList shownOfBoth;
    for (const QString& name : shown)
        if (expected.contains(name))
            shownOfBoth.append(name);
    QStringList expectedOfBoth;
    for (const QString& name : expected)
        if (shown.contains(name))
            expectedOfBoth.append(name);
    EXPECT_EQ(shownOfBoth, expectedOfBoth);
    EXPECT_FALSE(window.databaseWarningAction()->isVisible());

    // Changing a connection field makes the listed names stale, so the list is emptied. Opening it
    // again in this window must then start no new listing, although the host is still filled in.
    window.lineEdit(MongoDBRecentConnection::authenticationSourceKey)->setText(QStringLiteral("admin"));
    EXPECT_TRUE(window.databaseItems().isEmpty());
    window.onDatabasePopUp();
    EXPECT_FALSE(window.isListingDatabases());
    EXPECT_TRUE(window.databaseItems().isEmpty());
}

TEST_F(MongoDBConnectionWindowTest, AFailedListingShowsTheWarningWithItsDescription)
{
    MongoDBConnectionWindowController window;
    window.setValues({{FormKey::host, QStringLiteral("127.0.0.9")}, {FormKey::port, QStringLiteral("1")}});
    window.onDatabasePopUp();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !window.isListingDatabases(); }, std::chrono::seconds(40)));
    EXPECT_TRUE(window.databaseItems().isEmpty());
    ASSERT_TRUE(window.databaseWarningAction()->isVisible());
    EXPECT_FALSE(window.databaseWarningAction()->toolTip().isEmpty());
    // A listing runs in the background of filling in the form, so its failure shows at the field
    // and interrupts nobody. A failed Connect does raise an alert.
    EXPECT_TRUE(m_dialogs.alerts.isEmpty());
}

TEST_F(MongoDBConnectionWindowTest, ConnectThroughTheSSHTestServerSucceeds)
{
    MORROW_REQUIRE_SERVER(MongoTest::kServerVariable);
    MORROW_REQUIRE_SERVER("MORROW_TEST_SSH");
    const auto tunnel = MorrowTest::sshTestTunnel();
    ASSERT_TRUE(tunnel);
    MongoDBConnectionWindowController window;
    fillTestServer(window);
    window.setSshTunnelModel(tunnel);
    // The streamed text is evaluated on failure and tells why the trial failed. It checks for an
    // empty list first, because first() needs an element.
    ASSERT_EQ(endedWith(window, [&] { window.onConnectAndSave(); }), QBModalResponseSaveAndConnect)
        << (m_dialogs.alerts.isEmpty() ? std::string() : m_dialogs.alerts.first().informativeText.toStdString());
    const auto saved = stored(window.dbc()->connectionId());
    ASSERT_TRUE(saved);
    // The tunnel has to be stored along with the connection, or a later connect would go to the
    // host directly.
    EXPECT_TRUE(saved->sshTunnelModel());
}

TEST_F(MongoDBConnectionWindowTest, AnAuthenticationFailureKeepsTheServersMessage)
{
    MONGO_REQUIRE_SCRIPTED_SERVERS();
    MongoTest::ScriptedMongo server;
    // The scenario name selects how the scripted server behaves, and its port is known only once
    // it has started.
    ASSERT_TRUE(server.start({QStringLiteral("auth_refused")}));
    MongoDBConnectionWindowController window;
    window.setValues({{FormKey::host, QStringLiteral("127.0.0.1")},
                      {FormKey::port, QString::number(server.port())},
                      {FormKey::user, QStringLiteral("ann")},
                      {FormKey::password, QStringLiteral("wrong")}});
    EXPECT_EQ(endedWith(window, [&] { window.onConnectAndSave(); }, std::chrono::milliseconds(0)), -1);
    waitForTrial(window);
    ASSERT_EQ(m_dialogs.alerts.size(), 1);
    // The port answers, so the driver's own reason stays.
    const QString text = m_dialogs.alerts.first().informativeText;
    EXPECT_TRUE(text.contains(QStringLiteral("Authentication failed."))) << MongoTest::text(text);
    EXPECT_TRUE(window.databaseWarningAction()->isVisible());
    EXPECT_EQ(window.databaseWarningAction()->toolTip(), text);
    EXPECT_TRUE(MongoDBRecentConnection::loadRecentConnectionsFromLocalKeychain().isEmpty());
    // The server saw the user name, so the refusal came from a real login attempt with the form's
    // values.
    EXPECT_EQ(server.report().value(QStringLiteral("user")).toString(), QStringLiteral("ann"));
}

TEST_F(MongoDBConnectionWindowTest, TheDatabaseListThroughSSHFailsClosedOnAnUnknownHostKey)
{
    MORROW_REQUIRE_SERVER(MongoTest::kServerVariable);
    MORROW_REQUIRE_SERVER("MORROW_TEST_SSH");
    const auto tunnel = MorrowTest::sshTestTunnel();
    ASSERT_TRUE(tunnel);
    // Nothing trusted and no tunnel left open by an earlier test: the
    // listing may not ask, so it must refuse.
    MorrowDatabaseConnectionPool::releaseAllConnections();
    // A tunnel that is still open has passed its host key check already, and the listing could go
    // through it unasked. Connections, tunnels and fingerprints are therefore all cleared before
    // the window is made.
    QBSSHTunnelPool::disconnectAll();
    MorrowSSHFingerprintHelper::clearAllFingerprints();
    MongoDBConnectionWindowController window;
    fillTestServer(window);
    window.setSshTunnelModel(tunnel);
    window.onDatabasePopUp();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !window.isListingDatabases(); }, std::chrono::seconds(60)));
    EXPECT_TRUE(window.databaseItems().isEmpty());
    ASSERT_TRUE(window.databaseWarningAction()->isVisible());
    EXPECT_FALSE(window.databaseWarningAction()->toolTip().isEmpty());
    EXPECT_TRUE(m_dialogs.alerts.isEmpty());
    // Nor was the key trusted on the way.
    QBChilkatSSHTunnelHelper probe;
    // The lookup uses the tunnel's own host and port. An empty result shows that the refused
    // listing stored no key for them.
    EXPECT_TRUE(MorrowSSHFingerprintHelper().SSHTunnelKeysForHost(probe, tunnel->sshHost().value_or(QString()), quint64(tunnel->sshPort())).isEmpty());
    // Later tests find the key trusted again.
    MorrowTest::sshTestTunnel();
}

TEST(MongoDBScreenshots, TheConnectionWindowInBothPalettes)
{
    registerMorrowMongoDBCore();
    // This test has no fixture, so it installs its own alert provider. The failed Connect further
    // down raises an alert that has to be answered for the run to go on.
    MongoAlerts dialogs;
    for (const bool dark : {false, true}) {
        const MorrowTest::ScreenshotTheme theme(dark);
        // The theme's suffix keeps the light and the dark images in separate files.
        const auto shot = [&](const QString& name) { return MorrowTest::screenshotPath(name + theme.suffix()); };
        MongoDBConnectionWindowController window;
        // A null connection puts the window in its state for a new one.
        window.setRecentConnection(nullptr);
        window.resize(640, 520);
        window.show();
        QTest::qWait(100);
        EXPECT_TRUE(window.grab().save(shot(QStringLiteral("mongodb-connection-new"))));

        auto tunnel = std::make_shared<MorrowSSHTunnelModel>();
        tunnel->setSshHost(QStringLiteral("jump.example.net"));
        tunnel->setSshUsername(QStringLiteral("deploy"));
        window.setValues({{FormKey::alias, QStringLiteral("Orders cluster")},
                          {FormKey::host, QStringLiteral("cluster0.example.net")},
                          {FormKey::user, QStringLiteral("ann")},
                          {FormKey::password, QStringLiteral("s3cret")},
                          {MongoDBRecentConnection::authenticationSourceKey, QStringLiteral("admin")},
                          {FormKey::database, QStringLiteral("orders")}});
        window.serverTypeComboBox()->setCurrentIndex(1);
        window.setSshTunnelModel(tunnel);
        QTest::qWait(100);
        EXPECT_TRUE(window.grab().save(shot(QStringLiteral("mongodb-connection-srv-ssh"))));

        // Tunnel and SRV are switched off so that the last picture shows the failure of a plain
        // host. The port was never filled in, and the other values stay from the picture before.
        window.setSshTunnelModel(nullptr);
        window.serverTypeComboBox()->setCurrentIndex(0);
        window.lineEdit(FormKey::host)->setText(QStringLiteral("127.0.0.9"));
        window.onConnectAndSave();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !window.isConnecting(); }, std::chrono::seconds(40)));
        // Lets the warning and the enabled fields be painted before the window is grabbed.
        QTest::qWait(100);
        EXPECT_TRUE(window.grab().save(shot(QStringLiteral("mongodb-connection-failed"))));
    }
}
