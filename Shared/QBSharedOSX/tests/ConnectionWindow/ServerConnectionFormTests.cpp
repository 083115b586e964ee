// The server connection form over the scripted connector's field list: its
// checks, the round trip through a saved connection in the test keyring,
// the SSH and TLS sections, and Test, Connect, Save and Cancel.
#include "ConnectionWindowTestSupport.h"

#include "ConnectionWindow/MorrowServerConnectionForm.h"
#include "ConnectionWindow/QBPasswordExpiredWindowController.h"
#include "ConnectionWindow/QBSSHTunnelWindowController.h"
#include "Controls/QBElidingLabel.h"
#include "MorrowTestSupport.h"

#include <Scripted/ScriptedClient.h>
#include <Scripted/ScriptedConnectionFields.h>
#include <Scripted/ScriptedConnectionWindow.h>

#include <MorrowCore/Client/MorrowClassExtensions.h>
#include <MorrowCore/Connections/MorrowConnectionPersistance.h>
#include <MorrowCore/Connections/MorrowRecentConnectionKeychainStore.h>
#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>
#include <QBColorPickerBar/QBColorPickerBar.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

using namespace ConnectionWindowTest;

namespace {

namespace FormKey = MorrowConnectionFieldKey;

// The dot in these keys stands for nesting. A saved connection holds a map under "sslDetails" with
// "mode" and the file paths inside it, while the form's values use the flat names.
const QString kTLSMode = QStringLiteral("sslDetails.mode");
const QString kTLSCAFile = QStringLiteral("sslDetails.caFile");
const QString kTLSCertificate = QStringLiteral("sslDetails.certificateFile");
const QString kTLSKey = QStringLiteral("sslDetails.keyFile");

// Gives each test scripted stores, recorded dialogs and a folder with certificate files. Forms are
// driven through their own methods and the outcome is then read back from the store, so a test
// sees what was saved and not just what the form believes.
class ServerConnectionFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MORROW_REQUIRE_SERVER("MORROW_TEST_KEYRING");
        stores = std::make_unique<TestStores>();
        ScriptedConnectionWindow::registerConnectionWindow();
        // The scripted server is shared by the tests, so a failure or question left over from one
        // would change the next one's connects. The tests that set duringConnect or the answer
        // limit put those back at their end.
        server().failingConnects = 0;
        server().askDuringConnect = nullptr;
        ASSERT_TRUE(files.isValid());
        for (const QString& name : {QStringLiteral("ca.pem"), QStringLiteral("client.pem"), QStringLiteral("client.key")}) {
            QFile file(files.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The files hold just a first line and the key file has the same one. That is enough
            // because the form checks here that a file can be read, not what is in it.
            file.write("-----BEGIN CERTIFICATE-----\n");
        }
    }
    void TearDown() override { stores.reset(); }

    static ScriptedServer& server() { return *ScriptedConnectionFields::server(); }
    QString file(const QString& name) const { return files.filePath(name); }

    // A complete, valid set of values.
    QVariantMap goodValues() const
    {
        // Tests start from this map and replace single entries, so a refusal can come only from
        // the entry that was changed. The password is an unusual word because a later test
        // searches files for it.
        return {{FormKey::alias, QStringLiteral("Orders")},
                {FormKey::host, QStringLiteral("db.example.com")},
                {FormKey::port, QStringLiteral("6432")},
                {FormKey::user, QStringLiteral("ada")},
                {FormKey::password, QStringLiteral("s3cret-Pa55")},
                {FormKey::rememberPassword, true},
                {FormKey::database, QStringLiteral("shop")},
                {ScriptedConnectionFields::applicationNameKey, QStringLiteral("Reports")},
                {ScriptedConnectionFields::schemaGroupingKey, 2},
                {FormKey::readOnly, true},
                {kTLSMode, QStringLiteral("verify-ca")},
                {kTLSCAFile, file(QStringLiteral("ca.pem"))},
                {kTLSCertificate, file(QStringLiteral("client.pem"))},
                {kTLSKey, file(QStringLiteral("client.key"))}};
    }

    // Begins the form as a sheet, acts, and answers the code it ended with
    // (-1 when it did not end).
    static int endedWith(MorrowServerConnectionForm& form, const std::function<void()>& act,
                         std::chrono::milliseconds wait = std::chrono::milliseconds(300))
    {
        // The sheet may end after this returns (a case cancels it): the code outlives the call.
        auto code = std::make_shared<int>(-1);
        form.beginSheetModalForWindow(nullptr, [code](int returned) { *code = returned; });
        // The callback is in place before act runs, so an action that ends the sheet at once is
        // recorded too.
        act();
        // Returns as soon as the code changes. A form that refuses stays open and uses up the
        // whole wait, which is why callers expecting a refusal pass a short one.
        MorrowTest::waitUntil([&] { return *code != -1; }, wait);
        return *code;
    }

    // Finds a saved connection by its identifier, or gives null when there is none or it is of
    // another connector's class. Dropping the cache first makes the answer come from the store and
    // not from objects still in memory.
    static std::shared_ptr<ScriptedRecentConnection> stored(const QString& id)
    {
        MorrowRecentConnectionKeychainStore::dropCache();
        for (const SQLRecentConnectionPointer& connection : MorrowRecentConnectionKeychainStore::AllAvailableRecentConnections())
            if (connection->connectionId() == id)
                return std::dynamic_pointer_cast<ScriptedRecentConnection>(connection);
        return nullptr;
    }

    // Counts the scripted connector's entries alone; the cast gives null for entries of other
    // classes and they add 0.
    static int storedCount()
    {
        MorrowRecentConnectionKeychainStore::dropCache();
        int count = 0;
        for (const SQLRecentConnectionPointer& connection : MorrowRecentConnectionKeychainStore::AllAvailableRecentConnections())
            count += std::dynamic_pointer_cast<ScriptedRecentConnection>(connection) ? 1 : 0;
        return count;
    }

    std::unique_ptr<TestStores> stores;
    ConnectionDialogs dialogs;
    QTemporaryDir files;
};

std::shared_ptr<MorrowSSHTunnelModel> bastion()
{
    auto model = std::make_shared<MorrowSSHTunnelModel>();
    model->setSshHost(QStringLiteral("bastion.example.com"));
    model->setSshUsername(QStringLiteral("deploy"));
    model->setSshPort(2222);
    return model;
}

} // namespace

TEST_F(ServerConnectionFormTest, ANewFormStartsWithTheDeclaredDefaults)
{
    MorrowServerConnectionForm form(ScriptedConnectionFields::fieldList());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Scripted Connection"));
    // The port's placeholder is the details' default port; the field stays empty.
    EXPECT_EQ(form.lineEdit(FormKey::port)->placeholderText(), QString::number(ScriptedDBC().defaultPort()));
    EXPECT_TRUE(form.lineEdit(FormKey::port)->text().isEmpty());
    EXPECT_EQ(form.lineEdit(FormKey::password)->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(form.checkBox(FormKey::rememberPassword)->isChecked());
    EXPECT_FALSE(form.checkBox(FormKey::readOnly)->isChecked());
    // TLS is verified unless the user says otherwise.
    EXPECT_EQ(form.tlsModeBox()->currentText(), QStringLiteral("Verify identity"));
    // The box shows words while values() gives the stored name: "Verify identity" stands for
    // "verify-full".
    EXPECT_EQ(form.values().value(kTLSMode).toString(), QStringLiteral("verify-full"));
    EXPECT_FALSE(form.sshToggle()->isChecked());
    EXPECT_EQ(form.sshTunnelModel(), nullptr);
    EXPECT_FALSE(form.sshSettingsButton()->isEnabled());
    // There are no connection details until a trial or a save has built them.
    EXPECT_EQ(form.dbc(), nullptr);
}

// A failed test's long error makes the window taller; the tunnel's box and
// the fields keep their height.
TEST_F(ServerConnectionFormTest, ALongStatusGrowsTheWindowInsteadOfSqueezingTheTunnelsBox)
{
    MorrowServerConnectionForm form(ScriptedConnectionFields::fieldList());
    // The width is fixed before anything is measured, because the wrapped status text needs a
    // height that depends on it.
    form.resize(560, form.sizeHint().height());
    form.show();
    // Lets the first layout run; heights read before it would not be the ones on screen.
    QCoreApplication::processEvents();
    ASSERT_TRUE(form.sshSection());
    const int boxHeight = form.sshSection()->height();
    const int windowHeight = form.height();
    // Twelve long sentences joined into one text are sure to need many lines at this width, far
    // more than the label has at the start.
    QStringList lines;
    for (int i = 0; i < 12; ++i)
        lines.append(QStringLiteral("SSL connection error: the certificate chain could not be verified against the chosen CA file, line %1.").arg(i));
    form.setValues(goodValues());
    server().connectFailure = lines.join(u' ');
    // Makes just the next connect fail, with the text set above as its error.
    server().failingConnects = 1;
    form.onTest();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !form.isConnecting(); }, std::chrono::seconds(20)));
    ASSERT_EQ(form.statusLabel()->text(), server().connectFailure);
    // The window grows through later layout events and not inside onTest(), so the new height is
    // waited for.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return form.height() > windowHeight + 100; }, std::chrono::seconds(20))) << form.height();
    // Growth may come in more than one step; the box and the label are compared once the layout
    // has had time to settle.
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    EXPECT_EQ(form.sshSection()->height(), boxHeight);
    // The label must be at least as tall as its wrapped text needs at its present width, or the
    // last lines would be cut off.
    EXPECT_GE(form.statusLabel()->height(), form.statusLabel()->heightForWidth(form.statusLabel()->width()));
    form.close();
}

TEST_F(ServerConnectionFormTest, SaveRefusesWhatTheFieldsCannotHoldAndSaysWhy)
{
    const QString hostMessage =
        QStringLiteral("Please enter a host. If you are not sure what to enter, please constact your database administrator.");
    const QString portMessage = QStringLiteral("The port must be a number from 1 to 65535.");
    // One row changes some of the good values and names the expected message and the field that
    // should get the focus. An empty message means the form has to save.
    struct Case {
        const char* name;
        QVariantMap change;
        QString message;  // empty: saved
        QString focused;
    };
    // A path inside the test's folder that is never created.
    const QString missing = file(QStringLiteral("nothing-here.pem"));
    // The port rows mark the edges of the rule: 65535 is saved and 65536 is not. "000080" is
    // refused for its six characters although its value would be 80. An empty port is allowed and
    // leaves the choice to the default. Certificate and key are accepted together or not at all,
    // and the message goes to the one that is missing.
    const QList<Case> cases = {
        {"missing host", {{FormKey::host, QString()}}, hostMessage, FormKey::host},
        {"blank host", {{FormKey::host, QStringLiteral("   ")}}, hostMessage, FormKey::host},
        {"missing user", {{FormKey::user, QString()}}, QStringLiteral("A username is required."), FormKey::user},
        {"port not a number", {{FormKey::port, QStringLiteral("54x2")}}, portMessage, FormKey::port},
        {"port zero", {{FormKey::port, QStringLiteral("0")}}, portMessage, FormKey::port},
        {"port above the range", {{FormKey::port, QStringLiteral("65536")}}, portMessage, FormKey::port},
        {"port with a sign", {{FormKey::port, QStringLiteral("-1")}}, portMessage, FormKey::port},
        {"port too long", {{FormKey::port, QStringLiteral("000080")}}, portMessage, FormKey::port},
        {"CA file missing", {{kTLSCAFile, missing}}, QStringLiteral("The CA certificate file cannot be read."), kTLSCAFile},
        {"CA file is a folder", {{kTLSCAFile, files.path()}}, QStringLiteral("The CA certificate file cannot be read."), kTLSCAFile},
        {"certificate missing", {{kTLSCertificate, missing}}, QStringLiteral("The client certificate file cannot be read."), kTLSCertificate},
        {"key missing", {{kTLSKey, missing}}, QStringLiteral("The client key file cannot be read."), kTLSKey},
        {"certificate without its key", {{kTLSKey, QString()}}, QStringLiteral("A client certificate needs its key file."), kTLSKey},
        {"key without its certificate", {{kTLSCertificate, QString()}}, QStringLiteral("A client key file needs its certificate."), kTLSCertificate},
        // With TLS off its files are neither checked nor kept.
        {"TLS off with a missing file", {{kTLSMode, QStringLiteral("disable")}, {kTLSCAFile, missing}}, QString(), QString()},
        {"empty port is the default port", {{FormKey::port, QString()}}, QString(), QString()},
        {"highest port", {{FormKey::port, QStringLiteral("65535")}}, QString(), QString()},
        {"no password, no database, no name", {{FormKey::password, QString()}, {FormKey::database, QString()}, {FormKey::alias, QString()}}, QString(), QString()},
        {"no TLS files at all", {{kTLSCAFile, QString()}, {kTLSCertificate, QString()}, {kTLSKey, QString()}}, QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.alerts.clear();
        // A new form for each row means a new connection, so a successful save adds exactly one
        // entry to the store.
        MorrowServerConnectionForm form(ScriptedConnectionFields::fieldList());
        form.show();
        QVariantMap values = goodValues();
        // insert() replaces the good value under the same key and leaves the rest as they are.
        for (auto it = c.change.cbegin(); it != c.change.cend(); ++it)
            values.insert(it.key(), it.value());
        form.setValues(values);
        const int before = storedCount();
        // A save gets up to two seconds but returns as soon as it ends. A refusal has no event to
        // wait for, so 50 milliseconds are taken as proof that the sheet stayed open.
        const int code = endedWith(form, [&] { form.onSave(); }, std::chrono::milliseconds(c.message.isEmpty() ? 2000 : 50));
        if (c.message.isEmpty()) {
            EXPECT_EQ(code, QBModalResponseSaveWithoutConnecting);
            EXPECT_TRUE(dialogs.alerts.isEmpty());
            EXPECT_EQ(storedCount(), before + 1);
            continue;
        }
        EXPECT_EQ(code, -1);
        ASSERT_EQ(dialogs.alerts.size(), 1);
        EXPECT_EQ(dialogs.alerts.first().messageText, c.message);
        EXPECT_EQ(storedCount(), before);
        // focusWidget() names the child that was last given the focus inside the form, so this
        // does not depend on the window being the active one.
        EXPECT_EQ(form.focusWidget(), form.fieldWidget(c.focused));
        // The refused form is still running as a sheet and is ended here. Its callback fires after
        // endedWith() has returned, which is the case the shared code there allows for.
        form.onCancel();
    }
    // The host alert's informative text is the one the connection windows show.
    MorrowServerConnectionForm form(ScriptedConnectionFields::fieldList());
    QVariantMap values = goodValues();
    values.insert(FormKey::host, QString());
    form.setValues(values);
    dialogs.alerts.clear();
    form.onSave();
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts.first().informativeText, QStringLiteral("A host is required"));
}

TEST_F(ServerConnectionFormTest, ConnectAndTestCheckTheValuesButNotTheRequiredFields)
{
    MorrowServerConnectionForm form(ScriptedConnectionFields::fieldList());
    QVariantMap values = goodValues();
    values.insert(FormKey::user, QString());
    form.setValues(values);
    // validate() answers with the problem it found, so false means there is none. A missing user
    // passes for Connect and is refused for Save.
    EXPECT_FALSE(form.validate(MorrowConnectionFieldList::Purpose::Connect));
    ASSERT_TRUE(form.validate(MorrowConnectionFieldList::Purpose::Save));
    values.insert(FormKey::port, QStringLiteral("70000"));
    form.setValues(values);
    // The counter belongs to the shared server and may already be above zero, so it is compared
    // with its earlier value.
    const int connects = server().connects.load();
    form.onTest();
    form.onConnectAndSave();
    // One alert each for Test and Connect, and none from the two direct validate() calls above,
    // which only answer. The bad port stops both actions before the server is reached.
    ASSERT_EQ(dialogs.alerts.size(), 2);
    EXPECT_EQ(dialogs.alerts.at(1).messageText, QStringLiteral("The port must be a number from 1 to 65535."));
    EXPECT_EQ(server().connects.load(), connects);
    EXPECT_FALSE(form.isConnecting());
}

TEST_F(ServerConnectionFormTest, FieldsRoundTripThroughTheSavedConnectionAndAnEditKeepsItsIdentifier)
{
    MorrowServerConnectionForm form(ScriptedConnectionFields::fieldList());
    const QVariantMap values = goodValues();
    form.setValues(values);
    form.setSshTunnelModel(bastion());
    // The bar's colour at index 6 is saved as its hex text, checked below as "#1e88e5", and has to
    // lead back to the same index when the connection is edited.
    form.colorPickerBar()->setSelectedColor(form.colorPickerBar()->color(6));
    ASSERT_EQ(endedWith(form, [&] { form.onSave(); }, std::chrono::seconds(3)), QBModalResponseSaveWithoutConnecting);
    ASSERT_EQ(storedCount(), 1);
    // The form keeps the identifier it saved under, so asking it for its current state again finds
    // the stored entry and does not make a new one.
    const QString id = form.recentConnectionForCurrentState()->connectionId();
    const auto saved = stored(id);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->serverHost(), QStringLiteral("db.example.com"));
    // Typed as the text "6432" and stored as a number.
    EXPECT_EQ(saved->serverPort(), 6432u);
    EXPECT_EQ(saved->username().value_or(QString()), QStringLiteral("ada"));
    EXPECT_EQ(saved->alias().value_or(QString()), QStringLiteral("Orders"));
    EXPECT_TRUE(saved->readOnly());
    EXPECT_TRUE(saved->isSSLConfigured());
    EXPECT_EQ(saved->ownValues.value(FormKey::database).toString(), QStringLiteral("shop"));
    EXPECT_EQ(saved->ownValues.value(ScriptedConnectionFields::applicationNameKey).toString(), QStringLiteral("Reports"));
    EXPECT_EQ(saved->tabColorHex().value_or(QString()), QStringLiteral("#1e88e5"));
    ASSERT_TRUE(saved->sshTunnelModel());
    EXPECT_EQ(saved->sshTunnelModel()->sshHost().value_or(QString()), QStringLiteral("bastion.example.com"));
    // The details opened from it carry the database the form wrote.
    EXPECT_EQ(saved->createDatabaseConnectionDetails()->database(), QStringLiteral("shop"));

    // Back into a form: the same values, the tunnel and the colour.
    MorrowServerConnectionForm edit(ScriptedConnectionFields::fieldList());
    edit.setRecentConnection(saved);
    // Compared as text, because a value may come back with another type than it was set with, such
    // as a number for a typed port.
    QVariantMap shown = edit.values();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        EXPECT_EQ(shown.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
    // The grouping value 2 set in goodValues() is shown by the box as "Yes".
    EXPECT_EQ(edit.comboBox(ScriptedConnectionFields::schemaGroupingKey)->currentText(), QStringLiteral("Yes"));
    ASSERT_TRUE(edit.sshTunnelModel());
    EXPECT_EQ(edit.sshTunnelModel()->sshPort(), 2222);
    EXPECT_EQ(edit.sshSummaryLabel()->fullText(), QStringLiteral("deploy@bastion.example.com:2222"));
    EXPECT_EQ(edit.colorPickerBar()->selectedColor(), form.colorPickerBar()->color(6));

    // An edit replaces the connection: the same identifier, still one entry,
    // and keys the form does not show survive it.
    saved->ownValues.insert(QStringLiteral("sessionTimeZone"), QStringLiteral("UTC"));
    // A third form makes the edit, starting from the saved connection with the extra key. Its
    // fields know nothing of that key, so it can survive only if the form updates the old values
    // and does not build a fresh set.
    MorrowServerConnectionForm again(ScriptedConnectionFields::fieldList());
    again.setRecentConnection(saved);
    again.lineEdit(FormKey::host)->setText(QStringLiteral("db2.example.com"));
    // Clearing the port has to overwrite the old 6432: it is stored as 0, which means none was
    // given.
    again.lineEdit(FormKey::port)->clear();
    // The first entry of the box is the one saved as "disable".
    again.tlsModeBox()->setCurrentIndex(0);
    ASSERT_EQ(endedWith(again, [&] { again.onSave(); }, std::chrono::seconds(3)), QBModalResponseSaveWithoutConnecting);
    EXPECT_EQ(storedCount(), 1);
    const auto edited = stored(id);
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->serverHost(), QStringLiteral("db2.example.com"));
    EXPECT_EQ(edited->serverPort(), 0u);
    EXPECT_EQ(edited->ownValues.value(QStringLiteral("sessionTimeZone")).toString(), QStringLiteral("UTC"));
    // TLS off keeps the mode and drops the files.
    const QVariantMap tls = edited->ownValues.value(QStringLiteral("sslDetails")).toMap();
    // The whole map is compared, so a certificate path left behind from the first save would fail
    // here.
    EXPECT_EQ(tls, (QVariantMap{{QStringLiteral("mode"), QStringLiteral("disable")}}));
    EXPECT_FALSE(edited->isSSLConfigured());
}

TEST_F(ServerConnectionFormTest, ThePasswordIsKeptInTheKeyringOnlyWhenRememberedAndNeverInAFile)
{
    struct Case {
        bool remember;
        QString expected;
    };
    // Saves the same values twice, as two connections, with just the Remember toggle changed. The
    // second must store no password, even though one was typed.
    for (const Case& c : {Case{true, QStringLiteral("s3cret-Pa55")}, Case{false, QString()}}) {
        SCOPED_TRACE(c.remember ? "remembered" : "not remembered");
        MorrowServerConnectionForm form(ScriptedConnectionFields::fieldList());
        QVariantMap values = goodValues();
        values.insert(FormKey::rememberPassword, c.remember);
        form.setValues(values);
        ASSERT_EQ(endedWith(form, [&] { form.onSave(); }, std::chrono::seconds(3)), QBModalResponseSaveWithoutConnecting);
        const auto saved = stored(form.recentConnectionForCurrentState()->connectionId());
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->rememberPassword(), c.remember);
        EXPECT_EQ(saved->password().value_or(QString()), c.expected);
        // The form never puts a secret into the dictionary it builds from.
        QVariantMap secure;
        // The call splits a connection in two: the returned dictionary holds what may be written
        // openly, and secrets go into the map passed in. For the connection not remembered that
        // map has no password, which reads as an empty string.
        EXPECT_FALSE(saved->dictionaryRepresention(&secure).contains(FormKey::password));
        EXPECT_EQ(secure.value(SQLRecentConnectionSecureKey::password).toString(), c.expected);
    }
    // No file the stores or the application wrote holds it.
    for (const QString& folder : {stores->folder(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                                  QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)}) {
        // Runs after both saves and includes hidden files and subfolders, so a password written by
        // either of them anywhere below these folders is found.
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            // A file that cannot be opened is passed over instead of failing the test.
            if (!file.open(QIODevice::ReadOnly))
                continue;
            EXPECT_FALSE(file.readAll().contains("s3cret-Pa55")) << file.fileName().toStdString();
        }
    }
}

TEST_F(ServerConnectionFormTest, TheSSHSectionTurnsTheTunnelOnAndOffThroughItsSheet)
{
    MorrowServerConnectionForm form(ScriptedConnectionFields::fieldList());
    form.show();
    form.setValues(goodValues());
    // Turning it on without settings opens the tunnel sheet; cancelling it leaves the section off.
    QTest::mouseClick(form.sshToggle(), Qt::LeftButton);
    // Clicking the toggle opened the sheet because the form had no tunnel settings yet.
    ASSERT_TRUE(form.sshTunnelWindowController());
    form.sshTunnelWindowController()->onCancel();
    // Gives the form the chance to react to the sheet's end before the toggle is read.
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    EXPECT_FALSE(form.sshToggle()->isChecked());
    EXPECT_EQ(form.sshTunnelModel(), nullptr);

    // Accepting a host turns it on and shows where it goes.
    QTest::mouseClick(form.sshToggle(), Qt::LeftButton);
    ASSERT_TRUE(form.sshTunnelWindowController());
    form.sshTunnelWindowController()->onAcceptWithHost(QStringLiteral("bastion.example.com"), QStringLiteral("deploy"),
                                                       QString(), QStringLiteral("2222"), true, QString(), QString(), false,
                                                       QString());
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    EXPECT_TRUE(form.sshToggle()->isChecked());
    EXPECT_TRUE(form.sshSettingsButton()->isEnabled());
    EXPECT_EQ(form.sshSummaryLabel()->fullText(), QStringLiteral("deploy@bastion.example.com:2222"));
    // The tunnel reaches the connection details as well, not just the label.
    ASSERT_TRUE(form.connectionDetailsForCurrentState()->sshTunnelModel());

    // Off: no tunnel is saved, and on again brings the settings back without the sheet.
    QTest::mouseClick(form.sshToggle(), Qt::LeftButton);
    // Turning the section off hides the tunnel from all that is saved but does not forget it; the
    // form holds on to the settings for the next click.
    EXPECT_EQ(form.sshTunnelModel(), nullptr);
    EXPECT_EQ(form.recentConnectionForCurrentState()->sshTunnelModel(), nullptr);
    EXPECT_TRUE(form.sshSummaryLabel()->fullText().isEmpty());
    // Kept to show that the next click opens no sheet: a new one would make the form answer with a
    // different controller.
    QPointer<QBSSHTunnelWindowController> lastSheet = form.sshTunnelWindowController();
    QTest::mouseClick(form.sshToggle(), Qt::LeftButton);
    EXPECT_EQ(form.sshTunnelWindowController(), lastSheet);
    ASSERT_TRUE(form.sshTunnelModel());
    EXPECT_EQ(form.sshTunnelModel()->sshHost().value_or(QString()), QStringLiteral("bastion.example.com"));

    // A long address is shortened in the room the row has; the toggle's words stay whole.
    const QString longHost = QStringLiteral("a-bastion-with-a-long-name.").repeated(8) + QStringLiteral("example.com");
    // Leaves the summary just 150 pixels more than the form's minimum, far too little for the long
    // host name, so the label has to shorten it.
    form.setFixedWidth(form.minimumSizeHint().width() + 150);
    QTest::mouseClick(form.sshSettingsButton(), Qt::LeftButton);
    ASSERT_TRUE(form.sshTunnelWindowController());
    form.sshTunnelWindowController()->onAcceptWithHost(longHost, QStringLiteral("deploy"), QString(), QStringLiteral("22"),
                                                       true, QString(), QString(), false, QString());
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    EXPECT_GE(form.sshToggle()->width(), form.sshToggle()->sizeHint().width());
    // U+2026 is the single ellipsis character. text() is what the label shows, while the tooltip
    // keeps the whole address for the user to read.
    EXPECT_TRUE(form.sshSummaryLabel()->text().endsWith(QChar(0x2026))) << form.sshSummaryLabel()->text().toStdString();
    EXPECT_EQ(form.sshSummaryLabel()->toolTip(), QStringLiteral("deploy@%1:22").arg(longHost));

    // A driver that checks the tunnel's end says so while the tunnel is on.
    EXPECT_EQ(form.sshTLSNoteLabel(), nullptr);
    // Works on a copy of the field list, so adding the note does not affect the list other forms
    // are built from.
    MorrowConnectionFieldList noted = ScriptedConnectionFields::fieldList();
    noted.tunnelTLSNote = QStringLiteral("Checked against 127.0.0.1.");
    MorrowServerConnectionForm notedForm(noted);
    // The label exists only when the field list brings a note; for the first form, whose list has
    // none, it is null. When it exists, it is shown and hidden with the tunnel.
    ASSERT_TRUE(notedForm.sshTLSNoteLabel());
    EXPECT_EQ(notedForm.sshTLSNoteLabel()->text(), noted.tunnelTLSNote);
    EXPECT_TRUE(notedForm.sshTLSNoteLabel()->isHidden());
    notedForm.setSshTunnelModel(bastion());
    EXPECT_FALSE(notedForm.sshTLSNoteLabel()->isHidden());
    notedForm.setSshTunnelModel(nullptr);
    EXPECT_TRUE(notedForm.sshTLSNoteLabel()->isHidden());

    // A field list without SSH has no section and no tunnel.
    MorrowConnectionFieldList list = ScriptedConnectionFields::fieldList();
    // Sections turned off in the list are not built at all, so their accessors answer null and
    // values() has no TLS mode, instead of one with a default.
    list.showsSSH = false;
    list.tls.shown = false;
    MorrowServerConnectionForm plain(list);
    EXPECT_EQ(plain.sshSection(), nullptr);
    EXPECT_EQ(plain.tlsSection(), nullptr);
    EXPECT_EQ(plain.sshTunnelModel(), nullptr);
    EXPECT_FALSE(plain.values().contains(kTLSMode));
}

TEST_F(ServerConnectionFormTest, TLSFilesAreChosenThroughTheFilePanelAndOffDisablesThem)
{
    MorrowServerConnectionForm form(ScriptedConnectionFields::fieldList());
    // The recorded panel answers with this path; the button must put it into its own field.
    dialogs.openAnswer = {file(QStringLiteral("ca.pem"))};
    form.chooseFileButton(kTLSCAFile)->click();
    EXPECT_EQ(form.lineEdit(kTLSCAFile)->text(), file(QStringLiteral("ca.pem")));
    ASSERT_EQ(dialogs.openPanelOptions.size(), 1);
    EXPECT_FALSE(dialogs.openPanelOptions.first().canChooseDirectories);
    // A cancelled panel changes nothing.
    dialogs.openAnswer.clear();
    form.chooseFileButton(kTLSCAFile)->click();
    EXPECT_EQ(form.lineEdit(kTLSCAFile)->text(), file(QStringLiteral("ca.pem")));

    form.tlsModeBox()->setCurrentIndex(form.tlsModeBox()->findText(QStringLiteral("Off")));
    for (const QString& key : {kTLSCAFile, kTLSCertificate, kTLSKey}) {
        EXPECT_FALSE(form.lineEdit(key)->isEnabled());
        EXPECT_FALSE(form.chooseFileButton(key)->isEnabled());
        // With TLS off, values() leaves the paths out while the fields keep their text. That is
        // why the CA file is back once the mode is "Required" again.
        EXPECT_TRUE(form.values().value(key).toString().isEmpty());
    }
    form.tlsModeBox()->setCurrentIndex(form.tlsModeBox()->findText(QStringLiteral("Required")));
    EXPECT_TRUE(form.lineEdit(kTLSCAFile)->isEnabled());
    EXPECT_EQ(form.values().value(kTLSCAFile).toString(), file(QStringLiteral("ca.pem")));
}

TEST_F(ServerConnectionFormTest, ConnectSavesOnlyAfterATrialConnectionSucceeds)
{
    MorrowServerConnectionForm form(ScriptedConnectionFields::fieldList());
    form.setValues(goodValues());
    server().connectFailure = QStringLiteral("Access denied for user 'ada'");
    // One failure is set, so the first trial below fails and the second goes through with the same
    // form.
    server().failingConnects = 1;
    int code = -1;
    form.beginSheetModalForWindow(nullptr, [&code](int returned) { code = returned; });
    form.onConnectAndSave();
    // onConnectAndSave() returns while the trial is still running. The button is disabled
    // meanwhile, so a second click cannot start another trial beside the first.
    EXPECT_TRUE(form.isConnecting());
    EXPECT_FALSE(form.connectButton()->isEnabled());
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !form.isConnecting(); }));
    // A failure: the client's error, the window stays, nothing is saved.
    EXPECT_EQ(code, -1);
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts.first().messageText, QStringLiteral("Connection failed."));
    EXPECT_EQ(dialogs.alerts.first().informativeText, QStringLiteral("Access denied for user 'ada'"));
    EXPECT_EQ(form.statusLabel()->text(), QStringLiteral("Access denied for user 'ada'"));
    EXPECT_TRUE(form.connectButton()->isEnabled());
    EXPECT_EQ(storedCount(), 0);
    // The failed trial leaves its details behind under a temporary identifier, so it cannot be
    // mistaken for a saved connection.
    ASSERT_TRUE(form.dbc());
    EXPECT_TRUE(form.dbc()->connectionId().startsWith(QStringLiteral("scripted.connectionWindow.temp-")));

    // A success: saved, ended for connecting, the details carry the saved identifier.
    const int disconnects = server().disconnects.load();
    form.onConnectAndSave();
    // Here the sheet's code is the signal to wait for: it changes only when the trial has
    // succeeded and the save is done.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return code != -1; }));
    EXPECT_EQ(code, QBModalResponseSaveAndConnect);
    EXPECT_EQ(storedCount(), 1);
    ASSERT_TRUE(form.dbc());
    // The temporary identifier has been replaced: looking up the one in the details now finds the
    // stored entry.
    EXPECT_TRUE(stored(form.dbc()->connectionId()));
    EXPECT_EQ(form.dbc()->host(), QStringLiteral("db.example.com"));
    EXPECT_EQ(form.dbc()->database(), QStringLiteral("shop"));
    // The trial client is closed; the connection list opens its own.
    EXPECT_GT(server().disconnects.load(), disconnects);
}

TEST_F(ServerConnectionFormTest, TestReportsWithoutSavingAndCancelDropsALateResult)
{
    MorrowServerConnectionForm form(ScriptedConnectionFields::fieldList());
    form.setValues(goodValues());
    // The form was not begun as a sheet for this part; Test needs no sheet, because it reports
    // through an alert and ends nothing.
    form.onTest();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !form.isConnecting(); }));
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts.first().messageText, QStringLiteral("Connection succeeded."));
    EXPECT_EQ(storedCount(), 0);

    // Cancelled while the trial runs: code 0, and its failure shows nothing.
    dialogs.alerts.clear();
    server().failingConnects = 1;
    int code = -1;
    form.beginSheetModalForWindow(nullptr, [&code](int returned) { code = returned; });
    // Taken before the trial starts, so that the wait below notices exactly this connect.
    const int connects = server().connects.load();
    form.onConnectAndSave();
    // Cancelled straight after the start, while the trial is on its way. The trial is not called
    // back: it still reaches the server, and its failure arrives after the sheet has ended.
    form.onCancel();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return server().connects.load() > connects; }));
    // Without this time for events, the checks could pass simply because the late failure had not
    // been delivered yet.
    MorrowTest::pumpEvents(std::chrono::milliseconds(100));
    EXPECT_EQ(code, QBModalResponseCancel);
    EXPECT_TRUE(dialogs.alerts.isEmpty());
    EXPECT_EQ(storedCount(), 0);
}

// A port that takes the connection and never answers: Test and Connect end
// with a clear error after the time limit, and the form stays as typed; the
// trial's answer, when it comes at last, shows nothing more.
TEST_F(ServerConnectionFormTest, ATrialAgainstAServerThatNeverAnswersEndsWithATimeout)
{
    // The limit is shared by all forms, so the old one is kept and put back at the end.
    const auto limit = MorrowServerConnectionForm::trialAnswerLimit();
    MorrowServerConnectionForm::setTrialAnswerLimit(std::chrono::milliseconds(300));
    // Shared between the test and the hook, since the trials run on other threads and may still be
    // reading it when this function has moved on.
    auto released = std::make_shared<std::atomic<bool>>(false);
    // Holds each connect until the flag is set, 10 milliseconds at a time. It blocks the trial's
    // thread and not the form, which has to stay responsive to report the timeout.
    server().duringConnect = [released] {
        while (!released->load())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    MorrowServerConnectionForm form(ScriptedConnectionFields::fieldList());
    form.setValues(goodValues());
    int code = -1;
    form.beginSheetModalForWindow(nullptr, [&code](int returned) { code = returned; });
    // Test and Connect are tried in turn on one form. The first trial is still held when the
    // second starts, so a timeout has to free the form although its thread has not returned.
    for (const auto& attempt : {std::function<void()>([&] { form.onTest(); }), std::function<void()>([&] { form.onConnectAndSave(); })}) {
        dialogs.alerts.clear();
        attempt();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !dialogs.alerts.isEmpty(); }, std::chrono::seconds(30)));
        EXPECT_EQ(dialogs.alerts.first().messageText, QStringLiteral("Connection failed."));
        // The limit of 300 milliseconds is told to the user as "1 second", so a fraction of a
        // second is not shown as 0.
        EXPECT_TRUE(dialogs.alerts.first().informativeText.startsWith(
            QStringLiteral("The server at db.example.com:6432 did not answer within 1 second.")))
            << dialogs.alerts.first().informativeText.toStdString();
        EXPECT_FALSE(form.isConnecting());
        EXPECT_EQ(code, -1);
        EXPECT_EQ(form.values().value(FormKey::user).toString(), QStringLiteral("ada"));
    }
    EXPECT_EQ(storedCount(), 0);
    // Lets both held connects finish at last. Their results arrive during the events pumped next,
    // and must be dropped.
    released->store(true);
    MorrowTest::pumpEvents(std::chrono::milliseconds(200));
    server().duringConnect = nullptr;
    MorrowServerConnectionForm::setTrialAnswerLimit(limit);
    // The list was cleared before the second attempt, so one entry means its timeout alone:
    // neither late answer added another.
    EXPECT_EQ(dialogs.alerts.size(), 1);
}

// The time the user takes over a question of the connect (here a new
// password) is not the server's: the answer limit counts only the rest.
TEST_F(ServerConnectionFormTest, TheAnswerLimitLeavesOutTheTimeTheUserTakes)
{
    const auto limit = MorrowServerConnectionForm::trialAnswerLimit();
    MorrowServerConnectionForm::setTrialAnswerLimit(std::chrono::milliseconds(300));
    // Asks for a new password in the middle of the connect and waits for the answer. The cancelled
    // flag is not looked at, so the connect goes on to succeed whatever the user chooses.
    server().askDuringConnect = [](MorrowDatabaseClient& client, MorrowDatabaseClientDelegate& delegate) {
        bool cancelled = false;
        delegate.databaseClientRequestNewPassword(client, &cancelled);
    };
    MorrowServerConnectionForm form(ScriptedConnectionFields::fieldList());
    form.setValues(goodValues());
    form.beginSheetModalForWindow(nullptr, [](int) {});
    // Questions go to a window the user sees.
    form.show();
    form.onTest();
    QPointer<QBPasswordExpiredWindowController> prompt;
    // The form has no accessor for this window, so it is searched for among the application's
    // widgets until it appears.
    ASSERT_TRUE(MorrowTest::waitUntil([&] {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* found = qobject_cast<QBPasswordExpiredWindowController*>(widget))
                prompt = found;
        return bool(prompt);
    }));
    // The user takes several times the limit to answer.
    MorrowTest::pumpEvents(std::chrono::milliseconds(1200));
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.first().informativeText.toStdString();
    // From here the time is the server's again, and the trial finishes well within what is left of
    // the limit.
    prompt->onCancel();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !dialogs.alerts.isEmpty(); }, std::chrono::seconds(30)));
    EXPECT_EQ(dialogs.alerts.first().messageText, QStringLiteral("Connection succeeded."))
        << dialogs.alerts.first().informativeText.toStdString();
    server().askDuringConnect = nullptr;
    MorrowServerConnectionForm::setTrialAnswerLimit(limit);
}

TEST_F(ServerConnectionFormTest, TheScriptedDetailsOpenTheFormAndAConnectorAddsItsOwnButtons)
{
    auto details = std::make_shared<ScriptedDBC>();
    // Looks the window's factory up on the details, the way a caller that knows only the connector
    // would reach the form.
    const auto factory = details->classOperation(QBSharedDBCOperations::createConnectionWindowController);
    ASSERT_TRUE(factory);
    // The factory hands over a plain pointer, and the caller owns the window from here on.
    std::unique_ptr<ConnectionWindowController> window(factory(*details));
    auto* form = dynamic_cast<MorrowServerConnectionForm*>(window.get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->fieldList().recentConnectionClass.className, ScriptedRecentConnection::className);

    int pressed = 0;
    // The form creates the button and is its parent, so the pointer returned must not be deleted
    // by the caller.
    QPushButton* advanced = form->addAccessoryButton(QStringLiteral("Advanced..."), [&pressed] { ++pressed; });
    advanced->click();
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(advanced->parentWidget(), form);
    // The second way to the form, through its class entry, has to lead to the same type as the
    // factory above.
    std::unique_ptr<QObject> made(ScriptedConnectionWindow::windowClass().create());
    EXPECT_TRUE(qobject_cast<MorrowServerConnectionForm*>(made.get()));
}

// Run by its own ctest entry with a session bus that does not exist.
TEST(WithoutKeyring, SavingSaysThePasswordCannotBeKeptAndKeepsTheConnection)
{
    // Sets up its own stores and dialogs, because the fixture above requires the keyring that this
    // case has to do without.
    TestStores stores;
    ConnectionDialogs dialogs;
    // Alerts are held back unanswered instead of being answered at once, so the state of the sheet
    // can be checked while the user is still reading.
    dialogs.holdAlerts = true;
    ScriptedConnectionWindow::registerConnectionWindow();
    MorrowServerConnectionForm form(ScriptedConnectionFields::fieldList());
    form.setValues({{FormKey::alias, QStringLiteral("Orders")},
                    {FormKey::host, QStringLiteral("db.example.com")},
                    {FormKey::user, QStringLiteral("ada")},
                    {FormKey::password, QStringLiteral("s3cret-Pa55")},
                    {FormKey::rememberPassword, true}});
    auto code = std::make_shared<int>(-1);
    form.beginSheetModalForWindow(nullptr, [code](int returned) { *code = returned; });
    form.onSave();
    // The sheet waits for the user to read why the password is gone.
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts.first().messageText, MorrowConnectionPersistance::secretsNotKeptTitle());
    // The save must not end the sheet yet: closing it would take the message away before it was
    // read.
    EXPECT_EQ(*code, -1);
    // Answers the held alert by calling its callback. The sheet ends within that call, so the code
    // can be checked on the next line without waiting.
    dialogs.heldAlerts.takeFirst()(QBAlertFirstButtonReturn);
    EXPECT_EQ(*code, QBModalResponseSaveWithoutConnecting);

    // Without dropping the cache, the lookup could answer with the object from the save, which
    // says nothing about what was stored.
    MorrowRecentConnectionKeychainStore::dropCache();
    const SQLRecentConnectionPointer saved =
        MorrowRecentConnectionKeychainStore::recentConnectionForId(form.recentConnectionForCurrentState()->connectionId());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->serverHost(), QStringLiteral("db.example.com"));
    // Losing the keyring costs the password and nothing else; the host above shows that the rest
    // of the connection was kept.
    EXPECT_TRUE(saved->password().value_or(QString()).isEmpty());
}
