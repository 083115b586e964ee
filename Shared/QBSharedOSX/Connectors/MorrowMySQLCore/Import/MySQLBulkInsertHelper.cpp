/*
 * Writes imported rows into a MySQL table by the fastest route that still lets a failure be
 * undone. The table's engine is looked up first: one that cannot roll back gets its own path,
 * which fills a copy and swaps it in, or inserts directly and reports what stayed. Other tables
 * are handled in one transaction, by LOAD DATA where the column types and session allow it and by
 * multi-row INSERTs elsewhere. The INSERT path is also the fallback for refused loads, so both
 * paths must turn a value into the same stored result.
 */
#include "Import/MySQLBulkInsertHelper.h"

#include "Client/MySQLClient.h"
#include "Client/MySQLLocalDataLoad.h"
#include "Designer/MySQLColumnTypes.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Export/QBExporter.h>
#include <MorrowCore/Grid/QBEditRowHelper.h>
#include <MorrowCore/Grid/QBNullPlaceholder.h>
#include <MorrowCore/Import/MorrowBulkLoadText.h>
#include <MorrowCore/Import/QBCSVDataTypeDetector.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/Import/QBImportColumnMapping.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Logging/QBLogHelper.h>

#include <QScopeGuard>
#include <QUuid>

#include <algorithm>
#include <thread>

namespace {

// Rows one LOAD DATA takes: a multiple of the INSERTs' batch, so rows it
// gives back to INSERTs go in the statements the INSERTs alone would send.
constexpr qsizetype rowsPerLocalLoad = 20'000;

} // namespace

// A batch size of zero in the settings means the default, so the batching code does not receive
// zero rows per statement from here.
MySQLBulkInsertHelper::MySQLBulkInsertHelper(std::shared_ptr<MorrowDatabaseClient> client,
                                             const ImportHelperSettings& settings)
    : SQLBulkInsertBase(std::move(client), settings)
    , m_batchInsertSize(settings.batchSize() == 0 ? defaultBatchInsertSize : settings.batchSize())
{
}

MySQLBulkInsertHelper::~MySQLBulkInsertHelper() = default;

// Matches anywhere in the type name, so LONGBLOB and varbinary(16) both count.
bool MySQLBulkInsertHelper::isBinaryType(const QString& type)
{
    return type.contains(QLatin1String("blob"), Qt::CaseInsensitive) || type.contains(QLatin1String("binary"), Qt::CaseInsensitive);
}

// Builds the SQL literal for one value. The order of the tests matters: real nulls come first,
// then placeholders, which become NULL only in a column that allows it and otherwise return to
// their original text. For a numeric column " 42 " becomes 42, and a blank text becomes NULL or,
// where null is not allowed, 0. A text column keeps " 42 " with its blanks.
QString MySQLBulkInsertHelper::columnValueForInsert(const QVariant& value, bool isNumeric, bool allowsNull,
                                                    const MorrowEscapingProtocol& escaper, bool isBinary)
{
    if (isQBNull(value) || !value.isValid())
        return QStringLiteral("NULL");
    if (isQBNullPlaceholder(value))
        return allowsNull ? QStringLiteral("NULL") : escaper.escapeStringLiteral(value.value<QBNullPlaceholder>().originalString());
    if (value.metaType().id() == QMetaType::QString) {
        // Bytes as the exports write them go as those bytes.
        if (isBinary) {
            // The two bytes 0A FF become X'0aff', which the server reads as bytes whatever the
            // connection's character set. Text not in an export's byte form falls through and is
            // treated like other text.
            if (const std::optional<QByteArray> bytes = QBExporter::bytesOfGenericTextForm(value.toString()))
                return QStringLiteral("X'%1'").arg(QString::fromLatin1(bytes->toHex()));
        }
        // A text arrives with every character it has; only a number is read
        // past the blanks around it.
        if (!isNumeric)
            return escaper.escapeStringLiteral(value.toString());
        const QString trimmed = value.toString().trimmed();
        if (trimmed.isEmpty())
            return allowsNull ? QStringLiteral("NULL") : QStringLiteral("0");
        if (QBEditRowHelper::isNumericLiteral(trimmed))
            return trimmed;
        // Grouping and currency signs, as the type detection read the number.
        if (const std::optional<QString> number = QBCSVDataTypeDetector::plainNumberOfGroupedText(trimmed))
            return *number;
        // Text that is no number is quoted and sent on, leaving the server to convert or reject it
        // under its own SQL mode.
        return escaper.escapeStringLiteral(trimmed);
    }
    if (isNumeric) {
        if (const std::optional<QString> number = QBVariant::numberText(value))
            return *number;
    }
    return escaper.escapeStringLiteral(value.toString());
}

// Chooses between the three ways of writing. If only a script is being generated, or there is no
// client or target table, no lookup is made and the engine stays unknown; the rows then go through
// the transaction as INSERTs.
bool MySQLBulkInsertHelper::bulkInsert(const BatchSource& nextBatch, const ProgressBlock& progressBlock,
                                       QBError* error)
{
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc()->escaper();
    const QString escapedTable = escapedTargetTable(*escaper);
    std::optional<TableEngine> engine;
    if (!settings().generateOnlyFileHandle() && client() && settings().targetTable()) {
        engine = tableEngine(*client(), settings().targetTable()->tablePath(), *escaper);
        // Must be decided before the transaction starts, because ROLLBACK would not remove rows
        // from such a table.
        if (engine && !engine->transactional)
            return insertWithoutRollback(*engine, nextBatch, progressBlock, error);
    }
    // Plain inserts into a table whose rows a savepoint takes back, without
    // triggers, of values LOAD DATA reads as the INSERTs would.
    auto* mysql = dynamic_cast<MySQLClient*>(client().get());
    const QList<QBImportColumnMappingPtr> mappings = insertedMappings();
    // One unsuitable condition sends the whole import to INSERTs. Upserts are excluded because
    // LOAD DATA has no ON DUPLICATE KEY UPDATE, and the session's backslash setting matters
    // because the statement relies on the default field escaping. An empty engine name, as for a
    // view, is excluded too. The mappings are checked for emptiness separately since all_of is
    // true for an empty list.
    const bool loads = mysql && engine && settings().insertMode() != SQLBulkInsertMode::insertOrReplace
                       && !mysql->sessionHasNoBackslashEscapes() && !engine->name.isEmpty() && !engine->hasTriggers
                       && !mappings.isEmpty()
                       && std::all_of(mappings.cbegin(), mappings.cend(), [](const QBImportColumnMappingPtr& mapping) {
                              return MySQLColumnTypes::typeHas(mapping->mappedColumnType().value_or(mapping->inferredType()),
                                                               MySQLColumnTypes::LoadsAsInserted);
                          });
    // Both writers run inside the transaction. LOAD DATA depends on that, as a savepoint lasts
    // only as long as the transaction around it.
    return runInTransaction(
        QStringLiteral("START TRANSACTION;"), QStringLiteral("COMMIT;"), QStringLiteral("ROLLBACK;"), escapedTable,
        [&](QBError* insertError) {
            if (loads)
                return loadInto(escapedTable, nextBatch, progressBlock, insertError);
            return insertInto(escapedTable, nextBatch, progressBlock, insertError);
        },
        error);
}

// Appends one field in LOAD DATA form and returns false, with nothing appended, for a value it
// cannot express. The branches follow columnValueForInsert and must change together with it: rows
// from a load that was taken back are sent again as INSERTs and have to give the same data.
bool MySQLBulkInsertHelper::appendLoadField(QByteArray& row, const QVariant& value, bool isNumeric, bool allowsNull)
{
    // As columnValueForInsert: NULL, a bare number, or a text the server converts.
    if (isQBNull(value) || !value.isValid()) {
        MorrowBulkLoadText::appendNull(row);
        return true;
    }
    if (isQBNullPlaceholder(value)) {
        if (allowsNull)
            MorrowBulkLoadText::appendNull(row);
        else
            MorrowBulkLoadText::appendField(row, value.value<QBNullPlaceholder>().originalString());
        return true;
    }
    if (value.metaType().id() == QMetaType::QString) {
        // Reads the string in place instead of copying it for each cell. The cast is valid only
        // because the type was checked just before.
        const QString& text = *static_cast<const QString*>(value.constData());
        if (!isNumeric) {
            MorrowBulkLoadText::appendField(row, text);
            return true;
        }
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty()) {
            if (allowsNull)
                MorrowBulkLoadText::appendNull(row);
            else
                row.append('0');
            return true;
        }
        if (QBEditRowHelper::isNumericLiteral(trimmed)) {
            row.append(trimmed.toUtf8());
            return true;
        }
        if (const std::optional<QString> number = QBCSVDataTypeDetector::plainNumberOfGroupedText(trimmed)) {
            row.append(number->toUtf8());
            return true;
        }
        MorrowBulkLoadText::appendField(row, trimmed);
        return true;
    }
    // Other values (an expression's) keep the INSERT's literal.
    return false;
}

// Collects rows into parts of 20,000 and loads one part while the next is being prepared. With
// 45,000 rows the parts hold 20,000, 20,000 and 5,000. At most one part is in flight, and it is
// settled before another is sent, so the rows reach the server in source order and the session is
// never used by two threads at once.
bool MySQLBulkInsertHelper::loadInto(const QString& escapedTable, const BatchSource& nextBatch,
                                     const ProgressBlock& progressBlock, QBError* error)
{
    const QList<QBImportColumnMappingPtr> mappings = insertedMappings();
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc()->escaper();
    const qsizetype columnCount = mappings.size();
    QList<bool> numericFlags;
    QList<bool> nullFlags;
    QStringList names;
    for (const QBImportColumnMappingPtr& mapping : mappings) {
        numericFlags.append(isNumericType(mapping->mappedColumnType().value_or(mapping->inferredType())));
        nullFlags.append(mapping->allowsNull());
        names.append(escaper->escapeObject(mapping->mappedColumnName().value_or(QString())));
    }
    // The unchecked cast relies on bulkInsert, which takes this path only after a dynamic_cast to
    // the same class succeeded.
    auto* mysql = static_cast<MySQLClient*>(client().get());
    MySQLLocalDataLoad load;
    // No FIELDS or LINES clause is given, so the text built below has to follow the server's
    // default separators and escaping. The character set is named because the text is UTF-8
    // whatever the session uses.
    const QString statement = QStringLiteral("LOAD DATA LOCAL INFILE %1 INTO TABLE %2 CHARACTER SET utf8mb4 (%3)")
                                  .arg(escaper->escapeStringLiteral(load.fileName()), escapedTable, names.join(u','));
    // The rows of a part and their LOAD DATA text.
    struct Part {
        QList<QVariantList> rows;
        QByteArray text;
        bool loads = true;
    };
    // The part the server is loading, on a thread of its own while the next
    // part is made; only that thread speaks to the session meanwhile.
    Part flying;
    std::thread loader;
    bool flyingLoaded = false;
    bool flyingStarted = false;
    QBError flyingError;
    // Once a load was refused, the rest go as INSERTs.
    bool loading = true;
    const auto waitForLoader = [&] {
        if (loader.joinable())
            loader.join();
    };
    // Destroying a joinable std::thread ends the process, so every early return has to join first.
    // The guard is declared after the thread and the state it writes to, and therefore runs before
    // they are destroyed.
    const auto joined = qScopeGuard(waitForLoader);
    // Progress is left out here because the reading loop already reports it for the same rows.
    const auto insertRows = [&](QList<QVariantList> rows, QBError* insertError) {
        return insertInto(escapedTable, MorrowBulkInsertProtocol::batchesOf(std::move(rows), m_batchInsertSize), nullptr,
                          insertError);
    };
    // Waits for the part in flight. A warning or an error there (LOAD DATA
    // LOCAL keeps going where an INSERT stops) takes it back to its
    // savepoint, and its rows go as the INSERTs that say what an INSERT
    // says of them.
    const auto settle = [&](QBError* settleError) {
        // No thread means nothing is in flight, which makes it harmless to settle twice, as
        // happens at the end of the import.
        if (!loader.joinable())
            return true;
        // The results the thread wrote may be read only after this join, which also orders its
        // writes before these reads.
        loader.join();
        Part part = std::exchange(flying, Part());
        if (flyingLoaded)
            return true;
        // Only an error stops further loading. A part that merely raised warnings is redone as
        // INSERTs, and later parts may still be loaded.
        if (!flyingError.isNull())
            loading = false;
        // If the savepoint itself failed, the load never ran and there is nothing to take back. If
        // the rollback fails, the import has to stop, since inserting the rows again could
        // duplicate them.
        if (flyingStarted) {
            QBError rollbackError;
            if (!executeStatement(QStringLiteral("ROLLBACK TO SAVEPOINT morrow_import_rows"), &rollbackError)) {
                QBSetError(settleError, makeErrorFromError(rollbackError, std::nullopt));
                return false;
            }
        }
        return insertRows(std::move(part.rows), settleError);
    };
    // Takes ownership of a part and returns as soon as its load has started. True therefore does
    // not yet mean the rows are stored; the next settle tells. Settling comes before the check for
    // an empty part, so an empty final part still waits for the one before it.
    const auto send = [&](Part part, QBError* sendError) {
        if (!settle(sendError))
            return false;
        if (part.rows.isEmpty())
            return true;
        if (!loading || !part.loads)
            return insertRows(std::move(part.rows), sendError);
        // The part moves into storage that outlives this call, because the thread reads its text
        // after send has returned. The flags are reset before the thread starts, so no result of
        // the previous part is mistaken for this one's.
        flying = std::move(part);
        flyingLoaded = false;
        flyingStarted = false;
        flyingError = QBError();
        loader = std::thread([&] {
            unsigned int warnings = 0;
            flyingStarted = executeStatement(QStringLiteral("SAVEPOINT morrow_import_rows"), &flyingError);
            // Any warning counts as a failure, because LOAD DATA LOCAL can adjust or skip a row
            // where an INSERT would report an error.
            flyingLoaded = flyingStarted && load.run(*mysql, statement, flying.text, &warnings, &flyingError) && warnings == 0;
        });
        return true;
    };

    Part part;
    qint64 rowNumber = 0;
    for (;;) {
        QBError sourceError;
        std::optional<MorrowBulkInsertProtocol::Batch> batch = nextBatch(&sourceError);
        // An empty batch result without an error marks the end of the source.
        if (!batch) {
            if (sourceError) {
                QBSetError(error, sourceError);
                return false;
            }
            break;
        }
        for (QVariantList& row : batch->rows) {
            // Counts from 1 across all batches, so an error names the row's position in the whole
            // source.
            ++rowNumber;
            if (row.size() > columnCount) {
                QBSetError(error, tooWideRowError(rowNumber, row.size(), columnCount));
                return false;
            }
            // Once one row cannot be loaded, the rest of its part builds no more text and the
            // whole part goes as INSERTs. The unfinished text is harmless because that route uses
            // only the rows. The next part starts afresh.
            part.loads = part.loads && loading;
            if (part.loads) {
                // A short row gets the INSERT's error.
                part.loads = row.size() == columnCount;
                for (qsizetype column = 0; part.loads && column < columnCount; ++column) {
                    if (column > 0)
                        part.text.append(MorrowBulkLoadText::fieldSeparator);
                    part.loads = appendLoadField(part.text, row.at(column), numericFlags.at(column), nullFlags.at(column));
                }
                part.text.append(MorrowBulkLoadText::rowEnd);
            }
            part.rows.append(std::move(row));
            if (part.rows.size() >= rowsPerLocalLoad && !send(std::exchange(part, Part()), error))
                return false;
        }
        if (progressBlock)
            progressBlock(batch->percent, QString());
    }
    // The first call sends the remainder and the second waits for it. Without the final settle, a
    // failed last load would go unnoticed and the transaction would be committed without its rows.
    return send(std::move(part), error) && settle(error);
}

// Writes rows as multi-row INSERTs into whichever table it is given: the target, a staging copy,
// or the target again for rows of a refused load. The flag lists are filled in mapping order, so
// position N in a row uses entry N of each list.
bool MySQLBulkInsertHelper::insertInto(const QString& escapedTable, const BatchSource& nextBatch,
                                       const ProgressBlock& progressBlock, QBError* error)
{
    const QList<QBImportColumnMappingPtr> mappings = insertedMappings();
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc()->escaper();
    QList<bool> numericFlags;
    QList<bool> binaryFlags;
    QList<bool> nullFlags;
    QStringList names;
    QStringList assignments;
    for (const QBImportColumnMappingPtr& mapping : mappings) {
        numericFlags.append(isNumericType(mapping->mappedColumnType().value_or(mapping->inferredType())));
        binaryFlags.append(isBinaryType(mapping->mappedColumnType().value_or(mapping->inferredType())));
        nullFlags.append(mapping->allowsNull());
        const QString name = escaper->escapeObject(mapping->mappedColumnName().value_or(QString()));
        names.append(name);
        // Key columns identify the row an upsert hits, so they are not assigned. With id as key
        // and name beside it, the clause becomes ON DUPLICATE KEY UPDATE `name`=VALUES(`name`).
        if (!mapping->isPrimaryKey())
            assignments.append(QStringLiteral("%1=VALUES(%1)").arg(name));
    }
    const QString head = QStringLiteral("INSERT INTO %1 (%2)").arg(escapedTable, names.join(u','));
    // If every mapped column belongs to the primary key there is nothing to assign, and a plain
    // INSERT is sent even in replace mode.
    const QString upsert = settings().insertMode() == SQLBulkInsertMode::insertOrReplace && !assignments.isEmpty()
                               ? QStringLiteral("\nON DUPLICATE KEY UPDATE ") + assignments.join(QStringLiteral(", "))
                               : QString();
    const auto literal = [&](const QVariant& value, qsizetype column) {
        return columnValueForInsert(value, numericFlags.at(column), nullFlags.at(column), *escaper, binaryFlags.at(column));
    };
    const auto runStatement = [&](const QStringList& tuples, QBError* batchError) {
        const QString statement = head + QStringLiteral(" VALUES\n") + tuples.join(QStringLiteral(",\n")) + upsert + u';';
        QBError runError;
        if (executeStatement(statement, &runError))
            return true;
        // The error carries the full statement, so the failing batch can be identified.
        QBSetError(batchError, makeErrorFromError(runError, statement));
        return false;
    };
    return insertRowsInBatches(nextBatch, progressBlock, mappings.size(), m_batchInsertSize, literal, runStatement, error);
}

// Asks the catalogue for the engine, its transaction support and the trigger count in one query.
// Returns nothing if the query fails or no such table is found; only the first case has an error
// to report.
std::optional<MySQLBulkInsertHelper::TableEngine> MySQLBulkInsertHelper::tableEngine(MorrowDatabaseClient& client,
                                                                                     const QStringList& tablePath,
                                                                                     const MorrowEscapingProtocol& escaper,
                                                                                     QBError* error)
{
    if (tablePath.isEmpty())
        return std::nullopt;
    const QString schema = tablePath.size() >= 2 ? escaper.escapeStringLiteral(tablePath.at(tablePath.size() - 2))
                                                 : QStringLiteral("DATABASE()");
    // The LEFT JOIN keeps the table's row even when its engine is not listed, leaving TRANSACTIONS
    // null. An inner join would make such a table look missing.
    const QString sql =
        QStringLiteral("SELECT t.ENGINE, e.TRANSACTIONS, (SELECT COUNT(*) FROM information_schema.TRIGGERS g "
                       "WHERE g.EVENT_OBJECT_SCHEMA = t.TABLE_SCHEMA AND g.EVENT_OBJECT_TABLE = t.TABLE_NAME) "
                       "FROM information_schema.TABLES t LEFT JOIN information_schema.ENGINES e ON e.ENGINE = t.ENGINE "
                       "WHERE t.TABLE_SCHEMA = %1 AND t.TABLE_NAME = %2")
            .arg(schema, escaper.escapeStringLiteral(tablePath.last()));
    QBError queryError;
    const std::shared_ptr<DatabaseResultSet> rows = client.executeQuery(sql, &queryError);
    if (!rows || !rows->next(&queryError)) {
        QBSetError(error, queryError);
        return std::nullopt;
    }
    TableEngine engine;
    engine.name = rows->stringForColumnIndex(0).value_or(QString());
    // A view or an engine the catalogue does not describe is taken as able to roll back, as before.
    const std::optional<QString> transactions = rows->stringForColumnIndex(1);
    engine.transactional = engine.name.isEmpty() || !transactions
                           || transactions->compare(QStringLiteral("NO"), Qt::CaseInsensitive) != 0;
    engine.hasTriggers = rows->stringForColumnIndex(2).value_or(QStringLiteral("0")) != QStringLiteral("0");
    // Reads the result to its end before the session is given its next statement.
    while (rows->next(nullptr)) {
    }
    return engine;
}

QString MySQLBulkInsertHelper::cannotRollBackWarning(const QString& tableName, const QString& engine)
{
    return QStringLiteral("“%1” uses the %2 engine, which cannot roll back: if the import fails or is cancelled, "
                          "the rows it inserted stay in the table.")
        .arg(tableName, engine);
}

// Used for the wording of messages only, so a failure gives nothing and does not stop the import.
std::optional<qint64> MySQLBulkInsertHelper::rowCount(const QString& escapedTable)
{
    QBError error;
    const std::shared_ptr<DatabaseResultSet> rows =
        client()->executeQuery(QStringLiteral("SELECT COUNT(*) FROM %1").arg(escapedTable), &error);
    if (!rows || !rows->next(&error))
        return std::nullopt;
    bool ok = false;
    const qint64 count = rows->stringForColumnIndex(0).value_or(QString()).toLongLong(&ok);
    while (rows->next(nullptr)) {
    }
    return ok ? std::optional<qint64>(count) : std::nullopt;
}

// Handles engines where a finished INSERT is permanent. Replacing the contents works on a copy, so
// a failure leaves the old rows in place. Appending, or emptying a table that has triggers, writes
// to the table itself and adds to the error how many rows it now holds.
bool MySQLBulkInsertHelper::insertWithoutRollback(const TableEngine& engine, const BatchSource& nextBatch,
                                                  const ProgressBlock& progressBlock, QBError* error)
{
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc()->escaper();
    const QStringList path = settings().targetTable()->tablePath();
    const QString escapedTable = escaper->escapeObjectPath(path);
    const QString name = path.last();
    const std::optional<qint64> before = rowCount(escapedTable);
    const auto withHoldings = [](const QBError& failure, const QString& holdings) {
        return withRowsStayed(failure, holdings);
    };
    // Emptied as a swap: the new rows go to a copy made like the table,
    // which replaces it only once they are all in.
    if (settings().truncateTable() && !engine.hasTriggers) {
        // A table with triggers is not swapped, because CREATE TABLE ... LIKE copies no triggers
        // and the replacement would lack them.
        QStringList stagingPath = path;
        const QString suffix = QStringLiteral("_import_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
        // MySQL limits a table name to 64 characters. The suffix takes 16, eight for "_import_"
        // and eight hex digits, so at most 48 characters of the name are kept; the old table's
        // name also needs four for "_old" and keeps 44. The random digits keep two imports from
        // choosing the same names.
        stagingPath.last() = name.left(64 - suffix.size()) + suffix;
        QStringList oldPath = path;
        oldPath.last() = name.left(64 - suffix.size() - 4) + suffix + QStringLiteral("_old");
        const QString staging = escaper->escapeObjectPath(stagingPath);
        const QString old = escaper->escapeObjectPath(oldPath);
        const QString kept = before ? QStringLiteral("“%1” (%2 cannot roll back) was left as it was, with its %3 row%4.")
                                          .arg(name, engine.name, QString::number(*before),
                                               *before == 1 ? QString() : QStringLiteral("s"))
                                    : QStringLiteral("“%1” (%2 cannot roll back) was left as it was.").arg(name, engine.name);
        QBError runError;
        const QString create = QStringLiteral("CREATE TABLE %1 LIKE %2;").arg(staging, escapedTable);
        if (!executeStatement(create, &runError)) {
            QBSetError(error, withHoldings(makeErrorFromError(runError, create), kept));
            return false;
        }
        // Its own failure is ignored so that the error which caused the clean-up is the one
        // reported.
        const auto dropStaging = [&] { executeStatement(QStringLiteral("DROP TABLE IF EXISTS %1;").arg(staging), nullptr); };
        QBError insertError;
        if (!insertInto(staging, nextBatch, progressBlock, &insertError)) {
            dropStaging();
            QBSetError(error, withHoldings(insertError, kept));
            return false;
        }
        // Both renames are in one statement, so there is no step between them at which the table's
        // name is missing. They apply from left to right: the original has to give up its name
        // before the copy can take it.
        const QString swap = QStringLiteral("RENAME TABLE %1 TO %2, %3 TO %1;").arg(escapedTable, old, staging);
        if (!executeStatement(swap, &runError)) {
            dropStaging();
            QBSetError(error, withHoldings(makeErrorFromError(runError, swap), kept));
            return false;
        }
        // The new rows are already in place by now, so a leftover old table is logged and the
        // import still succeeds.
        if (!executeStatement(QStringLiteral("DROP TABLE %1;").arg(old), &runError))
            QBLog(QStringLiteral("The replaced rows of an import stay in %1: %2").arg(old, runError.localizedDescription()));
        return true;
    }
    QBError runError;
    // Reached with this setting only for a table that has triggers. DELETE fires its delete
    // triggers, which TRUNCATE would not.
    if (settings().truncateTable()) {
        const QString empty = QStringLiteral("DELETE FROM %1;").arg(escapedTable);
        if (!executeStatement(empty, &runError)) {
            QBSetError(error, makeErrorFromError(runError, empty));
            return false;
        }
    }
    QBError insertError;
    if (insertInto(escapedTable, nextBatch, progressBlock, &insertError))
        return true;
    const std::optional<qint64> after = rowCount(escapedTable);
    QString holdings;
    if (!after) {
        holdings = QStringLiteral("“%1” (%2 cannot roll back) keeps the rows inserted before the failure.").arg(name, engine.name);
    } else {
        // With 100 rows before and 130 after, the message says 100 kept and 30 added. After
        // emptying, the earlier count is 0, so all rows present count as added. The lower bound of
        // 0 covers rows deleted by another session meanwhile: 100 before and 90 after gives 90
        // kept and 0 added, not a negative number.
        const qint64 earlier = settings().truncateTable() ? 0 : before.value_or(0);
        const qint64 added = std::max<qint64>(0, *after - earlier);
        const auto rows = [](qint64 count) {
            return QStringLiteral("%1 row%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
        };
        holdings = QStringLiteral("“%1” (%2 cannot roll back) now holds %3: %4 kept from before the import and %5 added "
                                  "by it.")
                       .arg(name, engine.name, rows(*after), rows(*after - added), rows(added));
    }
    QBSetError(error, withHoldings(insertError, holdings));
    return false;
}
