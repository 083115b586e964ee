// Statements, a query tab's runs, their messages and errors.
#include "Client/MSSQLClient.h"

#include "Client/MSSQLDatabaseMessage.h"
#include "Client/MSSQLResultCursor.h"
#include "Connection/MSSQLDatabaseConnectionDetails.h"
#include "Escaping/MSSQLEscaper.h"

#include <MorrowCore/Client/MorrowMemoryResultSet.h>
#include <MorrowCore/Client/MorrowResultMessages.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Highlighting/MorrowHighlightErrorHelper.h>
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRowBatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>

#include <sybdb.h>

namespace {

// The server's lines count from the batch's first line, blank lines in
// front of the statement included.
QVariantList messageRecords(const QList<MSSQLDatabaseMessage>& messages, const QBQueryDetails& statement,
                            const QString& sent)
{
    // A line below 1 and kNoLine both leave calculatedLineNumber unset. kNoLine has to be tested
    // by name, because it is the largest qint64 and would pass the test for a line above 0. The
    // message is a copy, so the thread's list keeps the server's own line.
    QVariantList records;
    for (MSSQLDatabaseMessage message : messages) {
        if (message.line != MSSQLDatabaseMessage::kNoLine && message.line > 0)
            message.calculatedLineNumber = statement.editorLineOfLine(message.line, sent);
        // The text from description() still names the line within the batch; only the "line" entry
        // holds the line in the editor, or an invalid QVariant when there is none.
        records.append(QVariantMap{{QStringLiteral("message"), message.description()},
                                   {QStringLiteral("isError"), message.isError()},
                                   {QStringLiteral("number"), message.msgno},
                                   {QStringLiteral("line"), message.calculatedLineNumber == MSSQLDatabaseMessage::kNoLine
                                                                ? QVariant()
                                                                : QVariant(message.calculatedLineNumber)}});
    }
    return records;
}

// The name an error message names, for its place in the statement.
QString namedObject(const QString& text)
{
    // The openings are tried in this order and the first one found decides. For "Invalid object
    // name 'foo'." the opening is 21 characters long, the closing quote is at 24, and mid(21, 3)
    // gives foo.
    for (const QString& opening : {QStringLiteral("Invalid column name '"), QStringLiteral("Invalid object name '"),
                                   QStringLiteral("Incorrect syntax near '")}) {
        const qsizetype start = text.indexOf(opening);
        if (start < 0)
            continue;
        const qsizetype from = start + opening.size();
        const qsizetype end = text.indexOf(u'\'', from);
        // A name without its closing quote counts as no name, so the caller goes on to look in the
        // next message.
        return end < 0 ? QString() : text.mid(from, end - from);
    }
    return QString();
}

// The COMPUTE rows of a result in a set of their own, after it: a line for
// each row, as the rows arrive.
std::shared_ptr<QBDatabaseResultSet> addComputeSet(const MSSQLResultCursor& cursor, const QBQueryDetails& statement,
                                                   const MorrowResultSetFiller& filler)
{
    auto set = filler.createResultSet(statement);
    const QStringList names = cursor.computeColumnNames();
    set->setColumnNames(names);
    set->setColumnTypes(QVariantList(names.size(), QVariant(int(SYBCHAR))));
    qint64 count = 0;
    // Each row goes over as a batch of its own, so that the message after it can carry the running
    // count: "1 result", then "2 results".
    for (const QVariantList& values : cursor.computeRows()) {
        QBDatabaseResultSetRowBatch batch;
        for (const QVariant& value : values)
            batch.addValue(value);
        batch.finishRow();
        set->addRows(batch.takeRows());
        filler.holder()->incrementTotalResultCountBy(1);
        ++count;
        filler.addMessage(*set,
                          QStringLiteral("Calculated statement completed successfully. (%1 result%2).")
                              .arg(count)
                              .arg(count == 1 ? QString() : QStringLiteral("s")),
                          MorrowResultMessages::normalAttributes());
    }
    set->setNumberOfRowsAffected(count);
    // The lines added in the loop already report the rows, so no completion text is passed.
    filler.finish(*set, MorrowResultSetFiller::Outcome::Completed, {});
    return set;
}

QBError statementError(const QString& domain, const QString& description)
{
    return QBError::withDescription(domain, 0, description);
}

} // namespace

// Works from the end: "SELECT 1\nGO\n" loses its last line break, then the line GO, then the break
// before it, and "SELECT 1" is left. Only one GO goes, and only when it has the line to itself, so
// "SELECT 1 GO" stays whole. Blank lines in front are kept, because the server counts its line
// numbers from them.
QString MSSQLClient::textToSend(const QString& statement)
{
    QString text = statement;
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    // Without a line break lastIndexOf gives -1, so the line starts at 0 and a text of just GO
    // becomes empty.
    const qsizetype lineStart = text.lastIndexOf(u'\n') + 1;
    if (text.mid(lineStart).trimmed().compare(QLatin1String("GO"), Qt::CaseInsensitive) == 0) {
        text.truncate(lineStart);
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
    }
    return text;
}

// The three transaction calls run as ordinary statements, so they also reset the changed row count
// and fail when there is no connection.
bool MSSQLClient::beginTransaction(QBError* error)
{
    return executeNonQuery(QStringLiteral("BEGIN TRANSACTION"), error);
}

bool MSSQLClient::commitTransaction(QBError* error)
{
    return executeNonQuery(QStringLiteral("COMMIT TRANSACTION"), error);
}

bool MSSQLClient::rollbackTransaction(QBError* error)
{
    return executeNonQuery(QStringLiteral("ROLLBACK TRANSACTION"), error);
}

// Runs the text through the same path as a query tab, with a holder of its own and no callbacks.
// The lock is let go after the first check and taken again in runStatement, which tests the handle
// once more because a disconnect can come in between.
std::shared_ptr<QBDatabaseResultSetHelper> MSSQLClient::runOneStatement(const QString& sql, QBError* error)
{
    {
        std::lock_guard lock(m_handleLock);
        if (!m_dbproc) {
            QBSetError(error, statementError(QStringLiteral("MSSQL"), QStringLiteral("Not connected to the SQL Server.")));
            return nullptr;
        }
    }
    auto holder = std::make_shared<QBDatabaseResultSetHelper>();
    // Collected here rather than in the caller's error, which may be null: the result depends on
    // whether the statement failed.
    QBError failure;
    const MorrowResultSetFiller filler(holder, fillRule(), {}, [this] { return hasBeenCancelled(); });
    auto statement = QBQueryDetails::detailsWithQuery(sql, 0, QBMakeRange(0, sql.size()));
    filler.runStatements({statement}, [this] { return hasBeenCancelled(); },
                         [&](QBQueryDetails& details, QBError* slot) { return runStatement(details, filler, slot); },
                         &failure);
    if (!failure.isNull()) {
        QBSetError(error, failure);
        return nullptr;
    }
    return holder;
}

std::shared_ptr<DatabaseResultSet> MSSQLClient::executeQuery(const QString& sql, QBError* error)
{
    const auto holder = runOneStatement(sql, error);
    if (!holder)
        return nullptr;
    // A batch such as an INSERT followed by a SELECT gives a set with only a count first; the
    // caller wants the one with columns.
    std::shared_ptr<QBDatabaseResultSet> chosen;
    for (const auto& set : holder->resultSets()) {
        if (!set->columnNames().isEmpty()) {
            chosen = set;
            break;
        }
    }
    if (!chosen && !holder->resultSets().isEmpty())
        chosen = holder->resultSets().first();
    // A batch without any result still gives an empty set, so null is left for a run that failed.
    return std::make_shared<MorrowMemoryResultSet>(chosen ? chosen : std::make_shared<QBDatabaseResultSet>());
}

bool MSSQLClient::executeNonQuery(const QString& sql, QBError* error)
{
    // Set before the run, so that a failed statement does not leave the count of an earlier one
    // behind.
    setChangedRowCount(-1);
    const auto holder = runOneStatement(sql, error);
    if (!holder)
        return false;
    // A trigger's counts come before the statement's own, which ends it.
    for (const auto& set : holder->resultSets()) {
        // With counts of 5, -1 and 1 the value goes to 5, skips the -1 and ends at 1.
        if (const auto affected = set->numberOfRowsAffected(); affected && *affected >= 0)
            setChangedRowCount(*affected);
    }
    return true;
}

// Returns true even when a statement failed; callers have to look at the error.
bool MSSQLClient::executeQueryDetails(const MorrowQueryDetailsList& queryDetails,
                                      std::shared_ptr<QBDatabaseResultSetHelper>& resultSet, const QVariantMap&,
                                      const MorrowRunCallbacks& callbacks, QBError* error)
{
    const auto details = mssqlDbc();
    QBLog(QStringLiteral("executeQueryDetails (%1 queries).").arg(queryDetails.size()));
    const MorrowResultSetFiller filler(resultSet, fillRule(), callbacks, [this] { return hasBeenCancelled(); });
    // When the connection has a federation statement it runs first, on the same handle and through
    // the same filler. If it fails, none of the tab's statements run.
    const QString federation = details->federationStatement();
    QBError federationError;
    if (!federation.isEmpty()) {
        // The empty range is there because this text is not part of what the user typed.
        auto statement = QBQueryDetails::detailsWithQuery(federation, 0, QBMakeRange(0, 0));
        runStatement(*statement, filler, &federationError);
    }
    if (!federationError.isNull()) {
        QBSetError(error, federationError);
        return true;
    }
    filler.runStatements(
        queryDetails, [this] { return hasBeenCancelled(); },
        [&](QBQueryDetails& statement, QBError* failure) { return runStatement(statement, filler, failure); }, error);
    return true;
}

// Sends one batch and reads its results to the end under a single hold of the lock. Messages
// gather in the thread's list during the db-lib calls and are handed to the result sets on the
// way. Each way out after dbsqlexec must leave no results pending, or the handle refuses the next
// batch.
MorrowResultSetFiller::StatementResult MSSQLClient::runStatement(QBQueryDetails& statement,
                                                                const MorrowResultSetFiller& filler, QBError* error)
{
    using Outcome = MorrowResultSetFiller::Outcome;
    const QString text = textToSend(statement.targetQuery());
    // Tested before the handle, so a statement of only GO or blanks completes without a result
    // set, even when not connected.
    if (text.trimmed().isEmpty())
        return {Outcome::Completed, nullptr};

    std::lock_guard lock(m_handleLock);
    // The handlers add to this list while the calls below run; what an earlier call left there
    // must not be taken for this statement's.
    QList<MSSQLDatabaseMessage>& messages = MSSQLDatabaseMessage::threadMessages();
    messages.clear();
    if (!m_dbproc) {
        QBSetError(error, statementError(QStringLiteral("MSSQL"), QStringLiteral("Not connected to the SQL Server.")));
        return {Outcome::Failed, nullptr};
    }
    // dbcmd copies the text into the handle's command buffer, so the temporary UTF-8 bytes need to
    // live only for this call.
    if (dbcmd(m_dbproc, text.toUtf8().constData()) != SUCCEED) {
        QString description = messages.isEmpty() ? QStringLiteral("The statement could not be sent.") : messages.last().msgtext;
        messages.clear();
        QBSetError(error, statementError(QBApplicationIdentifier + QStringLiteral(".mssql"), description));
        return {Outcome::Failed, filler.createResultSet(statement)};
    }
    const RETCODE executed = dbsqlexec(m_dbproc);
    noteStatementStarted();
    // Looked at before the failure below, because a cancelled batch also makes dbsqlexec fail and
    // would otherwise be shown as an error.
    if (executed != SUCCEED && hasBeenCancelled()) {
        // The attention went while the server was still working on the batch.
        messages.clear();
        while (dbresults(m_dbproc) == SUCCEED) {
        }
        return {Outcome::Cancelled, nullptr};
    }
    // The batch was refused before it gave a result. The error text is built from the messages,
    // and an empty set goes back with it.
    if (executed != SUCCEED) {
        auto set = filler.createResultSet(statement);
        QStringList texts;
        QString name;
        for (const MSSQLDatabaseMessage& message : std::as_const(messages)) {
            if (message.msgno == 20047)
                continue;
            MSSQLDatabaseMessage shown = message;
            if (shown.line != MSSQLDatabaseMessage::kNoLine && shown.line > 0)
                shown.line = statement.editorLineOfLine(shown.line, text);
            shown.procname.clear();
            const QString line = shown.description();
            // Messages can read the same once the procedure is gone; such a text is shown once.
            if (!texts.contains(line))
                texts.append(line);
            // The first message that names something decides which word is highlighted.
            if (name.isEmpty())
                name = namedObject(message.msgtext);
        }
        messages.clear();
        int extra = 0;
        // Reads away what is still pending, so that the handle can take the next batch.
        while (dbresults(m_dbproc) == SUCCEED)
            ++extra;
        if (extra > 0)
            QBLog(QStringLiteral("Had count. Didn't expect count."));
        QBError failure = statementError(QStringLiteral("SQLClient"),
                                         texts.isEmpty() ? QStringLiteral("The statement failed.") : texts.join(QStringLiteral("\r\n")));
        // The word is looked for in the text as sent, and the statement's location moves the find
        // to its place in the editor.
        if (!name.isEmpty())
            MorrowHighlightErrorHelper::highlightWordInStatement(&failure, name, mssqlDbc()->createPreParserOptions(), text,
                                                                 statement.queryRange().location);
        QBSetError(error, failure);
        return {Outcome::Failed, set};
    }

    // previous takes the messages that come in with the next dbresults, and may be a COMPUTE set.
    // last is the newest set that came from dbresults itself, and is what the caller gets.
    std::shared_ptr<QBDatabaseResultSet> previous;
    std::shared_ptr<QBDatabaseResultSet> last;
    const auto handMessagesTo = [&](const std::shared_ptr<QBDatabaseResultSet>& set) {
        // Without a set the messages stay in the list, so those that come before the first result
        // wait for a set to hold them.
        if (!set || messages.isEmpty())
            return;
        QVariantList records = set->serverMessages();
        records.append(messageRecords(messages, statement, text));
        set->setServerMessages(records);
        messages.clear();
    };
    Outcome outcome = Outcome::Completed;
    // Starts as the normal end, so that a cancel before the first dbresults is not read as a
    // failure.
    RETCODE result = NO_MORE_RESULTS;
    bool attentionSent = false;
    while (true) {
        if (hasBeenCancelled()) {
            outcome = Outcome::Cancelled;
            break;
        }
        result = dbresults(m_dbproc);
        // Both the normal end and FAIL leave the loop here; they are told apart after it.
        if (result != SUCCEED)
            break;
        // Messages that came before this result belong to the one before.
        handMessagesTo(previous);
        auto set = filler.createResultSet(statement);
        last = set;
        MSSQLResultCursor cursor(m_dbproc, [this] { return hasBeenCancelled(); });
        const bool hasColumns = !cursor.columnNames().isEmpty();
        if (hasColumns) {
            QBError readError;
            outcome = filler.fillRows(cursor, *set, &readError);
        } else {
            set->setNumberOfRowsAffected(cursor.numberOfAffectedRows());
        }
        // True when the cursor has already sent the attention while reading, in which case
        // dbcancel must not follow below.
        attentionSent = cursor.wasCancelled();
        if (attentionSent || outcome == Outcome::Cancelled) {
            outcome = Outcome::Cancelled;
            break;
        }
        const qint64 affected = cursor.numberOfAffectedRows();
        const quint64 rows = set->numberOfRows();
        // A result with columns reports its rows, one without reports the affected rows, and a
        // count below 0 is left out, so such a statement gets a text without numbers.
        filler.finish(*set, Outcome::Completed, [&] {
            return MorrowResultMessages::completionText(hasColumns ? std::optional<qint64>(qint64(rows)) : std::nullopt,
                                                        !hasColumns && affected >= 0 ? std::optional<qint64>(affected)
                                                                                     : std::nullopt,
                                                        MorrowCompletionForm::SentenceRowsAlwaysPlural);
        });
        previous = set;
        if (!cursor.computeRows().isEmpty())
            previous = addComputeSet(cursor, statement, filler);
    }
    // Stopped with results still coming: the attention ends them, from this thread.
    if (outcome == Outcome::Cancelled && !attentionSent)
        dbcancel(m_dbproc);
    // Has to come before handMessagesTo(last), which empties the list. The limit is lower than in
    // isError: a server message of severity 14 fails the statement here, though its record is not
    // marked as an error.
    QStringList serious;
    for (const MSSQLDatabaseMessage& message : std::as_const(messages)) {
        // Driver errors (a lost connection among them) count whatever their severity.
        if ((message.type == 0 || message.severity > 10) && message.msgno != 20047)
            serious.append(message.msgtext);
    }
    // A batch that gave messages but no result needs a set to carry them.
    if (!last && !messages.isEmpty())
        last = filler.createResultSet(statement);
    handMessagesTo(last);
    // Comes before the failure check, so that what the driver reports about a stopped statement
    // does not become an error.
    if (outcome == Outcome::Cancelled)
        return {Outcome::Cancelled, last};
    if (result == FAIL || !serious.isEmpty()) {
        QBSetError(error, statementError(QBApplicationIdentifier + QStringLiteral(".mssql"),
                                         serious.isEmpty() ? QStringLiteral("The statement failed.") : serious.join(QStringLiteral("\r\n"))));
        return {Outcome::Failed, last};
    }
    // Sets from the loop were finished there; this is for the one made just above to hold
    // messages.
    if (last && !last->finished())
        filler.finish(*last, Outcome::Completed, [] { return MorrowResultMessages::statementCompletedSuccessfully(); });
    return {Outcome::Completed, last};
}

std::optional<QList<MorrowDatabaseEntry>> MSSQLClient::listDatabases(QBError* error)
{
    const auto text = mssqlDbc()->queryLoader()->queryByTitle(QStringLiteral("General_ListDatabases"));
    QBError failure;
    const auto cursor = text ? executeQuery(*text, &failure) : nullptr;
    QList<MorrowDatabaseEntry> entries;
    // A failure gives an empty list together with the error, not nullopt.
    if (!cursor) {
        QBSetError(error, failure);
        return entries;
    }
    // The state column is optional: without it no database counts as offline. With it, any state
    // but ONLINE does, RESTORING for example.
    const bool hasState = cursor->columnNames().contains(QStringLiteral("state_desc"));
    while (cursor->next()) {
        MorrowDatabaseEntry entry;
        entry.databaseName = cursor->stringForColumnIndex(0).value_or(QString());
        if (entry.databaseName.isEmpty())
            continue;
        entry.userHasPermission = cursor->boolForColumnIndex(2).toBool();
        const auto state = hasState ? cursor->stringForColumn(QStringLiteral("state_desc")) : std::nullopt;
        entry.isOffline = state && state->compare(QStringLiteral("ONLINE"), Qt::CaseInsensitive) != 0;
        entries.append(entry);
    }
    return entries;
}

std::optional<QString> MSSQLClient::identityColumnForTable(const QStringList& tablePath, QBError* error)
{
    const auto details = mssqlDbc();
    const auto escaper = details->escaper();
    // Each step runs only if the one before gave something, so the error stays that of the step
    // that failed.
    const auto text = details->queryLoader()->queryByTitle(QStringLiteral("Table_IdentityColumn"), error);
    const auto filled = text ? MorrowQueryTemplate::fill(
                                   *text, {{QStringLiteral("TABLE_PATH"),
                                            MorrowQueryTemplateValue::literal(escaper->escapeObjectPath(tablePath))}},
                                   *escaper, error)
                             : std::nullopt;
    const auto cursor = filled ? executeQuery(*filled, error) : nullptr;
    if (!cursor)
        return std::nullopt;
    return cursor->next() ? cursor->stringForColumnIndex(0).value_or(QString()) : QString();
}

// Nothing comes back when there is no identity column or it could not be read; an empty map means
// the query failed or found no row.
std::optional<QVariantMap> MSSQLClient::getLastInsertedRowForTable(const QStringList& tablePath, QBError* error)
{
    // The identity column holds @@IDENTITY, whatever the table's key is.
    const std::optional<QString> identity = identityColumnForTable(tablePath, error);
    if (!identity || identity->isEmpty())
        return std::nullopt;
    const auto escaper = mssqlDbc()->escaper();
    // @@IDENTITY belongs to the session, so this must run on the connection that did the insert.
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2 = @@IDENTITY")
                            .arg(escaper->escapeObjectPath(tablePath), escaper->escapeObject(*identity));
    QVariantMap row;
    const auto cursor = executeQuery(sql, error);
    if (!cursor)
        return row;
    const QStringList names = cursor->columnNames();
    while (cursor->next()) {
        for (qsizetype column = 0; column < names.size(); ++column)
            row.insert(names.at(column), cursor->objectForColumnIndex(quint64(column)));
    }
    return row;
}

QString MSSQLClient::queryForCopyDataFromTablePath(const QStringList& sourcePath, const QStringList& targetPath,
                                                   const QStringList& columnNames)
{
    const auto escaper = mssqlDbc()->escaper();
    const QString source = escaper->escapeObjectPath(sourcePath);
    const QString target = escaper->escapeObjectPath(targetPath);
    QString insert;
    if (columnNames.isEmpty()) {
        insert = QStringLiteral("INSERT INTO %1 SELECT * FROM %2;\r\n").arg(target, source);
    } else {
        QStringList escaped;
        for (const QString& name : columnNames)
            escaped.append(escaper->escapeObject(name));
        const QString list = escaped.join(QStringLiteral(", "));
        // One call fills all the places at once, so a %1 inside a name is not taken for a
        // placeholder. The same list stands on both sides, which pairs the columns by name and not
        // by their order in the tables.
        insert = QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3;\r\n").arg(target, list, source);
    }
    // SET IDENTITY_INSERT fails on a table without an identity column.
    const std::optional<QString> identity = identityColumnForTable(targetPath);
    // An unreadable catalogue is treated like a table without an identity column: the plain INSERT
    // is returned.
    if (!identity || identity->isEmpty())
        return insert;
    // The INSERT is joined on rather than passed through arg, which would replace a %1 in one of
    // its names. OFF has to follow, since a session can have this setting on for only one table at
    // a time.
    return QStringLiteral("SET IDENTITY_INSERT %1 ON;\r\n").arg(target) + insert
        + QStringLiteral("SET IDENTITY_INSERT %1 OFF;\r\n").arg(target);
}

QString MSSQLClient::replaceNewlineWithSQL(const QString& text)
{
    return MSSQLEscaper::literalWithLineBreaks(text);
}
