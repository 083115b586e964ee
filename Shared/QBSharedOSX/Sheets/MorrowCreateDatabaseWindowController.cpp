#include "Sheets/MorrowCreateDatabaseWindowController.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

MorrowCreateDatabaseWindowController::MorrowCreateDatabaseWindowController(const QString& className, QWidget* parent)
    : QBWindowController(parent)
    , m_className(className)
    , m_headingLabel(new QLabel(tr("Create a new database"), this))
    , m_formLayout(new QFormLayout)
    , m_databaseNameTextField(new QLineEdit(this))
    , m_progressIndicator(new QProgressBar(this))
    , m_acceptButton(new QPushButton(tr("Create"), this))
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
{
    setObjectName(className);
    setWindowTitle(tr("Create Database"));
    auto* layout = new QVBoxLayout(this);
    QFont bold = m_headingLabel->font();
    bold.setBold(true);
    m_headingLabel->setFont(bold);
    layout->addWidget(m_headingLabel);
    QFormLayout* form = m_formLayout;
    m_databaseNameTextField->setObjectName(QStringLiteral("databaseNameTextField"));
    m_databaseNameTextField->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 24);
    form->addRow(tr("Database Name:"), m_databaseNameTextField);
    layout->addLayout(form);
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    m_progressIndicator->setRange(0, 0);
    m_progressIndicator->setTextVisible(false);
    m_progressIndicator->setMaximumWidth(80);
    m_progressIndicator->setVisible(false);
    buttons->addWidget(m_progressIndicator);
    buttons->addStretch(1);
    m_acceptButton->setDefault(true);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_acceptButton);
    layout->addLayout(buttons);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { onCancel(); });
    connect(m_acceptButton, &QPushButton::clicked, this, [this] { onAccept(); });
    m_databaseNameTextField->setFocus();
}

MorrowCreateDatabaseWindowController::~MorrowCreateDatabaseWindowController() = default;

void MorrowCreateDatabaseWindowController::setDbc(const std::shared_ptr<MorrowDBC>& dbc)
{
    m_dbc = dbc ? dbc->copyWithZone() : nullptr;
}

void MorrowCreateDatabaseWindowController::onCancel()
{
    if (m_cancelButton->isEnabled())
        endSheetWithReturnCode(QBModalResponseCancel);
}

void MorrowCreateDatabaseWindowController::onAccept()
{
    if (!m_acceptButton->isEnabled())
        return;
    const QString name = m_databaseNameTextField->text();
    const std::shared_ptr<MorrowEscapingProtocol> escaper = m_dbc ? m_dbc->escaper() : nullptr;
    if (name.isEmpty() || !escaper) {
        QBAlert alert;
        alert.messageText = QStringLiteral("Invalid database name");
        alert.informativeText = QStringLiteral("You must specify a valid database name.");
        alert.buttons = {QStringLiteral("OK")};
        alert.style = QBAlert::Style::Warning;
        QBDialogProvider::shared().beginAlert(this, alert, nullptr);
        return;
    }
    m_acceptButton->setEnabled(false);
    m_cancelButton->setEnabled(false);
    m_progressIndicator->setVisible(true);
    const QString statement = QStringLiteral("CREATE DATABASE %1").arg(escaper->escapeObject(name));
    const QPointer<MorrowCreateDatabaseWindowController> self(this);
    const std::shared_ptr<MorrowDBC> details = m_dbc;
    const QString identifier = QStringLiteral("%1:%2").arg(m_className, QStringLiteral("onAccept:"));
    QBDispatch::globalQueue()->async([self, details, statement, identifier] {
        QBError error;
        MorrowDatabaseConnectionPool::executeQuery(
            [&statement](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                client->executeNonQuery(statement, blockError);
            },
            identifier,
            details, &error);
        fc_executeOnMainThread([self, error] {
            if (!self)
                return;
            self->m_progressIndicator->setVisible(false);
            if (!error.isNull()) {
                self->m_acceptButton->setEnabled(true);
                self->m_cancelButton->setEnabled(true);
                QBAlert alert;
                alert.messageText = error.localizedDescription();
                alert.buttons = {QStringLiteral("OK")};
                alert.style = QBAlert::Style::Critical;
                QBDialogProvider::shared().beginAlert(self, alert, nullptr);
                Q_EMIT self->acceptFinished(false);
                return;
            }
            Q_EMIT self->acceptFinished(true);
            self->endSheetWithReturnCode(QBModalResponseOK);
        });
    });
}

#include "moc_MorrowCreateDatabaseWindowController.cpp"
