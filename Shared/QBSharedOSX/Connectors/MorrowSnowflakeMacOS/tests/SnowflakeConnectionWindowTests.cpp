// The Snowflake connection window over the shared form: its registration,
// its saves in the test keyring, the advanced sheet, and its trial
// connections and database list against the loopback test service.
#include "ConnectionWindow/SnowflakeConnectionFields.h"
#include "ConnectionWindow/SnowflakeConnectionWindowController.h"
#include "MorrowSnowflakeMacOSRegistration.h"
#include "SnowflakeTestSupport.h"

#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"
#include <Connections/MorrowConnectionFormTestSupport.h>
#include <Connections/MorrowTestConnectionStores.h>
#include <MorrowCore/Connections/MorrowConnectionStores.h>
#include <MorrowSnowflakeCore/Connection/SnowflakeDatabaseConnectionDetails.h>
#include <MorrowSnowflakeCore/Connection/SnowflakeRecentConnection.h>
#include <MorrowSnowflakeCore/MorrowSnowflakeCoreRegistration.h>
#include <MorrowCore/SSH/MorrowSSHFingerprintHelper.h>
#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include <QBSharedOSX/Registration/MorrowInterfaceOperations.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

namespace FormKey = MorrowConnectionFieldKey;
using SnowflakeTest::ScriptedAnswers;

// For the tests that need the test keyring and the test service. A new fixture is made for each
// test, so recorded alerts start at none.
class SnowflakeConnectionWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs again for each test of the process, so both registrations have to bear being
        // repeated.
        registerMorrowSnowflakeCore();
        registerMorrowSnowflakeUI();
        MORROW_REQUIRE_SERVER("MORROW_TEST_KEYRING");
        m_stores.emplace();
        // A fatal failure here keeps the test body from running against a service that is not up.
        ASSERT_TRUE(SnowflakeTest::server().ready());
    }

    // The test service's account, password remembered.
    static void fillTestAccount(SnowflakeConnectionWindowController& window,
                                const QString& password = FakeSnowflakeServer::password())
    {
        // The port goes in as text, as its field holds it. The default password is the one the
        // service accepts; tests pass "wrong" for a refused login, or an empty one for a form that
        // is not complete.
        window.setValues({{FormKey::alias, QStringLiteral("Test account")},
                          {FormKey::host, FakeSnowflakeServer::account()},
                          {FormKey::port, QString::number(SnowflakeTest::server().port())},
                          {FormKey::user, FakeSnowflakeServer::user()},
                          {FormKey::password, password},
                          {FormKey::rememberPassword, true}});
    }

    // Null when nothing is stored under the identifier, which is how tests prove that a save did
    // not happen.
    static std::shared_ptr<SnowflakeRecentConnection> stored(const QString& id)
    {
        return MorrowTest::storedConnection<SnowflakeRecentConnection>(id);
    }

    // Runs the action with the window open as a sheet and gives the code the sheet ended with, or
    // -1 when it is still open after the wait. A test that expects -1 sits through the whole wait,
    // so it passes a shorter one.
    static int endedWith(SnowflakeConnectionWindowController& window, const std::function<void()>& act,
                         std::chrono::milliseconds wait = std::chrono::seconds(20))
    {
        return MorrowTest::sheetEndedWith(window, act, wait);
    }

    // Collects the alerts raised during a test. Declared before the stores, so it is destroyed
    // after them.
    MorrowTest::FormAlertRecorder m_dialogs;
    // Optional, so that the stores are made in SetUp after the keyring check and not when the
    // fixture is constructed.
    std::optional<MorrowTest::CurrentTestConnectionStores> m_stores;
};

} // namespace

// Looks only at the registration and at windows that are never shown, so it does without the
// fixture, its keyring and the service.
TEST(SnowflakeInterface, TheRegistrationNamesTheTypeAndMakesNewWindows)
{
    registerMorrowSnowflakeCore();
    registerMorrowSnowflakeUI();
    const auto registration = snowflakeConnectionRegistration();
    EXPECT_EQ(registration->displayString(), QStringLiteral("Snowflake"));
    EXPECT_EQ(registration->recentConnectionClass().className, QStringLiteral("SnowflakeRecentConnection_macos"));
    EXPECT_EQ(registration->connectionType(), QStringLiteral("Snowflake"));
    ASSERT_TRUE(registration->sampleHelperClass());
    EXPECT_EQ(registration->sampleHelperClass()->className, QStringLiteral("SnowflakeSampleHelper"));

    SnowflakeDatabaseConnectionDetails details;
    // The window is made through a class operation of the details, which here hold no values. The
    // caller owns the result.
    std::unique_ptr<ConnectionWindowController> first(
        details.performClassOperation(QBSharedDBCOperations::createConnectionWindowController));
    std::unique_ptr<ConnectionWindowController> second(
        details.performClassOperation(QBSharedDBCOperations::createConnectionWindowController));
    // The operation returns the base type, so the cast shows which class was made. Both windows
    // are alive at the comparison, so different addresses mean that each call makes a new one.
    EXPECT_TRUE(qobject_cast<SnowflakeConnectionWindowController*>(first.get()));
    EXPECT_NE(first.get(), second.get());
}

TEST(SnowflakeInterface, ThePortIsWhatItsLeadingDigitsGive)
{
    // Reading stops at the first character that is no digit: "12ab" gives 12 and "443.5" gives
    // 443. Spaces around the number are ignored. A value above 65535 gives 0 and is not wrapped,
    // so 70000 does not become 4464; twenty nines, too large even for 64 bits, give 0 as well.
    const QList<QPair<QString, quint64>> cases = {{QStringLiteral("12ab"), 12},   {QStringLiteral("ab"), 0},
                                                  {QString(), 0},                 {QStringLiteral(" 8443 "), 8443},
                                                  {QStringLiteral("443.5"), 443}, {QStringLiteral("99999999999999999999"), 0},
                                                  {QStringLiteral("70000"), 0}};
    // The typed text is added to a failure, to tell which case broke.
    for (const auto& [text, port] : cases)
        EXPECT_EQ(SnowflakeConnectionFields::portFromTypedText(text), port) << text.toStdString();
}

TEST_F(SnowflakeConnectionWindowTest, SaveNeedsAUserAndThenSavesWithoutHostOrPassword)
{
    SnowflakeConnectionWindowController window;
    // Without a user the save is refused with one alert and the sheet stays open, so the 100 ms
    // run out and give -1.
    EXPECT_EQ(endedWith(window, [&] { window.onSave(); }, std::chrono::milliseconds(100)), -1);
    EXPECT_EQ(m_dialogs.alerts, QStringList{QStringLiteral("A username is required.")});

    window.lineEdit(FormKey::user)->setText(QStringLiteral("ann"));
    window.lineEdit(FormKey::port)->setText(QStringLiteral("12ab"));
    window.lineEdit(SnowflakeConnectionFields::warehouseKey)->setText(QStringLiteral("COMPUTE_WH"));
    window.lineEdit(SnowflakeConnectionFields::roleKey)->setText(QStringLiteral("ANALYST"));
    window.checkBox(FormKey::readOnly)->setChecked(true);
    // Host and password are still empty here, and the save goes through all the same.
    ASSERT_EQ(endedWith(window, [&] { window.onSave(); }), QBModalResponseSaveWithoutConnecting);
    const QString id = window.recentConnectionForCurrentState()->connectionId();
    const auto saved = stored(id);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->username(), QStringLiteral("ann"));
    // The typed "12ab" is turned into a number on saving, so the store holds 12.
    EXPECT_EQ(saved->serverPort(), 12u);
    EXPECT_EQ(saved->warehouse(), QStringLiteral("COMPUTE_WH"));
    EXPECT_EQ(saved->role(), QStringLiteral("ANALYST"));
    EXPECT_TRUE(saved->readOnly());
    EXPECT_TRUE(saved->extraParameters().isEmpty());

    // Edited: the same identifier, the port as saved; letters alone give no port.
    SnowflakeConnectionWindowController edit;
    edit.setRecentConnection(saved);
    EXPECT_EQ(edit.lineEdit(FormKey::port)->text(), QStringLiteral("12"));
    edit.lineEdit(FormKey::port)->setText(QStringLiteral("ab"));
    ASSERT_EQ(endedWith(edit, [&] { edit.onSave(); }), QBModalResponseSaveWithoutConnecting);
    // Looked up under the first identifier: had the edit been saved as a new connection, this
    // would still find port 12.
    const auto again = stored(id);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->serverPort(), 0u);
    SnowflakeConnectionWindowController reopened;
    reopened.setRecentConnection(again);
    // A stored port of 0 is shown as an empty field, not as "0", so a connection without a port
    // looks the same when it is reopened.
    EXPECT_EQ(reopened.lineEdit(FormKey::port)->text(), QString());
}

// The rows are Passcode, Passcode in Password and Authenticator, in that order. parameters() is
// the state being edited; extraParameters() is what was given or last accepted.
TEST_F(SnowflakeConnectionWindowTest, TheAdvancedSheetEditsThreeParametersUnderTheClientsKeys)
{
    SnowflakeConnectionAdvancedWindowController sheet;
    sheet.setExtraParameters({{QStringLiteral("Passcode"), QStringLiteral("123456")}});
    ASSERT_EQ(sheet.numberOfRows(), 3);
    // objectValue takes the column first and then the row: (0, 1) is the label in the second row.
    // The label says "password" while the key stored for it says "Password", so the label cannot
    // serve as the key.
    EXPECT_EQ(sheet.objectValue(0, 1), QStringLiteral("Passcode in password"));
    // Column 1 holds the values, so this is the passcode given above.
    EXPECT_EQ(sheet.objectValue(1, 0), QStringLiteral("123456"));
    // Row 3 is past the last of the three rows and gives an empty string.
    EXPECT_EQ(sheet.objectValue(1, 3), QString());
    // Typed into the table: stored under the key the client reads.
    sheet.parametersTableView()->item(1, 1)->setText(QStringLiteral("true"));
    // The table's own item() takes the row first, so the text typed at (1, 1) belongs to the
    // second parameter.
    EXPECT_EQ(sheet.parameters().value(QStringLiteral("Passcode in Password")), QStringLiteral("true"));
    // An empty value removes the key from the parameters; no empty string is kept under it.
    sheet.setObjectValue(QString(), 0);
    EXPECT_FALSE(sheet.parameters().contains(QStringLiteral("Passcode")));
    // Cancel leaves what was given.
    EXPECT_EQ(MorrowTest::sheetEndedWith(sheet, [&] { sheet.onCancel(); }), 0);
    EXPECT_EQ(sheet.extraParameters(), (QVariantMap{{QStringLiteral("Passcode"), QStringLiteral("123456")}}));
    // Both rows are cleared, so the accepted map is empty whether or not Cancel dropped the "true"
    // typed into the second row.
    sheet.setObjectValue(QString(), 0);
    sheet.setObjectValue(QString(), 1);
    EXPECT_EQ(MorrowTest::sheetEndedWith(sheet, [&] { sheet.onAccept(); }), 1);
    EXPECT_EQ(sheet.extraParameters(), QVariantMap());

    // The window takes the sheet's values only on OK, and saves them.
    SnowflakeConnectionWindowController window;
    window.lineEdit(FormKey::user)->setText(QStringLiteral("ann"));
    window.onAdvancedPreferences();
    // Row 2 is the Authenticator parameter, as the map after OK shows.
    window.advancedWindowController()->setObjectValue(QStringLiteral("push"), 2);
    window.advancedWindowController()->onCancel();
    EXPECT_TRUE(window.extraParameters().isEmpty());
    // Opened a second time, because the first round ended with Cancel.
    window.onAdvancedPreferences();
    window.advancedWindowController()->setObjectValue(QStringLiteral("push"), 2);
    window.advancedWindowController()->onAccept();
    EXPECT_EQ(window.extraParameters(), (QVariantMap{{QStringLiteral("Authenticator"), QStringLiteral("push")}}));
    ASSERT_EQ(endedWith(window, [&] { window.onSave(); }), QBModalResponseSaveWithoutConnecting);
    const auto saved = stored(window.recentConnectionForCurrentState()->connectionId());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->extraParameters(), window.extraParameters());
    SnowflakeConnectionWindowController edit;
    edit.setRecentConnection(saved);
    // The parameters also survive the way through the store into a new window.
    EXPECT_EQ(edit.extraParameters(), window.extraParameters());
}

TEST_F(SnowflakeConnectionWindowTest, TheDatabaseListIsFetchedOnceWithHostUserAndPassword)
{
    // Scripts the service's answers and records the statements it receives, which is how the
    // fetches are counted below.
    ScriptedAnswers answers;
    const QString listQuery = SnowflakeTest::namedQuery(QStringLiteral("General_ListDatabases"));
    // The names sit in the second column, after created_on, so the list has to be taken from the
    // column called "name" and not from the first one.
    answers.add(listQuery, ScriptedAnswers::rows({QStringLiteral("created_on"), QStringLiteral("name")},
                                                 {{QStringLiteral("x"), QStringLiteral("SALES")},
                                                  {QStringLiteral("y"), QStringLiteral("SNOWFLAKE_SAMPLE_DATA")}}));
    SnowflakeConnectionWindowController window;
    fillTestAccount(window, QString());
    // With the password empty no fetch is started: the window is not listing even right after the
    // call.
    window.onDatabasePopUp();
    EXPECT_FALSE(window.isListingDatabases());
    EXPECT_TRUE(window.databaseItems().isEmpty());

    window.lineEdit(FormKey::password)->setText(FakeSnowflakeServer::password());
    window.onDatabasePopUp();
    // The listing runs in the background, so its end is waited for before the items are read.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !window.isListingDatabases(); }, std::chrono::seconds(20)));
    EXPECT_EQ(window.databaseItems(), (QStringList{QStringLiteral("SALES"), QStringLiteral("SNOWFLAKE_SAMPLE_DATA")}));
    // A count of 1 also shows that the first opening, without a password, sent nothing.
    EXPECT_EQ(answers.statements().count(listQuery), 1);

    // Typing elsewhere empties it; typing the database does not; no second fetch.
    window.lineEdit(FormKey::database)->setText(QStringLiteral("SAL"));
    // The typed "SAL" matches only SALES, yet both names stay: the text does not filter the list.
    EXPECT_EQ(window.databaseItems().size(), 2);
    window.lineEdit(SnowflakeConnectionFields::roleKey)->setText(QStringLiteral("R"));
    EXPECT_TRUE(window.databaseItems().isEmpty());
    window.onDatabasePopUp();
    // Leaves time for a second fetch, if one were started, to reach the service before the
    // statements are counted again.
    QTest::qWait(200);
    EXPECT_FALSE(window.isListingDatabases());
    EXPECT_EQ(answers.statements().count(listQuery), 1);
}

// The account is complete but its password is wrong, so the fetch starts and is then refused by
// the service.
TEST_F(SnowflakeConnectionWindowTest, AFailedListingShowsTheWarningWithTheError)
{
    SnowflakeConnectionWindowController window;
    fillTestAccount(window, QStringLiteral("wrong"));
    window.onDatabasePopUp();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !window.isListingDatabases(); }, std::chrono::seconds(20)));
    EXPECT_TRUE(window.databaseItems().isEmpty());
    // Asserted first, because the next lines dereference the action.
    ASSERT_TRUE(window.databaseWarningAction());
    EXPECT_TRUE(window.databaseWarningAction()->isVisible());
    // The tooltip carries the error; only its presence is checked, not its wording.
    EXPECT_FALSE(window.databaseWarningAction()->toolTip().isEmpty());
    // No alert for a listing.
    EXPECT_TRUE(m_dialogs.alerts.isEmpty());
}

// The stored fingerprint differs from the key the SSH server presents, so the tunnel must not open
// and no query may go out.
TEST_F(SnowflakeConnectionWindowTest, TheDatabaseListingThroughATunnelWithAChangedHostKeyFailsClosed)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_SSH");
    const QString ssh = MorrowTest::serverAddress("MORROW_TEST_SSH");
    // The address has the form host:port, so the part before the colon is the host and the part
    // after it the port.
    const QString host = ssh.section(u':', 0, 0);
    const quint64 port = ssh.section(u':', 1).toULongLong();
    // Known hosts are shared with other test programs: this one entry is put back.
    QBUserDefaults& defaults = QBUserDefaults::standardUserDefaults();
    // Read before the entry is replaced. An invalid value means that the host had no entry, and
    // the guard below then removes the key.
    const QVariant before = defaults.objectForKey(MorrowSSHFingerprintHelper::knownHostsKey()).toMap().value(
        MorrowSSHFingerprintHelper::hostKey(host, port));
    MorrowSSHFingerprintHelper::SSHTunnelReplaceKeys(QStringLiteral("ssh-ed25519 sha256:00:11:22"), host, port);
    // A guard, so the entry is also put back when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([&] {
        // The map is read again at this point, and only this one key is changed, so entries added
        // by others in the meantime are kept.
        QVariantMap known = defaults.objectForKey(MorrowSSHFingerprintHelper::knownHostsKey()).toMap();
        if (before.isValid())
            known.insert(MorrowSSHFingerprintHelper::hostKey(host, port), before);
        else
            known.remove(MorrowSSHFingerprintHelper::hostKey(host, port));
        defaults.setObject(known, MorrowSSHFingerprintHelper::knownHostsKey());
    });

    // Nothing is scripted; the object is here to record which statements reach the service.
    ScriptedAnswers answers;
    auto tunnel = std::make_shared<MorrowSSHTunnelModel>();
    tunnel->setSshHost(host);
    tunnel->setSshPort(qint64(port));
    tunnel->setSshUsername(qEnvironmentVariable("MORROW_TEST_SSH_USER"));
    tunnel->setSshPrivateKeyPath(qEnvironmentVariable("MORROW_TEST_SSH_KEY"));
    SnowflakeConnectionWindowController window;
    // The login data are right, so a failure of the listing comes from the tunnel and not from the
    // password.
    fillTestAccount(window);
    window.setSshTunnelModel(tunnel);
    window.onDatabasePopUp();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !window.isListingDatabases(); }, std::chrono::seconds(30)));
    // No one is asked about the unknown key: the listing fails without reaching the service.
    EXPECT_TRUE(window.databaseItems().isEmpty());
    ASSERT_TRUE(window.databaseWarningAction());
    EXPECT_TRUE(window.databaseWarningAction()->isVisible());
    EXPECT_TRUE(m_dialogs.alerts.isEmpty()) << m_dialogs.alerts.join(u'\n').toStdString();
    // The check that matters most: an empty list and a warning would also follow from a query that
    // was sent and failed, but here none may have arrived.
    EXPECT_FALSE(answers.statements().contains(SnowflakeTest::namedQuery(QStringLiteral("General_ListDatabases"))));
}

TEST_F(SnowflakeConnectionWindowTest, ConnectSavesUnderTheSavedIdentifierAndAFailureKeepsTheSheet)
{
    SnowflakeConnectionWindowController window;
    fillTestAccount(window, QStringLiteral("wrong"));
    // The refused login leaves the sheet open, so the three seconds run out and give -1.
    EXPECT_EQ(endedWith(window, [&] { window.onConnectAndSave(); }, std::chrono::seconds(3)), -1);
    // The trial may outlast that wait, so its end is awaited before the alerts are counted.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !window.isConnecting(); }, std::chrono::seconds(20)));
    ASSERT_EQ(m_dialogs.alerts.size(), 1);
    EXPECT_TRUE(window.databaseWarningAction()->isVisible());
    // The warning next to the database field repeats the text of the alert.
    EXPECT_EQ(window.databaseWarningAction()->toolTip(), m_dialogs.alerts.first());
    ASSERT_TRUE(window.dbc());
    // A trial connects under a temporary identifier, and nothing is stored under the form's own
    // identifier until a trial succeeds.
    EXPECT_TRUE(window.dbc()->connectionId().startsWith(QStringLiteral("snowflake.connectionWindow.temp-")));
    EXPECT_FALSE(stored(window.recentConnectionForCurrentState()->connectionId()));

    // The same window is used again: a failed trial must leave it fit for another try.
    window.lineEdit(FormKey::password)->setText(FakeSnowflakeServer::password());
    ASSERT_EQ(endedWith(window, [&] { window.onConnectAndSave(); }), QBModalResponseSaveAndConnect);
    const QString id = window.dbc()->connectionId();
    // After a success the connection no longer has its temporary identifier but the one it is
    // saved under, so the store can be asked with it.
    EXPECT_FALSE(id.startsWith(QStringLiteral("snowflake.")));
    const auto saved = stored(id);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->serverHost(), FakeSnowflakeServer::account());
    // The password is stored because the test account has "remember password" set.
    EXPECT_EQ(saved->password(), FakeSnowflakeServer::password());

    // Edited and connected again: the same identifier.
    SnowflakeConnectionWindowController edit;
    edit.setRecentConnection(saved);
    ASSERT_EQ(endedWith(edit, [&] { edit.onConnectAndSave(); }), QBModalResponseSaveAndConnect);
    EXPECT_EQ(edit.dbc()->connectionId(), id);
}

// Cancel ends the sheet with 0 in both halves. What differs is the late result: a refused login is
// dropped without an alert or a save, while a good one is still saved.
TEST_F(SnowflakeConnectionWindowTest, CancelDuringATrialHidesALaterFailureButKeepsALaterSuccess)
{
    {
        SnowflakeConnectionWindowController window;
        fillTestAccount(window, QStringLiteral("wrong"));
        // The trial's answer comes through the event loop, so Cancel is first.
        EXPECT_EQ(endedWith(window, [&] { window.onConnectAndSave(); window.onCancel(); }), 0);
        // Nothing tells when a dropped failure arrived: give it the time a refused login takes.
        QTest::qWait(3000);
        EXPECT_TRUE(m_dialogs.alerts.isEmpty());
        EXPECT_FALSE(stored(window.recentConnectionForCurrentState()->connectionId()));
    }
    SnowflakeConnectionWindowController window;
    fillTestAccount(window);
    EXPECT_EQ(endedWith(window, [&] { window.onConnectAndSave(); window.onCancel(); }), 0);
    // Taken from the form while the trial may still be running; the later save has to use this
    // same identifier.
    const QString id = window.recentConnectionForCurrentState()->connectionId();
    // The sheet has already ended, so the entry appearing in the store is the only sign to wait
    // for.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return bool(stored(id)); }, std::chrono::seconds(20)));
    EXPECT_EQ(window.dbc()->connectionId(), id);
    EXPECT_TRUE(m_dialogs.alerts.isEmpty());
}

// Run by its own ctest entry, where no keyring answers: with no private
// folder either, the save fails; the window says so and keeps the sheet.
TEST(WithoutKeyring, TheSnowflakeWindowShowsAFailedSaveAndStays)
{
    registerMorrowSnowflakeCore();
    registerMorrowSnowflakeUI();
    MorrowTest::CurrentTestConnectionStores stores;
    // A copy of the current stores in which only the folder used without a keyring is changed.
    MorrowConnectionStores unwritable = MorrowConnectionStores::current();
    // No folder can be created below /proc, whatever rights the test runs with, so writing there
    // fails.
    unwritable.keyringlessDirectory = QStringLiteral("/proc/morrow-bench-no-such-folder");
    MorrowConnectionStores::setCurrent(unwritable);
    // Declared after the stores, so it runs before they are destroyed and never puts back stores
    // that are gone.
    const auto restore = qScopeGuard([&] { MorrowConnectionStores::setCurrent(stores.stores()); });
    MorrowTest::FormAlertRecorder dialogs;
    SnowflakeConnectionWindowController window;
    window.setValues({{FormKey::host, FakeSnowflakeServer::account()}, {FormKey::user, QStringLiteral("ann")}});
    // The failed save leaves the sheet open for the whole half second, hence -1.
    EXPECT_EQ(MorrowTest::sheetEndedWith(window, [&] { window.onSave(); }, std::chrono::milliseconds(500)), -1);
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_FALSE(dialogs.alerts.first().isEmpty());
    // What was typed is still in the form, so the user can try again.
    EXPECT_EQ(window.lineEdit(FormKey::user)->text(), QStringLiteral("ann"));
}

// Takes four pictures for each palette: the new form, the filled form, the form after a failed
// trial, and the advanced sheet. Only the saving of the images is checked, not what they show.
TEST(SnowflakeScreenshots, TheConnectionWindowAndItsAdvancedSheetInBothPalettes)
{
    registerMorrowSnowflakeCore();
    ASSERT_TRUE(SnowflakeTest::server().ready());
    // Records the alerts that the failed trials below raise.
    MorrowTest::FormAlertRecorder dialogs;
    for (const bool dark : {false, true}) {
        const MorrowTest::ScreenshotTheme theme(dark);
        // The theme's suffix is part of the file name, so the dark pictures do not overwrite the
        // light ones.
        const auto shot = [&](const QString& name) { return MorrowTest::screenshotPath(name + theme.suffix()); };
        SnowflakeConnectionWindowController window;
        window.resize(720, 600);
        window.show();
        // Lets the event loop show and paint the window before it is grabbed.
        QTest::qWait(100);
        EXPECT_TRUE(window.grab().save(shot(QStringLiteral("snowflake-connection-new"))));

        // The wrong password is deliberate: the trial below has to fail for the third picture.
        window.setValues({{FormKey::alias, QStringLiteral("Analytics")},
                          {FormKey::host, FakeSnowflakeServer::account()},
                          {FormKey::port, QString::number(SnowflakeTest::server().port())},
                          {FormKey::user, FakeSnowflakeServer::user()},
                          {FormKey::password, QStringLiteral("wrong")},
                          {FormKey::database, QStringLiteral("SALES")},
                          {SnowflakeConnectionFields::warehouseKey, QStringLiteral("COMPUTE_WH")},
                          {SnowflakeConnectionFields::roleKey, QStringLiteral("ANALYST")},
                          {FormKey::rememberPassword, true}});
        QTest::qWait(100);
        EXPECT_TRUE(window.grab().save(shot(QStringLiteral("snowflake-connection-filled"))));

        window.onConnectAndSave();
        // The picture must show the outcome, so it waits for the trial to end.
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !window.isConnecting(); }, std::chrono::seconds(30)));
        QTest::qWait(100);
        EXPECT_TRUE(window.grab().save(shot(QStringLiteral("snowflake-connection-failed"))));

        // A sheet of its own, not the window's, so its passcode never enters the form.
        SnowflakeConnectionAdvancedWindowController advanced;
        advanced.setExtraParameters({{QStringLiteral("Passcode"), QStringLiteral("123456")}});
        advanced.show();
        QTest::qWait(100);
        EXPECT_TRUE(advanced.grab().save(shot(QStringLiteral("snowflake-advanced-sheet"))));
    }
}
