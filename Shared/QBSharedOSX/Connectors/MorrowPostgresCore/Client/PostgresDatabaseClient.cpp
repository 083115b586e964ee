// Connecting, the session and what the client learns about its server.
#include "Client/PostgresDatabaseClient.h"

#include "Client/PostgresConnection.h"
#include "Client/PostgresDatabaseResultSet.h"
#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "Connection/PostgresServerFacts.h"
#include "Escaping/PostgresEscaper.h"

#include <MorrowCore/Cache/MorrowDBCCache.h>
#include <MorrowCore/Client/MorrowDatabaseClientDelegate.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/SSH/QBChilkatSSHTunnelHelper.h>

#include <QRegularExpression>
#include <QTemporaryFile>

#include <libpq-fe.h>

namespace {

// "FATAL:  database ... does not exist" at the start of the server's
// message, after libpq's "connection to server at ... failed: " prefix.
bool connectFailedOnMissingDatabase(const QString& failure)
{
    const QString fatal = QStringLiteral("FATAL:  database ");
    for (QString line : failure.split(u'\n')) {
        if (line.startsWith(QStringLiteral("connection to server"))) {
            // The text looked for is 8 characters long: from connection to server at "db", port
            // 5432 failed: FATAL:  database "ann" does not exist, what remains starts with FATAL
            // and matches. Lines are tried one by one because libpq may report several addresses
            // in one message.
            const qsizetype failed = line.indexOf(QStringLiteral("failed: "));
            if (failed >= 0)
                line = line.mid(failed + 8);
        }
        if (line.startsWith(fatal, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString sessionQuotedName(const QString& name)
{
    // An embedded quote is doubled, as SQL asks within a quoted identifier: a"b becomes "a""b".
    QString inner = name;
    inner.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

// One identifier per comma-separated schema, letter case kept.
QString sessionSearchPath(const QString& value)
{
    // The value public, "My Schema",, a"b gives "public", "My Schema", "a""b": the empty part is
    // dropped, a part already quoted is kept and the rest are quoted. PostgreSQL reads a quoted
    // "$user" in a search path as the schema named after the user, so quoting does not harm that
    // entry.
    QStringList schemas;
    for (const QString& part : value.split(u',')) {
        const QString schema = part.trimmed();
        if (schema.isEmpty())
            continue;
        // Already quoted means a quote at both ends and, between them, none that is not doubled.
        // "a""b" passes; "a"b" does not and is quoted anew as a plain name. The size test keeps a
        // lone quote from counting as both ends.
        const bool quoted = schema.size() > 1 && schema.startsWith(u'"') && schema.endsWith(u'"')
                            && !schema.mid(1, schema.size() - 2).remove(QStringLiteral("\"\"")).contains(u'"');
        schemas.append(quoted ? schema : sessionQuotedName(schema));
    }
    return schemas.join(QStringLiteral(", "));
}

} // namespace

std::shared_ptr<PostgresDatabaseClient>
PostgresDatabaseClient::make(const std::shared_ptr<PostgresDatabaseConnectionDetails>& dbc)
{
    return std::shared_ptr<PostgresDatabaseClient>(new PostgresDatabaseClient(dbc));
}

PostgresDatabaseClient::PostgresDatabaseClient(const std::shared_ptr<PostgresDatabaseConnectionDetails>& dbc)
    : MorrowDatabaseClient(dbc)
{
    static std::once_flag initialized;
    std::call_once(initialized, [] {
        QBLog(QStringLiteral("PQlibVersion version: %1").arg(PQlibVersion()));
        // libpq sets up OpenSSL itself.
        PQinitOpenSSL(1, 1);
    });
}

PostgresDatabaseClient::~PostgresDatabaseClient()
{
    disconnect();
}

MorrowDatabaseClientClass PostgresDatabaseClient::clientClass()
{
    MorrowDatabaseClientClass result = MorrowDatabaseClientClass::base();
    result.className = QStringLiteral("PostgresDatabaseClient");
    result.reportError = &PostgresDatabaseClient::reportError;
    return result;
}

void PostgresDatabaseClient::reportError(const QBError& error, const QVariantMap& details)
{
    const QString description = error.localizedDescription();
    // Timeouts and refusals by the server's pg_hba.conf come from the network or the server's
    // setup and stay out of the error log.
    if (description.contains(QStringLiteral("Operation timed out"))
        || description.contains(QStringLiteral("pg_hba.conf rejects")))
        return;
    QBLogHelper::sharedInstance().logError(error, details);
}

std::optional<QStringList> PostgresDatabaseClient::defaultSchemasForConnectionId(const QString& connectionId)
{
    return PostgresServerFacts::defaultSchemas(connectionId);
}

MorrowFillRule PostgresDatabaseClient::fillRule()
{
    MorrowFillRule rule;
    rule.firstHandOver = 0;
    rule.handOverSize = 100;
    return rule;
}

std::shared_ptr<PostgresDatabaseConnectionDetails> PostgresDatabaseClient::postgresDbc() const
{
    return std::static_pointer_cast<PostgresDatabaseConnectionDetails>(dbc());
}

std::shared_ptr<PostgresConnection> PostgresDatabaseClient::connection() const
{
    // The copy made under the lock keeps the handle alive for the caller even when another thread
    // disconnects right after; such a caller sees isClosed() turn true.
    std::lock_guard lock(m_lock);
    return m_connection;
}

bool PostgresDatabaseClient::connect(QBError* error)
{
    return connect(error, nullptr);
}

// One connection attempt. On failure the result is null and *failure holds libpq's text, empty
// when libpq could not even allocate a handle; on success *failure is left as it was. With
// expandDatabase, libpq reads the first dbname as a whole connection string or URI.
std::shared_ptr<PostgresConnection> PostgresDatabaseClient::open(const ConnInfoOptions& options, bool expandDatabase,
                                                                 QString* failure)
{
    QList<QByteArray> storage;
    std::vector<const char*> keywords;
    std::vector<const char*> values;
    for (const auto& [key, value] : options) {
        // The pointers stay good while storage grows: a growing QList moves its QByteArray
        // objects, not the characters they own. storage has to outlive the PQconnectdbParams call.
        storage.append(key.toUtf8());
        keywords.push_back(storage.last().constData());
        storage.append(value.toUtf8());
        values.push_back(storage.last().constData());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    PGconn* handle = PQconnectdbParams(keywords.data(), values.data(), expandDatabase ? 1 : 0);
    if (handle && PQstatus(handle) == CONNECTION_OK)
        return std::make_shared<PostgresConnection>(handle);
    *failure = handle ? QString::fromUtf8(PQerrorMessage(handle)).trimmed() : QString();
    PQfinish(handle);
    return nullptr;
}

// Opens the tunnel if there is one, checks the TLS mode, connects, and then learns about the
// session: its encryption, version, optional features and default schemas. A failure of the
// tunnel, the mode, the connection or the session settings makes it return false; what is learned
// after that falls back to a default or stays unknown.
bool PostgresDatabaseClient::connect(QBError* error, const std::shared_ptr<MorrowDatabaseClientDelegate>& sshDelegate)
{
    QBLog(QStringLiteral("PostgresDatabaseClient connect called (PQlibVersion: v%1).").arg(PQlibVersion()));
    {
        std::lock_guard lock(m_lock);
        if (m_isDisconnected) {
            QBSetError(error, PostgresConnection::error(QStringLiteral("The connection was closed.")));
            return false;
        }
    }
    const auto details = postgresDbc();

    std::shared_ptr<QBChilkatSSHTunnelHelper> tunnel;
    if (details->sshTunnelModel()) {
        QBError tunnelError;
        tunnel = initializeSSH(sshDelegate, true, &tunnelError);
        if (!tunnel || !tunnelError.isNull()) {
            QBSetError(error, tunnelError.isNull() ? PostgresConnection::error(QStringLiteral("The SSH tunnel could not be opened."))
                                                   : tunnelError);
            return false;
        }
        std::lock_guard lock(m_lock);
        m_sshTunnel = tunnel;
    }

    const bool userString = details->usesUserSpecifiedConnectionString();
    if (!userString) {
        const QString mode = details->sslDetails() ? details->sslDetails()->sslMode.value_or(QString()) : QString();
        // An empty mode passes, and a mode inside a user's connection string is left for libpq to
        // judge.
        if (!mode.isEmpty() && !isKnownSSLMode(mode)) {
            const QBError refused = PostgresConnection::error(
                QStringLiteral("Unknown TLS mode \"%1\": use disable, allow, prefer, require, verify-ca or verify-full.")
                    .arg(mode));
            QBLog(QStringLiteral("Connection to database failed: %1").arg(refused.localizedDescription()));
            QBSetError(error, refused);
            return false;
        }
    }

    // Files made from stored TLS contents live as long as this attempt.
    QList<std::shared_ptr<QTemporaryFile>> files;
    // Builds the options for one attempt and may be called twice, with another database the second
    // time. Where a keyword repeats, libpq takes the last value that is not empty, so the order of
    // the appends decides which setting wins.
    const auto optionsFor = [&](const QString& database) {
        // Before the user's string, so that its own setting wins; a fallback
        // name gives way to any application_name the user sets.
        ConnInfoOptions options{{QStringLiteral("connect_timeout"), QStringLiteral("20")},
                                {QStringLiteral("fallback_application_name"),
                                 QString::fromLatin1(MorrowDatabaseClient::sessionProgramName)}};
        if (userString) {
            // A string that names no mode gets the one a connection without settings has.
            options.append({QStringLiteral("sslmode"), PostgresSSLDetails::defaultSSLMode()});
            const QString string = details->userSpecifiedConnectionString();
            // The whole string travels as the first dbname, the one libpq expands; a second dbname
            // is read as a plain name and overrides the database in the string.
            options.append({QStringLiteral("dbname"), string});
            if (!database.isEmpty())
                options.append({QStringLiteral("dbname"), database});
            if (tunnel) {
                // After the expanded string: the tunnel's end wins over the address it names,
                // and the certificate is checked against the host it names.
                const QString local = QStringLiteral("127.0.0.1");
                // libpq wants as many host names as hostaddr entries. One hostaddr is given below,
                // so a string listing two hosts could not be paired with it; a single local host
                // can.
                if (!connectionStringNamesOneHost(string))
                    options.append({QStringLiteral("host"), local});
                options.append({QStringLiteral("hostaddr"), local});
                options.append({QStringLiteral("port"), QString::number(tunnel->localPort())});
            }
        } else {
            options.append(generateConnInfoOptions(tunnel, *details, database, &files));
        }
        // Texts are read and written as UTF-8, and error positions count its characters.
        options.append({QStringLiteral("client_encoding"), QStringLiteral("UTF8")});
        return options;
    };

    QString failure;
    auto opened = open(optionsFor(userString ? QString() : details->database()), userString, &failure);
    // libpq uses the user's name as the database when none is given. Logging in as ann with no
    // database named ann fails this way, so the postgres database is tried once. Other failures,
    // or a database set in the details, get no second attempt; if the second fails too, its
    // message is the one reported.
    if (!opened && connectFailedOnMissingDatabase(failure) && details->database().isEmpty()) {
        QString retryFailure;
        opened = open(optionsFor(QStringLiteral("postgres")), userString, &retryFailure);
        if (!opened)
            failure = retryFailure;
    }
    // libpq reads certificate and key files while connecting, so both attempts are over before
    // these go.
    files.clear();
    if (!opened) {
        QString mode = PostgresSSLDetails::defaultSSLMode();
        if (!userString && details->sslDetails() && !details->sslDetails()->sslMode.value_or(QString()).isEmpty())
            mode = *details->sslDetails()->sslMode;
        const QString advice = tlsFailureAdvice(failure, mode);
        if (!advice.isEmpty())
            failure += QStringLiteral("\n\n") + advice;
        const QBError failed = PostgresConnection::error(failure.isEmpty() ? QStringLiteral("<unknown error>") : failure);
        QBLog(QStringLiteral("Connection to database failed: %1").arg(failed.localizedDescription()));
        QBSetError(error, failed);
        return false;
    }
    {
        std::lock_guard lock(m_lock);
        m_connection = opened;
    }

    ensureStandardStrings(opened);
    learnSessionSecurity(opened);
    // A setting the server refuses, such as an unknown time zone, makes the whole connect fail
    // instead of leaving a session that differs from what was asked.
    if (!applySessionSettings(details, error))
        return false;

    const QString connectionId = details->connectionId();
    // Set when the server was really asked in this call, as opposed to a version answered from the
    // cache.
    bool loadedVersion = false;
    bool redshift = false;
    const auto loadVersion = [&] {
        loadedVersion = true;
        const std::optional<QString> version = loadServerVersion(&redshift);
        return version ? QVariant(*version) : QVariant();
    };
    // Details without a connection id have no key in the caches, so the version is asked for on
    // each connect and kept nowhere here.
    const QString version = connectionId.isEmpty()
                                ? loadVersion().toString()
                                : PostgresServerFacts::versionCache().objectForConnectionId(connectionId, loadVersion).toString();

    // The external-tables entry stands for the three facts, since one query answers them together.
    // If its reply lacks that fact, the entry stays absent and the next connect asks again.
    if (!connectionId.isEmpty() && !PostgresServerFacts::externalTablesCache().hasCachedValueForConnectionId(connectionId)) {
        std::optional<bool> external;
        std::optional<bool> foreign;
        std::optional<bool> materializedViews;
        loadSupportsExternalTables(&external, &foreign, &materializedViews);
        const auto keep = [&](const std::optional<bool>& value, MorrowDBCCache& cache, std::atomic<bool>& flag) {
            // Unknown is not stored as false: the cache and the flag keep what they had.
            if (!value)
                return;
            cache.setValue(*value, connectionId);
            flag.store(*value);
        };
        keep(external, PostgresServerFacts::externalTablesCache(), m_supportsExternalTables);
        keep(foreign, PostgresServerFacts::foreignTablesCache(), m_supportsForeignTables);
        keep(materializedViews, PostgresServerFacts::materializedViewsCache(), m_supportsMaterializedViews);
    }

    if (!details->isSampleDBC()) {
        QBLogHelper::sharedInstance().logEvent(QStringLiteral("DatabaseConnected"),
                          QVariantMap{{QStringLiteral("Type"), QStringLiteral("Postgres")},
                                      {QStringLiteral("Version"), version.isEmpty() ? QStringLiteral("unknown") : version}});
    }
    // With a cached version, redshift is still its initial false and says nothing; storing it
    // would overwrite a true learned earlier.
    if (loadedVersion && !connectionId.isEmpty())
        PostgresServerFacts::redshiftCache().setValue(redshift, connectionId);

    setDefaultSchemas(loadDefaultSchemas());
    return true;
}

// What the user types in a query tab reads as in current PostgreSQL; the
// literals this program writes do not rely on it (they read the same in
// either mode).
void PostgresDatabaseClient::ensureStandardStrings(const std::shared_ptr<PostgresConnection>& connection)
{
    const char* standard = PQparameterStatus(connection->handle(), "standard_conforming_strings");
    if (!standard || qstrcmp(standard, "off") != 0)
        return;
    QBError error;
    if (!executeNonQuery(QStringLiteral("SET standard_conforming_strings = on"), &error))
        QBLog(QStringLiteral("standard_conforming_strings stays off (error %1).").arg(error.code()));
}

void PostgresDatabaseClient::learnSessionSecurity(const std::shared_ptr<PostgresConnection>& connection)
{
    PGconn* handle = connection->handle();
    // Asked of the live session, not derived from the mode: under prefer or allow the connection
    // may have ended up with or without TLS.
    const bool encrypted = PQsslInUse(handle) != 0;
    QString mode;
    // PQconninfo lists the options in force, defaults and the expanded string included, and the
    // caller must free the list. If it returns null the mode stays empty and the session counts as
    // unverified.
    if (PQconninfoOption* options = PQconninfo(handle)) {
        for (PQconninfoOption* option = options; option->keyword; ++option) {
            if (qstrcmp(option->keyword, "sslmode") == 0 && option->val)
                mode = QString::fromUtf8(option->val);
        }
        PQconninfoFree(options);
    }
    // require encrypts but is not counted here as a check of the certificate, so encrypted is true
    // and verified false.
    const bool verified = encrypted && (mode == QStringLiteral("verify-ca") || mode == QStringLiteral("verify-full"));
    m_isEncrypted.store(encrypted);
    m_isVerified.store(verified);
    const QString server = QString::fromUtf8(PQhost(handle)) + u':' + QString::fromUtf8(PQport(handle));
    if (!encrypted)
        QBLog(QStringLiteral("The PostgreSQL session with %1 is not encrypted.").arg(server));
    else if (!verified)
        QBLog(
            QStringLiteral("The PostgreSQL session with %1 is encrypted, but the server's certificate was not verified (sslmode %2).")
                .arg(server, mode));
}

bool PostgresDatabaseClient::applySessionSettings(const std::shared_ptr<PostgresDatabaseConnectionDetails>& details,
                                                  QBError* error)
{
    const auto escaper = PostgresDatabaseConnectionDetails::sharedEscaper();
    // The map runs in key order, so DateStyle comes before searchpath and timezone. searchpath =
    // Sales gives SET search_path TO "Sales", a list of identifiers, while the other values are
    // written as string literals.
    const QVariantMap preferences = details->connectionSessionPreferences();
    QStringList statements;
    for (auto entry = preferences.cbegin(); entry != preferences.cend(); ++entry) {
        const QString value = entry.value().toString();
        if (value.isEmpty() || value.compare(QStringLiteral("default"), Qt::CaseInsensitive) == 0)
            continue;
        const QString key = entry.key();
        if (key.compare(QStringLiteral("timezone"), Qt::CaseInsensitive) == 0) {
            statements.append(QStringLiteral("SET TIME ZONE ") + escaper->escapeStringLiteral(value));
        } else if (key.compare(QStringLiteral("searchpath"), Qt::CaseInsensitive) == 0) {
            const QString schemas = sessionSearchPath(value);
            // A value of nothing but commas and blanks leaves no schema, and SET search_path TO
            // with nothing after it would be a syntax error.
            if (!schemas.isEmpty())
                statements.append(QStringLiteral("SET search_path TO ") + schemas);
        } else {
            statements.append(QStringLiteral("SET ") + sessionQuotedName(key) + QStringLiteral(" TO ")
                              + escaper->escapeStringLiteral(value));
        }
    }
    if (statements.isEmpty())
        return true;
    return executeNonQuery(statements.join(QStringLiteral(";\r\n")), error);
}

std::optional<QString> PostgresDatabaseClient::loadServerVersion(bool* isRedshift)
{
    std::optional<QString> text;
    if (const auto cursor = executeQuery(QStringLiteral("SELECT version()"))) {
        while (cursor->next())
            text = cursor->stringForColumnIndex(0);
    }
    if (!text)
        return std::nullopt;
    if (isRedshift && text->contains(QStringLiteral("Redshift")))
        *isRedshift = true;
    static const QRegularExpression versionNumber(QStringLiteral("(\\d+(\\.\\d+)+)"));
    // PostgreSQL 16.3 on x86_64 gives 16.3, the first run of digits joined by dots. Text without
    // one is returned whole.
    const QRegularExpressionMatch match = versionNumber.match(*text);
    return match.hasMatch() ? match.captured(1) : *text;
}

void PostgresDatabaseClient::loadSupportsExternalTables(std::optional<bool>* external, std::optional<bool>* foreign,
                                                        std::optional<bool>* materializedViews)
{
    const std::optional<QString> query =
        postgresDbc()->queryLoader()->queryByTitle(QStringLiteral("General_LoadSupportedDetails"));
    QBError error;
    const auto cursor = executeQuery(query.value_or(QString()), &error);
    if (!error.isNull())
        QBLog(QStringLiteral("loadSupportsExternalTables error: %1.").arg(error.localizedDescription()));
    if (!cursor)
        return;
    while (cursor->next()) {
        const bool supported = cursor->boolForColumnIndex(0).toBool();
        const QString name = cursor->stringForColumnIndex(1).value_or(QString());
        // A row is a flag and the name of the fact it answers. A fact without a row keeps its
        // nullopt, which the caller reads as unknown.
        if (name.compare(QStringLiteral("SUPPORTS_EXTERNAL_TABLES"), Qt::CaseInsensitive) == 0)
            *external = supported;
        else if (name.compare(QStringLiteral("SUPPORTS_FOREIGN_TABLES"), Qt::CaseInsensitive) == 0)
            *foreign = supported;
        else if (name.compare(QStringLiteral("SUPPORTS_MATERIALIZED_VIEWS"), Qt::CaseInsensitive) == 0)
            *materializedViews = supported;
    }
}

QStringList PostgresDatabaseClient::loadDefaultSchemas()
{
    const auto details = postgresDbc();
    const QString connectionId = details->connectionId();
    if (!connectionId.isEmpty()) {
        // A list kept for this connection id spares the query; details without an id ask the
        // server each time.
        if (const auto cached = PostgresServerFacts::defaultSchemas(connectionId))
            return *cached;
    }
    QStringList schemas;
    const QString query =
        details->queryLoader()->queryByTitle(QStringLiteral("General_FindDefaultUserSchema")).value_or(QString());
    QBError error;
    if (const auto cursor = executeQuery(query, &error)) {
        // Rows read before an error are kept, so a cursor that breaks off after one schema still
        // yields that schema.
        while (error.isNull() && cursor->next(&error)) {
            const QString schema = cursor->stringForColumn(QStringLiteral("current_schema")).value_or(QString());
            if (!schema.isEmpty())
                schemas.append(schema);
        }
    }
    if (!error.isNull()) {
        details->reportSQLError(QBError(QStringLiteral("postgres.schemaForDBC"), error.code(), error.userInfo()),
                                {{QStringLiteral("Query"), query}});
    }
    // A freshly loaded list is not left empty: public stands in, after a failed query as well as
    // after one without rows. After a failure this makes a second report, under another domain.
    if (schemas.isEmpty()) {
        QBLog(QStringLiteral("ERROR: Failed to find the default schema for user. Assuming public."));
        schemas.append(QStringLiteral("public"));
        details->reportSQLError(QBError(QStringLiteral("postgres.schemaForDBC.nilResult"), error.code(), error.userInfo()),
                                {});
    }
    if (!connectionId.isEmpty())
        PostgresServerFacts::setDefaultSchemas(connectionId, schemas);
    return schemas;
}

QString PostgresDatabaseClient::postgresVersion() const
{
    return postgresDbc()->postgresServerVersion();
}

int PostgresDatabaseClient::serverProcessId() const
{
    const auto opened = connection();
    // 0 stands for no open connection; otherwise it is the process id of the session's backend on
    // the server.
    return opened ? PQbackendPID(opened->handle()) : 0;
}

bool PostgresDatabaseClient::isConnected()
{
    std::lock_guard lock(m_lock);
    // PQstatus gives libpq's last knowledge and sends nothing, so a server that vanished since the
    // last statement may still count as connected.
    return !m_isDisconnected && m_connection && !m_connection->isClosed()
           && PQstatus(m_connection->handle()) == CONNECTION_OK;
}

void PostgresDatabaseClient::disconnect()
{
    std::shared_ptr<PostgresConnection> closing;
    {
        std::lock_guard lock(m_lock);
        if (m_isDisconnected)
            return;
        m_isDisconnected = true;
        closing = std::exchange(m_connection, nullptr);
    }
    // From here on the lock is no longer held: the cancel request goes over the network, and other
    // callers of connection() would wait for it.
    if (!closing)
        return;
    closing->markClosed();
    // A reader inside libpq holds the connection too: its statement is
    // stopped so it comes out, and the last holder frees the handle.
    if (closing.use_count() > 1)
        closing->requestCancel();
}

void PostgresDatabaseClient::prepareForPool(const std::shared_ptr<MorrowDBC>&, bool)
{
    std::shared_ptr<PostgresConnection> opened;
    {
        // The lock ends with this block because disconnect(), called below, takes it itself.
        std::lock_guard lock(m_lock);
        m_isCancelled = false;
        opened = m_connection;
    }
    // A connection with a statement still running or results unread takes no next text.
    if (opened && (PQisBusy(opened->handle()) || PQtransactionStatus(opened->handle()) == PQTRANS_ACTIVE)) {
        disconnect();
        return;
    }
    // A shared session whose block left a failed transaction would refuse
    // every statement of the next block: it is rolled back. A query tab's
    // transaction is its user's to end.
    if (opened && clientUUID().isEmpty() && PQtransactionStatus(opened->handle()) == PQTRANS_INERROR) {
        QBError failure;
        if (!executeNonQuery(QStringLiteral("ROLLBACK"), &failure))
            disconnect();
    }
}

std::optional<QList<MorrowDatabaseEntry>> PostgresDatabaseClient::listDatabases(QBError* error)
{
    const QString query =
        postgresDbc()->queryLoader()->queryByTitle(QStringLiteral("Postgres_ListDatabases")).value_or(QString());
    QList<MorrowDatabaseEntry> databases;
    QBError localError;
    // The loop tests this slot, so a null error from the caller is replaced by a local one.
    QBError* slot = error ? error : &localError;
    const auto cursor = executeQuery(query, slot);
    // A failed query gives an empty list here, not nullopt; the caller tells it from a server
    // without databases by the error.
    if (!cursor)
        return databases;
    const bool named = cursor->columnNames().contains(QStringLiteral("datname"));
    while (slot->isNull() && cursor->next(slot)) {
        const QString name = (named ? cursor->stringForColumn(QStringLiteral("datname")) : cursor->stringForColumnIndex(0))
                                 .value_or(QString());
        if (name.isEmpty())
            continue;
        MorrowDatabaseEntry entry;
        entry.databaseName = name;
        entry.userHasPermission = true;
        databases.append(entry);
    }
    return databases;
}
