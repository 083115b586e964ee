// Connecting: one attempt per TLS mode and authentication method, with the
// fallbacks, and the connection's state.
#include "Client/MySQLClient.h"

#include "Client/MySQLTLSFile.h"
#include "Connection/MySQLDatabaseConnectionDetails.h"

#include <MorrowCore/Client/MorrowDatabaseClientDelegate.h>
#include <MorrowHelpers/Connections/QBBookmarkedURL.h>
#include <MorrowHelpers/Connections/QBSecurityBookmarkHelper.h>
#include <QBCore/Extensions/StringIPHelper.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Network/QBHostCache.h>
#include <QBCore/QBCoreConstants.h>
#include <QBCore/SSH/QBChilkatSSHTunnelHelper.h>

#include <QFileInfo>
#include <QHash>

#include <array>
#include <chrono>
#include <thread>

#include <mysql.h>
#include <errmsg.h>

namespace {

// A bit of the tried set: the one further attempt an unnamed refusal gets.
constexpr qint64 accessDeniedRetried = qint64(1) << 32;

// Domain of the errors raised by this client itself and of the scrubbed report of a failed
// connect. What the library or the server reports comes from lastError, under "MySQL" and with its
// own number.
QString connectionFailedDomain()
{
    return QBApplicationIdentifier + QStringLiteral(".mysql.connectionFailed");
}

// Code 0 keeps these failures from matching CR_SSL_CONNECTION_ERROR in openSession, so neither the
// plain retry nor the certificate advice follows them.
QBError setUpError(const QString& description)
{
    return QBError::withDescription(connectionFailedDomain(), 0, description);
}

// One lock for the whole process, shared by all clients. isConnected calls lastError while it
// holds m_mutex, so the order is m_mutex first and this one second; lastError must not take
// m_mutex itself.
std::mutex& lastErrorMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Maps a connection id to the probe's outcome: 1 when table comments can be read, 2 when they
// cannot. 0 is not stored; it is what a lookup gives for an id that has not been probed.
struct CommentsTable {
    std::mutex mutex;
    QHash<QString, qint64> values;
};

CommentsTable& commentsTable()
{
    static CommentsTable table;
    return table;
}

bool containsText(const QString& text, const char* part)
{
    return text.contains(QLatin1String(part), Qt::CaseInsensitive);
}

// The authentication plug-ins a handle may use. Clear-text ones only where
// the password cannot be read on the way; the old scramble only when chosen.
QByteArray allowedPlugins(bool clearTextAllowed, bool oldPasswordChosen)
{
    // The result is the comma-separated list that MARIADB_OPT_RESTRICTED_AUTH expects. With both
    // arguments false it is these four names; each addition brings its own leading comma.
    QByteArray list("mysql_native_password,caching_sha2_password,sha256_password,client_ed25519");
    if (oldPasswordChosen)
        list += ",mysql_old_password";
    if (clearTextAllowed)
        list += ",mysql_clear_password,dialog";
    return list;
}

} // namespace

// One connection attempt's arguments and what it learned.
struct MySQLClient::Attempt {
    std::shared_ptr<MySQLDatabaseConnectionDetails> details;
    std::shared_ptr<MorrowDatabaseClientDelegate> delegate;
    // A method's value serves both as the choice for this attempt and as its bit in the tried set.
    qint64 usingMethod = MySQLAuthenticationMethodDefault;
    // Bits of the methods already refused, plus accessDeniedRetried. Each follow-up attempt
    // inherits the set, which is what ends the recursion in connectAttempt: a method found here is
    // not chosen as the next one.
    qint64 tried = 0;
    // openSession clears this when the details name a method, so that an explicit choice is not
    // replaced by another method.
    bool allowOtherMethods = true;
    // 1 TLS enforced, 2 not.
    qint64 sslEnforceMode = 1;
    // Worked out by openHandle from the mode and the method, and read by connectAttempt
    // afterwards, so it has no meaning before openHandle has run.
    bool tlsEnforced = false;
};

MySQLClient::MySQLClient(std::shared_ptr<MorrowDBC> dbc)
    : MorrowDatabaseClient(std::move(dbc))
{
    initializeLibrary();
}

// An idle client is closed by disconnect, and closeHandle then finds nothing. If a query or cursor
// was still counted, disconnect only cut the socket, and closeHandle frees the handle that stayed
// behind.
MySQLClient::~MySQLClient()
{
    disconnect();
    closeHandle();
}

// The library's global set-up must not run on several threads at once, and mysql_init would
// otherwise start it on first use. call_once in the constructor gets it done before a client can
// open a handle. The result is logged and does not stop the client.
void MySQLClient::initializeLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const int result = mysql_server_init(0, nullptr, nullptr);
        const bool threadSafe = mysql_thread_safe() != 0;
        QBLog(QStringLiteral("mysql_library_init result: %1. Client info: %2. Thread safe: %3.")
                  .arg(result)
                  .arg(QString::fromUtf8(mysql_get_client_info()), threadSafe ? QStringLiteral("YES") : QStringLiteral("NO")));
    });
}

MorrowDatabaseClientClass MySQLClient::clientClass()
{
    auto base = MorrowDatabaseClientClass::base();
    base.className = QStringLiteral("MySQLClient");
    base.reportError = &MySQLClient::reportError;
    return base;
}

void MySQLClient::reportError(const QBError& error, const QVariantMap& details)
{
    QBLogHelper::sharedInstance().logError(error, details);
}

MorrowFillRule MySQLClient::fillRule()
{
    return MorrowFillRule{99, 100, false};
}

// Gives null when the details are of another kind. openSession and updateCommentsEnabled use the
// result unchecked, so this client must be created with MySQL details.
std::shared_ptr<MySQLDatabaseConnectionDetails> MySQLClient::mysqlDbc() const
{
    return std::dynamic_pointer_cast<MySQLDatabaseConnectionDetails>(dbc());
}

// These texts are more than labels: openHandle passes them to the library as plug-in names, so
// their spelling must stay exact. "Default" stands for no particular plug-in, and openHandle tests
// for that word to leave the option unset.
QString MySQLClient::displayNameForMethod(qint64 method)
{
    switch (method) {
    case MySQLAuthenticationMethodCachingSHA2Password:
        return QStringLiteral("caching_sha2_password");
    case MySQLAuthenticationMethodOldPassword:
        return QStringLiteral("mysql_old_password");
    case MySQLAuthenticationMethodClearPassword:
        return QStringLiteral("mysql_clear_password");
    case MySQLAuthenticationMethodSHA256Password:
        return QStringLiteral("sha256_password");
    default:
        return QStringLiteral("Default");
    }
}

bool MySQLClient::isLocalHost(const QString& host)
{
    return host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 || host == QStringLiteral("127.0.0.1");
}

qint64 MySQLClient::commentsEnabledForConnectionId(const QString& connectionId)
{
    auto& table = commentsTable();
    std::lock_guard lock(table.mutex);
    return table.values.value(connectionId, 0);
}

// Finds out whether this connection may read table comments and records it for the id. Details
// without an id have no key in the table, and details that already know the answer are left alone.
void MySQLClient::updateCommentsEnabled()
{
    const auto details = mysqlDbc();
    const QString identifier = details->connectionId();
    if (identifier.isEmpty() || details->commentsEnabled() != 0)
        return;
    // Probed once per connection id and process, under the table's lock.
    qint64 value = 0;
    {
        auto& table = commentsTable();
        std::lock_guard lock(table.mutex);
        if (table.values.value(identifier, 0) != 0)
            return;
        QBError probe;
        // WHERE false returns no rows, so only the right to select the column is tested. The
        // table's lock is held meanwhile and is not recursive: nothing this call reaches may ask
        // commentsEnabledForConnectionId.
        executeNonQuery(QStringLiteral("SELECT table_comment FROM INFORMATION_SCHEMA.TABLES WHERE false"), &probe);
        value = probe.isNull() ? 1 : 2;
        table.values.insert(identifier, value);
    }
    // Outside the table's lock: the details take theirs before the table's.
    details->setCommentsEnabled(value);
}

// Builds an error from the handle's last result. A null handle gives a lost connection with code
// 0, and an empty message gives a null error, meaning success. The library overwrites this state
// with the next call on the handle, so it has to be read straight after the call that failed.
QBError MySQLClient::lastError(st_mysql* mysql)
{
    std::lock_guard lock(lastErrorMutex());
    if (!mysql)
        return QBError::withDescription(QStringLiteral("MySQL"), 0, QStringLiteral("Lost connection to the server."));
    const char* message = mysql_error(mysql);
    if (!message || !*message)
        return {};
    // mysql_error returns a pointer into the handle, so the text is copied before anything else is
    // done with it.
    const QByteArray bytes(message);
    QString text = QString::fromUtf8(bytes);
    // Decoding replaces invalid bytes with a substitute character, so text that was not UTF-8 does
    // not encode back to the same bytes.
    if (text.toUtf8() != bytes)
        text = QStringLiteral("Unknown error");
    text = text.trimmed();
    if (!text.endsWith(u'.'))
        text += u'.';
    const unsigned int number = mysql_errno(mysql);
    // "Lost connection" with number 2013 becomes "Lost connection. (Error #2013)". connectAttempt
    // searches for "#2013" in this text, so the format cannot change on its own.
    text += QStringLiteral(" (Error #%1)").arg(number);
    QVariantMap info;
    if (const char* state = mysql_sqlstate(mysql); state && *state)
        info.insert(QBSQLStateKey, QString::fromLatin1(state));
    return QBError::withDescription(QStringLiteral("MySQL"), qint64(number), text, info);
}

QBError MySQLClient::lastError()
{
    return lastError(m_mysql);
}

bool MySQLClient::connect(QBError* error)
{
    return connect(error, nullptr);
}

// m_sessionOpen is set only once openSession has finished, so isConnected does not report a handle
// that is still logging in. The lock is taken afterwards because openHandle and closeHandle take
// the same mutex inside.
bool MySQLClient::connect(QBError* error, const std::shared_ptr<MorrowDatabaseClientDelegate>& sshDelegate)
{
    const bool opened = openSession(error, sshDelegate);
    std::lock_guard lock(m_mutex);
    m_sessionOpen = opened;
    return opened;
}

// Opens the tunnel if there is one, picks the TLS mode, makes the main attempt and, in one narrow
// case, a plain one. If TLS itself failed and no plain attempt was made, the error is extended
// with what the user can change.
bool MySQLClient::openSession(QBError* error, const std::shared_ptr<MorrowDatabaseClientDelegate>& sshDelegate)
{
    QBError localError;
    // The caller may pass no error, but the code below decides by the error's code, so there has
    // to be one to read.
    QBError* slot = error ? error : &localError;
    const auto details = mysqlDbc();
    m_delegate = sshDelegate;
    const qint64 method = details->authenticationMethod();

    // The tunnel comes first: whether the session stays on this machine, and which host and port
    // connectAttempt uses, depend on m_sshTunnel.
    if (details->sshTunnelModel()) {
        m_sshTunnel = initializeSSH(sshDelegate, true, slot);
        if (!m_sshTunnel || !slot->isNull())
            return false;
    }

    // The user's TLS choice, and the mode a connection of these details last
    // succeeded with. A record without TLS is followed only where a plain
    // connection is allowed at all, so it never lowers a remote attempt.
    // The tunnel ends at the SSH server: from there to the database the
    // session crosses a network like any other, so it is not this machine.
    const auto ssl = details->sslDetails();
    const qint64 choice = MySQLSSLDetails::enforceChoice(ssl);
    const bool staysLocal = !m_sshTunnel && isLocalHost(details->host());
    // Mode 1 enforces TLS, 2 does not. With the preferred choice, localhost and a recorded mode 2,
    // the first attempt is already plain; the same record for a remote host leaves the mode at 1.
    qint64 mode = choice == MySQLSSLEnforceChoiceDisabled ? 2 : 1;
    const auto& recorded = details->specifiedMySQLSSLEnforceMode();
    if (mode == 1 && recorded->isSpecified() && recorded->sslEnforceMode() == 2
        && choice == MySQLSSLEnforceChoicePreferred && staysLocal)
        mode = 2;

    // Method 0 and the default value both mean that the user chose none, and only then may other
    // methods be tried. The values follow the field order of Attempt, where several neighbours are
    // plain integers: reordering the fields would mix them up without a compile error.
    Attempt attempt{details, sshDelegate, method == 0 ? MySQLAuthenticationMethodDefault : method, 0,
                    method == 0 || method == MySQLAuthenticationMethodDefault, mode};
    if (connectAttempt(attempt, slot))
        return true;
    // A plain retry after a failed TLS handshake, only where nobody else
    // can read the traffic; a refused login is not retried without TLS.
    const bool tlsFailed = slot->code() == CR_SSL_CONNECTION_ERROR;
    if (mode == 1 && choice == MySQLSSLEnforceChoicePreferred && staysLocal && tlsFailed) {
        QBError plainError;
        // The tried set starts at 0 again, because a failed handshake says nothing about the
        // methods: the login had not been sent.
        Attempt plain{details, sshDelegate, attempt.usingMethod, 0, attempt.allowOtherMethods, 2};
        const bool connected = connectAttempt(plain, &plainError);
        *slot = plainError;
        return connected;
    }
    if (tlsFailed) {
        // Nothing of the login went out: say what the user can choose, and
        // through a tunnel what the check could not see.
        QVariantMap info = slot->userInfo();
        QString text = slot->localizedDescription()
            + QStringLiteral("\n\nNo encrypted session could be set up: the server does not offer TLS, or its "
                             "certificate was not verified against the CA certificate (or the system's). Choose the CA "
                             "certificate that signed it in the TLS settings, or \"Do not encrypt\" to connect without TLS.");
        if (m_sshTunnel)
            text += QStringLiteral(" Through the SSH tunnel the certificate is checked against 127.0.0.1, the tunnel's "
                                   "end, not the server's own name, which could not be checked.");
        *slot = QBError::withDescription(slot->domain(), slot->code(), text, info);
    }
    return false;
}

// Replaces the current handle with a new one that carries the session's options. They must be set
// before mysql_real_connect, so each further connect goes through here again instead of reusing a
// handle that failed. If an option is refused, the handle stays in m_mysql and the next
// closeHandle frees it.
bool MySQLClient::openHandle(Attempt& attempt, const QString& host, QBError* error)
{
    closeHandle();
    const auto& details = attempt.details;
    MYSQL* mysql = mysql_init(nullptr);
    if (!mysql) {
        QBSetError(error, setUpError(QStringLiteral("mysql_init failed.")));
        return false;
    }
    {
        // isConnected, threadId and disconnect read the pointer under this lock, possibly from
        // other threads.
        std::lock_guard lock(m_mutex);
        m_mysql = mysql;
    }
    const auto preferences = details->mySQLSessionPreferences();
    if (preferences && preferences->compressEnabled) {
        QBLog(QStringLiteral("MySQLClient:connect - Warning compression is enabled. This can cause failed connections and slowdowns."));
        mysql_options(mysql, MYSQL_OPT_COMPRESS, nullptr);
    }
    // This only proposes a plug-in to start with. The server may ask for another one, which is why
    // the restricted list is set as well.
    if (attempt.usingMethod != MySQLAuthenticationMethodDefault && attempt.usingMethod != 0) {
        const QByteArray plugin = displayNameForMethod(attempt.usingMethod).toUtf8();
        if (plugin != "Default")
            mysql_options(mysql, MYSQL_DEFAULT_AUTH, plugin.constData());
    }
    // Clear text goes only inside TLS or to this machine. A tunnel's local
    // end is not the server: from the SSH server on, the login crosses a
    // network like any other.
    const bool staysLocal = !m_sshTunnel && isLocalHost(host);
    // Mode 1 enforces TLS for each method. In mode 2 it is still enforced for the clear-text
    // method on a remote host or through a tunnel, because the password itself would cross the
    // network.
    attempt.tlsEnforced = attempt.sslEnforceMode < 2
        || (attempt.usingMethod == MySQLAuthenticationMethodClearPassword && !staysLocal);
    // In mode 2 with the default method and a remote host both conditions are false, so the list
    // has no clear-text plug-in and a server asking for one is refused by the library.
    const QByteArray plugins = allowedPlugins(attempt.tlsEnforced || staysLocal,
                                              attempt.usingMethod == MySQLAuthenticationMethodOldPassword);
    mysql_optionsv(mysql, MARIADB_OPT_RESTRICTED_AUTH, plugins.constData());
    // Without this the library would take "localhost" to mean the Unix socket on systems that have
    // one, and the port would be ignored.
    const unsigned int protocol = MYSQL_PROTOCOL_TCP;
    mysql_options(mysql, MYSQL_OPT_PROTOCOL, &protocol);
    mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // The server lists the session under this program.
    mysql_optionsv(mysql, MYSQL_OPT_CONNECT_ATTR_ADD, "program_name", MorrowDatabaseClient::sessionProgramName);
    // A silent reconnect would give a new session without the old one's temporary tables,
    // variables and open transaction, and later statements would run in it unnoticed.
    const my_bool off = 0;
    mysql_options(mysql, MYSQL_OPT_RECONNECT, &off);

    if (attempt.tlsEnforced) {
        const my_bool on = 1;
        // A refusal ends the attempt here, since going on could produce an unencrypted session
        // where an encrypted one is required.
        if (mysql_options(mysql, MYSQL_OPT_SSL_ENFORCE, &on) != 0) {
            const QBError failure = setUpError(QStringLiteral("mysql_options MYSQL_OPT_SSL_ENFORCE:1 failed."));
            QBLog(QStringLiteral("MySQL:connect failed. %1").arg(failure.localizedDescription()));
            QBSetError(error, failure);
            return false;
        }
        // The chain (the user's CA, else the system's) and the host name.
        mysql_options(mysql, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
        if (mysql_optionsv(mysql, MARIADB_OPT_TLS_VERSION, "TLSv1.2,TLSv1.3") != 0)
            QBLog(QStringLiteral("Failed to set TLS"));
    }

    // The library counts these in seconds, so without preferences each limit is 6000 s, or 100
    // minutes. Preferences replace all three together.
    unsigned int connectTimeout = 6000, readTimeout = 6000, writeTimeout = 6000;
    if (preferences) {
        connectTimeout = unsigned(preferences->connectionTimeout);
        readTimeout = unsigned(preferences->readTimeout);
        writeTimeout = unsigned(preferences->writeTimeout);
    }
    mysql_options(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
    mysql_options(mysql, MYSQL_OPT_READ_TIMEOUT, &readTimeout);
    mysql_options(mysql, MYSQL_OPT_WRITE_TIMEOUT, &writeTimeout);
    return true;
}

bool MySQLClient::connectAttempt(Attempt& attempt, QBError* error)
{
    const auto& details = attempt.details;
    const quint64 port = details->port() != 0 ? details->port() : details->defaultPort();
    // Through a tunnel the socket goes to the tunnel's local port, and the details' host and port
    // are not used here.
    QString host = m_sshTunnel ? QStringLiteral("127.0.0.1") : details->host();
    const quint64 connectPort = m_sshTunnel ? m_sshTunnel->localPort() : port;

    if (!openHandle(attempt, host, error))
        return false;

    // TLS files: the user's file where it can be read, else a private copy
    // of the stored bytes, removed when this attempt ends.
    std::array<MySQLTLSFile, 3> copies;
    const auto ssl = details->sslDetails();
    const bool filesConfigured = ssl && ssl->isConfigured();
    if (filesConfigured) {
        QBLog(QStringLiteral("MySQL SSL details are specified."));
        // Key, certificate, CA: items, denied, paths and copies share this order, and
        // mysql_ssl_set takes its arguments in it too.
        const std::array<std::pair<QString, QByteArray>, 3> items{{{ssl->sslClientKeyFilePath, ssl->sslClientKeyData},
                                                                  {ssl->sslClientCertificateFilePath, ssl->sslClientCertificateData},
                                                                  {ssl->sslCACertificateFilePath, ssl->sslCACertificateData}}};
        const std::array<QString, 3> denied{
            QStringLiteral("File read access denied to secure SSL key file. Please re-select it via connection window."),
            QStringLiteral("File read access denied to SSL certificate file. Please re-select it via connection window."),
            QStringLiteral("File read access denied to SSL CA certificate file. Please re-select it via connection window.")};
        std::array<QByteArray, 3> paths;
        for (size_t index = 0; index < items.size(); ++index) {
            const auto& [path, data] = items[index];
            if (path.isEmpty() && data.isEmpty())
                continue;
            const auto bookmark = path.isEmpty() ? nullptr : QBSecurityBookmarkHelper::loadSecurePath(path);
            const QString resolved = bookmark ? bookmark->resolvedURL().toLocalFile() : QString();
            // A file that exists but cannot be read ends the attempt with a request to select it
            // again, even if its bytes are stored. The stored bytes are used only when the path is
            // empty or no longer leads to a file.
            if (!resolved.isEmpty() && QFileInfo::exists(resolved)) {
                if (!QFileInfo(resolved).isReadable()) {
                    QBLog(QStringLiteral("MySQLClient::connect - %1").arg(denied[index]));
                    QBSetError(error, setUpError(denied[index]));
                    closeHandle();
                    return false;
                }
                paths[index] = QFile::encodeName(resolved);
            } else if (!data.isEmpty()) {
                QBError failure;
                if (copies[index].write(data, &failure))
                    paths[index] = QFile::encodeName(copies[index].path());
                else
                    QBLog(QStringLiteral("MySQLClient:pathForSSLFilePath fileWrapperForData (%1) error: %2")
                              .arg(path, failure.localizedDescription()));
            }
        }
        // Null tells the library that a file was not given; without a CA file the system's
        // certificates are used.
        const auto pathOrNull = [](const QByteArray& path) { return path.isEmpty() ? nullptr : path.constData(); };
        if (mysql_ssl_set(m_mysql, pathOrNull(paths[0]), pathOrNull(paths[1]), pathOrNull(paths[2]), nullptr, nullptr) != 0) {
            const QBError failure = setUpError(QStringLiteral("mysql_ssl_set failed."));
            QBLog(QStringLiteral("MySQLClient:connect mysql_ssl_set failed. %1").arg(failure.localizedDescription()));
            QBSetError(error, failure);
            closeHandle();
            return false;
        }
    }
    // A cached address saves a name lookup per attempt, but a verified
    // certificate names the host as the user wrote it.
    if (!attempt.tlsEnforced && !m_sshTunnel && host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) != 0)
        host = QBHostCache::sharedInstance().cachedIPAddressForHost(host);

    const QString methodName = displayNameForMethod(attempt.usingMethod);
    const QString enforcedText = attempt.tlsEnforced ? QStringLiteral("YES") : QStringLiteral("NO");
    QBLog(QStringLiteral("MySQL going to connect with Authentication: %1, ssl enforced: %2.").arg(methodName, enforcedText));
    const auto preferences = details->mySQLSessionPreferences();
    // With this flag the server lets an account with an expired password log in, restricted until
    // it is changed, instead of refusing the connection.
    unsigned long flags = CLIENT_CAN_HANDLE_EXPIRED_PASSWORDS;
    if (preferences && preferences->compressEnabled)
        flags |= CLIENT_COMPRESS;
    // Named arrays keep the bytes alive for realConnect, which takes raw pointers and may be
    // called a second time for 127.0.0.1.
    const QByteArray hostBytes = host.toUtf8();
    const QByteArray user = details->username().toUtf8();
    const QByteArray password = details->password().toUtf8();
    // An empty host is passed as null, the library's own default. The database argument is null
    // too, so a failure here concerns the connection or the login and not a missing schema.
    const auto realConnect = [&](const QByteArray& target) {
        return mysql_real_connect(m_mysql, target.isEmpty() ? nullptr : target.constData(), user.constData(),
                                  password.constData(), nullptr, unsigned(connectPort), nullptr, flags)
            != nullptr;
    };

    // A successful login is not enough: when TLS is enforced or TLS files are configured, the
    // session must have a cipher. Configured files ask for one even in mode 2.
    const auto succeeded = [&]() {
        if (filesConfigured || attempt.tlsEnforced) {
            const char* cipher = mysql_get_ssl_cipher(m_mysql);
            if (!cipher) {
                QBLog(QStringLiteral("MySQL:connect failed. (mysql_get_ssl_cipher is NULL)."));
                QBSetError(error, setUpError(QStringLiteral("Connection succeeded but encryption (SSL) could not be established.")));
                return false;
            }
            QBLog(QStringLiteral("MySQL:connect connected with SSL. Cipher is: %1.").arg(QString::fromUtf8(cipher)));
        }
        return handlePostConnect(attempt.delegate, attempt.sslEnforceMode, error);
    };

    if (realConnect(hostBytes))
        return succeeded();

    attempt.tried |= attempt.usingMethod;
    // Read at once, since the fallbacks close this handle. The error is also kept for the end,
    // where it is reported if no fallback took over.
    const QBError err = lastError();
    QBLog(QStringLiteral("MySQL:connect mysql_real_connect failed. Authentication: %1, ssl enforced: %2.").arg(methodName, enforcedText));

    // A pooled tunnel that dropped the connection: once more through a tunnel of our own.
    if (m_sshTunnel && m_sshTunnel->isPooled() && containsText(err.localizedDescription(), "#2013")) {
        QBLog(QStringLiteral("MySQL:connect going to retry connection without ssh pool."));
        // The handle's socket runs through the old tunnel, so it is closed before m_sshTunnel is
        // replaced.
        closeHandle();
        QBError tunnelError;
        auto tunnel = initializeSSH(attempt.delegate, false, &tunnelError);
        if (!tunnel || !tunnelError.isNull()) {
            QBSetError(error, tunnelError);
            return false;
        }
        m_sshTunnel = tunnel;
        QBError retryError;
        // The retry starts from the method stored in the details, but inherits the tried set, so
        // methods already refused are not chosen again as alternatives.
        const qint64 stored = details->authenticationMethod();
        Attempt retry{details, attempt.delegate, stored == 0 ? MySQLAuthenticationMethodDefault : stored, attempt.tried,
                      true, attempt.sslEnforceMode};
        if (connectAttempt(retry, &retryError) && retryError.isNull()) {
            QBSetError(error, QBError());
            return true;
        }
        QBLog(QStringLiteral("MySQL:connect (ssh retry no pool) (%1) had error: %2").arg(methodName, retryError.localizedDescription()));
        QBSetError(error, retryError);
        return false;
    }

    // Other methods: only those the server's answer names, and for a refusal
    // naming none (1045) one further attempt, so a wrong password costs two
    // failed logins. The old scramble is never tried unless chosen.
    if (attempt.allowOtherMethods && !err.isNull()) {
        QBLog(QStringLiteral("MySQL:connect - Checking to see if we should try other methods."));
        const QString text = err.localizedDescription();
        // 0 means that the answer gave no reason to try another method; control then goes on to
        // the localhost case and the report.
        qint64 next = 0;
        if (!(attempt.tried & MySQLAuthenticationMethodCachingSHA2Password)
            && (containsText(text, "caching_sha2_password")
                || containsText(text, "Client does not support authentication protocol requested by server")))
            next = MySQLAuthenticationMethodCachingSHA2Password;
        else if (!(attempt.tried & MySQLAuthenticationMethodSHA256Password) && containsText(text, "sha256_password"))
            next = MySQLAuthenticationMethodSHA256Password;
        else if (!(attempt.tried & MySQLAuthenticationMethodClearPassword) && containsText(text, "mysql_clear_password"))
            next = MySQLAuthenticationMethodClearPassword;
        else if (!(attempt.tried & accessDeniedRetried) && err.code() == 1045
                 && !(attempt.tried & MySQLAuthenticationMethodCachingSHA2Password)) {
            // With a wrong password the first attempt gets 1045 and leads here. The second
            // inherits the bit set below, gets 1045 as well, finds no further method and returns
            // the error: two logins in all.
            next = MySQLAuthenticationMethodCachingSHA2Password;
            attempt.tried |= accessDeniedRetried;
        }
        // Once another method is tried, its outcome is final for this call. The inner call goes
        // through the remaining fallbacks and the report itself.
        if (next != 0) {
            closeHandle();
            // The new method is set on a copy, so a failed trial leaves the caller's details as
            // they were.
            auto copy = std::static_pointer_cast<MySQLDatabaseConnectionDetails>(details->copyWithZone());
            copy->setAuthenticationMethod(next);
            Attempt other{copy, attempt.delegate, next, attempt.tried, true, attempt.sslEnforceMode};
            QBError otherError;
            if (connectAttempt(other, &otherError) && otherError.isNull()) {
                QBLog(QStringLiteral("MySQL:connect success with %1").arg(displayNameForMethod(next)));
                // Kept for the next connection of these details, which then starts with the method
                // that worked. openSession sees it as a chosen method and allows no others.
                details->setAuthenticationMethod(next);
                QBSetError(error, QBError());
                return true;
            }
            QBLog(QStringLiteral("MySQL:connect (%1) had error: %2").arg(methodName, otherError.localizedDescription()));
            // After a failed clear-text try the caller gets the first refusal, which names the
            // plug-in the server asked for. The other methods report their own error.
            QBSetError(error, next == MySQLAuthenticationMethodClearPassword ? err : otherError);
            return false;
        }
    } else {
        QBLog(QStringLiteral("MySQL:connect - not going to try other authentication methods."));
    }

    // "localhost" may resolve to an address the server does not listen on.
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) {
        // No error is passed, and a failed login is only logged: the caller still gets the error
        // for the name it gave. A tunnel does not come here, as its host is already 127.0.0.1.
        if (openHandle(attempt, QStringLiteral("127.0.0.1"), nullptr)) {
            if (realConnect(QByteArrayLiteral("127.0.0.1")))
                return succeeded();
            QBLog(QStringLiteral("MySQL:connect (localhost/127.0.0.1 error is: %1").arg(lastError().localizedDescription()));
        }
    }

    QBSetError(error, err);
    const QString description = err.localizedDescription();
    // These two refusals are answers from a server that was reached, and they are returned to the
    // caller without being reported.
    if (!containsText(description, "is not allowed to connect to this") && !containsText(description, "Access denied for user")) {
        // The caller has the full text; only the report is scrubbed. For host db1, "Unknown server
        // host 'db1'. (Error #2005)" becomes "Unknown server host '<host>'. (Error #2005).
        // (Default)".
        QString scrubbed = description.trimmed();
        // Replacing an empty string would insert the marker between all characters, hence the
        // check here and for the user name.
        if (!host.isEmpty())
            scrubbed.replace(host, QStringLiteral("<host>"));
        scrubbed = QBString::stringByReplacingIPWith(scrubbed, QStringLiteral("<host>"));
        if (!details->username().isEmpty())
            scrubbed.replace(details->username(), QStringLiteral("<user>"));
        if (!scrubbed.endsWith(u'.'))
            scrubbed += QStringLiteral(". ");
        scrubbed += QStringLiteral("(%1)").arg(methodName);
        QVariantMap info = err.userInfo();
        info.insert(QBLocalizedDescriptionKey, scrubbed);
        QBLogHelper::sharedInstance().logError(QBError(connectionFailedDomain(), err.code(), info), std::nullopt);
    }
    return false;
}

// Judges by what is known locally and sends nothing to the server, so a connection that dropped
// while idle shows only after the next call on it fails. An ordinary SQL error such as 1064 does
// not count as a lost connection.
bool MySQLClient::isConnected()
{
    std::lock_guard lock(m_mutex);
    if (!m_mysql || m_hasDisconnected || !m_sessionOpen)
        return false;
    const QBError error = lastError(m_mysql);
    if (!error.isNull()
        && (error.code() == CR_SERVER_LOST || error.code() == CR_CONNECTION_ERROR
            || containsText(error.localizedDescription(), "Failed to initialize a connection with")))
        return false;
    return m_sshTunnel ? m_sshTunnel->isConnected() : true;
}

// The pointer is taken out under the lock and closed outside it, so other threads see either a
// live handle or none and do not wait for the close. Unlike disconnect it leaves m_hasDisconnected
// alone, so connecting can go on with a new handle.
void MySQLClient::closeHandle()
{
    MYSQL* mysql = nullptr;
    {
        std::lock_guard lock(m_mutex);
        std::swap(mysql, m_mysql);
    }
    if (mysql)
        mysql_close(mysql);
}

// Takes effect once; later calls return at once. An idle handle is taken out and closed here,
// while one in use stays in m_mysql and only loses its socket.
void MySQLClient::disconnect()
{
    MYSQL* mysql = nullptr;
    bool busy = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_hasDisconnected)
            return;
        m_hasDisconnected = true;
        // An open cursor counts as use even when no statement is running, because its remaining
        // rows are still read from the handle.
        busy = m_isExecutingQuery.load() || m_openCursors.load() > 0;
        if (!busy)
            std::swap(mysql, m_mysql);
        else
            mysql = m_mysql;
    }
    if (!mysql)
        return;
    QBLog(QStringLiteral("MySQLClient::disconnect entered. Is executing query: %1").arg(busy ? QStringLiteral("YES") : QStringLiteral("NO")));
    if (busy) {
        // Another thread still reads from the handle: cut the socket so its
        // read ends; the handle goes when the last cursor lets the client go.
        const int cancelResult = mariadb_cancel(mysql);
        QBLog(QStringLiteral("MySQLClient:disconnect - cancelResult is: %1").arg(cancelResult));
        return;
    }
    QBLog(QStringLiteral("MySQLClient::disconnect begin mysql_close"));
    mysql_close(mysql);
    QBLog(QStringLiteral("MySQLClient::disconnect finished mysql_close"));
}

// -1 means that there is no handle; the server's own ids are not negative.
qint64 MySQLClient::threadId()
{
    std::lock_guard lock(m_mutex);
    return m_mysql ? qint64(mysql_thread_id(m_mysql)) : -1;
}

// Clears the cancel mark, so that a client cancelled in an earlier run does not appear cancelled
// to its next user.
void MySQLClient::prepareForPool(const std::shared_ptr<MorrowDBC>& dbc, bool isUserQuery)
{
    MorrowDatabaseClient::prepareForPool(dbc, isUserQuery);
    m_isCancelled.store(false);
}

bool MySQLClient::hasBeenCancelled()
{
    return m_isCancelled.load();
}
