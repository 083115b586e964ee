#include "ConnectionWindow/MSSQLConnectionWindowController.h"

#include "ConnectionWindow/MSSQLConnectionFields.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowMSSQLCore/Connection/MSSQLRecentConnection.h>
#include <MorrowMSSQLCore/Queries/MSSQLSystemDatabaseQueries.h>
#include <QBCore/Platform/QBError.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace {

namespace FormKey = MorrowConnectionFieldKey;

QStringList mssqlDatabaseNames(MorrowDatabaseClient& client, QBError* error)
{
    QStringList names;
    const std::optional<QString> query = MSSQLSystemDatabaseQueries(nullptr).queryByTitle(QStringLiteral("General_ListDatabases"));
    if (!query)
        return names;
    if (const std::shared_ptr<DatabaseResultSet> rows = client.executeQuery(*query, error)) {
        while (rows->next(error))
            names.append(rows->stringForColumnIndex(0).value_or(QString()));
    }
    return names;
}

} // namespace

MSSQLConnectionWindowController::MSSQLConnectionWindowController(QWidget* parent)
    : MorrowServerConnectionForm(MSSQLConnectionFields::fieldList(), parent)
{
    addAccessoryButton(tr("Advanced..."), [this] { onAdvancedPreferences(); });
    // The browser button sits beside the server text it fills.
    m_browseButton = new QPushButton(tr("Browse..."), this);
    m_browseButton->setAutoDefault(false);
    m_browseButton->setToolTip(tr("SQL Servers on the local network"));
    connect(m_browseButton, &QPushButton::clicked, this, &MSSQLConnectionWindowController::onBrowse);
    addFieldAccessory(FormKey::host, m_browseButton);
    setDatabaseLister(&mssqlDatabaseNames, true,
                      {FormKey::alias, FormKey::host, FormKey::port, FormKey::user, FormKey::password});
    connect(comboBox(MSSQLRecentConnection::authenticationTypeKey), &QComboBox::currentIndexChanged, this,
            &MSSQLConnectionWindowController::updateLoginPlaceholder);
    updateLoginPlaceholder();
}

MSSQLConnectionWindowController::~MSSQLConnectionWindowController() = default;

void MSSQLConnectionWindowController::updateLoginPlaceholder()
{
    const QComboBox* login = comboBox(MSSQLRecentConnection::authenticationTypeKey);
    lineEdit(FormKey::user)->setPlaceholderText(login && login->currentIndex() > 0 ? QStringLiteral("domain\\username")
                                                                                     : QStringLiteral("username"));
}

MSSQLAdvancedOptions MSSQLConnectionWindowController::advancedOptions() const
{
    MSSQLAdvancedOptions options = m_advanced;
    options.readOnlyIntent = checkBox(FormKey::readOnly)->isChecked();
    return options;
}

void MSSQLConnectionWindowController::takeAdvancedOptions(const MSSQLAdvancedOptions& options)
{
    m_advanced = options;
    checkBox(FormKey::readOnly)->setChecked(options.readOnlyIntent);
}

void MSSQLConnectionWindowController::onAdvancedPreferences()
{
    showSheet<MSSQLConnectionWindowController, MSSQLConnectionAdvancedWindowController>(
        this, m_advancedWindowController, new MSSQLConnectionAdvancedWindowController(advancedOptions(), this),
        [](MSSQLConnectionWindowController& self, MSSQLConnectionAdvancedWindowController& sheet) {
            self.takeAdvancedOptions(sheet.options());
        });
}

void MSSQLConnectionWindowController::onBrowse()
{
    showSheet<MSSQLConnectionWindowController, MSSQLBrowseServersWindowController>(
        this, m_browseServersWindowController, new MSSQLBrowseServersWindowController(this),
        [](MSSQLConnectionWindowController& self, MSSQLBrowseServersWindowController& sheet) {
            if (const std::optional<QString> server = sheet.currentConnectionString())
                self.takeBrowsedServer(*server);
        });
}

void MSSQLConnectionWindowController::takeBrowsedServer(const QString& server)
{
    // Another server: the login and database typed for the last one do not apply.
    lineEdit(FormKey::host)->setText(server);
    for (const QString& key : {FormKey::user, FormKey::password, FormKey::database})
        lineEdit(key)->clear();
    lineEdit(FormKey::user)->setFocus();
}

QStringList MSSQLConnectionWindowController::saveWarnings() const
{
    if (!sshTunnelModel())
        return {};
    const QString server = lineEdit(FormKey::host)->text().trimmed();
    const bool namesInstance = server.contains(u'\\');
    static const QRegularExpression portSuffix(QStringLiteral("[,:]\\s*[0-9]+"));
    const bool hasPort = server.contains(portSuffix) || !lineEdit(FormKey::port)->text().trimmed().isEmpty();
    if (namesInstance && !hasPort)
        return {instanceWithoutPortWarning};
    return {};
}

void MSSQLConnectionWindowController::writeExtraValues(QVariantMap& dictionary) const
{
    dictionary.insert(MSSQLRecentConnection::enableSystemDatabasesKey, m_advanced.enableSystemDatabases ? 1 : 0);
    dictionary.insert(MSSQLRecentConnection::hideDatabasesKey, !m_advanced.showDatabasesWithNoUserPermissions);
    dictionary.insert(MSSQLRecentConnection::encryptionLevelKey, m_advanced.encryptionLevel);
    dictionary.insert(MSSQLRecentConnection::enableTLSv1Key, m_advanced.enableTLSv1);
    MorrowConnectionFieldList::setValueForKey(dictionary, MSSQLRecentConnection::useNTLMv2Key,
                                              m_advanced.useNTLMv2 ? QVariant(*m_advanced.useNTLMv2) : QVariant());
    MorrowConnectionFieldList::setValueForKey(dictionary, MSSQLRecentConnection::tdsVersionKey,
                                              m_advanced.tdsVersion ? QVariant(*m_advanced.tdsVersion) : QVariant());
}

void MSSQLConnectionWindowController::readExtraValues(const SQLRecentConnection& connection)
{
    const auto* mssql = dynamic_cast<const MSSQLRecentConnection*>(&connection);
    if (!mssql)
        return;
    m_advanced.enableSystemDatabases = mssql->enableSystemDatabases() != 0;
    m_advanced.readOnlyIntent = mssql->readOnly();
    m_advanced.encryptionLevel = mssql->encryptionLevel();
    m_advanced.useNTLMv2 = mssql->useNTLMv2();
    m_advanced.enableTLSv1 = mssql->enableTLSv1();
    m_advanced.tdsVersion = mssql->tdsVersion();
    m_advanced.showDatabasesWithNoUserPermissions = !mssql->hideDatabasesUserCannotAccess();
    updateLoginPlaceholder();
}

#include "moc_MSSQLConnectionWindowController.cpp"
