// Statements, a query tab's runs, their messages and errors, and cancelling.
#include "Client/PostgresDatabaseClient.h"

#include "Client/PostgresConnection.h"
#include "Client/PostgresCopyStream.h"
#include "Client/PostgresDatabaseResultSet.h"
#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "Connection/PostgresQuerySplitter.h"

#include <MorrowCore/Client/MorrowResultMessages.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Highlighting/MorrowHighlightErrorHelper.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Keys/MorrowPrimaryKeyCache.h>
#include <MorrowCore/Keys/MorrowPrimaryKeyModel.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Timing/MachTimer.h>

#include <QRegularExpression>
#include <QSet>
#include <libpq-fe.h>

#include <algorithm>

namespace {

// The message belongs to the connection and changes with later libpq calls, so it is copied into a
// QString here. Trimming removes the newline libpq ends it with.
QString libpqConnectionMessage(PGconn* handle)
{
    return QString::fromUtf8(PQerrorMessage(handle)).trimmed();
}

// The index in the text of its code point at position (from 0), as the
// server counts characters.
qsizetype errorPositionIndex(const QString& text, qint64 position)
{
    // A character outside the basic plane takes two QChars but counts as one for the server. In a
    // text of a, an emoji and b, position 2 gives index 3. A position past the end stops at the
    // text's size.
    qsizetype index = 0;
    for (qint64 counted = 0; counted < position && index < text.size(); ++counted)
        index += (text.at(index).isHighSurrogate() && index + 1 < text.size()) ? 2 : 1;
    return index;
}

} // namespace

// Read under the same lock that cancelCurrentQuery holds while setting the flag, so a run can poll
// it while another thread cancels.
bool PostgresDatabaseClient::hasBeenCancelled()
{
    std::lock_guard lock(m_lock);
    return m_isCancelled;
}

// Sets the flag first and then asks the server to stop. Even when that request fails the flag
// stays set, so the run's loops still end at their next check; a second call returns true at once
// without another request.
bool PostgresDatabaseClient::cancelCurrentQuery(QBError* error)
{
    QBLog(QStringLiteral("PostgresDatabaseClient::cancelCurrentQuery"));
    std::shared_ptr<PostgresConnection> running;
    {
        // The lock covers the flag and a copy of the connection pointer, not the request itself.
        // Otherwise hasBeenCancelled and executeQuery, which take the same lock, would wait for
        // the network.
        std::lock_guard lock(m_lock);
        if (m_isCancelled)
            return true;
        m_isCancelled = true;
        running = m_connection;
    }
    if (!running)
        return true;
    // Only the statement stops: the session and its transaction stay.
    QBError failure;
    if (running->requestCancel(&failure)) {
        QBLog(QStringLiteral("Cancel"));
        return true;
    }
    QBLog(QStringLiteral("Cancel failed: %1").arg(failure.localizedDescription()));
    QBSetError(error, failure);
    return false;
}

// Wraps whatever message libpq holds for the connection. No connection and no message both give a
// null error.
QBError PostgresDatabaseClient::lastError()
{
    const auto opened = connection();
    if (!opened)
        return {};
    const QString message = libpqConnectionMessage(opened->handle());
    return message.isEmpty() ? QBError() : PostgresConnection::error(message);
}

bool PostgresDatabaseClient::beginTransaction(QBError* error)
{
    return executeNonQuery(QStringLiteral("BEGIN"), error);
}

// libpq keeps this status itself, so nothing is sent to the server. While a command is still
// running the status is neither of the two cases below and the answer is None, even inside a
// transaction.
MorrowSessionTransaction PostgresDatabaseClient::sessionTransaction()
{
    const auto opened = connection();
    if (!opened || opened->isClosed())
        return MorrowSessionTransaction::None;
    switch (PQtransactionStatus(opened->handle())) {
    case PQTRANS_INTRANS:
        return MorrowSessionTransaction::Open;
    case PQTRANS_INERROR:
        return MorrowSessionTransaction::Failed;
    default:
        return MorrowSessionTransaction::None;
    }
}

// Finds which schema a bare name resolves to on this session's search path and returns the pair of
// schema and name. No value means the name resolves to nothing, is temporary or could not be
// looked up; error tells the last case apart where the query reported one.
std::optional<QStringList> PostgresDatabaseClient::sessionTablePath(const QString& name, QBError* error)
{
    const auto escaper = dbc() ? dbc()->escaper() : nullptr;
    if (!escaper || name.isEmpty())
        return std::nullopt;
    // to_regclass answers NULL for a name that means nothing, where a cast
    // to regclass would fail (and with it an open transaction).
    const QString query = QStringLiteral("SELECT n.nspname FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON "
                                         "n.oid = c.relnamespace WHERE c.oid = pg_catalog.to_regclass(%1)")
                              .arg(escaper->escapeStringLiteral(escaper->escapeObject(name)));
    // The name was escaped twice on purpose: first as an identifier, so that to_regclass keeps its
    // case and special characters, then as a string literal to carry it in the SQL.
    const auto rows = executeQuery(query, error);
    std::optional<QString> schema;
    // The oid test allows one row at most, yet the loop reads on to the end so that no result is
    // left pending on the connection.
    while (rows && rows->next(error))
        schema = rows->stringForColumnIndex(0);
    // A temporary table is this session's alone: its schema means nothing to another.
    if (!schema || schema->isEmpty() || schema->startsWith(QStringLiteral("pg_temp")))
        return std::nullopt;
    return QStringList{*schema, name};
}

bool PostgresDatabaseClient::commitTransaction(QBError* error)
{
    return executeNonQuery(QStringLiteral("COMMIT"), error);
}

bool PostgresDatabaseClient::rollbackTransaction(QBError* error)
{
    return executeNonQuery(QStringLiteral("ROLLBACK"), error);
}

std::shared_ptr<DatabaseResultSet> PostgresDatabaseClient::executeQuery(const QString& sql, QBError* error)
{
    return executeQuery(sql, CommandTagBlock(), error);
}

// Sends the text and returns a cursor that reads its rows as they arrive. A null result with no
// error set means the client is disconnected or has no connection, and callers put in their own
// message. A cursor can also come back together with an error, so both have to be checked.
std::shared_ptr<PostgresDatabaseResultSet>
PostgresDatabaseClient::executeQuery(const QString& sql, const CommandTagBlock& commandTag, QBError* error)
{
    std::shared_ptr<PostgresConnection> opened;
    {
        // The lock is held just long enough to copy the pointer. The copy keeps the connection
        // object alive for this call even if the client drops its own.
        std::lock_guard lock(m_lock);
        if (m_isDisconnected)
            return nullptr;
        if (!m_connection) {
            QBLog(QStringLiteral("Closed"));
            return nullptr;
        }
        opened = m_connection;
    }
    PGconn* handle = opened->handle();
    const QByteArray text = sql.toUtf8();
    // This has to come before the send: setting the encoding runs a statement of its own, which
    // libpq cannot do while another one is in progress.
    if (!ensureUTF8Session(handle, text, error))
        return nullptr;
    // Failure here means the text did not go out, for example because results of an earlier
    // statement are still unread. A text may hold several statements, each giving its own result.
    if (!PQsendQuery(handle, text.constData())) {
        const QBError failed = PostgresConnection::error(libpqConnectionMessage(handle));
        QBLog(QStringLiteral("Query failed: %1").arg(failed.logSummary()));
        QBSetError(error, failed);
        return nullptr;
    }
    noteStatementStarted();
    // libpq accepts this switch just after the send and before the first result is fetched.
    // Without it the whole result would be gathered in memory before the first row could be shown.
    if (!PQsetSingleRowMode(handle)) {
        // The message is copied before the cleanup below, whose further reading from the
        // connection may replace it.
        const QString message = libpqConnectionMessage(handle);
        QBLog(QStringLiteral("Failed to put query in single row mode: %1").arg(message));
        QBSetError(error, PostgresConnection::error(message));
        // Reads the sent text's results away.
        PostgresDatabaseResultSet(opened, {}).cleanup();
        return nullptr;
    }
    auto cursor = std::make_shared<PostgresDatabaseResultSet>(opened, commandTag, error);
    // The test relies on error being null on entry; an older error left in it would be logged as
    // if this statement had failed.
    if (error && !error->isNull())
        QBLog(QStringLiteral("Failed to execute: %1").arg(error->logSummary()));
    return cursor;
}

// This program sends its statements in UTF-8. A session's client_encoding
// may change after connect (a user's SET, a function calling set_config);
// in SJIS, BIG5, GBK or GB18030 a character's last byte may be a backslash,
// so a literal written for UTF-8 would end somewhere else and the rest of
// the text run as SQL. The session is set back to UTF-8 first (libpq follows
// the server's reports of the setting); a text that is not plain ASCII is
// never sent to a session left in another encoding.
bool PostgresDatabaseClient::ensureUTF8Session(PGconn* handle, const QByteArray& text, QBError* error)
{
    // libpq answers this from what the server last reported, without a round trip. An unknown
    // setting is treated as UTF-8.
    const char* encoding = PQparameterStatus(handle, "client_encoding");
    if (!encoding || qstrcmp(encoding, "UTF8") == 0)
        return true;
    const QString was = QString::fromLatin1(encoding);
    if (PQsetClientEncoding(handle, "UTF8") == 0) {
        QBLog(QStringLiteral("The session's client_encoding was %1; set back to UTF8.").arg(was));
        return true;
    }
    // Inside a failed transaction the server refuses to change the setting. Plain ASCII reads the
    // same in these encodings, since their two-byte characters start with a byte above 0x7F, so a
    // ROLLBACK can still be sent and get the session out of that state.
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](char c) { return uchar(c) < 0x80; });
    if (ascii)
        return true;
    QBLog(QStringLiteral("The session's client_encoding stays %1; the statement was not sent.").arg(was));
    QBSetError(error, PostgresConnection::error(
                          QStringLiteral("The session's client encoding is %1 and could not be set back to UTF8, so the "
                                         "statement was not sent. Roll back the transaction, or reconnect.")
                              .arg(was)));
    return false;
}

// Runs a text to its end and keeps a summary: the first row found over all results, and the
// affected count of the last result. The count is reset to -1 at the start, so a failure leaves
// -1, while the returned row is replaced on success alone.
bool PostgresDatabaseClient::executeNonQuery(const QString& sql, QBError* error)
{
    setChangedRowCount(-1);
    QBError failure;
    const auto cursor = executeQuery(sql, CommandTagBlock(), &failure);
    if (!cursor) {
        // A null cursor without an error is how executeQuery reports a closed connection, so the
        // message is made here.
        QBSetError(error, failure.isNull() ? PostgresConnection::error(QStringLiteral("The connection is closed.")) : failure);
        return false;
    }
    qint64 changed = -1;
    QVariantMap returned;
    if (failure.isNull()) {
        // executeQuery leaves the first result current, hence do-while: nextResultSet is asked
        // after that one has been read.
        do {
            while (cursor->next(&failure)) {
                if (returned.isEmpty())
                    returned = cursor->currentRecord();
            }
            // Asked after the last row, because the server sends the command tag with its count at
            // the end of a result.
            changed = cursor->numberOfAffectedRows();
        } while (failure.isNull() && cursor->nextResultSet(&failure));
    }
    // Runs on failure too. Results left unread would make libpq refuse the next statement on this
    // connection.
    cursor->cleanup();
    if (!failure.isNull()) {
        QBSetError(error, failure);
        return false;
    }
    setChangedRowCount(changed);
    setReturnedRow(returned);
    return true;
}

std::optional<QVariantMap> PostgresDatabaseClient::getLastInsertedRowForTable(const QStringList& tablePath, QBError* error)
{
    // A key the server generates comes from the column's sequence; the row is
    // read back by the value this session last took from it. A key the user
    // typed leaves currval undefined, which is an error inside the grid's
    // transaction, so the read runs behind a savepoint.
    const auto keys = MorrowPrimaryKeyCache::sharedInstance().primaryKeysForDBC(dbc(), tablePath);
    const std::shared_ptr<PostgresConnection> opened = connection();
    // The lookup works for a key of exactly one column; a compound key has no single sequence
    // value to search by.
    if (!keys || keys->primaryKeys().size() != 1 || !opened)
        return std::nullopt;
    const auto escaper = dbc()->escaper();
    const QString table = escaper->escapeObjectPath(tablePath);
    const QString key = keys->primaryKeys().first();
    // pg_get_serial_sequence parses its first argument as an identifier but takes the second
    // literally. So the table goes in as an escaped path inside a string, and the key as its bare
    // name inside a string.
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2 = currval(pg_get_serial_sequence(%3, %4))")
                            .arg(table, escaper->escapeObject(key), escaper->escapeStringLiteral(table),
                                 escaper->escapeStringLiteral(key));
    // SAVEPOINT is an error outside a transaction block, so it is set just when one is open and
    // healthy. The same flag decides below whether there is a savepoint to end.
    const bool inTransaction = PQtransactionStatus(opened->handle()) == PQTRANS_INTRANS;
    if (inTransaction && !executeNonQuery(QStringLiteral("SAVEPOINT morrow_inserted_row"), error))
        return std::nullopt;
    QVariantMap row;
    QBError readError;
    // The cursor's scope ends with this block, before the savepoint statement needs the same
    // connection.
    if (const auto cursor = executeQuery(sql, &readError)) {
        const QStringList names = cursor->columnNames();
        while (cursor->next(&readError)) {
            row.clear();
            for (qsizetype column = 0; column < names.size(); ++column)
                row.insert(names.at(column), cursor->objectForColumnIndex(quint64(column)));
        }
    }
    if (inTransaction) {
        // Rolling back to the savepoint undoes nothing but the failed read: the inserted row stays
        // and the transaction is usable again.
        const QString end = readError.isNull() ? QStringLiteral("RELEASE SAVEPOINT morrow_inserted_row")
                                               : QStringLiteral("ROLLBACK TO SAVEPOINT morrow_inserted_row");
        if (!executeNonQuery(end, error))
            return std::nullopt;
    }
    // A failed read gives no value but does not pass readError on, since an undefined currval is
    // expected for typed keys. An empty map is a different answer: the read worked and matched no
    // row, as when the column has no sequence.
    if (!readError.isNull())
        return std::nullopt;
    return row;
}

// Checks the whole list for psql commands, then runs the statements through runStatement. The
// return value is true on both paths; a failed statement is reported through the filler and error
// instead.
bool PostgresDatabaseClient::executeQueryDetails(const MorrowQueryDetailsList& queryDetails,
                                                 std::shared_ptr<QBDatabaseResultSetHelper>& resultSet,
                                                 const QVariantMap&, const MorrowRunCallbacks& callbacks,
                                                 QBError* error)
{
    // Notices of earlier catalogue queries belong to no statement of this run.
    if (const auto opened = connection())
        opened->takeNotices();

    // Statements inside an explicit transaction complete once, when it ends;
    // the depth never drops below 0 (a COMMIT without BEGIN counts as one).
    qint64 depth = 0;
    // For BEGIN, INSERT, COMMIT the depth goes 1, 1, 0, so the block callback runs once, at
    // COMMIT; a lone INSERT triggers it directly. The lambda holds depth and callbacks by
    // reference and must not be used after this method returns.
    const CommandTagBlock commandTag = [&](const QString& tag) {
        if (tag == QStringLiteral("BEGIN"))
            ++depth;
        else if ((tag == QStringLiteral("COMMIT") || tag == QStringLiteral("ROLLBACK")) && depth > 0)
            --depth;
        if (tag.isEmpty())
            return;
        if (depth == 0 && callbacks.block)
            callbacks.block();
        // Storing the tag as a notice puts it in order with the server's own notices, and
        // takeNotices later turns both into messages of the result set.
        if (const auto opened = connection())
            opened->addNotice(tag);
    };
    MorrowRunCallbacks fillerCallbacks = callbacks;
    // Calling block is left to commandTag above, which knows the transaction depth; the filler's
    // copy of the callbacks goes without it.
    fillerCallbacks.block = nullptr;
    // The filler stops at a hand-over once cancelled; the rest of the
    // statement is stopped by the server and read away by the cursor.
    const MorrowResultSetFiller filler(resultSet, fillRule(), fillerCallbacks, [this] { return hasBeenCancelled(); });
    // A meta-command of psql (other than a dump's \restrict lines, which
    // are passed over) does what only psql can (connect elsewhere, read a
    // file, set its variables): the run stops at it before a statement of
    // these is sent.
    for (const auto& statement : queryDetails) {
        QString arguments;
        const QString meta = statement ? PostgresQuerySplitter::metaCommand(statement->targetQuery(), &arguments) : QString();
        // A null statement also ends up here, with an empty command, and is skipped.
        if (meta.isEmpty() || PostgresQuerySplitter::isPassedOver(meta))
            continue;
        const QString shown = arguments.isEmpty() ? meta : meta + u' ' + arguments.left(80);
        const QBError refused = PostgresConnection::error(
            QStringLiteral("Line %1: \u201C%2\u201D is a meta-command of psql, which only psql runs. Nothing of the "
                           "run from line %3 on was sent.")
                .arg(QString::number(statement->lineNumberOffset() + 1), shown,
                     QString::number(queryDetails.first()->lineNumberOffset() + 1)));
        // The refused command is run as a list of one whose callback fails without sending
        // anything. That way the refusal reaches the user in the same form as a server error. The
        // run ends with the first such command.
        filler.runStatements(
            {statement}, {},
            [&](QBQueryDetails&, QBError* failure) {
                QBSetError(failure, refused);
                return MorrowResultSetFiller::StatementResult{MorrowResultSetFiller::Outcome::Failed, nullptr};
            },
            error);
        return true;
    }
    filler.runStatements(
        queryDetails, [this] { return hasBeenCancelled(); },
        [&](QBQueryDetails& statement, QBError* failure) { return runStatement(statement, filler, commandTag, failure); },
        error);
    return true;
}

// Handles one statement in one of three ways: a psql line that is passed over, a COPY with its
// data, or ordinary SQL. The last may give several results, and each gets a set of its own.
MorrowResultSetFiller::StatementResult PostgresDatabaseClient::runStatement(QBQueryDetails& statement,
                                                                           const MorrowResultSetFiller& filler,
                                                                           const CommandTagBlock& commandTag,
                                                                           QBError* error)
{
    using Outcome = MorrowResultSetFiller::Outcome;
    const QString text = statement.targetQuery();
    // Taking the notices also removes them from the connection, so each is shown once, in the set
    // that is current when they are taken.
    const auto addNotices = [&](QBDatabaseResultSet& set) {
        if (const auto opened = connection()) {
            for (const QString& notice : opened->takeNotices())
                filler.addMessage(set, notice, MorrowResultMessages::normalAttributes());
        }
    };
    // The common way out for errors: pending notices go into the set first, then the error is
    // converted. The conversion needs the same text that was sent, because the server's positions
    // count from its start.
    const auto fail = [&](const QBError& raw, std::shared_ptr<QBDatabaseResultSet> set) {
        if (set)
            addNotices(*set);
        QBSetError(error, processErrorDetails(raw, text, statement));
        return MorrowResultSetFiller::StatementResult{Outcome::Failed, std::move(set)};
    };

    // This test stands before the send because a backslash command is not SQL and the server would
    // reject it.
    if (const QString meta = PostgresQuerySplitter::metaCommand(text); !meta.isEmpty()) {
        // Only those passed over come this far.
        auto set = filler.createResultSet(statement);
        filler.addMessage(*set, QStringLiteral("%1 is a line of psql's own: passed over.").arg(meta),
                          MorrowResultMessages::normalAttributes());
        filler.finish(*set, Outcome::Completed, {});
        return {Outcome::Completed, set};
    }
    // Data following COPY ... FROM stdin is not SQL either. It has to go through the copy
    // protocol, apart from the command, so such a block never reaches executeQuery below.
    if (const auto block = PostgresQuerySplitter::copyBlock(text))
        return runCopyBlock(statement, block->command, block->data, block->dataLine, filler, commandTag, error);

    MachTimer timer = MachTimer::startTimer();
    // Made first, so that the set's time is the statement's.
    auto set = filler.createResultSet(statement);
    QBError openError;
    const auto cursor = executeQuery(text, commandTag, &openError);
    QBLog(QStringLiteral("executeQueryDetails Query execution finished, took %1 seconds")
                         .arg(QString::asprintf("%0.2f", timer.elapsedSeconds())));
    // Two checks are needed: no cursor at all, where the error may be missing, and a cursor that
    // came with the server's error.
    if (!cursor)
        return fail(openError.isNull() ? PostgresConnection::error(QStringLiteral("The connection is closed.")) : openError, set);
    if (!openError.isNull())
        return fail(openError, set);

    // Started anew so that the second log line times the reading of results apart from the wait
    // for the first one.
    timer = MachTimer::startTimer();
    // Captures set by reference and so describes the set current at the time of the call. A result
    // with rows reports how many the set holds, one without reports the affected count, and -1
    // there means neither number is shown.
    const auto completion = [&] {
        const bool rows = cursor->shouldHaveRows();
        const qint64 affected = cursor->numberOfAffectedRows();
        return MorrowResultMessages::completionText(rows ? std::optional<qint64>(qint64(set->numberOfRows())) : std::nullopt,
                                                    !rows && affected != -1 ? std::optional<qint64>(affected) : std::nullopt,
                                                    MorrowCompletionForm::SentenceRowsAlwaysPlural);
    };
    quint64 results = 0;
    MorrowResultSetFiller::StatementResult result{Outcome::Completed, set};
    // One turn per result of the text. The exits break instead of returning so that the cleanup
    // after the loop runs for every outcome.
    while (true) {
        ++results;
        QBError readError;
        const Outcome outcome = filler.fillRows(*cursor, *set, &readError);
        if (outcome == Outcome::Cancelled) {
            result = {Outcome::Cancelled, set};
            break;
        }
        if (outcome == Outcome::Failed) {
            result = fail(readError, set);
            break;
        }
        // The statement's tags and notices come before its completion message.
        addNotices(*set);
        filler.addMessage(*set, completion(), MorrowResultMessages::normalAttributes());
        filler.finish(*set, Outcome::Completed, {});
        // The set just finished stays completed, but the statement counts as cancelled and its
        // further results are not shown.
        if (hasBeenCancelled()) {
            result = {Outcome::Cancelled, set};
            break;
        }
        QBError nextError;
        // False means either the end or a failure, and nextError tells which. A failure here
        // belongs to the next result, so it gets a fresh set; the current one is already finished
        // with its completion message.
        if (!cursor->nextResultSet(&nextError)) {
            result = nextError.isNull() ? MorrowResultSetFiller::StatementResult{Outcome::Completed, set}
                                        : fail(nextError, filler.createResultSet(statement));
            break;
        }
        set = filler.createResultSet(statement);
    }
    QBLog(QStringLiteral("executeQueryDetails result loops (%1) finished, took %2 seconds")
                         .arg(QString::number(results), QString::asprintf("%0.2f", timer.elapsedSeconds())));
    // Reads away whatever a cancel or failure left behind, so that the connection can take the
    // next statement.
    cursor->cleanup();
    if (result.outcome == Outcome::Failed)
        QBLog(QStringLiteral("Postgres query has an error. Exiting loop."));
    return result;
}

MorrowResultSetFiller::StatementResult PostgresDatabaseClient::runCopyBlock(QBQueryDetails& statement, QStringView command,
                                                                           QStringView data, qsizetype dataLine,
                                                                           const MorrowResultSetFiller& filler,
                                                                           const CommandTagBlock& commandTag, QBError* error)
{
    using Outcome = MorrowResultSetFiller::Outcome;
    const QString text = statement.targetQuery();
    auto set = filler.createResultSet(statement);
    PostgresCopyStream stream(*this);
    QBError failure;
    noteStatementStarted();
    if (!stream.start(command.toString(), &failure)) {
        QBSetError(error, processErrorDetails(failure, text, statement));
        return {Outcome::Failed, set};
    }
    // In pieces, each whole characters, so that the data is never held
    // twice whole.
    constexpr qsizetype pieceLength = 1 << 18;
    bool sent = true;
    // Stops early when a send fails or the run is cancelled; the code after the loop tells the two
    // apart.
    for (qsizetype at = 0; sent && at < data.size() && !hasBeenCancelled();) {
        qsizetype length = std::min(pieceLength, data.size() - at);
        // A piece ending on the first half of a surrogate pair is cut one shorter, so both halves
        // are converted together in the next piece. Converted alone, each half would turn into a
        // replacement character. The length cannot reach 0, as more data follows only a full piece
        // of 262144.
        if (at + length < data.size() && data[at + length - 1].isHighSurrogate())
            --length;
        stream.rows().append(data.mid(at, length).toUtf8());
        at += length;
        sent = stream.send(false, &failure);
    }
    // Checked before the stream is ended: a normal end would make the server keep the rows sent so
    // far, whereas an aborted COPY fails as a whole.
    if (hasBeenCancelled()) {
        stream.abort(QStringLiteral("the run was cancelled"));
        return {Outcome::Cancelled, set};
    }
    QString context;
    QString tag;
    // After a failed send end is not called; failure is then already filled and context stays
    // empty, so no line is added to the message below.
    if (sent && stream.end(&failure, &context, &tag)) {
        // Comes before takeNotices because commandTag stores the tag as a notice, which is then
        // shown with the others.
        if (commandTag)
            commandTag(tag);
        if (const auto opened = connection()) {
            for (const QString& notice : opened->takeNotices())
                filler.addMessage(*set, notice, MorrowResultMessages::normalAttributes());
        }
        bool counted = false;
        // The second word of the tag is the number of rows: COPY 42 gives 42. If it is no number,
        // the message goes without a count.
        const qint64 rows = tag.section(u' ', 1, 1).toLongLong(&counted);
        filler.addMessage(*set,
                          MorrowResultMessages::completionText(std::nullopt, counted ? std::optional<qint64>(rows) : std::nullopt,
                                                               MorrowCompletionForm::SentenceRowsAlwaysPlural),
                          MorrowResultMessages::normalAttributes());
        filler.finish(*set, Outcome::Completed, {});
        return {Outcome::Completed, set};
    }
    // The server names the line of the block it refused ("COPY t, line 3,
    // column id: …"); the message names it as a line of the statement, which
    // becomes the editor's (or the file's) line below.
    QString description = failure.localizedDescription().trimmed();
    static const QRegularExpression lineOfBlock(QStringLiteral("\\bline (\\d+)"));
    const QRegularExpressionMatch match = lineOfBlock.match(context);
    if (match.hasMatch()) {
        const qsizetype blockLine = match.captured(1).toLongLong();
        qsizetype start = 0;
        for (qsizetype line = 1; line < blockLine && start >= 0; ++line) {
            start = data.indexOf(u'\n', start);
            start = start < 0 ? -1 : start + 1;
        }
        QStringView shown = start < 0 ? QStringView() : data.mid(start);
        shown = shown.left(shown.indexOf(u'\n') < 0 ? shown.size() : shown.indexOf(u'\n'));
        if (!context.isEmpty() && !description.contains(QStringLiteral("CONTEXT")))
            description += QStringLiteral("\nCONTEXT:  ") + context.trimmed();
        // The line is cut to 200 characters, since a data row can be very long. The LINE prefix is
        // the form processErrorDetails looks for when it converts statement lines into the
        // editor's.
        description += QStringLiteral("\nLINE %1: %2").arg(QString::number(dataLine + blockLine), shown.left(200).toString().remove(u'\r'));
    }
    // Rebuilt with the longer description but the same domain, code and user info, as the position
    // of the error travels in the user info.
    QBSetError(error, processErrorDetails(QBError::withDescription(failure.domain(), failure.code(), description, failure.userInfo()),
                                          text, statement));
    return {Outcome::Failed, set};
}

// Finds the place of an error, rewrites its line numbers and adds the highlight. The optional line
// output counts from 0 and comes from the server's position, or failing that from the first LINE
// prefix in the message; if neither gives one it is left untouched.
QBError PostgresDatabaseClient::processErrorDetails(const QBError& error, const QString& queryString,
                                                    const QBQueryDetails& details, quint64* line)
{
    QVariantMap info = error.userInfo();
    QString description = error.localizedDescription().trimmed();

    // The server's position counts characters of the text from 1, also on a
    // line its message shows shortened.
    const qint64 position = info.value(PostgresDatabaseResultSet::statementPositionKey).toLongLong();
    std::optional<QBRange> range;
    if (position > 0) {
        // For SELECT foo FROM t with position 8, start is 7 and the scan stops at the space at 10,
        // so the range covers the three characters of foo.
        const qsizetype start = errorPositionIndex(queryString, position - 1);
        // An error at the end of the input points past the last character. It gets no range, and
        // the line is then read from the message text.
        if (start < queryString.size()) {
            qsizetype end = start;
            while (end < queryString.size() && !queryString.at(end).isSpace() && queryString.at(end) != u';')
                ++end;
            // The length is at least 1, so an error at a semicolon or a space still has something
            // to highlight.
            range = QBRange{qint64(start), qint64(qMax<qsizetype>(end - start, 1))};
            const qint64 statementLine = queryString.left(start).count(u'\n');
            if (line)
                *line = quint64(statementLine);
        }
    }

    // The server's "LINE n:" stays as it wrote it: the caret on the next
    // line points at the failing character only under the server's own
    // prefix. The editor's line is told by the message's line link.
    if (line && !range) {
        const QStringList lines = QString(description).remove(u'\r').split(u'\n');
        for (const QString& text : lines) {
            if (!text.startsWith(QStringLiteral("LINE ")))
                continue;
            const qsizetype colon = text.indexOf(u':');
            bool ok = false;
            const qint64 n = colon < 0 ? 0 : text.mid(5, colon - 5).toLongLong(&ok);
            if (ok && n > 0)
                *line = quint64(n - 1);
            break;
        }
    }

    // The server numbers the lines of the statement it got; the user reads
    // the editor's (psql names the file's line too). Each "LINE n:" becomes
    // the editor's line, and the caret line under it moves with the longer
    // prefix so it still points at the failing character.
    {
        QStringList lines = description.split(u'\n');
        for (qsizetype index = 0; index < lines.size(); ++index) {
            const QString& text = lines.at(index);
            if (!text.startsWith(QStringLiteral("LINE ")))
                continue;
            const qsizetype colon = text.indexOf(u':');
            bool ok = false;
            const qint64 n = colon < 0 ? 0 : text.mid(5, colon - 5).toLongLong(&ok);
            if (!ok || n <= 0)
                continue;
            const QString number = QString::number(details.editorLineOfLine(quint64(n), queryString));
            const qsizetype grown = number.size() - (colon - 5);
            lines[index] = QStringLiteral("LINE ") + number + text.mid(colon);
            // The next line is padded just when it starts with a caret after its spaces; in the
            // other direction it is shortened only if it has enough leading spaces to lose.
            if (grown > 0 && index + 1 < lines.size() && lines.at(index + 1).trimmed().startsWith(u'^'))
                lines[index + 1].prepend(QString(grown, u' '));
            else if (grown < 0 && index + 1 < lines.size() && lines.at(index + 1).startsWith(QString(-grown, u' ')))
                lines[index + 1].remove(0, -grown);
        }
        description = lines.join(u'\n');
    }

    QBError processed = QBError::withDescription(error.domain(), error.code(), description, info);
    // The range counts from the start of the statement, so the statement's own location is passed
    // along to place it in the whole text.
    if (range)
        MorrowHighlightErrorHelper::highlightRangeInStatement(&processed, *range, queryString, details.queryRange().location);
    return processed;
}

// Gives a copied table sequences of its own in place of the source's. It advances identity
// sequences, hands back ownership of the source's sequences, then creates new ones in a
// transaction. No transaction may be open on entry, because the COMMIT here would end it.
bool PostgresDatabaseClient::finishDuplicatedTable(const QStringList& sourcePath, const QStringList& copyPath, QBError* error)
{
    if (postgresDbc()->isRedshift())
        return true;
    const auto escaper = dbc()->escaper();
    // The escaped paths are used in two ways: directly as names in the DDL, and wrapped as string
    // literals for to_regclass.
    const QString source = escaper->escapeObjectPath(sourcePath);
    const QString copy = escaper->escapeObjectPath(copyPath);
    // The copy's defaults' sequences a column of the source or of the copy owns.
    const QString query = QStringLiteral(
        "SELECT sn.nspname, s.relname, a.attname, o.attname, od.refobjid = c.oid, cn.nspname, "
        "pg_catalog.format_type(q.seqtypid, NULL), q.seqincrement, q.seqmin, q.seqmax, q.seqstart, q.seqcache, q.seqcycle, "
        "pg_catalog.pg_get_expr(ad.adbin, ad.adrelid), pg_catalog.quote_literal(s.oid::pg_catalog.regclass::text) "
        "FROM pg_catalog.pg_attrdef ad "
        "JOIN pg_catalog.pg_class c ON c.oid = ad.adrelid "
        "JOIN pg_catalog.pg_namespace cn ON cn.oid = c.relnamespace "
        "JOIN pg_catalog.pg_attribute a ON a.attrelid = ad.adrelid AND a.attnum = ad.adnum "
        "JOIN pg_catalog.pg_depend d ON d.classid = 'pg_catalog.pg_attrdef'::pg_catalog.regclass AND d.objid = ad.oid "
        "AND d.refclassid = 'pg_catalog.pg_class'::pg_catalog.regclass "
        "JOIN pg_catalog.pg_class s ON s.oid = d.refobjid AND s.relkind = 'S' "
        "JOIN pg_catalog.pg_namespace sn ON sn.oid = s.relnamespace "
        "JOIN pg_catalog.pg_sequence q ON q.seqrelid = s.oid "
        "JOIN pg_catalog.pg_depend od ON od.classid = 'pg_catalog.pg_class'::pg_catalog.regclass AND od.objid = s.oid "
        "AND od.refclassid = 'pg_catalog.pg_class'::pg_catalog.regclass AND od.deptype = 'a' "
        "JOIN pg_catalog.pg_attribute o ON o.attrelid = od.refobjid AND o.attnum = od.refobjsubid "
        "WHERE ad.adrelid = pg_catalog.to_regclass(%1) "
        "AND od.refobjid IN (pg_catalog.to_regclass(%1), pg_catalog.to_regclass(%2)) "
        "ORDER BY a.attnum")
                              .arg(escaper->escapeStringLiteral(copy), escaper->escapeStringLiteral(source));
    // One row per default that draws on a sequence, in the order of the select list: 0 and 1 name
    // the sequence, 2 is the copy's column, 3 the owning column, 4 whether the copy owns it, 5 the
    // copy's schema, 6 to 12 the sequence's settings, 13 the default's expression and 14 the
    // quoted sequence name.
    QList<QStringList> drawn;
    {
        // The rows are gathered in a list first, in a scope of their own, because the statements
        // that act on them need the same connection.
        const auto rows = executeQuery(query, error);
        if (!rows)
            return false;
        QBError readError;
        while (rows->next(&readError)) {
            QStringList values;
            // The number has to match the select list above, and the fixed indexes used further
            // down depend on its order. NULL becomes an empty string.
            for (int column = 0; column < 15; ++column)
                values.append(rows->stringForColumnIndex(column).value_or(QString()));
            drawn.append(values);
        }
        if (!readError.isNull()) {
            QBSetError(error, readError);
            return false;
        }
    }
    // An identity's sequence is the copy's own from its making; it goes on
    // from where the source's is, past the rows copied.
    {
        QList<QStringList> identities;
        {
            // Columns of source and copy are paired by name and must be identity columns on both
            // sides. The result holds the source's sequence in 0 and 1 and the copy's in 2 and 3.
            const auto rows = executeQuery(
                QStringLiteral("SELECT sn.nspname, s.relname, cn.nspname, c.relname FROM pg_catalog.pg_attribute a "
                               "JOIN pg_catalog.pg_attribute o ON o.attrelid = pg_catalog.to_regclass(%2) AND o.attname = a.attname "
                               "JOIN pg_catalog.pg_class s ON s.oid = pg_catalog.pg_get_serial_sequence(%2, o.attname)::pg_catalog.regclass "
                               "JOIN pg_catalog.pg_namespace sn ON sn.oid = s.relnamespace "
                               "JOIN pg_catalog.pg_class c ON c.oid = pg_catalog.pg_get_serial_sequence(%1, a.attname)::pg_catalog.regclass "
                               "JOIN pg_catalog.pg_namespace cn ON cn.oid = c.relnamespace "
                               "WHERE a.attrelid = pg_catalog.to_regclass(%1) AND a.attnum > 0 AND NOT a.attisdropped "
                               "AND COALESCE(pg_catalog.to_jsonb(a) ->> 'attidentity', '') <> '' "
                               "AND COALESCE(pg_catalog.to_jsonb(o) ->> 'attidentity', '') <> '' ORDER BY a.attnum")
                    .arg(escaper->escapeStringLiteral(copy), escaper->escapeStringLiteral(source)),
                error);
            if (!rows)
                return false;
            QBError readError;
            while (rows->next(&readError)) {
                QStringList values;
                for (int column = 0; column < 4; ++column)
                    values.append(rows->stringForColumnIndex(column).value_or(QString()));
                identities.append(values);
            }
            if (!readError.isNull()) {
                QBSetError(error, readError);
                return false;
            }
        }
        for (const QStringList& row : std::as_const(identities)) {
            const QString copySequence = escaper->escapeObject(row.at(2)) + u'.' + escaper->escapeObject(row.at(3));
            // is_called is copied with last_value, as it decides whether that value was already
            // used: with 57 and true an increment of 1 gives 58 next, with false it gives 57.
            if (!executeNonQuery(QStringLiteral("SELECT pg_catalog.setval(%1::pg_catalog.regclass, last_value, is_called) FROM %2.%3")
                                     .arg(escaper->escapeStringLiteral(copySequence), escaper->escapeObject(row.at(0)),
                                          escaper->escapeObject(row.at(1))),
                                 error))
                return false;
        }
    }
    // Without such defaults the work is done, and no transaction is started.
    if (drawn.isEmpty())
        return true;
    // Accepts the spellings t, true and 1 for a boolean read as text; anything else, including the
    // empty string of a NULL, counts as false.
    const auto truth = [](const QString& text) {
        return text.compare(QStringLiteral("t"), Qt::CaseInsensitive) == 0 || text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0
               || text == QStringLiteral("1");
    };
    // Given back first, on its own: a copy that owned the source's sequence
    // could not be dropped again, were a later step to fail.
    for (const QStringList& row : std::as_const(drawn))
        if (truth(row.at(4))
            && !executeNonQuery(QStringLiteral("ALTER SEQUENCE %1.%2 OWNED BY %3.%4")
                                    .arg(escaper->escapeObject(row.at(0)), escaper->escapeObject(row.at(1)), source, escaper->escapeObject(row.at(3))),
                                error))
            return false;
    // The rollback gets an error variable of its own, so that the caller still sees the failure
    // that led here.
    const auto fail = [this] {
        QBError ignored;
        executeNonQuery(QStringLiteral("ROLLBACK"), &ignored);
        return false;
    };
    // From here on it is all or nothing: either every listed column gets its own sequence or the
    // defaults stay as they were. The identity values and ownership set above are not part of this
    // transaction.
    if (!executeNonQuery(QStringLiteral("BEGIN"), error))
        return false;
    const QString copyTable = copyPath.value(copyPath.size() - 1);
    for (const QStringList& row : std::as_const(drawn)) {
        // The new sequence goes into the copy's schema, as the server demands that an owned
        // sequence and its table share one.
        const QString schema = row.at(5);
        const QString column = row.at(2);
        // A name no relation of the schema has.
        QString name;
        // For table orders_copy and column id the names tried are orders_copy_id_seq,
        // orders_copy_id_seq1, orders_copy_id_seq2 and so on, until one is free.
        for (int attempt = 0; name.isEmpty(); ++attempt) {
            const QString candidate = copyTable + u'_' + column + QStringLiteral("_seq")
                                      + (attempt == 0 ? QString() : QString::number(attempt));
            // Tables, views, indexes and sequences share one set of names within a schema, and
            // to_regclass finds them all. Running inside the transaction, it also sees the
            // sequences made in earlier turns.
            const auto taken = executeQuery(QStringLiteral("SELECT pg_catalog.to_regclass(%1) IS NOT NULL")
                                                .arg(escaper->escapeStringLiteral(escaper->escapeObject(schema) + u'.' + escaper->escapeObject(candidate))),
                                            error);
            if (!taken || !taken->next(error))
                return fail();
            if (!truth(taken->stringForColumnIndex(0).value_or(QString())))
                name = candidate;
        }
        const QString sequence = escaper->escapeObject(schema) + u'.' + escaper->escapeObject(name);
        const QString oldSequence = escaper->escapeObject(row.at(0)) + u'.' + escaper->escapeObject(row.at(1));
        QString expression = row.at(13);
        // The server prints a sequence in a default as a quoted name cast to regclass. Column 14
        // was quoted by the server in the same query, so it can be matched as text against the
        // expression in column 13.
        const QString oldReference = row.at(14) + QStringLiteral("::regclass");
        const QString newReference = escaper->escapeStringLiteral(sequence) + QStringLiteral("::regclass");
        // Without that exact text the replacement would change nothing and the new default would
        // still draw on the source's sequence, so the whole change is rolled back with a message.
        if (!expression.contains(oldReference)) {
            QBSetError(error, QBError::withDescription(QStringLiteral("com.morrow.bench"), 0,
                                                       QStringLiteral("The default of column %1 names its sequence in a way the copy cannot follow.").arg(column)));
            return fail();
        }
        // Just the reference is swapped, so anything around nextval in the default, such as a
        // prefix or a cast, carries over.
        expression.replace(oldReference, newReference);
        // The order matters: the sequence must exist before the default can name it and before
        // setval can move it. The last step takes over the old sequence's position, so new rows in
        // the copy continue after the copied values. The first failure stops the chain.
        const bool ok =
            executeNonQuery(QStringLiteral("CREATE SEQUENCE %1 AS %2 INCREMENT BY %3 MINVALUE %4 MAXVALUE %5 START WITH %6 CACHE %7 %8 OWNED BY %9.%10")
                                .arg(sequence, row.at(6), row.at(7), row.at(8), row.at(9), row.at(10), row.at(11),
                                     truth(row.at(12)) ? QStringLiteral("CYCLE") : QStringLiteral("NO CYCLE"), copy,
                                     escaper->escapeObject(column)),
                            error)
            && executeNonQuery(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET DEFAULT %3").arg(copy, escaper->escapeObject(column), expression), error)
            && executeNonQuery(QStringLiteral("SELECT pg_catalog.setval(%1, last_value, is_called) FROM %2").arg(newReference, oldSequence), error);
        if (!ok)
            return fail();
    }
    if (!executeNonQuery(QStringLiteral("COMMIT"), error))
        return fail();
    return true;
}

// Builds the INSERT ... SELECT that fills a copied table, leaving out columns the server computes
// itself. It queries the target's columns, so the target must already exist; when they cannot be
// read, the base class's statement is used.
QString PostgresDatabaseClient::queryForCopyDataFromTablePath(const QStringList& sourcePath, const QStringList& targetPath,
                                                              const QStringList& columnNames)
{
    if (postgresDbc()->isRedshift())
        return MorrowDatabaseClient::queryForCopyDataFromTablePath(sourcePath, targetPath, columnNames);
    const auto escaper = dbc()->escaper();
    QStringList columns;
    QSet<QString> generated;
    QSet<QString> alwaysIdentity;
    {
        QBError readError;
        // The two attributes are read through to_jsonb because a server whose catalogue lacks one
        // of them then yields NULL, where naming the column directly would fail the query.
        const auto rows = executeQuery(
            QStringLiteral("SELECT a.attname, COALESCE(pg_catalog.to_jsonb(a) ->> 'attidentity', ''), "
                           "COALESCE(pg_catalog.to_jsonb(a) ->> 'attgenerated', '') FROM pg_catalog.pg_attribute a "
                           "WHERE a.attrelid = pg_catalog.to_regclass(%1) AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum")
                .arg(escaper->escapeStringLiteral(escaper->escapeObjectPath(targetPath))),
            &readError);
        while (rows && rows->next(&readError)) {
            const QString name = rows->stringForColumnIndex(0).value_or(QString());
            columns.append(name);
            // The server refuses explicit values for a generated column, so these names are
            // skipped below.
            if (!rows->stringForColumnIndex(2).value_or(QString()).isEmpty())
                generated.insert(name);
            // The letter a marks an identity that is GENERATED ALWAYS. It accepts copied values
            // just with the OVERRIDING clause; an identity generated by default needs no such
            // clause.
            if (rows->stringForColumnIndex(1).value_or(QString()) == QStringLiteral("a"))
                alwaysIdentity.insert(name);
        }
        // Unread, the statement is the base's, and the server says what it refuses.
        if (!readError.isNull() || columns.isEmpty())
            return MorrowDatabaseClient::queryForCopyDataFromTablePath(sourcePath, targetPath, columnNames);
    }
    QStringList names;
    bool overriding = false;
    // The caller's columns take precedence; without any, the target's are used in table order.
    // Names are compared unescaped here and escaped when added to the list.
    for (const QString& name : columnNames.isEmpty() ? columns : columnNames) {
        if (generated.contains(name))
            continue;
        names.append(escaper->escapeObject(name));
        overriding = overriding || alwaysIdentity.contains(name);
    }
    // Happens when every requested column is generated; an empty column list would not be valid
    // SQL.
    if (names.isEmpty())
        return MorrowDatabaseClient::queryForCopyDataFromTablePath(sourcePath, targetPath, columnNames);
    const QString list = names.join(QStringLiteral(", "));
    // With id an always-identity, total generated and note plain, the list is id, note and the
    // clause is added. The same list serves both sides, so values match by name whatever the order
    // of columns in the tables. One call to arg fills all places at once, so a percent sign in a
    // name is not taken for a placeholder.
    return QStringLiteral("INSERT INTO %1 (%2)%3 SELECT %2 FROM %4")
        .arg(escaper->escapeObjectPath(targetPath), list, overriding ? QStringLiteral(" OVERRIDING SYSTEM VALUE") : QString(),
             escaper->escapeObjectPath(sourcePath));
}
