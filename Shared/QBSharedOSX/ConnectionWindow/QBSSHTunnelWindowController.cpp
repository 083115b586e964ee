/*
 * Runs the SSH tunnel sheet around a QBSSHTunnelView and acts as its delegate. The model is turned
 * into form values once, at construction; Accept builds a fresh model from the form, or drops it
 * when the form is empty, and then ends the sheet. In between, the controller opens the panel that
 * picks a key file and checks that key with its password, showing results as alerts and, on
 * request, the log in a separate window. Panel and alert answers arrive through callbacks.
 */
#include "ConnectionWindow/QBSSHTunnelWindowController.h"

#include "Dialogs/QBDialogProvider.h"

#include <QBCore/Extensions/FontFixedPitch.h>
#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>
#include <MorrowHelpers/Connections/QBSecurityBookmarkHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBSystemLog.h>
#include <QBCore/SSH/QBChilkatKeyHelper.h>

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>

QBSSHTunnelWindowController::QBSSHTunnelWindowController(const std::shared_ptr<MorrowSSHTunnelModel>& sshTunnelModel,
                                                         QWidget* parent)
    : QBWindowController(parent)
    , m_sshTunnelModel(sshTunnelModel)
    , m_view(new QBSSHTunnelView(valuesForModel(sshTunnelModel.get()), this))
{
    setWindowTitle(tr("SSH Tunnel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The window follows the size hint of the form and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_view);
    m_view->setViewDelegate(this);
}

QBSSHTunnelWindowController::~QBSSHTunnelWindowController()
{
    // The view is a child widget and is destroyed only later, by the base class, when this
    // object's delegate part is already gone. Detaching it here keeps it from calling into that.
    m_view->setViewDelegate(nullptr);
    if (m_logWindow)
        m_logWindow->deleteLater();
}

QBSSHTunnelValues QBSSHTunnelWindowController::valuesForModel(const MorrowSSHTunnelModel* model)
{
    QBSSHTunnelValues values;
    // Without a model the form starts from the struct's defaults: empty texts, Remember Password
    // on, key storage off.
    if (!model)
        return values;
    values.sshHost = model->sshHost().value_or(QString());
    values.sshUsername = model->sshUsername().value_or(QString());
    values.sshPassword = model->sshPassword().value_or(QString());
    // Port 0 stands for no port given, so the field stays empty and its placeholder shows. Since
    // portFromText() turns empty text back into 0, the value survives a round trip.
    values.sshPort = model->sshPort() == 0 ? QString() : QString::number(model->sshPort());
    values.rememberPassword = model->rememberPassword();
    values.privateKeyFile = model->sshPrivateKeyPath().value_or(QString());
    values.privateKeyPassword = model->sshPrivateKeyPassword().value_or(QString());
    values.storeKeyInICloud = model->storeKeyIn_iCloud();
    values.uncommonOptions = model->sshUncommonOptions().value_or(QString());
    return values;
}

qint64 QBSSHTunnelWindowController::portFromText(const QString& text)
{
    // The pattern comes first because toLongLong() alone is more lenient, for instance about
    // surrounding spaces.
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    if (!pattern.match(text).hasMatch())
        return 0;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    // "+22" gives 22. "-5" passes the pattern but falls below 1, "70000" is above the range, and a
    // number too long for 64 bits clears ok; these three give 0.
    if (!ok || value < 1 || value > 65535)
        return 0;
    return value;
}

void QBSSHTunnelWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

void QBSSHTunnelWindowController::onAcceptWithHost(const QString& host, const QString& username, const QString& password,
                                                   const QString& port, bool rememberPassword, const QString& privateKeyFile,
                                                   const QString& privateKeyPassword, bool storeKeyInICloud,
                                                   const QString& uncommonOptions)
{
    // This is the same test as QBSSHTunnelValues::isEmpty(). The toggles and uncommon options do
    // not count, so they are dropped along with the model.
    if (host.isEmpty() && username.isEmpty() && password.isEmpty() && port.isEmpty() && privateKeyFile.isEmpty()
        && privateKeyPassword.isEmpty()) {
        m_sshTunnelModel.reset();
        endSheetWithReturnCode(QBModalResponseOK);
        return;
    }
    // A new model is filled instead of the current one, because others may share that pointer and
    // would see the edits at once.
    auto model = std::make_shared<MorrowSSHTunnelModel>();
    model->setSshHost(host);
    model->setSshUsername(username);
    model->setSshPassword(password);
    model->setRememberPassword(rememberPassword);
    model->setSshPort(portFromText(port));
    model->setSshPrivateKeyPath(privateKeyFile);
    model->setSshPrivateKeyPassword(privateKeyPassword);
    model->setStoreKeyIn_iCloud(storeKeyInICloud);
    model->setSshUncommonOptions(uncommonOptions);
    // The member is set before the sheet ends, so a handler of the end that asks for
    // sshTunnelModel() gets the new one.
    m_sshTunnelModel = model;
    endSheetWithReturnCode(QBModalResponseOK);
}

void QBSSHTunnelWindowController::selectKeyFileWithCompletion(std::function<void(const std::optional<QString>& path)> completion)
{
    QBOpenPanelOptions options;
    options.title = tr("Private key");
    options.directory = QDir::home().filePath(QStringLiteral(".ssh"));
    options.canChooseFiles = true;
    options.canChooseDirectories = false;
    options.allowsMultipleSelection = false;
    // The panel answers later, so the callback keeps its own copy of the completion. An empty
    // choice is passed on as none, so the caller hears back in either case.
    QBDialogProvider::shared().beginOpenPanel(this, options, [completion](const QStringList& paths) {
        if (paths.isEmpty() || paths.first().isEmpty()) {
            if (completion)
                completion(std::nullopt);
            return;
        }
        const QUrl url = QUrl::fromLocalFile(paths.first());
        QBError error;
        // A bookmark that cannot be saved is only logged; the chosen path still goes to the form.
        // Validation later asks the same helper for the file's contents.
        if (!QBSecurityBookmarkHelper::saveBookmark(url, true, &error))
            QBSystemLog::write(QStringLiteral("Failed to save security scope bookmark: %1. Error: %2")
                                   .arg(url.toString(), error.localizedDescription()));
        if (completion)
            completion(url.toLocalFile());
    });
}

QString QBSSHTunnelWindowController::validationFailureText(const QBError& error)
{
    QString text = error.localizedDescription().trimmed();
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    // The details are added only if the error carries a non-empty string under this key. "Wrong
    // password" with the detail "bad MAC" becomes "Wrong password.", a blank line, "Details:" and
    // "bad MAC".
    const QVariant message = error.userInfo().value(QBChilkatKeyHelperErrorMessageKey);
    if (message.typeId() == QMetaType::QString && !message.toString().isEmpty())
        text += QStringLiteral("\n\nDetails:\n") + message.toString();
    return text;
}

void QBSSHTunnelWindowController::validateKeyWithKeyFilePath(const QString& keyFilePath, const QString& keyPassword)
{
    QBError error;
    const std::optional<QByteArray> contents =
        QBSecurityBookmarkHelper::dataForBookmarkURL(QUrl::fromLocalFile(keyFilePath), &error);
    // An error counts as a failed load even if contents came back, so the key check below runs
    // only on contents read without one.
    if (!contents || !error.isNull()) {
        QBAlert alert;
        alert.messageText = tr("Failed to load keyfile");
        alert.informativeText = error.localizedDescription();
        alert.style = QBAlert::Style::Warning;
        QBDialogProvider::shared().beginAlert(this, alert, nullptr);
        return;
    }
    bool isPrivateKey = false;
    QBError failure;
    if (QBChilkatKeyHelper::validateSSHPrivateKey(*contents, keyPassword, &isPrivateKey, &failure)) {
        // Public keys are refused for logging in, so no hint to pick one follows.
        QBAlert alert;
        alert.messageText = tr("Success");
        alert.informativeText = tr("Keyfile and password have been validated.");
        alert.style = QBAlert::Style::Informational;
        QBDialogProvider::shared().beginAlert(this, alert, nullptr);
        return;
    }
    QBAlert alert;
    alert.messageText = tr("Failed to validate keyfile.");
    alert.informativeText = validationFailureText(failure);
    alert.buttons = {tr("OK"), tr("View log")};
    alert.style = QBAlert::Style::Warning;
    const QVariant xml = failure.userInfo().value(QBChilkatKeyHelperErrorXMLKey);
    // With no string under the key the log is empty, and the log window then opens blank.
    const QString log = xml.typeId() == QMetaType::QString ? xml.toString() : QString();
    QPointer<QBSSHTunnelWindowController> self(this);
    // The first button is OK; any other response opens the log. The text is copied into the
    // callback because the error is gone by then, and the guarded pointer covers a sheet closed in
    // the meantime.
    QBDialogProvider::shared().beginAlert(this, alert, [self, log](int response) {
        if (self && response != QBAlertFirstButtonReturn)
            self->showValidationLog(log);
    });
}

void QBSSHTunnelWindowController::showValidationLog(const QString& text)
{
    // An earlier log window is scheduled for deletion, so that only the latest stays open.
    if (m_logWindow)
        m_logWindow->deleteLater();
    auto* window = new QDialog(this);
    // Closing deletes the window. m_logWindow is a QPointer and turns null by itself, so
    // logWindow() never returns a dead one.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(tr("Key validation log"));
    auto* layout = new QVBoxLayout(window);
    auto* view = new QPlainTextEdit(window);
    view->setReadOnly(true);
    view->setFont(QBFont::fixedPitchFont());
    view->setPlainText(text);
    layout->addWidget(view);
    auto* close = new QPushButton(tr("Close"), window);
    connect(close, &QPushButton::clicked, window, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(close);
    layout->addLayout(row);
    window->resize(560, 360);
    m_logWindow = window;
    // open() returns at once, unlike exec(), so the caller is not held up while the log is read.
    window->open();
}

#include "moc_QBSSHTunnelWindowController.cpp"
