/*
 * Asks for a distribution key value and connects to the federation member that holds it. Accept
 * first builds the USE FEDERATION statement, which checks the value against the key's data type,
 * then stores it on the sheet's own connection copy and tries a connection on a worker. The
 * outcome returns to the main thread, where success ends the sheet and failure shows the error and
 * leaves it open for another value. The connection and the four read-only fields have to be filled
 * before Accept can work.
 */
#include "Operations/MSSQLFederationMemberConnectionWindowController.h"

#include <MorrowMSSQLCore/Client/MSSQLClient.h>
#include <MorrowMSSQLCore/Connection/MSSQLDatabaseConnectionDetails.h>

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

MSSQLFederationMemberConnectionWindowController::MSSQLFederationMemberConnectionWindowController(QWidget* parent)
    : QBWindowController(parent)
    , m_federationNameTextField(new QLineEdit(this))
    , m_distributionNameTextField(new QLineEdit(this))
    , m_distributionTypeTextField(new QLineEdit(this))
    , m_distributionDataTypeTextField(new QLineEdit(this))
    , m_distributionValueTextField(new QLineEdit(this))
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
    , m_acceptButton(new QPushButton(tr("Connect"), this))
{
    setObjectName(QStringLiteral("MSSQLFederationMemberConnectionWindowController"));
    setWindowTitle(tr("Connect to federation member"));
    // The federation comes from the tree; only the key's value is typed.
    for (QLineEdit* shown : {m_federationNameTextField, m_distributionNameTextField, m_distributionTypeTextField,
                             m_distributionDataTypeTextField})
        shown->setReadOnly(true);
    m_distributionValueTextField->setPlaceholderText(tr("Value of the distribution key"));
    auto* form = new QFormLayout;
    form->addRow(tr("Federation:"), m_federationNameTextField);
    form->addRow(tr("Distribution:"), m_distributionNameTextField);
    form->addRow(tr("Kind:"), m_distributionTypeTextField);
    form->addRow(tr("Data type:"), m_distributionDataTypeTextField);
    form->addRow(tr("Value:"), m_distributionValueTextField);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_acceptButton);
    m_acceptButton->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(buttons);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { onCancel(); });
    connect(m_acceptButton, &QPushButton::clicked, this, [this] { onAccept(); });
    // Takes the larger of 420 by 220 and the layout's own hint in each direction, so long labels
    // are not cut off.
    resize(QSize(420, 220).expandedTo(sizeHint()));
    m_distributionValueTextField->setFocus();
}

MSSQLFederationMemberConnectionWindowController::~MSSQLFederationMemberConnectionWindowController() = default;

void MSSQLFederationMemberConnectionWindowController::setDbc(const std::shared_ptr<MorrowDBC>& dbc)
{
    m_dbc = dbc ? dbc->copyWithZone() : nullptr;
}

// Returns the statement, or nullopt with the reason in error. For type "BigInt" and value " 42 "
// the part in brackets becomes the escaped key name followed by =42.
std::optional<QString> MSSQLFederationMemberConnectionWindowController::federationStatement(
    const QString& federationName, const QString& distributionName, const QString& dataType, const QString& value,
    const MorrowDBC& dbc, QBError* error)
{
    // Lets each refusal below set the error and leave the method in a single return.
    const auto refuse = [error](const QString& message) -> std::optional<QString> {
        QBSetError(error, QBError::withDescription(QStringLiteral("mssql.federation"), 1, message));
        return std::nullopt;
    };
    // The statement runs ahead of every batch the connection sends: only a value of the key's own form goes in.
    const QString type = dataType.trimmed().toLower();
    // Checks and literal use the trimmed text; the messages quote the value as it was typed.
    const QString typed = value.trimmed();
    QString literal;
    if (type == u"int" || type == u"bigint") {
        // The anchors demand that the whole text matches: -42 passes, while 4.2, +42 and an empty
        // value are refused.
        static const QRegularExpression number(QStringLiteral("^-?[0-9]+$"));
        if (!number.match(typed).hasMatch())
            return refuse(QStringLiteral("\"%1\" is not a valid %2 value.").arg(value, type));
        literal = typed;
    } else if (type == u"uniqueidentifier") {
        static const QRegularExpression guid(QStringLiteral("^\\{?[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}?$"));
        if (!guid.match(typed).hasMatch())
            return refuse(QStringLiteral("\"%1\" is not a valid uniqueidentifier value.").arg(value));
        // Braces are optional in the input and dropped here, so a GUID typed with or without them
        // gives the same quoted literal.
        literal = QStringLiteral("'%1'").arg(QString(typed).remove(u'{').remove(u'}'));
    } else if (type.startsWith(QLatin1String("varbinary"))) {
        // The type is matched by prefix so that a length, as in varbinary(16), is accepted. 0x1F
        // passes and goes in unquoted; 0x alone is refused, as at least one digit is needed.
        static const QRegularExpression hex(QStringLiteral("^0[xX][0-9A-Fa-f]+$"));
        if (!hex.match(typed).hasMatch())
            return refuse(QStringLiteral("\"%1\" is not a valid varbinary value: write 0x and hexadecimal digits.").arg(value));
        literal = typed;
    } else {
        // An unlisted type is refused rather than quoted as text, because no check exists for its
        // form.
        return refuse(QStringLiteral("Distribution keys of type \"%1\" are not supported.").arg(dataType));
    }
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc.escaper();
    // One arg() call with three strings fills the places in a single pass, so a "%2" inside a name
    // is not taken for a place marker.
    return QStringLiteral("USE FEDERATION %1(%2=%3) WITH RESET, FILTERING=OFF")
        .arg(escaper->escapeObject(federationName), escaper->escapeObject(distributionName), literal);
}

void MSSQLFederationMemberConnectionWindowController::showError(const QString& message)
{
    QBAlert alert;
    alert.messageText = message;
    alert.buttons = {QStringLiteral("OK")};
    alert.style = QBAlert::Style::Critical;
    QBDialogProvider::shared().beginAlert(this, alert, nullptr);
}

void MSSQLFederationMemberConnectionWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

void MSSQLFederationMemberConnectionWindowController::onAccept()
{
    QBLog(QStringLiteral("MSSQLFederationMemberConnectionWindowController onAccept"));
    // The cast gives null for a missing connection or one of another kind, and Accept then does
    // nothing.
    const auto details = std::dynamic_pointer_cast<MSSQLDatabaseConnectionDetails>(m_dbc);
    if (!details || !m_acceptButton->isEnabled())
        return;
    QBError error;
    const std::optional<QString> statement =
        federationStatement(m_federationNameTextField->text(), m_distributionNameTextField->text(),
                            m_distributionDataTypeTextField->text(), m_distributionValueTextField->text(), *details, &error);
    // The connection copy has not been touched at this point, so the user can correct the value
    // and accept again.
    if (!statement) {
        showError(error.localizedDescription());
        return;
    }
    QBLog(QStringLiteral("Federation statement: %1").arg(*statement));
    // The sheet's own copy takes the federation; the opener's details stay as they were.
    details->setFederationName(m_federationNameTextField->text());
    details->setFederationStatement(*statement);
    // Blocks a second attempt while this one runs, since onAccept() returns early when the button
    // is off.
    m_acceptButton->setEnabled(false);
    const QPointer<QObject> self(this);
    QBDispatch::globalQueue()->async([self, details] {
        QBError failure;
        {
            // The client serves only to try the connection. The inner block destroys it on the
            // worker, before the result is reported.
            MSSQLClient client(details);
            client.connect(&failure);
        }
        fc_executeOnMainThread(self, [self, failure] {
            auto* sheet = static_cast<MSSQLFederationMemberConnectionWindowController*>(self.data());
            sheet->m_acceptButton->setEnabled(true);
            // Listeners hear the result before the error is shown or the sheet ends, with the
            // button already enabled again.
            Q_EMIT sheet->acceptFinished(failure.isNull());
            if (!failure.isNull()) {
                sheet->showError(failure.localizedDescription());
                return;
            }
            // By now the sheet's connection copy carries the federation name and the statement
            // that has just worked.
            sheet->endSheetWithReturnCode(QBModalResponseOK);
        });
    });
}

#include "moc_MSSQLFederationMemberConnectionWindowController.cpp"
