// The ClickHouse connection window over the shared form (saves in the test
// keyring, trial connections against the test server), the sample
// connection, and the registration the start-up check reads.
#include "Client/ClickHouseClient.h"
#include "Connection/ClickHouseDatabaseConnectionDetails.h"
#include "Connection/ClickHouseRecentConnection.h"
#include "ConnectionWindow/ClickHouseConnectionWindowController.h"
#include "MorrowClickHouseCoreRegistration.h"
#include "Samples/ClickHouseSampleHelper.h"

#include "MorrowTestSupport.h"
#include <Connections/MorrowConnectionFormTestSupport.h>
#include <Connections/MorrowTestConnectionStores.h>
#include <MorrowCore/Connections/MorrowSampleConnectionHelper.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBSharedOSX/Registration/MorrowInterfaceOperations.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

namespace FormKey = MorrowConnectionFieldKey;

// Drives the ClickHouse connection window as a user would, filling the form and pressing its
// buttons, then compares the details it yields, what was stored and the code its sheet ended with.
// The fixture serves the test that needs the keyring and the test server: it fills the form, runs
// a button action through endedWith and records the alerts. The remaining tests use no fixture and
// register the connector themselves before they touch the window, the registration or the sample
// helper. The sample test also depends on a reset first, because the helper keeps its list between
// calls.
class ClickHouseConnectionWindowTest : public ::testing::Test {
protected:
    // The stores are made last, once both environment names have been checked.
    void SetUp() override
    {
        registerMorrowClickHouseCore();
        MORROW_REQUIRE_SERVER("MORROW_TEST_KEYRING");
        MORROW_REQUIRE_SERVER("MORROW_TEST_CLICKHOUSE");
        m_stores.emplace();
    }

    static void fillTestServer(ClickHouseConnectionWindowController& window, const QString& password)
    {
        const QString address = MorrowTest::serverAddress("MORROW_TEST_CLICKHOUSE");
        window.setValues({{FormKey::alias, QStringLiteral("Events")},
                          {FormKey::host, address.section(u':', 0, 0)},
                          {FormKey::port, address.section(u':', 1)},
                          {FormKey::user, qEnvironmentVariable("MORROW_TEST_CLICKHOUSE_USER")},
                          {FormKey::password, password},
                          {FormKey::rememberPassword, true}});
    }

    // Runs act and returns the code the sheet ended with, or -1 if it is still open when the wait
    // is over. The 20 seconds leave room for the trial connection a save may make first.
    static int endedWith(ClickHouseConnectionWindowController& window, const std::function<void()>& act,
                         std::chrono::milliseconds wait = std::chrono::seconds(20))
    {
        return MorrowTest::sheetEndedWith(window, act, wait);
    }

    // Declared before the stores and so destroyed after them: alerts raised while the stores go
    // away still have a recorder.
    MorrowTest::FormAlertRecorder m_dialogs;
    // Optional, so that the stores come into being in SetUp and not when the fixture object is
    // constructed.
    std::optional<MorrowTest::CurrentTestConnectionStores> m_stores;
};

} // namespace

TEST(ClickHouseInterface, TheRegistrationNamesItsWindowAndSamplesAndPassesTheStartUpCheck)
{
    registerMorrowClickHouseCore();
    const auto registration = clickHouseConnectionRegistration();
    EXPECT_EQ(registration->displayString(), QStringLiteral("ClickHouse (Beta)"));
    EXPECT_EQ(registration->connectionType(), QStringLiteral("ClickHouse"));
    EXPECT_EQ(registration->sampleHelperClass()->className, QStringLiteral("ClickHouseSampleHelper"));
    // create() hands over a new object that the test must delete. The cast on the next line gives
    // null for any other window class.
    std::unique_ptr<QObject> window(registration->connectionWindowControllerClass().create());
    EXPECT_TRUE(qobject_cast<ClickHouseConnectionWindowController*>(window.get()));
    EXPECT_EQ(MorrowInterfaceOperations::problemsOfDetails(ClickHouseDatabaseConnectionDetails(), QStringLiteral("ClickHouse")),
              QStringList());
    // No create-table window and no designer: the callers tell the user.
    ClickHouseDatabaseConnectionDetails details;
    const auto createTable = details.classOperation(QBSharedDBCOperations::createTableWindowController);
    // The operation has to exist even though its result is null, so its presence is asserted
    // before it is called.
    ASSERT_TRUE(createTable);
    EXPECT_EQ(createTable(details, {}), nullptr);
}

TEST(ClickHouseConnectionWindow, AFreshWindowHasEmptyDetailsAndTheFieldsOfTheConnector)
{
    registerMorrowClickHouseCore();
    ClickHouseConnectionWindowController window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("ClickHouse Connection"));
    const auto details = std::dynamic_pointer_cast<ClickHouseDatabaseConnectionDetails>(window.dbc());
    ASSERT_TRUE(details);
    EXPECT_TRUE(details->host().isEmpty());
    EXPECT_TRUE(details->username().isEmpty());
    // An empty port field stays 0 in the details. The 8123 checked below is placeholder text and
    // is not written into them.
    EXPECT_EQ(details->port(), 0u);
    // The HTTP port an empty field connects to, not the native protocol's 9000.
    EXPECT_EQ(window.lineEdit(FormKey::port)->placeholderText(), QStringLiteral("8123"));
    EXPECT_FALSE(window.fieldWidget(FormKey::database));
    EXPECT_FALSE(window.sshSection());
    ASSERT_TRUE(window.comboBox(ClickHouseRecentConnection::useTLSKey));
    // The three TLS choices are entries of one box. Index 2 is the one another test picks to have
    // false stored.
    EXPECT_EQ(window.comboBox(ClickHouseRecentConnection::useTLSKey)->count(), 3);
    EXPECT_TRUE(window.fieldWidget(ClickHouseRecentConnection::caFileKey));

    // An edited connection gives its details five values, nothing more.
    auto saved = std::make_shared<ClickHouseRecentConnection>();
    saved->setConnectionId(QStringLiteral("ch-1"));
    saved->setAlias(QStringLiteral("Events"));
    saved->setServerHost(QStringLiteral("ch.example"));
    saved->setServerPort(8443);
    saved->setUsername(QStringLiteral("ann"));
    // Read-only, TLS and the alias are given values that differ from those of fresh details, so
    // the checks below would notice if one of them were copied.
    saved->setReadOnly(true);
    saved->setUseTLS(false);
    window.setRecentConnection(saved);
    const auto edited = std::dynamic_pointer_cast<ClickHouseDatabaseConnectionDetails>(window.dbc());
    EXPECT_EQ(edited->host(), QStringLiteral("ch.example"));
    EXPECT_EQ(edited->port(), 8443u);
    EXPECT_EQ(edited->username(), QStringLiteral("ann"));
    EXPECT_TRUE(edited->password().isEmpty());
    EXPECT_EQ(edited->connectionId(), QStringLiteral("ch-1"));
    // The saved connection has the alias "Events", read-only true and TLS false, yet the details
    // show an empty alias, 0 and no TLS value. These choices are visible in the form's own fields
    // instead.
    EXPECT_TRUE(edited->alias().isEmpty());
    EXPECT_EQ(edited->readOnly(), 0);
    EXPECT_FALSE(edited->useTLS().has_value());
    // The form shows the saved TLS choice; nothing set keeps the copied values.
    EXPECT_EQ(window.comboBox(ClickHouseRecentConnection::useTLSKey)->currentData().toString(), QStringLiteral("off"));
    EXPECT_TRUE(window.checkBox(FormKey::readOnly)->isChecked());
    window.setRecentConnection(nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<ClickHouseDatabaseConnectionDetails>(window.dbc())->host(), QStringLiteral("ch.example"));
}

TEST_F(ClickHouseConnectionWindowTest, ANewConnectionIsSavedListedAgainAndConnectsWhileAWrongPasswordKeepsTheSheet)
{
    ClickHouseConnectionWindowController window;
    fillTestServer(window, QStringLiteral("wrong"));
    // With no wait the call returns -1 while the sheet is open. A refused password never ends the
    // sheet, so the test waits for the alert instead of a code.
    EXPECT_EQ(endedWith(window, [&] { window.onConnectAndSave(); }, std::chrono::seconds(0)), -1);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !m_dialogs.alerts.isEmpty(); }, std::chrono::seconds(20)));
    EXPECT_TRUE(m_dialogs.alerts.first().contains(QStringLiteral("password"), Qt::CaseInsensitive))
        << m_dialogs.alerts.first().toStdString();
    EXPECT_FALSE(window.isClosed());

    // The same window is used again: only the password and the TLS choice change, and the other
    // fields keep what fillTestServer entered.
    window.lineEdit(FormKey::password)->setText(qEnvironmentVariable("MORROW_TEST_CLICKHOUSE_PASSWORD"));
    window.comboBox(ClickHouseRecentConnection::useTLSKey)->setCurrentIndex(2);
    // Asserted, because the identifier read next is of use only after a successful save. The
    // alerts are printed to show why a save was refused.
    ASSERT_EQ(endedWith(window, [&] { window.onConnectAndSave(); }), QBModalResponseSaveAndConnect)
        << m_dialogs.alerts.join(u'\n').toStdString();
    const QString id = window.dbc()->connectionId();
    // Read back from the keyring as the next start reads it.
    const auto saved = MorrowTest::storedConnection<ClickHouseRecentConnection>(id);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->alias(), QStringLiteral("Events"));
    // Compared with an optional holding false, since an unset choice would also read as "not on"
    // in a plain bool test.
    EXPECT_EQ(saved->useTLS(), std::optional<bool>(false));
    EXPECT_FALSE(saved->readOnly());
    EXPECT_EQ(saved->password(), qEnvironmentVariable("MORROW_TEST_CLICKHOUSE_PASSWORD"));
    // Built from the connection read back and not from the window, so connecting shows that the
    // stored values are enough by themselves.
    auto client = std::make_shared<ClickHouseClient>(saved->createDatabaseConnectionDetails());
    QBError error;
    EXPECT_TRUE(client->connect(&error)) << error.localizedDescription().toStdString();

    // Save without connecting stores an edit under the same identifier.
    ClickHouseConnectionWindowController edit;
    // The saved connection brings its identifier along, which is why the new alias is found under
    // the same id afterwards.
    edit.setRecentConnection(saved);
    edit.lineEdit(FormKey::alias)->setText(QStringLiteral("Events 2"));
    ASSERT_EQ(endedWith(edit, [&] { edit.onSave(); }), QBModalResponseSaveWithoutConnecting);
    EXPECT_EQ(MorrowTest::storedConnection<ClickHouseRecentConnection>(id)->alias(), QStringLiteral("Events 2"));

    ClickHouseConnectionWindowController cancelled;
    fillTestServer(cancelled, QStringLiteral("x"));
    EXPECT_EQ(endedWith(cancelled, [&] { cancelled.onCancel(); }), QBModalResponseCancel);
}

TEST(ClickHouseSamples, OnePlaygroundEntryAfterTheFirstSearchAndOneNotification)
{
    registerMorrowClickHouseCore();
    // Empties the helper's list, so the result does not depend on a test that searched earlier in
    // the same process.
    ClickHouseSampleHelper::reset();
    EXPECT_TRUE(ClickHouseSampleHelper::sampleDatabases().isEmpty());
    int posted = 0;
    const QBNotificationCenter::ObserverId observer = QBNotificationCenter::defaultCenter().addObserver(
        MorrowSampleConnectionHelper::samplesChangedNotificationName(), [&](const QBNotification&) { ++posted; });
    ClickHouseSampleHelper::searchForSampleDatabases();
    ClickHouseSampleHelper::searchForSampleDatabases();
    // Two searches have run and nothing is posted yet: the notification waits for the event loop.
    // Pumping events then delivers one for both requests, so posted goes from 0 to 1 and not to 2.
    EXPECT_EQ(posted, 0);
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    // Removed before the assertions below, which may leave the test early. The observer refers to
    // the local counter and must not outlive it.
    QBNotificationCenter::defaultCenter().removeObserver(observer);
    EXPECT_EQ(posted, 1);
    const auto samples = ClickHouseSampleHelper::sampleDatabases();
    ASSERT_EQ(samples.size(), 1);
    const auto& sample = samples.first();
    EXPECT_EQ(sample->connectionId(), QStringLiteral("SAMPLE-CLICKHOUSE-PLAYGROUND"));
    EXPECT_EQ(sample->alias(), QStringLiteral("ClickHouse Playground"));
    EXPECT_EQ(sample->serverHost(), ClickHouseSampleHelper::sampleHost());
    // Needed beside the comparison above, which would also hold if both hosts were empty.
    EXPECT_FALSE(sample->serverHost().isEmpty());
    EXPECT_EQ(sample->serverPort(), 9440u);
    EXPECT_EQ(sample->username(), QStringLiteral("explorer"));
    EXPECT_EQ(sample->password(), QString());
    EXPECT_TRUE(sample->rememberPassword());
    // Compares pointers, so the lookup by identifier has to return the very object in the list,
    // not an equal copy.
    EXPECT_EQ(MorrowSampleConnectionHelper::sampleConnectionForId(QStringLiteral("SAMPLE-CLICKHOUSE-PLAYGROUND")), sample);
    const auto details = std::dynamic_pointer_cast<ClickHouseDatabaseConnectionDetails>(sample->createDatabaseConnectionDetails());
    ASSERT_TRUE(details);
    EXPECT_TRUE(details->usesTLS());
    EXPECT_EQ(details->database(), QStringLiteral("default"));
}
