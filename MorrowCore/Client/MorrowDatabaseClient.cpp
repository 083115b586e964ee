#include "MorrowDatabaseClient.h"

#include "Client/DatabaseResultSet.h"
#include "Client/MorrowDBC.h"
#include <QBCore/Utilities/QBMustBeOverridden.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Network/QBHostCache.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>
#include "SSH/MorrowSSHTunnelModel.h"
#include <QBCore/SSH/QBChilkatSSHTunnelHelper.h>
#include <QBCore/SSH/QBSSHTunnelPool.h>
#include <QBCore/Timing/MachTimer.h>


MorrowDatabaseClientClass MorrowDatabaseClientClass::base()
{
    return {QStringLiteral("MorrowDatabaseClient"), &MorrowDatabaseClient::reportError,
            &MorrowDatabaseClient::replaceNewlineWithSQL};
}

MorrowDatabaseClient::MorrowDatabaseClient() = default;

MorrowDatabaseClient::MorrowDatabaseClient(std::shared_ptr<MorrowDBC> dbc) : m_dbc(std::move(dbc)) {}

MorrowDatabaseClient::~MorrowDatabaseClient() = default;

void MorrowDatabaseClient::reportError(const QBError& error, const QVariantMap& details)
{
    QBLogHelper::sharedInstance().logError(error, details);
}

QString MorrowDatabaseClient::replaceNewlineWithSQL(const QString& text)
{
    return text;
}

bool MorrowDatabaseClient::shouldReconnectFromError(const QBError& error)
{
    if (error.isNull())
        return false;
    static const QStringList lostConnectionTexts = {
        QStringLiteral("Write to the server failed"),
        QStringLiteral("Read from the server failed"),
        QStringLiteral("another command is already in progress"),
        QStringLiteral("server closed the connection unexpectedly"),
        // libpq over TLS, and libpq asked to send on a connection already lost.
        QStringLiteral("SSL connection has been closed unexpectedly"),
        QStringLiteral("no connection to the server"),
        QStringLiteral("Lost connection to MySQL"),
        // A TLS session whose server went away (OpenSSL 3's words).
        QStringLiteral("unexpected eof while reading"),
        // MySQL's idle time-out and MariaDB's KILL of the session itself.
        QStringLiteral("MySQL server has gone away"),
        QStringLiteral("Connection was killed"),
        QStringLiteral("Request returned as being unsuccessful"),
        QStringLiteral("not connected to ORACLE"),
        QStringLiteral("end-of-file on communication channel"),
        // FreeTDS: the server closed the socket, or the handle is dead since.
        QStringLiteral("Unexpected EOF from the server"),
        QStringLiteral("DBPROCESS is dead"),
    };
    // Only a description the error really carries counts, not a generic one.
    const QString description = error.userInfo().value(QBLocalizedDescriptionKey).toString();
    for (const QString& text : lostConnectionTexts) {
        if (description.contains(text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString MorrowDatabaseClient::clientUUID() const
{
    std::lock_guard lock(m_mutex);
    return m_clientUUID;
}

void MorrowDatabaseClient::setClientUUID(const QString& value)
{
    std::lock_guard lock(m_mutex);
    m_clientUUID = value;
}

std::shared_ptr<MorrowDBC> MorrowDatabaseClient::dbc() const
{
    std::lock_guard lock(m_mutex);
    return m_dbc;
}

void MorrowDatabaseClient::setDbc(const std::shared_ptr<MorrowDBC>& value)
{
    std::lock_guard lock(m_mutex);
    m_dbc = value;
}

QStringList MorrowDatabaseClient::defaultSchemas() const
{
    std::lock_guard lock(m_mutex);
    return m_defaultSchemas;
}

void MorrowDatabaseClient::setDefaultSchemas(const QStringList& value)
{
    std::lock_guard lock(m_mutex);
    m_defaultSchemas = value;
}

void MorrowDatabaseClient::prepareForPool(const std::shared_ptr<MorrowDBC>&, bool) {}

void MorrowDatabaseClient::prepareForQueryExecution(const MorrowQueryExecutionSettings&, QBError*) {}

bool MorrowDatabaseClient::cancelCurrentQuery(QBError*)
{
    QB_MUST_BE_OVERRIDDEN("cancelCurrentQuery:");
}

bool MorrowDatabaseClient::hasBeenCancelled()
{
    return false;
}

QBError MorrowDatabaseClient::lastError()
{
    QB_MUST_BE_OVERRIDDEN("lastError");
}

bool MorrowDatabaseClient::beginTransaction(QBError*)
{
    QB_MUST_BE_OVERRIDDEN("beginTransaction:");
}

bool MorrowDatabaseClient::commitTransaction(QBError*)
{
    QB_MUST_BE_OVERRIDDEN("commitTransaction:");
}

bool MorrowDatabaseClient::rollbackTransaction(QBError*)
{
    QB_MUST_BE_OVERRIDDEN("rollbackTransaction:");
}

std::optional<QStringList> MorrowDatabaseClient::sessionTablePath(const QString&, QBError*)
{
    return std::nullopt;
}

bool MorrowDatabaseClient::setSavepoint(const QString& name, QBError* error)
{
    return executeNonQuery(QStringLiteral("SAVEPOINT ") + name, error);
}

bool MorrowDatabaseClient::rollbackToSavepoint(const QString& name, QBError* error)
{
    return executeNonQuery(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name, error);
}

bool MorrowDatabaseClient::releaseSavepoint(const QString& name, QBError* error)
{
    return executeNonQuery(QStringLiteral("RELEASE SAVEPOINT ") + name, error);
}

std::shared_ptr<DatabaseResultSet> MorrowDatabaseClient::executeQuery(const QString&, QBError*)
{
    QB_MUST_BE_OVERRIDDEN("executeQuery:error:");
}

std::shared_ptr<DatabaseResultSet> MorrowDatabaseClient::executeQuery(const QString&, const QVariantMap&, QBError*)
{
    QB_MUST_BE_OVERRIDDEN("executeQuery:withParameterDictionary:error:");
}

bool MorrowDatabaseClient::executeNonQuery(const QString&, QBError*)
{
    QB_MUST_BE_OVERRIDDEN("executeNonQuery:error:");
}

bool MorrowDatabaseClient::executeNonQuery(const QString&, const QVariantMap&, QBError*)
{
    QB_MUST_BE_OVERRIDDEN("executeNonQuery:withParameterDictionary:error:");
}

bool MorrowDatabaseClient::executeQueryDetails(const MorrowQueryDetailsList&, std::shared_ptr<QBDatabaseResultSetHelper>&,
                                               const QVariantMap&, const MorrowRunCallbacks&, QBError*)
{
    QB_MUST_BE_OVERRIDDEN("executeQueryDetails:withResultSet:withParameterDictionary:withBlock:newResultsBlock:"
                          "newMessagesBlock:error:");
}

bool MorrowDatabaseClient::executeQueryDetails(const MorrowQueryDetailsList& queryDetails,
                                               std::shared_ptr<QBDatabaseResultSetHelper>& resultSet,
                                               const MorrowRunCallbacks& callbacks, QBError* error)
{
    return executeQueryDetails(queryDetails, resultSet, QVariantMap(), callbacks, error);
}

bool MorrowDatabaseClient::performQueryBlock(const MorrowPoolBlock& block, QBError* error)
{
    block(shared_from_this(), error);
    return !(error && !error->isNull());
}

std::optional<bool> MorrowDatabaseClient::copyQueryAsCSV(const QString&, const CSVCopyFormat&, const CSVColumnsBlock&,
                                                         const CSVLinesBlock&, QBError*)
{
    return std::nullopt;
}

QString MorrowDatabaseClient::queryForCopyDataFromTablePath(const QStringList& sourcePath, const QStringList& targetPath,
                                                            const QStringList& columnNames)
{
    const auto escaper = dbc()->escaper();
    const QString target = escaper->escapeObjectPath(targetPath);
    const QString source = escaper->escapeObjectPath(sourcePath);
    // Named columns: "SELECT *" would pair them by position, and a target
    // whose columns differ in order or number would get the wrong values.
    if (!columnNames.isEmpty()) {
        QStringList names;
        for (const QString& name : columnNames)
            names.append(escaper->escapeObject(name));
        const QString list = names.join(QStringLiteral(", "));
        return QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(target, list, source);
    }
    return QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(target, source);
}

bool MorrowDatabaseClient::finishDuplicatedTable(const QStringList&, const QStringList&, QBError*)
{
    return true;
}

std::shared_ptr<QBChilkatSSHTunnelHelper>
MorrowDatabaseClient::initializeSSH(const std::shared_ptr<QBChilkatSSHTunnelDelegate>& delegate, bool allowSSHPool,
                                    QBError* error)
{
    const MachTimer timer = MachTimer::startTimer();
    const std::shared_ptr<MorrowDBC> details = dbc();
    const std::shared_ptr<MorrowSSHTunnelModel> model = details->sshTunnelModel();
    const std::weak_ptr<QBChilkatSSHTunnelDelegate> weakDelegate = delegate;

    const QBSSHTunnelPool::Initializer initializer = [&](QBChilkatSSHTunnelHelper& tunnel, QBError* tunnelError) {
        tunnel.setRepresentedObject(std::weak_ptr<void>(details));
        const QString sshHost = model->sshHost().value_or(QString());
        tunnel.setSshHostName(QBHostCache::sharedInstance().cachedIPAddressForHost(sshHost));
        tunnel.setSshKnownHostName(sshHost);
        tunnel.setSshUsername(model->sshUsername().value_or(QString()));
        tunnel.setSshPassword(model->sshPassword().value_or(QString()));
        tunnel.setSshRememberPassword(model->rememberPassword());
        tunnel.setSshPort(quint64(qMax<qint64>(0, model->sshPort())));
        tunnel.setSshPrivateKeyPath(model->sshPrivateKeyPath().value_or(QString()));
        tunnel.setSshPrivateKeyData(model->sshPrivateKeyData());
        tunnel.setSshPrivateKeyPassword(model->sshPrivateKeyPassword().value_or(QString()));
        tunnel.setSshUncommonOptions(model->sshUncommonOptions().value_or(QString()));
        tunnel.setTunnelDelegate(weakDelegate);

        QString forwardHost;
        quint64 forwardPort = 0;
        details->getHost(&forwardHost, &forwardPort, details->host(), details->port());
        tunnel.setForwardToHost(forwardHost);
        tunnel.setForwardToPort(forwardPort);
        if (tunnel.forwardToPort() == 0)
            tunnel.setForwardToPort(details->defaultPort());

        const MachTimer connectTimer = MachTimer::startTimer();
        if (tunnel.connect()) {
            QBLog(QStringLiteral("SSH tunnel open. Waiting for local connection."));
            return true;
        }
        QBError failure = tunnel.error();
        QBLog(QStringLiteral("SSH tunnel failed after %1 seconds with error: %2")
                  .arg(QString::asprintf("%0.2f", connectTimer.elapsedSeconds()), failure.localizedDescription()));
        if (failure.isNull())
            failure = QBError::withDescription(QBApplicationIdentifier, 0,
                                               QStringLiteral("(SSH) Failed to initialize ssh tunneling."));
        QBSetError(tunnelError, failure);
        return false;
    };

    // The tunnel pool keys tunnels by the details' description, an opaque key.
    // A slot of our own, so that a failed tunnel is never taken for a good
    // one when the caller passed no error out-parameter.
    QBError setupError;
    std::shared_ptr<QBChilkatSSHTunnelHelper> tunnel;
    if (!model) {
        setupError = QBError::withDescription(QBApplicationIdentifier, 0,
                                              QStringLiteral("(SSH) Failed to initialize ssh tunneling."));
    } else if (allowSSHPool) {
        tunnel = QBSSHTunnelPool::tunnelHelperForIdentifier(details->description(), initializer, &setupError);
    } else {
        tunnel = QBSSHTunnelPool::tunnelHelperWithoutPool(initializer, &setupError);
    }
    if (!setupError.isNull())
        QBSetError(error, setupError);

    if (!tunnel) {
        QBLog(QStringLiteral("initializeSSH no resultTunnel."));
    } else {
        if (!tunnel->isAccepting())
            QBLog(QStringLiteral("Not accepting"));
        if (!tunnel->isConnected())
            QBLog(QStringLiteral("Not connected"));
        tunnel->setTunnelDelegate(weakDelegate);
    }
    QBLog(QStringLiteral("initializeSSH (%1) took %2 seconds.")
              .arg(allowSSHPool ? QStringLiteral("allow pool") : QStringLiteral("no pool"),
                   QString::asprintf("%0.2f", timer.elapsedSeconds())));
    return setupError.isNull() ? tunnel : nullptr;
}

void MorrowDatabaseClient::endQueryBlock() {}

void MorrowDatabaseClient::performKeepAliveTask() {}
