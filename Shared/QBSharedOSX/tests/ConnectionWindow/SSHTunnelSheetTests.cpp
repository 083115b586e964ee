// The SSH tunnel sheet: its start values, Accept's model, the host alert,
// choosing a key file and checking keys made by ssh-keygen and puttygen.
#include "ConnectionWindowTestSupport.h"

#include "ConnectionWindow/QBSSHTunnelWindowController.h"

#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>
#include <MorrowHelpers/Connections/QBSecurityBookmarkHelper.h>
#include <QBCore/Platform/QBCloudFolder.h>
#include <QBCore/Platform/QBUserDefaults.h>

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ConnectionWindowTest;

namespace {

// Opens the tunnel sheet for one scope and records how it ended. The callback holds this object's
// address, so a Sheet has to stay where it was built for as long as its controller can end.
struct Sheet {
    explicit Sheet(const std::shared_ptr<MorrowSSHTunnelModel>& model)
        : controller(new QBSSHTunnelWindowController(model))
    {
        controller->beginSheetModalForWindow(nullptr, [this](int code) { endedWith = code; });
    }
    // The QPointer turns null if the controller was destroyed earlier, and deleting null does
    // nothing, so the controller is not deleted twice.
    ~Sheet() { delete controller.data(); }
    QBSSHTunnelView* view() const { return controller->tunnelView(); }

    QPointer<QBSSHTunnelWindowController> controller;
    // Empty until the sheet ends. A plain int could not tell a sheet that is still open from one
    // that was cancelled, whose code is 0; Accept gives 1.
    std::optional<int> endedWith;
};

// Sets each option away from what an empty sheet starts with, for example Remember off and the key
// option on, so a value that is lost on the way through the sheet shows up as a default.
std::shared_ptr<MorrowSSHTunnelModel> fullModel()
{
    auto model = std::make_shared<MorrowSSHTunnelModel>();
    model->setSshHost(QStringLiteral("bastion.example.com"));
    model->setSshUsername(QStringLiteral("deploy"));
    model->setSshPassword(QStringLiteral("pw"));
    model->setSshPort(2222);
    model->setRememberPassword(false);
    model->setSshPrivateKeyPath(QStringLiteral("/home/u/.ssh/id_ed25519"));
    model->setSshPrivateKeyPassword(QStringLiteral("phrase"));
    model->setStoreKeyIn_iCloud(true);
    model->setSshUncommonOptions(QStringLiteral("Compression=yes"));
    return model;
}

// Runs a key tool; false when it is missing or fails.
bool run(const QString& program, const QStringList& arguments)
{
    // Looked up first, so a missing tool answers false at once without a process being started.
    if (QStandardPaths::findExecutable(program).isEmpty())
        return false;
    QProcess process;
    process.start(program, arguments);
    // The order matters: an exit code means something only after the process has finished and did
    // so normally. A tool that runs longer than 60 seconds counts as failed.
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

TEST(SSHTunnelSheet, OpenedWithoutATunnel)
{
    RecordingDialogProvider dialogs;
    Sheet sheet(nullptr);
    QBSSHTunnelView* view = sheet.view();
    EXPECT_EQ(sheet.controller->windowTitle(), QStringLiteral("SSH Tunnel"));
    // With no model, the text fields have to start empty; the checks further down rely on that,
    // since Clear, the key's pass phrase and Validate are enabled by what these fields hold.
    for (QLineEdit* field : {view->hostField(), view->loginField(), view->passwordField(), view->portField(), view->keyFileField(),
                             view->keyPasswordField()})
        EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(view->rememberPasswordToggle()->isChecked());
    // A copy of a private key leaves the machine only when asked for.
    EXPECT_FALSE(view->storeKeyToggle()->isChecked());
    // The labels name what happens here, not a service of another platform.
    EXPECT_EQ(view->storeKeyToggle()->text(), QStringLiteral("Keep the key with the saved connection"));
    for (const QLabel* label : view->findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains(QStringLiteral("iCloud"))) << label->text().toStdString();
    // isHidden() reads the widget's own flag, so the check holds whether or not the sheet itself
    // is on screen.
    EXPECT_FALSE(view->disabledNote()->isHidden());
    EXPECT_EQ(view->disabledNote()->text(), QStringLiteral("SSH tunneling is disabled."));
    EXPECT_FALSE(view->clearButton()->isEnabled());
    EXPECT_FALSE(view->keyPasswordField()->isEnabled());
    EXPECT_FALSE(view->validateButton()->isEnabled());
    EXPECT_EQ(view->portField()->placeholderText(), QStringLiteral("(optional - 22)"));
    // Accepting an untouched sheet is a valid way to say "no tunnel": it ends with 1, gives no
    // model and does not ask for a host. The alert comes only when other settings were entered, as
    // a later test shows.
    view->acceptButton()->click();
    EXPECT_EQ(sheet.endedWith, 1);
    EXPECT_EQ(sheet.controller->sshTunnelModel(), nullptr);
    EXPECT_TRUE(dialogs.alerts.isEmpty());
}

// The "disabled" note going as a host is typed leaves the sheet's height,
// and Accept's place, as they were; the key option names a cloud folder
// only where the user set one.
TEST(SSHTunnelSheet, KeepsItsHeightAsTheNoteGoesAndNamesNoCloudFolderItHasNot)
{
    RecordingDialogProvider dialogs;
    Sheet sheet(nullptr);
    QBSSHTunnelView* view = sheet.view();
    ASSERT_FALSE(view->disabledNote()->isHidden());
    // Measured while the note is showing. The size hint is compared and not the window's height,
    // because it is the hint that would change if hiding the note gave its room away.
    const int withNote = sheet.controller->sizeHint().height();
    view->hostField()->setText(QStringLiteral("bastion.example.com"));
    ASSERT_TRUE(view->disabledNote()->isHidden());
    EXPECT_EQ(sheet.controller->sizeHint().height(), withNote);

    const auto* note = view->findChild<QLabel*>(QStringLiteral("storeKeyNote"));
    ASSERT_TRUE(note);
    // Read from the user's settings instead of being assumed, so the test holds on a machine with
    // a cloud folder as well as on one without.
    const bool cloudSet = !QBUserDefaults::standardUserDefaults().stringForKey(QBCloudFolderPathKey).isEmpty();
    EXPECT_EQ(note->text().contains(QStringLiteral("cloud"), Qt::CaseInsensitive), cloudSet) << note->text().toStdString();
}

TEST(SSHTunnelSheet, PortTexts)
{
    // A result of 0 stands for "no usable port". One leading plus is accepted, spaces are not, and
    // the range ends at 65535, so "65536" gives 0. "9223372036854775808" is one more than a qint64
    // can hold and also has to give 0, not a wrapped number.
    const struct {
        const char* text;
        qint64 port;
    } cases[] = {{"22", 22}, {"+22", 22}, {" 22", 0}, {"22 ", 0}, {"x", 0}, {"+", 0}, {"", 0}, {"9223372036854775808", 0},
                 {"-5", 0}, {"0", 0}, {"65535", 65535}, {"65536", 0}, {"2222", 2222}};
    for (const auto& c : cases)
        EXPECT_EQ(QBSSHTunnelWindowController::portFromText(QLatin1String(c.text)), c.port) << c.text;
}

TEST(SSHTunnelSheet, AcceptBuildsANewModelAndCancelKeepsTheOld)
{
    RecordingDialogProvider dialogs;
    // Shared by the first two sheets below. The cancelled one must leave it as it was, or the
    // second would start from "other" as its host.
    const auto opening = fullModel();
    {
        Sheet sheet(opening);
        QBSSHTunnelView* view = sheet.view();
        EXPECT_EQ(view->portField()->text(), QStringLiteral("2222"));
        EXPECT_EQ(view->keyFileField()->text(), QStringLiteral("/home/u/.ssh/id_ed25519"));
        EXPECT_TRUE(view->disabledNote()->isHidden());
        view->hostField()->setText(QStringLiteral("other"));
        view->cancelButton()->click();
        EXPECT_EQ(sheet.endedWith, 0);
        // Compares pointers: after Cancel the controller answers the very model it was opened
        // with, not an equal copy, although the host field had been edited.
        EXPECT_EQ(sheet.controller->sshTunnelModel(), opening);
    }
    {
        Sheet sheet(opening);
        // Typed with a plus sign to show that Accept reads the field through the same port rules
        // as above: "+2200" is stored as 2200.
        sheet.view()->portField()->setText(QStringLiteral("+2200"));
        sheet.view()->acceptButton()->click();
        ASSERT_EQ(sheet.endedWith, 1);
        const auto built = sheet.controller->sshTunnelModel();
        ASSERT_NE(built, nullptr);
        // Accept builds a separate object, so whoever still holds the opening model sees no
        // change; its port is checked to be 2222 still at the end of this block.
        EXPECT_NE(built, opening);
        EXPECT_EQ(built->sshPort(), 2200);
        EXPECT_EQ(built->sshPassword(), QStringLiteral("pw"));  // kept, even with Remember off
        EXPECT_FALSE(built->rememberPassword());
        // The sheet's edit touched only the port. Options like this one have to be carried over
        // from the opening model, or each Accept would drop them.
        EXPECT_EQ(built->sshUncommonOptions(), QStringLiteral("Compression=yes"));
        EXPECT_TRUE(built->storeKeyIn_iCloud());
        // The option to keep the key is on, yet the accepted model carries only the path here and
        // no key bytes.
        EXPECT_TRUE(built->sshPrivateKeyData().isEmpty());
        EXPECT_EQ(opening->sshPort(), 2222);
    }
    {
        // A model without a host is not a tunnel, even with options set: the sheet shows its
        // "disabled" note and Accept answers null.
        auto portless = std::make_shared<MorrowSSHTunnelModel>();
        portless->setSshUncommonOptions(QStringLiteral("only options"));
        Sheet sheet(portless);
        EXPECT_TRUE(sheet.view()->portField()->text().isEmpty());
        EXPECT_FALSE(sheet.view()->disabledNote()->isHidden());
        sheet.view()->acceptButton()->click();
        EXPECT_EQ(sheet.controller->sshTunnelModel(), nullptr);
    }
    {
        // The smallest tunnel is a host alone. The port stays 0, meaning none was given, and the
        // two toggles keep the values an empty sheet starts with.
        Sheet sheet(nullptr);
        sheet.view()->hostField()->setText(QStringLiteral("h"));
        sheet.view()->acceptButton()->click();
        const auto built = sheet.controller->sshTunnelModel();
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built->sshHost(), QStringLiteral("h"));
        EXPECT_EQ(built->sshUsername(), QString(QLatin1String("")));
        EXPECT_EQ(built->sshPort(), 0);
        EXPECT_TRUE(built->rememberPassword());
        EXPECT_FALSE(built->storeKeyIn_iCloud());
    }
}

TEST(SSHTunnelSheet, AnEmptyHostAsksForOneOrDisablesTheTunnel)
{
    RecordingDialogProvider dialogs;
    Sheet sheet(nullptr);
    QBSSHTunnelView* view = sheet.view();
    // Text in another field is what makes the empty host a question: the user seems to want a
    // tunnel, so Accept may not quietly answer "none" as it does for an untouched sheet.
    view->loginField()->setText(QStringLiteral("deploy"));
    view->storeKeyToggle()->setChecked(true);
    dialogs.response = QBAlertFirstButtonReturn;
    view->acceptButton()->click();
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts.at(0).messageText, QStringLiteral("Please enter a host"));
    EXPECT_EQ(dialogs.alerts.at(0).informativeText, QStringLiteral("You must either enter a host, or disable SSH tunneling."));
    EXPECT_EQ(dialogs.alerts.at(0).buttons, (QStringList{"OK", "Disable SSH tunneling"}));
    // After "OK" the sheet stays open with the typed values, so the user can add the host. Asking
    // directly through showHostRequiredAlert() answers false for the same button.
    EXPECT_FALSE(sheet.endedWith.has_value());
    EXPECT_FALSE(view->showHostRequiredAlert());
    EXPECT_EQ(view->loginField()->text(), QStringLiteral("deploy"));

    // Disabling puts the fields and toggles back to their starting values. With nothing left that
    // asks for a host, the next Accept leads to code 1 and no model.
    dialogs.response = QBAlertSecondButtonReturn;
    view->acceptButton()->click();
    EXPECT_TRUE(view->loginField()->text().isEmpty());
    EXPECT_TRUE(view->rememberPasswordToggle()->isChecked());
    EXPECT_FALSE(view->storeKeyToggle()->isChecked());
    EXPECT_FALSE(view->disabledNote()->isHidden());
    view->acceptButton()->click();
    EXPECT_EQ(sheet.endedWith, 1);
    EXPECT_EQ(sheet.controller->sshTunnelModel(), nullptr);
}

TEST(SSHTunnelSheet, ChoosingAndClearingAKeyFile)
{
    ConnectionDialogs dialogs;
    QTemporaryDir folder;
    const QString key = folder.filePath(QStringLiteral("id_test"));
    // Creates an empty file; the temporary QFile closes it at the end of the statement. The file
    // has to exist for the panel's answer and its bookmark, while its contents do not matter
    // because nothing here validates it.
    QFile(key).open(QIODevice::WriteOnly);
    Sheet sheet(nullptr);
    QBSSHTunnelView* view = sheet.view();
    view->selectKeyFileButton()->click();  // cancelled: nothing changes
    EXPECT_TRUE(view->keyFileField()->text().isEmpty());
    // The panel was opened even though it was cancelled. It starts in the user's .ssh folder and
    // takes a single file, since the tunnel holds one key path.
    ASSERT_EQ(dialogs.openPanelOptions.size(), 1);
    EXPECT_EQ(dialogs.openPanelOptions.at(0).title, QStringLiteral("Private key"));
    EXPECT_EQ(dialogs.openPanelOptions.at(0).directory, QDir::home().filePath(QStringLiteral(".ssh")));
    EXPECT_FALSE(dialogs.openPanelOptions.at(0).canChooseDirectories);
    EXPECT_FALSE(dialogs.openPanelOptions.at(0).allowsMultipleSelection);

    dialogs.openAnswer = {key};
    view->selectKeyFileButton()->click();
    EXPECT_EQ(view->keyFileField()->text(), key);
    EXPECT_TRUE(view->clearButton()->isEnabled());
    EXPECT_TRUE(view->keyPasswordField()->isEnabled());
    // A key file alone is not enough to validate; the button waits for a pass phrase as well.
    EXPECT_FALSE(view->validateButton()->isEnabled());
    view->keyPasswordField()->setText(QStringLiteral("phrase"));
    EXPECT_TRUE(view->validateButton()->isEnabled());
    // The chosen file's bookmark is what lets the key be read later.
    EXPECT_NE(QBSecurityBookmarkHelper::loadBookmarkForURL(QUrl::fromLocalFile(key)), nullptr);
    // The panel answers with the same file again. Choosing it a second time must not throw away
    // the pass phrase already typed.
    view->selectKeyFileButton()->click();
    EXPECT_EQ(view->keyPasswordField()->text(), QStringLiteral("phrase"));
    // Clear removes the pass phrase along with the path, as it belongs to that key, and then
    // disables itself because nothing is left to clear.
    view->clearButton()->click();
    EXPECT_TRUE(view->keyFileField()->text().isEmpty());
    EXPECT_TRUE(view->keyPasswordField()->text().isEmpty());
    EXPECT_FALSE(view->clearButton()->isEnabled());
}

TEST(SSHTunnelSheet, ValidatesRealKeysAndRefusesAPublicKey)
{
    QTemporaryDir folder;
    const QString phrase = QStringLiteral("correct horse");
    const QString phraseFile = folder.filePath(QStringLiteral("phrase"));
    {
        // The inner scope closes the file, which writes it out before puttygen reads it.
        // ssh-keygen gets the same phrase as an argument, so the two have to stay equal.
        QFile file(phraseFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(phrase.toUtf8() + '\n');
    }
    const QString openssh = folder.filePath(QStringLiteral("id_ed25519"));
    const QString pem = folder.filePath(QStringLiteral("id_rsa_pem"));
    const QString ppk2 = folder.filePath(QStringLiteral("key_v2.ppk"));
    const QString ppk3 = folder.filePath(QStringLiteral("key_v3.ppk"));
    // ssh-keygen also writes the public half beside the key, as id_ed25519.pub; the refusal
    // further down uses that file.
    ASSERT_TRUE(run(QStringLiteral("ssh-keygen"), {"-q", "-t", "ed25519", "-N", phrase, "-f", openssh}));
    // The second key differs in both type and container: RSA in the older PEM form, where the
    // first is in OpenSSH's own format.
    ASSERT_TRUE(run(QStringLiteral("ssh-keygen"), {"-q", "-t", "rsa", "-b", "2048", "-m", "PEM", "-N", phrase, "-f", pem}));
    const bool havePuttygen = !QStandardPaths::findExecutable(QStringLiteral("puttygen")).isEmpty();
    // On a developer's machine a missing puttygen only leaves out the PPK keys. On CI it fails the
    // test, so that those formats cannot go unchecked unnoticed.
    if (qEnvironmentVariableIsSet("CI")) {
        ASSERT_TRUE(havePuttygen) << "puttygen (putty-tools) is needed for the PPK keys";
    }
    QStringList keys{openssh, pem};
    if (havePuttygen) {
        // Converts the ed25519 key made above instead of making a new one. Versions 2 and 3 of the
        // PPK format are both written, and the phrase file serves as old and new pass phrase so
        // that one phrase opens all the keys.
        ASSERT_TRUE(run(QStringLiteral("puttygen"), {openssh, "--old-passphrase", phraseFile, "--new-passphrase", phraseFile, "-O",
                                                     "private", "--ppk-param", "version=2", "-o", ppk2}));
        ASSERT_TRUE(run(QStringLiteral("puttygen"), {openssh, "--old-passphrase", phraseFile, "--new-passphrase", phraseFile, "-O",
                                                     "private", "--ppk-param", "version=3", "-o", ppk3}));
        keys << ppk2 << ppk3;
    }
    // Lists the log files of this name under the temporary folder. The list is taken before the
    // validations and compared after them, so files left there by something else do not fail the
    // test.
    const auto keyLogs = [] {
        QStringList found;
        QDirIterator it(QDir::tempPath(), {QStringLiteral("ckosshkey-*")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    };
    const QStringList logsBefore = keyLogs();

    RecordingDialogProvider dialogs;
    Sheet sheet(nullptr);
    for (const QString& key : keys) {
        // Validation reads a key through its bookmark, which the open panel would normally have
        // saved. Without this line the path is refused, as the last case of this test shows.
        ASSERT_TRUE(QBSecurityBookmarkHelper::saveBookmark(QUrl::fromLocalFile(key), true));
        sheet.controller->validateKeyWithKeyFilePath(key, phrase);
        // Stops the test before last() is called on an empty list.
        ASSERT_FALSE(dialogs.alerts.isEmpty());
        EXPECT_EQ(dialogs.alerts.last().messageText, QStringLiteral("Success")) << key.toStdString();
        EXPECT_EQ(dialogs.alerts.last().informativeText, QStringLiteral("Keyfile and password have been validated."));
        EXPECT_EQ(dialogs.alerts.last().style, QBAlert::Style::Informational);
    }

    const QString publicKey = openssh + QStringLiteral(".pub");
    ASSERT_TRUE(QBSecurityBookmarkHelper::saveBookmark(QUrl::fromLocalFile(publicKey), true));
    // The first button is "OK", so the log window must stay null here; the next case picks the
    // second button and expects one.
    dialogs.response = QBAlertFirstButtonReturn;
    sheet.controller->validateKeyWithKeyFilePath(publicKey, phrase);
    EXPECT_EQ(dialogs.alerts.last().messageText, QStringLiteral("Failed to validate keyfile."));
    EXPECT_EQ(dialogs.alerts.last().informativeText,
              QStringLiteral("Failed to validate.\n\nDetails:\nThis is a public key. Choose the private key file to log in."));
    EXPECT_EQ(dialogs.alerts.last().buttons, (QStringList{"OK", "View log"}));
    EXPECT_EQ(sheet.controller->logWindow(), nullptr);

    // A wrong pass phrase; "View log" shows the log in a window, on no disk.
    dialogs.response = QBAlertSecondButtonReturn;
    sheet.controller->validateKeyWithKeyFilePath(openssh, QStringLiteral("wrong"));
    EXPECT_TRUE(dialogs.alerts.last().informativeText.startsWith(QStringLiteral("Failed to validate.")));
    ASSERT_NE(sheet.controller->logWindow(), nullptr);
    EXPECT_FALSE(sheet.controller->logWindow()->findChild<QPlainTextEdit*>()->toPlainText().contains(phrase));
    EXPECT_EQ(keyLogs(), logsBefore);

    // A path that came from elsewhere, never chosen here.
    sheet.controller->validateKeyWithKeyFilePath(folder.filePath(QStringLiteral("never-chosen")), phrase);
    // The path has neither a file nor a bookmark, and the error names the bookmark: a path has to
    // be chosen by the user before it is read.
    EXPECT_EQ(dialogs.alerts.last().messageText, QStringLiteral("Failed to load keyfile"));
    EXPECT_EQ(dialogs.alerts.last().informativeText, QStringLiteral("Invalid bookmark or URL"));
}
