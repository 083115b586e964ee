// The connect flow of the connection window: from a chosen entry to an open
// client in the pool and its details in the connected-details slot.
#include "ConnectionWindow/MorrowConnectionWindowController.h"

#include "ConnectionWindow/MorrowConnectingWindowController.h"
#include "ConnectionWindow/QBPasswordRequiredWindowController.h"
#include "ConnectionWindow/QBRequireFileAccessViewController.h"
#include "ConnectionWindow/QBSpinningIndicator.h"
#include "Dialogs/AlertBlocks.h"
#include "Dialogs/QBDialogProvider.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Connections/MorrowConnectionGroupHelper.h>
#include <MorrowCore/Connections/MorrowConnectionPersistance.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/QBBookmarkedURL.h>
#include <MorrowHelpers/Connections/QBSecurityBookmarkHelper.h>
#include <QBCore/Concurrency/QBDispatchGroup.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Concurrency/QBMinimumDelay.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Timing/MachTimer.h>

#include <QFileInfo>
#include <QToolButton>

#include <atomic>
#include <unistd.h>

namespace {

QString clientClassName(const std::shared_ptr<MorrowDatabaseClient>& client)
{
    QString name;
    if (client && client->dbc())
        name = client->dbc()->databaseClientClass().className;
    return name.isEmpty() ? QStringLiteral("Unknown class") : name;
}

QString displayName(const MorrowConnectionModel& model)
{
    const QString alias = model.alias().value_or(QString());
    return alias.isEmpty() ? model.serverHost() : alias;
}

// A client may wait for its server while it disconnects: never on the main thread.
void disconnectInBackground(const std::shared_ptr<MorrowDatabaseClient>& client)
{
    if (!client)
        return;
    QBDispatch::globalQueue()->async([client] { client->disconnect(); });
}

QString helpAddress()
{
    return QStringLiteral("https://github.com/morrow-bench/morrow-bench/wiki/ORA-21561");
}

} // namespace

void MorrowConnectionWindowController::logConnectionError(const QBError& error, const QVariantMap&)
{
    if (error.localizedDescription().contains(QStringLiteral("Access denied for user")))
        return;
    // Codes only: a description may quote the server, the user or the host.
    QBLogHelper::sharedInstance().logEvent(
        QStringLiteral("ConnectFailed"),
        QVariantMap{{QStringLiteral("Reason"), QStringLiteral("%1:%2").arg(error.domain()).arg(error.code())}});
}

QString MorrowConnectionWindowController::connectErrorInformativeText(const QString& description, bool* offerHelp)
{
    QString text = description;
    *offerHelp = description.contains(QStringLiteral("ORA-21561"));
    if (*offerHelp)
        text += QStringLiteral("\r\n\r\nMorrow has a solution for this issue. Click `get help` for details.");
    return text;
}

void MorrowConnectionWindowController::connectToRecentConnectionById(const QString& connectionId)
{
    if (!indexPathForConnectionId(connectionId).isValid())
        return;
    const MorrowConnectionModelPtr model = connectionModelFromId(connectionId);
    // Connecting contacts the host: it no longer waits to be selected.
    if (!model->isSampleConnection() && model->looksUpWhenSelected()) {
        setLookedUp({connectionId}, true);
        model->setLooksUpWhenSelected(false);
    }
    const auto connection = model->recentConnection();
    if (!QBPasswordRequiredWindowController::asksForPassword(*connection)) {
        QBLog(QStringLiteral("connectToRecentConnectionById (not requesting password)"));
        doConnect(model, model->password());
        return;
    }
    QBLog(QStringLiteral("connectToRecentConnectionById %1 (requesting password)").arg(connectionId));
    QPointer<MorrowConnectionWindowController> self(this);
    QBPasswordRequiredWindowController::askForPassword(this, connection, [self, model](const std::optional<QString>& typed) {
        if (self && typed)
            self->doConnect(model, *typed);
    });
}

void MorrowConnectionWindowController::doConnect(const MorrowConnectionModelPtr& model, const std::optional<QString>& password)
{
    QBLog(QStringLiteral("doConnect: %1 (detected port: %2 specified port: %3)")
              .arg(model->serverHost().isEmpty() ? QStringLiteral("Unknown host") : model->serverHost())
              .arg(model->detectedPort())
              .arg(model->userSpecifiedPort()));
    if (isConnecting()) {
        QBLog(QStringLiteral("doConnect already connecting. Not trying again."));
        return;
    }
    const SQLRecentConnectionPointer recent = recentConnectionFromModel(model);
    if (!recent) {
        QBAlertBlocks::showSheetModalForWindow(this, QStringLiteral("Connection Error"),
                                               QStringLiteral("Unable to find connection details for '%1'.").arg(displayName(*model)),
                                               QBAlert::Style::Warning, QString(), {QStringLiteral("OK")}, nullptr, nullptr);
        return;
    }
    if (recent->isFileBasedConnection()) {
        QBLog(QStringLiteral("doConnect - going to use doConnectToFile."));
        doConnectToFile(model, password);
        return;
    }

    // Shared by the cancel handler and the completion, both on the main
    // thread; the connecting thread reads it to drop a late client.
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    QPointer<MorrowConnectionWindowController> self(this);
    auto* sheet = new MorrowConnectingWindowController(model, [self, cancelled] {
        if (!self || cancelled->load())
            return;
        cancelled->store(true);
        if (self->m_connectingWindowController)
            self->m_connectingWindowController->endSheetWithReturnCode(QBModalResponseOK);
        self->m_connectionGroup->leave();
        self->updateProgressState();
        self->updateButtonStates();
    });
    m_connectingWindowController = sheet;
    sheet->beginCenterWindow(this, [sheet](int) { sheet->deleteLater(); });

    auto delay = std::make_shared<QBMinimumDelay>(m_minimumConnectDelay);
    m_connectionGroup->enter();
    m_refreshButton->setHidden(true);
    m_progressIndicator->startAnimation();
    updateServersDisplay();
    updateButtonStates();

    const std::shared_ptr<MorrowDBC> details = recent->createDatabaseConnectionDetails();
    details->setPassword(password.value_or(QString()));
    QBLog(QStringLiteral("doConnect calling getHost:andPort:forServer:userSpecifiedPort:"));
    QString host;
    quint64 port = 0;
    details->getHost(&host, &port, model->serverHost(), model->userSpecifiedPort());
    // Only the port is taken: the details keep the host the connection gave them.
    details->setPort(port);
    if (model->isSampleConnection())
        details->setIsSampleDBC(true);
    setDBC(details);
    const auto sshDelegate = sshDelegateForDBC(details);

    QBDispatch::globalQueue()->async([self, details, sshDelegate, delay, cancelled] {
        const QString originalHost = details->host();
        QBLog(QStringLiteral("doConnect self->internalDatabaseConnectionDetails createNewClient"));
        std::shared_ptr<MorrowDatabaseClient> client = details->createNewClient();
        const MachTimer timer = MachTimer::startTimer();
        QBLog(QStringLiteral("doConnect calling databaseClient->connect"));
        QBError error;
        if (client)
            client->connect(&error, sshDelegate);
        else
            error = QBError::withDescription(QStringLiteral("MorrowConnectionWindowController"), 0,
                                             QStringLiteral("The connection type cannot make a client."));
        QBLog(QStringLiteral("doConnect databaseClient->connect finished"));
        QBLogHelper::sharedInstance().logEvent(QStringLiteral("NewConnectionWindow"),
                                               QVariantMap{{QStringLiteral("ConnectTime"), timer.elapsedSeconds()}});
        std::shared_ptr<MorrowDBC> connected = client && client->dbc() ? client->dbc()->copyWithZone() : details->copyWithZone();
        connected->setHost(originalHost);
        if (!error.isNull() && client && sshDelegate->checkFileAccessError(error, connected)) {
            error = QBError();
            client->connect(&error, sshDelegate);
        }
        if (!error.isNull() && error.localizedDescription().contains(QStringLiteral("Datastream processing out of sync"))) {
            QVariantMap info = error.userInfo();
            error = QBError::withDescription(error.domain(), error.code(),
                                             QStringLiteral("%1. (Is this a Microsoft SQL Server?)").arg(error.localizedDescription()),
                                             info);
        }
        delay->waitIfNeeded();
        // Cancelled meanwhile: the client is closed here, not handed on.
        if (cancelled->load() && client) {
            client->disconnect();
            client.reset();
        }
        // self is only tested on the main thread.
        fc_executeOnMainThread([self, error, client, connected, cancelled] {
            if (!self)
                return;
            if (!cancelled->load() && error.isNull())
                self->setDBC(connected);
            self->finishConnect(error, client, std::shared_ptr<bool>(new bool(cancelled->load())));
        });
    });
}

void MorrowConnectionWindowController::finishConnect(const QBError& error, const std::shared_ptr<MorrowDatabaseClient>& client,
                                                     const std::shared_ptr<bool>& cancelled)
{
    if (*cancelled) {
        QBLog(QStringLiteral("doConnect was cancelled."));
        disconnectInBackground(client);
        return;
    }
    if (m_connectingWindowController)
        m_connectingWindowController->endSheetWithReturnCode(QBModalResponseOK);
    m_connectionGroup->leave();
    updateProgressState();
    updateButtonStates();
    const QString className = clientClassName(client);
    if (!error.isNull()) {
        disconnectInBackground(client);
        QBLog(QStringLiteral("Failed to connect with error: %1").arg(error.localizedDescription()));
        QBLogHelper::sharedInstance().logLogin(className, false, QVariant());
        logConnectionError(error, {});
        QBLog(QStringLiteral("Clearing internal database connection details."));
        setDBC(nullptr);
        if (!windowHasClosed())
            showConnectError(error);
        return;
    }
    const std::shared_ptr<MorrowDBC> connected = dbc() ? dbc()->copyWithZone() : nullptr;
    setConnectedToDBC(connected);
    MorrowDatabaseConnectionPool::addConnectionToPool(client);
    QBLog(QStringLiteral("doConnect connect1 class: %1, dbc: %2")
              .arg(className, connected && !connected->connectionId().isEmpty() ? connected->connectionId() : QStringLiteral("<nil>")));
    QBLogHelper::sharedInstance().logEvent(QStringLiteral("Connect"), QVariantMap{{QStringLiteral("Class"), className}});
    QBLogHelper::sharedInstance().logLogin(className, true, connected ? QVariant(connected->connectedWithDetails()) : QVariant());
    endSheetWithReturnCode(QBModalResponseOK);
}

void MorrowConnectionWindowController::showConnectError(const QBError& error)
{
    bool offerHelp = false;
    const QString text = connectErrorInformativeText(error.localizedDescription(), &offerHelp);
    if (!offerHelp) {
        QBAlertBlocks::showSheetModalForWindow(this, QStringLiteral("Connection failed."), text, QBAlert::Style::Warning,
                                               QString(), {}, nullptr, nullptr);
        return;
    }
    QBAlertBlocks::showSheetModalForWindow(this, QStringLiteral("Connection failed."), text, QBAlert::Style::Warning, QString(),
                                           {QStringLiteral("Close"), QStringLiteral("Get help")},
                                           [this](int index) {
                                               if (index == 1)
                                                   openSetting(QStringLiteral(".oracleHelpURL"), helpAddress());
                                           },
                                           nullptr);
}

void MorrowConnectionWindowController::doConnectToFile(const MorrowConnectionModelPtr& model, const std::optional<QString>& password)
{
    const SQLRecentConnectionPointer recent = recentConnectionFromModel(model);
    if (!recent)
        return;
    const QUrl url = recent->localFileURL().value_or(QUrl());
    const QString path = url.toLocalFile();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        promptToLocateFileForConnectionModel(model, password);
        return;
    }
    const QByteArray encoded = QFile::encodeName(path);
    bool readable = ::access(encoded.constData(), R_OK) == 0;
    const bool writable = ::access(encoded.constData(), W_OK) == 0;
    if (!readable && !writable) {
        if (const auto bookmark = QBSecurityBookmarkHelper::loadBookmarkForURL(url))
            readable = ::access(QFile::encodeName(bookmark->resolvedURL().toLocalFile()).constData(), R_OK) == 0;
    }
    QPointer<MorrowConnectionWindowController> self(this);
    if (!readable) {
        QBOpenPanelOptions options;
        options.directory = QFileInfo(path).absolutePath();
        options.canChooseDirectories = true;
        options.accessoryView = new QBRequireFileAccessViewController;
        QBDialogProvider::shared().beginOpenPanel(this, options, [self, model, password](const QStringList& paths) {
            if (!self || paths.isEmpty())
                return;
            const QUrl chosen = QUrl::fromLocalFile(paths.first());
            QBError bookmarkError;
            if (!QBSecurityBookmarkHelper::saveBookmark(chosen, &bookmarkError))
                QBLog(QStringLiteral("doConnectToFile - the access could not be kept: %1").arg(bookmarkError.localizedDescription()));
            self->doConnectToFile(model, password);
        });
        return;
    }
    const std::shared_ptr<MorrowDBC> details = recent->createDatabaseConnectionDetails();
    setDBC(details);
    // A local file opens at once: no sheet, no group, no delay.
    std::shared_ptr<MorrowDatabaseClient> client = details->createNewClient();
    QBError error;
    if (client)
        client->connect(&error, nullptr);
    else
        error = QBError::withDescription(QStringLiteral("MorrowConnectionWindowController"), 0,
                                         QStringLiteral("The connection type cannot make a client."));
    const QString className = clientClassName(client);
    if (!error.isNull()) {
        if (client)
            client->disconnect();
        QBLog(QStringLiteral("Failed doConnectToFile with error: %1").arg(error.localizedDescription()));
        QBLogHelper::sharedInstance().logLogin(className, false, QVariant());
        logConnectionError(error, {});
        QBLog(QStringLiteral("Clearing internal database connection details."));
        setDBC(nullptr);
        if (!windowHasClosed())
            QBAlertBlocks::showSheetModalForWindow(this, QStringLiteral("Connection failed."), error.localizedDescription(),
                                                   QBAlert::Style::Warning, QString(), {}, nullptr, nullptr);
        return;
    }
    const std::shared_ptr<MorrowDBC> connected = client->dbc() ? client->dbc()->copyWithZone() : details->copyWithZone();
    setConnectedToDBC(connected);
    MorrowDatabaseConnectionPool::addConnectionToPool(client);
    QBLog(QStringLiteral("doConnectToFile success"));
    QBLogHelper::sharedInstance().logEvent(QStringLiteral("Connect"), QVariantMap{{QStringLiteral("Class"), className}});
    QBLogHelper::sharedInstance().logLogin(className, true, QVariant(connected->connectedWithDetails()));
    endSheetWithReturnCode(QBModalResponseOK);
}

void MorrowConnectionWindowController::promptToLocateFileForConnectionModel(const MorrowConnectionModelPtr& model,
                                                                            const std::optional<QString>& password)
{
    const SQLRecentConnectionPointer recent = recentConnectionFromModel(model);
    const QString fileName = recent ? recent->localFileURL().value_or(QUrl()).fileName() : QString();
    QBOpenPanelOptions options;
    options.canChooseDirectories = false;
    options.canCreateDirectories = false;
    if (!fileName.isEmpty()) {
        options.title = QStringLiteral("Locate %1").arg(fileName);
        options.message = QStringLiteral("%1 could not be found at its previous location. Choose the file on this machine.").arg(fileName);
    } else {
        options.title = QStringLiteral("Locate database file");
        options.message = QStringLiteral("This connection has no file path on this machine. Choose the database file to open.");
    }
    QPointer<MorrowConnectionWindowController> self(this);
    QBDialogProvider::shared().beginOpenPanel(this, options, [self, model, password, recent](const QStringList& paths) {
        if (!self || paths.isEmpty() || !recent)
            return;
        const QUrl chosen = QUrl::fromLocalFile(paths.first());
        recent->setLocalFileURL(chosen);
        QBSecurityBookmarkHelper::saveBookmark(chosen);
        const auto group = MorrowConnectionGroupHelper::sharedInstance().groupForConnectionId(recent->connectionId());
        QBError error;
        if (!MorrowConnectionPersistance::sharedInstance().saveConnection(recent, group, &error))
            QBAlertBlocks::showSheetModalForWindow(self, QStringLiteral("The new location could not be saved."),
                                                   error.localizedDescription(), QBAlert::Style::Warning, QString(), {},
                                                   nullptr, nullptr);
        self->updateConnections();
        self->doConnectToFile(model, password);
    });
}
