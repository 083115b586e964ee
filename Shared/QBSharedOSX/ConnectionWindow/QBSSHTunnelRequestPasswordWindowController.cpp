/*
 * Builds a small form for an SSH password and ends its sheet with OK or Cancel. The caller's
 * message stands above the field; the Accept button and Return in the field both hand the field's
 * text to one accept method. Both outcomes settle m_password before they end the sheet, so code
 * that reacts to the end already finds the result.
 */
#include "ConnectionWindow/QBSSHTunnelRequestPasswordWindowController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QBSSHTunnelRequestPasswordWindowController::QBSSHTunnelRequestPasswordWindowController(const QString& userMessage,
                                                                                       QWidget* parent)
    : QBWindowController(parent)
    , m_passwordField(new QLineEdit(this))
    , m_acceptButton(new QPushButton(tr("Accept"), this))
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
{
    setWindowTitle(tr("SSH Password"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    auto* headline = new QLabel(tr("SSH password required"), this);
    QFont font = headline->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.1);
    headline->setFont(font);
    layout->addWidget(headline);
    auto* message = new QLabel(userMessage, this);
    message->setWordWrap(true);
    layout->addWidget(message);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Password"), this));
    m_passwordField->setEchoMode(QLineEdit::Password);
    m_passwordField->setMinimumWidth(200);
    row->addWidget(m_passwordField, 1);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_acceptButton);
    layout->addLayout(buttons);
    m_acceptButton->setDefault(true);
    connect(m_cancelButton, &QPushButton::clicked, this, &QBSSHTunnelRequestPasswordWindowController::onCancel);
    connect(m_acceptButton, &QPushButton::clicked, this, [this] { onAcceptWithPassword(m_passwordField->text()); });
    connect(m_passwordField, &QLineEdit::returnPressed, this, [this] { onAcceptWithPassword(m_passwordField->text()); });
    // Only the width is fixed. The starting height comes from the layout's hint, so this has to
    // follow the last row that is added.
    setFixedWidth(400);
    resize(400, sizeHint().height());
}

void QBSSHTunnelRequestPasswordWindowController::onCancel()
{
    // After a cancel, password() holds no value, which a caller can tell apart from an accepted
    // empty password.
    m_password.reset();
    endSheetWithReturnCode(QBModalResponseCancel);
}

void QBSSHTunnelRequestPasswordWindowController::onAcceptWithPassword(const QString& password)
{
    // A null string is stored as an empty one that is not null, so code that tests isNull() still
    // sees an answer that was given.
    m_password = password.isNull() ? QString(QLatin1String("")) : password;
    endSheetWithReturnCode(QBModalResponseOK);
}

#include "moc_QBSSHTunnelRequestPasswordWindowController.cpp"
