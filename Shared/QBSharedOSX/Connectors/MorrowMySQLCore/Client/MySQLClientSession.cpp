// The session's set-up once the server accepted a connection: an expired
// password, the default database, the version, comments, the time zone and
// the TLS mode that worked.
#include "Client/MySQLClient.h"

#include "Connection/MySQLDatabaseConnectionDetails.h"
#include "Version/MySQLVersionHelper.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClientDelegate.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>

#include <mysql.h>

// Runs the set-up steps in a fixed order on the session just opened. The password check comes
// first because an expired session refuses ordinary statements, and later steps send some. A false
// return, with the error filled in, comes from the password check or from selecting the default
// database; the version, comments and time zone steps return nothing and cannot stop the
// connection.
bool MySQLClient::handlePostConnect(const std::shared_ptr<MorrowDatabaseClientDelegate>& delegate, qint64 sslEnforceMode,
                                    QBError* error)
{
    if (!checkForExpiredPassword(delegate, error))
        return false;
    const auto details = mysqlDbc();
    const QString database = details->database();
    // With no default database configured the session starts without one, and statements have to
    // qualify their names.
    if (!database.isEmpty()) {
        const QByteArray name = database.toUtf8();
        if (mysql_select_db(m_mysql, name.constData()) != 0) {
            QBSetError(error, lastError());
            return false;
        }
    }
    updateVersion();
    updateCommentsEnabled();
    setSessionTimeZone();
    // Reached after the steps that can fail, so a refused connection leaves the stored mode as it
    // was.
    details->specifiedMySQLSSLEnforceMode()->setMySQLSSLEnforceMode(sslEnforceMode);
    return true;
}

// Sends a harmless statement and looks at the error code alone. Any outcome but 1820 returns true,
// even another error, so this check does not judge other faults of the connection. On 1820 it asks
// the delegate for a new password, sets it on the server and then stores it in the connection
// details.
bool MySQLClient::checkForExpiredPassword(const std::shared_ptr<MorrowDatabaseClientDelegate>& delegate, QBError* error)
{
    QBError probe;
    executeNonQuery(QStringLiteral("SELECT 1"), &probe);
    if (probe.isNull() || probe.code() != 1820)
        return true;
    bool cancelled = false;
    const std::optional<QString> answer = delegate ? delegate->databaseClientRequestNewPassword(*this, &cancelled)
                                                   : std::nullopt;
    // Without a delegate the answer is nullopt, so an expired password then ends the connection
    // attempt just as a cancelled or empty answer does.
    if (cancelled || !answer || answer->isEmpty()) {
        QBSetError(error, QBError::withDescription(QStringLiteral("MySQL"), 0,
                                                   QStringLiteral("An new password must be set before a connection can be made.")));
        return false;
    }
    // The library escapes for the connection's character set. MySQL takes
    // the CURRENT_USER() form of ALTER USER; MariaDB's expired session takes
    // only SET PASSWORD.
    const QByteArray password = answer->toUtf8();
    // In the worst case each byte becomes two, and the library adds a closing NUL. For "it's" the
    // buffer has 4 * 2 + 1 = 9 bytes, the library writes it\'s and returns 5, and the truncation
    // drops the rest.
    QByteArray escaped(password.size() * 2 + 1, '\0');
    const unsigned long length = mysql_real_escape_string(m_mysql, escaped.data(), password.constData(),
                                                          (unsigned long)password.size());
    escaped.truncate(qsizetype(length));
    const QString literal = QString::fromUtf8(escaped);
    QBError changeError;
    executeNonQuery(QStringLiteral("ALTER USER CURRENT_USER() IDENTIFIED BY '%1'").arg(literal), &changeError);
    // A further 1820 means the session did not accept this form, so the other is tried. Any other
    // error, such as a password the server's policy rejects, is final. The error is cleared first
    // so that the second attempt alone decides.
    if (changeError.code() == 1820) {
        changeError = QBError();
        executeNonQuery(QStringLiteral("SET PASSWORD = PASSWORD('%1')").arg(literal), &changeError);
    }
    if (!changeError.isNull()) {
        QBSetError(error, changeError);
        return false;
    }
    const auto details = mysqlDbc();
    // The details take the new password once the server has it; storing it earlier would leave a
    // wrong one behind after a refusal.
    details->setPassword(*answer);
    const QString connectionId = details->connectionId();
    const QString newPassword = *answer;
    // The lambda holds copies of both strings, so it does not depend on this client or its details
    // still existing when it runs.
    fc_executeOnMainThread([connectionId, newPassword] { MorrowDBC::postPasswordChangedNotification(connectionId, newPassword); });
    return true;
}

void MySQLClient::updateVersion()
{
    const auto details = mysqlDbc();
    auto& versions = MySQLVersionHelper::sharedInstance();
    const QString identifier = details->connectionId();
    const QString cached = versions.versionForIdentifier(identifier).value_or(QString());
    // A stored "Unknown" does not count as cached, so the next connection asks again.
    if (!cached.isEmpty() && !versions.needsUpdateForIdentifier(identifier) && cached != QStringLiteral("Unknown"))
        return;
    const char* info = mysql_get_server_info(m_mysql);
    QString version = info && *info ? QString::fromUtf8(info) : QStringLiteral("Unknown");
    if (version == QStringLiteral("Unknown")) {
        if (const auto query = details->queryLoader()->queryByTitle(QStringLiteral("Get_Version"))) {
            QBError ignored;
            if (const auto cursor = executeQuery(*query, &ignored)) {
                // With several rows the last one wins, and a NULL value keeps the version found so
                // far.
                while (cursor->next(&ignored))
                    version = cursor->stringForColumnIndex(0).value_or(version);
            }
        }
        if (!version.isEmpty() && version != QStringLiteral("Unknown")) {
            QBLog(QStringLiteral("Mysql (%1) connected. version %2").arg(details->description(), version));
            if (!details->isSampleDBC())
                QBLogHelper::sharedInstance().logEvent(QStringLiteral("DatabaseConnected"),
                                                       QVariantMap{{QStringLiteral("Type"), QStringLiteral("MySQL")},
                                                                   {QStringLiteral("Version"), version}});
        }
    }
    versions.setVersion(version, identifier);
}

bool MySQLClient::sessionHasNoBackslashEscapes()
{
    // The server reports its sql_mode's NO_BACKSLASH_ESCAPES in the status of every answer.
    unsigned int status = 0;
    // Reads what the library kept from the last answer, without a round trip. Without a
    // connection, or when the status cannot be read, backslashes are taken to escape.
    if (!m_mysql || mariadb_get_infov(m_mysql, MARIADB_CONNECTION_SERVER_STATUS, &status) != 0)
        return false;
    return (status & SERVER_STATUS_NO_BACKSLASH_ESCAPES) != 0;
}

MorrowSessionTransaction MySQLClient::sessionTransaction()
{
    // The server reports it in the status of every answer too.
    std::lock_guard lock(m_mutex);
    // The lock covers the checks and the read together, so the handle and the flags belong to the
    // same state. None is also the answer for a closed session or an unreadable status.
    unsigned int status = 0;
    if (!m_mysql || m_hasDisconnected || !m_sessionOpen
        || mariadb_get_infov(m_mysql, MARIADB_CONNECTION_SERVER_STATUS, &status) != 0)
        return MorrowSessionTransaction::None;
    return (status & SERVER_STATUS_IN_TRANS) != 0 ? MorrowSessionTransaction::Open : MorrowSessionTransaction::None;
}

void MySQLClient::setSessionTimeZone()
{
    // No preference leaves the session in the server's own time zone.
    const auto preferences = mysqlDbc()->mySQLSessionPreferences();
    if (!preferences || preferences->timezone.isEmpty())
        return;
    // Fixed as an offset now: a later change of daylight-saving time does
    // not move the session.
    const QString offset = MySQLSessionPreferences::offsetTextForZone(preferences->timezone);
    QBError error;
    executeNonQuery(QStringLiteral("SET time_zone = '%1'").arg(offset), &error);
    // A refused time zone is logged and the connection goes on with the zone it had.
    if (!error.isNull())
        QBLog(QStringLiteral("MySQLClient - Error setting timezone: %1").arg(error.logSummary()));
}
