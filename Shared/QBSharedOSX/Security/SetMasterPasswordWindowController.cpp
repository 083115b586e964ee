#include "SetMasterPasswordWindowController.h"

#include "QBMasterPasswordHelper.h"

#include "Dialogs/QBDialogProvider.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

SetMasterPasswordWindowController::SetMasterPasswordWindowController(QBMasterPasswordHelper& helper, QWidget* parent)
    : QBWindowController(parent), m_helper(helper)
{
    setWindowTitle(tr("Master Password"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(tr("The master password is asked for every time the application starts."), this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* form = new QFormLayout;
    auto makeField = [this] {
        auto* field = new QLineEdit(this);
        field->setEchoMode(QLineEdit::Password);
        field->setMinimumWidth(220);
        return field;
    };
    m_existing = makeField();
    m_existingLabel = new QLabel(tr("Existing password:"), this);
    m_new = makeField();
    m_confirm = makeField();
    form->addRow(m_existingLabel, m_existing);
    form->addRow(tr("New password:"), m_new);
    form->addRow(tr("Confirm password:"), m_confirm);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &SetMasterPasswordWindowController::onAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SetMasterPasswordWindowController::onCancel);
    layout->addWidget(buttons);

    const bool existing = hasMasterPassword();
    m_existing->setEnabled(existing);
    m_existingLabel->setEnabled(existing);
    (existing ? m_existing : m_new)->setFocus();
}

SetMasterPasswordWindowController* SetMasterPasswordWindowController::beginForWindow(QWidget* parent, QBMasterPasswordHelper& helper,
                                                                                   std::function<void(bool saved)> done)
{
    auto* sheet = new SetMasterPasswordWindowController(helper);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> owner(parent);
    sheet->beginSheetModalForWindow(parent, [sheet, &helper, owner, done = std::move(done)](int code) {
        if (code != 1) {
            if (done)
                done(false);
            return;
        }
        QBError error;
        const bool saved = helper.setMasterPassword(sheet->newMasterPassword(), true, &error);
        if (!saved) {
            QBAlert alert;
            alert.messageText = tr("The master password could not be saved to the keychain, so the next launch "
                                   "will not ask for it.");
            alert.informativeText = error.localizedDescription();
            alert.style = QBAlert::Style::Critical;
            QBDialogProvider::shared().beginAlert(owner ? owner->window() : nullptr, alert, nullptr);
        }
        if (done)
            done(saved);
    });
    return sheet;
}

bool SetMasterPasswordWindowController::hasMasterPassword() const
{
    return m_helper.hasMasterPassword();
}

QString SetMasterPasswordWindowController::newMasterPassword() const
{
    return m_new->text();
}

QString SetMasterPasswordWindowController::validationMessage()
{
    if (hasMasterPassword()) {
        switch (m_helper.verify(m_existing->text())) {
        case QBMasterPasswordHelper::Verdict::Accepted:
            break;
        case QBMasterPasswordHelper::Verdict::Wrong:
            return tr("The existing password has been entered incorrectly.");
        case QBMasterPasswordHelper::Verdict::TooSoon:
            return tr("Too many wrong entries. Try again in %n second(s).", nullptr,
                      int((m_helper.waitBeforeNextAttempt().count() + 999) / 1000));
        }
    }
    if (m_new->text().isEmpty())
        return tr("A master password has not been entered.");
    if (m_new->text() != m_confirm->text())
        return tr("Passwords do not match.");
    return {};
}

void SetMasterPasswordWindowController::onAccept()
{
    m_lastError = validationMessage();
    if (m_lastError.isEmpty()) {
        endSheetWithReturnCode(1);
        return;
    }
    QBAlert alert;
    alert.messageText = m_lastError;
    QBDialogProvider::shared().beginAlert(this, alert, nullptr);
}

void SetMasterPasswordWindowController::onCancel()
{
    endSheetWithReturnCode(0);
}

#include "moc_SetMasterPasswordWindowController.cpp"
