/*
 * Runs SQL on one Snowflake session through the wrapped client library and turns the answers into
 * result sets, messages and errors. connect() opens the session and publishes it under m_lock;
 * executeQuery() sends statements over it, and executeNonQuery() and executeQueryDetails() build
 * on that. The running statement, the last query id and a weak reference to the last cursor are
 * shared state, which lets cancelCurrentQuery() stop work from another thread. The lock guards
 * these members but is not held while a query request runs. prepareForPool() clears the cancel
 * flag for the next use.
 */
#include "Client/SnowflakeClient.h"

#include "Client/SnowflakeDatabaseResultSet.h"
#include "Connection/SnowflakeDatabaseConnectionDetails.h"
#include "Library/SFConnect.h"
#include "Library/SFStatement.h"
#include "Library/SnowflakeLibrary.h"

#include <MorrowCore/Client/MorrowDatabaseClientDelegate.h>
#include <MorrowCore/Client/MorrowDatabaseEntry.h>
#include <MorrowCore/Client/MorrowResultMessages.h>
#include <MorrowCore/Client/MorrowResultSetFiller.h>
#include <MorrowCore/Client/QBConnectionLogHelper.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Highlighting/MorrowHighlightErrorHelper.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowCore/SQL/SQLHighlighter.h>
#include <MorrowCore/SQL/SQLMetadataTokenizerOptions.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include <QBCore/QBCoreConstants.h>
#include <QBCore/SSH/QBChilkatSSHTunnelHelper.h>
#include <QBCore/Timing/MachTimer.h>

#include <QScopeGuard>

#include <chrono>
#include <mutex>
#include <thread>

namespace {

// Rounds to two decimals for the timing logs: 1.234 seconds gives "1.23".
QString elapsedSeconds(const MachTimer& timer)
{
    return QString::asprintf("%0.2f", timer.elapsedSeconds());
}

// White space, line ends and ";": what an empty statement is made of.
bool isBlankStatement(const QString& text)
{
    for (const QChar c : text)
        if (!c.isSpace() && c != u';')
            return false;
    return true;
}

// The position where line (from 1) starts in the text; -1 past its last line.
qsizetype lineStart(const QString& text, int line)
{
    qsizetype position = 0;
    for (int current = 1; current < line; ++current) {
        const qsizetype end = text.indexOf(u'\n', position);
        if (end < 0)
            return -1;
        position = end + 1;
    }
    return position;
}

} // namespace

// The library is set up here, before connect() can create a connection with it.
SnowflakeClient::SnowflakeClient(std::shared_ptr<MorrowDBC> dbc)
    : MorrowDatabaseClient(std::move(dbc))
{
    initializeLibrary();
}

SnowflakeClient::~SnowflakeClient()
{
    disconnect();
}

MorrowDatabaseClientClass SnowflakeClient::clientClass()
{
    auto base = MorrowDatabaseClientClass::base();
    base.className = QStringLiteral("SnowflakeClient");
    return base;
}

// The work is done once per process, by the first client constructed; other threads constructing a
// client meanwhile wait in call_once. The logging preference is therefore read once, and a change
// to it takes effect after a restart.
void SnowflakeClient::initializeLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const bool logging =
            QBUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("ApplicationPreference-LogSnowflake"));
        int level = 3;
        bool debug = false;
        if (logging) {
            const std::optional<QString> logs = QBConnectionLogHelper::logsDirectory();
            if (!logs)
                SnowflakeLibrary::unsetEnv("SNOWFLAKE_LOG_PATH");
            else if (logs->isEmpty())
                SnowflakeLibrary::setEnv("SNOWFLAKE_LOG_PATH", QByteArray());
            else
                SnowflakeLibrary::setEnv("SNOWFLAKE_LOG_PATH", QStringLiteral("%1/snowflake").arg(*logs).toLocal8Bit());
            level = 0;
            debug = true;
        } else {
            // A folder left by an earlier run of the process is not written to.
            SnowflakeLibrary::unsetEnv("SNOWFLAKE_LOG_PATH");
        }
        // The log path has to be in the environment by now, so that it is in place when the
        // library starts. A failure is logged and not reported to the constructor, which has no
        // error to return.
        const int result = SnowflakeLibrary::globalInit(level);
        if (result == 0)
            QBLog(QStringLiteral("libsnowflakeclient v%1 initialized.").arg(QLatin1String(SnowflakeLibrary::version())));
        else
            QBLog(QStringLiteral("libsnowflakeclient v%1 FAILED to initialize (%2).")
                        .arg(QLatin1String(SnowflakeLibrary::version()))
                        .arg(result));
        // Debug changes logging only: verification of the service stays on.
        SnowflakeLibrary::setDebug(debug);
        SnowflakeLibrary::logSetQuiet(!debug);
        SnowflakeLibrary::logSetLevel(level);
        if (result != 0)
            QBLog(QStringLiteral("Failure"));
        SnowflakeLibrary::logSetQuiet(!debug);
        // Builds both expressions ahead of the first error that needs them.
        snowflakeSyntaxErrorRegex();
        snowflakeSyntaxObjectErrorRegex();
    });
}

const QRegularExpression& SnowflakeClient::snowflakeSyntaxErrorRegex()
{
    static const QRegularExpression expression(
        QStringLiteral("error\\s+line\\s+([0-9]+)\\s+at\\s+position\\s+([0-9]+)[^']+'([^']+)"),
        QRegularExpression::CaseInsensitiveOption);
    return expression;
}

// Captures the whole dotted name between the quotes: "Object 'DB.PUBLIC.T' does not exist" gives
// DB.PUBLIC.T, which processErrorDetails() splits at the dots.
const QRegularExpression& SnowflakeClient::snowflakeSyntaxObjectErrorRegex()
{
    static const QRegularExpression expression(QStringLiteral("Object\\s+'([^']+)'\\s+does\\s+not\\s+exist"),
                                               QRegularExpression::CaseInsensitiveOption);
    return expression;
}

QBError SnowflakeClient::makeError(const QString& description, int code)
{
    return QBError::withDescription(QBApplicationIdentifier + QStringLiteral(".snowflake"), code, description);
}

// A message that is empty or not valid UTF-8 is replaced by a placeholder; the record's code is
// kept either way, so the error can still be told apart.
QBError SnowflakeClient::errorFromSnowflakeError(const SFErrorRecord& record)
{
    const bool readable = !record.message.isEmpty() && QByteArrayView(record.message).isValidUtf8();
    return makeError(readable ? QString::fromUtf8(record.message) : QStringLiteral("<unknown error>"), record.code);
}

// Null when the client was given details of another connection type, or none; callers have to
// check.
std::shared_ptr<SnowflakeDatabaseConnectionDetails> SnowflakeClient::snowflakeDetails() const
{
    return std::dynamic_pointer_cast<SnowflakeDatabaseConnectionDetails>(dbc());
}

// Hands out a shared copy, so a caller can go on using the connection without the lock even if
// disconnect() drops the member meanwhile.
std::shared_ptr<SFConnect> SnowflakeClient::snowflakeClient() const
{
    std::lock_guard guard(m_lock);
    return m_snowflakeClient;
}

QString SnowflakeClient::currentSessionId() const
{
    std::lock_guard guard(m_lock);
    return m_currentSessionId;
}

QString SnowflakeClient::currentQuerySessionId() const
{
    std::lock_guard guard(m_lock);
    return m_currentQuerySessionId;
}

bool SnowflakeClient::connect(QBError* error)
{
    return connect(error, nullptr);
}

bool SnowflakeClient::connect(QBError* error, const std::shared_ptr<MorrowDatabaseClientDelegate>& sshDelegate)
{
    const MachTimer timer = MachTimer::startTimer();
    const bool connected = connect(error, sshDelegate, snowflakeDetails());
    QBLog(QStringLiteral("SnowflakeClient:connect:sshDelegate: took %1 seconds.").arg(elapsedSeconds(timer)));
    return connected;
}

// Opens the tunnel if one is configured, then logs in, then sets up the session. The client counts
// as connected once the login has succeeded; the session id and the schema that follow are best
// effort and do not change the result.
bool SnowflakeClient::connect(QBError* error, const std::shared_ptr<MorrowDatabaseClientDelegate>& sshDelegate,
                              const std::shared_ptr<SnowflakeDatabaseConnectionDetails>& details)
{
    if (!details) {
        QBSetError(error, makeError(QStringLiteral("No connection details specified.")));
        return false;
    }
    std::shared_ptr<QBChilkatSSHTunnelHelper> tunnel;
    // Whether to tunnel is decided by the client's own details, while the login attributes come
    // from the details passed in.
    if (snowflakeDetails() && snowflakeDetails()->sshTunnelModel()) {
        QBError tunnelError;
        tunnel = initializeSSH(sshDelegate, true, &tunnelError);
        if (!tunnel || !tunnelError.isNull()) {
            QBSetError(error, tunnelError.isNull() ? makeError(QStringLiteral("The SSH tunnel could not be opened."))
                                                   : tunnelError);
            return false;
        }
        std::lock_guard guard(m_lock);
        m_sshTunnel = tunnel;
    }

    auto connection = std::make_shared<SFConnect>();
    for (const auto& [attribute, value] : connectionAttributes(*details))
        connection->setAttribute(attribute, value);
    if (tunnel)
        connection->setAttribute(SFAttribute::ConnectTo, "127.0.0.1:" + QByteArray::number(tunnel->localPort()));

    if (connection->connect() != 0) {
        // A failed login leaves no handle: the client is not connected.
        QBSetError(error, errorFromSnowflakeError(connection->error()));
        return false;
    }
    {
        // The connection has to be published before the session query below, because
        // executeQuery() fetches it from this member.
        std::lock_guard guard(m_lock);
        m_snowflakeClient = connection;
    }
    QBError ignored;
    // The id is kept for killQuery(), which needs it to find a statement whose query id is not
    // known yet. A failure here leaves the stored id as it was and the login stands.
    if (const auto session = executeQuery(QStringLiteral("SELECT CURRENT_SESSION()"), &ignored)) {
        while (session->next()) {
            const QString id = session->stringForColumnIndex(0).value_or(QString());
            std::lock_guard guard(m_lock);
            m_currentSessionId = id;
        }
    }
    // An empty schema leaves the session on whatever the service chose. A schema that cannot be
    // used does not fail the connect, as its error is dropped.
    const QString schema = details->currentSchema();
    if (!schema.isEmpty())
        executeNonQuery(QStringLiteral("USE SCHEMA %1").arg(details->escaper()->escapeObject(schema)), &ignored);
    return true;
}

// Builds the login settings in the order in which connect() applies them. Database, warehouse and
// role are left out when empty, so the service's own defaults for the user apply.
QList<std::pair<SFAttribute, QByteArray>>
SnowflakeClient::connectionAttributes(const SnowflakeDatabaseConnectionDetails& details)
{
    QList<std::pair<SFAttribute, QByteArray>> attributes;
    // Wraps a name in double quotes and doubles those inside it: my"db becomes "my""db". Snowflake
    // folds unquoted identifiers to upper case, so without the quotes a lower-case database or
    // warehouse would not be found.
    const auto quoted = [](QString value) -> QByteArray { return '"' + value.replace(u'"', QStringLiteral("\"\"")).toUtf8() + '"'; };
    attributes.append({SFAttribute::Account, SnowflakeDatabaseConnectionDetails::accountForHost(details.host()).toUtf8()});
    attributes.append({SFAttribute::User, details.username().toUtf8()});
    attributes.append({SFAttribute::Password, details.password().toUtf8()});
    // Port 0 stands for "not set" and is replaced by the default port.
    attributes.append({SFAttribute::Port, QByteArray::number(details.port() ? details.port() : details.defaultPort())});
    if (!details.database().isEmpty())
        attributes.append({SFAttribute::Database, quoted(details.database())});
    attributes.append({SFAttribute::Autocommit, "true"});
    if (!details.warehouse().isEmpty())
        attributes.append({SFAttribute::Warehouse, quoted(details.warehouse())});
    if (!details.role().isEmpty())
        attributes.append({SFAttribute::Role, details.role().toUtf8()});
    const QVariantMap extra = details.extraParameters();
    // The passcode's value is never logged.
    if (extra.contains(QStringLiteral("Passcode")))
        attributes.append({SFAttribute::Passcode, extra.value(QStringLiteral("Passcode")).toString().toUtf8()});
    if (extra.contains(QStringLiteral("Authenticator"))) {
        const QString authenticator = extra.value(QStringLiteral("Authenticator")).toString();
        QBLog(QStringLiteral("Snowflake conn setting SF_CON_AUTHENTICATOR to be: %1").arg(authenticator));
        attributes.append({SFAttribute::Authenticator, authenticator.toUtf8()});
    }
    if (extra.contains(QStringLiteral("Passcode in Password"))) {
        const QString flag = extra.value(QStringLiteral("Passcode in Password")).toString();
        QBLog(QStringLiteral("Snowflake conn setting SF_CON_PASSCODE_IN_PASSWORD to be: %1").arg(flag));
        attributes.append({SFAttribute::PasscodeInPassword, flag.isEmpty() ? "false" : "true"});
    }
    return attributes;
}

// Does nothing when no connection is held, so the destructor may call it after an explicit
// disconnect. Resetting the member releases this client's share; a copy taken earlier through
// snowflakeClient() keeps the object alive until it is let go.
void SnowflakeClient::disconnect()
{
    std::lock_guard guard(m_lock);
    if (!m_snowflakeClient)
        return;
    const QString id = clientUUID();
    QBLog(id.isEmpty() ? QStringLiteral("SnowflakeClient::disconnect (no client id)")
                         : QStringLiteral("SnowflakeClient::disconnect (client id: %1)").arg(id));
    QBLog(QStringLiteral("SnowflakeClient disconnect called."));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    m_snowflakeClient.reset();
    QBLog(QStringLiteral("SnowflakeClient::disconnect finished snowflake_term"));
}

// An open handle is not enough: when the connection's last error says that a request was
// unsuccessful, the client counts as disconnected. lastError() takes m_lock again on the same
// thread, so the lock has to be a recursive one.
bool SnowflakeClient::isConnected()
{
    std::lock_guard guard(m_lock);
    if (!m_snowflakeClient || !m_snowflakeClient->isOpen())
        return false;
    return !lastError().localizedDescription().contains(QLatin1String("Request returned as being unsuccessful"),
                                                        Qt::CaseInsensitive);
}

// Without a connection there is no error record to read, so a fixed "lost connection" error is
// made. executeQuery() uses this to report a closed client.
QBError SnowflakeClient::lastError()
{
    std::lock_guard guard(m_lock);
    if (!m_snowflakeClient)
        return makeError(QStringLiteral("Lost connection to the server."));
    return errorFromSnowflakeError(m_snowflakeClient->error());
}

void SnowflakeClient::prepareForPool(const std::shared_ptr<MorrowDBC>& pooled, bool isUserQuery)
{
    MorrowDatabaseClient::prepareForPool(pooled, isUserQuery);
    // Cleared for internal queries as well as the user's. If it stayed set, cancelCurrentQuery()
    // would take the next run for already cancelled and return without stopping it.
    m_isCancelled.store(false);
    const auto connection = snowflakeClient();
    if (!isUserQuery || !connection)
        return;
    // A USE typed in a query tab moves the connection's database and schema along.
    const QString database = connection->currentDatabase();
    const auto own = snowflakeDetails();
    // An empty name from the session is ignored, so a connection without a current database does
    // not wipe the configured one. After "USE DATABASE SALES" on a connection set to TEST, both
    // sets of details name SALES.
    if (own && !database.isEmpty() && database != own->database()) {
        own->setDatabase(database);
        if (pooled)
            pooled->setDatabase(database);
    }
    auto* details = dynamic_cast<SnowflakeDatabaseConnectionDetails*>(pooled.get());
    const QString schema = connection->currentSchema();
    // Unlike the database, an empty schema is copied too. A later connect() with these details
    // then skips its USE SCHEMA instead of asking for a schema of the previous database.
    if (details && schema != details->currentSchema())
        details->setCurrentSchema(schema);
}

// Failures give an empty list and not nullopt, so an empty list alone does not prove that there
// are no databases. When reading stops partway, the entries read so far are returned.
std::optional<QList<MorrowDatabaseEntry>> SnowflakeClient::listDatabases(QBError* error)
{
    QList<MorrowDatabaseEntry> entries;
    const auto details = snowflakeDetails();
    const std::optional<QString> query =
        details ? details->queryLoader()->queryByTitle(QStringLiteral("General_ListDatabases"), error) : std::nullopt;
    if (!query)
        return entries;
    const auto cursor = executeQuery(*query, error);
    if (!cursor)
        return entries;
    while (cursor->next(error)) {
        const QString name = cursor->stringForColumn(QStringLiteral("name")).value_or(QString());
        // A row without a name is skipped, as nothing could be opened with it.
        if (name.isEmpty())
            continue;
        MorrowDatabaseEntry entry;
        entry.databaseName = name;
        entry.userHasPermission = true;
        entries.append(entry);
    }
    return entries;
}

// Works on a copy of the pointer, so the lock is free during the heartbeat's trip to the service.
void SnowflakeClient::performKeepAliveTask()
{
    if (const auto connection = snowflakeClient())
        connection->heartbeat();
}

// Sends one statement and returns its cursor, or null with the error set. The steps around the
// call keep the shared state right for a cancel from another thread: the statement is published
// before it runs, withdrawn after it, and the query id is stored once the service has named it.
std::shared_ptr<DatabaseResultSet> SnowflakeClient::executeQuery(const QString& sql, QBError* error)
{
    const MachTimer timer = MachTimer::startTimer();
    // Runs on leaving the function, so the early returns are timed and logged too.
    const auto took = qScopeGuard(
        [&] { QBLog(QStringLiteral("SnowflakeClient:executeQuery took %1 seconds.").arg(elapsedSeconds(timer))); });
    const auto connection = snowflakeClient();
    if (!connection) {
        QBLog(QStringLiteral("Closed"));
        QBSetError(error, lastError());
        return nullptr;
    }
    // A null string is refused here; an empty but non-null one is sent on to the service.
    if (sql.isNull()) {
        QBLog(QStringLiteral("Warning - query to execute is null. NSString value was: <nil>"));
        QBSetError(error, makeError(QStringLiteral("Query is empty.")));
        return nullptr;
    }
    auto statement = std::make_shared<SFStatement>(*connection);
    {
        std::lock_guard guard(m_lock);
        // The previous statement's id has to go before the new one starts. A cancel arriving now
        // would otherwise aim at a query that is already over; with an empty id killQuery() looks
        // up the session's newest statement instead.
        m_currentQuerySessionId.clear();
        m_runningStatement = statement;
    }
    const MachTimer queryTimer = MachTimer::startTimer();
    // Blocks until the service answers and runs without the lock, so cancelCurrentQuery() can
    // fetch the running statement and interrupt it meanwhile.
    const int result = statement->query(sql.toUtf8());
    noteStatementStarted();
    {
        // Done before the result is checked, so a failed statement is withdrawn too and a later
        // cancel does not interrupt a finished request.
        std::lock_guard guard(m_lock);
        m_runningStatement.reset();
    }
    QBLog(QStringLiteral("SnowflakeClient:executeQuery:snowflake_query took %1 seconds.").arg(elapsedSeconds(queryTimer)));
    if (result != 0) {
        QBSetError(error, errorFromSnowflakeError(statement->error()));
        return nullptr;
    }
    const QString queryId = QString::fromUtf8(statement->sfqid());
    // Gives a client pointer when a shared_ptr owns this object; otherwise the cursor receives
    // null.
    auto self = std::static_pointer_cast<SnowflakeClient>(weak_from_this().lock());
    auto cursor = std::make_shared<SnowflakeDatabaseResultSet>(statement, self, connection->timezone());
    std::lock_guard guard(m_lock);
    if (!queryId.isEmpty())
        m_currentQuerySessionId = queryId;
    // Held weakly: the cursor lives as long as its reader keeps it, and a cancel after that finds
    // nothing to stop.
    m_currentResultSet = cursor;
    return cursor;
}

std::shared_ptr<DatabaseResultSet> SnowflakeClient::executeQuery(const QString& sql, const QVariantMap&, QBError* error)
{
    return executeQuery(sql, error);
}

bool SnowflakeClient::executeNonQuery(const QString& sql, QBError* error)
{
    // Reset first, so that a failed statement leaves -1 and not the count of the one before it.
    setChangedRowCount(-1);
    const auto cursor = executeQuery(sql, error);
    if (!cursor)
        return false;
    QBError readError;
    // Reads the answer to its end, because an error can still turn up while rows are fetched. The
    // affected-row count is taken after that.
    while (cursor->next(&readError)) {
    }
    if (!readError.isNull()) {
        QBSetError(error, readError);
        return false;
    }
    setChangedRowCount(cursor->numberOfAffectedRows());
    return true;
}

bool SnowflakeClient::executeNonQuery(const QString& sql, const QVariantMap&, QBError* error)
{
    return executeNonQuery(sql, error);
}

// The session is opened with autocommit on, so statements commit one by one until this opens an
// explicit transaction. It lasts until commitTransaction() or rollbackTransaction().
bool SnowflakeClient::beginTransaction(QBError* error)
{
    return executeNonQuery(QStringLiteral("START TRANSACTION"), error);
}

bool SnowflakeClient::commitTransaction(QBError* error)
{
    return executeNonQuery(QStringLiteral("COMMIT"), error);
}

bool SnowflakeClient::rollbackTransaction(QBError* error)
{
    return executeNonQuery(QStringLiteral("ROLLBACK"), error);
}

// Runs the statements in turn and fills a result set for each that is not blank. runOne handles a
// single statement and reports its outcome; runStatements drives it and is handed the error. The
// return value is true even when a statement failed, so callers have to look at the error.
bool SnowflakeClient::executeQueryDetails(const MorrowQueryDetailsList& queryDetails,
                                          std::shared_ptr<QBDatabaseResultSetHelper>& resultSet, const QVariantMap&,
                                          const MorrowRunCallbacks& callbacks, QBError* error)
{
    using Outcome = MorrowResultSetFiller::Outcome;
    const MachTimer timer = MachTimer::startTimer();
    const auto details = snowflakeDetails();
    const auto options = details ? details->createPreParserOptions() : nullptr;
    const MorrowResultSetFiller filler(resultSet, fillRule(), callbacks, [this] { return hasBeenCancelled(); });
    if (callbacks.newMessages)
        callbacks.newMessages();
    const auto logFailure = [&queryDetails](const QBError& failure, const QBQueryDetails& statement) {
        MorrowResultSetFiller::logFailedStatement(failure, queryDetails, statement);
    };
    const auto runOne = [&](QBQueryDetails& statement, QBError* failure) -> MorrowResultSetFiller::StatementResult {
        const QString text = statement.targetQuery();
        // "select 1;;": the empty statement after it is skipped.
        if (isBlankStatement(text))
            return {Outcome::Completed, nullptr};
        // Error positions count from the start of the statement's own text; this location shifts
        // them to where the statement stands in the whole script.
        const qint64 offset = statement.queryRange().location;
        QBError queryError;
        const auto cursor = std::dynamic_pointer_cast<SnowflakeDatabaseResultSet>(executeQuery(text, &queryError));
        // Created even if the query failed, so that the Failed result below has a set to go with
        // it.
        const auto set = filler.createResultSet(statement);
        if (!cursor) {
            logFailure(queryError, statement);
            // The plain error is logged first; the one handed back also carries the ranges to
            // highlight.
            QBSetError(failure, processErrorDetails(queryError, text, offset));
            return {Outcome::Failed, set};
        }
        // A count of -1 means that the cursor has none. For a SELECT the count is ignored, as its
        // rows are results and not changes.
        const bool isSelect = SQLHighlighter::isQuerySelectStatement(text, options);
        if (!isSelect && cursor->numberOfAffectedRows() != -1)
            set->setNumberOfRowsAffected(cursor->numberOfAffectedRows());
        // Has to come before the rows are filled, or the status text would be shown as a one-cell
        // grid. The suffix appears if a count is set: with 3 the message ends in " (3 rows
        // affected)".
        if (const std::optional<QStringList> messages = cursor->messages(); messages && !messages->isEmpty()) {
            // A DDL's status row: its text, no grid.
            set->setColumnNames({});
            QString message = messages->first();
            if (const auto affected = set->numberOfRowsAffected())
                message += QStringLiteral(" (%1 rows affected)").arg(*affected);
            filler.addMessage(*set, message, MorrowResultMessages::normalAttributes());
            filler.finish(*set, Outcome::Completed, {});
            return {Outcome::Completed, set};
        }
        std::shared_ptr<QBDatabaseResultSet> last;
        QBError readError;
        // The callback makes the completion text from the filled set. It first corrects the
        // affected-row count on that set, which is why it casts the const away: the text and the
        // set have to show the same number.
        const Outcome outcome = filler.fillStatement(
            *cursor, statement,
            [isSelect](const QBDatabaseResultSet& filled, MorrowDatabaseResultSet& rows) -> QString {
                auto& shown = const_cast<QBDatabaseResultSet&>(filled);
                if (!isSelect && rows.numberOfAffectedRows() != -1)
                    shown.setNumberOfRowsAffected(rows.numberOfAffectedRows());
                // A DML answer's one count cell is the affected-row count.
                static const QStringList countColumns{QStringLiteral("number of rows inserted"),
                                                      QStringLiteral("number of rows deleted"),
                                                      QStringLiteral("number of rows updated")};
                const QStringList names = shown.columnNames();
                // The cell replaces a count that is already set; it does not introduce one. An
                // INSERT of 5 rows answers with the single column "number of rows inserted" and
                // the cell 5, so the count becomes 5. An answer with a second column keeps the
                // cursor's count.
                if (shown.numberOfRowsAffected() && names.size() == 1 && shown.numberOfRows() == 1 &&
                    countColumns.contains(names.first())) {
                    const QVariant cell = shown.cellAt(0, 0);
                    bool ok = false;
                    const qint64 count = cell.toLongLong(&ok);
                    if (ok)
                        shown.setNumberOfRowsAffected(count);
                }
                // No columns means no result at all, whereas columns without rows give a result of
                // 0, so the completion text can tell the two apart.
                const std::optional<qint64> results =
                    names.isEmpty() ? std::nullopt : std::optional<qint64>(qint64(shown.numberOfRows()));
                if (!results && !shown.numberOfRowsAffected())
                    QBLog(QStringLiteral("No items"));
                return MorrowResultMessages::completionText(results, shown.numberOfRowsAffected(),
                                                            MorrowCompletionForm::Combined);
            },
            &readError, set, &last);
        // Other outcomes are passed on as they are, without a log entry or marked ranges.
        if (outcome == Outcome::Failed) {
            logFailure(readError, statement);
            QBSetError(failure, processErrorDetails(readError, text, offset));
        }
        return {outcome, last};
    };
    filler.runStatements(queryDetails, [this] { return hasBeenCancelled(); }, runOne, error);
    QBLog(QStringLiteral("SnowflakeClient:executeQueryDetails took %1 seconds.").arg(elapsedSeconds(timer)));
    return true;
}

// Adds the places to highlight to an error. A missing object's name is tried first; if it cannot
// be marked, the line and position in the message are used. An error without a description is
// returned unchanged.
QBError SnowflakeClient::processErrorDetails(const QBError& error, const QString& query, qint64 offset)
{
    const QString description = error.localizedDescription();
    if (description.isEmpty())
        return error;
    const auto details = snowflakeDetails();
    const auto options = details ? details->createPreParserOptions() : nullptr;
    const QRegularExpressionMatch object = snowflakeSyntaxObjectErrorRegex().match(description);
    if (object.hasMatch()) {
        QBError marked = error;
        // The name goes in as its parts, DB.PUBLIC.T as DB, PUBLIC and T, so that the helper can
        // look for them in the statement.
        if (MorrowHighlightErrorHelper::highlightError(&marked, object.captured(1).split(u'.'), options, query, offset))
            return marked;
    }
    QList<QBRange> ranges;
    QRegularExpressionMatchIterator matches = snowflakeSyntaxErrorRegex().globalMatch(description);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const int line = match.captured(1).toInt();
        const QString word = match.captured(3);
        // The first match that cannot be placed ends the search; ranges found before it are kept
        // and still attached.
        if (match.captured(1).isEmpty() || match.captured(2).isEmpty() || word.isEmpty())
            break;
        // The position counts within the error's line.
        const qsizetype start = lineStart(query, qMax(line, 1));
        const qsizetype from = start < 0 ? -1 : start + match.captured(2).toLongLong();
        if (from < 0 || from > query.size())
            break;
        // The word is searched from there on, not assumed to sit exactly there. One that is not in
        // the text, such as <EOF>, leaves nothing to mark.
        const qsizetype hit = query.indexOf(word, from, Qt::CaseInsensitive);
        if (hit < 0)
            break;
        // In the example the word is found at 16 with length 4; with the statement at offset 100
        // the range is 116, 4.
        ranges.append(QBRange{hit + offset, word.size()});
    }
    QBError marked = error;
    MorrowHighlightErrorHelper::attachRanges(&marked, ranges);
    return marked;
}

// Asks the service to cancel first and stops the work locally if that fails. It returns true on
// all paths, also when there was nothing to do, so the result does not tell how the statement
// ended.
bool SnowflakeClient::cancelCurrentQuery(QBError*)
{
    if (m_isCancelled.load()) {
        QBLog(QStringLiteral("Snowflake::cancelCurrentQuery already cancelled."));
        return true;
    }
    if (!snowflakeClient()) {
        QBLog(QStringLiteral("Snowflake::cancelCurrentQuery no client. Nothing to do."));
        return true;
    }
    // Set before the service is asked, as that takes a while; a second call meanwhile returns at
    // once. The flag stays set until prepareForPool() clears it.
    m_isCancelled.store(true);
    // A failed cancel through the service falls back to ending the statement here.
    QBError killError;
    if (killQuery(&killError))
        return true;
    std::shared_ptr<SnowflakeDatabaseResultSet> current;
    std::shared_ptr<SFStatement> running;
    {
        // The pointers are copied under the lock and used after it is released. The copies keep
        // statement and cursor alive even if executeQuery() withdraws them at this moment.
        std::lock_guard guard(m_lock);
        current = m_currentResultSet.lock();
        running = m_runningStatement;
    }
    // A query request still on its way is aborted with the service too.
    if (running)
        running->interrupt();
    if (current)
        current->cancelExecution();
    return true;
}

// Cancels by query id through a client from the pool, since this one may still be blocked in its
// own request. True means that the service gave an answer other than "not currently executing";
// the caller falls back to a local stop on false.
bool SnowflakeClient::killQuery(QBError* error)
{
    QString queryId = currentQuerySessionId();
    const QString sessionId = currentSessionId();
    QString answer;
    const auto details = dbc();
    if (!details)
        return false;
    QBError failure;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const auto escaper = details->escaper();
            // The id is empty while a request is under way. The session's newest statement is then
            // looked up in the query history, whose first column is the query id.
            if (queryId.isEmpty() && !sessionId.isEmpty()) {
                QBLog(QStringLiteral("No querySessionId. Need to look it up."));
                const auto history = client->executeQuery(
                    QStringLiteral("SELECT * FROM TABLE(information_schema.query_history()) WHERE SESSION_ID = %1 "
                                   "ORDER BY start_time DESC LIMIT 1")
                        .arg(escaper->escapeStringLiteral(sessionId)),
                    blockError);
                while (history && history->next(blockError))
                    queryId = history->stringForColumnIndex(0).value_or(QString());
            }
            QBLog(QStringLiteral("Snowflake::cancelCurrentQuery we have a sessionId. Going to call %1").arg(queryId));
            const auto cancel = client->executeQuery(
                QStringLiteral("select system$cancel_query(%1);").arg(escaper->escapeStringLiteral(queryId)), blockError);
            // The function answers with one text cell; it is kept for the checks below, which
            // decide the result.
            while (cancel && cancel->next(blockError))
                answer = cancel->stringForColumnIndex(0).value_or(QString());
        },
        QStringLiteral("SnowflakeClient:killQuery"), details, &failure);
    // The service reports this case as a normal answer and not as an error, so the text itself has
    // to be compared. The error stays unset here, as it does for an empty answer below; callers
    // should go by the return value.
    if (answer.compare(QLatin1String("Identified SQL statement is not currently executing."), Qt::CaseInsensitive) == 0) {
        QBLog(QStringLiteral("Snowflake:cancelCurrentQuery cancel_query cmd failed. statement is not currently "
                               "executing (%1).")
                    .arg(queryId));
        return false;
    }
    if (!failure.isNull()) {
        QBLog(QStringLiteral("Snowflake:cancelCurrentQuery failed via queryId (%1). Error: %2.")
                    .arg(queryId, failure.localizedDescription()));
        QBSetError(error, failure);
        return false;
    }
    if (answer.isEmpty()) {
        QBLog(QStringLiteral("Snowflake:cancelCurrentQuery failed via queryId (%1). No error.").arg(queryId));
        return false;
    }
    QBLog(QStringLiteral("Snowflake:cancelCurrentQuery success via queryId (%1).").arg(queryId));
    return true;
}
