/*
 * Builds the MongoDB connection form from a field list and keeps a read-only connection string in
 * step with it. fieldList adapts the shared server defaults, and the constructor hands the result
 * to the base form, adds the preview row and connects the input widgets to updateConnectionString.
 * That method asks the form for connection details of its current state and has the core turn them
 * into text, so the preview comes from the same details as the connection.
 */
#include "ConnectionWindow/MongoDBConnectionWindowController.h"

#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowDatabaseEntry.h>
#include <MorrowMongoDBCore/Client/NewMongoDBClient.h>
#include <MorrowMongoDBCore/Connection/MongoDBDatabaseConnectionDetails.h>
#include <MorrowMongoDBCore/Connection/MongoDBRecentConnection.h>
#include <QBSharedOSX/ConnectionWindow/MorrowDatabaseListField.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace MongoDBConnectionFields {

// Starts from the shared server fields with MongoDB's default port, then changes only what
// differs. The inserted fields are placed relative to existing keys, so alias and rememberPassword
// must already be in the list.
MorrowConnectionFieldList fieldList()
{
    namespace Key = MorrowConnectionFieldKey;
    MorrowConnectionFieldList list = MorrowConnectionFieldList::serverDefaults(MongoDBDatabaseConnectionDetails().defaultPort());
    list.title = QStringLiteral("MongoDB Connection");
    list.errorDomain = QStringLiteral("MongoDB");
    list.temporaryIdPrefix = QStringLiteral("mongodb");
    list.recentConnectionClass = MongoDBRecentConnection::recentConnectionClassReference();
    // The details carry no TLS files: the form's section would not reach the driver.
    list.tls.shown = false;
    // The choice stores a boolean under useSVRKey: false for Standard, true for SRV.
    MorrowConnectionField serverType{MongoDBRecentConnection::useSVRKey, QStringLiteral("Type:"), QString(),
                                     MorrowConnectionFieldKind::Choice, false};
    serverType.choices = {{QStringLiteral("Standard"), false}, {QStringLiteral("SRV"), true}};
    list.insertFieldAfter(Key::alias, serverType);
    list.insertFieldAfter(Key::rememberPassword, {MongoDBRecentConnection::authenticationSourceKey, QStringLiteral("Auth source:"),
                                                  QStringLiteral("Optional"), MorrowConnectionFieldKind::Text});
    list.tunnelTLSNote = QStringLiteral(
        "An SRV connection keeps TLS through the SSH tunnel, where the server's certificate is checked against "
        "127.0.0.1, not the server's own name: the driver cannot be told that name. A certificate that does not name "
        "127.0.0.1 fails the check.");
    return list;
}

} // namespace MongoDBConnectionFields

// The preview field has to exist before the signals are connected and before the first update,
// since updateConnectionString writes to it without a null check.
MongoDBConnectionWindowController::MongoDBConnectionWindowController(QWidget* parent)
    : MorrowServerConnectionForm(MongoDBConnectionFields::fieldList(), parent)
{
    namespace Key = MorrowConnectionFieldKey;
    m_connectionStringField = new QLineEdit(this);
    m_connectionStringField->setObjectName(QStringLiteral("connectionString"));
    m_connectionStringField->setReadOnly(true);
    addFormRow(tr("Connection string:"), m_connectionStringField);
    setDatabaseLister(
        [](MorrowDatabaseClient& client, QBError* error) {
            // A failed listing yields no names; the reason reaches the form through error.
            QStringList names;
            for (const MorrowDatabaseEntry& entry : client.listDatabases(error).value_or(QList<MorrowDatabaseEntry>()))
                names.append(entry.databaseName);
            return names;
        },
        false,
        {Key::alias, Key::host, Key::port, Key::user, Key::password, MongoDBRecentConnection::authenticationSourceKey});
    // A MongoDB server can run without authentication, so a missing user must not hold back the
    // listing.
    databaseListField()->setNeedsUser(false);
    databaseListField()->setSorted(false);
    // Every change of any field shows at once in the preview.
    for (const MorrowConnectionField& field : fieldList().fields) {
        // The widget's class decides which signal reports a change. A field whose widget is none
        // of the three kinds, or that has no widget, is passed over, because qobject_cast gives
        // null for both.
        QWidget* widget = fieldWidget(field.key);
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            connect(edit, &QLineEdit::textChanged, this, &MongoDBConnectionWindowController::updateConnectionString);
        else if (auto* box = qobject_cast<QCheckBox*>(widget))
            connect(box, &QCheckBox::toggled, this, &MongoDBConnectionWindowController::updateConnectionString);
        else if (auto* combo = qobject_cast<QComboBox*>(widget))
            connect(combo, &QComboBox::currentIndexChanged, this, &MongoDBConnectionWindowController::updateConnectionString);
    }
    if (sshToggle())
        connect(sshToggle(), &QCheckBox::toggled, this, &MongoDBConnectionWindowController::updateConnectionString);
    // Fills the preview from the initial values, for which no change signal has reached it.
    updateConnectionString();
}

MongoDBConnectionWindowController::~MongoDBConnectionWindowController() = default;

QComboBox* MongoDBConnectionWindowController::serverTypeComboBox() const
{
    return comboBox(MongoDBRecentConnection::useSVRKey);
}

// The base form takes over the values first, so that the preview reads the new ones. The explicit
// update also covers widgets whose value stays the same and which therefore send no signal.
void MongoDBConnectionWindowController::setRecentConnection(const SQLRecentConnectionPointer& recentConnection)
{
    MorrowServerConnectionForm::setRecentConnection(recentConnection);
    updateConnectionString();
}

// Details of another class, or none, empty the preview just as a blank host does; a host of spaces
// counts as blank.
void MongoDBConnectionWindowController::updateConnectionString()
{
    const auto details = std::dynamic_pointer_cast<MongoDBDatabaseConnectionDetails>(connectionDetailsForCurrentState());
    // The core's preview masks the password, so neither the field nor its tool tip holds it.
    // Without a host there is no address to show ("mongodb://:27017/" is none).
    const QString text = details && !details->host().trimmed().isEmpty()
                             ? NewMongoDBClient::connectionStringForDBC(*details)
                             : QString();
    m_connectionStringField->setText(text);
    // setText leaves the cursor at the end, which would scroll a long string to its tail. Position
    // 0 keeps the scheme and host in view, and the tool tip shows the rest.
    m_connectionStringField->setCursorPosition(0);
    m_connectionStringField->setToolTip(text);
}

#include "moc_MongoDBConnectionWindowController.cpp"
