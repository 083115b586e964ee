/*
 * Adds to the shared server form the values that only PostgreSQL connections have: session
 * parameters, schema grouping, SSL details and a connection string. Each sheet starts from copies
 * of these members, and its callback copies the results back. writeExtraValues and readExtraValues
 * carry the same members to and from a saved connection. Text in the host field is split into the
 * other fields, and a connection string fills and disables them; both write the host field, so
 * they share a flag that stops the split from starting again.
 */
#include "ConnectionWindow/PostgresConnectionWindowController.h"

#include "ConnectionWindow/PostgresConnectionAdvancedWindowController.h"
#include "ConnectionWindow/PostgresConnectionFields.h"
#include "ConnectionWindow/PostgresSSLConfigurationWindowController.h"
#include "ConnectionWindow/PostgresConnectionStringWindowController.h"
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowDatabaseEntry.h>
#include <MorrowPostgresCore/Client/PostgresDatabaseClient.h>
#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/Connection/PostgresRecentConnection.h>
#include <QBCore/Platform/QBError.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace FormKey = MorrowConnectionFieldKey;

PostgresConnectionWindowController::PostgresConnectionWindowController(QWidget* parent)
    : MorrowServerConnectionForm(PostgresConnectionFields::fieldList(), parent)
{
    addAccessoryButton(tr("Advanced..."), [this] { onAdvancedPreferences(); });
    addAccessoryButton(tr("SSL..."), [this] { onSSLConfiguration(); });
    addAccessoryButton(tr("Connection String..."), [this] { onUserSpecifiedConnectionString(); });
    m_connectionStringLabel = new QLabel(tr("Connecting with your own connection string."), this);
    m_connectionStringLabel->setForegroundRole(QPalette::PlaceholderText);
    m_connectionStringLabel->setVisible(false);
    addFormRow(QString(), m_connectionStringLabel);
    // Seven buttons in a row, none cut.
    setMinimumWidth(760);
    setDatabaseLister(
        [](MorrowDatabaseClient& client, QBError* error) {
            // A listing without a result gives an empty list of names; the error pointer goes to
            // the client's call.
            QStringList names;
            for (const MorrowDatabaseEntry& entry : client.listDatabases(error).value_or(QList<MorrowDatabaseEntry>()))
                names.append(entry.databaseName);
            return names;
        },
        false, {FormKey::alias, FormKey::port, FormKey::user, FormKey::password});
    // textChanged also fires for setText, not just for typing, so any code that fills the host
    // field gets here too.
    connect(lineEdit(FormKey::host), &QLineEdit::textChanged, this, &PostgresConnectionWindowController::splitHostText);
}

PostgresConnectionWindowController::~PostgresConnectionWindowController() = default;

void PostgresConnectionWindowController::splitHostText(const QString& text)
{
    // Set while this class itself writes the fields. Writing the host would otherwise call this
    // method again from inside fill.
    if (m_splittingHost)
        return;
    QString host;
    QString user;
    QString password;
    QString database;
    qint64 port = 0;
    if (!PostgresDatabaseClient::splitPostgresConnectionString(text, &host, &port, &user, &password, &database))
        return;
    // A pasted address fills the fields; a plain host name stays as it is.
    m_splittingHost = true;
    // Parts the address leaves empty do not erase what the user has already entered, and equal
    // text is not set again.
    const auto fill = [this](const QString& key, const QString& value) {
        QLineEdit* edit = lineEdit(key);
        if (edit && !value.isEmpty() && edit->text() != value)
            edit->setText(value);
    };
    fill(FormKey::host, host);
    fill(FormKey::user, user);
    fill(FormKey::password, password);
    fill(FormKey::database, database);
    // A port of 0 means the address gave none, and the port field keeps its text.
    if (port > 0)
        fill(FormKey::port, QString::number(port));
    m_splittingHost = false;
}

void PostgresConnectionWindowController::setUserSpecifiedConnectionString(const QString& text)
{
    // Stored first, because the update reads the member and not the argument.
    m_connectionString = text;
    updateUIForConnectionString();
}

void PostgresConnectionWindowController::updateUIForConnectionString()
{
    const bool inUse = !m_connectionString.isEmpty();
    setFormRowVisible(m_connectionStringLabel, inUse);
    QWidget* controls[] = {lineEdit(FormKey::host), lineEdit(FormKey::port),     lineEdit(FormKey::user),
                           lineEdit(FormKey::password), checkBox(FormKey::rememberPassword), lineEdit(FormKey::database)};
    // The fields are locked while the string is in use, since edits there would have no effect on
    // it. The form may lack one of these controls, hence the check.
    for (QWidget* control : controls) {
        if (control)
            control->setEnabled(!inUse);
    }
    // Turning the string off only unlocks the fields; they keep the parts last shown in them.
    if (!inUse)
        return;
    QString host;
    QString user;
    QString password;
    QString database;
    qint64 port = 0;
    // Unlike splitHostText, this overwrites the fields even with empty parts, so a part missing
    // from the string shows as blank and not as a leftover from before.
    PostgresDatabaseClient::splitPostgresConnectionString(m_connectionString, &host, &port, &user, &password, &database);
    // A string without a port shows the default one, so the field does not read 0.
    if (port == 0)
        port = qint64(PostgresDatabaseConnectionDetails().defaultPort());
    // Setting the host would otherwise run splitHostText on it in the middle of this update.
    m_splittingHost = true;
    lineEdit(FormKey::host)->setText(host);
    lineEdit(FormKey::user)->setText(user);
    lineEdit(FormKey::password)->setText(password);
    lineEdit(FormKey::port)->setText(QString::number(port));
    lineEdit(FormKey::database)->setText(database);
    m_splittingHost = false;
}

void PostgresConnectionWindowController::onAdvancedPreferences()
{
    showSheet<PostgresConnectionWindowController, PostgresConnectionAdvancedWindowController>(
        this, m_advancedWindowController,
        new PostgresConnectionAdvancedWindowController(m_schemaGroupingType, m_sessionParameters, this),
        [](PostgresConnectionWindowController& self, PostgresConnectionAdvancedWindowController& sheet) {
            // The sheet edited its own copy, so the window's values change here and not while the
            // user is choosing.
            self.m_sessionParameters = sheet.sessionParameters();
            self.m_schemaGroupingType = sheet.schemaGroupingType();
        });
}

void PostgresConnectionWindowController::onSSLConfiguration()
{
    showSheet<PostgresConnectionWindowController, PostgresSSLConfigurationWindowController>(
        this, m_sslWindowController, new PostgresSSLConfigurationWindowController(m_sslDetails, this),
        [](PostgresConnectionWindowController& self, PostgresSSLConfigurationWindowController& sheet) {
            // Stays without a value if the sheet was opened without settings and has not been
            // accepted.
            self.m_sslDetails = sheet.sslDetails();
        });
}

void PostgresConnectionWindowController::onUserSpecifiedConnectionString()
{
    showSheet<PostgresConnectionWindowController, PostgresConnectionStringWindowController>(
        this, m_connectionStringWindowController,
        new PostgresConnectionStringWindowController(m_connectionString, this),
        [](PostgresConnectionWindowController& self, PostgresConnectionStringWindowController& sheet) {
            // Goes through the setter so that the label, the locked fields and their texts follow
            // the new string.
            self.setUserSpecifiedConnectionString(sheet.userSpecifiedConnectionString());
        });
}

void PostgresConnectionWindowController::writeExtraValues(QVariantMap& dictionary) const
{
    // An empty map is passed on as an invalid QVariant, not as a map with no entries. The SSL
    // details and the connection string below do the same when unset.
    MorrowConnectionFieldList::setValueForKey(dictionary, SQLRecentConnectionKey::connectionSessionParameters,
                                              m_sessionParameters.isEmpty() ? QVariant() : QVariant(m_sessionParameters));
    // Written even when it is 0, unlike the optional values around it.
    dictionary.insert(PostgresRecentConnection::schemaGroupingTypeKey, m_schemaGroupingType);
    MorrowConnectionFieldList::setValueForKey(
        dictionary, PostgresRecentConnection::sslDetailsKey,
        m_sslDetails ? QVariant(PostgresSSLDetails::dictionaryForSSLDetails(*m_sslDetails)) : QVariant());
    // Derived from the string itself, so the flag and the text cannot disagree: an empty string
    // gives false.
    dictionary.insert(PostgresRecentConnection::useConnectionStringKey, !m_connectionString.isEmpty());
    MorrowConnectionFieldList::setValueForKey(dictionary, PostgresRecentConnection::connectionStringKey,
                                              m_connectionString.isEmpty() ? QVariant() : QVariant(m_connectionString));
}

void PostgresConnectionWindowController::readExtraValues(const SQLRecentConnection& connection)
{
    // A connection of another class leaves the extra values and the fields untouched.
    const auto* postgres = dynamic_cast<const PostgresRecentConnection*>(&connection);
    if (!postgres)
        return;
    m_sessionParameters = postgres->connectionSessionParameters();
    m_schemaGroupingType = postgres->schemaGroupingType();
    m_sslDetails = postgres->sslDetails();
    m_connectionString = postgres->userSpecifiedConnectionString().value_or(QString());
    // Needed for a connection without a string as well: it hides the label and unlocks the fields
    // that an earlier one may have locked.
    updateUIForConnectionString();
}

#include "moc_PostgresConnectionWindowController.cpp"
