#include "ConnectionWindow/MySQLConnectionWindowController.h"

#include "ConnectionWindow/MySQLConnectionAdvancedWindowController.h"
#include "ConnectionWindow/MySQLConnectionFields.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowHelpers/Connections/QBSecurityBookmarkHelper.h>
#include <MorrowMySQLCore/Connection/MySQLRecentConnection.h>
#include <QBCore/Platform/QBError.h>

#include <QUrl>

MySQLConnectionWindowController::MySQLConnectionWindowController(QWidget* parent)
    : MorrowServerConnectionForm(MySQLConnectionFields::fieldList(), parent)
{
    addAccessoryButton(tr("Advanced..."), [this] { onAdvancedPreferences(); });
    setDatabaseLister(
        [](MorrowDatabaseClient& client, QBError* error) {
            QStringList names;
            if (std::shared_ptr<DatabaseResultSet> rows = client.executeQuery(QStringLiteral("SHOW DATABASES"), error)) {
                while (rows->next(error))
                    names.append(rows->stringForColumnIndex(0).value_or(QString()));
            }
            return names;
        },
        true,
        {MorrowConnectionFieldKey::host, MorrowConnectionFieldKey::port, MorrowConnectionFieldKey::user,
         MorrowConnectionFieldKey::password});
}

MySQLConnectionWindowController::~MySQLConnectionWindowController() = default;

void MySQLConnectionWindowController::onAdvancedPreferences()
{
    showSheet<MySQLConnectionWindowController, MySQLConnectionAdvancedWindowController>(
        this, m_advancedWindowController,
        new MySQLConnectionAdvancedWindowController(m_sessionPreferences, m_authenticationMethod, this),
        [](MySQLConnectionWindowController& self, MySQLConnectionAdvancedWindowController& sheet) {
            self.m_sessionPreferences = sheet.sessionPreferences();
            self.m_authenticationMethod = sheet.authenticationMethod();
        });
}

void MySQLConnectionWindowController::writeExtraValues(QVariantMap& dictionary) const
{
    if (m_sessionPreferences)
        dictionary.insert(MySQLRecentConnection::sessionPreferencesKey,
                          MySQLSessionPreferences::dictionaryForSessionPreferences(*m_sessionPreferences));
    else
        dictionary.remove(MySQLRecentConnection::sessionPreferencesKey);
    dictionary.insert(MySQLRecentConnection::authenticationMethodKey, m_authenticationMethod);

    // The files the form names are read now, through bookmarks kept for
    // them, so the connection works where the files cannot be reached.
    const QVariant stored = dictionary.value(MySQLRecentConnection::sslDetailsKey);
    if (stored.typeId() != QMetaType::QVariantMap)
        return;
    MySQLSSLDetails ssl = MySQLSSLDetails::SSLDetailsFromDictionary(stored.toMap());
    // A file still named keeps its copy when it cannot be read now; another file starts without one.
    const auto* initial = dynamic_cast<const MySQLRecentConnection*>(initialRecentConnection().get());
    const MySQLSSLDetails old = initial && initial->sslDetails() ? *initial->sslDetails() : MySQLSSLDetails();
    const auto take = [](const QString& path, QByteArray& data, const QString& oldPath, const QByteArray& oldData) {
        data = path == oldPath ? oldData : QByteArray();
        if (!path.isEmpty())
            QBSecurityBookmarkHelper::saveBookmark(QUrl::fromLocalFile(path));
    };
    take(ssl.sslClientKeyFilePath, ssl.sslClientKeyData, old.sslClientKeyFilePath, old.sslClientKeyData);
    take(ssl.sslClientCertificateFilePath, ssl.sslClientCertificateData, old.sslClientCertificateFilePath,
         old.sslClientCertificateData);
    take(ssl.sslCACertificateFilePath, ssl.sslCACertificateData, old.sslCACertificateFilePath, old.sslCACertificateData);
    ssl.loadDataFromFiles(true);
    dictionary.insert(MySQLRecentConnection::sslDetailsKey, MySQLSSLDetails::dictionaryForSSLDetails(ssl));
}

void MySQLConnectionWindowController::readExtraValues(const SQLRecentConnection& connection)
{
    const auto* mysql = dynamic_cast<const MySQLRecentConnection*>(&connection);
    if (!mysql)
        return;
    m_sessionPreferences = mysql->mySQLSessionPreferences();
    m_authenticationMethod = mysql->authenticationMethod();
}

#include "moc_MySQLConnectionWindowController.cpp"
