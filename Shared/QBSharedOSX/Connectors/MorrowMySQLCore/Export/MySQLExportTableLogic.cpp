/*
 * Makes the script's text for one MySQL table: its drop and create statements, its rows, and the
 * triggers that follow them. A large table may be read in primary key ranges on several sessions
 * of one snapshot: rangesOf plans the ranges, readRowsInParts reads them side by side, and
 * MySQLExportRangeJoiner puts their rows back into key order. When the run copies straight into
 * another database, straightCopyStatement registers the same queries with the snapshot instead,
 * and insertBatches turns their rows into INSERTs as the copy loads. Both ways take the SELECT
 * from rowsQuery and the values from appendRowLiterals, so a value is written alike in each.
 * createStatement has to run before straightCopyStatement on the same object, since it sets
 * m_indexesWithRows.
 */
#include "Export/MySQLExportTableLogic.h"

#include "Export/MySQLExportLogic.h"
#include "Export/MySQLExportRoutineLogic.h"
#include "Export/MySQLExportSnapshot.h"

#include "Connection/MySQLDatabaseConnectionDetails.h"
#include "Escaping/MySQLEscaper.h"

#include "Scripts/MySQLScriptObjectQueryLoaders.h"
#include "Scripts/MySQLScriptCreateTableQueryLoader.h"
#include "Scripts/MySQLScriptDropTableQueryLoader.h"
#include "Scripts/MySQLScriptSupport.h"
#include "Client/MySQLClient.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowNamedQuery.h>
#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowCore/Export/MorrowExportObjectSettings.h>
#include <MorrowCore/Export/MorrowExportScriptWriter.h>
#include <MorrowCore/Export/MorrowExportSpool.h>
#include <MorrowCore/Grid/SQLCopyAsInsertHelper.h>
#include <MorrowCore/Grid/SQLInsertTextStream.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

#include <QByteArray>
#include <QIODevice>
#include <QLocale>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

namespace {

// The rows of a table read in key ranges, joined in key order into the text
// one read makes. Each range hands its rows over as records, every row's
// values (the text between an INSERT's parentheses) after their length;
// the INSERT stream frames them as a single read's writer does: one INSERT
// a row, or batches numbered across the whole table.
class MySQLExportRangeJoiner : public QIODevice {
public:
    MySQLExportRangeJoiner(QIODevice* target, const QString& escapedPath, const QStringList& names, bool batched,
                           const QString& overriding)
        : m_target(target)
        , m_stream(escapedPath, names, batched, overriding)
    {
        // A QIODevice refuses writes until it is open, and a spool is moved in through write, so
        // the joiner opens itself at once.
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    // After a range's records, which hold rows rows; false once they were
    // not what its rows make, or the target failed.
    bool endRange(quint64 rows)
    {
        // Checks the count over all ranges so far, not the range alone: after ranges of 3 and 2
        // rows, m_rows is 5 and the stream must have framed 5 rows. Bytes left in m_pending mean
        // the range ended inside a record, and the next range's first record would be misread.
        flush();
        m_rows += rows;
        if (!m_pending.empty() || quint64(m_stream.rows()) != m_rows)
            fail(QStringLiteral("The rows read in ranges could not be joined."));
        return !m_failed;
    }
    // After the last range: the batches' closing semicolon.
    bool finish()
    {
        // The stream may add text when it is finished, so the flush has to come after it.
        m_stream.finish();
        flush();
        return !m_failed;
    }
    // The reason kept by the first call of fail; it means something once endRange or finish has
    // answered false.
    QString failure() const { return errorString(); }

    // Appends one row's record to text.
    static void appendRecord(std::string& text, std::string_view values)
    {
        // The length goes in as eight bytes in the machine's own order, which is enough because
        // the same process reads them back. The values "1, 'a'" are 6 bytes long and make a record
        // of 14. With a length in front, the values may hold any byte, line breaks and quotes
        // included, without ending the record.
        const quint64 length = values.size();
        text.append(reinterpret_cast<const char*>(&length), sizeof length);
        text.append(values);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        // Once failed, every further write is refused, so whoever is moving rows in learns of it
        // at its next write.
        if (m_failed)
            return -1;
        std::string_view text(data, size_t(size));
        // A record may fall across writes.
        if (!m_pending.empty()) {
            // The held start and the new bytes are joined, then moved out to a local string.
            // takeRecords reads through a view and appends what is left to m_pending, so the view
            // must not point into m_pending itself, and m_pending must be empty by then.
            m_pending.append(text);
            text = {};
            std::string pending = std::exchange(m_pending, std::string());
            takeRecords(pending);
        } else {
            takeRecords(text);
        }
        // All of size counts as taken even when the tail only went to m_pending; endRange finds
        // out if the rest never came.
        return m_failed ? -1 : size;
    }

private:
    // Frames each whole record as a row and keeps the remainder for the next write. If 10 bytes of
    // a 14 byte record arrive, the length reads 6 but only 2 bytes follow it, so all 10 wait in
    // m_pending. Fewer than 8 bytes wait too, as the length itself is not complete.
    void takeRecords(std::string_view text)
    {
        quint64 length = 0;
        while (text.size() >= sizeof length) {
            std::memcpy(&length, text.data(), sizeof length);
            // Subtracting from the size, which the loop has shown to be at least 8, cannot wrap;
            // adding 8 to a very large length could.
            if (text.size() - sizeof length < length)
                break;
            m_stream.beginRow();
            m_stream.valueText().append(text.substr(sizeof length, size_t(length)));
            m_stream.endRow();
            text.remove_prefix(sizeof length + size_t(length));
            // Text is handed on in pieces of about 256 KiB, so memory stays small however many
            // rows the range has, without a write for every row.
            if (m_stream.text().size() >= (1 << 18))
                flush();
        }
        m_pending.append(text);
    }
    void fail(const QString& reason)
    {
        // The first reason is kept, since later failures tend to follow from it.
        if (!m_failed)
            setErrorString(reason);
        m_failed = true;
    }
    void flush()
    {
        std::string& out = m_stream.text();
        // A short write counts as a failure. The text is cleared even then, so a failed joiner
        // does not go on gathering rows in memory.
        if (!m_failed && !out.empty() && m_target->write(out.data(), qint64(out.size())) != qint64(out.size()))
            fail(m_target->errorString());
        out.clear();
    }

    // Not owned; it must outlive the joiner.
    QIODevice* m_target;
    SQLInsertByteStream m_stream;
    // The start of a record whose end has not come yet; empty between whole records.
    std::string m_pending;
    // The rows endRange was told of, over all ranges so far.
    quint64 m_rows = 0;
    bool m_failed = false;
};

// A key of an integer column as the server wrote it; nothing for NULL or another text.
std::optional<__int128> integerKey(const std::optional<QString>& text)
{
    // Signed and unsigned BIGINT together span more than 64 bits hold, so both are widened to 128.
    // A leading minus picks the signed parse; anything else is read as unsigned, which takes
    // 18446744073709551615 as well.
    if (!text)
        return std::nullopt;
    bool ok = false;
    if (text->startsWith(u'-')) {
        const qlonglong value = text->toLongLong(&ok);
        return ok ? std::optional<__int128>(value) : std::nullopt;
    }
    const qulonglong value = text->toULongLong(&ok);
    return ok ? std::optional<__int128>(value) : std::nullopt;
}

QString integerKeyText(__int128 value)
{
    // Digits are taken from the units upwards and put in front: -120 gives 0, 2, 1, so "120", then
    // the sign. The loop runs once before its test, so zero gives "0" and not an empty text.
    const bool negative = value < 0;
    // Negated as an unsigned number, where the most negative value does not overflow.
    unsigned __int128 magnitude = negative ? -static_cast<unsigned __int128>(value) : static_cast<unsigned __int128>(value);
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + int(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude > 0);
    return QString::fromLatin1((negative ? "-" : "") + digits);
}

} // namespace

MySQLExportTableLogic::MySQLExportTableLogic(const QStringList& tablePath,
                                             std::shared_ptr<MorrowExportObjectSettings> settings,
                                             ProgressBlock progressBlock, std::shared_ptr<MorrowDBC> dbc)
    : MorrowExportTableLogic(tablePath, std::move(settings), std::move(progressBlock), std::move(dbc),
                             MySQLExport::mySQLExportErrorDomain)
{
}

MorrowExportObjectLogic::Factory MySQLExportTableLogic::factory()
{
    return [](const QStringList& path, const std::shared_ptr<MorrowExportObjectSettings>& settings,
              const ProgressBlock& progressBlock, const std::shared_ptr<MorrowDBC>& dbc) {
        return std::make_shared<MySQLExportTableLogic>(path, settings, progressBlock, dbc);
    };
}

QString MySQLExportTableLogic::dropStatement()
{
    return MySQLScriptDropTableQueryLoader::queryForDropTable(m_tablePath, m_dbc);
}

// Besides the statement this settles m_indexesWithRows, which is true when the table is InnoDB and
// decides in straightCopyStatement whether the rows are wrapped in DISABLE KEYS and ENABLE KEYS.
// When the definition cannot be read, the error is set and the script gets a comment in the
// table's place, so the caller has text to write either way.
QString MySQLExportTableLogic::createStatement(QStringList&, QBError* error)
{
    QBError createError;
    const QString create = MySQLScriptCreateTableQueryLoader::creationQueryForTable(m_tablePath, m_dbc, &createError);
    // A default's nextval(db.seq) names the database's own sequence: in
    // the copy, the copy's.
    // The table options follow the column list's closing line.
    m_indexesWithRows = create.contains(QStringLiteral("\n) ENGINE=InnoDB"));
    if (createError.isNull())
        return MySQLExportRoutineLogic::withoutDatabaseQualifier(create, MySQLScript::databaseOfPath(m_tablePath, m_dbc));
    QBSetError(error, createError);
    return QStringLiteral("/*\r\n * Error exporting table: %1.\r\n * Error is: %2\r\n */\r\n\r\n")
        .arg(SQLEscaper::commentText(m_tablePath.join(u'.')), SQLEscaper::commentText(createError.localizedDescription()));
}

// Takes the trigger names from the run's one catalogue query where the snapshot has them, else
// from a query for this table, then asks the server for each trigger's definition. A trigger that
// cannot be read leaves a comment in the script and sets the error, and the others are still
// written.
QString MySQLExportTableLogic::afterRowsStatements(QBError* error)
{
    // After the rows, so loading them fires none; in their order of firing.
    QStringList names;
    QBError listError;
    std::optional<QList<QStringList>> listed;
    if (MySQLExportSnapshot* snapshot = runSnapshot())
        listed = snapshot->tableRows(QStringLiteral("Export_TriggersOfDatabase"), splitName());
    // An empty list is an answer here, a table without triggers, and is not asked for again;
    // rowsQuery differs, since a table without columns cannot be.
    if (listed) {
        for (const QStringList& row : std::as_const(*listed))
            names.append(row.value(0));
    } else {
        MySQLScript::forEachRowOfNamedQuery(
            m_dbc, QStringLiteral("List_TriggersForTable"), MySQLScript::objectValues(m_tablePath),
            QStringLiteral("MySQLExportTableLogic:triggers"),
            [&](DatabaseResultSet& rows) { names.append(rows.stringForColumnIndex(0).value_or(QString())); }, &listError);
    }
    QString text;
    if (!listError.isNull()) {
        QBSetError(error, listError);
        return QStringLiteral("/*\r\n * Error exporting the triggers of table: %1.\r\n * Error is: %2\r\n */")
            .arg(SQLEscaper::commentText(m_tablePath.join(u'.')), SQLEscaper::commentText(listError.localizedDescription()));
    }
    const QString database = MySQLScript::databaseOfPath(m_tablePath, m_dbc);
    for (const QString& name : std::as_const(names)) {
        // A trigger lives in its table's database, so its path is the table's with the last part
        // replaced: {shop, orders} becomes {shop, orders_ai}.
        QStringList triggerPath = m_tablePath;
        triggerPath.last() = name;
        QString statement;
        QString mode;
        QString characterSetClient;
        QString collationConnection;
        QBError triggerError;
        MySQLScript::forEachRow(
            m_dbc, QStringLiteral("SHOW CREATE TRIGGER %1").arg(m_dbc->escaper()->escapeObjectPath(triggerPath)),
            QStringLiteral("MySQLExportTableLogic:trigger"),
            [&](DatabaseResultSet& rows) {
                // The server keeps these three settings with the trigger and runs its body under
                // them, so they have to be in force again when the script creates it.
                mode = rows.stringForColumn(QStringLiteral("sql_mode")).value_or(QString());
                characterSetClient = rows.stringForColumn(QStringLiteral("character_set_client")).value_or(QString());
                collationConnection = rows.stringForColumn(QStringLiteral("collation_connection")).value_or(QString());
                statement = rows.stringForColumn(QStringLiteral("SQL Original Statement")).value_or(QString()).trimmed();
            },
            &triggerError);
        // Covers both a failed query and one that gave no row or no text; the second sets no error
        // of its own, so one is made.
        if (statement.isEmpty()) {
            const QString reason = triggerError.isNull() ? QStringLiteral("No definition received.") : triggerError.localizedDescription();
            QBSetError(error, triggerError.isNull() ? QBError::withDescription(m_errorDomain, 4, reason) : triggerError);
            text += QStringLiteral("/*\r\n * Error exporting trigger: %1.\r\n * Error is: %2\r\n */\r\n")
                        .arg(SQLEscaper::commentText(name), SQLEscaper::commentText(reason));
            continue;
        }
        // Owned by its definer, as in the source: loading it needs the right to name another.
        statement = MySQLExportRoutineLogic::withoutDatabaseQualifier(MySQLClient::definerAsVersionedComment(statement, 50017), database);
        // The body may hold semicolons, so the statement ends in ;; while it is defined. The
        // character set settings are wrapped round it first and the SQL mode round both.
        text += MySQLExportRoutineLogic::inSqlMode(
            MySQLExportRoutineLogic::inCharacterSet(QStringLiteral("DELIMITER ;;\r\n%1 ;;\r\nDELIMITER ;\r\n").arg(statement),
                                                    characterSetClient, collationConnection),
            mode);
    }
    return text;
}

QString MySQLExportTableLogic::snapshotStatement() const
{
    // The transaction MySQLExportSnapshot starts: the rows are always read
    // in one of its sessions (ownSnapshot), never a pooled one.
    return QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT, READ ONLY");
}

std::shared_ptr<MorrowExportSnapshot> MySQLExportTableLogic::ownSnapshot(QBError* error)
{
    // The server's estimate of the rows decides whether sessions read
    // beside the first (readRowsInParts).
    const std::optional<MySQLExportSnapshot::SplitKey> splitKey = MySQLExportSnapshot::splitKey(m_dbc, splitName());
    // A table with no usable key, or whose key could not be read, counts as 0 rows. No error is
    // reported for that, since the snapshot can still be opened without it. The table is named for
    // splitting only if more than one session is wanted, so a small table asks for no read locks.
    const int sessions = MySQLExportSnapshot::sessionsForRows(splitKey ? splitKey->rows : 0);
    QList<QStringList> split;
    if (sessions > 1)
        split.append(splitName());
    // A pooled connection would read the TIMESTAMPs in its own zone, and be
    // left in UTC if it were set to.
    return MySQLExportSnapshot::open(m_dbc, error, sessions, split);
}

QStringList MySQLExportTableLogic::splitName() const
{
    // The {database, table} form that the snapshot's methods look tables up by. It has to be made
    // the same way for opening, mayReadInParts and tableRows, or the table would not be found. The
    // path must not be empty.
    return {MySQLScript::databaseOfPath(m_tablePath, m_dbc), m_tablePath.constLast()};
}

// Returns at least two queries in key order, or none. None is not a failure: the callers then read
// the table with one query, so an error met while planning is dropped here.
std::vector<QString> MySQLExportTableLogic::rangesOf(MySQLExportSnapshot& sessions, const QString& escapedPath) const
{
    // Read in the snapshot: the key, the span of its leading column, that
    // one read would scan the table in key order (its clustered index, not
    // another index) and that a range is read in that order too. Each range
    // holds every row of its leading values, so the rows of one leading
    // value never fall into two ranges.
    std::vector<QString> rangeQueries;
    QBError planError;
    sessions.read(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const std::optional<QString> sql = rowsQuery(*client, escapedPath, blockError);
            if (!sql)
                return;
            const std::optional<MySQLExportSnapshot::SplitKey> splitKey =
                MySQLExportSnapshot::splitKey(m_dbc, splitName(), client.get(), blockError);
            if (!splitKey)
                return;
            QStringList keyColumns;
            for (const QString& column : splitKey->columns)
                keyColumns.append(m_dbc->escaper()->escapeObject(column));
            const qint64 estimate = splitKey->rows;
            std::shared_ptr<DatabaseResultSet> rows;
            if (keyColumns.isEmpty() || !blockError->isNull())
                return;
            const QString& lead = keyColumns.constFirst();
            rows = client->executeQuery(QStringLiteral("SELECT MIN(%1), MAX(%1) FROM %2").arg(lead, escapedPath), blockError);
            if (!rows || !rows->next(blockError))
                return;
            const std::optional<__int128> low = integerKey(rows->stringForColumnIndex(0));
            const std::optional<__int128> high = integerKey(rows->stringForColumnIndex(1));
            // Reads the result to its end, since a MySQL connection takes no new statement while
            // rows of the last one are still to be fetched, and the EXPLAIN below runs on the same
            // client.
            while (rows->next(nullptr)) {
            }
            // An empty table gives NULL for both ends and so has no ranges.
            if (!low || !high)
                return;
            rows = client->executeQuery(QStringLiteral("EXPLAIN ") + *sql, blockError);
            // Type ALL without a key is a scan of the whole table, which InnoDB makes in primary
            // key order. Were another index read, a single read would give the rows in that
            // index's order, and the joined ranges would not match it.
            bool scan = rows && rows->next(blockError) && rows->stringForColumn(QStringLiteral("type")) == QStringLiteral("ALL")
                        && !rows->stringForColumn(QStringLiteral("key")).has_value();
            // A second row in the plan means more than the one plain scan, so the ranges are given
            // up.
            while (rows && rows->next(nullptr))
                scan = false;
            // For a signed BIGINT key used from end to end this is 2 to the power of 64, one more
            // than 64 bits hold, hence the 128 bit arithmetic.
            const __int128 span = *high - *low + 1;
            // No more ranges than leading values: none is empty by its bounds.
            const int parts = int(std::min<__int128>(
                std::min(sessions.sessionCount(), MySQLExportSnapshot::sessionsForRows(estimate)), span));
            if (!scan || parts < 2)
                return;
            // With low 1, high 300000 and three parts, span is 300000 and the bounds are 100001
            // and 200001. The ranges are then below 100001, from 100001 to below 200001, and from
            // 200001 up: each bound belongs to the range it opens, so no row is read twice or left
            // out. Bounds split the key's values evenly, not the rows, so gaps in the key make the
            // ranges uneven.
            std::vector<QString> bounds;
            for (int part = 1; part < parts; ++part)
                bounds.push_back(integerKeyText(*low + span * part / parts));
            const QString order = keyColumns.join(QStringLiteral(", "));
            for (int part = 0; part < parts; ++part) {
                // The first range has no lower bound and the last no upper one. As there are at
                // least two parts, each has one condition or both, and the WHERE is not left
                // empty.
                const QString from = part > 0 ? QStringLiteral("%1 >= %2").arg(lead, bounds[size_t(part) - 1]) : QString();
                const QString to = part + 1 < parts ? QStringLiteral("%1 < %2").arg(lead, bounds[size_t(part)]) : QString();
                const QString where = from.isEmpty() || to.isEmpty() ? QString(from + to) : QString(from + QStringLiteral(" AND ") + to);
                rangeQueries.push_back(QStringLiteral("%1 WHERE %2 ORDER BY %3").arg(*sql, where, order));
            }
            // A range after the first reads the clustered index in its order, without sorting.
            rows = client->executeQuery(QStringLiteral("EXPLAIN ") + rangeQueries[1], blockError);
            bool ordered = rows && rows->next(blockError) && rows->stringForColumn(QStringLiteral("key")) == QStringLiteral("PRIMARY")
                           && !rows->stringForColumn(QStringLiteral("Extra")).value_or(QString()).contains(QStringLiteral("filesort"));
            while (rows && rows->next(nullptr))
                ordered = false;
            // If the server would sort the rows or use another index, a range costs more than its
            // share of the scan, so the table goes back to one read.
            if (!ordered)
                rangeQueries.clear();
        },
        m_errorDomain + QStringLiteral(":splitRows"), &planError);
    if (!planError.isNull() || rangeQueries.size() < 2)
        return {};
    return rangeQueries;
}

// False means nothing was read into target and the caller has to read the table itself. True means
// the rows were dealt with here, even when that failed or was cancelled: the caller must not read
// them again, and finds the outcome in error, stopped and rowCount.
bool MySQLExportTableLogic::readRowsInParts(MorrowExportSnapshot& snapshot, const QString& escapedPath, const QIODevice* file,
                                            QIODevice* target, quint64& rowCount, bool& stopped, QBError* error)
{
    auto* sessions = dynamic_cast<MySQLExportSnapshot*>(&snapshot);
    if (!sessions || !sessions->mayReadInParts(splitName()))
        return false;
    const std::vector<QString> rangeQueries = rangesOf(*sessions, escapedPath);
    if (rangeQueries.size() < 2)
        return false;

    const int parts = int(rangeQueries.size());
    // The first range goes through the joiner to the target as it is read;
    // the others wait in spools of their own until those before them are in.
    struct Range {
        // One range's query and what became of it. Its block fills it in, and the joining below
        // reads it after the blocks have run, so it needs no lock.
        QString sql;
        // Null for the first range, which writes to the joiner directly.
        std::unique_ptr<MorrowExportSpool> spool;
        quint64 rows = 0;
        // True once the range was read to its last row with no error and no cancelling; joining
        // ends after the first range where it is false.
        bool whole = false;
        QString failure;
    };
    // Given its full size before any block runs, because each block holds a reference to its
    // element while the others work on theirs.
    std::vector<Range> ranges(static_cast<size_t>(parts));
    for (int part = 0; part < parts; ++part) {
        ranges[size_t(part)].sql = rangeQueries[size_t(part)];
        if (part > 0)
            ranges[size_t(part)].spool = std::make_unique<MorrowExportSpool>(file);
    }
    std::unique_ptr<MySQLExportRangeJoiner> joiner;
    std::mutex joinerMutex;
    const bool batched = m_exportSettings && m_exportSettings->insertsAsBulk();
    // The INSERT's column names are known only from a result, so the joiner cannot be made before
    // the first range's query has run.
    const auto makeJoiner = [&](DatabaseResultSet& rows) {
        const std::lock_guard lock(joinerMutex);
        if (joiner)
            return;
        QStringList names = rows.columnNames();
        for (QString& name : names)
            name = m_dbc->escaper()->escapeObject(name);
        joiner = std::make_unique<MySQLExportRangeJoiner>(target, escapedPath, names, batched, insertOverriding());
    };

    // Shared by all the reading threads: made is the number shown as progress, and stop asks every
    // range to end after the row it has in hand.
    std::atomic<quint64> made{0};
    std::atomic<bool> stop{false};
    std::mutex doneMutex;
    std::condition_variable doneChanged;
    // The blocks still reading; guarded by doneMutex.
    int running = parts;
    const QLocale locale;
    // On the calling thread only, as a single read reports.
    const auto report = [&] {
        bool cancelled = false;
        if (m_progressBlock)
            m_progressBlock(unknownProgress, QStringLiteral("Querying records %1 found").arg(locale.toString(made.load())),
                            &cancelled);
        if (cancelled)
            stop = true;
    };
    std::vector<MySQLExportSnapshot::ReadBlock> blocks;
    for (int part = 0; part < parts; ++part) {
        // The part is captured by value, since the loop has moved on by the time the block runs.
        // The rest is captured by reference and belongs to this call.
        blocks.push_back([&, part](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            Range& range = ranges[size_t(part)];
            // Has to be reached once on every way through a block, a failed query included,
            // because the first block waits until running is 0.
            const auto finished = [&] {
                const std::lock_guard lock(doneMutex);
                --running;
                doneChanged.notify_all();
            };
            std::shared_ptr<DatabaseResultSet> rows = client->executeQuery(range.sql, blockError);
            if (rows && blockError->isNull()) {
                // The joiner's heads are those of the first range that has its columns.
                if (part == 0)
                    makeJoiner(*rows);
                QIODevice* device = part == 0 ? static_cast<QIODevice*>(joiner.get()) : range.spool.get();
                QString written;
                // After a failed write, written holds the reason and later records are dropped
                // instead of written, so no record follows a gap.
                const auto put = [&](std::string& records) {
                    if (written.isEmpty() && device->write(records.data(), qint64(records.size())) != qint64(records.size()))
                        written = device->errorString().isEmpty() ? QStringLiteral("The rows could not be held.") : device->errorString();
                    records.clear();
                };
                const quint64 columnCount = quint64(rows->columnNames().size());
                std::vector<DatabaseRowCell> cells(columnCount);
                bool more = rows->next(blockError);
                // Asked on the first row and kept for the whole result. It also fills the cells of
                // that row, which is why first starts as true.
                const bool rawCells = more && columnCount > 0 && rows->currentRowCells(cells.data());
                bool first = true;
                std::string records;
                std::string values;
                for (; more && written.isEmpty(); more = !stop && rows->next(blockError)) {
                    values.clear();
                    appendRowLiterals(values, *rows, cells, rawCells, first);
                    MySQLExportRangeJoiner::appendRecord(records, values);
                    if (records.size() >= (1 << 18))
                        put(records);
                    // The shared count moves a batch at a time, and the remainder is added after
                    // the loop. With a batch size of 1000, a range of 2500 rows adds 1000 twice
                    // and then 500.
                    if (++range.rows % SQLCopyAsInsertHelper::batchSize == 0) {
                        made += SQLCopyAsInsertHelper::batchSize;
                        if (part == 0)
                            report();
                    }
                }
                put(records);
                made += range.rows % SQLCopyAsInsertHelper::batchSize;
                // A range that ended early still has rows to come; they are fetched and dropped so
                // that its session can take another statement.
                while ((stop || !written.isEmpty()) && rows->next(nullptr)) {
                }
                if (!written.isEmpty() && blockError->isNull())
                    QBSetError(blockError, QBError::withDescription(m_errorDomain, 1, written));
                // With stop set, even a range that had just reached its last row counts as not
                // whole, so no range is joined after it.
                range.whole = blockError->isNull() && !stop;
            } else if (blockError->isNull()) {
                QBSetError(blockError, QBError::withDescription(m_errorDomain, 1, QStringLiteral("No result.")));
            }
            finished();
            if (part != 0)
                return;
            // The first session's thread reports until every range is read.
            std::unique_lock lock(doneMutex);
            // Wakes every 200 ms to report while other ranges are still read, which also lets the
            // user cancel after the first range is done. The lock is let go during the report,
            // since a block needs it to say that it has finished.
            while (!doneChanged.wait_for(lock, std::chrono::milliseconds(200), [&] { return running == 0; })) {
                lock.unlock();
                report();
                lock.lock();
            }
        });
    }
    QBError readError;
    // The answer is not looked at: readError carries it, and the rows read before a failure are
    // joined all the same.
    sessions->readSideBySide(blocks, &readError);

    // The ranges in key order, up to the first one not read whole.
    rowCount = 0;
    QString failure;
    for (int part = 0; part < parts && failure.isEmpty(); ++part) {
        Range& range = ranges[size_t(part)];
        if (!joiner) {
            // The first range failed before its columns were known: nothing is written.
            break;
        }
        // The spool hands its bytes over in pieces that need not match the records; the joiner
        // puts them together again. Moving the ranges one by one in this order is what makes the
        // rows come out in key order.
        if (part > 0 && !range.spool->moveTo(joiner.get(), &failure))
            break;
        if (!joiner->endRange(range.rows)) {
            failure = joiner->failure();
            break;
        }
        // Counted after endRange has accepted the range, so rowCount leaves out rows that could
        // not be joined.
        rowCount += range.rows;
        if (!range.whole)
            break;
    }
    // Also reached when a range was not read whole, so the batch that was being written still gets
    // its closing semicolon and the script stays readable up to there.
    if (joiner && failure.isEmpty() && !joiner->finish())
        failure = joiner->failure();
    stopped = stop.load();
    // An error from the reading comes first, as a failure to join is often its result.
    if (readError.isNull() && !failure.isEmpty())
        readError = QBError::withDescription(m_errorDomain, 1, failure);
    QBSetError(error, readError);
    return true;
}

// Nothing when the run does not copy straight, so the rows take the way through the script.
// Otherwise the text that stands for the rows in the script, which the snapshot recognises when it
// comes to load; if the columns could not be read, a comment instead, with the error set.
std::optional<QString> MySQLExportTableLogic::straightCopyStatement(QBError* error)
{
    MySQLExportSnapshot* snapshot = runSnapshot();
    if (!snapshot || !snapshot->copiesStraight())
        return std::nullopt;
    const QString escapedPath = m_dbc->escaper()->escapeObjectPath(m_tablePath);
    std::vector<QString> queries = snapshot->mayReadInParts(splitName()) ? rangesOf(*snapshot, escapedPath) : std::vector<QString>();
    // No ranges, whether the table was not locked for them or rangesOf found none: one query reads
    // the whole table.
    if (queries.empty()) {
        QBError readError;
        std::optional<QString> sql;
        snapshot->read([&](const std::shared_ptr<MorrowDatabaseClient>& client,
                           QBError* blockError) { sql = rowsQuery(*client, escapedPath, blockError); },
                       m_errorDomain + QStringLiteral(":straightCopy"), &readError);
        if (!sql || !readError.isNull()) {
            if (readError.isNull())
                readError = QBError::withDescription(m_errorDomain, 1, QStringLiteral("The columns of the table could not be read."));
            QBSetError(error, readError);
            return QStringLiteral("-- The rows of %1 could not be read. Error: %2\r\n")
                .arg(SQLEscaper::commentText(m_tablePath.join(u'.')), SQLEscaper::commentText(readError.localizedDescription()));
        }
        queries.push_back(*sql);
    }
    // Made when the copy loads, by a writer of this table's literals that
    // holds no snapshot.
    const auto writer = std::make_shared<MySQLExportTableLogic>(
        m_tablePath, std::make_shared<MorrowExportObjectSettings>(false, false, true, true), nullptr, m_dbc);
    // The maker runs later, when this object may be gone, so it holds the writer and the path
    // itself and does not capture this. Were the writer to share this object's settings, which
    // give out the run's snapshot, the snapshot could end up holding itself through its own maker.
    const QString copy = snapshot->addStraightCopy(
        m_tablePath.join(u'.'), std::move(queries),
        [writer, escapedPath](DatabaseResultSet& rows, const std::function<bool(const std::string&)>& sink,
                              const std::function<bool()>& stop, QBError* makeError) {
            writer->insertBatches(rows, escapedPath, sink, stop, makeError);
        });
    // InnoDB does not support DISABLE KEYS, so its rows go without the two statements.
    if (m_indexesWithRows)
        return copy;
    // As the dump tool loads them: an engine that can (MyISAM, Aria) builds
    // the table's plain indexes once its rows are in.
    return QStringLiteral("ALTER TABLE %1 DISABLE KEYS;\r\n%2ALTER TABLE %1 ENABLE KEYS;\r\n")
        .arg(escapedPath, copy);
}

// Appends one row's values, parted by commas, without the parentheses. Cells of a number 7, a NULL
// and the bytes 0A FF give "7, NULL, 0x0aff". The caller passes the cells it fetched for the first
// row and first as true; this turns it to false and fetches the cells of each later row.
void MySQLExportTableLogic::appendRowLiterals(std::string& text, DatabaseResultSet& rows, std::vector<DatabaseRowCell>& cells,
                                              bool rawCells, bool& first) const
{
    // The cells as the script's writer takes them (writeInserts): the
    // driver's bytes where the cursor keeps them, else the values.
    const quint64 columnCount = quint64(cells.size());
    // If a later row's cells cannot be had, they are reset, or the previous row's bytes would be
    // written a second time.
    if (rawCells && !std::exchange(first, false) && !rows.currentRowCells(cells.data()))
        cells.assign(columnCount, DatabaseRowCell());
    for (quint64 column = 0; column < columnCount; ++column) {
        if (column > 0)
            text += ", ";
        const DatabaseRowCell& cell = cells[column];
        if (rawCells && cell.kind == DatabaseRowCell::Kind::Null) {
            text += "NULL";
            continue;
        }
        // A kind the cell writer does not take, or declines, falls through to the value read from
        // the result, which is slower but covers every type.
        if (rawCells && cell.kind != DatabaseRowCell::Kind::Other && appendCellLiteral(text, cell))
            continue;
        const std::optional<QString> literal = valueLiteral(*m_dbc->escaper(), rows.objectForColumnIndex(column));
        text += literal ? literal->toStdString() : std::string("NULL");
    }
}

// Makes one whole INSERT of each batch and gives it to sink. A result without rows makes none. If
// reading fails midway, the rows already in the batch are still handed over and error is set, so
// the caller has to look at error and not just at what sink received.
void MySQLExportTableLogic::insertBatches(DatabaseResultSet& rows, const QString& escapedPath,
                                          const std::function<bool(const std::string&)>& sink, const std::function<bool()>& stop,
                                          QBError* error) const
{
    const std::shared_ptr<MorrowEscapingProtocol> escaper = m_dbc->escaper();
    QStringList names = rows.columnNames();
    const quint64 columnCount = quint64(names.size());
    for (QString& name : names)
        name = escaper->escapeObject(name);
    std::vector<DatabaseRowCell> cells(columnCount);
    bool more = rows.next(error);
    // The cells as the script's writer takes them (writeInserts): the
    // driver's bytes where the cursor keeps them, else the values.
    const bool rawCells = more && columnCount > 0 && rows.currentRowCells(cells.data());
    bool first = true;
    while (more) {
        // A new stream for each batch gives each statement its own INSERT head. The text belongs
        // to the batch and goes with it, so sink has to use or copy it before it returns.
        SQLInsertByteStream batch(escapedPath, names, true, insertOverriding());
        // The test for no rows yet lets at least one row into each batch, so the outer loop moves
        // on whatever batchFull answers for an empty one.
        for (; more && (batch.rows() == 0 || !batch.batchFull()); more = rows.next(error)) {
            batch.beginRow();
            appendRowLiterals(batch.valueText(), rows, cells, rawCells, first);
            batch.endRow();
        }
        batch.finish();
        if (!sink(batch.text()) || stop())
            return;
    }
}

// Builds the SELECT for the table's rows from its columns in the catalogue. For columns id (int),
// shape (point) and a generated area it gives, with the names shown unquoted, SELECT id,
// CAST(shape AS BINARY) AS shape FROM the table.
std::optional<QString> MySQLExportTableLogic::rowsQuery(MorrowDatabaseClient& client, const QString& escapedPath,
                                                        QBError* error) const
{
    // Each column: its name, type, whether it is generated and whether invisible.
    std::optional<QList<QStringList>> columnRows;
    // The client is passed on because rangesOf and straightCopyStatement call this from inside a
    // read of the snapshot, which runs one block at a time: a second read started here would wait
    // for the first.
    if (MySQLExportSnapshot* snapshot = runSnapshot())
        columnRows = snapshot->tableRows(QStringLiteral("Export_TableColumnsOfDatabase"), splitName(), &client);
    // A table made after the run's read is read on its own.
    if (!columnRows || columnRows->isEmpty()) {
        const std::optional<QString> sql =
            MorrowNamedQuery::filledQuery(m_dbc, QStringLiteral("Export_TableColumns"), MySQLScript::objectValues(m_tablePath), error);
        if (!sql)
            return std::nullopt;
        QBError runError;
        const std::shared_ptr<DatabaseResultSet> rows = client.executeQuery(*sql, &runError);
        if (!rows || !runError.isNull()) {
            QBSetError(error, runError.isNull() ? QBError::withDescription(m_errorDomain, 1, QStringLiteral("No result.")) : runError);
            return std::nullopt;
        }
        columnRows.emplace();
        while (rows->next(&runError)) {
            QStringList row;
            // The same four texts in the same order as a row from tableRows, so the loop below
            // need not know which query they came from.
            for (quint64 column = 0; column < 4; ++column)
                row.append(rows->stringForColumnIndex(column).value_or(QString()));
            columnRows->append(row);
        }
        if (!runError.isNull()) {
            QBSetError(error, runError);
            return std::nullopt;
        }
    }
    static const QStringList geometryTypes{QStringLiteral("geometry"), QStringLiteral("point"), QStringLiteral("linestring"),
                                           QStringLiteral("polygon"), QStringLiteral("multipoint"),
                                           QStringLiteral("multilinestring"), QStringLiteral("multipolygon"),
                                           QStringLiteral("geometrycollection"), QStringLiteral("geomcollection")};
    const std::shared_ptr<MorrowEscapingProtocol> escaper = m_dbc->escaper();
    QStringList columns;
    // Stays true while every column can be read just as it is stored and SELECT * would give it;
    // one exception makes the query name all its columns.
    bool asStored = true;
    for (const QStringList& row : std::as_const(*columnRows)) {
        const QString type = row.value(1).toLower();
        const QString column = escaper->escapeObject(row.value(0));
        if (row.value(2) == QLatin1String("1")) {
            // Computed again by the server from the columns loaded.
            asStored = false;
            continue;
        }
        if (row.value(3) == QLatin1String("1"))
            asStored = false;
        // Each expression keeps the column's own name through AS, because makeJoiner and
        // insertBatches take the INSERT's column names from the result.
        if (geometryTypes.contains(type)) {
            // The server's own value: the SRID and the well-known binary.
            columns.append(QStringLiteral("CAST(%1 AS BINARY) AS %1").arg(column));
            asStored = false;
        } else if (type == QStringLiteral("bit")) {
            // A BIT column would come as raw bytes; adding 0 makes it a number, so b'101' is read
            // as 5.
            columns.append(QStringLiteral("%1 + 0 AS %1").arg(column));
            asStored = false;
        } else {
            columns.append(column);
        }
    }
    // An invisible column is named, since SELECT * leaves it out.
    return QStringLiteral("SELECT %1 FROM %2").arg(asStored ? QStringLiteral("*") : columns.join(QStringLiteral(", ")), escapedPath);
}

MySQLExportSnapshot* MySQLExportTableLogic::runSnapshot() const
{
    // Null when the table has no settings, or when they hold no snapshot of this kind, so every
    // caller has to test it. The pointer is not owned and lasts as long as the settings keep the
    // snapshot.
    return m_exportSettings ? dynamic_cast<MySQLExportSnapshot*>(m_exportSettings->snapshot().get()) : nullptr;
}

std::optional<QString> MySQLExportTableLogic::valueLiteral(const MorrowEscapingProtocol&, const QVariant& value) const
{
    // Whatever the server's mode: the script loads with backslash escapes.
    return MorrowExportTableLogic::valueLiteral(*MySQLDatabaseConnectionDetails::sharedEscaper(MySQLEscaper::Literals::BackslashEscapes), value);
}

// Writes a cell straight from the driver's bytes, without making a QVariant of it. False means
// nothing was appended, and appendRowLiterals then takes the value from the result.
bool MySQLExportTableLogic::appendCellLiteral(std::string& script, const DatabaseRowCell& cell) const
{
    switch (cell.kind) {
    case DatabaseRowCell::Kind::Number:
        // The server's own digits, unquoted, so no precision is lost through a conversion.
        script.append(cell.bytes, size_t(cell.length));
        return true;
    case DatabaseRowCell::Kind::Text:
        MySQLEscaper::appendBackslashLiteral(script, cell.bytes, cell.length);
        return true;
    case DatabaseRowCell::Kind::Bytes: {
        // The escaper's form for bytes: 0x and their hex digits.
        const QByteArray hex = QByteArray::fromRawData(cell.bytes, cell.length).toHex();
        script += "0x";
        script.append(hex.constData(), size_t(hex.size()));
        return true;
    }
    // NULL is written by appendRowLiterals before it asks here, and Other has no bytes this can
    // write.
    case DatabaseRowCell::Kind::Null:
    case DatabaseRowCell::Kind::Other:
        break;
    }
    return false;
}
