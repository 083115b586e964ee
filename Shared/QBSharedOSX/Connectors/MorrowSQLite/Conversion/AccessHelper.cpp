/*
 * Converts an Access database into an SQLite file by way of a list of SQL statements. doConvert
 * drives the work: a second helper reads the tables through mdbtools into DROP, CREATE and INSERT
 * statements, which then run in one transaction on a new file that gets its final name last. The
 * reading methods each open the file for themselves, so only table names link one call to the
 * next. Values travel from text buffers or OLE bytes to variants and then to SQL literals.
 * m_mdbURL is input and output in one: the Access file before, the SQLite file after success,
 * empty after a failure.
 */
#include "Conversion/AccessHelper.h"

#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include "Opening/MorrowSQLiteHelper.h"

#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Platform/QBTemporaryDirectory.h>
#include <QBCore/QBCoreConstants.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QtEndian>

#include <mdbtools.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Used both as mdbtools' bind size and as the size of each column buffer. The two must stay equal,
// or mdbtools could write past a buffer's end.
constexpr int bindBufferSize = 16384;
// Upper limit on columns for both the CREATE statement and the rows. Both must use the same limit,
// since the INSERT statements name no columns and need one value for each.
constexpr unsigned int maximumColumns = 256;
const QString kAccessLineBreak = QStringLiteral("\r\n");

// mdbtools' handle, closed whatever path leaves the operation.
struct AccessFile {
    MdbHandle* handle = nullptr;

    explicit AccessFile(const QString& path)
    {
        if (path.isEmpty())
            return;
        // May leave the handle null; each user of this type checks it before reading.
        handle = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
        if (!handle)
            return;
        mdb_set_bind_size(handle, bindBufferSize);
        // Dates in the form SQLite's date functions read.
        mdb_set_date_fmt(handle, "%Y-%m-%d %H:%M:%S");
    }
    ~AccessFile()
    {
        if (handle)
            mdb_close(handle);
    }
    // A copy would close the same handle twice.
    AccessFile(const AccessFile&) = delete;
    AccessFile& operator=(const AccessFile&) = delete;

    // The catalogue entries of the table object type.
    QList<MdbCatalogEntry*> tableEntries() const
    {
        // Needs an open handle. The entries belong to that handle, so the pointers must not
        // outlive this object.
        QList<MdbCatalogEntry*> entries;
        GPtrArray* catalog = mdb_read_catalog(handle, MDB_TABLE);
        if (!catalog)
            return entries;
        for (guint i = 0; i < catalog->len; ++i) {
            auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
            if (entry && entry->object_type == MDB_TABLE)
                entries.append(entry);
        }
        return entries;
    }
};

// Lets a unique_ptr free a table definition. Methods declare it after their AccessFile, so it is
// destroyed first, while the handle is still open.
struct TableDefDeleter {
    void operator()(MdbTableDef* table) const
    {
        if (table)
            mdb_free_tabledef(table);
    }
};
using TableDef = std::unique_ptr<MdbTableDef, TableDefDeleter>;

QString decodedName(const char* text)
{
    return QString::fromUtf8(text);
}

QString decodedText(const char* text, qsizetype length)
{
    // Stateless, so a sequence cut off at the end counts as an error instead of being held back
    // for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString value = utf8(QByteArrayView(text, length));
    if (!utf8.hasError())
        return value;
    // Not UTF-8: taken byte by byte.
    return QString::fromLatin1(text, length);
}

bool isUserTable(const MdbCatalogEntry& entry)
{
    // Access names its system tables this way, MSysObjects for one. The test is on the prefix and
    // letter case counts, so a user's own table starting with MSys is left out as well.
    return !decodedName(entry.object_name).startsWith(QStringLiteral("MSys"));
}

// Matches the exact name, letter case included, and answers the first entry found, or null. The
// pointer is valid only while the given file stays open.
MdbCatalogEntry* userTableEntry(const AccessFile& file, const QString& tableName)
{
    for (MdbCatalogEntry* entry : file.tableEntries())
        if (isUserTable(*entry) && decodedName(entry->object_name) == tableName)
            return entry;
    return nullptr;
}

MdbColumn* columnAt(MdbTableDef& table, unsigned int index)
{
    return static_cast<MdbColumn*>(g_ptr_array_index(table.columns, index));
}

// The value of one column of the current row.
QVariant objectForColumn(MdbColumn& column, const char* boundText, MdbHandle* mdb)
{
    // Everything but OLE arrives as text that mdbtools has already formatted, numbers and dates
    // included. The length search stops at the buffer's end even when no NUL is found.
    if (column.col_type != MDB_OLE)
        return decodedText(boundText, qsizetype(qstrnlen(boundText, bindBufferSize)));
    size_t size = 0;
    // OLE data is read separately from the file rather than from the bound buffer, for the row the
    // table stands on, so this must run before the next fetch.
    void* object = mdb_ole_read_full(mdb, &column, &size);
    if (!object)
        return QBNull();
    // Takes its own copy of the bytes, as mdbtools' block is released with free() right after.
    const QByteArray bytes(static_cast<const char*>(object), qsizetype(size));
    std::free(object);
    return AccessHelper::valueFromOLEObject(bytes);
}

QBError conversionError()
{
    return QBError::withDescription(QBApplicationIdentifier, 0, QStringLiteral("Failed to convert."));
}

} // namespace

// Runs the cheap tests first and lets mdbtools have the last word, so a file with the right first
// bytes still has to open.
bool AccessHelper::isFileMDB(const QUrl& fileURL)
{
    const QString path = fileURL.toLocalFile();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || info.size() == 0)
        return false;
    // An SQLite database is never an Access file, and the Access reader
    // would open and close it under the locks SQLite holds on it here.
    if (MorrowSQLiteHelper::isURLSQLite(fileURL))
        return false;
    // Every Jet and ACE file names its engine at the start of its first page.
    // mdbtools alone opens much else (a script in UTF-32 BE, or in UTF-16 BE
    // without a mark, starts with NULs as those files do).
    QFile head(path);
    if (!head.open(QIODevice::ReadOnly))
        return false;
    // Four bytes of prefix and sixteen of engine name, its closing NUL included. A shorter file
    // gives a shorter array and fails the comparison. The explicit lengths below are needed
    // because a plain C string would end at the first NUL.
    const QByteArray start = head.read(20);
    head.close();
    if (!start.startsWith(QByteArray("\x00\x01\x00\x00", 4))
        || (start.mid(4) != QByteArray("Standard Jet DB\0", 16) && start.mid(4) != QByteArray("Standard ACE DB\0", 16)))
        return false;
    const AccessFile file(path);
    return file.handle != nullptr;
}

// The names matter to SQLite beyond display: literals are written as quoted text, and the column's
// declared type decides what is stored. In an "integer" column '12' becomes the number 12, while
// text that is no number stays text. The second parameter is not used.
QString AccessHelper::stringForColumnIndex(int columnType, int)
{
    switch (columnType) {
    case MDB_BOOL:
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_REPID:
        return QStringLiteral("integer");
    case MDB_MONEY:
    case MDB_DOUBLE:
    case MDB_NUMERIC:
        return QStringLiteral("double");
    case MDB_FLOAT:
        return QStringLiteral("float");
    case MDB_DATETIME:
        return QStringLiteral("datetime");
    case MDB_TEXT:
        return QStringLiteral("nvarchar");
    case MDB_OLE:
        return QStringLiteral("blob");
    case MDB_MEMO:
        return QStringLiteral("text");
    default:
        return QStringLiteral("unknown");
    }
}

// Strips the wrapper that Access and OLE put around an embedded object and answers the bytes after
// it. Offsets are computed in 64 bits, so large lengths in the data cannot wrap around. A header
// that does not fit gives a null value and a log line, never a read outside the array.
QVariant AccessHelper::valueFromOLEObject(const QByteArray& object)
{
    const qint64 length = object.size();
    const auto outside = [&](qint64 location) {
        QBLog(QStringLiteral("objectForColumn:charValue:inDatabase: headerLocation + sizeof(OLEHeader) (%1) is outside "
                             "of data length (%2)")
                  .arg(location)
                  .arg(length));
        return QBNull();
    };
    // The Access header's two 16-bit fields must be there to be read.
    if (length < 16)
        return outside(16);
    const auto* bytes = reinterpret_cast<const uchar*>(object.constData());
    const qint64 nameLength = qFromLittleEndian<qint16>(bytes + 10);
    const qint64 nameOffset = qFromLittleEndian<qint16>(bytes + 14);
    // The fields are signed, so a negative sum is possible and is refused below along with one too
    // near the end.
    const qint64 headerLocation = nameOffset + nameLength;
    if (headerLocation < 0 || headerLocation + 12 > length)
        return outside(headerLocation + 12);
    // With a name offset of 20 and a name length of 30 the OLE header starts at 50 and its type
    // name length is read at 58. If that is 7, the data starts at 50 + 12 + 7 + 12 = 81.
    const qint64 typeNameLength = qFromLittleEndian<quint32>(bytes + headerLocation + 8);
    // Type name, then topic name length, item name length and data size.
    const qint64 dataStart = headerLocation + 12 + typeNameLength + 12;
    // Data starting exactly at the end is allowed and gives an empty array, not a null.
    if (dataStart > length)
        return outside(dataStart);
    return object.mid(dataStart);
}

QString AccessHelper::identifier(const QString& name)
{
    // Doubling keeps a backtick in a name from ending the identifier: a`b becomes `a``b`.
    QString inner = name;
    inner.replace(u'`', QStringLiteral("``"));
    return u'`' + inner + u'`';
}

QString AccessHelper::literalForValue(const QVariant& value)
{
    if (!value.isValid() || isQBNull(value))
        return QStringLiteral("NULL");
    // Bytes become a blob literal: 01 AB is written as X'01ab'.
    if (value.metaType().id() == QMetaType::QByteArray)
        return QStringLiteral("X'%1'").arg(QString::fromLatin1(value.toByteArray().toHex()));
    // Line breaks stay as they are: an SQLite literal holds them unchanged.
    QString inner = value.toString();
    // Doubles single quotes so that the value cannot end the literal early: O'Neil becomes
    // 'O''Neil'.
    inner.replace(u'\'', QStringLiteral("''"));
    return u'\'' + inner + u'\'';
}

// No value means that the file did not open; an empty list means that it holds no user tables.
std::optional<QStringList> AccessHelper::tableNames() const
{
    const AccessFile file(m_path);
    if (!file.handle) {
        QBLog(QStringLiteral("Unabe to open table."));
        return std::nullopt;
    }
    QStringList names;
    for (MdbCatalogEntry* entry : file.tableEntries())
        if (isUserTable(*entry))
            names.append(decodedName(entry->object_name));
    return names;
}

qint64 AccessHelper::numberOfRowsForTable(const QString& tableName) const
{
    QBLog(QStringLiteral("Entered dataForTable: %1").arg(tableName));
    const AccessFile file(m_path);
    if (!file.handle) {
        QBLog(QStringLiteral("Unable to open database file: %1").arg(m_path));
        return 0;
    }
    qint64 rows = 0;
    for (MdbCatalogEntry* entry : file.tableEntries()) {
        if (decodedName(entry->object_name) != tableName)
            continue;
        const TableDef table(mdb_read_table(entry));
        // Taken from the table definition, so no rows are read.
        if (table)
            rows += table->num_rows;
    }
    // The extra one keeps the total in createSQLiteScript above zero even when every table is
    // empty, so its division is always defined.
    return rows + 1;
}

// Answers up to two statements, the drop before the create. An unknown or unreadable table gives
// an empty list, which callers cannot tell from a file that did not open.
QStringList AccessHelper::schemaForTable(const QString& tableName, bool includeDrops, bool includeCreates) const
{
    const AccessFile file(m_path);
    if (!file.handle)
        return {};
    MdbCatalogEntry* entry = userTableEntry(file, tableName);
    // A null entry is passed on as a null table, so one test covers a missing name and a failed
    // read. The columns must be read before they can be listed.
    const TableDef table(entry ? mdb_read_table(entry) : nullptr);
    if (!table || !mdb_read_columns(table.get()))
        return {};
    QStringList statements;
    if (includeDrops)
        statements.append(QStringLiteral("DROP TABLE IF EXISTS %1;\r\n").arg(identifier(tableName)));
    if (includeCreates) {
        QString create = QStringLiteral("CREATE TABLE %1\r\n (").arg(identifier(tableName));
        const unsigned int count = std::min(table->num_cols, maximumColumns);
        for (unsigned int i = 0; i < count; ++i) {
            const MdbColumn* column = columnAt(*table, i);
            create += QStringLiteral("\r\n  %1  %2").arg(identifier(decodedName(column->name)),
                                                        stringForColumnIndex(column->col_type, 0));
            // A size of 0 adds nothing; a text column Name of size 100 becomes `Name`  nvarchar
            // (100).
            if (column->col_size != 0)
                create += QStringLiteral(" (%1)").arg(column->col_size);
            // The comma follows every column but the last, as SQLite rejects one before the
            // closing bracket.
            if (i + 1 < count)
                create += u',';
        }
        create += QStringLiteral("\r\n);\r\n");
        statements.append(create);
    }
    return statements;
}

// No value only when the file does not open; a missing or unreadable table gives data without
// columns or rows.
std::optional<AccessHelper::TableData> AccessHelper::dataForTable(const QString& tableName,
                                                                  const RowProgressBlock& progress) const
{
    QBLog(QStringLiteral("Entered dataForTable: %1").arg(tableName));
    const AccessFile file(m_path);
    if (!file.handle) {
        QBLog(QStringLiteral("Unable to open database file: %1").arg(m_path));
        return std::nullopt;
    }
    TableData data;
    MdbCatalogEntry* entry = userTableEntry(file, tableName);
    const TableDef table(entry ? mdb_read_table(entry) : nullptr);
    if (!table || !mdb_read_columns(table.get()))
        return data;
    mdb_rewind_table(table.get());
    const unsigned int count = std::min(table->num_cols, maximumColumns);
    // mdbtools keeps the addresses of these buffers and lengths and writes to them on each fetch,
    // so neither vector may be resized once binding has begun.
    std::vector<std::vector<char>> buffers(count, std::vector<char>(bindBufferSize, 0));
    std::vector<int> lengths(count, 0);
    for (unsigned int i = 0; i < count; ++i) {
        MdbColumn* column = columnAt(*table, i);
        // Bound columns count from 1, while the column array counts from 0.
        mdb_bind_column(table.get(), int(i + 1), buffers[i].data(), &lengths[i]);
        data.columns.append(decodedText(column->name, qsizetype(qstrlen(column->name))));
    }
    qint64 rowIndex = 0;
    while (mdb_fetch_row(table.get())) {
        // Called before the row is converted, so four rows report 0, 0.25, 0.5 and 0.75. A row
        // count of zero in the definition reports 0 instead of dividing by it.
        if (progress)
            progress(table->num_rows ? double(rowIndex) / double(table->num_rows) : 0.0);
        QVariantList row;
        row.reserve(count);
        // The values must be copied out now, as the next fetch overwrites the buffers.
        for (unsigned int i = 0; i < count; ++i)
            row.append(objectForColumn(*columnAt(*table, i), buffers[i].data(), file.handle));
        data.rows.append(row);
        ++rowIndex;
    }
    QBLog(QStringLiteral("Finished dataForTable with %1 results.").arg(2));
    return data;
}

// Builds the whole script in memory, table by table. When stopped it still answers the statements
// made so far, so the caller has to watch the stop flag itself.
std::optional<QStringList> AccessHelper::createSQLiteScript(const ProgressBlock& progress) const
{
    QElapsedTimer timer;
    timer.start();
    const auto names = tableNames();
    if (!names)
        return std::nullopt;
    // Each row counts twice, once when loaded and once when written as a statement. Tables of 3
    // rows and of none give 2 * 4 + 2 * 1 = 10 units, of which 6 are used.
    double workUnits = 0;
    for (const QString& name : *names)
        workUnits += 2.0 * double(numberOfRowsForTable(name));
    double unitsDone = 0;
    bool stop = false;
    QStringList statements;
    for (const QString& name : *names) {
        const QString message = QStringLiteral("Loading table %1").arg(name);
        statements += schemaForTable(name, true, true);
        // The fraction for the single table is ignored in favour of the overall count. A stop
        // asked for here takes effect only after the table is loaded, in the loop below.
        const auto data = dataForTable(name, [&](double) {
            unitsDone += 1;
            if (progress)
                progress(unitsDone / workUnits, message, &stop);
        });
        if (!data)
            continue;
        const QString head = QStringLiteral("INSERT INTO %1 VALUES(").arg(identifier(name));
        for (const QVariantList& row : data->rows) {
            unitsDone += 1;
            if (progress)
                progress(unitsDone / workUnits, message, &stop);
            if (stop)
                break;
            QStringList values;
            values.reserve(row.size());
            for (const QVariant& value : row)
                values.append(literalForValue(value));
            statements.append(head + values.join(u',') + QStringLiteral(");\r\n"));
        }
        if (stop)
            break;
    }
    QBLog(QStringLiteral("createSQLiteScript took %1 seconds.").arg(double(timer.elapsed()) / 1000.0, 0, 'f', 2));
    return statements;
}

bool AccessHelper::doConvert(QBError* error, const ProgressBlock& progress)
{
    QElapsedTimer timer;
    timer.start();
    AccessHelper reader;
    // The path has to be taken before m_mdbURL is cleared. From then on every failure leaves the
    // URL empty, so it never names the Access file as a result.
    reader.setPath(m_mdbURL.toLocalFile());
    const QString baseName = QFileInfo(reader.path()).fileName();
    m_mdbURL = QUrl();

    bool stopped = false;
    const auto script = reader.createSQLiteScript([&](double fraction, const QString& message, bool* stop) {
        if (progress)
            progress(fraction * 100.0, message, stop);
        // Remembers a stop once it is seen. This is tested before the script, because a stopped
        // script is neither missing nor necessarily empty.
        stopped = stopped || *stop;
    });
    if (stopped) {
        // Part of the tables is no copy of the file.
        QBSetError(error, QBError::withDescription(QBApplicationIdentifier, 0, QStringLiteral("The conversion was stopped.")));
        return false;
    }
    // A file without user tables also ends here, as its script has no statements.
    if (!script || script->isEmpty()) {
        QBLog(QStringLiteral("Failed to generate sqlite script."));
        QBSetError(error, conversionError());
        return false;
    }

    // A name of its own for every conversion, so two documents of one Access
    // file never share a copy; the database is built beside it and renamed
    // into place only when complete. The folder is private: the rows are the
    // user's, and no one else may plant a file under a name it will use.
    const QString folder = m_workFolder.isEmpty() ? QBTemporaryDirectory::path() : m_workFolder;
    if (folder.isEmpty()) {
        QBSetError(error, QBError::withDescription(QBApplicationIdentifier, 0,
                                                   QStringLiteral("No private folder could be made for the conversion.")));
        return false;
    }
    // For sales.mdb this makes a name such as sales.mdb.AbC123.sqlite. The empty file is kept
    // after closing, since it holds the name until the finished database replaces it.
    QTemporaryFile reserved(QDir(folder).filePath(baseName + QStringLiteral(".XXXXXX.sqlite")));
    reserved.setAutoRemove(false);
    if (!reserved.open()) {
        QBSetError(error, QBError::withDescription(QBApplicationIdentifier, 0, reserved.errorString()));
        return false;
    }
    const QString workPath = reserved.fileName();
    reserved.close();
    const QString buildPath = workPath + QStringLiteral(".partial");
    QFile::remove(buildPath);

    auto details = std::make_shared<SQLiteDatabaseConnectionDetails>(QUrl::fromLocalFile(buildPath),
                                                                     QUrl::fromLocalFile(buildPath));
    // The build path was just cleared, so opening it has to create the file.
    details->setCreateIfMissing(true);
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // One transaction for the whole script spares SQLite a commit to disk for every
            // inserted row.
            client->beginTransaction(blockError);
            bool lastSucceeded = false;
            for (const QString& statement : *script) {
                QBError statementError;
                lastSucceeded = client->executeNonQuery(statement, &statementError);
                // A failed statement is noted and the loop goes on to the next one. The commit
                // follows either way; whether the file is kept is decided by runError further
                // down.
                if (!lastSucceeded) {
                    QBLog(QStringLiteral("Failure"));
                    QBSetError(blockError, statementError);
                }
            }
            client->commitTransaction();
            QBLog(QStringLiteral("Creation %1. Script count: %2.")
                      .arg(lastSucceeded ? QStringLiteral("YES") : QStringLiteral("NO"))
                      .arg(script->size()));
        },
        QStringLiteral("AccessHelper:doConvert:progressBlock:"), details, &runError);
    // Done before the rename, so that no pooled connection is still using the build path when the
    // file moves.
    MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(details);

    std::error_code renameError;
    // Unlike QFile::rename, this replaces an existing target, which is needed because the reserved
    // file already has that name.
    if (runError.isNull())
        std::filesystem::rename(QFile::encodeName(buildPath).toStdString(), QFile::encodeName(workPath).toStdString(),
                                renameError);
    if (!runError.isNull() || renameError) {
        if (runError.isNull())
            runError = QBError::withDescription(QBApplicationIdentifier, 0, QString::fromStdString(renameError.message()));
        // Both names are cleared, the unfinished database and the reserved empty file, so a
        // failure leaves neither in the folder.
        QFile::remove(buildPath);
        QFile::remove(workPath);
        QBSetError(error, runError);
        return false;
    }
    // Set only now that the file is complete; callers find the converted database here.
    m_mdbURL = QUrl::fromLocalFile(workPath);
    QBLog(QStringLiteral("MDBConvert: took %1.").arg(double(timer.elapsed()) / 1000.0, 0, 'f', 2));
    return true;
}
