/*
 * Runs SQL through a table of C function pointers, with connections and result sets held as
 * integer handles where 0 means none. connect stores the handle that the query, cancel and list
 * methods load, and disconnect swaps it out. Editor runs go through executeQueryDetails, which
 * calls the same executeQuery for a statement and lets MorrowResultSetFiller read the rows. The
 * connection handle and the cancel flag are atomics, so a cancel can come from another thread
 * while a statement runs.
 */
#include "Client/GenericSQLClient.h"

#include "Client/GenericSQLResultSet.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseEntry.h>
#include <MorrowCore/Client/MorrowResultMessages.h>
#include <MorrowCore/Client/MorrowResultSetFiller.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Highlighting/MorrowHighlightErrorHelper.h>
#include <MorrowCore/History/MorrowQueryHistoryHelper.h>
#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>

#include <QElapsedTimer>
#include <QRegularExpression>

GenericSQLClient::GenericSQLClient(std::shared_ptr<MorrowDBC> dbc)
    : MorrowDatabaseClient(std::move(dbc))
{
}

// By now the subclass is gone and driverFunctions would give the base's empty table. A nonzero
// handle means connect has already cached the real table, so disconnect finds it in m_driver.
GenericSQLClient::~GenericSQLClient()
{
    // A client dropped while connected leaves no bridge connection behind.
    disconnect();
}

MorrowFillRule GenericSQLClient::fillRule()
{
    return {100, 100};
}

QBError GenericSQLClient::makeError(const QString& message)
{
    return QBError::withDescription(QBApplicationIdentifier + QStringLiteral(".genericsql"), -1, message);
}

GenericSQLDriverFunctions GenericSQLClient::driverFunctions() const
{
    // An empty table fails isComplete, so connect ends with "Connection failed" for a subclass
    // that gives no bridge.
    return {};
}

QByteArray GenericSQLClient::buildConnectionJSON() const
{
    return QByteArrayLiteral("{}");
}

// The table is fetched on first use and not in the constructor, where the virtual call would not
// reach the subclass yet. The lock covers that first fill; afterwards the table is not written
// again, so the returned reference can be read without it.
const GenericSQLDriverFunctions& GenericSQLClient::driver()
{
    std::lock_guard guard(m_driverLock);
    if (!m_driverLoaded) {
        m_driver = driverFunctions();
        m_driverLoaded = true;
    }
    return m_driver;
}

// last_error takes no handle, so ask for it right after the failed call, before any other bridge
// call. The fallback serves a null text; an empty text is returned as it is.
QString GenericSQLClient::takeLastError(const QString& fallback)
{
    const auto& functions = driver();
    char* text = functions.last_error ? functions.last_error() : nullptr;
    if (!text)
        return fallback;
    const QString message = QString::fromUtf8(text);
    functions.free_cstring(text);
    return message;
}

bool GenericSQLClient::connect(QBError* error)
{
    return connect(error, nullptr);
}

// The delegate is not used, as no tunnel is opened here. A tunnel setting or an incomplete table
// ends the call before the present connection is touched; a failed bridge connect leaves the
// client disconnected, because the old handle is closed first.
bool GenericSQLClient::connect(QBError* error, const std::shared_ptr<MorrowDatabaseClientDelegate>&)
{
    const auto details = dbc();
    const auto tunnel = details ? details->sshTunnelModel() : nullptr;
    // Never connect around a tunnel the user asked for.
    if (tunnel && !tunnel->sshHost().value_or(QString()).isEmpty()) {
        QBSetError(error, makeError(QStringLiteral("This connection cannot use an SSH tunnel: remove the SSH settings "
                                                   "or connect to a server the computer reaches directly.")));
        return false;
    }
    const auto& functions = driver();
    // Once this test has passed, the required slots need no null check, which disconnect,
    // cancelCurrentQuery and executeQuery rely on when they hold a handle.
    if (!functions.isComplete()) {
        QBSetError(error, makeError(QStringLiteral("Connection failed")));
        return false;
    }
    // Closes the handle of an earlier connect, which the store below would otherwise overwrite and
    // leave open.
    disconnect();
    const uintptr_t handle = functions.connect(buildConnectionJSON().constData());
    if (!handle) {
        QBSetError(error, makeError(takeLastError(QStringLiteral("Connection failed"))));
        return false;
    }
    m_conn.store(handle);
    // A null version does not fail the connect.
    if (char* version = functions.server_version(handle)) {
        m_versionString = QString::fromUtf8(version);
        functions.free_cstring(version);
    }
    return true;
}

bool GenericSQLClient::isConnected()
{
    return m_conn.load() != 0;
}

void GenericSQLClient::disconnect()
{
    // The exchange gives the handle to one caller only, so a second disconnect, from another
    // thread or from the destructor, sees 0 and does not close it again.
    const uintptr_t handle = m_conn.exchange(0);
    if (handle)
        driver().disconnect(handle);
}

QString GenericSQLClient::serverVersion() const
{
    return m_versionString;
}

void GenericSQLClient::prepareForPool(const std::shared_ptr<MorrowDBC>& dbc, bool isUserQuery)
{
    MorrowDatabaseClient::prepareForPool(dbc, isUserQuery);
    // Clears a cancel left by the client's last use, so that the next one does not begin as
    // cancelled.
    m_isCancelled.store(false);
}

bool GenericSQLClient::cancelCurrentQuery(QBError*)
{
    // The flag first: the run sees it as soon as the bridge ends the rows.
    m_isCancelled.store(true);
    // Without a connection only the flag is set; the answer is true either way.
    if (const uintptr_t handle = m_conn.load())
        driver().cancel(handle);
    return true;
}

bool GenericSQLClient::hasBeenCancelled()
{
    return m_isCancelled.load();
}

std::shared_ptr<DatabaseResultSet> GenericSQLClient::executeQuery(const QString& sql, QBError* error)
{
    const uintptr_t conn = m_conn.load();
    if (!conn) {
        QBSetError(error, makeError(QStringLiteral("Not connected")));
        return nullptr;
    }
    // A cancel meant for an earlier statement would otherwise be reported for this one.
    m_isCancelled.store(false);
    // The statement's text may hold data or secrets: only its number and length are logged.
    static std::atomic<quint64> statements{0};
    // fetch_add answers the count before adding, hence the + 1: the first statement is logged as
    // 1. The counter is shared by all clients of the process.
    QBLog(QStringLiteral("GenericSQLClient executeQuery: statement %1 (%2 characters)")
              .arg(statements.fetch_add(1) + 1)
              .arg(sql.size()));
    const auto& functions = driver();
    const uintptr_t handle = functions.run_query(conn, sql.toUtf8().constData());
    noteStatementStarted();
    if (!handle) {
        QBSetError(error, makeError(takeLastError(QStringLiteral("Query failed"))));
        return nullptr;
    }
    // The result set now owns the handle and closes it in its destructor.
    return std::make_shared<GenericSQLResultSet>(handle, functions);
}

// The parameters are not bound: the text is sent as it stands.
std::shared_ptr<DatabaseResultSet> GenericSQLClient::executeQuery(const QString& sql, const QVariantMap&,
                                                                  QBError* error)
{
    return executeQuery(sql, error);
}

bool GenericSQLClient::executeNonQuery(const QString& sql, QBError* error)
{
    const uintptr_t conn = m_conn.load();
    if (!conn) {
        QBSetError(error, makeError(QStringLiteral("Not connected")));
        return false;
    }
    const int32_t answer = driver().execute(conn, sql.toUtf8().constData());
    noteStatementStarted();
    // Zero and above count as success. Unlike executeQuery, this method leaves the cancel flag
    // alone.
    if (answer < 0) {
        QBSetError(error, makeError(takeLastError(QStringLiteral("Execution failed"))));
        return false;
    }
    return true;
}

bool GenericSQLClient::executeNonQuery(const QString& sql, const QVariantMap&, QBError* error)
{
    return executeNonQuery(sql, error);
}

// Answers true for a failed or cancelled run as well, so a caller has to read the outcome from the
// result sets and the error slot.
bool GenericSQLClient::executeQueryDetails(const MorrowQueryDetailsList& queryDetails,
                                           std::shared_ptr<QBDatabaseResultSetHelper>& resultSet,
                                           const QVariantMap&, const MorrowRunCallbacks& callbacks, QBError* error)
{
    using Outcome = MorrowResultSetFiller::Outcome;
    QElapsedTimer timer;
    timer.start();
    const MorrowResultSetFiller filler(resultSet, fillRule(), callbacks, [this] { return hasBeenCancelled(); });
    // The set shows the error as a sentence; the caller's slot gets the same.
    const auto fail = [](QBError* failure, const QBError& error) {
        QBSetError(failure, makeError(MorrowResultMessages::errorSentence(error.localizedDescription())));
    };
    // Makes the set, opens the cursor and fills the set. On failure the sentence is stored first
    // and then marked, because processErrorDetails works on the stored error; failure is
    // dereferenced there, so it must not be null.
    const auto runOne = [&](QBQueryDetails& statement, QBError* failure) -> MorrowResultSetFiller::StatementResult {
        // The set is made first, so that its time is the statement's.
        const auto set = filler.createResultSet(statement);
        // Ties a place in the statement to the editor's text: a name 7 characters into a statement
        // that starts at 40 lies at 47.
        const qint64 offset = statement.queryRange().location;
        QBError queryError;
        const auto cursor = executeQuery(statement.targetQuery(), &queryError);
        if (!cursor) {
            fail(failure, queryError);
            QBSetError(failure, processErrorDetails(*failure, statement.targetQuery(), offset));
            return {Outcome::Failed, set};
        }
        std::shared_ptr<QBDatabaseResultSet> last;
        QBError readError;
        const Outcome outcome = filler.fillStatement(
            *cursor, statement,
            [](const QBDatabaseResultSet& done, MorrowDatabaseResultSet&) {
                // No rows are passed on as "no count" and not as 0; five rows are passed as 5.
                const qint64 rows = qint64(done.numberOfRows());
                return MorrowResultMessages::completionText(rows > 0 ? std::optional<qint64>(rows) : std::nullopt,
                                                            std::nullopt, MorrowCompletionForm::Sentence);
            },
            &readError, set, &last);
        if (outcome == Outcome::Failed) {
            fail(failure, readError);
            QBSetError(failure, processErrorDetails(*failure, statement.targetQuery(), offset));
        }
        // last stays null when the filler reports no final set; the one made at the start then
        // stands in.
        return {outcome, last ? last : set};
    };
    // As every connector: the run stops at the first failing statement.
    filler.runStatements(queryDetails, [this] { return hasBeenCancelled(); }, runOne, error);
    QBLog(QStringLiteral("GenericSQLClient executeQueryDetails took %1 seconds")
              .arg(double(timer.elapsed()) / 1000.0, 0, 'f', 2));
    return true;
}

// Marks a copy of the error and returns it unmarked when no place is found. A missing table is
// tried first; if it cannot be placed, the search goes on with the name patterns.
QBError GenericSQLClient::processErrorDetails(const QBError& error, const QString& statement, qint64 offset) const
{
    const QString description = error.localizedDescription();
    if (error.isNull() || description.isEmpty())
        return error;
    const auto details = dbc();
    const SQLMetadataTokenizerOptionsPointer options = details ? details->createPreParserOptions() : nullptr;
    QBError processed = error;
    static const QRegularExpression table(QStringLiteral("Table ([^\\s]+) (?:does not|doesn't) exist"));
    const QRegularExpressionMatch missingTable = table.match(description);
    if (missingTable.hasMatch()) {
        // "Table shop.orders doesn't exist" gives the path shop, orders: the whole path is looked
        // for first, then orders alone.
        QStringList path = missingTable.captured(1).split(u'.');
        // The server names the table with its database; the statement may not.
        if (MorrowHighlightErrorHelper::highlightError(&processed, path, options, statement, offset))
            return processed;
        if (MorrowHighlightErrorHelper::highlightWordInStatement(&processed, path.last(), options, statement, offset))
            return processed;
    }
    // An unknown name ("Missing columns: 'x'", "Unknown expression identifier
    // `x`", "Unknown identifier: x") or the token a syntax error failed at.
    static const QRegularExpression word(
        QStringLiteral("(?:Missing columns: '([^']+)'|Unknown (?:expression |table expression )?identifier:? [`']?([^`'\\s]+)"
                       "|Syntax error: failed at position \\d+ \\('([^']+)'\\))"));
    const QRegularExpressionMatch named = word.match(description);
    if (named.hasMatch()) {
        // Each alternative has its own group, so only one holds text: "Missing columns: 'x'" fills
        // the first, "Unknown identifier: x" the second, "Syntax error: failed at position 8
        // ('FORM')" the third.
        QString name = named.captured(1);
        if (name.isEmpty())
            name = named.captured(2);
        if (name.isEmpty())
            name = named.captured(3);
        MorrowHighlightErrorHelper::highlightWordInStatement(&processed, name, options, statement, offset);
    }
    return processed;
}

// No connection, no list slot and a failed call all answer an empty list and leave the error slot
// untouched, so an empty list does not prove that the server has no databases.
std::optional<QList<MorrowDatabaseEntry>> GenericSQLClient::listDatabases(QBError*)
{
    QList<MorrowDatabaseEntry> entries;
    const uintptr_t conn = m_conn.load();
    const auto& functions = driver();
    if (!conn || !functions.list_databases)
        return entries;
    const uintptr_t handle = functions.list_databases(conn);
    if (!handle)
        return entries;
    // Only 1 means a row; any other answer ends the loop. A null name is skipped.
    while (functions.next(handle) == 1) {
        if (char* name = functions.column_value(handle, 0)) {
            MorrowDatabaseEntry entry;
            entry.databaseName = QString::fromUtf8(name);
            entry.userHasPermission = true;
            entries.append(entry);
            functions.free_cstring(name);
        }
    }
    // No GenericSQLResultSet owns this handle, so it is closed by hand.
    functions.close_result_set(handle);
    return entries;
}
