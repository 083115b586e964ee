#include "ConnectionWindow/QBPasswordRequiredWindowController.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

QBPasswordRequiredWindowController::QBPasswordRequiredWindowController(QWidget* parent)
    : QBWindowController(parent)
    , m_dbcIcon(new QLabel(this))
    , m_infoTextField(new QLabel(this))
    , m_passwordTextField(new QLineEdit(this))
    , m_rememberPasswordCell(new QCheckBox(tr("Remember password"), this))
    , m_acceptButton(new QPushButton(tr("Connect"), this))
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
{
    setWindowTitle(tr("Password Required"));
    m_dbcIcon->setFixedSize(64, 64);
    m_dbcIcon->setScaledContents(true);
    m_infoTextField->setWordWrap(true);
    m_infoTextField->setMinimumWidth(300);
    m_passwordTextField->setEchoMode(QLineEdit::Password);
    m_passwordTextField->setPlaceholderText(tr("Password"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(10);
    grid->addWidget(m_dbcIcon, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(m_infoTextField, 0, 1);
    grid->addWidget(m_passwordTextField, 1, 1);
    grid->addWidget(m_rememberPasswordCell, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_acceptButton);
    grid->addLayout(buttons, 3, 0, 1, 2);
    m_acceptButton->setDefault(true);
    connect(m_acceptButton, &QPushButton::clicked, this, &QBPasswordRequiredWindowController::onAccept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QBPasswordRequiredWindowController::onCancel);
    connect(m_passwordTextField, &QLineEdit::returnPressed, this, &QBPasswordRequiredWindowController::onAccept);
    setMinimumWidth(460);
    resize(sizeHint());
}

void QBPasswordRequiredWindowController::setIcon(const QPixmap& icon)
{
    m_dbcIcon->setPixmap(icon);
}

void QBPasswordRequiredWindowController::setInfoString(const QString& text)
{
    m_infoTextField->setText(text);
    resize(sizeHint());
}

QString QBPasswordRequiredWindowController::infoString() const
{
    return m_infoTextField->text();
}

QString QBPasswordRequiredWindowController::password() const
{
    return m_passwordTextField->text();
}

bool QBPasswordRequiredWindowController::rememberPassword() const
{
    return m_rememberPasswordCell->isChecked();
}

void QBPasswordRequiredWindowController::onAccept()
{
    endSheetWithReturnCode(QBModalResponseOK);
}

void QBPasswordRequiredWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

#include "moc_QBPasswordRequiredWindowController.cpp"
