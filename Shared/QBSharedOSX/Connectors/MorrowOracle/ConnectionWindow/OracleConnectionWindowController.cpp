/*
 * Describes the fields of the Oracle connection form and keeps the values that have no field of
 * their own: schema grouping, delimiter and connection string. readExtraValues() loads them from a
 * saved connection, the two sheets edit them, and writeExtraValues() puts them into the
 * dictionary. A non-empty connection string acts as the switch for the whole form: it disables the
 * server and SID controls, fills them from the descriptor and takes precedence over them when
 * values are written.
 */
#include "ConnectionWindow/OracleConnectionWindowController.h"

#include "Client/NewOracleClient.h"
#include "Connection/OracleConnectionDescriptor.h"
#include "Connection/OracleDatabaseConnectionDetails.h"
#include "Connection/OracleRecentConnection.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace OracleConnectionFields {

// Starts from the shared server fields and adapts them. The order of the insertions matters,
// because each new field is placed after one that has to be in the list already: password option,
// connection kind, SID or service name, then role.
MorrowConnectionFieldList fieldList()
{
    namespace Key = MorrowConnectionFieldKey;
    MorrowConnectionFieldList list = MorrowConnectionFieldList::serverDefaults(OracleDatabaseConnectionDetails().defaultPort());
    list.title = QStringLiteral("Oracle Connection");
    list.errorDomain = QStringLiteral("Oracle");
    list.temporaryIdPrefix = QStringLiteral("oracle");
    list.recentConnectionClass = OracleRecentConnection::recentConnectionClassReference();
    // The port goes into the server text; the SID or service name replaces the database.
    list.removeField(Key::port);
    list.removeField(Key::database);
    MorrowConnectionField* host = list.field(Key::host);
    host->label = QStringLiteral("Server:");
    host->placeholder = QStringLiteral("host or host:port");
    host->required = false;
    MorrowConnectionField* user = list.field(Key::user);
    user->required = true;
    user->requiredMessage = QStringLiteral("A username is required.");
    MorrowConnectionField connectWith{OracleConnectionWindowController::isSIDKey, QStringLiteral("Connect with:"), QString(),
                                      MorrowConnectionFieldKind::Choice, false};
    // The choices carry the isSID flag itself, so the selected item's data can be read directly as
    // a bool.
    connectWith.choices = {{QStringLiteral("Service name"), false}, {QStringLiteral("SID"), true}};
    list.insertFieldAfter(Key::rememberPassword, connectWith);
    // One field serves both kinds of name and is stored under the SID key either way;
    // updateSIDServiceDisplay() changes its label to match the choice.
    list.insertFieldAfter(OracleConnectionWindowController::isSIDKey,
                          {OracleConnectionWindowController::SIDKey, QStringLiteral("Service name:"), QStringLiteral("ORCL"),
                           MorrowConnectionFieldKind::Text});
    MorrowConnectionField role{OracleConnectionWindowController::databaseRoleKey, QStringLiteral("Role:"), QString(),
                               MorrowConnectionFieldKind::Choice, qint64(0)};
    // These numbers are what saved connections hold as their role, so changing them would give
    // existing entries a different role.
    role.choices = {{QStringLiteral("Normal"), qint64(0)}, {QStringLiteral("SYSDBA"), qint64(1)}, {QStringLiteral("SYSOPER"), qint64(2)}};
    list.insertFieldAfter(OracleConnectionWindowController::SIDKey, role);
    list.tls.shown = false;
    return list;
}

} // namespace OracleConnectionFields

namespace {

namespace FormKey = MorrowConnectionFieldKey;

} // namespace

OracleConnectionWindowController::OracleConnectionWindowController(QWidget* parent)
    : MorrowServerConnectionForm(OracleConnectionFields::fieldList(), parent)
    , m_delimiter(OracleRecentConnection::defaultDelimiter)
{
    setObjectName(QStringLiteral("OracleConnectionWindowController"));
    addAccessoryButton(tr("Advanced..."), [this] { onAdvancedPreferences(); });
    addAccessoryButton(tr("Connection String..."), [this] { onUserSpecifiedConnectionString(); });
    m_connectionStringLabel = new QLabel(tr("Server and service come from the connection string."), this);
    m_connectionStringLabel->setObjectName(QStringLiteral("connectionStringIsBeingUsedTextField"));
    m_connectionStringLabel->setForegroundRole(QPalette::PlaceholderText);
    m_connectionStringLabel->setVisible(false);
    addFormRow(QString(), m_connectionStringLabel);
    setMinimumWidth(620);
    connect(sidServiceChoice(), &QComboBox::currentIndexChanged, this, &OracleConnectionWindowController::updateSIDServiceDisplay);
    // The signal fires only when the selection changes, so the label for the initial choice has to
    // be set here.
    updateSIDServiceDisplay();
    lineEdit(FormKey::host)->setFocus();
}

OracleConnectionWindowController::~OracleConnectionWindowController() = default;

QComboBox* OracleConnectionWindowController::sidServiceChoice() const
{
    return comboBox(isSIDKey);
}

// The form layout owns the pairing of label and field, so the label is looked up by its field in
// each form layout below this window. Returns null when none of them has a QLabel for it, which
// the caller checks.
QLabel* OracleConnectionWindowController::sidServiceNameTextFieldDisplay() const
{
    QWidget* field = lineEdit(SIDKey);
    for (QFormLayout* form : findChildren<QFormLayout*>()) {
        if (auto* label = qobject_cast<QLabel*>(form->labelForField(field)))
            return label;
    }
    return nullptr;
}

void OracleConnectionWindowController::updateSIDServiceDisplay()
{
    const bool sid = sidServiceChoice()->currentData().toBool();
    if (QLabel* label = sidServiceNameTextFieldDisplay())
        label->setText(sid ? tr("SID:") : tr("Service name:"));
}

void OracleConnectionWindowController::setUserSpecifiedConnectionString(const QString& text)
{
    // The text is stored first because the update reads the member. An empty text turns the
    // connection string off.
    m_connectionString = text;
    updateUIForConnectionString();
}

void OracleConnectionWindowController::updateUIForConnectionString()
{
    const bool inUse = !m_connectionString.isEmpty();
    setFormRowVisible(m_connectionStringLabel, inUse);
    QWidget* controls[] = {lineEdit(FormKey::host), sidServiceChoice(), lineEdit(SIDKey)};
    // Clearing the string enables these controls again but does not restore earlier entries: they
    // keep the values last filled in from the descriptor, ready for editing.
    for (QWidget* control : controls)
        control->setEnabled(!inUse);
    if (inUse) {
        const OracleConnectionDescriptor::Parts parts = OracleConnectionDescriptor::read(m_connectionString);
        lineEdit(FormKey::host)->setText(parts.serverText());
        lineEdit(SIDKey)->setText(parts.SIDOrServiceName());
        // The item is found by its bool data, so this does not depend on the order of the choices.
        sidServiceChoice()->setCurrentIndex(sidServiceChoice()->findData(parts.namesSID()));
    }
    // Called directly because setting an index that is already selected sends no signal.
    updateSIDServiceDisplay();
}

void OracleConnectionWindowController::onAdvancedPreferences()
{
    // The sheet starts from the window's current values, and the callback copies both back. They
    // reach a dictionary when writeExtraValues() next runs.
    showSheet<OracleConnectionWindowController, OracleConnectionAdvancedWindowController>(
        this, m_advancedWindowController, new OracleConnectionAdvancedWindowController(m_schemaGroupingType, m_delimiter, this),
        [](OracleConnectionWindowController& self, OracleConnectionAdvancedWindowController& sheet) {
            self.m_schemaGroupingType = sheet.schemaGroupingType();
            self.m_delimiter = sheet.delimiter();
        });
}

void OracleConnectionWindowController::onUserSpecifiedConnectionString()
{
    showSheet<OracleConnectionWindowController, OracleConnectionStringWindowController>(
        this, m_connectionStringWindowController,
        new OracleConnectionStringWindowController(m_connectionString, this),
        [](OracleConnectionWindowController& self, OracleConnectionStringWindowController& sheet) {
            // Goes through the setter, not straight to the member, so that the controls are filled
            // or enabled to match the new text.
            self.setUserSpecifiedConnectionString(sheet.userSpecifiedConnectionString());
        });
}

void OracleConnectionWindowController::writeExtraValues(QVariantMap& dictionary) const
{
    dictionary.insert(OracleRecentConnection::schemaGroupingTypeKey, m_schemaGroupingType);
    dictionary.insert(OracleRecentConnection::delimiterKey, m_delimiter);
    // The flag and the text come from the same test, so the flag is true only together with a
    // non-empty string.
    const bool inUse = !m_connectionString.isEmpty();
    dictionary.insert(OracleRecentConnection::useConnectionStringKey, inUse);
    MorrowConnectionFieldList::setValueForKey(dictionary, OracleRecentConnection::connectionStringKey,
                                              inUse ? QVariant(m_connectionString) : QVariant());
    // The port lives in the server text.
    dictionary.remove(SQLRecentConnectionKey::serverPort);
    if (!inUse)
        return;
    // Host, name and kind are parsed again from the descriptor and written over any values already
    // in the dictionary, which keeps them in step with the connection string.
    const OracleConnectionDescriptor::Parts parts = OracleConnectionDescriptor::read(m_connectionString);
    dictionary.insert(SQLRecentConnectionKey::serverHost, parts.serverText());
    dictionary.insert(OracleRecentConnection::SIDKey, parts.SIDOrServiceName());
    dictionary.insert(OracleRecentConnection::isSIDKey, parts.namesSID());
}

void OracleConnectionWindowController::readExtraValues(const SQLRecentConnection& connection)
{
    // A connection of another type leaves the window's Oracle values as they are.
    const auto* oracle = dynamic_cast<const OracleRecentConnection*>(&connection);
    if (!oracle)
        return;
    m_schemaGroupingType = oracle->schemaGroupingType();
    const QString delimiter = oracle->userSpecifiedDelimiter().value_or(QString());
    // The fallback is needed here as well, since an entry whose delimiter was set in code may hold
    // none or an empty one.
    m_delimiter = delimiter.isEmpty() ? OracleRecentConnection::defaultDelimiter : delimiter;
    // A port stored apart (a sample's) joins the server text, where this window keeps it.
    const quint64 storedPort = oracle->serverPort();
    // The resolver gets pointers to local copies, so the text built below still uses the host as
    // stored.
    QString host = oracle->serverHost();
    quint64 portInHost = 0;
    NewOracleClient::resolveHostAndPort(&host, &portInHost);
    // The port is appended only if it is set, differs from the default and is not already part of
    // the host. A host "db1" with stored port 1522 becomes "db1:1522"; with port 0 or the default
    // port the field is left alone.
    if (storedPort != 0 && storedPort != OracleDatabaseConnectionDetails().defaultPort() && portInHost == 0
        && !oracle->serverHost().isEmpty())
        lineEdit(FormKey::host)->setText(QStringLiteral("%1:%2").arg(oracle->serverHost()).arg(storedPort));
    m_connectionString = oracle->userSpecifiedConnectionString().value_or(QString());
    // Runs after the host text is set, so a descriptor's server replaces it. It is needed for an
    // empty string too, to enable controls that a previously loaded connection left disabled.
    updateUIForConnectionString();
}

std::optional<MorrowConnectionFieldProblem> OracleConnectionWindowController::validateExtraValues(
    MorrowConnectionFieldList::Purpose purpose) const
{
    // Only an attempt to connect is checked, so a descriptor asking for TCPS passes here for other
    // purposes. Without a connection string there is no protocol to look at.
    if (purpose != MorrowConnectionFieldList::Purpose::Connect || m_connectionString.isEmpty())
        return std::nullopt;
    if (!OracleConnectionDescriptor::read(m_connectionString).usesTCPS())
        return std::nullopt;
    return MorrowConnectionFieldProblem{
        FormKey::host, tr("The connection string asks for TCPS."),
        tr("Connections go through the Oracle ODBC driver, which cannot be given a TCPS wallet here. Use an address with "
           "PROTOCOL=TCP, or an SSH tunnel.")};
}

void OracleConnectionWindowController::connectingChanged(bool connecting)
{
    // While Connect tries the details the server stays as tried; a connection string keeps it disabled.
    lineEdit(FormKey::host)->setEnabled(!connecting && m_connectionString.isEmpty());
}

#include "moc_OracleConnectionWindowController.cpp"
