#include "ConnectionWindow/MySQLConnectionWindowController.h"

#include "ConnectionWindow/MySQLConnectionAdvancedWindowController.h"
#include "ConnectionWindow/MySQLConnectionFields.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowHelpers/Connections/QBSecurityBookmarkHelper.h>
#include <MorrowMySQLCore/Connection/MySQLRecentConnection.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>

#include <QAction>
#include <QCompleter>
#include <QLineEdit>
#include <QStringListModel>
#include <QStyle>
#include <QUrl>

namespace {

const QString kDatabaseKey = MorrowConnectionFieldKey::database;

} // namespace

MySQLConnectionWindowController::MySQLConnectionWindowController(QWidget* parent)
    : MorrowServerConnectionForm(MySQLConnectionFields::fieldList(), parent)
{
    addAccessoryButton(tr("Advanced..."), [this] { onAdvancedPreferences(); });
    QLineEdit* database = lineEdit(kDatabaseKey);
    m_databaseModel = new QStringListModel(this);
    m_databaseCompleter = new QCompleter(m_databaseModel, this);
    m_databaseCompleter->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_databaseCompleter->setCaseSensitivity(Qt::CaseInsensitive);
    database->setCompleter(m_databaseCompleter);
    QAction* list = database->addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    list->setToolTip(tr("Databases on the server"));
    connect(list, &QAction::triggered, this, &MySQLConnectionWindowController::onDatabasePopUp);
    m_databaseWarning = database->addAction(style()->standardIcon(QStyle::SP_MessageBoxWarning), QLineEdit::TrailingPosition);
    m_databaseWarning->setVisible(false);
    // The list belongs to the server and login it was fetched with.
    for (const QString& key : {MorrowConnectionFieldKey::host, MorrowConnectionFieldKey::port, MorrowConnectionFieldKey::user,
                               MorrowConnectionFieldKey::password}) {
        if (QLineEdit* edit = lineEdit(key))
            connect(edit, &QLineEdit::textChanged, m_databaseModel, [model = m_databaseModel] { model->setStringList({}); });
    }
}

MySQLConnectionWindowController::~MySQLConnectionWindowController() = default;

QStringList MySQLConnectionWindowController::databaseItems() const
{
    return m_databaseModel->stringList();
}

void MySQLConnectionWindowController::onDatabasePopUp()
{
    if (!m_databaseModel->stringList().isEmpty()) {
        showDatabases();
        return;
    }
    if (m_databasesRequested)
        return;
    const std::shared_ptr<MorrowDBC> details = connectionDetailsForCurrentState();
    if (!details || details->host().isEmpty() || details->username().isEmpty() || details->password().isEmpty())
        return;
    m_databasesRequested = true;
    m_listingDatabases = true;
    m_databaseWarning->setVisible(false);
    const QPointer<QObject> context(this);
    QBDispatch::globalQueue()->async([details, context] {
        QStringList names;
        QBError error;
        std::shared_ptr<MorrowDatabaseClient> client = details->createNewClient();
        // No SSH delegate: an unknown or changed host key fails the listing.
        if (client && client->connect(&error)) {
            if (std::shared_ptr<DatabaseResultSet> rows = client->executeQuery(QStringLiteral("SHOW DATABASES"), &error)) {
                while (rows->next(&error))
                    names.append(rows->stringForColumnIndex(0).value_or(QString()));
            }
        } else if (error.isNull()) {
            error = QBError::withDescription(QStringLiteral("MySQL"), 0, QStringLiteral("The server could not be reached."));
        }
        if (client)
            client->disconnect();
        client.reset();
        fc_executeOnMainThread(context, [context, names, error] {
            auto* self = static_cast<MySQLConnectionWindowController*>(context.data());
            self->m_listingDatabases = false;
            if (!error.isNull()) {
                QBLog(QStringLiteral("Setting tooltip to be: %1").arg(error.localizedDescription()));
                self->m_databaseWarning->setToolTip(error.localizedDescription());
                self->m_databaseWarning->setVisible(true);
                return;
            }
            self->m_databaseModel->setStringList(names);
            self->showDatabases();
        });
    });
}

void MySQLConnectionWindowController::showDatabases()
{
    QLineEdit* database = lineEdit(kDatabaseKey);
    if (!database->isVisible())
        return;
    m_databaseCompleter->setCompletionPrefix(QString());
    m_databaseCompleter->complete();
}

void MySQLConnectionWindowController::onAdvancedPreferences()
{
    if (m_advancedWindowController)
        m_advancedWindowController->deleteLater();
    auto* sheet = new MySQLConnectionAdvancedWindowController(m_sessionPreferences, m_authenticationMethod, this);
    m_advancedWindowController = sheet;
    QPointer<MySQLConnectionWindowController> self(this);
    QPointer<MySQLConnectionAdvancedWindowController> guard(sheet);
    sheet->beginSheetModalForWindow(this, [self, guard](int code) {
        if (!self || !guard || code != QBModalResponseOK)
            return;
        self->m_sessionPreferences = guard->sessionPreferences();
        self->m_authenticationMethod = guard->authenticationMethod();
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
