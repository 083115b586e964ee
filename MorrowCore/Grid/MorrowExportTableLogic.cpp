/*
 * Writes one table to a script as optional DROP, CREATE and INSERT sections between BEGIN and END
 * marker comments. doExport runs the sections in that order and remembers the first failure, but
 * carries on so that the script still gets its END line. exportTableData counts and then streams
 * the rows on one pooled client inside a snapshot, turning them into INSERT text chunk by chunk.
 * Both methods write to the same device, each through its own script writer.
 */
#include "Grid/MorrowExportTableLogic.h"

#include "Client/DatabaseResultSet.h"
#include "Client/MorrowDBC.h"
#include "Client/MorrowDatabaseClient.h"
#include "Grid/MorrowExportObjectSettings.h"
#include "Grid/MorrowExportScriptWriter.h"
#include "Grid/SQLCopyAsInsertHelper.h"
#include "Pool/MorrowDatabaseConnectionPool.h"
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QLocale>
#include <QScopeGuard>

namespace {

// Folds the two ways a query can fail, an error or a missing result, into a null return with the
// error set. On success the caller's error is left as it was.
std::shared_ptr<DatabaseResultSet> exportTableQuery(MorrowDatabaseClient& client, const QString& sql,
                                                    const QString& domain, QBError* error)
{
    QBError runError;
    auto rows = client.executeQuery(sql, &runError);
    if (!rows || !runError.isNull()) {
        QBSetError(error, runError.isNull() ? QBError::withDescription(domain, 1, QStringLiteral("No result.")) : runError);
        return nullptr;
    }
    return rows;
}

} // namespace

MorrowExportTableLogic::MorrowExportTableLogic(const QStringList& tablePath,
                                               std::shared_ptr<MorrowExportObjectSettings> settings,
                                               ProgressBlock progressBlock, std::shared_ptr<MorrowDBC> dbc,
                                               QString errorDomain)
    : m_tablePath(tablePath)
    , m_progressBlock(std::move(progressBlock))
    , m_exportSettings(std::move(settings))
    , m_dbc(std::move(dbc))
    , m_errorDomain(std::move(errorDomain))
{
}

bool MorrowExportTableLogic::doExport(QIODevice* fileHandle, QStringConverter::Encoding encoding,
                                      QStringList& postScriptStatements, QBError* error)
{
    MorrowExportScriptWriter out(fileHandle, encoding, m_errorDomain);
    const QString path = m_tablePath.join(u'.');
    QBError failure;
    out.write(QStringLiteral("-- BEGIN TABLE %1\r\n").arg(path));
    if (m_exportSettings && m_exportSettings->includeDropTable()) {
        QString drop = dropStatement();
        // A DROP text without a final line break gets one, so the next section starts on a line of
        // its own.
        if (!drop.endsWith(u'\n'))
            drop += QStringLiteral("\r\n");
        out.write(drop);
    }
    if (m_exportSettings && m_exportSettings->includeCreateTable()) {
        QBError createError;
        // Whatever createStatement returns is written even when it also reports an error; the
        // error is only kept for the end.
        out.write(MorrowExportScriptWriter::withBlankLine(createStatement(postScriptStatements, &createError)));
        if (!createError.isNull())
            failure = createError;
    }
    if (m_exportSettings && m_exportSettings->includeInserts()) {
        QBError dataError;
        // The rows are still exported after a failed CREATE, but their error is kept only if
        // nothing failed before them.
        if (!exportTableData(fileHandle, encoding, &dataError) && failure.isNull())
            failure = dataError;
    }
    out.write(QStringLiteral("-- END TABLE %1\r\n\r\n").arg(path));
    // A write failure outranks the collected statement error: it returns before that one is copied
    // to the caller.
    if (out.failed(error))
        return false;
    QBSetError(error, failure);
    return failure.isNull();
}

bool MorrowExportTableLogic::exportTableData(QIODevice* fileHandle, QStringConverter::Encoding encoding, QBError* error)
{
    MorrowExportScriptWriter out(fileHandle, encoding, m_errorDomain);
    const QLocale locale;
    // No stop flag is passed here, so a cancel can first be requested when a chunk has been
    // written.
    if (m_progressBlock)
        m_progressBlock(unknownProgress, QStringLiteral("Querying records"), nullptr);
    const std::shared_ptr<MorrowEscapingProtocol> escaper = m_dbc->escaper();
    const QString escapedPath = escaper->escapeObjectPath(m_tablePath);
    const std::shared_ptr<SQLCopyAsInsertHelper> inserts = m_dbc->createCopyAsInsertHelper();
    const bool bulk = m_exportSettings && m_exportSettings->insertsAsBulk();
    // This block and the next hold the local escaper by reference, so neither may outlive this
    // call.
    const SQLCopyAsInsertHelper::EscapeObjectBlock valueBlock = [this, &escaper](const QVariant& value) {
        return valueLiteral(*escaper, value);
    };
    const SQLCopyAsInsertHelper::EscapeNameBlock nameBlock = [&escaper](const QString& name) {
        return escaper->escapeObject(name);
    };

    quint64 rowCount = 0;
    bool stopped = false;
    bool headerWritten = false;
    const QString prologue = rowsPrologue();
    // Turns true only when the prologue has gone to the writer, so the epilogue closes it after
    // success, error and cancel alike, and is left out when nothing was opened.
    bool prologueWritten = false;
    const auto writeEpilogue = [&] {
        if (prologueWritten)
            out.write(rowsEpilogue());
    };
    QBError queryError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // The count and the rows come from one snapshot, so the count
            // heading the INSERTs is exact while the rows stream to the file.
            if (!client->executeNonQuery(snapshotStatement(), blockError))
                return;
            // Created only after the snapshot has started, this ends it on each way out of the
            // block, early returns included. Its own error is dropped so that it can't replace one
            // already recorded.
            const auto finish = qScopeGuard([&] { client->executeNonQuery(snapshotEndStatement(), nullptr); });
            {
                // The inner scope lets go of the count's result before the row query runs on the
                // same client.
                const auto count = exportTableQuery(*client, QStringLiteral("SELECT COUNT(*) FROM %1").arg(rowsSource(escapedPath)),
                                                    m_errorDomain, blockError);
                if (!count || !count->next(blockError))
                    return;
                rowCount = count->numberForColumnIndex(0).toULongLong();
                // Reads the count result to its end, because a later next() can still report an
                // error; the check after this scope catches it.
                while (count->next(blockError)) {
                }
            }
            if (blockError && !blockError->isNull())
                return;
            const auto rows =
                exportTableQuery(*client, QStringLiteral("SELECT * FROM %1").arg(rowsSource(escapedPath)), m_errorDomain,
                                 blockError);
            if (!rows)
                return;
            if (rowCount == 0)
                out.write(QStringLiteral("-- Table %1 contains no data. No inserts have been generated.\r\n").arg(escapedPath));
            // A count of 1 reads "1 row", while 0 and 2 read "0 rows" and "2 rows". An empty table
            // gets this line as well as the note above.
            out.write(QStringLiteral("-- Inserting %1 row%2 into %3\r\n")
                          .arg(rowCount)
                          .arg(rowCount == 1 ? QString() : QStringLiteral("s"), escapedPath));
            // From here on a failure is worded as incomplete inserts instead of none generated.
            headerWritten = true;
            if (rowCount > 0 && !prologue.isEmpty()) {
                out.write(prologue);
                prologueWritten = true;
            }
            const QStringList columns = rows->columnNames();
            const quint64 columnCount = quint64(columns.size());
            quint64 read = 0;
            QList<QVariantList> chunk;
            chunk.reserve(SQLCopyAsInsertHelper::batchSize);
            const auto flush = [&] {
                if (chunk.isEmpty())
                    return;
                // Row statements end without a line break; a later chunk starts on a line of its own.
                if (!bulk && read > quint64(chunk.size()))
                    out.write(QStringLiteral("\r\n"));
                out.write(bulk ? inserts->generateBatchInsertForData(chunk, escapedPath, columns, valueBlock, nameBlock)
                               : inserts->generateInsertsForData(chunk, escapedPath, columns, valueBlock, nameBlock));
                chunk.clear();
                // With 200 of 400 rows read this reports 0.5; a count of zero reports unknown
                // progress instead of dividing by zero. The block may set stopped, and doing so on
                // the last chunk still makes the export count as cancelled.
                if (m_progressBlock)
                    m_progressBlock(rowCount > 0 ? double(read) / double(rowCount) : unknownProgress,
                                    QStringLiteral("Querying records %1 found").arg(locale.toString(qulonglong(read))),
                                    &stopped);
            };
            // stopped is tested first, so no further row is fetched after a cancel.
            while (!stopped && rows->next(blockError)) {
                QVariantList row;
                row.reserve(qsizetype(columnCount));
                for (quint64 column = 0; column < columnCount; ++column)
                    row.append(rows->objectForColumnIndex(column));
                chunk.append(std::move(row));
                ++read;
                if (chunk.size() >= SQLCopyAsInsertHelper::batchSize)
                    flush();
            }
            // Writes the last, partly filled chunk. flush empties the chunk before reporting
            // progress, so a stop set during that report leaves no fetched row unwritten.
            if (!stopped)
                flush();
            // After a stop, the remaining rows are read and thrown away if drainsUnreadRows() asks
            // for it. Errors are ignored here because the outcome is already a cancel.
            while (stopped && drainsUnreadRows() && rows->next(nullptr)) {
            }
        },
        m_errorDomain + QStringLiteral(":exportTableData"), m_dbc, &queryError);

    if (!queryError.isNull()) {
        // Never "contains no data": the reader of the script learns the table was not read whole.
        out.write(QStringLiteral("%1-- Table %2 could not be read. %3 Error: %4\r\n")
                      .arg(headerWritten ? QStringLiteral("\r\n") : QString(), escapedPath,
                           headerWritten ? QStringLiteral("The inserts above are incomplete.")
                                         : QStringLiteral("No inserts have been generated."),
                           MorrowExportScriptWriter::commentText(queryError)));
        writeEpilogue();
        QBSetError(error, queryError);
        return false;
    }
    // Rows written before the stop stay in the script; the caller learns of the cancel through the
    // error and the false result.
    if (stopped) {
        writeEpilogue();
        QBSetError(error, QBError::withDescription(m_errorDomain, 3, QStringLiteral("The export was cancelled.")));
        return false;
    }
    out.write(QStringLiteral("\r\n\r\n"));
    writeEpilogue();
    return !out.failed(error);
}

std::optional<QString> MorrowExportTableLogic::valueLiteral(const MorrowEscapingProtocol& escaper, const QVariant& value) const
{
    // Invalid values and QBNull give no literal at all, not the text NULL, which leaves their form
    // in the statement to the insert helper.
    if (!value.isValid() || isQBNull(value))
        return std::nullopt;
    return escaper.escapeColumnValue(value);
}
