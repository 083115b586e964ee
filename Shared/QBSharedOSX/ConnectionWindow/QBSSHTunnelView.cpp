/*
 * Shows and edits the values of one SSH tunnel. Typing and toggling write straight into m_values,
 * while code that changes m_values calls pushValuesToControls() to bring the controls in line;
 * m_updating separates the two directions. updateState() then derives from m_values which controls
 * are usable. Choosing a key file, validating it, cancelling and accepting go to the delegate, a
 * raw pointer that may be null and that its owner must reset before it dies.
 */
#include "ConnectionWindow/QBSSHTunnelView.h"

#include "Dialogs/QBDialogProvider.h"

#include <QBCore/Platform/QBCloudFolder.h>
#include <QBCore/Platform/QBUserDefaults.h>

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

bool QBSSHTunnelValues::isEmpty() const
{
    // accept() and the controller's accept handler test the same six texts; a text added here has
    // to be added there too, or the note and the result of Accept disagree.
    return sshHost.isEmpty() && sshUsername.isEmpty() && sshPassword.isEmpty() && sshPort.isEmpty() && privateKeyFile.isEmpty()
           && privateKeyPassword.isEmpty();
}

namespace {

QColor secondaryTextColor()
{
    // Taking the placeholder role gives a dimmed colour that follows the application's palette.
    return QPalette().color(QPalette::PlaceholderText);
}

} // namespace

QBSSHTunnelView::QBSSHTunnelView(const QBSSHTunnelValues& values, QWidget* parent)
    : QWidget(parent)
    , m_values(values)
    , m_host(new QLineEdit(this))
    , m_login(new QLineEdit(this))
    , m_password(new QLineEdit(this))
    , m_remember(new QCheckBox(tr("Remember Password"), this))
    , m_port(new QLineEdit(this))
    , m_keyFile(new QLineEdit(this))
    , m_clear(new QPushButton(tr("Clear"), this))
    , m_select(new QPushButton(tr("Select key file"), this))
    , m_keyPassword(new QLineEdit(this))
    , m_storeKey(new QCheckBox(tr("Keep the key with the saved connection"), this))
    , m_validate(new QPushButton(tr("Validate"), this))
    , m_disabledNote(new QLabel(tr("SSH tunneling is disabled."), this))
    , m_cancel(new QPushButton(tr("Cancel"), this))
    , m_accept(new QPushButton(tr("Accept"), this))
{
    setFixedWidth(500);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto* forms = new QVBoxLayout;
    forms->setContentsMargins(20, 16, 20, 8);
    forms->setSpacing(12);
    auto* details = new QGroupBox(tr("SSH tunnel details"), this);
    auto* detailsForm = new QFormLayout(details);
    detailsForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    detailsForm->addRow(tr("Server host:"), m_host);
    detailsForm->addRow(tr("Login:"), m_login);
    m_password->setEchoMode(QLineEdit::Password);
    detailsForm->addRow(tr("Password:"), m_password);
    detailsForm->addRow(QString(), m_remember);
    m_port->setPlaceholderText(tr("(optional - 22)"));
    detailsForm->addRow(tr("Remote port:"), m_port);
    forms->addWidget(details);

    auto* keys = new QGroupBox(this);
    auto* keysForm = new QFormLayout(keys);
    keysForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // The path cannot be typed. It changes only through the Select and Clear buttons or
    // setValues(), which is why this field has no text binding below.
    m_keyFile->setEnabled(false);
    m_keyFile->setReadOnly(true);
    keysForm->addRow(tr("Key file:"), m_keyFile);
    auto* keyButtons = new QHBoxLayout;
    keyButtons->addStretch(1);
    keyButtons->addWidget(m_clear);
    keyButtons->addWidget(m_select);
    keysForm->addRow(keyButtons);
    m_keyPassword->setEchoMode(QLineEdit::Password);
    keysForm->addRow(tr("Key password:"), m_keyPassword);
    keysForm->addRow(QString(), m_storeKey);
    // The cloud folder is named only where the user set one: without one it
    // is a folder of this computer that syncs nowhere.
    const bool syncedFolder = !QBUserDefaults::standardUserDefaults().stringForKey(QBCloudFolderPathKey).isEmpty();
    // The setting is read once, while the form is built, so a folder set later does not change the
    // wording of an open form.
    auto* storeNote = new QLabel(
        syncedFolder ? tr("The key then goes with the connection into its copy in the cloud folder, so your other computers can use it.")
                     : tr("The key's contents are then saved with the connection, which keeps working if the key file moves or goes."),
        keys);
    storeNote->setObjectName(QStringLiteral("storeKeyNote"));
    QFont small = storeNote->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    storeNote->setFont(small);
    storeNote->setWordWrap(true);
    storeNote->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette notePalette = storeNote->palette();
    notePalette.setColor(QPalette::WindowText, secondaryTextColor());
    storeNote->setPalette(notePalette);
    keysForm->addRow(storeNote);
    auto* validateRow = new QHBoxLayout;
    validateRow->addStretch(1);
    validateRow->addWidget(m_validate);
    keysForm->addRow(validateRow);
    forms->addWidget(keys);
    stack->addLayout(forms);

    auto* noteRow = new QHBoxLayout;
    noteRow->setContentsMargins(20, 0, 20, 0);
    QPalette disabledPalette = m_disabledNote->palette();
    disabledPalette.setColor(QPalette::WindowText, secondaryTextColor());
    m_disabledNote->setPalette(disabledPalette);
    // Hidden, the note keeps its room: the sheet keeps its height and Accept
    // stays under the pointer.
    QSizePolicy keepRoom = m_disabledNote->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_disabledNote->setSizePolicy(keepRoom);
    noteRow->addWidget(m_disabledNote);
    stack->addLayout(noteRow);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(20, 20, 20, 20);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_accept);
    m_cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    m_accept->setDefault(true);
    m_accept->setShortcut(QKeySequence(Qt::Key_Return));
    stack->addLayout(buttons);

    // Ties a line edit to one string of m_values. textChanged also fires for setText(), hence the
    // m_updating test. The inner lambda copies the member pointer, since it outlives this call.
    const auto bindText = [this](QLineEdit* field, QString QBSSHTunnelValues::*member) {
        connect(field, &QLineEdit::textChanged, this, [this, member](const QString& text) {
            if (m_updating)
                return;
            m_values.*member = text;
            updateState();
        });
    };
    bindText(m_host, &QBSSHTunnelValues::sshHost);
    bindText(m_login, &QBSSHTunnelValues::sshUsername);
    bindText(m_password, &QBSSHTunnelValues::sshPassword);
    bindText(m_port, &QBSSHTunnelValues::sshPort);
    bindText(m_keyPassword, &QBSSHTunnelValues::privateKeyPassword);
    connect(m_remember, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_updating)
            m_values.rememberPassword = on;
    });
    connect(m_storeKey, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_updating)
            m_values.storeKeyInICloud = on;
    });
    connect(m_clear, &QPushButton::clicked, this, &QBSSHTunnelView::clearKeyFile);
    connect(m_select, &QPushButton::clicked, this, &QBSSHTunnelView::selectKeyFile);
    connect(m_validate, &QPushButton::clicked, this, &QBSSHTunnelView::validate);
    connect(m_cancel, &QPushButton::clicked, this, &QBSSHTunnelView::cancel);
    connect(m_accept, &QPushButton::clicked, this, &QBSSHTunnelView::accept);
    // The constructor took the values but left the controls blank; this fills them and sets the
    // first enabled states.
    pushValuesToControls();
}

void QBSSHTunnelView::setValues(const QBSSHTunnelValues& values)
{
    // Replaces every value, including the uncommon options, which no control shows. The delegate
    // is not told.
    m_values = values;
    pushValuesToControls();
}

void QBSSHTunnelView::pushValuesToControls()
{
    // While this is set, the handlers neither write back into m_values nor run updateState() for a
    // half-filled form. It must be cleared again before returning, or later typing would be
    // ignored.
    m_updating = true;
    m_host->setText(m_values.sshHost);
    m_login->setText(m_values.sshUsername);
    m_password->setText(m_values.sshPassword);
    m_port->setText(m_values.sshPort);
    m_remember->setChecked(m_values.rememberPassword);
    m_keyFile->setText(m_values.privateKeyFile);
    m_keyPassword->setText(m_values.privateKeyPassword);
    m_storeKey->setChecked(m_values.storeKeyInICloud);
    m_updating = false;
    // The handlers skipped this during the fill, so it runs once here for the whole set.
    updateState();
}

void QBSSHTunnelView::updateState()
{
    // The key file decides the rest. With a path and no key password, Clear and the password field
    // are enabled and Validate is not; with both, all three are; with no path, none is.
    const bool noKey = m_values.privateKeyFile.isEmpty();
    m_clear->setEnabled(!noKey);
    m_keyPassword->setEnabled(!noKey);
    m_validate->setEnabled(!noKey && !m_values.privateKeyPassword.isEmpty());
    m_disabledNote->setVisible(m_values.isEmpty());
    // A long path may be cut off in the disabled field, so the tooltip carries it whole.
    m_keyFile->setToolTip(m_values.privateKeyFile);
}

void QBSSHTunnelView::accept()
{
    const QBSSHTunnelValues& v = m_values;
    // Three cases follow. A host goes to the delegate with whatever else is filled in; a form with
    // all six texts empty goes there too and stands for no tunnel; a port of 2222 without a host,
    // for example, raises the alert and reports nothing.
    const bool anyOther = !v.sshUsername.isEmpty() || !v.sshPassword.isEmpty() || !v.sshPort.isEmpty()
                          || !v.privateKeyFile.isEmpty() || !v.privateKeyPassword.isEmpty();
    if (v.sshHost.isEmpty() && anyOther) {
        m_showHostRequiredAlert = true;
        QBAlert alert;
        alert.messageText = tr("Please enter a host");
        alert.informativeText = tr("You must either enter a host, or disable SSH tunneling.");
        alert.buttons = {tr("OK"), tr("Disable SSH tunneling")};
        alert.style = QBAlert::Style::Warning;
        // The answer may come after the sheet and this view are gone, so the callback holds a
        // guarded pointer and checks it first.
        QPointer<QBSSHTunnelView> self(this);
        QBDialogProvider::shared().beginAlert(this, alert, [self](int response) {
            if (!self)
                return;
            // OK changes nothing, which leaves the user in the form to enter a host. The second
            // button empties the form, but the sheet stays open until the user accepts or cancels
            // it.
            if (response == QBAlertSecondButtonReturn)
                self->disableTunneling();
            self->m_showHostRequiredAlert = false;
        });
        return;
    }
    // The uncommon options have no control here and are handed on as they came in, so that
    // accepting an edit does not lose them.
    if (m_delegate)
        m_delegate->onAcceptWithHost(v.sshHost, v.sshUsername, v.sshPassword, v.sshPort, v.rememberPassword, v.privateKeyFile,
                                     v.privateKeyPassword, v.storeKeyInICloud, v.uncommonOptions);
}

void QBSSHTunnelView::cancel()
{
    if (m_delegate)
        m_delegate->onCancel();
}

void QBSSHTunnelView::clearKeyFile()
{
    // The key password goes with the path. Left behind, it would sit in a disabled field the user
    // cannot empty, and would still count as text that needs a host.
    m_values.privateKeyFile.clear();
    m_values.privateKeyPassword.clear();
    pushValuesToControls();
}

void QBSSHTunnelView::selectKeyFile()
{
    if (!m_delegate)
        return;
    // The completion can run after the view has been destroyed, so it must not capture this
    // directly.
    QPointer<QBSSHTunnelView> self(this);
    m_delegate->selectKeyFileWithCompletion([self](const std::optional<QString>& path) {
        // No path means nothing was chosen; the key file set before then stays.
        if (!self || !path)
            return;
        // A key password already typed is kept, as only the path is replaced.
        self->m_values.privateKeyFile = *path;
        self->pushValuesToControls();
    });
}

void QBSSHTunnelView::validate()
{
    if (m_delegate)
        m_delegate->validateKeyWithKeyFilePath(m_values.privateKeyFile, m_values.privateKeyPassword);
}

void QBSSHTunnelView::disableTunneling()
{
    // The two toggles return to the defaults of a new tunnel. With every text empty, a following
    // Accept reaches the delegate without the host alert.
    QBSSHTunnelValues cleared;
    cleared.rememberPassword = true;
    cleared.storeKeyInICloud = false;
    setValues(cleared);
}

#include "moc_QBSSHTunnelView.cpp"
