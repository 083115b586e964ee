// The Oracle connection window over the shared form: its saves in the test
// keyring, the fields a connection string fills, its trial connections
// against the PostgreSQL test server through psqlODBC, its two sheets, and
// screenshots of the window and the sheets in both palettes.
#include "Connection/OracleDatabaseConnectionDetails.h"
#include "Connection/OracleRecentConnection.h"
#include "ConnectionWindow/OracleConnectionWindowController.h"
#include "MorrowOracleRegistration.h"
#include "OracleTestSupport.h"

#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"
#include <Connections/MorrowConnectionFormTestSupport.h>
#include <Connections/MorrowTestConnectionStores.h>
#include <MorrowCore/Client/MorrowConnectionHelper.h>
#include <MorrowCore/Connections/MorrowConnectionPersistance.h>
#include <MorrowCore/Connections/MorrowConnectionStores.h>
#include <MorrowHelpers/Registration/MorrowConnectionRegistrationObject.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Registration/MorrowInterfaceOperations.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

namespace FormKey = MorrowConnectionFieldKey;

// Shared by the string tests and the screenshots. Port 1521 matters: the window leaves it out of
// the server text, so this string shows as db2, while the same string with port 1600 shows as
// db2:1600.
const QString oracleDescriptorSales =
    QStringLiteral("(DESCRIPTION=(ADDRESS=(HOST=db2)(PORT=1521))(CONNECT_DATA=(SERVICE_NAME=sales)))");

// Each test starts with an empty store and its own record of alerts, so a test may check for no
// saved connections, or exactly one, without cleaning up first. The stores sit in an optional
// because they may be created only once SetUp has checked for the test keyring; a plain member
// would already exist by then.
class OracleConnectionWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerMorrowOracle();
        MORROW_REQUIRE_SERVER("MORROW_TEST_KEYRING");
        m_stores.emplace();
    }

    // A return of -1 means the sheet had not ended when the wait ran out. A test that expects a
    // refusal therefore passes a short wait, since it spends all of it, while a test that expects
    // an end can keep the long default.
    static int endedWith(OracleConnectionWindowController& window, const std::function<void()>& act,
                         std::chrono::milliseconds wait = std::chrono::seconds(20))
    {
        return MorrowTest::sheetEndedWith(window, act, wait);
    }

    // Reads the connection back from the stores, not from the window, so it proves what a save
    // wrote. The result must be asserted before use, as an id that was not stored has no
    // connection to give.
    static OracleRecentConnectionPointer stored(const QString& id) { return MorrowTest::storedConnection<OracleRecentConnection>(id); }
    // The window builds a new connection object for its current state on this call; only the id is
    // taken from it. The tests rely on that id being the one the save was stored under.
    static QString newId(OracleConnectionWindowController& window) { return window.recentConnectionForCurrentState()->connectionId(); }

    // The window filled for the PostgreSQL test server through psqlODBC.
    static void fillTestServer(OracleConnectionWindowController& window, const OracleTest::PostgresDriver& driver)
    {
        // Host, user and SID come from the driver's own details, so the trial connection reaches
        // the same server as the other tests. The choice between SID and service name stays at the
        // window's default.
        const auto details = driver.details();
        window.setValues({{FormKey::alias, QStringLiteral("Test Oracle")},
                          {FormKey::host, details->host()},
                          {FormKey::user, details->username()},
                          {OracleConnectionWindowController::SIDKey, details->SID()}});
    }

    // Collects the text of the alerts in order. The tests read it both ways: a refusal must leave
    // exactly its one message here, and a success must leave the list empty.
    MorrowTest::FormAlertRecorder m_dialogs;
    std::optional<MorrowTest::CurrentTestConnectionStores> m_stores;
};

// The sheet's code after a key press on the widget, the sheet begun first.
int oracleSheetCodeAfterKey(QBWindowController& sheet, QWidget* target, int key)
{
    // The completion shares ownership of the code because it can outlive this function: if the key
    // does not end the sheet within two seconds, the function returns -1 and a later ending would
    // otherwise write to a dead local variable.
    auto code = std::make_shared<int>(-1);
    sheet.beginSheetModalForWindow(nullptr, [code](int returned) { *code = returned; });
    // The key goes straight to the given widget, so the widget has the first chance to use it. In
    // a multi-line editor Return would normally insert a line break; the sheet has to take it as
    // accept instead.
    QTest::keyClick(target, Qt::Key(key));
    MorrowTest::waitUntil([&] { return *code != -1; }, std::chrono::seconds(2));
    return *code;
}

} // namespace

// The window can be reached in two ways, by the class named in the registration and by the
// operation registered for the details' class. Both must end in the Oracle window, or one path
// through the application would open another form.
TEST(OracleInterface, TheRegistrationNamesOracleWithItsClassesAndNothingIsMissing)
{
    registerMorrowOracle();
    const auto registration = oracleConnectionRegistration();
    EXPECT_EQ(registration->displayString(), QStringLiteral("Oracle"));
    EXPECT_EQ(registration->connectionType(), QStringLiteral("Oracle"));
    // The created object belongs to the caller, hence the unique pointer. The cast on the next
    // line checks its real class, as the pointer itself is only a QObject.
    std::unique_ptr<QObject> window(registration->connectionWindowControllerClass().create());
    EXPECT_TRUE(qobject_cast<OracleConnectionWindowController*>(window.get()));
    // The check returns one text for each problem, so an empty list means the Oracle details have
    // what the interface asks of them. The texts are joined into the failure message to name what
    // is lacking.
    const QStringList problems = MorrowInterfaceOperations::problemsOfDetails(OracleDatabaseConnectionDetails(), QStringLiteral("Oracle"));
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    OracleDatabaseConnectionDetails details;
    const auto factory = details.classOperation(QBSharedDBCOperations::createConnectionWindowController);
    // Asserted, not just expected, because the factory is called on the next line.
    ASSERT_TRUE(factory);
    std::unique_ptr<ConnectionWindowController> made(factory(details));
    EXPECT_TRUE(qobject_cast<OracleConnectionWindowController*>(made.get()));
}

TEST_F(OracleConnectionWindowTest, SaveNeedsAUserNameAndKeepsAPortInTheServerText)
{
    OracleConnectionWindowController window;
    EXPECT_EQ(window.sidServiceNameTextFieldDisplay()->text(), QStringLiteral("Service name:"));
    // The entries carry a bool as item data, true for SID and false for service name. Searching by
    // data keeps the test independent of the order and wording of the entries; the label beside
    // the field must follow the choice.
    window.sidServiceChoice()->setCurrentIndex(window.sidServiceChoice()->findData(true));
    EXPECT_EQ(window.sidServiceNameTextFieldDisplay()->text(), QStringLiteral("SID:"));
    window.lineEdit(FormKey::host)->setText(QStringLiteral("db1:1522"));
    // The server is filled but the user name is not, so the save stops at its check. The sheet
    // stays open, which shows as -1 after 300 milliseconds, and nothing may have reached the
    // store.
    EXPECT_EQ(endedWith(window, [&] { window.onSave(); }, std::chrono::milliseconds(300)), -1);
    EXPECT_EQ(m_dialogs.alerts, QStringList{QStringLiteral("A username is required.")});
    EXPECT_TRUE(OracleRecentConnection::loadRecentConnectionsFromLocalKeychain().isEmpty());

    // A fresh window, so that neither the id nor the fields of the refused attempt can influence
    // what is saved here.
    OracleConnectionWindowController filled;
    filled.setValues({{FormKey::host, QStringLiteral("db1:1522")},
                      {FormKey::user, QStringLiteral("scott")},
                      {OracleConnectionWindowController::isSIDKey, true},
                      {OracleConnectionWindowController::SIDKey, QStringLiteral("ORCL")},
                      {OracleConnectionWindowController::databaseRoleKey, 1}});
    ASSERT_EQ(endedWith(filled, [&] { filled.onSave(); }), QBModalResponseSaveWithoutConnecting);
    const OracleRecentConnectionPointer saved = stored(newId(filled));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->serverHost(), QStringLiteral("db1:1522"));
    // The port lives only in the server text, here db1:1522. The separate port is 0 and is left
    // out of the stored dictionary altogether, so the two places can't disagree about the port.
    EXPECT_EQ(saved->serverPort(), 0u);
    EXPECT_FALSE(saved->dictionaryRepresention().contains(QStringLiteral("serverPort")));
    EXPECT_TRUE(saved->isSID());
    EXPECT_EQ(saved->SID(), QStringLiteral("ORCL"));
    EXPECT_EQ(saved->databaseRole(), 1);
    // No delimiter was entered, so this is the window's default being saved.
    EXPECT_EQ(saved->userSpecifiedDelimiter(), QStringLiteral("/"));
    EXPECT_FALSE(saved->useUserSpecifiedConnectionString());
    EXPECT_FALSE(saved->userSpecifiedConnectionString());
    // The window hands out its details by the general type; the cast gives null for another class,
    // which the assertion catches before the Oracle members are read.
    const auto details = std::dynamic_pointer_cast<OracleDatabaseConnectionDetails>(filled.connectionDetailsForCurrentState());
    ASSERT_TRUE(details);
    // Details built from the current state carry a temporary id, recognisable by this prefix. The
    // port is 0 here too, as in the saved connection, because db1:1522 stays whole in the host.
    EXPECT_TRUE(details->connectionId().startsWith(QStringLiteral("oracle.connectionWindow.temp-")));
    EXPECT_EQ(details->port(), 0u);
    EXPECT_EQ(details->databaseRole(), 1);

    // An empty server is no reason to refuse.
    OracleConnectionWindowController noServer;
    noServer.lineEdit(FormKey::user)->setText(QStringLiteral("ann"));
    EXPECT_EQ(endedWith(noServer, [&] { noServer.onSave(); }), QBModalResponseSaveWithoutConnecting);
}

TEST_F(OracleConnectionWindowTest, AConnectionStringFillsAndDisablesTheServerFieldsAndIsStoredWithThem)
{
    OracleConnectionWindowController window;
    window.lineEdit(FormKey::user)->setText(QStringLiteral("scott"));
    // SID is chosen first on purpose. The descriptor names a SERVICE_NAME, so setting it has to
    // switch the choice back; starting from service name would pass even if the choice were never
    // touched.
    window.sidServiceChoice()->setCurrentIndex(window.sidServiceChoice()->findData(true));
    window.setUserSpecifiedConnectionString(oracleDescriptorSales);
    EXPECT_EQ(window.lineEdit(FormKey::host)->text(), QStringLiteral("db2"));
    // One field serves both kinds of name. It holds sales here, and the choice beside it, now
    // false, says that this is a service name and not a SID.
    EXPECT_EQ(window.lineEdit(OracleConnectionWindowController::SIDKey)->text(), QStringLiteral("sales"));
    EXPECT_FALSE(window.sidServiceChoice()->currentData().toBool());
    EXPECT_EQ(window.sidServiceNameTextFieldDisplay()->text(), QStringLiteral("Service name:"));
    // The casts give the three widgets one common pointer type, which a braced list needs for its
    // element type to be deduced.
    for (QWidget* control : {static_cast<QWidget*>(window.lineEdit(FormKey::host)), static_cast<QWidget*>(window.sidServiceChoice()),
                             static_cast<QWidget*>(window.lineEdit(OracleConnectionWindowController::SIDKey))})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    // The window is never shown in this test, so isVisible would be false for any child. isHidden
    // tells whether the label itself was hidden, which is what the window controls.
    EXPECT_FALSE(window.connectionStringIsBeingUsedTextField()->isHidden());
    ASSERT_EQ(endedWith(window, [&] { window.onSave(); }), QBModalResponseSaveWithoutConnecting);
    const QString id = newId(window);
    OracleRecentConnectionPointer saved = stored(id);
    ASSERT_TRUE(saved);
    // The fields read from the string are stored next to the string itself, so the saved
    // connection has a host and a service name of its own as well as the exact text.
    EXPECT_EQ(saved->serverHost(), QStringLiteral("db2"));
    EXPECT_FALSE(saved->isSID());
    EXPECT_EQ(saved->SID(), QStringLiteral("sales"));
    EXPECT_TRUE(saved->useUserSpecifiedConnectionString());
    EXPECT_EQ(saved->userSpecifiedConnectionString(), oracleDescriptorSales);

    // Edited: another port in the string; then the sheet's empty text gives the fields back.
    OracleConnectionWindowController edit;
    // Loading the saved connection also takes over its id. The save below therefore replaces that
    // entry, and reading the same id again gives the edited host.
    edit.setRecentConnection(saved);
    EXPECT_EQ(edit.userSpecifiedConnectionString(), oracleDescriptorSales);
    // The replacement works on a copy, as replace changes its string in place and the descriptor
    // is shared by other tests. Port 1600 is not dropped as 1521 was, so the host reads db2:1600.
    edit.setUserSpecifiedConnectionString(QString(oracleDescriptorSales).replace(QStringLiteral("1521"), QStringLiteral("1600")));
    EXPECT_EQ(edit.lineEdit(FormKey::host)->text(), QStringLiteral("db2:1600"));
    ASSERT_EQ(endedWith(edit, [&] { edit.onSave(); }), QBModalResponseSaveWithoutConnecting);
    saved = stored(id);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->serverHost(), QStringLiteral("db2:1600"));

    OracleConnectionWindowController cleared;
    cleared.setRecentConnection(saved);
    // Opens the sheet on the string the window holds. The window keeps the sheet, and the test
    // reaches it through the accessor on the next line.
    cleared.onUserSpecifiedConnectionString();
    OracleConnectionStringWindowController* sheet = cleared.connectionUserSpecifiedConnectionStringWindowController();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->textEditor()->toPlainText(), saved->userSpecifiedConnectionString());
    // Clearing only empties the editor; the accept after it hands the empty text to the window.
    // That arrives when the sheet's completion runs, hence the wait before the fields are checked.
    sheet->onClear();
    sheet->onAccept();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return cleared.userSpecifiedConnectionString().isEmpty(); }));
    EXPECT_TRUE(cleared.connectionStringIsBeingUsedTextField()->isHidden());
    EXPECT_TRUE(cleared.lineEdit(FormKey::host)->isEnabled());
    // Giving up the string enables the fields but does not empty them: the host keeps the last
    // value read from the string, so the user can go on from there.
    EXPECT_EQ(cleared.lineEdit(FormKey::host)->text(), QStringLiteral("db2:1600"));
}

TEST_F(OracleConnectionWindowTest, SavingKeepsWhatTheWindowDoesNotShowAndTheAdvancedChoices)
{
    // This connection holds values the main window has no field for, such as the wallet, its
    // password and the session parameters. A save that built a new connection from the visible
    // fields alone would lose them.
    auto old = std::make_shared<OracleRecentConnection>();
    old->setConnectionId(QStringLiteral("O-trust"));
    old->setServerHost(QStringLiteral("db1"));
    old->setServerPort(1600);
    old->setUsername(QStringLiteral("scott"));
    old->setTrustStoreWallet(QStringLiteral("/wallets/ewallet.p12"));
    old->setTrustStorePassword(QStringLiteral("walletpw"));
    old->setSchemaGroupingType(2);
    old->setUserSpecifiedDelimiter(QStringLiteral("GO"));
    old->setConnectionSessionParameters({{QStringLiteral("NLS_DATE_FORMAT"), QStringLiteral("YYYY-MM-DD")}});
    // The connection must be in the store before the window loads and saves it, as the test
    // compares what is stored before and after under one id.
    ASSERT_TRUE(OracleRecentConnection::updateRecentConnection(old));

    OracleConnectionWindowController window;
    window.setRecentConnection(old);
    // A port stored apart joins the server text, where the window keeps it.
    EXPECT_EQ(window.lineEdit(FormKey::host)->text(), QStringLiteral("db1:1600"));
    EXPECT_EQ(window.schemaGroupingType(), 2);
    EXPECT_EQ(window.delimiter(), QStringLiteral("GO"));
    window.onAdvancedPreferences();
    OracleConnectionAdvancedWindowController* sheet = window.connectionAdvancedWindowController();
    ASSERT_TRUE(sheet);
    // The stored numbers and the picker's texts map as 2 to Yes and 1 to No, so choosing No below
    // must arrive in the window as 1.
    EXPECT_EQ(sheet->groupingPopupButton()->currentText(), QStringLiteral("Yes"));
    sheet->groupingPopupButton()->setCurrentIndex(sheet->groupingPopupButton()->findText(QStringLiteral("No")));
    // The blanks around the delimiter are part of the test: they must pass unchanged from the
    // sheet to the window and on into the stored connection.
    sheet->delimiterTextField()->setText(QStringLiteral(" ;; "));
    sheet->onAccept();
    // The sheet hands its values over in its completion, so the window is polled until the new
    // grouping shows. The delimiter travels with it and can be checked right after.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return window.schemaGroupingType() == 1; }));
    EXPECT_EQ(window.delimiter(), QStringLiteral(" ;; "));
    ASSERT_EQ(endedWith(window, [&] { window.onSave(); }), QBModalResponseSaveWithoutConnecting);

    const OracleRecentConnectionPointer saved = stored(QStringLiteral("O-trust"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->trustStoreWallet(), QStringLiteral("/wallets/ewallet.p12"));
    EXPECT_EQ(saved->trustStorePassword(), QStringLiteral("walletpw"));
    // The save moves the port for good: 1600 was stored apart and is now part of the server text,
    // with the separate port at 0. Leaving 1600 in both places would store it twice.
    EXPECT_EQ(saved->serverHost(), QStringLiteral("db1:1600"));
    EXPECT_EQ(saved->serverPort(), 0u);
    EXPECT_EQ(saved->schemaGroupingType(), 1);
    EXPECT_EQ(saved->userSpecifiedDelimiter(), QStringLiteral(" ;; "));
    EXPECT_EQ(saved->connectionSessionParameters().value(QStringLiteral("NLS_DATE_FORMAT")), QStringLiteral("YYYY-MM-DD"));
    // Besides the stored connection, the shared helper keeps a grouping type per connection id. It
    // must show the new value 1 as well, or code asking the helper would still group by the old
    // choice.
    EXPECT_EQ(MorrowConnectionHelper::sharedInstance().groupBySchemaTypeForId(QStringLiteral("O-trust")), 1);
}

TEST_F(OracleConnectionWindowTest, ATCPSConnectionStringFailsConnectClearlyAndSavesNothing)
{
    OracleConnectionWindowController window;
    window.lineEdit(FormKey::user)->setText(QStringLiteral("scott"));
    // Host, port and service name are all present, so the protocol is the only ground for refusal.
    // The port is given in full to keep the descriptor otherwise complete.
    window.setUserSpecifiedConnectionString(
        QStringLiteral("(DESCRIPTION=(ADDRESS=(PROTOCOL=TCPS)(HOST=db2)(PORT=2484))(CONNECT_DATA=(SERVICE_NAME=sales)))"));
    EXPECT_EQ(endedWith(window, [&] { window.onConnectAndSave(); }, std::chrono::milliseconds(500)), -1);
    ASSERT_EQ(m_dialogs.alerts.size(), 1);
    EXPECT_TRUE(m_dialogs.alerts.first().contains(QStringLiteral("TCPS"))) << m_dialogs.alerts.first().toStdString();
    // The refusal must also leave the connecting state, which otherwise keeps the server field
    // disabled, as the test of the closed port shows.
    EXPECT_FALSE(window.isConnecting());
    EXPECT_TRUE(OracleRecentConnection::loadRecentConnectionsFromLocalKeychain().isEmpty());
}

TEST_F(OracleConnectionWindowTest, AClosedPortIsToldAndTheServerFieldComesBack)
{
    // Listening without naming a port lets the system pick a free one. Once the server is closed
    // the number is known and nothing listens there, so the trial is refused quickly instead of
    // running into a timeout.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    OracleTest::PostgresDriver driver;

    OracleConnectionWindowController window;
    window.setValues({{FormKey::host, QStringLiteral("127.0.0.1:%1").arg(port)},
                      {FormKey::user, QStringLiteral("scott")},
                      {OracleConnectionWindowController::SIDKey, QStringLiteral("postgres")}});
    window.onConnectAndSave();
    // The call above returns while the trial is still running. The disabled field proves that;
    // after the trial has failed, the same field must be enabled again for a correction.
    EXPECT_FALSE(window.lineEdit(FormKey::host)->isEnabled());
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !window.isConnecting(); }, std::chrono::seconds(30)));
    ASSERT_EQ(m_dialogs.alerts.size(), 1);
    EXPECT_TRUE(m_dialogs.alerts.first().contains(QStringLiteral("port %1").arg(port))) << m_dialogs.alerts.first().toStdString();
    EXPECT_TRUE(window.lineEdit(FormKey::host)->isEnabled());
    EXPECT_TRUE(OracleRecentConnection::loadRecentConnectionsFromLocalKeychain().isEmpty());
}

TEST_F(OracleConnectionWindowTest, ConnectAgainstTheTestServerEndsWithTheSavedIdAndCancelKeepsALateSuccessUnsaved)
{
    OracleTest::PostgresDriver driver;
    ORACLE_NEEDS_POSTGRES(driver);
    OracleConnectionWindowController window;
    fillTestServer(window, driver);
    // The sheet ends only after the trial has succeeded and the connection is saved, so this one
    // code covers both. The collected alerts are printed when it fails, since they hold the
    // reason.
    ASSERT_EQ(endedWith(window, [&] { window.onConnectAndSave(); }, std::chrono::seconds(30)), QBModalResponseSaveAndConnect)
        << m_dialogs.alerts.join(u'\n').toStdString();
    // The details handed out after the end carry the id of the saved connection, not a temporary
    // one; looking that id up in the store proves it.
    const std::shared_ptr<MorrowDBC> details = window.dbc();
    ASSERT_TRUE(details);
    const OracleRecentConnectionPointer saved = stored(details->connectionId());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->alias(), QStringLiteral("Test Oracle"));
    EXPECT_TRUE(m_dialogs.alerts.isEmpty()) << m_dialogs.alerts.join(u'\n').toStdString();

    // Cancelled while the trial runs: code 0, no alert, and its success stores nothing.
    OracleConnectionWindowController cancelled;
    fillTestServer(cancelled, driver);
    int endings = 0;
    int lastCode = -1;
    // The endings are counted, not just noted, because a late success could end the sheet a second
    // time after the cancel.
    cancelled.beginSheetModalForWindow(nullptr, [&](int code) {
        ++endings;
        lastCode = code;
    });
    cancelled.onConnectAndSave();
    // Cancel follows at once, with no events processed in between, so the outcome of the trial has
    // not yet been handled by the window.
    cancelled.onCancel();
    MorrowTest::waitUntil([&] { return !cancelled.isConnecting(); }, std::chrono::seconds(30));
    // The trial is over, but work it queued may still be waiting. Three more seconds of events
    // give a wrong save, alert or second ending the time to show before the checks.
    MorrowTest::pumpEvents(std::chrono::milliseconds(3000));
    EXPECT_EQ(endings, 1);
    EXPECT_EQ(lastCode, 0);
    EXPECT_TRUE(m_dialogs.alerts.isEmpty()) << m_dialogs.alerts.join(u'\n').toStdString();
    // The one entry is from the first window. A second would mean that the cancelled trial had
    // been saved.
    EXPECT_EQ(OracleRecentConnection::loadRecentConnectionsFromLocalKeychain().size(), 1);
}

TEST(OracleConnectionStringSheet, AcceptChecksHostServiceAndBracketsAndHandsBackTheTextAsTyped)
{
    MorrowTest::FormAlertRecorder dialogs;
    // A refused text has code -1, as the sheet stays open, and the alert it must show. An accepted
    // text has a null alert.
    struct Case {
        const char* text;
        int code;
        const char* alert;
    };
    // Empty and blank texts are accepted, as they mean that no string is used. The last entry
    // fails two rules, with no host and four opening brackets to three closing ones; the host is
    // reported, so that check comes before the count. The entry above it has a host and a service
    // but six opening brackets to five closing ones.
    const Case cases[] = {
        {"", QBModalResponseOK, nullptr},
        {"  \n ", QBModalResponseOK, nullptr},
        {" (DESCRIPTION=(ADDRESS=(HOST=db1))(CONNECT_DATA=(SERVICE_NAME=s)))\n", QBModalResponseOK, nullptr},
        {"(DESCRIPTION=(ADDRESS=(HOST=db1))(CONNECT_DATA=(SID=ORCL)))", QBModalResponseOK, nullptr},
        {"(DESCRIPTION=(ADDRESS=(HOST=db1)))", -1, "SERVICE_NAME or SID must be specified in the connection string."},
        {"((DESCRIPTION=(ADDRESS=(HOST=db1))(CONNECT_DATA=(SERVICE_NAME=s)))", -1,
         "The connection string is invalid. Number of open brackets does not match number of closing brackets."},
        {"((DESCRIPTION=(CONNECT_DATA=(SERVICE_NAME=s)))", -1, "A host must be specified in the connection string."},
    };
    for (const Case& test : cases) {
        dialogs.alerts.clear();
        // The sheet starts with a value that no case uses, so a refused accept can be seen to
        // leave it alone and a successful one to replace it.
        OracleConnectionStringWindowController sheet(QStringLiteral("previous"));
        sheet.textEditor()->setPlainText(QString::fromUtf8(test.text));
        // A refusal uses up its whole wait, so it gets only 200 milliseconds; an accepted text
        // returns as soon as the sheet ends.
        const int code = MorrowTest::sheetEndedWith(sheet, [&] { sheet.onAccept(); }, std::chrono::milliseconds(test.alert ? 200 : 2000));
        EXPECT_EQ(code, test.code) << test.text;
        if (test.alert) {
            EXPECT_EQ(dialogs.alerts, QStringList{QString::fromUtf8(test.alert)}) << test.text;
            EXPECT_EQ(sheet.textEditor()->toPlainText(), QString::fromUtf8(test.text));
            EXPECT_EQ(sheet.userSpecifiedConnectionString(), QStringLiteral("previous"));
        } else {
            EXPECT_TRUE(dialogs.alerts.isEmpty()) << test.text;
            EXPECT_EQ(sheet.userSpecifiedConnectionString(), QString::fromUtf8(test.text));
        }
    }
    // Braces are needed here: with round brackets this line would declare a function and not an
    // object.
    const OracleConnectionStringWindowController checker{QString()};
    // Gives the title of the problem, or an empty string when the text has none, so the checks
    // below can compare plain strings.
    const auto titleOf = [&checker](const char* text) {
        const auto problem = checker.problemOfConnectionString(QString::fromUtf8(text));
        return problem ? problem->title : QString();
    };
    EXPECT_EQ(titleOf("(HOST=db1)"), QStringLiteral("Service name or SID required"));
    // Three brackets open and two close, with host and SID present, so only the count is wrong.
    // The next text is unbalanced too, but has no host, and that is named first.
    EXPECT_EQ(titleOf("((HOST=db1)(SID=x)"), QStringLiteral("Connection string invalid"));
    EXPECT_EQ(titleOf("((SID=x)"), QStringLiteral("Host required"));

    // Return accepts from the editor, Escape cancels; the size has its floor.
    OracleConnectionStringWindowController keyed(QStringLiteral("(HOST=a)(SID=b)"));
    EXPECT_EQ(oracleSheetCodeAfterKey(keyed, keyed.textEditor(), Qt::Key_Return), QBModalResponseOK);
    OracleConnectionStringWindowController escaped{QString()};
    // The edit lives only in the editor. Escape must drop it, so the sheet's own string stays the
    // empty one it was built with.
    escaped.textEditor()->setPlainText(QStringLiteral("edited"));
    EXPECT_EQ(oracleSheetCodeAfterKey(escaped, escaped.textEditor(), Qt::Key_Escape), QBModalResponseCancel);
    EXPECT_TRUE(escaped.userSpecifiedConnectionString().isEmpty());
    EXPECT_EQ(escaped.minimumSize(), QSize(402, 232));
}

TEST(OracleAdvancedSheet, ThePickerOffersThreeChoicesAndHandsBackTheValuesUnchanged)
{
    OracleConnectionAdvancedWindowController sheet(2, QStringLiteral("/"));
    QComboBox* picker = sheet.groupingPopupButton();
    QStringList items;
    // Entries without text are skipped, so the list compared below holds just the choices a user
    // can read.
    for (int index = 0; index < picker->count(); ++index) {
        if (!picker->itemText(index).isEmpty())
            items.append(picker->itemText(index));
    }
    // The extra round brackets keep the commas of the list from being taken as separate macro
    // arguments.
    EXPECT_EQ(items, (QStringList{QStringLiteral("Automatically"), QStringLiteral("Yes"), QStringLiteral("No")}));
    EXPECT_EQ(picker->currentText(), QStringLiteral("Yes"));
    picker->setCurrentIndex(picker->findText(QStringLiteral("No")));
    sheet.delimiterTextField()->clear();
    EXPECT_EQ(MorrowTest::sheetEndedWith(sheet, [&] { sheet.onAccept(); }), QBModalResponseOK);
    EXPECT_EQ(sheet.schemaGroupingType(), 1);
    // An emptied delimiter is handed back empty and is not replaced by the default. QString treats
    // null and empty as equal, so either would pass.
    EXPECT_EQ(sheet.delimiter(), QString());

    // Accepting without a change must give back 0, the automatic choice, and not turn it into one
    // of the two explicit ones.
    OracleConnectionAdvancedWindowController unchanged(0, QStringLiteral("/"));
    EXPECT_EQ(MorrowTest::sheetEndedWith(unchanged, [&] { unchanged.onAccept(); }), QBModalResponseOK);
    EXPECT_EQ(unchanged.schemaGroupingType(), 0);
    EXPECT_EQ(unchanged.delimiter(), QStringLiteral("/"));

    OracleConnectionAdvancedWindowController escaped(1, QStringLiteral("GO"));
    escaped.delimiterTextField()->setText(QStringLiteral("edited"));
    // Shown first, so that the width is measured on a window that has been laid out.
    escaped.show();
    EXPECT_EQ(escaped.width(), 402);
    EXPECT_EQ(oracleSheetCodeAfterKey(escaped, escaped.delimiterTextField(), Qt::Key_Escape), QBModalResponseCancel);
    EXPECT_EQ(escaped.delimiter(), QStringLiteral("GO"));
    EXPECT_EQ(escaped.schemaGroupingType(), 1);

    // Return accepts what was typed, blanks and all.
    OracleConnectionAdvancedWindowController returned(0, QStringLiteral("/"));
    returned.delimiterTextField()->setText(QStringLiteral(" GO "));
    returned.show();
    EXPECT_EQ(oracleSheetCodeAfterKey(returned, returned.delimiterTextField(), Qt::Key_Return), QBModalResponseOK);
    EXPECT_EQ(returned.delimiter(), QStringLiteral(" GO "));
    EXPECT_EQ(returned.schemaGroupingType(), 0);
}

// Run by its own ctest entry with a session bus that does not exist: with
// no keyring and no private folder either, Save cannot write the list; the
// window says so and stays with what was typed.
TEST(WithoutKeyring, TheOracleWindowShowsAFailedSaveAndStays)
{
    registerMorrowOracle();
    MorrowTest::CurrentTestConnectionStores stores;
    // A copy of the current stores with only the folder changed. It has to be taken after the test
    // stores are in place, or it would carry the settings from before them.
    MorrowConnectionStores unwritable = MorrowConnectionStores::current();
    // Folders can't be created under /proc, so writing fails even for a user with full rights,
    // which a mere permission change would not ensure.
    unwritable.keyringlessDirectory = QStringLiteral("/proc/morrow-bench-no-such-folder");
    MorrowConnectionStores::setCurrent(unwritable);
    MorrowTest::FormAlertRecorder dialogs;
    OracleConnectionWindowController window;
    window.setValues({{FormKey::host, QStringLiteral("db1")}, {FormKey::user, QStringLiteral("scott")}});
    EXPECT_EQ(MorrowTest::sheetEndedWith(window, [&] { window.onSave(); }, std::chrono::milliseconds(500)), -1);
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_FALSE(dialogs.alerts.first().isEmpty());
    EXPECT_EQ(window.lineEdit(FormKey::user)->text(), QStringLiteral("scott"));
    // Puts the test's own stores back in place of the unwritable ones before the test ends.
    MorrowConnectionStores::setCurrent(stores.stores());
}

namespace {

// Alerts appear as they would for the user, so the screenshot shows one.
class OracleShownAlerts : public QBDialogProvider {
public:
    // Installs itself as the shared provider for as long as it lives; the destructor takes it out
    // again, so no pointer to a dead object stays behind.
    OracleShownAlerts() { QBDialogProvider::setShared(this); }
    ~OracleShownAlerts() override { QBDialogProvider::setShared(nullptr); }
    void beginAlert(QWidget* parent, const QBAlert& alert, AlertCompletion completion) override
    {
        // Names the base class to show the real message box. Without the qualifier the call would
        // come back to this override and never end.
        QBDialogProvider::beginAlert(parent, alert, std::move(completion));
    }
};

// The palette becomes part of the name, as in oracle-connection-new-dark, so the two rounds of the
// loop do not overwrite each other's pictures.
QString oracleShot(const QString& name, bool dark)
{
    return MorrowTest::screenshotPath(name + (dark ? QStringLiteral("-dark") : QStringLiteral("-light")));
}

} // namespace

TEST(OracleConnectionScreenshots, Screenshot_TheWindowAndItsSheetsInBothPalettes)
{
    registerMorrowOracle();
    for (const bool dark : {false, true}) {
        MorrowTest::ScreenshotTheme theme(dark);
        // Held in an optional so that it can be ended in the middle of the round: the failed trial
        // must not open a box, while the last picture needs a real one.
        std::optional<MorrowTest::FormAlertRecorder> quiet(std::in_place);
        OracleConnectionWindowController window;
        window.show();
        // Runs the event loop for a moment, so that pending layout and painting are done before
        // the picture is taken. The same wait stands before the other pictures.
        QTest::qWait(100);
        EXPECT_TRUE(window.grab().save(oracleShot(QStringLiteral("oracle-connection-new"), dark)));

        window.setValues({{FormKey::alias, QStringLiteral("Sales")},
                          {FormKey::host, QStringLiteral("db1.example.com:1522")},
                          {FormKey::user, QStringLiteral("scott")},
                          {FormKey::password, QStringLiteral("tiger")},
                          {FormKey::rememberPassword, true},
                          {OracleConnectionWindowController::isSIDKey, true},
                          {OracleConnectionWindowController::SIDKey, QStringLiteral("ORCL")}});
        QTest::qWait(100);
        EXPECT_TRUE(window.grab().save(oracleShot(QStringLiteral("oracle-connection-filled"), dark)));

        // A failed trial: a port nothing listens on.
        window.lineEdit(FormKey::host)->setText(QStringLiteral("127.0.0.1:1"));
        window.onConnectAndSave();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !window.isConnecting(); }, std::chrono::seconds(30)));
        QTest::qWait(100);
        EXPECT_TRUE(window.grab().save(oracleShot(QStringLiteral("oracle-connection-error"), dark)));

        window.setUserSpecifiedConnectionString(oracleDescriptorSales);
        QTest::qWait(100);
        EXPECT_TRUE(window.grab().save(oracleShot(QStringLiteral("oracle-connection-string-in-use"), dark)));

        window.onAdvancedPreferences();
        ASSERT_TRUE(window.connectionAdvancedWindowController());
        QTest::qWait(100);
        EXPECT_TRUE(window.connectionAdvancedWindowController()->grab().save(oracleShot(QStringLiteral("oracle-advanced-sheet"), dark)));
        // This sheet is closed before the next one is opened on the same window, so the two are
        // never up together.
        window.connectionAdvancedWindowController()->onCancel();

        window.onUserSpecifiedConnectionString();
        OracleConnectionStringWindowController* sheet = window.connectionUserSpecifiedConnectionStringWindowController();
        ASSERT_TRUE(sheet);
        QTest::qWait(100);
        EXPECT_TRUE(sheet->grab().save(oracleShot(QStringLiteral("oracle-connection-string-sheet"), dark)));

        // The sheet with its alert over it.
        quiet.reset();
        // Takes over after the recorder has been ended. From here to the end of the round, alerts
        // open as real boxes, so each one has to be closed by the test.
        OracleShownAlerts shown;
        // A host without a service name or SID, which the sheet refuses, so accepting it brings up
        // the alert for the picture.
        sheet->textEditor()->setPlainText(QStringLiteral("(DESCRIPTION=(ADDRESS=(HOST=db2)))"));
        sheet->onAccept();
        QMessageBox* box = nullptr;
        ASSERT_TRUE(MorrowTest::waitUntil([&] {
            // The box is created as a child of the sheet and may exist before it is on screen, so
            // the wait asks for both.
            box = sheet->findChild<QMessageBox*>();
            return box && box->isVisible();
        }));
        QTest::qWait(100);
        // Grabbing the sheet does not include the message box, which is a window of its own. The
        // picture is therefore put together from two grabs.
        QPixmap composed = sheet->grab();
        {
            // The inner block ends the painter before the picture is saved, as the pixmap should
            // not be read while it is still being painted on.
            const QPixmap alert = box->grab();
            QPainter painter(&composed);
            // Centres the alert on the sheet. For an alert taller than the sheet the offset would
            // be negative, for example 232 less 300 halved is -34; it is raised to 0 so that the
            // top of the alert stays in the picture.
            painter.drawPixmap((composed.width() - alert.width()) / 2, qMax(0, (composed.height() - alert.height()) / 2), alert);
        }
        EXPECT_TRUE(composed.save(oracleShot(QStringLiteral("oracle-connection-string-alert"), dark)));
        // Closed from the inside out: the alert, then the sheet it belongs to, then the window.
        box->accept();
        sheet->onCancel();
        window.onCancel();
    }
}
