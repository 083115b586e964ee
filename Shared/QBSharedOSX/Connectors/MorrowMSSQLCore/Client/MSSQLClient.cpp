// Logging in, the session's set-up, FreeTDS's messages and closing.
#include "Client/MSSQLClient.h"

#include "Client/MSSQLDatabaseMessage.h"
#include "Client/MSSQLFreeTDSConfig.h"
#include "Connection/MSSQLDatabaseConnectionDetails.h"
#include "Version/MSSQLVersionCache.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClientDelegate.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <QBCore/Extensions/StringIPHelper.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Network/QBHostCache.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include <QBCore/QBCoreConstants.h>
#include <QBCore/SSH/QBChilkatSSHTunnelHelper.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <dlfcn.h>
#include <sybdb.h>

// Declared by hand with C linkage, so that the name links to FreeTDS's own symbol; the two logging
// methods below switch the dump with it.
extern "C" int tdsdump_open(const char* filename);

namespace {

// The whole text must match, including case, so a longer message that merely contains one of these
// entries is still reported. A null text is not ignored here; the caller drops it later if its
// cleaned text is empty.
bool isIgnoredDriverText(const char* text)
{
    static const char* const ignored[] = {
        "Adaptive Server connection failed",
        "General SQL Server error: Check messages from the SQL Server",
        "Illegal version level specified",
        "Max connections reached, increase value of TDS_MAX_CONN",
    };
    for (const char* entry : ignored) {
        if (text && qstrcmp(text, entry) == 0)
            return true;
    }
    return false;
}

void addThreadMessage(const MSSQLDatabaseMessage& message)
{
    // A lost connection reported after other messages says nothing new.
    if (message.msgno == 20002 && !MSSQLDatabaseMessage::threadMessages().isEmpty())
        return;
    // With an empty list even the lost-connection message is kept, so a login that fails with
    // nothing else to say still has a text.
    MSSQLDatabaseMessage::threadMessages().append(message);
}

// Collects FreeTDS's own errors in the message list that login() reads after tdsdbopen() returns.
// INT_CANCEL makes the failing library call return an error instead of ending the process or
// waiting longer.
int driverErrorHandler(DBPROCESS*, int severity, int dberr, int oserr, char* dberrstr, char*)
{
    // The interrupt check below asked to stop waiting: FreeTDS then sends the
    // attention and reads on to its acknowledgement, keeping the session.
    if (dberr == SYBETIME)
        return INT_TIMEOUT;
    if (dberr == 0 || isIgnoredDriverText(dberrstr))
        return INT_CANCEL;
    MSSQLDatabaseMessage message;
    // Type 0 marks a driver message and type 1 a server message. login() relies on the difference:
    // a type 1 message means that the server answered.
    message.type = 0;
    message.msgno = dberr;
    message.severity = severity;
    message.msgtext = MSSQLDatabaseMessage::cleanText(dberrstr);
    // The system's error number is kept because login() looks for ECONNREFUSED to tell a refused
    // port from a server that cannot be reached.
    message.osError = oserr > 0 ? oserr : 0;
    if (!message.msgtext.isEmpty())
        addThreadMessage(message);
    return INT_CANCEL;
}

// Collects what the server says, both errors and notices, in the same list as the driver's errors,
// so the order in which they arrived is preserved.
int serverMessageHandler(DBPROCESS*, DBINT msgno, int msgstate, int severity, char* msgtext, char* srvname,
                         char* procname, int line)
{
    if (msgtext && qstrcmp(msgtext, "Max connections reached, increase value of TDS_MAX_CONN") == 0)
        return 2;
    if (MSSQLDatabaseMessage::isDroppedServerMessage(msgno))
        return 0;
    MSSQLDatabaseMessage message;
    message.type = 1;
    message.msgno = msgno;
    message.msgstate = msgstate;
    message.severity = severity;
    // A line of zero or less is stored as kNoLine, since the unsigned field could not hold a
    // negative one.
    message.line = line > 0 ? quint64(line) : MSSQLDatabaseMessage::kNoLine;
    message.msgtext = MSSQLDatabaseMessage::cleanText(msgtext);
    message.srvname = QString::fromUtf8(srvname ? srvname : "");
    message.procname = QString::fromUtf8(procname ? procname : "");
    addThreadMessage(message);
    return 0;
}

// FreeTDS asks while it waits for the server; a set flag sends the attention.
int checkInterrupt(void* dbproc)
{
    // The pointer is the address of the client's m_isCancelled, stored by login() as the handle's
    // user data. Without user data the answer is 0 and the wait goes on. The flag is atomic
    // because another thread may set it during the wait.
    const auto* flag = reinterpret_cast<const std::atomic<bool>*>(dbgetuserdata(static_cast<DBPROCESS*>(dbproc)));
    return flag && flag->load() ? 1 : 0;
}

// Runs once checkInterrupt() has answered 1; INT_CANCEL tells FreeTDS to give up the wait rather
// than continue it.
int handleInterrupt(void*)
{
    return INT_CANCEL;
}

// Guards schemaCache(), which hands out a bare reference: hold this mutex for as long as the
// reference or an iterator into the hash is in use.
std::mutex& schemaCacheMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Default schemas by connection id, shared by the clients of the process, so a second connection
// with the same id can skip the query.
QHash<QString, QStringList>& schemaCache()
{
    static QHash<QString, QStringList> cache;
    return cache;
}

// Drops the last dotted part of the application identifier: "a.b.c" gives "a.b". The error domains
// below are built on it.
QString makerPrefix()
{
    return QBApplicationIdentifier.section(u'.', 0, -2);
}

// The versions from 7.4 down, or the one remembered.
QList<qint64> versionsToTry(const std::optional<qint64>& remembered)
{
    // A remembered version is tried alone, with no fallback to the others. Without one, the newest
    // version comes first, so the session gets the highest that works.
    if (remembered)
        return {*remembered};
    return {DBVERSION_74, DBVERSION_73, DBVERSION_72, DBVERSION_71};
}

QString versionName(qint64 version)
{
    switch (version) {
    case DBVERSION_74: return QStringLiteral("TDS74");
    case DBVERSION_73: return QStringLiteral("TDS73");
    case DBVERSION_72: return QStringLiteral("TDS72");
    case DBVERSION_71: return QStringLiteral("TDS71");
    default: return QStringLiteral("unknown");
    }
}

} // namespace

// What one login attempt tells connect() about whether to go on. The flags are not exclusive, and
// a failure with none of the stopping ones set lets the next protocol version be tried.
struct MSSQLClient::LoginOutcome {
    bool connected = false;
    // The server answered and refused the login: no other version helps.
    bool refused = false;
    // Nobody answers at that address: no other attempt helps.
    bool unreachable = false;
    // The name did not resolve. connect() answers with one more attempt that uses the address from
    // the host cache.
    bool unknownHost = false;
    // The server accepted the login but a set-up statement failed: the
    // session stays open and another attempt would change nothing.
    bool setUpFailed = false;
};

MSSQLClient::MSSQLClient(std::shared_ptr<MorrowDBC> dbc)
    : MorrowDatabaseClient(std::move(dbc))
{
}

// The handle must be closed before the members go, because its user data points at m_isCancelled.
// An earlier disconnect() does no harm, since a null handle is skipped.
MSSQLClient::~MSSQLClient()
{
    disconnect();
    MSSQLDatabaseMessage::threadMessages().clear();
}

// Starts from the base class's description and replaces the name and the error reporter, so errors
// reported through it pass the filter in reportError().
MorrowDatabaseClientClass MSSQLClient::clientClass()
{
    auto base = MorrowDatabaseClientClass::base();
    base.className = QStringLiteral("MSSQLClient");
    base.reportError = &MSSQLClient::reportError;
    return base;
}

void MSSQLClient::reportError(const QBError& error, const QVariantMap& details)
{
    static const char* const refusals[] = {"use the Windows Azure Management Portal", "login failed for user",
                                           "login is from an untrusted domain", "the login failed"};
    const QString text = error.localizedDescription();
    for (const char* refusal : refusals) {
        if (text.contains(QLatin1String(refusal)))
            return;
    }
    QBLogHelper::sharedInstance().logError(error, details);
}

// Safe to call before each connect: call_once runs the body a single time, and threads arriving
// meanwhile wait for it to end. The configuration is installed before dbinit(), and both handlers
// are set before the first login, so that login's messages are caught.
void MSSQLClient::initializeLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        MSSQLFreeTDSConfig::install();
        dbinit();
        dberrhandle(driverErrorHandler);
        dbmsghandle(serverMessageHandler);
        using VersionFunction = const char* (*)(const char*);
        // GnuTLS is looked up at run time, so this code needs no link to it; if the symbol is not
        // loaded, the log says "unknown".
        const auto gnutlsVersion = reinterpret_cast<VersionFunction>(dlsym(RTLD_DEFAULT, "gnutls_check_version"));
        QBLog(QStringLiteral("FreeTDS %1, GnuTLS %2")
                  .arg(QString::fromLatin1(dbversion()),
                       gnutlsVersion ? QString::fromLatin1(gnutlsVersion(nullptr)) : QStringLiteral("unknown")));
    });
}

QString MSSQLClient::freeTDSLogPath(const QString& logsDirectory)
{
    // The process id keeps two running instances from writing to one file: process 4321 gets
    // freetds.pid4321.log.
    return QDir(logsDirectory).filePath(QStringLiteral("freetds.pid%1.log").arg(QCoreApplication::applicationPid()));
}

bool MSSQLClient::enableFreeTDSLogging(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The dump holds statements and data: only the user may read it.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // The file is created and its permissions are narrowed before FreeTDS opens it, so nothing is
    // dumped into a file with wider access.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.close();
    const int result = tdsdump_open(QFile::encodeName(path).constData());
    QBLog(QStringLiteral("Open LogFile (%1) result was %2").arg(path, QString::number(result)));
    return result != 0;
}

void MSSQLClient::disableFreeTDSLogging()
{
    // FreeTDS closes its dump when given no file.
    tdsdump_open(nullptr);
}

MorrowFillRule MSSQLClient::fillRule()
{
    return {0, 100};
}

// Returns nullopt when nothing is cached for the id. The list is copied out while the lock is
// still held, so the caller's copy does not depend on later inserts.
std::optional<QStringList> MSSQLClient::defaultSchemasForConnectionId(const QString& connectionId)
{
    std::lock_guard lock(schemaCacheMutex());
    const auto found = schemaCache().constFind(connectionId);
    if (found == schemaCache().constEnd())
        return std::nullopt;
    return found.value();
}

// Under this key loadDefaultSchemas() stores the time of its last reported failure, as seconds
// since the epoch in text form.
QString MSSQLClient::defaultSchemaFailedKey()
{
    return QBApplicationIdentifier + QStringLiteral(".mssql.defaultSchemaFailed");
}

// Names the entry of a login error's user info that holds the list of message numbers, so a reader
// of the error need not parse its text.
QString MSSQLClient::errorCodesKey()
{
    return QBApplicationIdentifier + QStringLiteral(".mssql.errorCodes");
}

// The cast gives null for details of another class. The methods here use the result directly, so a
// client must be built with MSSQLDatabaseConnectionDetails.
std::shared_ptr<MSSQLDatabaseConnectionDetails> MSSQLClient::mssqlDbc() const
{
    return std::dynamic_pointer_cast<MSSQLDatabaseConnectionDetails>(dbc());
}

// Wraps the overload below, without an SSH delegate, and adds what follows a successful connect:
// the server's process id is recorded and the event is logged, except for the sample connection.
// Calling the other overload directly does neither.
bool MSSQLClient::connect(QBError* error)
{
    const bool connected = connect(error, nullptr);
    if (connected) {
        std::lock_guard lock(m_handleLock);
        m_spid = m_dbproc ? dbspid(m_dbproc) : 0;
        if (!mssqlDbc()->isSampleDBC())
            QBLogHelper::sharedInstance().logEvent(QStringLiteral("DatabaseConnected"),
                                                   QVariantMap{{QStringLiteral("Type"), QStringLiteral("MSSQL")}});
    }
    return connected;
}

// Tries protocol versions and NTLM choices through login() until one attempt yields a session that
// is set up. On failure the most telling error is kept, reported in masked form and returned to
// the caller.
bool MSSQLClient::connect(QBError* error, const std::shared_ptr<MorrowDatabaseClientDelegate>& sshDelegate)
{
    initializeLibrary();
    const auto details = mssqlDbc();
    QBError localError;
    // The tunnel's failure is judged by the error object as well as by the result, so one is
    // needed even when the caller passed null.
    QBError* slot = error ? error : &localError;
    if (details->sshTunnelModel()) {
        // The tunnel is kept in a member because login() takes its local port on each attempt and
        // the session's traffic runs through it afterwards.
        m_sshTunnel = initializeSSH(sshDelegate, true, slot);
        if (!m_sshTunnel || !slot->isNull())
            return false;
    }

    const QString user = details->username();
    // A backslash, as in CORP\app, marks a domain account. Azure hosts are excluded, so the extra
    // NTLMv2 attempt is not made for them.
    const bool domainUser = user.contains(u'\\') && !MSSQLDatabaseConnectionDetails::isHostAzure(details->host());
    const std::optional<bool> rememberedNTLM = details->useNTLMv2();
    // Declared outside the loops on purpose: once the name has failed to resolve, the remaining
    // versions go straight to the address.
    bool useIP = details->useIPAddress().value_or(false);
    qint64 attempts = 0;
    QBError kept;
    for (const qint64 version : versionsToTry(details->tdsVersion())) {
        QList<bool> ntlmChoices{rememberedNTLM.value_or(false)};
        LoginOutcome outcome;
        // Indexed rather than range-based, because the body may append to the list while it is
        // walked. With nothing remembered, a domain user refused on the first version is tried
        // again on that version with NTLMv2; a second refusal ends the search after two attempts.
        for (qsizetype choice = 0; choice < ntlmChoices.size(); ++choice) {
            const bool ntlm = ntlmChoices.at(choice);
            QBError attemptError;
            ++attempts;
            outcome = login(version, ntlm, useIP, &attemptError);
            if (!outcome.connected && outcome.unknownHost && !useIP) {
                QBLog(QStringLiteral("The host name could not be resolved; trying its address from now on."));
                useIP = true;
                ++attempts;
                attemptError = QBError();
                outcome = login(version, ntlm, useIP, &attemptError);
            }
            if (outcome.connected) {
                // The working combination is stored in the details, so the next connect starts
                // with it and tries that version alone. Any error left by earlier attempts is
                // cleared.
                details->setTdsVersion(version);
                details->setUseNTLMv2(ntlm);
                details->setUseIPAddress(useIP);
                QBSetError(error, QBError());
                return true;
            }
            QBLog(QStringLiteral("MSSQL failed to connect (%1, NTLMv2 = %2).")
                      .arg(versionName(version), ntlm ? QStringLiteral("YES") : QStringLiteral("NO")));
            // The server's refusal says most; otherwise the first error, unless
            // it only says the driver lost its way (20017, 20020).
            const QString keptText = kept.localizedDescription();
            // The two searches depend on the "(Msg %2, Level %3)" format that login() gives its
            // texts; change both together. If the first version fails with 20017 and the next with
            // another message, the second error replaces the first.
            if (outcome.refused || kept.isNull() || keptText.contains(QStringLiteral("(Msg 20017,"))
                || keptText.contains(QStringLiteral("(Msg 20020,")))
                kept = attemptError;
            // A domain user refused without NTLMv2 gets one attempt with it.
            if (outcome.refused && domainUser && !rememberedNTLM && !ntlm)
                ntlmChoices.append(true);
            if (outcome.setUpFailed)
                break;
        }
        // The outcome is that of the version's last attempt. Without one of these three flags, the
        // failure may lie in the protocol version, so the next older one gets its turn.
        if (outcome.refused || outcome.unreachable || outcome.setUpFailed)
            break;
    }
    QBLog(QStringLiteral("Failed to connect. Attempted %1 connections.").arg(attempts));
    if (!kept.isNull()) {
        // The masking works on a copy for the report; the caller receives the error with its real
        // names, which the user needs to see.
        QString masked = kept.localizedDescription();
        // An empty search text must be skipped: QString::replace() would insert the placeholder
        // around each character. The user name below needs the same guard.
        if (!details->host().isEmpty())
            masked.replace(details->host(), QStringLiteral("<host>"));
        masked = QBString::stringByReplacingIPWith(masked, QStringLiteral("<host>"));
        if (!user.isEmpty())
            masked.replace(user, QStringLiteral("<user>"));
        reportError(QBError::withDescription(makerPrefix() + QStringLiteral(".mssql.connectionFailed"), kept.code(), masked,
                                             kept.userInfo()),
                    {});
    }
    QBSetError(error, kept);
    return false;
}

// Makes one attempt with the given version and NTLM choice. The address becomes a section of the
// FreeTDS configuration, and that section's name is what the login opens. A failure turns the
// collected messages into the error and the outcome's flags; a success replaces m_dbproc and sets
// up the session.
MSSQLClient::LoginOutcome MSSQLClient::login(qint64 tdsVersion, bool ntlm, bool useIP, QBError* error)
{
    const auto details = mssqlDbc();
    LoginOutcome outcome;
    QString host;
    QString bareHost;
    quint64 port = 0;
    if (m_sshTunnel) {
        // With a tunnel FreeTDS connects to its local end. The bare host stays empty, so messages
        // fall back to the host in the details.
        host = QStringLiteral("127.0.0.1");
        port = m_sshTunnel->localPort();
    } else {
        QString instance;
        MSSQLDatabaseConnectionDetails::getHostAndPort(&host, &port, &instance, details->host(), details->port());
        host = QBString::stringByStrippingIPBrackets(host);
        // Taken before the address may replace the name, because both the Azure check and the
        // error texts need the name.
        bareHost = host;
        if (useIP)
            host = QBHostCache::sharedInstance().cachedIPAddressForHost(host, true);
    }
    MSSQLFreeTDSConfig::Server server;
    server.host = host;
    server.port = quint16(port);
    server.encryptionLevel = details->encryptionLevel();
    server.caFile = details->trustedCAFile();
    server.enableTLSv1 = details->enableTLSv1();
    const QString section = MSSQLFreeTDSConfig::sectionFor(server);
    if (section.isEmpty()) {
        QBSetError(error, QBError::withDescription(makerPrefix() + QStringLiteral(".mssql.databaseConnection"), 0,
                                                   QStringLiteral("The server name cannot be used.")));
        // Marked as unreachable so that connect() stops here: the same server name would fail for
        // each version.
        outcome.unreachable = true;
        return outcome;
    }
    QBLog(QStringLiteral("Going to dbopen with NTLMv2: %1. TDS: %2.")
              .arg(ntlm ? QStringLiteral("YES") : QStringLiteral("NO"))
              .arg(tdsVersion));

    LOGINREC* record = dblogin();
    // Messages left from earlier calls would otherwise be counted as this login's and could set
    // its flags wrongly.
    MSSQLDatabaseMessage::threadMessages().clear();
    // Must agree with the toUtf8() conversions below, or names and passwords with non-ASCII
    // characters would be misread.
    DBSETLCHARSET(record, "UTF-8");
    DBSETLPWD(record, details->password().toUtf8().constData());
    DBSETLUSER(record, details->username().toUtf8().constData());
    // Bulk copy has to be allowed in the login record; it cannot be switched on once the session
    // is open.
    BCP_SETL(record, 1);
    DBSETLAPP(record, "Morrow Bench for SQL Server");
    dbsetlversion(record, BYTE(tdsVersion));
    DBSETLNTLMV2(record, ntlm ? 1 : 0);
    const QString database = details->database();
    // Without a name the server opens the login's own default database.
    if (!database.isEmpty())
        DBSETLDBNAME(record, database.toUtf8().constData());
    DBPROCESS* dbproc = tdsdbopen(record, section.toUtf8().constData(), 0);

    // The failure texts of the login, each once, with their message numbers.
    QStringList texts;
    QVariantList codes;
    // FreeTDS names the server by our configuration's section and says "does
    // not exist" also for a port that refused: the message names what the
    // user typed and what happened.
    const QString shownHost = bareHost.isEmpty() ? details->host() : bareHost;
    // The port in use under a tunnel is the local one, which means nothing to the user, so the
    // configured port is shown, or the default when that is 0.
    const quint64 shownPort = m_sshTunnel ? (details->port() ? details->port() : details->defaultPort()) : port;
    const auto connectionText = [&](const MSSQLDatabaseMessage& message) {
        if (!message.msgtext.contains(QStringLiteral("unavailable or does not exist")))
            return message.msgtext;
        // The whole list is searched, since the system error may belong to a different message
        // than the one being worded. The list must therefore stay intact until all messages have
        // been worded.
        const bool refused = std::any_of(MSSQLDatabaseMessage::threadMessages().cbegin(),
                                         MSSQLDatabaseMessage::threadMessages().cend(),
                                         [](const MSSQLDatabaseMessage& each) { return each.osError == ECONNREFUSED; });
        const QString address = QStringLiteral("%1:%2").arg(shownHost, QString::number(shownPort));
        return refused ? QStringLiteral("Unable to connect to %1: the connection was refused. Nothing accepts "
                                        "connections on that port, or a firewall refuses them.")
                             .arg(address)
                       : QStringLiteral("Unable to connect to %1: the server is unavailable or does not exist.").arg(address);
    };
    // Turns the waiting messages into texts and flags, then empties the list, so a second call
    // adds nothing twice. It is called after failed logins, as a server message during a
    // successful one would not be a refusal.
    const auto collectMessages = [&] {
        for (const MSSQLDatabaseMessage& message : std::as_const(MSSQLDatabaseMessage::threadMessages())) {
            const QString text = QStringLiteral("%1 (Msg %2, Level %3).").arg(connectionText(message), QString::number(message.msgno), QString::number(message.severity));
            // FreeTDS can repeat an error; equal text, number and level count as one, and its
            // number is recorded once as well.
            if (!texts.contains(text)) {
                texts.append(text);
                codes.append(message.msgno);
            }
            if (message.type == 1)
                outcome.refused = true;
            if (message.msgno == SYBEUHST)
                outcome.unknownHost = true;
            // Tests the original message, not the worded one, because the text for a refused port
            // no longer contains this phrase.
            if (message.msgtext.contains(QStringLiteral("unavailable or does not exist")))
                outcome.unreachable = true;
        }
        MSSQLDatabaseMessage::threadMessages().clear();
    };

    // Azure wants the user as user@server; a login refused without it gets
    // one more try with it, which the details keep.
    const QString user = details->username();
    // Applies to a direct Azure connection whose user has no "@". User app on host srv1.a.b is
    // tried again as app@srv1, the part before the first dot. The same login record is reused with
    // just the user replaced.
    if (!dbproc && !m_sshTunnel && MSSQLDatabaseConnectionDetails::isHostAzure(bareHost) && !user.contains(u'@')) {
        QBLog(QStringLiteral("Failed to login into Azure. Attempting to add suffix to username."));
        const QList<MSSQLDatabaseMessage>& first = MSSQLDatabaseMessage::threadMessages();
        if (first.isEmpty()) {
            QBLog(QStringLiteral("Azure - (had no messages)"));
        } else {
            QBLog(QStringLiteral("Azure - Temp login messages were as follows:"));
            for (const MSSQLDatabaseMessage& message : first)
                QBLog(QStringLiteral("Azure message: %1").arg(message.msgtext));
        }
        // Must come before the retry: the first login's texts and flags are saved here, and the
        // emptied list then holds the retry's messages alone.
        collectMessages();
        const QString suffixed = QStringLiteral("%1@%2").arg(user, bareHost.section(u'.', 0, 0));
        QBLog(QStringLiteral("Azure - New username is: %1. Attempting login again.").arg(suffixed));
        // Stored before the retry runs, so further attempts by connect() already contain the "@"
        // and do not come through here again.
        details->setUsername(suffixed);
        DBSETLUSER(record, suffixed.toUtf8().constData());
        dbproc = tdsdbopen(record, section.toUtf8().constData(), 0);
        QBLog(QStringLiteral("Azure - dbProc is %1.").arg(dbproc ? QStringLiteral("not null") : QStringLiteral("null")));
        // The retry's messages reach the log only: the error is the first login's.
        const QList<MSSQLDatabaseMessage>& retry = MSSQLDatabaseMessage::threadMessages();
        if (!retry.isEmpty()) {
            QBLog(QStringLiteral("Azure (new messages) - Temp login messages were as follows:"));
            for (const MSSQLDatabaseMessage& message : retry)
                QBLog(QStringLiteral("Azure (new messages): %1").arg(message.msgtext));
        }
        MSSQLDatabaseMessage::threadMessages().clear();
    }
    // Freed after the possible retry, which still needs it; an open session does not depend on the
    // record.
    dbloginfree(record);

    if (!dbproc) {
        // After an Azure retry the list is already empty, so the texts gathered before it remain
        // the error.
        collectMessages();
        // Makes sure that the caller gets some text even if neither the driver nor the server gave
        // a reason.
        if (texts.isEmpty())
            texts.append(QStringLiteral("The login failed for an unknown reason."));
        // FreeTDS tells a refused TLS session only as a failed connection.
        if (codes.contains(QVariant(SYBEFCON)) && details->encryptionLevel() != MSSQLEncryptionPlain)
            texts.append(details->encryptionLevel() == MSSQLEncryptionVerified
                             ? QStringLiteral("If the server is reachable, it may not offer TLS, or its certificate is not "
                                              "trusted: the login is sent only inside a TLS session whose certificate was "
                                              "checked. Choose the CA file that signed the server's certificate, or another "
                                              "encryption level, in the advanced settings.")
                             : QStringLiteral("If the server is reachable, it may not offer TLS: the login is sent only "
                                              "inside a TLS session. Choose another encryption level in the advanced "
                                              "settings to connect without it."));
        QBLog(QStringLiteral("Failed to login. %1 messages.").arg(texts.size()));
        // The texts are joined one per line, and the message numbers travel beside them in the
        // user info.
        QBSetError(error, QBError::withDescription(makerPrefix() + QStringLiteral(".mssql.databaseConnection"), 0,
                                                   texts.join(QStringLiteral("\r\n")),
                                                   QVariantMap{{errorCodesKey(), codes}}));
        return outcome;
    }
    {
        std::lock_guard lock(m_handleLock);
        // A handle can remain from an earlier attempt; it is closed first, or its connection would
        // leak. The lock keeps disconnect() and isConnected() from using the handle during the
        // swap.
        if (m_dbproc)
            dbclose(m_dbproc);
        m_dbproc = dbproc;
        // Ties the handle to this client's flag, which checkInterrupt() reads. The client must
        // therefore outlive the handle. Set before the interrupt functions, so the first check
        // already finds it.
        dbsetuserdata(m_dbproc, reinterpret_cast<BYTE*>(&m_isCancelled));
        dbsetinterrupt(m_dbproc, checkInterrupt, handleInterrupt);
    }
    // Notices from the successful login are dropped, so the set-up statements start with an empty
    // list.
    MSSQLDatabaseMessage::threadMessages().clear();
    outcome.connected = setUpSession(error);
    outcome.setUpFailed = !outcome.connected;
    return outcome;
}

// Finds the server's version, runs the session statements that suit it and loads the default
// schemas. It needs an open handle, because it runs its own queries through this client.
bool MSSQLClient::setUpSession(QBError* error)
{
    const auto details = mssqlDbc();
    const auto queries = details->queryLoader();
    // Details with the same host and port share one cached version, whatever their user or
    // database.
    const QString key = details->host() + u':' + QString::number(details->port());
    // The lambda asks the server. If the query is unknown or yields no row, it gives nullopt, and
    // the set-up goes on without a version.
    const std::optional<QString> version = MSSQLVersionCache::versionFor(key, [&]() -> std::optional<QString> {
        const auto text = queries->queryByTitle(QStringLiteral("DatabaseTree_ServerVersion"));
        const auto cursor = text ? executeQuery(*text) : nullptr;
        if (!cursor || !cursor->next())
            return std::nullopt;
        return cursor->stringForColumnIndex(0);
    });
    if (version)
        details->setCachedDatabaseVersion(*version);
    // A data warehouse gets a single statement of its own. An unknown version is treated like an
    // ordinary server and gets the other two.
    const QStringList titles = version && MSSQLVersionCache::isDataWarehouse(*version)
        ? QStringList{QStringLiteral("Session_SetUpDataWarehouse")}
        : QStringList{QStringLiteral("Session_SetTextSize"), QStringLiteral("Session_SetOptions")};
    QBError failure;
    for (const QString& title : titles) {
        QBError statementError;
        executeNonQuery(queries->queryByTitle(title).value_or(QString()), &statementError);
        // The first failure is the one reported, but the remaining statements still run.
        if (failure.isNull() && !statementError.isNull())
            failure = statementError;
    }
    if (!failure.isNull()) {
        QBSetError(error, failure);
        return false;
    }
    // Comes last, after the session's options are in place. A failure to read the schemas does not
    // fail the connect, since loadDefaultSchemas() always returns a list.
    setDefaultSchemas(loadDefaultSchemas());
    return true;
}

QStringList MSSQLClient::loadDefaultSchemas()
{
    const auto details = mssqlDbc();
    const QString connectionId = details->connectionId();
    // An empty id would make unrelated connections share one entry, so such a connection neither
    // reads nor fills the cache.
    if (!connectionId.isEmpty()) {
        if (const auto cached = defaultSchemasForConnectionId(connectionId))
            return *cached;
    }
    QStringList schemas;
    QBError error;
    const auto text = details->queryLoader()->queryByTitle(QStringLiteral("General_FindDefaultUserSchema"));
    if (const auto cursor = text ? executeQuery(*text, &error) : nullptr) {
        while (cursor->next(&error)) {
            const QVariant first = cursor->objectForColumnIndex(0);
            QBLog(QStringLiteral("MSSQLDefaultSchemaHelper found a row. Object 1 is: %1").arg(first.toString()));
            const QString name = cursor->stringForColumnIndex(0).value_or(QString());
            if (!name.isEmpty())
                schemas.append(name);
        }
    }
    // Gives callers at least one schema, whether the query failed or returned no usable name.
    if (schemas.isEmpty())
        schemas.append(QStringLiteral("dbo"));
    if (!error.isNull()) {
        // Every connect would repeat the same failure: it is reported once a day.
        QBUserDefaults& defaults = QBUserDefaults::standardUserDefaults();
        const QString key = defaultSchemaFailedKey();
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // The stored time is compared in seconds, and text that is no number counts as 0, which is
        // long past. After a report at 1000000, a failure at 1050000 stays silent, as 1000000 is
        // not below 963600; one at 1086401 is reported again.
        if (defaults.stringForKey(key).toLongLong() < now - 86400) {
            QBLogHelper::sharedInstance().logEvent(QStringLiteral("defaultSchemaFailed"),
                                                   QVariantMap{{QStringLiteral("Error"), error.localizedDescription()}});
            defaults.setObject(QString::number(now), key);
        }
    }
    if (!connectionId.isEmpty()) {
        // The lock covers the insert but not the query, so a slow server does not hold up other
        // clients. Two clients may both run the query; the later insert then replaces the earlier
        // one.
        std::lock_guard lock(schemaCacheMutex());
        schemaCache().insert(connectionId, schemas);
    }
    return schemas;
}

// Looks at the local state of the handle and sends nothing, so a connection the server has dropped
// can count as connected until its next use reveals the loss.
bool MSSQLClient::isConnected()
{
    std::lock_guard lock(m_handleLock);
    if (!m_dbproc) {
        QBLog(QStringLiteral("MSSQL::isConnected no dbProc."));
        return false;
    }
    if (dbdead(m_dbproc)) {
        QBLog(QStringLiteral("MSSQL::isConnected dbdead == true."));
        return false;
    }
    return true;
}

// Can be called repeatedly. The handle is closed and set to null under one lock, so another thread
// that takes the lock sees either an open handle or none.
void MSSQLClient::disconnect()
{
    std::lock_guard lock(m_handleLock);
    if (!m_dbproc)
        return;
    dbclose(m_dbproc);
    m_dbproc = nullptr;
}

// Readies the client for its next use. For a user's query it also carries a database change made
// in the session, such as by USE, back into the connection details.
void MSSQLClient::prepareForPool(const std::shared_ptr<MorrowDBC>& dbc, bool isUserQuery)
{
    // A flag left from an earlier cancel would make checkInterrupt() stop the next query at its
    // first wait.
    m_isCancelled.store(false);
    if (!isUserQuery)
        return;
    QString current;
    {
        std::lock_guard lock(m_handleLock);
        if (!m_dbproc)
            return;
        // The name belongs to the handle, so it is copied into a QString before the lock is
        // released.
        const char* name = dbname(m_dbproc);
        current = QString::fromUtf8(name ? name : "");
    }
    // Without a known current database there is nothing to compare, and the configured one stays.
    if (current.isEmpty())
        return;
    const auto details = mssqlDbc();
    const QString configured = details->database();
    // "master" is where a login without a database lands: nothing moved.
    if (configured.isEmpty() && current.compare(QStringLiteral("master"), Qt::CaseInsensitive) == 0)
        return;
    if (current.compare(configured.isEmpty() ? QStringLiteral("master") : configured, Qt::CaseInsensitive) == 0)
        return;
    // With Sales configured and the session now in Archive, both this client's details and the
    // ones passed in are set to Archive, since they may be separate objects.
    details->setDatabase(current);
    if (dbc)
        dbc->setDatabase(current);
}

// Reads the atomic flag without the handle lock, so it can be polled while a query is running;
// prepareForPool() resets it.
bool MSSQLClient::hasBeenCancelled()
{
    return m_isCancelled.load();
}

// Takes no lock and sends nothing itself, so it returns at once even while another thread is busy
// with the handle. The result true means that the request was noted, not that the query has
// already stopped.
bool MSSQLClient::cancelCurrentQuery(QBError*)
{
    QBLog(QStringLiteral("MSSQL::cancelCurrentQuery entered (%1).").arg(quintptr(this), 0, 16));
    // The reading thread sends the attention: between rows, or from the
    // interrupt check while it waits for the server.
    m_isCancelled.store(true);
    return true;
}
