// The MySQL connection window over the shared form: its registration, its
// saves in the test keyring, and its trial connections, database list and
// opened main window against the MariaDB test server (scripts/test starts both).
#include "ConnectionWindow/MySQLConnectionWindowController.h"
#include "ConnectionWindow/MySQLConnectionAdvancedWindowController.h"
#include "MorrowMySQLMacOSRegistration.h"
#include "MySQLUITestSupport.h"

#include "MorrowTestSupport.h"
#include <Connections/MorrowConnectionFormTestSupport.h>
#include <Connections/MorrowTestConnectionStores.h>
#include <MorrowCore/Connections/MorrowConnectionPersistance.h>
#include <MorrowCore/Connections/MorrowRecentConnectionKeychainStore.h>
#include <MorrowMySQLCore/Connection/MySQLDatabaseConnectionDetails.h>
#include <MorrowMySQLCore/Connection/MySQLRecentConnection.h>
#include <MorrowMySQLCore/MorrowMySQLCoreRegistration.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Registration/MorrowInterfaceOperations.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

namespace FormKey = MorrowConnectionFieldKey;

// Gives each test an alert recorder in place of real dialogs and connection stores of its own, so
// that saved connections can be read back and counted.
class MySQLConnectionWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerMorrowMySQLCore();
        registerMorrowMySQLUI();
        MORROW_REQUIRE_SERVER("MORROW_TEST_KEYRING");
        // Made here and not with the fixture: the optional lets the stores wait until the keyring
        // requirement has been checked.
        m_stores.emplace();
    }

    // True means that the server's address is set and the test may go on; on false the caller has
    // to return at once. Outside CI a missing server lets the test end without a failure, while in
    // CI it is recorded as one.
    static bool needsServer()
    {
        if (!MorrowTest::serverAddress("MORROW_TEST_MYSQL").isEmpty())
            return true;
        if (MorrowTest::runningInCI())
            ADD_FAILURE() << "MORROW_TEST_MYSQL is not set; scripts/test starts this server";
        return false;
    }

    // Runs act with the window begun as a sheet and returns the code it ended with. The tests read
    // -1 as "still open when the wait ran out", so a short wait serves to show that a window stays
    // open.
    static int endedWith(MySQLConnectionWindowController& window, const std::function<void()>& act,
                         std::chrono::milliseconds wait = std::chrono::seconds(20))
    {
        return MorrowTest::sheetEndedWith(window, act, wait);
    }

    static MySQLRecentConnectionPointer stored(const QString& id) { return MorrowTest::storedConnection<MySQLRecentConnection>(id); }

    // Keeps the alerts' texts and, through openAnswer, supplies the files that a file chooser
    // returns.
    MorrowTest::FormAlertRecorder m_dialogs;
    std::optional<MorrowTest::CurrentTestConnectionStores> m_stores;
};

} // namespace

// The tree and its menu are the shared catalogue's; every window the
// start-up check asks for is registered.
TEST(MySQLConnectionWindow, TheTLSModeANewConnectionShowsIsTheOneItConnectsWith)
{
    registerMorrowMySQLCore();
    MySQLConnectionWindowController window;
    const auto details = std::dynamic_pointer_cast<MySQLDatabaseConnectionDetails>(window.connectionDetailsForCurrentState());
    ASSERT_TRUE(details);
    // The box's item data is compared with the details built from the same window, so what is
    // shown and what is used cannot drift apart unnoticed. With no TLS details at all the choice
    // is Preferred.
    EXPECT_EQ(window.tlsModeBox()->currentData().toLongLong(), MySQLSSLDetails::enforceChoice(details->sslDetails()));
    EXPECT_EQ(MySQLSSLDetails::enforceChoice(std::nullopt), qint64(MySQLSSLEnforceChoicePreferred));
    // A saved connection that stores no choice shows, and runs with, the same.
    window.setRecentConnection(std::make_shared<MySQLRecentConnection>());
    EXPECT_EQ(window.tlsModeBox()->currentData().toLongLong(), MySQLSSLDetails::enforceChoice(std::nullopt));
    // Connector/C checks the tunnel's end: the window says so while the tunnel is on.
    ASSERT_TRUE(window.sshTLSNoteLabel());
    EXPECT_TRUE(window.sshTLSNoteLabel()->text().contains(QStringLiteral("127.0.0.1")));
}

// A 1280×800 screen at a scale of 2 gives a window 640×400: the window with
// its tunnel and TLS sections fits it, its fields scrolling, and where the
// screen is tall enough it opens showing every field.
TEST(MySQLConnectionWindow, FitsAShortScreenByScrollingItsFields)
{
    registerMorrowMySQLCore();
    MySQLConnectionWindowController window;
    // The window is never shown here, so the style is applied by hand before its size hints are
    // read.
    window.ensurePolished();
    // 340 is below the 400 that the screen described above has in height.
    EXPECT_LE(window.minimumSizeHint().height(), 340);
    // Takes the larger of the layout's minimum and one set on the window itself, since either
    // could push the window past 640.
    EXPECT_LE(std::max(window.minimumSizeHint().width(), window.minimumWidth()), 640);
    auto* scroll = window.findChild<QScrollArea*>(QStringLiteral("connectionFieldsScroll"));
    ASSERT_TRUE(scroll && scroll->widget());
    // The preferred height has room for the whole scrolled content, so on a tall screen no field
    // is hidden.
    EXPECT_GE(window.sizeHint().height(), scroll->widget()->sizeHint().height());
    // The content is taller than the smallest window, which proves that the scroll area is what
    // makes the short size possible.
    EXPECT_GT(scroll->widget()->sizeHint().height(), window.minimumSizeHint().height());
}

TEST(MySQLInterface, TheRegistrationNamesTheSavedClassAndTheWindowAndPassesTheStartUpCheck)
{
    registerMorrowMySQLCore();
    registerMorrowMySQLUI();
    const auto registration = mySQLConnectionRegistration();
    EXPECT_EQ(registration->displayString(), QStringLiteral("MySQL / MariaDB"));
    // The name used for saved connections ends in "_macos", which the C++ class name does not.
    EXPECT_EQ(registration->recentConnectionClass().className, QStringLiteral("MySQLRecentConnection_macos"));
    EXPECT_EQ(registration->connectionType(), QStringLiteral("MySQL"));
    // create() hands over a plain QObject; the unique_ptr frees it, and the cast checks which
    // window it really is.
    std::unique_ptr<QObject> window(registration->connectionWindowControllerClass().create());
    EXPECT_TRUE(qobject_cast<MySQLConnectionWindowController*>(window.get()));
    const QStringList problems = MorrowInterfaceOperations::problemsOfDetails(MySQLDatabaseConnectionDetails(),
                                                                              QStringLiteral("MySQL / MariaDB"));
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

TEST_F(MySQLConnectionWindowTest, SaveNeedsAUserAndStoresTheWindowsOwnSettingsAndTLSFiles)
{
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    QFile key(files.filePath(QStringLiteral("client.key")));
    ASSERT_TRUE(key.open(QIODevice::WriteOnly));
    // 100 bytes become 34 groups of 4 base64 characters, 136 in all. That is long enough for
    // base64Lines() to break the text, which the "\r\n" check further down relies on.
    const QByteArray keyBytes(100, 'k');
    key.write(keyBytes);
    // Closing flushes the bytes to disk before the window reads the file.
    key.close();

    MySQLConnectionWindowController window;
    window.setValues({{FormKey::host, QStringLiteral("db.example")}, {FormKey::password, QStringLiteral("pw")}});
    // Without a user name the save stops at an alert and the window stays open, hence -1 after a
    // short wait.
    EXPECT_EQ(endedWith(window, [&] { window.onSave(); }, std::chrono::milliseconds(100)), -1);
    EXPECT_EQ(m_dialogs.alerts, QStringList{QStringLiteral("A username is required.")});

    window.lineEdit(FormKey::user)->setText(QStringLiteral("ann"));
    // The advanced sheet's settings go with the connection.
    window.onAdvancedPreferences();
    MySQLConnectionAdvancedWindowController* sheet = window.advancedWindowController();
    ASSERT_TRUE(sheet);
    sheet->timezonePopupButton()->setCurrentIndex(sheet->timezonePopupButton()->findText(QStringLiteral("(GMT +05:30) Asia/Kolkata")));
    sheet->authenticationMethodPopupButton()->setCurrentText(QStringLiteral("sha256_password"));
    sheet->onAccept();
    // The sheet's answer reaches the window through the event loop, so it is waited for. 16 is the
    // code of sha256_password.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return window.authenticationMethod() == 16; }));
    // A chosen TLS file is read into the connection.
    m_dialogs.openAnswer = {key.fileName()};
    // Index 1 requires TLS; the saved connection is checked for that choice below.
    window.tlsModeBox()->setCurrentIndex(1);
    // Both choosers get the same answer, so the key file also fills the certificate field. Only
    // the key's bytes are compared afterwards.
    window.onChooseFile(QStringLiteral("sslDetails.sslClientKeyFilePath"));
    window.onChooseFile(QStringLiteral("sslDetails.sslClientCertificateFilePath"));

    ASSERT_EQ(endedWith(window, [&] { window.onSave(); }), QBModalResponseSaveWithoutConnecting);
    const QString id = window.recentConnectionForCurrentState()->connectionId();
    // Read back from the store and not from the window, so the checks below cover what was really
    // written.
    const MySQLRecentConnectionPointer saved = stored(id);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->username(), QStringLiteral("ann"));
    EXPECT_EQ(saved->authenticationMethod(), 16);
    EXPECT_EQ(saved->mySQLSessionPreferences()->timezone, QStringLiteral("Asia/Kolkata"));
    ASSERT_TRUE(saved->sslDetails());
    EXPECT_EQ(saved->sslDetails()->enforceSSLMode, MySQLSSLEnforceChoiceRequired);
    EXPECT_EQ(saved->sslDetails()->sslClientKeyData, keyBytes);
    // Goes to a dictionary, back to a connection and to a dictionary again, so both reading and
    // writing the broken base64 lines are covered.
    const QString base64 = MySQLRecentConnection::connectionFromDictionary(saved->dictionaryRepresention())
                               ->dictionaryRepresention()
                               .value(QStringLiteral("sslDetails"))
                               .toMap()
                               .value(QStringLiteral("sslClientKeyData"))
                               .toString();
    EXPECT_EQ(base64, MySQLSSLDetails::base64Lines(keyBytes));
    EXPECT_TRUE(base64.contains(QStringLiteral("\r\n")));

    // Edited: the window shows what was saved and keeps the identifier.
    MySQLConnectionWindowController edit;
    edit.setRecentConnection(saved);
    EXPECT_EQ(edit.authenticationMethod(), 16);
    EXPECT_EQ(edit.connectionSessionPreferences()->timezone, QStringLiteral("Asia/Kolkata"));
    // The same identifier ties the edited window to the stored connection instead of to a new one.
    EXPECT_EQ(edit.recentConnectionForCurrentState()->connectionId(), id);
}

TEST_F(MySQLConnectionWindowTest, ConnectEndsWithTheSavedIdAndTheDatabaseListIsFetchedOnce)
{
    if (!needsServer())
        return;
    MySQLConnectionWindowController window;
    // Without a password nothing is fetched.
    window.lineEdit(FormKey::host)->setText(QStringLiteral("127.0.0.1"));
    window.lineEdit(FormKey::user)->setText(QStringLiteral("x"));
    // The fetch would be under way as soon as this call returns, so its absence can be checked
    // without waiting.
    window.onDatabasePopUp();
    EXPECT_FALSE(window.isListingDatabases());

    MySQLUITest::fillTestServer(window, false);
    // Connect tries even without a user name; the server refuses it.
    EXPECT_EQ(endedWith(window, [&] { window.onConnectAndSave(); }, std::chrono::milliseconds(0)), -1);
    // endedWith() was given no time at all, so the trial may still be running and its end is
    // awaited here. The refusal leaves the window open and raises a single alert.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !window.isConnecting(); }, std::chrono::seconds(20)));
    EXPECT_EQ(m_dialogs.alerts.size(), 1);

    MySQLUITest::fillTestServer(window);
    window.onDatabasePopUp();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !window.isListingDatabases(); }, std::chrono::seconds(20)));
    const QStringList databases = window.databaseItems();
    EXPECT_TRUE(databases.contains(qEnvironmentVariable("MORROW_TEST_MYSQL_DATABASE"))) << databases.join(u',').toStdString();
    // Changed fields drop the list; it is not fetched again in this window.
    window.lineEdit(FormKey::host)->setText(QStringLiteral("localhost"));
    // The old names belonged to the other host, so they go at once, before anything new is asked
    // for.
    EXPECT_TRUE(window.databaseItems().isEmpty());
    window.onDatabasePopUp();
    // The list is empty again, and still no second fetch starts.
    EXPECT_FALSE(window.isListingDatabases());

    // Restores the host that was changed above; otherwise the connection would be tried with
    // "localhost".
    MySQLUITest::fillTestServer(window);
    window.lineEdit(FormKey::database)->setText(qEnvironmentVariable("MORROW_TEST_MYSQL_DATABASE"));
    ASSERT_EQ(endedWith(window, [&] { window.onConnectAndSave(); }), QBModalResponseSaveAndConnect);
    const std::shared_ptr<MorrowDBC> details = window.dbc();
    ASSERT_TRUE(details);
    // The details the window hands out carry the identifier of the stored connection, which is how
    // the two are matched.
    const MySQLRecentConnectionPointer saved = stored(details->connectionId());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->database(), qEnvironmentVariable("MORROW_TEST_MYSQL_DATABASE"));

    MySQLConnectionWindowController edit;
    edit.setRecentConnection(saved);
    // This window was filled from the saved connection alone, so it connects with what was stored.
    // Its identifier must not change on the way.
    ASSERT_EQ(endedWith(edit, [&] { edit.onConnectAndSave(); }), QBModalResponseSaveAndConnect);
    EXPECT_EQ(edit.dbc()->connectionId(), saved->connectionId());
}

TEST_F(MySQLConnectionWindowTest, AnUnreachablePortIsWhatTheAlertTellsAndCancelSavesNothing)
{
    // Listening without a port lets the system pick a free one. Once the server is closed nothing
    // answers there, so a connection to it fails without depending on a fixed number.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();

    MySQLConnectionWindowController window;
    window.setValues({{FormKey::host, QStringLiteral("127.0.0.1")},
                      {FormKey::port, QString::number(port)},
                      {FormKey::user, QStringLiteral("ann")},
                      {FormKey::password, QStringLiteral("pw")}});
    window.onConnectAndSave();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !window.isConnecting(); }, std::chrono::seconds(20)));
    // Asserted, since the next lines read the first alert.
    ASSERT_EQ(m_dialogs.alerts.size(), 1);
    EXPECT_TRUE(m_dialogs.alerts.first().startsWith(QStringLiteral("Failed to connect to '127.0.0.1' on port %1.").arg(port)))
        << m_dialogs.alerts.first().toStdString();
    EXPECT_EQ(window.statusLabel()->text(), m_dialogs.alerts.first());

    // Cancelled during a trial: one ending, nothing saved.
    int endings = 0;
    // Counts the endings instead of keeping the last code, so that a second call of the completion
    // would show.
    window.beginSheetModalForWindow(nullptr, [&](int) { ++endings; });
    window.onConnectAndSave();
    window.onCancel();
    // The cancelled trial still fails at the closed port meanwhile.
    MorrowTest::pumpEvents(std::chrono::milliseconds(1500));
    // The late failure must neither end the window again nor raise an alert: the single one
    // recorded is still that of the first trial.
    EXPECT_EQ(endings, 1);
    EXPECT_EQ(m_dialogs.alerts.size(), 1);
    // The store belongs to this test, so an empty list means that neither trial saved anything.
    EXPECT_TRUE(MySQLRecentConnection::loadRecentConnectionsFromLocalKeychain().isEmpty());
}

// A test against the server with a CA that did not sign its certificate
// fails with the TLS error under the TLS box; choosing the right CA takes
// that error away (it spoke of the other file), and the next test passes.
TEST_F(MySQLConnectionWindowTest, TheTLSErrorGoesWhenTheCAIsCorrected)
{
    if (!needsServer())
        return;
    const QString rightCA = qEnvironmentVariable("MORROW_TEST_MYSQL_CA");
    const QString wrongCA = qEnvironmentVariable("MORROW_TEST_MYSQL_WRONG_CA");
    // Both files are needed: one to cause the error, the other to clear it.
    ASSERT_FALSE(rightCA.isEmpty() || wrongCA.isEmpty()) << "the MariaDB test server names no CA files";
    MySQLConnectionWindowController window;
    MySQLUITest::fillTestServer(window);
    window.tlsModeBox()->setCurrentIndex(1); // "Require TLS"
    const QString caKey = QStringLiteral("sslDetails.sslCACertificateFilePath");
    // Set before onChooseFile(), which takes its file from this answer.
    m_dialogs.openAnswer = {wrongCA};
    window.onChooseFile(caKey);
    // Makes sure that the wrong file is in place; otherwise the failure below could have another
    // cause.
    ASSERT_EQ(window.lineEdit(caKey)->text(), wrongCA);

    window.onTest();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !window.isConnecting(); }, std::chrono::seconds(20)));
    ASSERT_EQ(m_dialogs.alerts.size(), 1);
    const QString failure = window.statusLabel()->text();
    EXPECT_TRUE(failure.contains(QStringLiteral("CA certificate"))) << failure.toStdString();

    m_dialogs.openAnswer = {rightCA};
    window.onChooseFile(caKey);
    ASSERT_EQ(window.lineEdit(caKey)->text(), rightCA);
    // Checked before the next trial, so it is the choice of the file that clears the message and
    // not a new result.
    EXPECT_TRUE(window.statusLabel()->text().isEmpty()) << "still shown: " << window.statusLabel()->text().toStdString();

    // Only the CA has changed since the failed trial, so success here is due to that file.
    window.onTest();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !window.isConnecting(); }, std::chrono::seconds(20)));
    EXPECT_TRUE(window.statusLabel()->text().startsWith(QStringLiteral("Connection succeeded.")))
        << window.statusLabel()->text().toStdString();
}
