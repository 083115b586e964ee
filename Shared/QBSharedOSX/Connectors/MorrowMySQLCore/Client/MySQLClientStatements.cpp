// Running statements: cursors, the query tab's run with its DELIMITER
// handling, error ranges, cancelling, transactions.
#include "Client/MySQLClient.h"

#include "Client/MySQLClientResultSet.h"
#include "Connection/MySQLDatabaseConnectionDetails.h"

#include <MorrowCore/Client/MorrowResultMessages.h>
#include <MorrowCore/Client/MorrowResultSetFiller.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Highlighting/MorrowHighlightErrorHelper.h>
#include <MorrowCore/Keys/MorrowPrimaryKeyCache.h>
#include <MorrowCore/Keys/MorrowPrimaryKeyModel.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowCore/SQL/SQLMetadataTokenizer.h>
#include <MorrowCore/SQL/SQLMetadataTokenizerOptions.h>
#include <MorrowCore/SQL/SQLParserTokenizerToken.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <QBCore/Logging/QBLogHelper.h>

#include <QRegularExpression>

#include <mysql.h>
#include <errmsg.h>

namespace {

// A DELIMITER line: the word at the start of a line, the new delimiter up to
// the line's end (a CR LF ends it too; the CR is no part of the delimiter).
const QRegularExpression& delimiterExpression()
{
    // The captured delimiter has to end in a character that is not blank, so "DELIMITER $$  "
    // yields "$$" without the trailing blanks. The line break belongs to the whole match, so
    // removing the match removes the line; the $ lets a last line without a break match too.
    static const QRegularExpression expression(
        QStringLiteral("^[ \\t]*DELIMITER[ \\t]+([^\\r\\n]*[^\\s])[ \\t]*(\\r\\n|\\r|\\n|$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    return expression;
}

// The blanks before DEFINER are part of the match while those after the host are not, which leaves
// exactly the blanks that followed: "CREATE DEFINER=`a`@`b` VIEW v" becomes "CREATE VIEW v". Group
// 1 is the user and group 2 the host, both with their quotes.
const QRegularExpression& removeDefinerExpression()
{
    // Each part back-quoted, or double-quoted as the server writes it in
    // ANSI_QUOTES mode, a quote inside doubled.
    static const QRegularExpression expression(
        QStringLiteral("\\s*DEFINER\\s*=\\s*(`(?:[^`]|``)*`|\"(?:[^\"]|\"\")*\")@(`(?:[^`]|``)*`|\"(?:[^\"]|\"\")*\")"),
        QRegularExpression::CaseInsensitiveOption);
    return expression;
}

// Group 1 is the text between the first quotes of the message. It ends at the next quote, so for
// near 'WHERE n = 'x'' it holds just "WHERE n = ".
const QRegularExpression& syntaxErrorExpression()
{
    static const QRegularExpression expression(QStringLiteral("[^']'+([^']+)'.*Error\\s+#1064"),
                                               QRegularExpression::CaseInsensitiveOption
                                                   | QRegularExpression::DotMatchesEverythingOption);
    return expression;
}

// For "Table 'shop.orders' doesn't exist" followed by the error number, group 1 is "shop.orders"
// and group 2 the number.
const QRegularExpression& tableErrorExpression()
{
    static const QRegularExpression expression(QStringLiteral("[^']'+([^']+)'.*Error\\s+#(1146|1103|1066)"),
                                               QRegularExpression::CaseInsensitiveOption
                                                   | QRegularExpression::DotMatchesEverythingOption);
    return expression;
}

// For "Unknown column 'nme' in 'field list'" followed by the error number, group 1 is the column
// "nme", group 2 the clause "field list" and group 3 the number.
const QRegularExpression& columnErrorExpression()
{
    static const QRegularExpression expression(QStringLiteral("[^']+'+([^']+)'[^']+'+([^']+)'.*Error\\s+#(1054)"),
                                               QRegularExpression::CaseInsensitiveOption
                                                   | QRegularExpression::DotMatchesEverythingOption);
    return expression;
}

// Whether the position lies in plain SQL (not a comment, string or quoted name).
bool isPlainSQL(const QString& text, qsizetype position, const SQLMetadataTokenizerOptionsPointer& options)
{
    SQLMetadataTokenizer tokenizer(text, options);
    bool plain = true;
    tokenizer.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer& token, quint64, bool& stop) {
        const QBRange range = token->range();
        // The end of a range is exclusive: a token at 0 of length 9 does not cover position 9. The
        // first token that reaches past the position decides, and one that starts after it leaves
        // the position as plain, since it lies between tokens.
        if (range.location + range.length <= position)
            return;
        if (range.location <= position)
            plain = token->type() == SQLParsingStateUnknown;
        stop = true;
    });
    return plain;
}

qsizetype leadingWhiteSpace(const QString& text)
{
    qsizetype count = 0;
    while (count < text.size()
           && (text.at(count) == u' ' || text.at(count) == u'\t' || text.at(count) == u'\n' || text.at(count) == u'\r'))
        ++count;
    return count;
}

QString completionMessage(const QBDatabaseResultSet& set, MorrowDatabaseResultSet& cursor)
{
    // Either sign of columns makes this a row count, even with no rows in it.
    if (cursor.columnCount() > 0 || !set.columnNames().isEmpty())
        return MorrowResultMessages::completionText(qint64(set.numberOfRows()), std::nullopt, MorrowCompletionForm::Sentence);
    const std::optional<qint64> affected = set.numberOfRowsAffected();
    // A negative count means the server gave none and is left out of the text; 0 is a real count
    // and is shown.
    return MorrowResultMessages::completionText(std::nullopt, affected && *affected >= 0 ? affected : std::nullopt,
                                                MorrowCompletionForm::Sentence);
}

} // namespace

// Sends one statement text and returns a cursor that reads from the connection as the caller
// steps. The connection stays busy until that cursor is read out or dropped, so drop it before the
// next statement. On failure it returns null and sets the error.
std::shared_ptr<DatabaseResultSet> MySQLClient::executeQuery(const QString& sql, QBError* error)
{
    // Set for the duration of this call and cleared on every return path by the destructor. It
    // does not cover the reading of rows through the returned cursor.
    struct Executing {
        std::atomic<bool>& flag;
        explicit Executing(std::atomic<bool>& value) : flag(value) { flag.store(true); }
        ~Executing() { flag.store(false); }
    } executing(m_isExecutingQuery);

    MYSQL* mysql = nullptr;
    {
        // The mutex guards the copying of the handle and is released before the statement is sent,
        // so a long statement does not block others who need the lock.
        std::lock_guard lock(m_mutex);
        if (!m_hasDisconnected)
            mysql = m_mysql;
    }
    if (!mysql) {
        QBLog(QStringLiteral("Closed"));
        QBSetError(error, QBError::withDescription(QStringLiteral("MySQL"), 0, QStringLiteral("Not connected to the MySQL server.")));
        return nullptr;
    }
    if (sql.isNull()) {
        QBLog(QStringLiteral("Warning - query to execute is null. NSString value was: <nil>"));
        QBSetError(error, QBError::withDescription(QStringLiteral("Morrow"), 0, QStringLiteral("Query is empty.")));
        return nullptr;
    }
    const QByteArray bytes = sql.toUtf8();
    // The length stops at the first NUL, so anything behind a NUL in the text is not sent.
    const qsizetype length = qstrnlen(bytes.constData(), size_t(bytes.size()));
    const int result = mysql_real_query(mysql, bytes.constData(), (unsigned long)length);
    // A statement the server rejected still counts as started. When the server was gone the
    // statement is not noted.
    if (mysql_errno(mysql) != CR_SERVER_GONE_ERROR)
        noteStatementStarted();
    if (result != 0) {
        QBError failure = lastError(mysql);
        // Callers tell success from failure by the error too, so a null result must not come with
        // a null error.
        if (failure.isNull())
            failure = QBError::withDescription(QStringLiteral("MySQL"), mysql_errno(mysql),
                                               QStringLiteral("MySQL rejected the statement but did not provide an error message."));
        QBSetError(error, failure);
        return nullptr;
    }
    return std::make_shared<MySQLClientResultSet>(mysql, std::static_pointer_cast<MySQLClient>(shared_from_this()));
}

std::shared_ptr<DatabaseResultSet> MySQLClient::executeQuery(const QString& sql, const QVariantMap&, QBError* error)
{
    return executeQuery(sql, error);
}

// Runs the text and reads all its results to the end, because an error can arrive after the first
// rows or in a later result. The row count kept is that of the last result, the returned row is
// the first one read. On failure the count stays at -1 and the returned row is not updated.
bool MySQLClient::executeNonQuery(const QString& sql, QBError* error)
{
    setChangedRowCount(-1);
    QBError failure;
    qint64 changed = -1;
    QVariantMap returned;
    if (auto cursor = executeQuery(sql, &failure)) {
        // The cast holds because executeQuery above creates its cursors as this class.
        const auto* mysqlCursor = static_cast<const MySQLClientResultSet*>(cursor.get());
        do {
            while (cursor->next(&failure)) {
                if (returned.isEmpty())
                    returned = cursor->currentRecord();
            }
            // An UPDATE to the values a row already holds changes nothing
            // but still found the row: its matched count is the one asked for.
            changed = mysqlCursor->numberOfMatchedRows() >= 0 ? mysqlCursor->numberOfMatchedRows()
                                                               : cursor->numberOfAffectedRows();
        } while (failure.isNull() && cursor->nextResultSet(&failure));
    }
    {
        // The cursor went out of scope above, so its results are drained before the id is read.
        // The id is stored on failure too, and each later call through here replaces it, including
        // those that start or commit a transaction.
        std::lock_guard lock(m_mutex);
        if (m_mysql)
            m_lastInsertRowId.store(mysql_insert_id(m_mysql));
    }
    if (!failure.isNull()) {
        QBSetError(error, failure);
        return false;
    }
    setChangedRowCount(changed);
    setReturnedRow(returned);
    return true;
}

bool MySQLClient::executeNonQuery(const QString& sql, const QVariantMap&, QBError* error)
{
    return executeNonQuery(sql, error);
}

// Strips the DELIMITER lines, which are a client convention the server does not know, and the
// closing delimiter from each statement. "DELIMITER //\nSELECT 1//" runs as "SELECT 1", with its
// range moved on by 13. Both the text and the range of the statements are changed in place, so
// this has to run before either is used.
void MySQLClient::applyDelimiters(const MorrowQueryDetailsList& statements, const SQLMetadataTokenizerOptionsPointer& options)
{
    // The delimiter carries over from one statement to the next.
    QString delimiter = QStringLiteral(";");
    for (const auto& statement : statements) {
        QString text = statement->targetQuery();
        qsizetype from = 0;
        for (;;) {
            const QRegularExpressionMatch match = delimiterExpression().match(text, from);
            if (!match.hasMatch())
                break;
            const qsizetype word = text.indexOf(QStringLiteral("DELIMITER"), match.capturedStart(0), Qt::CaseInsensitive);
            // A DELIMITER line inside a comment or string is text of the statement. The search
            // goes on behind it, so the loop cannot find the same line again.
            if (!isPlainSQL(text, word, options)) {
                from = match.capturedEnd(1);
                continue;
            }
            delimiter = match.captured(1);
            text.remove(match.capturedStart(0), match.capturedLength(0));
            text = text.trimmed();
            // The removal shifted the text, so the search starts over; the last DELIMITER line
            // found is the one in force.
            from = 0;
        }
        text = text.trimmed();
        // The range starts where the text to run starts (past blanks and
        // DELIMITER lines), so error marks land on the statement itself.
        const QString original = statement->targetQuery();
        const qsizetype start = text.isEmpty() ? leadingWhiteSpace(original) : original.indexOf(text);
        // When a DELIMITER line was cut from the middle, the remaining text does not occur in the
        // original as a whole: indexOf gives -1 and the range stays as it was.
        if (start > 0) {
            QBRange range = statement->queryRange();
            // Capped so that the range's length cannot fall below zero.
            const qint64 shift = qMin<qint64>(start, range.length);
            range.location += shift;
            range.length -= shift;
            statement->setQueryRange(range);
        }
        // Done after the range is worked out, because the range moves at its start and the closing
        // delimiter stays within it.
        if (!delimiter.isEmpty() && text.endsWith(delimiter))
            text = text.chopped(delimiter.size()).trimmed();
        statement->setTargetQuery(text);
    }
}

// Runs the statements through the filler, which calls the second lambda for a statement and
// receives its outcome and result set. A failure is reported through the error; the return value
// is true in either case, so callers must look at the error.
bool MySQLClient::executeQueryDetails(const MorrowQueryDetailsList& queryDetails,
                                      std::shared_ptr<QBDatabaseResultSetHelper>& resultSet, const QVariantMap&,
                                      const MorrowRunCallbacks& callbacks, QBError* error)
{
    using Outcome = MorrowResultSetFiller::Outcome;
    const auto details = mysqlDbc();
    const auto options = details->createPreParserOptions();
    applyDelimiters(queryDetails, options);
    // The server ends a killed statement with an error: no cancel check of
    // the filler's own.
    const MorrowResultSetFiller filler(resultSet, fillRule(), callbacks);
    QBError runError;
    filler.runStatements(
        queryDetails, [this] { return hasBeenCancelled(); },
        [&](QBQueryDetails& statement, QBError* failure) -> MorrowResultSetFiller::StatementResult {
            const QString text = statement.targetQuery();
            // A statement that held nothing but DELIMITER lines or blanks has nothing to send and
            // succeeds without a result set.
            if (text.trimmed().isEmpty())
                return {Outcome::Completed, nullptr};
            // Created before the statement is sent, so a statement that fails has a set to return
            // as well.
            auto set = filler.createResultSet(statement);
            // Already moved by applyDelimiters, so error positions within the text line up with
            // the editor's text.
            const qint64 offset = statement.queryRange().location;
            QBError raw;
            const auto cursor = executeQuery(text, &raw);
            if (!cursor) {
                MorrowResultSetFiller::logFailedStatement(raw, queryDetails, statement);
                QBSetError(failure, processErrorDetails(raw, text, offset));
                return {Outcome::Failed, set};
            }
            std::shared_ptr<QBDatabaseResultSet> lastSet;
            const Outcome outcome = filler.fillStatement(*cursor, statement, completionMessage, &raw, set, &lastSet);
            if (outcome == Outcome::Failed)
                QBSetError(failure, processErrorDetails(raw, text, offset));
            // One statement can give several results; the last set filled is handed back, or the
            // first one when the filler named none.
            return {outcome, lastSet ? lastSet : set};
        },
        &runError);
    // The statements after a failed one were never sent: they get no set.
    QBSetError(error, runError);
    return true;
}

// Tries to add a marked range to the error: first as a table error, then a column error, then a
// syntax error. When a name is not found in the statement the next pattern gets its turn, and with
// no match the error comes back unmarked. The offset is where the statement starts in the whole
// text.
QBError MySQLClient::processErrorDetails(const QBError& error, const QString& query, qint64 offset) const
{
    const QString description = error.localizedDescription();
    if (error.isNull() || description.isEmpty())
        return error;
    const auto options = mysqlDbc()->createPreParserOptions();
    QBError processed = error;
    const QRegularExpressionMatch table = tableErrorExpression().match(description);
    if (table.hasMatch() && table.lastCapturedIndex() >= 2) {
        // A qualified name is handed over in parts, "shop.orders" as "shop" and "orders".
        if (MorrowHighlightErrorHelper::highlightError(&processed, table.captured(1).split(u'.'), options, query, offset))
            return processed;
    }
    const QRegularExpressionMatch column = columnErrorExpression().match(description);
    if (column.hasMatch() && column.lastCapturedIndex() >= 3) {
        if (MorrowHighlightErrorHelper::highlightError(&processed, column.captured(1), column.captured(2), options, query,
                                                       offset))
            return processed;
    }
    const QRegularExpressionMatch syntax = syntaxErrorExpression().match(description);
    if (syntax.hasMatch() && !syntax.captured(1).isEmpty()) {
        // The server quotes the statement from the failing place on: marked
        // only where that text stands once.
        const QString near = syntax.captured(1);
        // For the query "SELEC 1" and the quoted text "SELEC 1" the range is 0 with length 7. For
        // ")" in "f(a))" the first hit is at 3 and another at 4, so nothing is marked.
        const qsizetype first = query.indexOf(near, 0, Qt::CaseInsensitive);
        if (first >= 0 && query.indexOf(near, first + near.size(), Qt::CaseInsensitive) < 0)
            MorrowHighlightErrorHelper::highlightRangeInStatement(&processed, QBRange{first, near.size()}, query, offset);
    }
    return processed;
}

QString MySQLClient::removeDefinerFromStatement(const QString& statement)
{
    if (statement.isEmpty())
        return QStringLiteral("");
    QString text = statement;
    const QRegularExpressionMatch match = removeDefinerExpression().match(text);
    if (match.hasMatch())
        text.remove(match.capturedStart(0), match.capturedLength(0));
    return text;
}

QString MySQLClient::definerAsVersionedComment(const QString& statement, int version)
{
    QString text = statement;
    const QRegularExpressionMatch match = removeDefinerExpression().match(text);
    if (match.hasMatch())
        text.replace(match.capturedStart(0), match.capturedLength(0),
                     QStringLiteral(" /*!%1 DEFINER=%2@%3*/").arg(QString::number(version), match.captured(1), match.captured(2)));
    return text;
}

// Builds the same kind of comment from an unquoted user@host. "a@b@%" gives user "a@b" and host
// "%", each back-quoted with inner back quotes doubled. A definer that is empty or has no @ gives
// a null string.
QString MySQLClient::definerClause(const QString& definer, int version)
{
    // The host follows the last @: a user name may hold one.
    const qsizetype at = definer.lastIndexOf(u'@');
    if (definer.isEmpty() || at < 0)
        return QString();
    const auto quoted = [](QString name) -> QString { return u'`' + name.replace(u'`', QStringLiteral("``")) + u'`'; };
    // The three values go in with one arg call, so a % in a user or host name is not taken for a
    // placeholder.
    return QStringLiteral("/*!%1 DEFINER=%2@%3*/").arg(QString::number(version), quoted(definer.left(at)), quoted(definer.mid(at + 1)));
}

// Ends the running statement and keeps the connection: KILL QUERY stops the statement, not the
// session.
bool MySQLClient::cancelCurrentQuery(QBError* error)
{
    // Raised before the KILL goes out, so the flag is up by the time the killed statement returns
    // its error.
    m_isCancelled.store(true);
    const qint64 thread = threadId();
    // Without a thread id there is nothing to kill, and setting the flag counts as success.
    if (thread < 0)
        return true;
    // KILL on another connection: this one is busy streaming.
    QBError failure;
    MorrowDatabaseConnectionPool::executeQuery(
        [thread](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            client->executeNonQuery(QStringLiteral("KILL QUERY %1").arg(thread), blockError);
        },
        QStringLiteral("MySQLClient:cancelCurrentQuery"), dbc(), &failure, {.whileDraining = true});
    QBSetError(error, failure);
    return failure.isNull();
}

// The result always holds a list. After an error it is empty or has the names read so far, so
// callers tell a failure by the error.
std::optional<QList<MorrowDatabaseEntry>> MySQLClient::listDatabases(QBError* error)
{
    QList<MorrowDatabaseEntry> entries;
    const std::optional<QString> query = mysqlDbc()->queryLoader()->queryByTitle(QStringLiteral("General_ListDatabases"), error);
    if (!query)
        return entries;
    if (const auto cursor = executeQuery(*query, error)) {
        while (cursor->next(error)) {
            const std::optional<QString> name = cursor->stringForColumnIndex(0);
            if (name && !name->isEmpty()) {
                MorrowDatabaseEntry entry;
                entry.databaseName = *name;
                // Set for each listed name without a check of its own.
                entry.userHasPermission = true;
                entries.append(entry);
            }
        }
    }
    return entries;
}

// Looks the row up by the id that the last executeNonQuery stored, so it has to be called before
// another statement goes through there. It returns nullopt without an id or a known primary key,
// and an empty map when no row was read.
std::optional<QVariantMap> MySQLClient::getLastInsertedRowForTable(const QStringList& tablePath, QBError* error)
{
    const quint64 rowId = m_lastInsertRowId.load();
    if (rowId == 0)
        return std::nullopt;
    const auto keys = MorrowPrimaryKeyCache::sharedInstance().primaryKeysForDBC(dbc(), tablePath);
    if (!keys || keys->primaryKeys().isEmpty())
        return std::nullopt;
    const auto escaper = dbc()->escaper();
    // The id is compared with the first primary key column alone, even when the key has several.
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2 = %3")
                            .arg(escaper->escapeObjectPath(tablePath), escaper->escapeObject(keys->primaryKeys().first()),
                                 QString::number(rowId));
    QVariantMap row;
    if (const auto cursor = executeQuery(sql, error)) {
        while (cursor->next(error)) {
            row.clear();
            const QStringList names = cursor->columnNames();
            for (qsizetype column = 0; column < names.size(); ++column)
                row.insert(names.at(column), cursor->objectForColumnIndex(quint64(column)));
        }
    }
    return row;
}

bool MySQLClient::beginTransaction(QBError* error)
{
    return executeNonQuery(QStringLiteral("START TRANSACTION"), error);
}

bool MySQLClient::commitTransaction(QBError* error)
{
    return executeNonQuery(QStringLiteral("COMMIT"), error);
}

bool MySQLClient::rollbackTransaction(QBError* error)
{
    return rollbackWith(QStringLiteral("ROLLBACK"), error);
}

bool MySQLClient::rollbackToSavepoint(const QString& name, QBError* error)
{
    return rollbackWith(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name, error);
}

// Runs the rollback and then finds out whether the server could undo everything. The return value
// tells whether the statement itself succeeded; an incomplete rollback still returns true and is
// recorded in m_rollbackComplete.
bool MySQLClient::rollbackWith(const QString& statement, QBError* error)
{
    // Reset at the start, so a warning from an earlier rollback does not carry over.
    m_rollbackComplete.store(true);
    if (!executeNonQuery(statement, error))
        return false;
    // "Some non-transactional changed tables couldn't be rolled back" comes
    // as a warning of the rollback itself.
    MYSQL* mysql = nullptr;
    {
        std::lock_guard lock(m_mutex);
        mysql = m_mysql;
    }
    // The count belongs to the statement just run, so it is read before another one is sent. It
    // spares a round trip when there were no warnings.
    if (!mysql || mysql_warning_count(mysql) == 0)
        return true;
    // Errors of this query are dropped, since the rollback has already succeeded by now.
    if (const auto warnings = executeQuery(QStringLiteral("SHOW WARNINGS"), nullptr)) {
        while (warnings->next(nullptr)) {
            // Column 1 of SHOW WARNINGS is the code, between the level and the message. Other
            // warnings leave the rollback marked as complete.
            if (warnings->stringForColumnIndex(1).value_or(QString()) == QStringLiteral("1196"))
                m_rollbackComplete.store(false);
        }
    }
    return true;
}
