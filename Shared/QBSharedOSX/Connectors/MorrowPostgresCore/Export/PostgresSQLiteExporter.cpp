/*
 * Copies the tables of a PostgreSQL database, with their rows, into a newly created SQLite file.
 * exportWithProgressBlock drives the run: it opens the file, loads the table list, counts the rows
 * for the progress figures, then hands the tables one by one to exportTable and closes the file.
 * They share one SQLite handle, which has to be open before exportTable is called, and the list of
 * columns that ended up as text. Much of the code keeps values exact: sqliteDeclaredType picks a
 * column type whose affinity leaves values alone, and numericBinding decides for each decimal
 * whether SQLite can hold it as a number. Reads from the server run inside sqliteReadWholeTables,
 * which wraps them in a read-only transaction.
 */
#include "Export/PostgresSQLiteExporter.h"

#include "Export/PostgresDataStrutures.h"
#include "Scripts/PostgresScriptSupport.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Concurrency/QBPowerManagementHelper.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Platform/QBNull.h>

#include <QFile>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <sqlite3.h>

namespace {

// PostgreSQL's built-in types have the same oid on every server, so this one and the boolean's
// below can be compared with a result's column types without a catalogue lookup.
constexpr qint64 byteaTypeId = 17;

QBError plainError(const QString& message)
{
    return QBError::withDescription(QString(), 0, message);
}

// Holds the machine awake for as long as it lives.
class PowerHold {
public:
    PowerHold() { QBPowerManagementHelper::sharedInstance().increase(); }
    ~PowerHold() { QBPowerManagementHelper::sharedInstance().decrease(); }
    // Every increase needs exactly one decrease; a copy would run the destructor twice for one
    // constructor.
    PowerHold(const PowerHold&) = delete;
    PowerHold& operator=(const PowerHold&) = delete;
};

constexpr qint64 booleanTypeId = 16;

// SQLite's affinity of a declared type, by its own rules.
enum class Affinity { Integer, Text, Blob, Real, Numeric };

Affinity sqliteAffinity(const QString& declared)
{
    // SQLite looks for these words anywhere in the name, whatever the case, and the first match
    // wins, so the order of the tests is part of the rule. "point" contains INT and is therefore
    // Integer, and "interval" is too.
    const QString type = declared.toUpper();
    if (type.contains(QLatin1String("INT")))
        return Affinity::Integer;
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) || type.contains(QLatin1String("TEXT")))
        return Affinity::Text;
    if (type.contains(QLatin1String("BLOB")) || type.isEmpty())
        return Affinity::Blob;
    if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) || type.contains(QLatin1String("DOUB")))
        return Affinity::Real;
    return Affinity::Numeric;
}

// A decimal's value as sign, significant digits and exponent ("-5e-1" for
// -0.50), so that two spellings of one value compare equal; empty for what
// is no plain decimal (NaN, Infinity).
QString sqliteDecimalKey(const QString& text)
{
    QString mantissa = text.trimmed();
    qint64 exponent = 0;
    // The exponent is split off first, so that the digit check further down sees the mantissa
    // alone. "1e+19" leaves "1" with exponent 19.
    const qsizetype e = mantissa.indexOf(u'e', 0, Qt::CaseInsensitive);
    if (e >= 0) {
        bool ok = false;
        exponent = mantissa.mid(e + 1).toLongLong(&ok);
        if (!ok)
            return QString();
        mantissa.truncate(e);
    }
    QString sign;
    if (mantissa.startsWith(u'-') || mantissa.startsWith(u'+')) {
        if (mantissa.startsWith(u'-'))
            sign = QStringLiteral("-");
        mantissa.remove(0, 1);
    }
    const qsizetype point = mantissa.indexOf(u'.');
    if (point >= 0) {
        // Dropping the point multiplies the mantissa by ten for each decimal place, and the
        // exponent makes up for it: "0.50" becomes "050" with exponent -2. The zeros trimmed below
        // then turn it into "5" with exponent -1.
        exponent -= mantissa.size() - point - 1;
        mantissa.remove(point, 1);
    }
    if (mantissa.isEmpty() || !std::all_of(mantissa.cbegin(), mantissa.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return QString();
    qsizetype first = 0;
    while (first < mantissa.size() && mantissa.at(first) == u'0')
        ++first;
    mantissa.remove(0, first);
    // Every spelling of zero, "-0.00" and "0e5" included, gets the key "0", with neither sign nor
    // exponent. numericBinding tests for exactly this text.
    if (mantissa.isEmpty())
        return QStringLiteral("0");
    while (mantissa.endsWith(u'0')) {
        mantissa.chop(1);
        ++exponent;
    }
    return sign + mantissa + u'e' + QString::number(exponent);
}

// Runs read on the client with row security off, as the object export and
// the dump tool read: a table whose policies would hide rows from the role
// is refused by the server, in its own words, rather than copied in part.
// In a read-only transaction of its own, so the pooled session goes back
// as it came.
void sqliteReadWholeTables(MorrowDatabaseClient& client, QBError* error, const std::function<void()>& read)
{
    // The error pointer must not be null, since it is read at the end to choose between COMMIT and
    // ROLLBACK. When BEGIN fails, the read is not run and there is no transaction to end.
    if (!client.executeNonQuery(QStringLiteral("BEGIN READ ONLY"), error))
        return;
    // The third argument of set_config limits the change to this transaction, which is why it has
    // to follow BEGIN. Selecting from pg_settings makes a server without this setting return no
    // row, where a plain SET would fail.
    if (client.executeNonQuery(QStringLiteral("SELECT pg_catalog.set_config(name, 'off', true) FROM pg_catalog.pg_settings "
                                              "WHERE name = 'row_security'"),
                               error))
        read();
    // The callback has to put server errors into this same error for the ROLLBACK to be chosen. A
    // failure on the SQLite side is held elsewhere by exportTable and still ends in COMMIT, which
    // makes no difference to a read-only transaction. The result of this statement is not
    // reported.
    client.executeNonQuery(error->isNull() ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"), nullptr);
}

} // namespace

// Tries the exact forms in order: a 64-bit integer, then a double, then text. 3.00 gives Integer
// 3, 123.45 gives Real, and 0.1234567890123456789 gives Text because a double would lose digits.
// The integer is written only when the answer is Integer, and the pointer may be null.
PostgresSQLiteExporter::NumericBinding PostgresSQLiteExporter::numericBinding(const QString& decimalText, qint64* integer)
{
    const QString key = sqliteDecimalKey(decimalText);
    if (key.isEmpty())
        return NumericBinding::Text;
    // A whole number (3.0000000000 too) that 64 bits hold.
    const qsizetype e = key.lastIndexOf(u'e');
    // A key is digits, "e" and an exponent with no trailing zeros in the digits, so a negative
    // exponent means a fractional part. Only "0" has no "e".
    const qint64 exponent = e < 0 ? 0 : key.mid(e + 1).toLongLong();
    // A signed 64-bit number has at most 19 digits, so a larger exponent cannot fit; the bound
    // also keeps the string of zeros built below short. For 1200 the key is "12e2", and the digits
    // become "12" plus "00". 1e19 passes this test but overflows toLongLong, and goes on to be
    // tried as a double.
    if (key == QStringLiteral("0") || (exponent >= 0 && exponent <= 19)) {
        bool fits = false;
        const QString digits = key.left(e) + QString(qsizetype(exponent), u'0');
        const qint64 whole = key == QStringLiteral("0") ? 0 : digits.toLongLong(&fits);
        if (fits || key == QStringLiteral("0")) {
            if (integer)
                *integer = whole;
            return NumericBinding::Integer;
        }
    }
    bool ok = false;
    // The double counts as exact only if its 15-digit text has the same key as the original.
    // 12345678901234567890 comes back as 1.23456789012346e+19, whose key differs, so it stays
    // text.
    const double value = decimalText.trimmed().toDouble(&ok);
    // SQLite gives a real back with 15 significant digits.
    if (ok && std::isfinite(value) && sqliteDecimalKey(QString::number(value, 'g', 15)) == key)
        return NumericBinding::Real;
    return NumericBinding::Text;
}

QString PostgresSQLiteExporter::limitations()
{
    return QStringLiteral("The SQLite file holds every table with its columns, NOT NULL, primary keys and rows. It leaves out "
                          "foreign keys, unique and check constraints, indexes, defaults, sequences, views, functions, "
                          "triggers and comments. A numeric column holding a value wider than SQLite's numbers keep (over "
                          "15 digits) holds all its values as text, which compare and sort as text, not as numbers: the "
                          "export names each such column when it is done. Times with a time zone are written in UTC. Large "
                          "objects are not in the file: a column of type oid keeps each object's number, not its bytes.");
}

QString PostgresSQLiteExporter::textColumnsNotice(const QStringList& columns)
{
    if (columns.isEmpty())
        return QString();
    // The columns go in with a single arg call on the finished text, so percent signs in a column
    // name are not taken for place markers.
    return QStringLiteral("These numeric columns hold values wider than SQLite's numbers keep, so the file holds all their "
                          "values as text: %1. In SQLite they compare and sort as text, not as numbers (v > 1000 and max(v) "
                          "do not answer as on the server); CAST them to REAL where rounding to 15 digits is acceptable.")
        .arg(columns.join(QStringLiteral(", ")));
}

QString PostgresSQLiteExporter::sqliteDeclaredType(const PostgresColumn& column)
{
    // The server's type name stays where SQLite keeps its values as they are
    // sent; elsewhere (a numeric of 30 digits, a bit string, a text domain
    // named like a number type) SQLite would turn them into numbers.
    const Affinity affinity = sqliteAffinity(column.dataType);
    const QString& kind = column.valueKind;
    // A boolean column keeps its own name: "boolean" matches none of SQLite's words and so has
    // Numeric affinity, which leaves the bound 1 and 0 as integers. Under Text affinity they would
    // be stored as strings.
    if (kind == QLatin1String("integer") || kind == QLatin1String("boolean"))
        return affinity == Affinity::Integer || affinity == Affinity::Numeric ? column.dataType : QStringLiteral("integer");
    if (kind == QLatin1String("real"))
        return affinity == Affinity::Real ? column.dataType : QStringLiteral("real");
    if (kind == QLatin1String("numeric"))
        return affinity == Affinity::Numeric || affinity == Affinity::Integer || affinity == Affinity::Real
                   ? column.dataType
                   : QStringLiteral("numeric");
    // Such a column may hold numbers and texts side by side, and exportTable may later turn its
    // numbers into text. Only Blob affinity leaves both alone; a numeric one would change
    // number-like text back into a number.
    if (kind == QLatin1String("wide numeric")) {
        // The server's name with a word that takes SQLite's affinity away.
        QString blob = column.dataType;
        const qsizetype open = blob.indexOf(u'(');
        // The word goes before the length, so "numeric(30,10)" becomes "numeric blob(30,10)". If
        // the name also holds a word that SQLite tests earlier, such as INT, the affinity would
        // still not be Blob, and the plain "blob" is used.
        blob.insert(open < 0 ? blob.size() : open, QStringLiteral(" blob"));
        return sqliteAffinity(blob) == Affinity::Blob ? blob : QStringLiteral("blob");
    }
    // No affinity changes a blob.
    if (kind.isEmpty() || kind == QLatin1String("bytes") || affinity == Affinity::Text)
        return column.dataType;
    // What remains arrives as text under a type name that SQLite would not treat as text. In a
    // "bit(4)" column, which has Numeric affinity, the value 0101 would be stored as the number
    // 101.
    return QStringLiteral("text");
}

PostgresSQLiteExporter::PostgresSQLiteExporter(QString targetPath, std::shared_ptr<MorrowDBC> dbc)
    : m_targetPath(std::move(targetPath)), m_dbc(std::move(dbc))
{
}

PostgresSQLiteExporter::~PostgresSQLiteExporter()
{
    closeDatabase();
}

// Can be called repeatedly, because the handle is cleared: the export closes the file itself and
// the destructor calls this again. Closing rolls back a transaction still open, which is how the
// rows of a failed table are dropped. SQLite refuses to close while prepared statements remain, so
// exportTable finalizes its own on each way out.
void PostgresSQLiteExporter::closeDatabase()
{
    if (m_sqliteHandle)
        sqlite3_close(m_sqliteHandle);
    m_sqliteHandle = nullptr;
}

// SQLite keeps only the message of the latest call on the handle, so this has to be called right
// after the failure and before closeDatabase.
QBError PostgresSQLiteExporter::sqliteError() const
{
    return plainError(QString::fromUtf8(sqlite3_errmsg(m_sqliteHandle)));
}

// Doubles the quotes inside the name, as SQL asks: a"b becomes "a""b".
QString PostgresSQLiteExporter::quoteSQLiteName(const QString& name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// Deletes whatever file is at the target path, so a run starts from an empty database and no
// CREATE TABLE meets a table of an earlier run. On failure the handle is closed again before
// returning.
std::optional<QBError> PostgresSQLiteExporter::prepareDatabase()
{
    QFile existing(m_targetPath);
    if (existing.exists() && !existing.remove())
        return plainError(existing.errorString());
    const QByteArray path = m_targetPath.toUtf8();
    if (sqlite3_open_v2(path.constData(), &m_sqliteHandle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
            != SQLITE_OK
        || !m_sqliteHandle) {
        // SQLite usually hands back a handle even when opening fails, and that handle has to be
        // closed too.
        closeDatabase();
        return plainError(QStringLiteral("Error creating sqlite file."));
    }
    // Both settings trade durability for speed: the rollback journal stays in memory and writes
    // are not flushed to disk. A crash during the export can leave an unusable file, which the
    // next run replaces.
    for (const char* pragma : {"PRAGMA journal_mode = MEMORY", "PRAGMA synchronous = OFF"}) {
        if (sqlite3_exec(m_sqliteHandle, pragma, nullptr, nullptr, nullptr) != SQLITE_OK) {
            const QBError error = sqliteError();
            closeDatabase();
            return error;
        }
    }
    return std::nullopt;
}

// Gives the total that progress is measured against, counted with the same ONLY rule as the SELECT
// in exportTable, so that both speak of the same rows. On an error the sum so far is returned
// along with it.
quint64 PostgresSQLiteExporter::calculateRowCounts(const QList<PostgresSchemaAndTable>& tables, QBError* error)
{
    const std::shared_ptr<MorrowEscapingProtocol> escaper = PostgresScript::escaper(m_dbc);
    quint64 total = 0;
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // Reset inside the block, so that the sum starts from zero whenever the block is run.
            total = 0;
            sqliteReadWholeTables(*client, blockError, [&] {
                for (const PostgresSchemaAndTable& table : tables) {
                    QBError countError;
                    const auto rows = PostgresScript::run(
                        *client,
                        QStringLiteral("SELECT COUNT(*) FROM %1%2.%3")
                            .arg(table.partitioned ? QString() : QStringLiteral("ONLY "), escaper->escapeObject(table.schemaName),
                                 escaper->escapeObject(table.tableName)),
                        &countError);
                    while (rows && rows->next(&countError))
                        total += rows->numberForColumnIndex(0).toULongLong();
                    if (!countError.isNull()) {
                        QBSetError(blockError, countError);
                        // After a failed statement PostgreSQL refuses further ones until the
                        // transaction ends, so counting the remaining tables would only produce
                        // more errors.
                        break;
                    }
                }
            });
        },
        QStringLiteral("PostgresSQLiteExporter:calculateRowCounts"), m_dbc, &runError);
    QBSetError(error, runError);
    return total;
}

// The columns are written in the order of table.columns, and the INSERT in exportTable relies on
// that order because it names no columns. The key is a clause of its own after the columns, since
// a key of several columns cannot be declared on one of them.
QString PostgresSQLiteExporter::sqliteCreateTable(const PostgresSchemaAndTable& table, const QString& tableName)
{
    QStringList lines;
    QStringList keys;
    for (const PostgresColumn& column : table.columns) {
        lines.append(QStringLiteral("\t%1 %2%3")
                         .arg(quoteSQLiteName(column.columnName), sqliteDeclaredType(column),
                              column.isNullable ? QString() : QStringLiteral(" NOT NULL")));
        if (column.isPrimaryKey)
            keys.append(quoteSQLiteName(column.columnName));
    }
    QString body = lines.join(QStringLiteral(",\r\n"));
    if (!keys.isEmpty())
        body += QStringLiteral(",\r\n\tPRIMARY KEY(%1)").arg(keys.join(QStringLiteral(", ")));
    return QStringLiteral("CREATE TABLE %1\r\n(\r\n%2").arg(quoteSQLiteName(tableName), body) + QStringLiteral("\r\n);");
}

// Creates the table, streams the server's rows into a prepared INSERT, then turns columns of mixed
// numbers and texts into text throughout. Returns false with the error set on failure, and may
// then leave its transaction open. The caller therefore has to stop and close the database; a
// further BEGIN on the same handle would be refused.
bool PostgresSQLiteExporter::exportTable(const PostgresSchemaAndTable& table, bool includeSchema, QBError* error,
                                         const RowBlock& progressBlock)
{
    const QString tableName =
        includeSchema ? QStringLiteral("%1_%2").arg(table.schemaName, table.tableName) : table.tableName;
    const QByteArray create = sqliteCreateTable(table, tableName).toUtf8();
    if (sqlite3_exec(m_sqliteHandle, create.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        QBSetError(error, sqliteError());
        return false;
    }
    const std::shared_ptr<MorrowEscapingProtocol> escaper = PostgresScript::escaper(m_dbc);
    QStringList names;
    QStringList placeholders;
    for (const PostgresColumn& column : table.columns) {
        // For timestamptz the fraction is trimmed in two steps: "03:04:10.500000" becomes
        // "03:04:10.5", and "03:04:10.000000" first becomes "03:04:10." and then "03:04:10". The
        // point stops the first trim from eating into the seconds.
        const QString name = escaper->escapeObject(column.columnName);
        // In UTC with a Z, which SQLite's date functions read; the server's
        // text for infinity and years before 1.
        if (column.valueKind == QLatin1String("timestamptz"))
            names.append(QStringLiteral("CASE WHEN pg_catalog.isfinite(%1) AND %1 >= '0001-01-01 00:00:00+00'::pg_catalog.timestamptz "
                                        "THEN pg_catalog.rtrim(pg_catalog.rtrim(pg_catalog.to_char(%1 AT TIME ZONE 'UTC', "
                                        "'YYYY-MM-DD HH24:MI:SS.US'), '0'), '.') || 'Z' ELSE %1::pg_catalog.text END")
                             .arg(name));
        else
            names.append(name);
        placeholders.append(QStringLiteral("?%1").arg(placeholders.size() + 1));
    }
    // A table's own rows: those of the tables inheriting from it are theirs.
    // A partitioned table is read whole, its partitions being no tables of the file.
    const QString select = QStringLiteral("SELECT %1 FROM %2%3.%4")
                               .arg(names.join(QStringLiteral(", ")), table.partitioned ? QString() : QStringLiteral("ONLY "),
                                    escaper->escapeObject(table.schemaName), escaper->escapeObject(table.tableName));
    const PowerHold awake;
    // One transaction for all of the table's rows, as a commit for each row would be far slower.
    // The CREATE TABLE above is outside it, so a table that fails later stays in the file without
    // rows.
    if (sqlite3_exec(m_sqliteHandle, "BEGIN TRANSACTION", nullptr, nullptr, nullptr) != SQLITE_OK) {
        QBSetError(error, sqliteError());
        return false;
    }
    const QByteArray insert = QStringLiteral("INSERT INTO %1 VALUES (%2)")
                                  .arg(quoteSQLiteName(tableName), placeholders.join(QStringLiteral(", ")))
                                  .toUtf8();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_sqliteHandle, insert.constData(), -1, &statement, nullptr) != SQLITE_OK) {
        QBSetError(error, sqliteError());
        return false;
    }
    QBError rowError;
    QBError queryError;
    // Per column: a numeric value went in as text, and one as a number. A
    // column of both is made all text once its rows are in: SQLite would
    // compare its numbers with one another and put every text above them.
    std::vector<char> textBound(size_t(table.columns.size()), 0);
    std::vector<char> numberBound(size_t(table.columns.size()), 0);
    // A column that may be made all text keeps, beside the file's table, the
    // server's text of each value it took as a number where SQLite's own
    // text of that number differs (100.50 is 100.5 to SQLite, 0.0000001
    // 1.0e-07), so the text column holds every value as the server wrote it.
    const bool keepsTexts = std::any_of(table.columns.cbegin(), table.columns.cend(), [](const PostgresColumn& column) {
        return column.valueKind == QLatin1String("wide numeric");
    });
    sqlite3_stmt* keepText = nullptr;
    // Runs on every return from here on. Finalizing a null statement does nothing, so tables
    // without a wide column need no special case.
    const auto finalizeKeepText = qScopeGuard([&] { sqlite3_finalize(keepText); });
    // The temporary table is kept for the whole connection and reused by later tables. It has to
    // be emptied each time, because column numbers and rowids repeat from one table to the next
    // and old texts would be matched to the wrong values.
    if (keepsTexts
        && (sqlite3_exec(m_sqliteHandle,
                         "CREATE TEMP TABLE IF NOT EXISTS morrow_numeric_text (col INTEGER, rid INTEGER, value TEXT, "
                         "PRIMARY KEY (col, rid)) WITHOUT ROWID; DELETE FROM temp.morrow_numeric_text",
                         nullptr, nullptr, nullptr)
                != SQLITE_OK
            || sqlite3_prepare_v2(m_sqliteHandle, "INSERT INTO temp.morrow_numeric_text VALUES (?1, ?2, ?3)", -1, &keepText,
                                  nullptr)
                   != SQLITE_OK)) {
        QBSetError(error, sqliteError());
        sqlite3_finalize(statement);
        return false;
    }
    // The texts of the row being bound, kept once it is in (by its rowid).
    QList<QPair<int, QByteArray>> rowTexts;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            sqliteReadWholeTables(*client, blockError, [&] {
                const auto rows = PostgresScript::run(*client, select, blockError);
                if (!rows)
                    return;
                const QVariantList types = rows->columnTypes();
                const int columnCount = int(table.columns.size());
                QByteArray text;
                while (rows->next(blockError)) {
                    bool bound = true;
                    for (int column = 0; column < columnCount && bound; ++column) {
                        const QVariant value = rows->objectForColumnIndex(quint64(column));
                        const int parameter = column + 1;
                        int result = SQLITE_OK;
                        // The order of these tests matters: nulls come first because the others
                        // read the value, and the column type is checked for booleans and bytea
                        // before the plain text case, which would otherwise take values that
                        // arrive as strings.
                        if (!value.isValid() || isQBNull(value)) {
                            result = sqlite3_bind_null(statement, parameter);
                        } else if (types.value(column).toLongLong() == booleanTypeId) {
                            // SQLite keeps truth as 1 and 0.
                            const QString truth = value.toString();
                            const bool isTrue = value.metaType().id() == QMetaType::Bool
                                                    ? value.toBool()
                                                    : truth.compare(QLatin1String("t"), Qt::CaseInsensitive) == 0
                                                          || truth.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
                            result = sqlite3_bind_int64(statement, parameter, isTrue ? 1 : 0);
                        } else if (value.metaType().id() == QMetaType::LongLong) {
                            result = sqlite3_bind_int64(statement, parameter, value.toLongLong());
                        } else if (value.metaType() == QMetaType::fromType<QBDecimal>()) {
                            // A number where SQLite keeps every digit of it, so it compares
                            // and sorts as one; the decimal text where it would not.
                            const QString decimal = QBVariant::numberText(value).value_or(QString());
                            const bool wide = table.columns.at(column).valueKind == QLatin1String("wide numeric");
                            qint64 whole = 0;
                            switch (numericBinding(decimal, &whole)) {
                            case NumericBinding::Integer:
                                numberBound[size_t(column)] = 1;
                                result = sqlite3_bind_int64(statement, parameter, whole);
                                // The text is kept only where it differs from SQLite's own: for
                                // 3.00 it is, since the integer would read "3", and for 3 it is
                                // not. Reals in a wide column are kept in each case below, without
                                // comparing.
                                if (wide && decimal != QString::number(whole))
                                    rowTexts.append({column, decimal.toUtf8()});
                                break;
                            case NumericBinding::Real:
                                numberBound[size_t(column)] = 1;
                                result = sqlite3_bind_double(statement, parameter, decimal.trimmed().toDouble());
                                if (wide)
                                    rowTexts.append({column, decimal.toUtf8()});
                                break;
                            case NumericBinding::Text:
                                textBound[size_t(column)] = 1;
                                text = decimal.toUtf8();
                                // SQLITE_TRANSIENT makes SQLite copy the bytes at once; the buffer
                                // is reused by the next text column before the row is inserted.
                                result = sqlite3_bind_text(statement, parameter, text.constData(), int(text.size()),
                                                           SQLITE_TRANSIENT);
                                break;
                            }
                        } else if (types.value(column).toLongLong() == byteaTypeId
                                   && value.toString().startsWith(QLatin1String("\\x"))) {
                            // bytea arrives as its hex text: the file gets the bytes.
                            const QByteArray bytes = QByteArray::fromHex(value.toString().mid(2).toLatin1());
                            result = sqlite3_bind_blob64(statement, parameter, bytes.constData(), sqlite3_uint64(bytes.size()),
                                                         SQLITE_TRANSIENT);
                        } else if (value.metaType().id() == QMetaType::Double) {
                            result = sqlite3_bind_double(statement, parameter, value.toDouble());
                        } else if (value.metaType().id() == QMetaType::QString) {
                            text = value.toString().toUtf8();
                            result = sqlite3_bind_text(statement, parameter, text.constData(), int(text.size()),
                                                       SQLITE_TRANSIENT);
                        } else {
                            QBLog(QStringLiteral("Unknown"));
                        }
                        if (result != SQLITE_OK) {
                            rowError = sqliteError();
                            bound = false;
                        }
                    }
                    if (sqlite3_step(statement) != SQLITE_DONE) {
                        rowError = sqliteError();
                        break;
                    }
                    if (!rowTexts.isEmpty()) {
                        // The rowid ties the kept texts to the row just inserted, and is read once
                        // for all of them. The CREATE TABLE above never asks for WITHOUT ROWID, so
                        // each row has one.
                        const sqlite3_int64 rowid = sqlite3_last_insert_rowid(m_sqliteHandle);
                        for (const auto& [column, kept] : std::as_const(rowTexts)) {
                            sqlite3_bind_int(keepText, 1, column);
                            sqlite3_bind_int64(keepText, 2, rowid);
                            // Bound without a copy: the bytes belong to rowTexts, which is cleared
                            // only after the statement has been stepped and reset.
                            sqlite3_bind_text(keepText, 3, kept.constData(), int(kept.size()), SQLITE_STATIC);
                            const int stepped = sqlite3_step(keepText);
                            sqlite3_reset(keepText);
                            if (stepped != SQLITE_DONE) {
                                rowError = sqliteError();
                                bound = false;
                                break;
                            }
                        }
                        rowTexts.clear();
                    }
                    // SQLite rejects new bindings on a statement that has been stepped but not
                    // reset, so the next row depends on the reset. Clearing sets all parameters
                    // back to NULL, so no value carries over from this row.
                    sqlite3_clear_bindings(statement);
                    sqlite3_reset(statement);
                    if (!bound)
                        break;
                    if (progressBlock)
                        progressBlock(1, QString());
                }
            });
        },
        QStringLiteral("PostgresSQLiteExporter:exportTable..."), m_dbc, &queryError);
    sqlite3_finalize(statement);
    // A SQLite failure ends the reading without setting queryError, so it is looked at first, and
    // the server's error is used only when there is none.
    if (rowError.isNull())
        rowError = queryError;
    if (!rowError.isNull()) {
        QBSetError(error, rowError);
        return false;
    }
    for (qsizetype column = 0; column < table.columns.size(); ++column) {
        if (!textBound[size_t(column)])
            continue;
        const QString name = quoteSQLiteName(table.columns.at(column).columnName);
        // Each number becomes the server's text of it: the one kept where
        // SQLite would write it otherwise, SQLite's own (the same) elsewhere.
        const QString ownText = QStringLiteral("CAST(%1 AS TEXT)").arg(name);
        // A value 100.50 was stored as the real 100.5 and its kept text gives "100.50" back, while
        // a 3 has no kept text and falls to the CAST, which gives "3". The column number is the
        // same index that was stored with the text.
        const QString serverText =
            keepsTexts ? QStringLiteral("coalesce((SELECT n.value FROM temp.morrow_numeric_text n WHERE n.col = %1 AND n.rid = %2.rowid), %3)")
                             .arg(QString::number(column), quoteSQLiteName(tableName), ownText)
                       : ownText;
        // The typeof test picks only the numbers, leaving nulls and existing texts as they are.
        // All parts are filled in by one arg call, so a percent sign in a table or column name is
        // not expanded again.
        const QByteArray asText = QStringLiteral("UPDATE %1 SET %2 = %3 WHERE typeof(%2) IN ('integer', 'real')")
                                      .arg(quoteSQLiteName(tableName), name, serverText)
                                      .toUtf8();
        if (numberBound[size_t(column)] && sqlite3_exec(m_sqliteHandle, asText.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            QBSetError(error, sqliteError());
            return false;
        }
        // Reached also by a column that held only texts, which needs no UPDATE but is still to be
        // reported. The table goes by its name in the file, for example sales_orders.amount.
        m_textColumns.append(tableName + u'.' + table.columns.at(column).columnName);
    }
    if (sqlite3_exec(m_sqliteHandle, "END TRANSACTION", nullptr, nullptr, nullptr) != SQLITE_OK) {
        QBSetError(error, sqliteError());
        return false;
    }
    return true;
}

// Returns nothing on success and the first error otherwise. Tables finished before a failure are
// already committed and stay in the file. The progress block may be empty; it receives a
// percentage and a message.
std::optional<QBError> PostgresSQLiteExporter::exportWithProgressBlock(const ProgressBlock& progressBlock)
{
    const auto report = [&](double percent, const QString& message) {
        if (progressBlock)
            progressBlock(percent, message);
    };
    // Cleared so that a second run on the same object does not report the columns of the first.
    m_textColumns.clear();
    if (const auto error = prepareDatabase())
        return error;
    report(0, QStringLiteral("Preparing tables to export."));
    QBError listError;
    const QList<PostgresSchemaAndTable> tables = PostgresDataStrutures::loadSchemaAndTable(m_dbc, &listError);
    // Without the table list there is nothing to export: say why.
    if (!listError.isNull()) {
        closeDatabase();
        return listError;
    }
    report(0, QStringLiteral("Calculating row counts."));
    QBError countError;
    const quint64 totalRows = calculateRowCounts(tables, &countError);
    // A failed count does not stop the export, since the total only serves the progress figures.
    if (!countError.isNull())
        QBLog(QStringLiteral("Failed to load row counts names: %1").arg(countError.localizedDescription()));
    QSet<QString> schemas;
    for (const PostgresSchemaAndTable& table : tables)
        schemas.insert(table.schemaName);
    // With tables from a single schema the names stay bare, as in "orders". With more than one
    // they get the schema in front, as in "sales_orders", so equal table names in two schemas do
    // not collide.
    const bool includeSchema = schemas.size() > 1;

    quint64 exportedRows = 0;
    std::optional<QBError> failure;
    const qsizetype count = tables.size();
    for (qsizetype index = 0; index < count; ++index) {
        const PostgresSchemaAndTable& table = tables.at(index);
        // The numbers are filled in first and both names together last, so that a percent sign in
        // a name cannot be taken for a place marker.
        const QString message = QStringLiteral("Exporting table %1 of %2: %3.%4.")
                                    .arg(index + 1)
                                    .arg(count)
                                    .arg(table.schemaName, table.tableName);
        // Without a row total, progress goes by tables.
        if (totalRows == 0)
            report(double(index) / double(count) * 100.0, message);
        QBError tableError;
        // Called once for each row with a count of 1: after 50 rows of 200 it reports 25 percent.
        // The result of exportTable is not used, because each of its false returns also sets
        // tableError, which is checked next.
        exportTable(table, includeSchema, &tableError, [&](double rows, const QString&) {
            exportedRows += quint64(rows);
            if (totalRows > 0)
                report(double(exportedRows) / double(totalRows) * 100.0, message);
        });
        if (!tableError.isNull()) {
            failure = tableError;
            break;
        }
    }
    // Closes the file on success and failure alike, before the result is returned, so the caller
    // finds it released. After a failure this also drops the unfinished table's rows.
    closeDatabase();
    return failure;
}
