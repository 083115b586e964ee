/*
 * Drives the export of one table: doExport writes the drop, create, row and after-row parts in
 * turn, and a failed create or row read does not keep the later parts from running.
 * exportTableData reads the rows into a spool, then writes their heading and moves the spool in
 * behind it. writeInserts splits the work over two threads, one reading rows and making
 * statements, the other encoding and writing them, joined by a TextQueue. The row count and the
 * stop flag live in exportTableData, and whichever read path runs fills them through references.
 */
#include "Export/MorrowExportTableLogic.h"

#include "Client/DatabaseResultSet.h"
#include "Client/MorrowDBC.h"
#include "Client/MorrowDatabaseClient.h"
#include "Escaping/SQLEscaper.h"
#include "Export/MorrowExportObjectSettings.h"
#include "Export/MorrowExportScriptWriter.h"
#include "Export/MorrowExportSnapshot.h"
#include "Export/MorrowExportSpool.h"
#include "Grid/SQLCopyAsInsertHelper.h"
#include "Grid/SQLInsertTextStream.h"
#include "Pool/MorrowDatabaseConnectionPool.h"
#include "QueryLoaders/QBQueryLoader.h"
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QLocale>
#include <QScopeGuard>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// The rows' text goes to the file in pieces of about this many characters
// (or bytes, for a script made as UTF-8).
constexpr qsizetype kWriteChars = 1 << 18;

// Text made, on its way to the thread that writes it: at most two pieces
// wait, so memory stays that of a few pieces whatever the table.
template <typename Piece>
class TextQueue {
public:
    // Blocks while two pieces wait, which slows the reader to the writer's pace. The other thread
    // must keep popping, or this waits for ever.
    void push(Piece piece)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_pieces.size() < 2; });
        m_pieces.push_back(std::move(piece));
        // One condition variable serves both directions, so everyone is woken and tests their own
        // condition again.
        m_changed.notify_all();
    }
    // False once the queue is closed and empty.
    bool pop(Piece& piece)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_pieces.empty() || m_closed; });
        // Emptiness decides, not m_closed, so pieces still queued at the close are handed out
        // before the answer is false.
        if (m_pieces.empty())
            return false;
        piece = std::move(m_pieces.front());
        m_pieces.pop_front();
        m_changed.notify_all();
        return true;
    }
    void close()
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Piece> m_pieces;
    bool m_closed = false;
};

void writeExportPiece(MorrowExportScriptWriter& out, const QString& piece)
{
    out.write(piece);
}

// These bytes are UTF-8 already and skip the encoder; the overload is picked by the stream's text
// type.
void writeExportPiece(MorrowExportScriptWriter& out, const std::string& piece)
{
    out.writeEncoded(piece.data(), qsizetype(piece.size()));
}

std::shared_ptr<DatabaseResultSet> exportTableQuery(MorrowDatabaseClient& client, const QString& sql,
                                                    const QString& domain, QBError* error)
{
    QBError runError;
    auto rows = client.executeQuery(sql, &runError);
    // A result that comes with an error counts as failed too, and a missing result without an
    // error is given one, so a null answer has a reason.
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

// Runs the parts in script order and keeps the first error in failure, so if both the CREATE and
// the rows fail, the caller hears of the CREATE.
bool MorrowExportTableLogic::doExport(QIODevice* fileHandle, QStringConverter::Encoding encoding,
                                      QStringList& postScriptStatements, QBError* error)
{
    MorrowExportScriptWriter out(fileHandle, encoding, m_errorDomain);
    const QString path = SQLEscaper::commentText(m_tablePath.join(u'.'));
    QBError failure;
    out.write(QStringLiteral("-- BEGIN TABLE %1\r\n").arg(path));
    if (m_exportSettings && m_exportSettings->includeDropTable()) {
        QString drop = dropStatement();
        if (!drop.endsWith(u'\n'))
            drop += QStringLiteral("\r\n");
        out.write(drop);
    }
    if (m_exportSettings && m_exportSettings->includeCreateTable()) {
        QBError createError;
        out.write(MorrowExportScriptWriter::withBlankLine(createStatement(postScriptStatements, &createError)));
        if (!createError.isNull())
            failure = createError;
    }
    if (m_exportSettings && m_exportSettings->includeInserts()) {
        QBError dataError;
        // Having a value decides the branch, even with dataError set: the text is then a comment,
        // and no INSERTs are tried in its place.
        if (const std::optional<QString> straight = straightCopyStatement(&dataError)) {
            out.write(MorrowExportScriptWriter::withBlankLine(*straight));
            if (!dataError.isNull() && failure.isNull())
                failure = dataError;
        } else if (!exportTableData(fileHandle, encoding, &dataError) && failure.isNull()) {
            failure = dataError;
        }
    }
    if (m_exportSettings && m_exportSettings->includeCreateTable()) {
        QBError afterError;
        const QString after = afterRowsStatements(&afterError);
        if (!after.isEmpty())
            out.write(MorrowExportScriptWriter::withBlankLine(after));
        if (!afterError.isNull() && failure.isNull())
            failure = afterError;
    }
    out.write(QStringLiteral("-- END TABLE %1\r\n\r\n").arg(path));
    // A failed write outranks the errors collected so far, because the script itself is then cut
    // short.
    if (out.failed(error))
        return false;
    QBSetError(error, failure);
    return failure.isNull();
}

// GCC 12 takes a long string moved to the writer for a short one.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
// Works in three steps: read all rows into the spool, write the heading and the held rows, then
// close with an error comment, a cancel or a blank line. Errors of reading stay in queryError
// until the rows already made are in the file.
bool MorrowExportTableLogic::exportTableData(QIODevice* fileHandle, QStringConverter::Encoding encoding, QBError* error)
{
    MorrowExportScriptWriter out(fileHandle, encoding, m_errorDomain);
    const QLocale locale;
    if (m_progressBlock)
        m_progressBlock(unknownProgress, QStringLiteral("Querying records"), nullptr);
    const std::shared_ptr<MorrowEscapingProtocol> escaper = m_dbc->escaper();
    const QString escapedPath = escaper->escapeObjectPath(m_tablePath);
    const QString commentPath = SQLEscaper::commentText(escapedPath);
    const bool bulk = m_exportSettings && m_exportSettings->insertsAsBulk();

    // The rows' text waits here until they are all read: the line heading
    // them counts them, and counting them as they are written costs no scan
    // of the table of its own and always agrees with the statements.
    MorrowExportSpool spool(fileHandle);
    // Encodes as the script does, so the spool's bytes can later be moved into the file unchanged.
    MorrowExportScriptWriter rowsOut(&spool, encoding, m_errorDomain);
    quint64 rowCount = 0;
    bool stopped = false;
    const QString prologue = rowsPrologue();
    QBError queryError;
    // Shared by the snapshot and the pooled client. A failure in here leaves rowCount at zero or
    // at the rows made before it, with the error in blockError.
    const auto readRows = [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
        const std::optional<QString> sql = rowsQuery(*client, escapedPath, blockError);
        if (!sql)
            return;
        const auto rows = exportTableQuery(*client, *sql, m_errorDomain, blockError);
        if (!rows)
            return;
        rowCount = writeInserts(*rows, rowsOut, encoding, escapedPath, bulk,
                                [&](quint64 made) {
                                    if (m_progressBlock)
                                        m_progressBlock(unknownProgress,
                                                        QStringLiteral("Querying records %1 found").arg(locale.toString(made)),
                                                        &stopped);
                                    return stopped;
                                },
                                blockError);
        // Errors are ignored here: the rows are thrown away, and the read has been cancelled
        // already.
        while (stopped && drainsUnreadRows() && rows->next(nullptr)) {
        }
    };
    const QString queryIdentifier = m_errorDomain + QStringLiteral(":exportTableData");
    // The run's snapshot is preferred, then one of the connector's own, then a plain transaction
    // on a pooled client. An error from ownSnapshot skips the reading altogether.
    std::shared_ptr<MorrowExportSnapshot> snapshot = m_exportSettings ? m_exportSettings->snapshot() : nullptr;
    if (!snapshot)
        snapshot = ownSnapshot(&queryError);
    if (snapshot) {
        // Reading in parts puts UTF-8 straight into the spool, past rowsOut, so other encodings
        // take the single read. A false answer leads to that read as well, which is why it must
        // have written nothing.
        if (encoding != QStringConverter::Utf8
            || !readRowsInParts(*snapshot, escapedPath, fileHandle, &spool, rowCount, stopped, &queryError))
            snapshot->read(readRows, queryIdentifier, &queryError);
    } else if (queryError.isNull()) {
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                if (!client->executeNonQuery(snapshotStatement(), blockError))
                    return;
                // Set up once the transaction has started, so it ends when reading fails as well,
                // while a failed start sends no end statement.
                const auto finish = qScopeGuard([&] { client->executeNonQuery(snapshotEndStatement(), nullptr); });
                readRows(client, blockError);
            },
            queryIdentifier, m_dbc, &queryError);
    }

    QBError heldError;
    if (rowsOut.failed(&heldError)) {
        // Rows that could not be held back are not in the script at all.
        rowCount = 0;
        if (queryError.isNull())
            queryError = heldError;
    }
    if (rowCount == 0 && queryError.isNull())
        out.write(QStringLiteral("-- Table %1 contains no data. No inserts have been generated.\r\n").arg(commentPath));
    bool prologueWritten = false;
    // With 500 rows made and then an error, the heading says 500 and the rows are kept, followed
    // by the comment on the failure. With none made and an error, the heading is left out and just
    // that comment is written.
    if (rowCount > 0 || queryError.isNull()) {
        out.write(QStringLiteral("-- Inserting %1 row%2 into %3\r\n")
                      .arg(QString::number(rowCount), rowCount == 1 ? QString() : QStringLiteral("s"), commentPath));
        if (rowCount > 0 && !prologue.isEmpty()) {
            out.write(prologue);
            prologueWritten = true;
        }
        QString moveFailure;
        // The spool writes to the file directly, not through out, so its failure has to be
        // recorded by hand. If the heading could not be written, the rows are not moved.
        if (!out.failed(nullptr) && !spool.moveTo(fileHandle, &moveFailure))
            out.fail(moveFailure);
    }
    // Called on each way out below, so a setting switched on by the prologue is also undone after
    // an error or a cancel; without a prologue it writes nothing.
    const auto writeEpilogue = [&] {
        if (prologueWritten)
            out.write(rowsEpilogue());
    };

    // Tested before stopped, so a read that failed and was also cancelled is reported as failed.
    if (!queryError.isNull()) {
        // Never "contains no data": the reader of the script learns the table was not read whole.
        out.write(QStringLiteral("%1-- Table %2 could not be read. %3 Error: %4\r\n")
                      .arg(rowCount > 0 ? QStringLiteral("\r\n") : QString(), commentPath,
                           rowCount > 0 ? QStringLiteral("The inserts above are incomplete.")
                                        : QStringLiteral("No inserts have been generated."),
                           SQLEscaper::commentText(queryError.localizedDescription())));
        writeEpilogue();
        QBSetError(error, queryError);
        return false;
    }
    if (stopped) {
        writeEpilogue();
        QBSetError(error, QBError::withDescription(m_errorDomain, 3, QStringLiteral("The export was cancelled.")));
        return false;
    }
    out.write(QStringLiteral("\r\n\r\n"));
    writeEpilogue();
    return !out.failed(error);
}

// Picks one of two streams, raw bytes or value objects, and runs the same row loop over either.
// The caller may look at out again once this returns, as the writing thread has been joined by
// then.
quint64 MorrowExportTableLogic::writeInserts(DatabaseResultSet& rows, MorrowExportScriptWriter& out,
                                             QStringConverter::Encoding encoding, const QString& escapedPath, bool batched,
                                             const std::function<bool(quint64)>& stop, QBError* error) const
{
    const std::shared_ptr<MorrowEscapingProtocol> escaper = m_dbc->escaper();
    const bool bulk = batched;
    bool stopped = false;
    quint64 made = 0;
    QStringList names = rows.columnNames();
    const quint64 columnCount = quint64(names.size());
    for (QString& name : names)
        name = escaper->escapeObject(name);
    std::vector<DatabaseRowCell> cells(columnCount);
    // The first row is fetched early because currentRowCells can only be tried on a current row.
    // The loop starts with that row, so none is skipped; an empty result takes the value path and
    // makes no rows.
    bool more = rows.next(error);
    // A UTF-8 script takes the driver's bytes where the cursor keeps
    // them: no value object, no second encoding a cell.
    const bool rawCells =
        more && encoding == QStringConverter::Utf8 && columnCount > 0 && rows.currentRowCells(cells.data());
    const auto streamRows = [&](auto& inserts, const auto& addCells) {
        // The text is encoded and held on a thread of its own while
        // the next rows are read and made into statements; until that
        // thread ends, only it writes.
        using Text = std::decay_t<decltype(inserts.text())>;
        TextQueue<Text> queue;
        std::thread writer([&] {
            Text piece;
            while (queue.pop(piece))
                writeExportPiece(out, piece);
        });
        // Declared after the queue and the thread, so it runs before either is destroyed, also on
        // an exception. Closing must come before joining, or the writer would wait for more text
        // and never end.
        const auto written = qScopeGuard([&] {
            queue.close();
            writer.join();
        });
        Text& text = inserts.text();
        // Room for 262144 characters and a quarter more, 327680 in all, so the row that crosses
        // the limit seldom makes the buffer grow.
        text.reserve(kWriteChars + kWriteChars / 4);
        // stopped is tested first, so no further row is fetched after a cancel.
        for (; more; more = !stopped && rows.next(error)) {
            inserts.beginRow();
            addCells(inserts);
            inserts.endRow();
            if (qsizetype(text.size()) >= kWriteChars) {
                queue.push(std::move(text));
                // A moved-from string has no defined content, and its buffer went with the piece,
                // so it is cleared and given new room.
                text.clear();
                text.reserve(kWriteChars + kWriteChars / 4);
            }
            // Asked after a whole row, at multiples of the batch size; a result with fewer rows
            // than one batch is never asked about stopping.
            if (inserts.rows() % SQLCopyAsInsertHelper::batchSize == 0)
                stopped = stop(quint64(inserts.rows()));
        }
        // Every row read is written, also when the user stopped.
        inserts.finish();
        // Pushed after finish so that text added there is written too; this piece may be of any
        // size below or above the limit.
        queue.push(std::move(text));
        made = quint64(inserts.rows());
    };
    if (rawCells) {
        SQLInsertByteStream inserts(escapedPath, names, bulk, insertOverriding());
        bool first = true;
        streamRows(inserts, [&](SQLInsertByteStream& row) {
            // The first row's cells were fetched when this path was chosen, so fetching starts
            // with the second. If a later row gives none, the cells are reset, or the previous
            // row's values would be written again.
            if (!std::exchange(first, false) && !rows.currentRowCells(cells.data()))
                cells.assign(columnCount, DatabaseRowCell());
            for (quint64 column = 0; column < columnCount; ++column) {
                const DatabaseRowCell& cell = cells[column];
                if (cell.kind == DatabaseRowCell::Kind::Null) {
                    row.addValue(std::nullopt);
                    continue;
                }
                std::string& text = row.valueText();
                // The literal is appended in place. An override that answers false must leave the
                // text as it was, since the fallback adds its literal to the same string.
                if (cell.kind != DatabaseRowCell::Kind::Other && appendCellLiteral(text, cell))
                    continue;
                const std::optional<QString> literal = valueLiteral(*escaper, rows.objectForColumnIndex(column));
                text += literal ? literal->toStdString() : std::string("NULL");
            }
        });
    } else {
        // Used for other encodings and for cursors without raw cells: the text stays UTF-16 until
        // the writing thread encodes it.
        SQLInsertTextStream inserts(escapedPath, names, bulk, insertOverriding());
        streamRows(inserts, [&](SQLInsertTextStream& row) {
            for (quint64 column = 0; column < columnCount; ++column)
                row.addValue(valueLiteral(*escaper, rows.objectForColumnIndex(column)));
        });
    }
    return made;
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

std::shared_ptr<MorrowExportSnapshot> MorrowExportTableLogic::ownSnapshot(QBError*)
{
    // Null without an error, which exportTableData takes as the sign to use a pooled client.
    return nullptr;
}

bool MorrowExportTableLogic::readRowsInParts(MorrowExportSnapshot&, const QString&, const QIODevice*, QIODevice*, quint64&,
                                             bool&, QBError*)
{
    return false;
}

std::optional<QString> MorrowExportTableLogic::rowsQuery(MorrowDatabaseClient&, const QString&, QBError* error) const
{
    // Works from the table's path alone; an override can use the client to ask the server about
    // the table first, within the same transaction.
    return m_dbc->queryLoaderForExportRows(m_tablePath)->loadQuery(error);
}

bool MorrowExportTableLogic::appendCellLiteral(std::string&, const DatabaseRowCell&) const
{
    return false;
}

std::optional<QString> MorrowExportTableLogic::valueLiteral(const MorrowEscapingProtocol& escaper, const QVariant& value) const
{
    // An invalid value and a QBNull both count as NULL and are kept from the escaper.
    if (!value.isValid() || isQBNull(value))
        return std::nullopt;
    return escaper.escapeColumnValue(value);
}
