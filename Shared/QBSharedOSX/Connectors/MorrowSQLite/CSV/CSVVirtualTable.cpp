/*
 * Lets SQLite query a CSV file as a table through the callbacks in csv_module. Connecting opens
 * the file and turns its first row into the column declaration; each scan then reopens that
 * reader, rewinds, skips the header and moves row by row until the reader reports its end. Values
 * stay raw in the reader until SQLite asks for a column, and only then are they converted to UTF-8
 * and unquoted. Failures reach SQLite as messages in memory that it frees itself, so they have to
 * come from sqlite3_mprintf.
 */
#include "CSV/CSVVirtualTable.h"

#include "CSV/CSVFileAllowList.h"
#include "CSV/CSVFileReader.h"
#include "CSV/CSVUTF8Converter.h"

#include <QFile>

#include <sqlite3.h>

#include <memory>
#include <new>
#include <string>

namespace {

// A header of 99 fields is accepted; one of 100 makes csv_connect fail.
constexpr int kMaximumColumns = 99;

struct csv_vtab {
    // Stays the first member: SQLite hands back a pointer to it, and the callbacks cast that
    // pointer to the whole record.
    sqlite3_vtab base {};
    // Reads the header in csv_connect and afterwards serves only as the source for csvfile_reopen,
    // so no scan moves it.
    csv_file* reader = nullptr;
    char quote = '"';
    std::string path;
    std::string encoding;
    std::unique_ptr<CSVUTF8Converter> converter;
};

struct csv_cursor {
    // First member for the same reason as in csv_vtab.
    sqlite3_vtab_cursor base {};
    sqlite3_int64 rowid = 0;
    // Each cursor reads with its own position, so a self-join sees whole rows.
    csv_file* reader = nullptr;
};

// SQLite passes module arguments as they were typed, quotes included. The text is unquoted in
// place and then cut at its new end: 'CP1252' comes in as 8 characters and leaves as 6.
std::string unquotedArgument(const char* argument)
{
    std::string text(argument);
    csv_unquote(text.data(), '\'');
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

// Header fields name the columns as written; quoting them always keeps a
// header from adding anything but names to the declaration.
std::string quotedColumnName(const char* name)
{
    std::string quoted = "\"";
    for (const char* p = name; *p; ++p) {
        // A quote inside the name is doubled, so a"b becomes "a""b" and cannot end the identifier
        // early.
        if (*p == '"')
            quoted += '"';
        quoted += *p;
    }
    quoted += '"';
    return quoted;
}

// The message goes through "%s", so a percent sign in a path or header is not taken for a format.
int fail(char** errorMessage, const std::string& message)
{
    *errorMessage = sqlite3_mprintf("%s", message.c_str());
    return SQLITE_ERROR;
}

int csv_connect(sqlite3* db, void*, int argc, const char* const* argv, sqlite3_vtab** table, char** errorMessage)
{
    // argv: module, database and table names, then the module arguments.
    if (argc < 4)
        return fail(errorMessage, "No input file!");
    const std::string path = unquotedArgument(argv[3]);
    const std::string encoding = argc > 4 ? unquotedArgument(argv[4]) : std::string("CP1252");
    const std::string mode = argc > 5 ? unquotedArgument(argv[5]) : std::string(";\"");

    std::string openError;
    // The database's own file, canonical as the allow list keeps paths.
    const char* databaseFile = sqlite3_db_filename(db, argv[1]);
    std::string databasePath;
    // An in-memory or temporary database has no file name, and databasePath then stays empty.
    if (databaseFile && *databaseFile)
        databasePath = CSVFileAllowList::canonicalPath(QFile::decodeName(databaseFile));
    csv_file* reader = csvfile_open(path.c_str(), mode, &openError, databasePath);
    if (!reader) {
        if (openError.empty())
            return fail(errorMessage, "Error opening input file '" + path + "'. (Unknown error).");
        return fail(errorMessage, "Error opening input file '" + path + "'. " + openError);
    }

    // The column count below decides whether the header is usable; the reader's error only chooses
    // between the two messages.
    csvfile_read(reader);
    const int columns = csvfile_columns(reader);
    if (columns < 1) {
        // Copied before the close because the text lives inside the reader.
        const std::string readError = reader->error;
        csvfile_close(reader);
        return fail(errorMessage, readError.empty() ? std::string("Invalid or empty CSV file!") : readError);
    }
    if (columns > kMaximumColumns) {
        csvfile_close(reader);
        return fail(errorMessage, "Too many columns!");
    }

    auto* record = new (std::nothrow) csv_vtab;
    if (!record) {
        csvfile_close(reader);
        return SQLITE_ERROR;
    }
    record->reader = reader;
    record->path = path;
    // The same fallback as the reader's: a mode of one character sets the separator and leaves the
    // quote at its default.
    record->quote = mode.size() >= 2 ? mode[1] : '"';
    record->encoding = encoding;
    record->converter = std::make_unique<CSVUTF8Converter>(encoding.c_str());
    // From here on the record owns the reader, so each failure below has to release both.
    auto discard = [&] {
        csvfile_close(record->reader);
        delete record;
    };

    // Fields id and name give CREATE TABLE x( "id","name").
    std::string declaration = "CREATE TABLE x( ";
    for (int i = 0; i < columns; ++i) {
        const char* name = csvfile_field(reader, i);
        if (!name) {
            discard();
            return fail(errorMessage, "NULL column name!");
        }
        if (!*name) {
            discard();
            return fail(errorMessage, "EMPTY column name!");
        }
        if (i > 0)
            declaration += ',';
        declaration += quotedColumnName(name);
    }
    declaration += ')';

    // SQLite accepts this call only while xCreate or xConnect is running.
    sqlite3_vtab_config(db, SQLITE_VTAB_DIRECTONLY);
    // SQLite parses the declaration as it would a real table, so a header that repeats a column
    // name is refused here.
    if (sqlite3_declare_vtab(db, declaration.c_str()) != SQLITE_OK) {
        discard();
        return fail(errorMessage, "declare_vtab: SQL error: '" + declaration + "'!");
    }
    *table = &record->base;
    return SQLITE_OK;
}

// No constraint is claimed, so each scan runs over the whole file and SQLite tests the WHERE terms
// itself.
int csv_best_index(sqlite3_vtab*, sqlite3_index_info*)
{
    return SQLITE_OK;
}

int csv_disconnect(sqlite3_vtab* table)
{
    auto* record = reinterpret_cast<csv_vtab*>(table);
    csvfile_close(record->reader);
    delete record;
    return SQLITE_OK;
}

int csv_open(sqlite3_vtab* table, sqlite3_vtab_cursor** cursor)
{
    auto* record = reinterpret_cast<csv_vtab*>(table);
    auto* scan = new (std::nothrow) csv_cursor;
    if (!scan)
        return SQLITE_ERROR;
    std::string openError;
    scan->reader = csvfile_reopen(record->reader, &openError);
    if (!scan->reader) {
        delete scan;
        // An earlier message may still be stored here; it is freed first, or the assignment would
        // leak it.
        sqlite3_free(table->zErrMsg);
        table->zErrMsg = sqlite3_mprintf("Error opening input file '%s'. %s", record->path.c_str(),
            openError.empty() ? "(Unknown error)." : openError.c_str());
        return SQLITE_ERROR;
    }
    *cursor = &scan->base;
    return SQLITE_OK;
}

int csv_close(sqlite3_vtab_cursor* cursor)
{
    auto* scan = reinterpret_cast<csv_cursor*>(cursor);
    csvfile_close(scan->reader);
    delete scan;
    return SQLITE_OK;
}

// A read that stopped on malformed text fails the statement with the
// reader's reason instead of ending the scan as if the file ended there.
int readRow(sqlite3_vtab_cursor* cursor, csv_file* reader)
{
    // A read that returns -1 with an empty error has met the plain end of the file. That counts as
    // success, and csv_eof is left to report it.
    if (csvfile_read(reader) == 0 || reader->error.empty())
        return SQLITE_OK;
    sqlite3_free(cursor->pVtab->zErrMsg);
    cursor->pVtab->zErrMsg = sqlite3_mprintf("%s", reader->error.c_str());
    return SQLITE_ERROR;
}

// SQLite may call this repeatedly on one cursor, as for the inner table of a join, so it starts
// from the top each time. The first readRow consumes the header and the second loads the first
// data row.
int csv_filter(sqlite3_vtab_cursor* cursor, int, const char*, int, sqlite3_value**)
{
    auto* scan = reinterpret_cast<csv_cursor*>(cursor);
    csvfile_rewind(scan->reader);
    if (const int header = readRow(cursor, scan->reader); header != SQLITE_OK)
        return header;
    // Taken before the row is read, so the rowid is the position where the row starts, not a
    // running count.
    scan->rowid = csvfile_tell(scan->reader);
    return readRow(cursor, scan->reader);
}

int csv_next(sqlite3_vtab_cursor* cursor)
{
    auto* scan = reinterpret_cast<csv_cursor*>(cursor);
    scan->rowid = csvfile_tell(scan->reader);
    return readRow(cursor, scan->reader);
}

int csv_eof(sqlite3_vtab_cursor* cursor)
{
    return csvfile_eof(reinterpret_cast<csv_cursor*>(cursor)->reader);
}

int csv_column(sqlite3_vtab_cursor* cursor, sqlite3_context* context, int column)
{
    auto* scan = reinterpret_cast<csv_cursor*>(cursor);
    auto* record = reinterpret_cast<csv_vtab*>(cursor->pVtab);
    const char* field = csvfile_field(scan->reader, column);
    // A missing field becomes NULL, while a field that is present but empty becomes an empty
    // string.
    if (!field) {
        sqlite3_result_null(context);
        return SQLITE_OK;
    }
    std::string value;
    if (!record->converter->convert(field, &value)) {
        // Part of a value is no value: the statement fails rather than return it cut short.
        const std::string message = "CSVFILE: line " + std::to_string(scan->reader->rowLine) + ", field "
            + std::to_string(column + 1) + " holds bytes that are not valid " + record->encoding + ".";
        // The error set on the context fails the statement, whatever this function returns.
        sqlite3_result_error(context, message.c_str(), -1);
        return SQLITE_OK;
    }
    // Done after the conversion: in UTF-8 an ASCII quote byte is never part of another character.
    csv_unquote(value.data(), record->quote);
    const size_t length = std::char_traits<char>::length(value.c_str());
    // The value dies with this call, so SQLITE_TRANSIENT makes SQLite take its own copy.
    sqlite3_result_text(context, value.c_str(), static_cast<int>(length), SQLITE_TRANSIENT);
    return SQLITE_OK;
}

int csv_rowid(sqlite3_vtab_cursor* cursor, sqlite3_int64* rowid)
{
    *rowid = reinterpret_cast<csv_cursor*>(cursor)->rowid;
    return SQLITE_OK;
}

// As xCreate and xConnect are the same function, SQLite also accepts CSVFILE itself as a table
// name. It then passes three arguments, and csv_connect answers "No input file!".
const sqlite3_module csv_module = {
    1, // iVersion
    csv_connect, // xCreate
    csv_connect, // xConnect
    csv_best_index,
    csv_disconnect,
    csv_disconnect, // xDestroy leaves the file alone
    csv_open,
    csv_close,
    csv_filter,
    csv_next,
    csv_eof,
    csv_column,
    csv_rowid,
    nullptr, // xUpdate: read-only
    nullptr, // xBegin
    nullptr, // xSync
    nullptr, // xCommit
    nullptr, // xRollback
    nullptr, // xFindFunction
    nullptr, // xRename
    nullptr, // xSavepoint
    nullptr, // xRelease
    nullptr, // xRollbackTo
    nullptr, // xShadowName
};

} // namespace

extern "C" int sq3_register_virtual_csv(sqlite3* db)
{
    if (!db)
        return SQLITE_MISUSE;
    // SQLite keeps the pointer to csv_module, which therefore has to be a static object.
    return sqlite3_create_module(db, "CSVFILE", &csv_module, nullptr);
}
