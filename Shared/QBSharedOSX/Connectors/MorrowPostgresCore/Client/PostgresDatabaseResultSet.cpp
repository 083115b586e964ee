/*
 * Streams the results of SQL text already sent on a libpq connection, one row at a time, and
 * presents them as successive result sets. Results are pulled from libpq in order: opening a
 * statement reads its first result to learn the columns, and row reading goes on until the closing
 * result brings the row count. m_inStatement says that rows of the current statement may still
 * come, m_connectionDone that libpq has nothing more for this text. libpq takes no new command
 * until the old results are read to the end, so cleanup cancels or drains what is left.
 */
#include "Client/PostgresDatabaseResultSet.h"

#include "Client/PostgresConnection.h"

#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRowBatch.h>
#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <charconv>

#include <libpq-fe.h>

namespace {

// These built-in type OIDs are the same on every server, so they need no catalogue lookup.
enum PostgresTypeId : Oid { PostgresBoolType = 16, PostgresInt8Type = 20, PostgresInt2Type = 21, PostgresInt4Type = 23, PostgresOidType = 26, PostgresNumericType = 1700 };

bool isPostgresIntegerType(Oid type)
{
    return type == PostgresInt8Type || type == PostgresInt2Type || type == PostgresInt4Type || type == PostgresOidType;
}

// Statements that stand as no result set of their own.
bool isPostgresQuietTag(const char* tag)
{
    // The whole tag has to match: "BEGIN; SELECT 1; COMMIT" yields one result set, while a tag
    // such as "CREATE TABLE" still counts as one.
    return qstrcmp(tag, "BEGIN") == 0 || qstrcmp(tag, "COMMIT") == 0 || qstrcmp(tag, "ROLLBACK") == 0
           || qstrcmp(tag, "SET") == 0;
}

// Returns -1 when the command reports no count. The tag "INSERT 0 3" gives the text "3" and so 3;
// "CREATE TABLE" gives an empty text and so -1.
qint64 postgresAffectedRows(PGresult* result)
{
    const char* tuples = PQcmdTuples(result);
    if (!tuples || !*tuples)
        return -1;
    qint64 value = -1;
    // from_chars leaves value untouched when it fails, so the result is then still -1.
    std::from_chars(tuples, tuples + qstrlen(tuples), value);
    return value;
}

} // namespace

// Errors carry the server's position under this key, counted in characters from 1.
const QString PostgresDatabaseResultSet::statementPositionKey = QStringLiteral("PostgresStatementPosition");

void PostgresDatabaseResultSet::ResultDeleter::operator()(pg_result* result) const
{
    PQclear(result);
}

// Moves straight to the first statement, so this can wait for the server, and the command tag
// callback can run before the constructor returns.
PostgresDatabaseResultSet::PostgresDatabaseResultSet(std::shared_ptr<PostgresConnection> connection,
                                                     CommandTagBlock commandTag, QBError* error)
    : m_connection(std::move(connection))
    , m_commandTag(std::move(commandTag))
{
    beginStatement(error);
}

PostgresDatabaseResultSet::~PostgresDatabaseResultSet()
{
    cleanup();
}

// Returns the next row or final result, waiting if needed, and null once the text has no more.
// COPY results are dealt with here and never reach the callers.
PostgresDatabaseResultSet::Result PostgresDatabaseResultSet::fetch()
{
    while (!m_connectionDone) {
        // The handle must not be touched once the connection is closed, so this is checked again
        // on each pass.
        if (m_connection->isClosed()) {
            m_connectionDone = true;
            break;
        }
        PGconn* handle = m_connection->handle();
        Result result(PQgetResult(handle));
        if (!result) {
            m_connectionDone = true;
            break;
        }
        switch (PQresultStatus(result.get())) {
        case PGRES_SINGLE_TUPLE:
            return result;
        case PGRES_COPY_IN:
        case PGRES_COPY_BOTH:
            // The grid has no data to send: the server ends the COPY with this error.
            PQputCopyEnd(handle, "COPY from the client is not supported here");
            continue;
        case PGRES_COPY_OUT: {
            char* buffer = nullptr;
            // With 0 as the last argument the call waits for data. A negative return means the end
            // or a failure, and the next PQgetResult tells which.
            while (PQgetCopyData(handle, &buffer, 0) > 0)
                PQfreemem(buffer);
            continue;
        }
        default:
            // Rows return earlier, so the callback hears only of final results, failed ones
            // included. Results discarded by errorOf() or cleanup() are not reported.
            if (m_commandTag)
                m_commandTag(QString::fromUtf8(PQcmdStatus(result.get())));
            return result;
        }
    }
    return nullptr;
}

PostgresDatabaseResultSet::Result PostgresDatabaseResultSet::take()
{
    // Moving the parked row out empties m_lookahead, so it is handed out once and the next call
    // reads from the connection.
    return m_lookahead ? std::move(m_lookahead) : fetch();
}

// Builds the error from the result's own fields, plus the connection's message if the link is
// down. After a fatal error it also reads the connection to its end, so later fetches return null.
QBError PostgresDatabaseResultSet::errorOf(const pg_result* result)
{
    auto* pgResult = const_cast<PGresult*>(result);
    QString message = QString::fromUtf8(PQresultErrorMessage(pgResult)).trimmed();
    PGconn* handle = m_connection->handle();
    // The server ends the session after a FATAL error: reading on lets libpq
    // see the connection close, and say so.
    const char* severity = PQresultErrorField(pgResult, PG_DIAG_SEVERITY_NONLOCALIZED);
    if (severity && (qstrcmp(severity, "FATAL") == 0 || qstrcmp(severity, "PANIC") == 0) && !m_connectionDone) {
        while (PGresult* rest = PQgetResult(handle))
            PQclear(rest);
        m_connectionDone = true;
    }
    // A lost connection adds its own words ("server closed the connection
    // unexpectedly") to the connection's message only.
    if (PQstatus(handle) == CONNECTION_BAD) {
        const QString connectionMessage = QString::fromUtf8(PQerrorMessage(handle)).trimmed();
        // The connection's message often repeats the result's text; it is added on a new line only
        // when it says something new.
        if (!message.contains(connectionMessage))
            message = message.isEmpty() ? connectionMessage : message + u'\n' + connectionMessage;
    }
    if (message.isEmpty())
        message = QStringLiteral("Unknown error (%1)").arg(QString::fromUtf8(PQresStatus(PQresultStatus(pgResult))));
    // Both entries are optional: errors raised by libpq itself, such as a dropped link, carry no
    // position from the server.
    QVariantMap info;
    if (const char* position = PQresultErrorField(pgResult, PG_DIAG_STATEMENT_POSITION))
        info.insert(statementPositionKey, QString::fromLatin1(position).toLongLong());
    if (const char* state = PQresultErrorField(pgResult, PG_DIAG_SQLSTATE))
        info.insert(QBSQLStateKey, QString::fromLatin1(state));
    return PostgresConnection::error(message, info);
}

// PQgetResult returns null both at the normal end and after a lost connection; the connection
// status tells them apart. An error already set is kept.
void PostgresDatabaseResultSet::setLostConnectionError(QBError* error) const
{
    if (!error || !error->isNull() || m_connection->isClosed())
        return;
    PGconn* handle = m_connection->handle();
    if (PQstatus(handle) != CONNECTION_BAD)
        return;
    const QString message = QString::fromUtf8(PQerrorMessage(handle)).trimmed();
    if (!message.isEmpty())
        *error = PostgresConnection::error(message);
}

void PostgresDatabaseResultSet::readColumns(const pg_result* result)
{
    auto* pgResult = const_cast<PGresult*>(result);
    const int fields = PQnfields(pgResult);
    m_columnNames.clear();
    m_columnTypes.clear();
    // m_types keeps the raw OIDs for decoding values, and its size is the column count used
    // everywhere else.
    m_types.assign(size_t(fields), 0);
    for (int field = 0; field < fields; ++field) {
        const char* name = PQfname(pgResult, field);
        m_columnNames.append(name ? QString::fromUtf8(name) : QStringLiteral("nil"));
        m_types[size_t(field)] = PQftype(pgResult, field);
        m_columnTypes.append(qint64(m_types[size_t(field)]));
    }
}

// Returns true when a statement gave a result set, even one without columns, and false at the end
// of the text or on failure.
bool PostgresDatabaseResultSet::beginStatement(QBError* error)
{
    // Everything is reset first, so that a failed or finished call leaves no columns or count of
    // the previous statement behind.
    m_affectedRows = -1;
    m_shouldHaveRows = false;
    m_inStatement = false;
    m_columnNames.clear();
    m_columnTypes.clear();
    m_types.clear();
    while (true) {
        Result result = take();
        if (!result) {
            setLostConnectionError(error);
            return false;
        }
        switch (PQresultStatus(result.get())) {
        case PGRES_SINGLE_TUPLE:
            readColumns(result.get());
            // The first row had to be read to learn the columns. It is parked here so that next()
            // still delivers it.
            m_lookahead = std::move(result);
            m_inStatement = true;
            return true;
        // As a first result this means a query without rows. m_inStatement stays false, so next()
        // returns false without reading into the following statement.
        case PGRES_TUPLES_OK:
            readColumns(result.get());
            m_affectedRows = postgresAffectedRows(result.get());
            return true;
        case PGRES_COMMAND_OK:
        case PGRES_EMPTY_QUERY:
            if (isPostgresQuietTag(PQcmdStatus(result.get())))
                continue;
            m_affectedRows = postgresAffectedRows(result.get());
            return true;
        default:
            QBSetError(error, errorOf(result.get()));
            return false;
        }
    }
}

bool PostgresDatabaseResultSet::next(QBError* error)
{
    // Frees the previous row, so cell pointers given out by currentRowCells() end here.
    m_row.reset();
    if (m_cleanedUp || !m_inStatement)
        return false;
    Result result = take();
    if (!result) {
        m_inStatement = false;
        setLostConnectionError(error);
        return false;
    }
    switch (PQresultStatus(result.get())) {
    case PGRES_SINGLE_TUPLE:
        m_row = std::move(result);
        m_shouldHaveRows = true;
        return true;
    // The result that closes the rows holds none itself. For two rows, the third call lands here
    // and the count turns from -1 to 2.
    case PGRES_TUPLES_OK:
    case PGRES_COMMAND_OK:
        m_affectedRows = postgresAffectedRows(result.get());
        m_inStatement = false;
        return false;
    // A statement can fail after some rows were delivered; it ends here with the error.
    default:
        m_inStatement = false;
        QBSetError(error, errorOf(result.get()));
        return false;
    }
}

bool PostgresDatabaseResultSet::nextResultSet(QBError* error)
{
    if (m_cleanedUp)
        return false;
    m_row.reset();
    // Unread rows of the current statement come first on the connection, so they are skipped
    // before the next statement can open.
    while (m_inStatement) {
        QBError rest;
        // next() returns false both at the end and on failure. A local error tells them apart even
        // when the caller passed none.
        if (!next(&rest) && !rest.isNull()) {
            QBSetError(error, rest);
            return false;
        }
    }
    return beginStatement(error);
}

// Reads and frees the results that have arrived, without waiting for more
// and no more than a few (a statement streaming rows is cancelled); true when
// the text's last result was among them.
bool PostgresDatabaseResultSet::readArrivedResults()
{
    PGconn* handle = m_connection->handle();
    // Without this limit, rows arriving as fast as they are read would keep the loop going.
    for (int read = 0; read < 256; ++read) {
        // While libpq is busy PQgetResult would block, so input already on the socket is taken in
        // once and the state checked again.
        if (PQisBusy(handle) && (!PQconsumeInput(handle) || PQisBusy(handle)))
            return false;
        Result result(PQgetResult(handle));
        if (!result) {
            m_connectionDone = true;
            return true;
        }
        const ExecStatusType status = PQresultStatus(result.get());
        // A COPY is ended by the reading below; libpq gives its result again.
        if (status == PGRES_COPY_IN || status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH)
            return false;
    }
    return false;
}

// Safe to call repeatedly. Column names, types and the affected row count stay readable
// afterwards; rows do not.
void PostgresDatabaseResultSet::cleanup()
{
    if (m_cleanedUp)
        return;
    m_cleanedUp = true;
    m_row.reset();
    m_lookahead.reset();
    if (m_connectionDone || m_connection->isClosed())
        return;
    // Rows still coming are not wanted: ask the server to stop sending them.
    // Without a cancel the rest could be endless, so the connection is given up.
    // A short result (a catalogue read of one row) is all here already: a
    // cancel would only cost the server a process, and could reach the next
    // statement instead.
    if (m_inStatement && !readArrivedResults() && !m_connection->requestCancel()) {
        m_connection->markClosed();
        return;
    }
    // readArrivedResults() may have reached the end already.
    if (m_connectionDone)
        return;
    PGconn* handle = m_connection->handle();
    // Waits until the text is finished. A cancelled statement ends with an error result, discarded
    // like the others. If the current statement had already ended, no cancel was sent and later
    // statements run to completion here.
    while (PGresult* result = PQgetResult(handle)) {
        const ExecStatusType status = PQresultStatus(result);
        PQclear(result);
        // An open COPY has to be ended, because PQgetResult would return the same COPY result
        // again and this loop would never finish.
        if (status == PGRES_COPY_IN || status == PGRES_COPY_BOTH) {
            PQputCopyEnd(handle, "COPY from the client is not supported here");
        } else if (status == PGRES_COPY_OUT) {
            char* buffer = nullptr;
            while (PQgetCopyData(handle, &buffer, 0) > 0)
                PQfreemem(buffer);
        }
    }
    m_connectionDone = true;
}

QStringList PostgresDatabaseResultSet::columnNames()
{
    return m_columnNames;
}

QVariantList PostgresDatabaseResultSet::columnTypes()
{
    return m_columnTypes;
}

// Stays -1 until the statement's closing result is read, so for a query with rows it is known only
// after the last one.
qint64 PostgresDatabaseResultSet::numberOfAffectedRows()
{
    return m_affectedRows;
}

quint64 PostgresDatabaseResultSet::columnCount()
{
    return quint64(m_types.size());
}

QVariant PostgresDatabaseResultSet::objectForColumnIndex(quint64 index)
{
    // No current row or an index past the end gives an invalid QVariant, which differs from the
    // QBNull of an SQL NULL.
    if (!m_row || index >= m_types.size())
        return {};
    const int field = int(index);
    PGresult* row = m_row.get();
    if (PQgetisnull(row, 0, field))
        return QBNull();
    const char* value = PQgetvalue(row, 0, field);
    const int length = PQgetlength(row, 0, field);
    const Oid type = m_types[index];
    if (isPostgresIntegerType(type)) {
        qint64 number = 0;
        // A value that does not parse falls through to the plain text at the end, as do unexpected
        // booleans and numerics.
        if (std::from_chars(value, value + length, number).ec == std::errc())
            return number;
    } else if (type == PostgresBoolType) {
        if (length == 1 && *value == 't')
            return QStringLiteral("True");
        if (length == 1 && *value == 'f')
            return QStringLiteral("False");
    } else if (type == PostgresNumericType) {
        if (const auto decimal = QBDecimal::fromText(value, length))
            return QVariant::fromValue(*decimal);
    }
    return QString::fromUtf8(value, length);
}

// The caller's array needs room for columnCount() cells. No text is copied: bytes point into the
// current row and last until the next move or cleanup.
bool PostgresDatabaseResultSet::currentRowCells(DatabaseRowCell* cells)
{
    PGresult* row = m_row.get();
    if (!row)
        return false;
    using Kind = DatabaseRowCell::Kind;
    const int fields = int(m_types.size());
    for (int field = 0; field < fields; ++field) {
        DatabaseRowCell& cell = cells[field];
        cell.length = PQgetlength(row, 0, field);
        // libpq gives NULL the length 0, so only empty values need the second check; an empty
        // string goes on as a value.
        if (cell.length == 0 && PQgetisnull(row, 0, field)) {
            cell.bytes = nullptr;
            cell.kind = Kind::Null;
            continue;
        }
        cell.bytes = PQgetvalue(row, 0, field);
        const Oid type = m_types[size_t(field)];
        // The server's integers and numerics in the form their values print.
        if (isPostgresIntegerType(type) || type == PostgresNumericType) {
            cell.kind = QBDecimal::isPlain(cell.bytes, cell.length) ? Kind::Number : Kind::Other;
        } else if (type == PostgresBoolType) {
            const bool known = cell.length == 1 && (*cell.bytes == 't' || *cell.bytes == 'f');
            if (known) {
                const bool isTrue = *cell.bytes == 't';
                // The one-letter value is replaced by a string literal, so "t" becomes "True" with
                // length 4.
                cell.bytes = isTrue ? "True" : "False";
                cell.length = isTrue ? 4 : 5;
            }
            cell.kind = known ? Kind::Text : Kind::Other;
        } else {
            // Bytes that are not valid UTF-8 are marked Other, so the caller can tell them from
            // ordinary text.
            cell.kind = QByteArrayView(cell.bytes, cell.length).isValidUtf8() ? Kind::Text : Kind::Other;
        }
    }
    return true;
}

// Appends one value per column and closes the row. Without a current row it adds a row of NULLs.
void PostgresDatabaseResultSet::addCurrentRowTo(QBDatabaseResultSetRowBatch& batch)
{
    PGresult* row = m_row.get();
    const int fields = int(m_types.size());
    for (int field = 0; field < fields; ++field) {
        // Only an empty value can be NULL: libpq gives NULL the length 0.
        const int length = row ? PQgetlength(row, 0, field) : 0;
        if (!row || (length == 0 && PQgetisnull(row, 0, field))) {
            batch.addNull();
            continue;
        }
        const char* value = PQgetvalue(row, 0, field);
        const Oid type = m_types[size_t(field)];
        if (isPostgresIntegerType(type)) {
            // If the batch refuses the text as an integer, the value is added as plain text below.
            if (batch.addIntegerText(value, length))
                continue;
        } else if (type == PostgresBoolType && length == 1 && (*value == 't' || *value == 'f')) {
            if (*value == 't')
                batch.addText("True", 4);
            else
                batch.addText("False", 5);
            continue;
        } else if (type == PostgresNumericType) {
            batch.addDecimal(value, length);
            continue;
        }
        batch.addText(value, length);
    }
    batch.finishRow();
}
