/*
 * Builds a sheet with two masked fields and closes it with an OK or Cancel code. Accept checks the
 * fields first and ends the sheet only when they hold the same non-empty text; otherwise it shows
 * an alert and leaves the sheet open. The caller should read the password only after an OK code,
 * since the getter returns whatever the confirmation field holds at that moment.
 */
#include "ConnectionWindow/QBPasswordExpiredWindowController.h"

#include "Dialogs/AlertBlocks.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QBPasswordExpiredWindowController::QBPasswordExpiredWindowController(QWidget* parent)
    : QBWindowController(parent)
    , m_passwordTextField(new QLineEdit(this))
    , m_confirmPasswordTextField(new QLineEdit(this))
    , m_acceptButton(new QPushButton(tr("Accept"), this))
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
{
    setWindowTitle(tr("Password Expired"));
    m_passwordTextField->setEchoMode(QLineEdit::Password);
    m_confirmPasswordTextField->setEchoMode(QLineEdit::Password);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    auto* title = new QLabel(tr("Your password has expired"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    auto* info = new QLabel(tr("The server requires a new password before you can connect. Enter it twice."), this);
    info->setWordWrap(true);
    layout->addWidget(info);
    auto* form = new QFormLayout;
    form->addRow(tr("New password:"), m_passwordTextField);
    form->addRow(tr("Confirm password:"), m_confirmPasswordTextField);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_acceptButton);
    layout->addLayout(buttons);
    m_acceptButton->setDefault(true);
    connect(m_acceptButton, &QPushButton::clicked, this, &QBPasswordExpiredWindowController::onAccept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QBPasswordExpiredWindowController::onCancel);
    setMinimumWidth(420);
    // Comes after the layout is filled, so that the size hint counts every row.
    resize(sizeHint());
}

void QBPasswordExpiredWindowController::onAccept()
{
    // Emptiness is tested before equality, because two empty fields are equal and would otherwise
    // pass the second check.
    if (m_passwordTextField->text().isEmpty()) {
        QBAlertBlocks::showSheetModalForWindow(this, tr("Please specify a password."), tr("A new password must be specified."),
                                               QBAlert::Style::Critical, QString(), {}, nullptr, nullptr);
        return;
    }
    // The comparison is exact: "abc" and "Abc" do not match, and neither do "abc" and "abc"
    // followed by a space.
    if (m_passwordTextField->text() != m_confirmPasswordTextField->text()) {
        QBAlertBlocks::showSheetModalForWindow(this, tr("Passwords must match."),
                                               tr("The specified passwords do not match. Please double check the password."),
                                               QBAlert::Style::Critical, QString(), {}, nullptr, nullptr);
        return;
    }
    endSheetWithReturnCode(QBModalResponseOK);
}

void QBPasswordExpiredWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

QString QBPasswordExpiredWindowController::userEnteredPassword() const
{
    // After an OK code this equals the first field, so either could be returned; after a cancel it
    // may be empty or differ from it.
    return m_confirmPasswordTextField->text();
}

#include "moc_QBPasswordExpiredWindowController.cpp"
