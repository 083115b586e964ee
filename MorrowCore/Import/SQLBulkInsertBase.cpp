/*
 * Turns source rows into SQL value tuples and sends the statements built from them to the server
 * or into the generate-only file. Both transaction wrappers lead to one shared sequence of begin,
 * optional emptying of the table, body and commit, which rolls back when a step after begin fails.
 * The body does the inserting and can use insertRowsInBatches, which pulls batches from the source
 * and hands finished tuples to a callback. The settings' file handle picks the destination: with a
 * file, the DELETE is written there, while begin, commit and rollback succeed without doing
 * anything.
 */
#include "SQLBulkInsertBase.h"

#include "Client/MorrowDBC.h"
#include "Client/MorrowDatabaseClient.h"
#include "Grid/SQLCopyAsInsertHelper.h"
#include "Grid/SQLInsertTextStream.h"
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/Import/QBImportColumnMapping.h>

#include <QBCore/Platform/QBError.h>

#include <QIODevice>
#include <QStringList>

#include <algorithm>
#include <utility>
#include <QTextBoundaryFinder>

namespace {

constexpr qsizetype maximumStatementCharacters = 500;

// Finds a surrogate that is not part of a high-low pair. Such text has no valid UTF-8 form, and
// toUtf8 would put a replacement character in its place without reporting it.
bool hasUnpairedSurrogate(const QString& text)
{
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar character = text.at(index);
        // A valid pair takes two QChars, so the extra step keeps its low half from being taken for
        // a lone one.
        if (character.isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate()) {
            ++index;
            continue;
        }
        if (character.isSurrogate())
            return true;
    }
    return false;
}

// The first 500 user-perceived characters and an ellipsis, for longer texts.
QString shortened(const QString& sql)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, sql);
    qsizetype characters = 0;
    qsizetype cut = -1;
    while (finder.toNextBoundary() != -1) {
        ++characters;
        // The cut is noted at boundary 500 but used only once boundary 501 shows that more text
        // follows. A text of exactly 500 characters therefore comes back whole, without an
        // ellipsis.
        if (characters == maximumStatementCharacters)
            cut = finder.position();
        if (characters > maximumStatementCharacters)
            return sql.left(cut) + QChar(0x2026);
    }
    return sql;
}

} // namespace

// m_dbc reads m_client, not the parameter, which has been moved from by then. This relies on
// m_client being declared before m_dbc in the class.
SQLBulkInsertBase::SQLBulkInsertBase(std::shared_ptr<MorrowDatabaseClient> client, const ImportHelperSettings& settings)
    : m_client(std::move(client)), m_dbc(m_client ? m_client->dbc() : nullptr), m_settings(settings)
{
}

SQLBulkInsertBase::~SQLBulkInsertBase() = default;

QBError SQLBulkInsertBase::withRowsStayed(const QBError& failure, const QString& holdings)
{
    // Works on a copy of the information, so the failure's other entries, its domain and its code
    // carry over and only the description is replaced.
    QVariantMap info = failure.userInfo();
    info.insert(QBLocalizedDescriptionKey, QStringLiteral("%1\n\n%2").arg(failure.localizedDescription(), holdings));
    info.insert(rowsStayedKey, true);
    return QBError(failure.domain(), failure.code(), info);
}

QBError SQLBulkInsertBase::genericError()
{
    return QBError(SQLBulkInsertGenericErrorDomain, 0);
}

// A null error counts as generic too, so callers can pass on whatever a failed call left behind.
bool SQLBulkInsertBase::isGenericError(const QBError& error)
{
    return error.isNull() || error.domain() == SQLBulkInsertGenericErrorDomain;
}

bool SQLBulkInsertBase::executeStatement(const QString& sql, QBError* error)
{
    if (const std::shared_ptr<QIODevice>& file = m_settings.generateOnlyFileHandle()) {
        const QString line = sql + QLatin1Char('\n');
        // Checked before anything is written, so a statement that cannot be encoded leaves no
        // partial line in the file.
        if (hasUnpairedSurrogate(line)) {
            QBSetError(error, makeError(QStringLiteral("Failed to encode SQL statement for output."), sql));
            return false;
        }
        const QByteArray bytes = line.toUtf8();
        // A short write counts as a failure as well, since the file would then hold a truncated
        // statement.
        if (file->write(bytes) != bytes.size()) {
            QBSetError(error, makeError(QStringLiteral("Failed to write SQL statement to output: %1").arg(file->errorString()), sql));
            return false;
        }
        return true;
    }
    QBError clientError;
    // A missing client ends in the same branch as a failed call, and as clientError is still null
    // then, the caller gets the generic error.
    if (m_client && m_client->executeNonQuery(sql, &clientError))
        return true;
    QBSetError(error, clientError.isNull() ? genericError() : clientError);
    return false;
}

QBError SQLBulkInsertBase::makeError(const QString& message, const std::optional<QString>& sql)
{
    QVariantMap info{{QBLocalizedDescriptionKey, message}};
    if (sql)
        info.insert(insertStringKey, *sql);
    return QBError(errorDomain, 1, info);
}

QBError SQLBulkInsertBase::makeErrorFromError(const QBError& error, const std::optional<QString>& sql)
{
    QString description;
    if (isGenericError(error)) {
        if (sql && !sql->isEmpty())
            description = QStringLiteral("The database returned an error without a description while running the "
                                         "INSERT. Failing statement:\n\n")
                          + shortened(*sql);
        else
            description = QStringLiteral("The database returned an error without a description while running the INSERT.");
    } else {
        description = error.localizedDescription();
    }
    // Goes through the virtual makeError so that entries added by an override are kept. The error
    // is then rebuilt with the underlying cause, under this class's domain and code 1.
    QBError made = makeError(description, sql);
    QVariantMap info = made.userInfo();
    // A null cause is replaced by the generic error, so the underlying error is present in either
    // case.
    info.insert(QBUnderlyingErrorKey, QVariant::fromValue(error.isNull() ? genericError() : error));
    return QBError(errorDomain, 1, info);
}

// Carries no SQL, because the row is refused before a statement is built from it.
QBError SQLBulkInsertBase::tooWideRowError(qint64 rowNumber, qsizetype values, qsizetype columnCount)
{
    return makeError(QStringLiteral("Row %1 has %2 values for %3 columns.").arg(rowNumber).arg(values).arg(columnCount),
                     std::nullopt);
}

// Tuples collect across source batches, so statement limits and source batch limits are
// independent. With batchSize 2 and source batches of 3 and 2 short rows, the statements get 2, 2
// and 1 tuples.
bool SQLBulkInsertBase::insertRowsInBatches(const MorrowBulkInsertProtocol::BatchSource& nextBatch,
                                            const MorrowBulkInsertProtocol::ProgressBlock& progressBlock,
                                            qsizetype columnCount, quint64 batchSize,
                                            const std::function<QString(const QVariant&, qsizetype)>& literal,
                                            const std::function<bool(const QStringList&, QBError*)>& runStatement,
                                            QBError* error)
{
    // A batch size of 0 is treated as 1, giving one statement per row.
    const quint64 size = std::max<quint64>(1, batchSize);
    QStringList pending;
    // The statement also ends at the size a script's batch ends at, so that
    // wide rows stay within what the server takes in one packet.
    qsizetype pendingText = 0;
    QStringList values;
    qsizetype rowNumber = 0;
    for (;;) {
        QBError sourceError;
        std::optional<MorrowBulkInsertProtocol::Batch> batch = nextBatch(&sourceError);
        // No batch means the end of the source, unless an error was set with it; then the import
        // fails and the pending tuples are not sent.
        if (!batch) {
            if (sourceError) {
                QBSetError(error, sourceError);
                return false;
            }
            break;
        }
        for (const QVariantList& row : std::as_const(batch->rows)) {
            // Counts from 1 through all batches, so the number in the error is the row's position
            // in the whole source.
            ++rowNumber;
            if (row.size() > columnCount) {
                QBSetError(error, tooWideRowError(rowNumber, row.size(), columnCount));
                return false;
            }
            values.clear();
            for (qsizetype column = 0; column < row.size(); ++column)
                values.append(literal(row.at(column), column));
            pending.append(u'(' + values.join(u',') + u')');
            pendingText += utf8Size(pending.last());
            // The size is tested after the tuple is added, so a statement can pass the text limit
            // by its last tuple, and a single huge row still goes out on its own.
            if (quint64(pending.size()) >= size || pendingText >= SQLCopyAsInsertHelper::batchTextSize) {
                pendingText = 0;
                // The exchange hands over the collected tuples and leaves pending empty for the
                // next statement.
                if (!runStatement(std::exchange(pending, {}), error))
                    return false;
            }
        }
        // Reported once the batch's rows have been turned into tuples; some of them may still be
        // waiting in pending.
        if (progressBlock)
            progressBlock(batch->percent, QString());
    }
    // Sends the remainder that reached neither limit. A source without rows runs no statement and
    // succeeds.
    return pending.isEmpty() || runStatement(pending, error);
}

QList<QBImportColumnMappingPtr> SQLBulkInsertBase::insertedMappings() const
{
    QList<QBImportColumnMappingPtr> mappings;
    for (const QBImportColumnMappingPtr& mapping : m_settings.columnMapping()) {
        if (mapping && !mapping->isSkipped())
            mappings.append(mapping);
    }
    return mappings;
}

QString SQLBulkInsertBase::escapedTargetTable(const MorrowEscapingProtocol& escaper) const
{
    // Without a target table the escaper receives an empty path.
    return escaper.escapeObjectPath(m_settings.targetTable() ? m_settings.targetTable()->tablePath() : QStringList());
}

// Unlike executeStatement, this wraps the client's error itself, so callers can pass it on as it
// is.
bool SQLBulkInsertBase::executeStatementDirectly(const QString& sql, QBError* error)
{
    if (m_settings.generateOnlyFileHandle())
        return true;
    QBError clientError;
    if (m_client && m_client->executeNonQuery(sql, &clientError))
        return true;
    QBSetError(error, makeErrorFromError(clientError, sql));
    return false;
}

// The rollback step drops its own error, as runBetween reports the failure that led to it.
bool SQLBulkInsertBase::runInTransaction(const QString& begin, const QString& commit, const QString& rollback,
                                         const QString& escapedTable, const std::function<bool(QBError*)>& body,
                                         QBError* error)
{
    return runBetween([&](QBError* stepError) { return executeStatementDirectly(begin, stepError); },
                      [&](QBError* stepError) { return executeStatementDirectly(commit, stepError); },
                      [&](QBError*) { return executeStatementDirectly(rollback, nullptr); }, escapedTable, body, error);
}

bool SQLBulkInsertBase::runInClientTransaction(const QString& escapedTable, const std::function<bool(QBError*)>& body,
                                               QBError* error)
{
    const bool toFile = bool(m_settings.generateOnlyFileHandle());
    // Wraps one of the client's transaction calls, given as a member pointer. No SQL text exists
    // for these calls, so the error is made without a statement.
    const auto step = [&](bool (MorrowDatabaseClient::*call)(QBError*), QBError* stepError) {
        if (toFile)
            return true;
        QBError clientError;
        if (m_client && (m_client.get()->*call)(&clientError))
            return true;
        QBSetError(stepError, makeErrorFromError(clientError, std::nullopt));
        return false;
    };
    return runBetween([&](QBError* stepError) { return step(&MorrowDatabaseClient::beginTransaction, stepError); },
                      [&](QBError* stepError) { return step(&MorrowDatabaseClient::commitTransaction, stepError); },
                      [&](QBError* stepError) { return step(&MorrowDatabaseClient::rollbackTransaction, stepError); },
                      escapedTable, body, error);
}

bool SQLBulkInsertBase::runBetween(const TransactionStep& begin, const TransactionStep& commit,
                                   const TransactionStep& rollback, const QString& escapedTable,
                                   const std::function<bool(QBError*)>& body, QBError* error)
{
    // Nothing has been opened when begin fails, so there is no rollback here.
    if (!begin(error))
        return false;
    // Rolls back first and then reports the original failure; the null argument keeps a rollback
    // error from replacing it.
    const auto rollBack = [&](const QBError& failure) {
        rollback(nullptr);
        QBSetError(error, failure);
        return false;
    };
    // Runs after begin, so that a rollback brings the deleted rows back. It uses executeStatement,
    // which also writes the DELETE into a generate-only file.
    if (m_settings.truncateTable()) {
        const QString empty = QStringLiteral("DELETE FROM %1;").arg(escapedTable);
        QBError deleteError;
        // executeStatement returns the client's error unchanged, so the failing DELETE is attached
        // here.
        if (!executeStatement(empty, &deleteError))
            return rollBack(makeErrorFromError(deleteError, empty));
    }
    QBError bodyError;
    // The body's error is passed on unwrapped; the body has to attach the statement itself.
    if (!body(&bodyError))
        return rollBack(bodyError);
    QBError commitError;
    // A failed commit is rolled back too, so that the transaction is not left open on the client.
    if (!commit(&commitError))
        return rollBack(commitError);
    return true;
}

bool SQLBulkInsertBase::isNumericType(const QString& type)
{
    static const QStringList words{QStringLiteral("int"),     QStringLiteral("money"), QStringLiteral("numeric"),
                                   QStringLiteral("decimal"), QStringLiteral("float"), QStringLiteral("real")};
    // The words are lower case, so the type is lowered first: DECIMAL(10,2) becomes decimal(10,2)
    // and matches decimal.
    const QString lowered = type.toLower();
    return std::any_of(words.cbegin(), words.cend(), [&](const QString& word) { return lowered.contains(word); });
}
