/*
 * Builds a MySQL script from SQLite tables by reading the schema objects for the CREATE text and
 * the rows through the connection pool. The export loop handles one table at a time: DROP and
 * CREATE are put together as text and written first, then the row writer streams INSERT lines into
 * the same file. Building a CREATE may itself query the table, because MySQL wants lengths that
 * SQLite never asked for. The lengths chosen for key columns are carried from the column lines to
 * the PRIMARY KEY and index texts. The target is replaced only by the final commit, so each
 * failure path cancels the temporary file.
 */
#include "Conversion/MySQLExporter.h"

#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include "Escaping/SQLiteEscaper.h"
#include "Schema/SQLiteTable.h"
#include "Schema/SQLiteTableColumn.h"
#include "Schema/SQLiteTableForeignKey.h"
#include "Schema/SQLiteTableIndex.h"
#include "Schema/SQLTableIndexColumn.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/QBCoreConstants.h>

#include <QBuffer>
#include <QHash>
#include <QSet>
#include <QSaveFile>

namespace {

const QString kMySQLLineBreak = QStringLiteral("\r\n");

// Doubling the inner back quotes keeps a name from ending early: a`b becomes `a``b`.
QString backQuoted(const QString& name)
{
    QString inner = name;
    inner.replace(QStringLiteral("`"), QStringLiteral("``"));
    return u'`' + inner + u'`';
}

QString escapedColumns(const QStringList& names)
{
    QStringList escaped;
    for (const QString& name : names)
        escaped.append(backQuoted(name));
    return escaped.join(u',');
}

// SQLite's own texts (double-quoted names) would be strings to MySQL, so a
// foreign key is written again from its parts.
QString foreignKeyText(const SQLiteTableForeignKey& key)
{
    QString text = QStringLiteral("FOREIGN KEY (%1) REFERENCES %2")
                       .arg(escapedColumns(key.localColumns()), backQuoted(key.targetTable()));
    QStringList targets = key.targetColumns();
    // Removes empty target names, so that no empty pair of back quotes is written. When none
    // remain, the parenthesised list is left out as a whole.
    targets.removeAll(QString());
    if (!targets.isEmpty())
        text += QStringLiteral(" (%1)").arg(escapedColumns(targets));
    const QString clauses = key.extraData().trimmed();
    if (!clauses.isEmpty())
        text += u' ' + clauses;
    return text;
}

// The longest key MySQL takes on a character column of four-byte characters.
constexpr qint64 kMySQLLongestKeyCharacters = 768;

// A column that stays TEXT or BLOB in MySQL but is part of a key: its key
// length, by the column's name in lower case.
using MySQLKeyPrefixes = QHash<QString, qint64>;

// The lookup is in lower case because the map is filled that way, so a key that spells a column
// "Code" still finds "code". With a stored length of 768 the result is `Code`(768), without one
// just `Code`.
QString keyColumnText(const QString& name, const MySQLKeyPrefixes& prefixes)
{
    const auto prefix = prefixes.constFind(name.toLower());
    return prefix == prefixes.cend() ? backQuoted(name) : backQuoted(name) + QStringLiteral("(%1)").arg(*prefix);
}

// Key columns by name with their direction; SQLite's collations have no
// MySQL counterpart in an index.
QString indexColumnsText(const SQLiteTableIndex& index, const MySQLKeyPrefixes& prefixes)
{
    QStringList parts;
    for (const auto& column : index.indexColumns()) {
        QString text = keyColumnText(column->name(), prefixes);
        const QString direction = column->sortMode().trimmed().toUpper();
        // Any other sort text, an empty one included, is dropped and leaves the column without a
        // direction.
        if (direction == QStringLiteral("ASC") || direction == QStringLiteral("DESC"))
            text += u' ' + direction;
        parts.append(text);
    }
    return parts.join(QStringLiteral(", "));
}

QString viewComment(const SQLiteTable& table)
{
    QString text = QStringLiteral("-- The view %1 is left out: its SQLite definition is no MySQL statement.\r\n")
                       .arg(SQLEscaper::commentText(backQuoted(table.name())));
    // Each line of the definition gets its own "--", since such a comment ends at the line break
    // and the rest of a longer SELECT would otherwise run as a statement.
    if (const std::optional<QString> select = table.origionalSQLViewStatement()) {
        text += QStringLiteral("-- It reads:\r\n");
        for (const QString& line : select->split(u'\n'))
            text += QStringLiteral("--   %1\r\n").arg(SQLEscaper::commentText(line));
    }
    return text;
}

QBError stoppedError()
{
    return QBError::withDescription(QBApplicationIdentifier, 0, QStringLiteral("The export was stopped."));
}

// The longest value of a character column, at least 256; none when the
// table cannot be read.
std::optional<qint64> measuredLength(const SQLiteTable& table, const SQLiteTableColumn& column,
                                     const MySQLExporter::Dbc& dbc, QBError* error)
{
    // This query runs on SQLite, so it uses the nameForQuery() forms and not the back-quoted MySQL
    // names. LENGTH counts characters for text, which is also the unit of a VARCHAR length.
    const QString query =
        QStringLiteral("SELECT MAX(LENGTH(%1)) FROM %2").arg(column.nameForQuery(), table.nameForQuery());
    QBLog(QStringLiteral("Max query is: %1").arg(query));
    qint64 longest = 0;
    // A local error decides the outcome, because the caller may pass a null error pointer and a
    // failure must still be noticed.
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const auto cursor = client->executeQuery(query, blockError);
            if (!cursor)
                return;
            // The aggregate gives a single row. On an empty table, or one with only NULLs in the
            // column, MAX is NULL and the length stays 0, which the return below lifts to 256.
            while (cursor->next(blockError))
                longest = cursor->numberForColumnIndex(0).toLongLong();
        },
        QStringLiteral("MySQLExporter:createStatementForTable:usingDatabase:"), dbc, &runError);
    if (!runError.isNull()) {
        QBSetError(error, runError);
        return std::nullopt;
    }
    // A longest value of 40 or 255 gives 256, one of 300 gives 300.
    return longest <= 255 ? 256 : longest;
}

} // namespace

// Matches "VARCHAR", "nchar" or "CHARACTER", but not "TEXT" or "CLOB", which the CREATE text
// handles apart.
bool MySQLExporter::isTextAffinity(const QString& type)
{
    return type.contains(QStringLiteral("char"), Qt::CaseInsensitive);
}

QString MySQLExporter::escapeTableName(const QString& name)
{
    return backQuoted(name);
}

QString MySQLExporter::escapeColumnName(const QString& name)
{
    return backQuoted(name);
}

// A null table gives an empty text. The order is that of columns(), which the INSERT lines rely
// on.
QString MySQLExporter::columnCSVForTable(const Table& table)
{
    QStringList names;
    if (table)
        for (const auto& column : table->columns())
            names.append(escapeColumnName(column->name()));
    return names.join(u',');
}

// Only strings need MySQL's own escaping; other values take the form SQLiteEscaper gives them. A
// null QString held in the variant is still a string and becomes '', not NULL.
QString MySQLExporter::literalForValue(const QVariant& value)
{
    if (value.metaType().id() != QMetaType::QString)
        return SQLiteEscaper::prepareObjectForInsertStatement(value);
    // MySQL reads a backslash in a string as an escape: a value ending in
    // one would otherwise swallow its closing quote.
    QString inner = value.toString();
    inner.replace(u'\\', QStringLiteral("\\\\"));
    inner.replace(u'\0', QStringLiteral("\\0"));
    inner.replace(u'\'', QStringLiteral("''"));
    return u'\'' + inner + u'\'';
}

// Collects the key columns first, then writes one line per column, then the keys, and last the
// indexes as statements of their own. A failed measurement gives up the whole statement, so no
// CREATE with a guessed length is returned.
std::optional<QString> MySQLExporter::createStatementForTable(const Table& table, const Dbc& dbc, QBError* error)
{
    if (!table)
        return std::nullopt;
    // MySQL keys no TEXT or BLOB column without a key length, and no
    // column without a type at all.
    QSet<QString> keyed;
    // Names are gathered in lower case from the primary key, the indexes and the foreign keys, as
    // each may spell a column with other capitals than the table does.
    for (const auto& column : table->primaryKeys())
        keyed.insert(column->name().toLower());
    for (const auto& index : table->indexes())
        for (const auto& column : index->indexColumns())
            keyed.insert(column->name().toLower());
    for (const auto& key : table->foreignKeys())
        for (const QString& name : key->localColumns())
            keyed.insert(name.toLower());
    // Filled by the column loop, so the PRIMARY KEY and index texts that read it have to be built
    // after that loop.
    MySQLKeyPrefixes prefixes;
    QStringList lines;
    for (const auto& column : table->columns()) {
        QString line = QStringLiteral("  %1").arg(escapeColumnName(column->name()));
        const QString type = column->dataType();
        const bool isKey = keyed.contains(column->name().toLower());
        const bool unsized = column->dataTypeLength().isEmpty();
        const bool longText = type.isEmpty() || type.contains(QStringLiteral("text"), Qt::CaseInsensitive)
                              || type.contains(QStringLiteral("clob"), Qt::CaseInsensitive);
        const bool binary = type.contains(QStringLiteral("blob"), Qt::CaseInsensitive);
        // A key column of type TEXT, or of no type, whose longest value has 40 characters becomes
        // VARCHAR(256), and with 700 it becomes VARCHAR(700). With 5000 it stays TEXT and its keys
        // name it with the length 768. A BLOB always stays a BLOB, whatever was measured.
        if (isKey && unsized && (longText || binary)) {
            const auto length = measuredLength(*table, *column, dbc, error);
            if (!length)
                return std::nullopt;
            if (*length <= kMySQLLongestKeyCharacters && !binary) {
                line += QStringLiteral(" VARCHAR(%1)").arg(*length);
            } else {
                line += binary ? QStringLiteral(" BLOB") : QStringLiteral(" TEXT");
                // The key length of a BLOB counts bytes, that of a TEXT characters: 768 characters
                // of four bytes are the same 3072 bytes.
                prefixes.insert(column->name().toLower(), binary ? 3072 : kMySQLLongestKeyCharacters);
            }
        } else if (type.isEmpty()) {
            line += QStringLiteral(" TEXT");
        } else {
            line += QStringLiteral(" %1").arg(type);
            // A declared length is copied as it stands. Without one, a type such as VARCHAR has to
            // be measured, since MySQL does not accept it bare.
            if (!unsized) {
                line += QStringLiteral("(%1)").arg(column->dataTypeLength());
            } else if (isTextAffinity(type)) {
                const auto length = measuredLength(*table, *column, dbc, error);
                if (!length)
                    return std::nullopt;
                line += QStringLiteral("(%1)").arg(*length);
            }
        }
        if (!column->allowsNulls())
            line += QStringLiteral(" NOT NULL");
        if (column->autoIncrement())
            line += QStringLiteral(" AUTO_INCREMENT");
        lines.append(line);
    }
    QString text = QStringLiteral("CREATE TABLE %1 (\r\n").arg(escapeTableName(table->name()));
    text += lines.join(QStringLiteral(",\r\n"));
    if (!table->primaryKeys().isEmpty()) {
        QStringList keys;
        for (const auto& column : table->primaryKeys())
            keys.append(keyColumnText(column->name(), prefixes));
        text += QStringLiteral(",\r\n  PRIMARY KEY (%1)").arg(keys.join(u','));
    }
    if (!table->foreignKeys().isEmpty()) {
        QStringList keys;
        for (const auto& key : table->foreignKeys())
            keys.append(foreignKeyText(*key));
        text += QStringLiteral(",\r\n  %1").arg(keys.join(u','));
    }
    // Each index statement below starts with its own line break, and the return adds the last one,
    // so the text ends with a finished line with or without indexes.
    text += QStringLiteral("\r\n);\r\n");
    for (const auto& index : table->indexes())
        text += QStringLiteral("\r\nCREATE %1INDEX %2 ON %3 (%4);")
                    .arg(index->unique() ? QStringLiteral("UNIQUE ") : QString(), escapeColumnName(index->indexName()),
                         escapeTableName(table->name()), indexColumnsText(*index, prefixes));
    return text + kMySQLLineBreak;
}

// Collects the output of writeInsertsForTable() in memory, so the whole table is held at once. On
// failure the rows gathered so far are dropped; a table without rows gives an empty text and not
// nullopt.
std::optional<QString> MySQLExporter::createInsertsForTable(const Table& table, const Dbc& dbc, QBError* error)
{
    if (!table)
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!writeInsertsForTable(table, dbc, buffer, error))
        return std::nullopt;
    return QString::fromUtf8(bytes);
}

// Streams the rows in blocks. On failure, blocks already flushed stay in the device, so the caller
// has to discard its output, as exportTables() does by cancelling the file.
bool MySQLExporter::writeInsertsForTable(const Table& table, const Dbc& dbc, QIODevice& out, QBError* error)
{
    if (!table)
        return false;
    // Built once, as it is the same for each row. Values are matched to these names by position,
    // so columns() must have the order in which SELECT * returns them.
    const QString prefix =
        QStringLiteral("INSERT INTO %1 (%2)").arg(escapeTableName(table->name()), columnCSVForTable(table));
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const auto cursor =
                client->executeQuery(QStringLiteral("SELECT * FROM %1").arg(table->nameForQuery()), blockError);
            if (!cursor)
                return;
            QByteArray pending;
            // Clears the block even when the write falls short, and reports the device's own error
            // text in that case.
            const auto flush = [&] {
                const bool written = out.write(pending) == pending.size();
                pending.clear();
                if (!written)
                    QBSetError(blockError, QBError::withDescription(QBApplicationIdentifier, 0, out.errorString()));
                return written;
            };
            bool first = true;
            while (cursor->next(blockError)) {
                QStringList values;
                for (quint64 i = 0; i < cursor->columnCount(); ++i)
                    values.append(literalForValue(cursor->objectForColumnIndex(i)));
                // The break goes before each row but the first, so the last line is left open.
                // exportTables() closes it with the break that starts the next table's text or the
                // closing SET lines.
                if (!first)
                    pending.append("\r\n");
                first = false;
                pending.append(QStringLiteral("%1 VALUES (%2);").arg(prefix, values.join(u',')).toUtf8());
                // Writes out once the block reaches 1 MiB (1,048,576 bytes), which bounds the
                // memory to about that plus one row.
                if (pending.size() >= (1 << 20) && !flush())
                    return;
            }
            // The loop also ends when reading fails; the remaining rows are then not written.
            if (blockError->isNull())
                flush();
        },
        QStringLiteral("MySQLExporter:createInsertsForTable:usingDatabase:"), dbc, &runError);
    if (!runError.isNull()) {
        QBSetError(error, runError);
        return false;
    }
    return true;
}

bool MySQLExporter::exportTables(const QList<Table>& tables, const QUrl& url, bool includeDrop, bool includeCreate,
                                 bool includeInsert, const Dbc& dbc, QBError* error, const ProgressBlock& progress)
{
    QSaveFile file(url.toLocalFile());
    // For failures of the file itself: takes the reason from the file before cancelling it.
    // Failures that already set an error go through abandon() instead, which leaves that error
    // alone.
    const auto failed = [&] {
        const QString reason = file.errorString();
        QBLog(QStringLiteral("Unable to open file for export. Error: %1").arg(reason));
        QBSetError(error, QBError::withDescription(QBApplicationIdentifier, 0, reason));
        file.cancelWriting();
        return false;
    };
    if (url.toLocalFile().isEmpty() || !file.open(QIODevice::WriteOnly))
        return failed();
    // Anything but a complete script leaves the target as it was.
    const auto abandon = [&] {
        file.cancelWriting();
        return false;
    };
    // A short write counts as a failure. The comparison is in UTF-8 bytes, not in characters of
    // the text.
    const auto write = [&](const QString& text) {
        const QByteArray bytes = text.toUtf8();
        return file.write(bytes) == bytes.size();
    };
    bool stop = false;
    bool firstTable = true;
    // Tables come in name order, and their keys may point to later ones.
    const bool switchesKeyChecks = !tables.isEmpty() && (includeCreate || includeInsert);
    // The strings are written with backslash escapes: the script sets the
    // mode it is written for, whatever the loading session's (a server's
    // NO_BACKSLASH_ESCAPES would double every backslash), as the engine's
    // own dump does.
    if (switchesKeyChecks
        && !write(QStringLiteral("SET @OLD_FOREIGN_KEY_CHECKS=@@FOREIGN_KEY_CHECKS, FOREIGN_KEY_CHECKS=0;\r\n"
                                 "SET @OLD_SQL_MODE=@@SQL_MODE, SQL_MODE='NO_AUTO_VALUE_ON_ZERO';\r\n\r\n")))
        return failed();
    for (qsizetype i = 0; i < tables.size(); ++i) {
        const Table& table = tables.at(i);
        if (!table)
            continue;
        if (progress) {
            // With four tables the fractions are 0, 0.25, 0.5 and 0.75. The stop flag is looked at
            // only here, so a stop takes effect between tables and not in the middle of one.
            progress(double(i) / double(tables.size()), table->name(), &stop);
            if (stop) {
                QBSetError(error, stoppedError());
                return abandon();
            }
        }
        // Ends the open last INSERT line of the table before; the first table has nothing to end.
        QString text = firstTable ? QString() : kMySQLLineBreak;
        firstTable = false;
        if (table->isView()) {
            // SQLite's SELECT is no MySQL one, and its columns and rows are no table.
            if (!write(text + viewComment(*table)))
                return failed();
            continue;
        }
        if (includeDrop)
            text += QStringLiteral("DROP TABLE IF EXISTS %1;\r\n").arg(escapeTableName(table->name()));
        if (includeCreate) {
            const auto create = createStatementForTable(table, dbc, error);
            if (!create)
                return abandon();
            text += *create;
        }
        // Must come before the rows, which writeInsertsForTable() sends straight to the same file.
        if (!write(text))
            return failed();
        if (includeInsert) {
            // Kept apart from the caller's error until it is known which side failed: a file error
            // is reported and logged by failed(), a read error is passed on as it came.
            QBError insertError;
            if (!writeInsertsForTable(table, dbc, file, &insertError)) {
                if (file.error() != QFileDevice::NoError)
                    return failed();
                QBSetError(error, insertError);
                return abandon();
            }
        }
    }
    // Uses the same condition as the opening lines, so the settings are restored only when they
    // were saved. The leading break ends the last INSERT line.
    if (switchesKeyChecks
        && !write(QStringLiteral("\r\nSET SQL_MODE=@OLD_SQL_MODE;\r\nSET FOREIGN_KEY_CHECKS=@OLD_FOREIGN_KEY_CHECKS;\r\n")))
        return failed();
    // Only here does the new script take the target's place. The 1.0 is reported after that, and a
    // stop asked for in that last call has no effect.
    if (!file.commit())
        return failed();
    if (progress)
        progress(1.0, QString(), &stop);
    return true;
}
