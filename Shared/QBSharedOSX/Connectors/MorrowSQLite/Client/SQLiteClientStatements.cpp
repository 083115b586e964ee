// The statement operations of SQLiteClient; they run inside a block.
#include "Client/SQLiteClient.h"

#include "Client/SQLiteCursorResultSet.h"
#include <MorrowCore/Client/MorrowMemoryResultSet.h>
#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include "Files/SQLiteOwnWrites.h"
#include "Escaping/SQLiteEscaper.h"
#include "Notifications/SQLiteChangeNotification.h"
#include "Wrapper/SQLiteCursor.h"
#include "Wrapper/SQLiteDatabase.h"

#include <MorrowCore/Client/MorrowResultMessages.h>
#include <MorrowCore/Client/MorrowResultSetFiller.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <MorrowHelpers/Connections/QBBookmarkedURL.h>
#include <MorrowHelpers/Connections/QBSecurityBookmarkHelper.h>
#include <MorrowCore/Highlighting/MorrowHighlightErrorHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <MorrowCore/SQL/SQLHighlighter.h>
#include <QBCore/Text/QBStyledText.h>

#include <QTextCharFormat>

#include <sqlite3.h>

#include <algorithm>

namespace {


QBError clientError(const QString& description)
{
    return QBError::withDescription(QBApplicationIdentifier, 0,
                                    description.isEmpty() ? QStringLiteral("Unknown error") : description);
}

// trimmed() already clears both ends, so the removal matters for non-breaking spaces inside the
// text, which SQLite does not count as white space. processError() searches the untouched
// targetQuery() instead of this text, so the places it marks do not shift.
QString textToRun(const QString& query)
{
    QString text = query.trimmed();
    text.remove(QChar(0x00A0));
    return text;
}

// SQLite quotes the offending word in its messages. For "FROM" with its quotes (6 characters)
// start stops at 1 and end at 5, leaving the 4 letters. Text made of punctuation alone gives an
// empty string, since both loops stop where start meets end.
QString trimPunctuation(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start).isPunct())
        ++start;
    while (end > start && text.at(end - 1).isPunct())
        --end;
    return text.mid(start, end - start);
}

} // namespace

// Returns true even when a statement failed: failure is reported through error alone, so a caller
// has to look there, as executeQuery() does with its slot.
bool SQLiteClient::executeQueryDetails(const MorrowQueryDetailsList& queryDetails,
                                       std::shared_ptr<QBDatabaseResultSetHelper>& resultSet,
                                       const QVariantMap& parameters, const MorrowRunCallbacks& callbacks,
                                       QBError* error)
{
    // A cancel interrupts the running step, which then fails like any error:
    // the filler needs no cancel check of its own.
    const MorrowResultSetFiller filler(resultSet, fillRule(), callbacks);
    // Set by each update that succeeds and not reset by a later failure, so a batch that writes in
    // its first statement and fails in its second still announces the write.
    bool requiresChange = false;
    filler.runStatements(
        queryDetails, [this] { return hasBeenCancelled(); },
        [&](QBQueryDetails& statement, QBError* failure) {
            return executeOneQueryDetails(statement, filler, parameters, failure, &requiresChange);
        },
        error);
    if (requiresChange) {
        // Told at once, on this thread: a document of the file must know the change is ours before it next writes.
        SQLiteOwnWrites::noteWrite(sqliteDbc()->databaseURL().toLocalFile());
        SQLiteChangeNotification::postChangeNotificationForDBC(sqliteDbc(), true, QStringLiteral("SQLiteClient.executeQuery"));
    }
    return true;
}

MorrowFillRule SQLiteClient::fillRule()
{
    // The first row is shown at once, then the grid's lock is taken once per
    // hundred rows; the column types are the first row's storage classes.
    MorrowFillRule rule;
    rule.firstHandOver = 1;
    rule.handOverSize = 100;
    rule.columnTypesFromFirstRow = true;
    return rule;
}

// Exactly one of the two counts is passed on and the other is left empty.
QString SQLiteClient::completionMessage(const QBDatabaseResultSet& set)
{
    const qint64 rows = qint64(set.numberOfRows());
    // A result set that never had an affected count counts as 0.
    const qint64 affected = set.numberOfRowsAffected().value_or(0);
    // With 3 rows the text counts 3 rows, whatever was affected; with no rows and 5 affected it
    // counts the 5. A negative affected count means there is none to show, so the rows are counted
    // even if there are 0.
    const bool countRows = rows > 0 || affected < 0;
    return MorrowResultMessages::completionText(countRows ? std::optional(rows) : std::nullopt,
                                                countRows ? std::nullopt : std::optional(affected),
                                                MorrowCompletionForm::Sentence);
}

// Runs one statement of a batch: rows are streamed from a cursor into the set, other statements
// only leave their counts. The caller's requiresChange is touched on a successful update alone, so
// it can gather the answer over the whole batch.
MorrowResultSetFiller::StatementResult SQLiteClient::executeOneQueryDetails(const QBQueryDetails& queryDetails,
                                                                           const MorrowResultSetFiller& filler,
                                                                           const QVariantMap& parameters,
                                                                           QBError* error, bool* requiresChange)
{
    using Outcome = MorrowResultSetFiller::Outcome;
    // Made before anything can fail, because the failed result carries the set too.
    const auto set = filler.createResultSet(queryDetails);
    // Every failure below leaves through here, so each error passes processError() and can get its
    // highlight before the caller sees it.
    const auto fail = [&](const QBError& raw) {
        QBSetError(error, processError(raw, queryDetails));
        return MorrowResultSetFiller::StatementResult{Outcome::Failed, set};
    };

    const QString text = textToRun(queryDetails.targetQuery());
    const auto details = sqliteDbc();
    const auto options = details->createPreParserOptions();
    // Nothing runs, and the set stays as made.
    if (SQLHighlighter::removeCommentsFromString(text, options).trimmed().isEmpty())
        return {Outcome::Completed, set};

    const auto db = database();
    // This test also decides what is recorded: a statement taken as a select leaves
    // m_lastInsertRowId and requiresChange as they were.
    if (SQLHighlighter::isQuerySelectStatement(text, options)) {
        auto cursor = db->executeQuery(text, parameters);
        if (!cursor)
            return fail(clientError(db->lastErrorMessage()));
        // rows refers to the cursor without owning it and may hold the connection's lock. Being
        // declared later, it is destroyed first, so the lock is released while the cursor still
        // exists.
        SQLiteCursorResultSet rows(*cursor);
        // A statement can start well and still fail at a later step, for instance when it is
        // interrupted, so the stepping has an error of its own.
        QBError stepError;
        if (filler.fillRows(rows, *set, &stepError) == Outcome::Failed)
            return fail(clientError(stepError.localizedDescription()));
    } else {
        const bool ok = db->executeUpdate(text, parameters);
        // The statement's own rows, as SQLite's shell counts them: a
        // full-text or R*Tree table's writes of its own tables, which
        // SQLite's total count holds, are no rows the user changed.
        set->setNumberOfRowsAffected(std::max<qint64>(db->lastChanges(), 0));
        // SQLite keeps this value per connection and only inserts move it, so after an UPDATE it
        // still names the row of an earlier insert. getLastInsertedRowForTable() looks its row up
        // by it.
        m_lastInsertRowId.store(db->lastInsertRowId());
        if (!ok)
            return fail(db->lastError());
        *requiresChange = true;
    }
    filler.finish(*set, Outcome::Completed, [&] { return completionMessage(*set); });
    return {Outcome::Completed, set};
}

std::shared_ptr<DatabaseResultSet> SQLiteClient::executeQuery(const QString& sql, QBError* error)
{
    return executeQuery(sql, QVariantMap(), error);
}

// Runs the text as a batch of one through executeQueryDetails() and wraps the finished rows in
// memory, so the result does not depend on a live cursor. Null means failure.
std::shared_ptr<DatabaseResultSet> SQLiteClient::executeQuery(const QString& sql, const QVariantMap& parameters,
                                                              QBError* error)
{
    auto holder = std::make_shared<QBDatabaseResultSetHelper>();
    QBError localError;
    // The return value of executeQueryDetails() does not tell failure, so an error object is
    // needed even when the caller passed none.
    QBError* slot = error ? error : &localError;
    // The range starts at 0 and spans the whole text, so highlights count from the start of sql.
    const auto statement = QBQueryDetails::detailsWithQuery(sql, 0, QBRange{0, qint64(sql.size())});
    executeQueryDetails({statement}, holder, parameters, {}, slot);
    if (!slot->isNull())
        return nullptr;
    // A run that left no set still gives a result, one without rows, so null stays reserved for
    // errors.
    const auto sets = holder->resultSets();
    return std::make_shared<MorrowMemoryResultSet>(sets.isEmpty() ? std::make_shared<QBDatabaseResultSet>()
                                                                    : sets.first());
}

bool SQLiteClient::executeNonQuery(const QString& sql, QBError* error)
{
    return executeNonQuery(sql, QVariantMap(), error);
}

// Runs one statement directly, without a filler or result set. What it did is left in the client's
// state: last row id, changed row count and returned row.
bool SQLiteClient::executeNonQuery(const QString& sql, const QVariantMap& parameters, QBError* error)
{
    const auto details = sqliteDbc();
    const auto db = database();
    // Held in a local until the method returns, so it covers the statement and the reads after it.
    const auto bookmark = QBSecurityBookmarkHelper::loadBookmarkForURL(details->databaseURL());
    const bool ok = db->executeUpdate(sql, parameters);
    if (!ok && error) {
        const QBError last = db->lastError();
        // This is SQLite's text for its OK code. Passing it on would give the caller an error that
        // describes no failure, so the slot is emptied instead.
        if (last.localizedDescription().compare(QStringLiteral("not an error"), Qt::CaseInsensitive) == 0)
            *error = QBError();
        else
            *error = last;
    }
    // Without an open handle there is no connection to ask, and the previous id is kept.
    if (db->sqliteHandle())
        m_lastInsertRowId.store(db->lastInsertRowId());
    // When the caller gave an error slot, the slot decides rather than ok. A message emptied above
    // therefore counts as no failure for the counts and the notice below, while the returned value
    // is still ok.
    const bool failed = error ? !error->isNull() : !ok;
    // -1 stands for no count, which keeps a failed statement apart from one that ran and changed 0
    // rows.
    setChangedRowCount(failed || !db->sqliteHandle() ? -1 : db->lastChanges());
    setReturnedRow(failed ? QVariantMap() : db->lastReturnedRow());
    if (!failed && !SQLHighlighter::isQuerySelectStatement(sql, details->createPreParserOptions())) {
        // Noted on this thread before the notice is queued, so the write is already on record when
        // the main thread's receivers react.
        SQLiteOwnWrites::noteWrite(details->databaseURL().toLocalFile());
        // details is captured by value, which keeps the connection details alive until the main
        // thread gets to the block.
        fc_executeOnMainThread([details] {
            SQLiteChangeNotification::postChangeNotificationForDBC(details, true,
                                                                   QStringLiteral("SQLiteClient.executeNonQuery"));
        });
    }
    return ok;
}

// Stops at the first failure and opens no transaction of its own: statements already run are not
// undone here, so a caller that needs all or nothing must wrap the call. An empty list succeeds.
bool SQLiteClient::executeUpdates(const QStringList& statements, QBError* error)
{
    for (const QString& statement : statements) {
        if (!executeNonQuery(statement, error))
            return false;
    }
    return true;
}

// Finds the place of an error from the wording of SQLite's message and attaches it to a copy.
// Domain, code and text come from the error passed in; a message of another form is returned
// unchanged.
QBError SQLiteClient::processError(const QBError& error, const QBQueryDetails& queryDetails) const
{
    const QString message = error.localizedDescription().trimmed();
    QString word;
    bool wholeStatement = false;
    const QString noColumn = QStringLiteral("no such column: ");
    const QString noTable = QStringLiteral("no such table: ");
    const QString unrecognized = QStringLiteral("unrecognized token: \"");
    if (message.contains(noColumn)) {
        word = message.mid(noColumn.size());
    } else if (message.contains(noTable)) {
        word = message.mid(noTable.size());
    } else if (message.endsWith(QStringLiteral(": syntax error"))) {
        // For near "FORM": syntax error, mid(5) drops the word near and its space, the cut at the
        // colon leaves "FORM" in quotes, and trimPunctuation() gives FORM.
        QString near = message.startsWith(QStringLiteral("near")) ? message.mid(5) : message;
        const qsizetype colon = near.indexOf(u':');
        if (colon >= 0)
            near = near.left(colon);
        word = trimPunctuation(near);
    } else if (message.startsWith(unrecognized)) {
        // The prefix includes the opening quote, so unrecognized token: "12ab" leaves 12ab and a
        // closing quote, which the trim takes off.
        word = trimPunctuation(message.mid(unrecognized.size()));
    } else if (message.contains(QStringLiteral("no tables specified"))) {
        // This message names no word to look for, so the statement's full range is marked.
        wholeStatement = true;
    } else {
        return error;
    }

    QBError processed = error;
    if (wholeStatement)
        MorrowHighlightErrorHelper::attachRanges(&processed, {queryDetails.queryRange()});
    else
        MorrowHighlightErrorHelper::highlightWordInStatement(&processed, word, sqliteDbc()->createPreParserOptions(),
                                                             queryDetails.targetQuery(),
                                                             queryDetails.queryRange().location);
    return processed;
}

bool SQLiteClient::startSavePointWithName(const QString& name, QBError* error)
{
    return database()->startSavePointWithName(name, error);
}

bool SQLiteClient::releaseSavePointWithName(const QString& name, QBError* error)
{
    return database()->releaseSavePointWithName(name, error);
}

bool SQLiteClient::rollbackToSavePointWithName(const QString& name, QBError* error)
{
    return database()->rollbackToSavePointWithName(name, error);
}

// The wrapper reports only success or failure here, so the reason is fetched from lastError() at
// once, before another call on the connection can replace it. Commit and rollback below do the
// same.
bool SQLiteClient::beginTransaction(QBError* error)
{
    const auto db = database();
    if (db->beginTransaction())
        return true;
    QBSetError(error, db->lastError());
    return false;
}

bool SQLiteClient::commitTransaction(QBError* error)
{
    const auto db = database();
    if (db->commit())
        return true;
    QBSetError(error, db->lastError());
    return false;
}

bool SQLiteClient::rollbackTransaction(QBError* error)
{
    const auto db = database();
    if (db->rollback())
        return true;
    QBSetError(error, db->lastError());
    return false;
}

// A client without a database counts as having no transaction, so this can be asked before one is
// open.
MorrowSessionTransaction SQLiteClient::sessionTransaction()
{
    const auto db = database();
    return db && db->isInTransaction() ? MorrowSessionTransaction::Open : MorrowSessionTransaction::None;
}

// The code is returned as it came, with 0 for success, so the caller can tell one failure from
// another; error is filled only for a non-zero code.
int SQLiteClient::checkpoint(int mode, const QString& name, int* logFrameCount, int* checkpointCount, QBError* error)
{
    const auto db = database();
    const int rc = db->checkpoint(mode, name, logFrameCount, checkpointCount);
    if (rc != 0)
        QBSetError(error, db->lastError());
    return rc;
}

bool SQLiteClient::cancelCurrentQuery(QBError*)
{
    // Set before the interrupt, so that when the running statement fails because of it, the flag
    // is already up.
    m_isCancelled.store(true);
    database()->interrupt();
    return true;
}

// Three outcomes: no value when no insert is known, an empty map when the query failed or the row
// is not in this table, otherwise the row keyed by column name. The id is not tied to a table, so
// tablePath must name the one last inserted into.
std::optional<QVariantMap> SQLiteClient::getLastInsertedRowForTable(const QStringList& tablePath, QBError* error)
{
    const qint64 rowId = m_lastInsertRowId.load();
    if (rowId == 0)
        return std::nullopt;
    // Both values go into one arg() call, which fills the places in a single pass: a table name
    // that itself contains %2 is not filled again. A table declared WITHOUT ROWID makes the query
    // fail and leaves the map empty.
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE rowid = %2")
                            .arg(sqliteDbc()->escaper()->escapeObjectPath(tablePath), QString::number(rowId));
    const auto cursor = executeQuery(sql, error);
    QVariantMap row;
    if (!cursor)
        return row;
    const QStringList names = cursor->columnNames();
    while (cursor->next()) {
        for (int column = 0; column < names.size(); ++column)
            row.insert(names.at(column), cursor->objectForColumnIndex(quint64(column)));
    }
    return row;
}
