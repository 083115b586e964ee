/*
 * Steps one prepared statement and turns the cells of its current row into Qt values or batch
 * cells. A cursor is made by SQLiteDatabase::executeQuery(), next() moves it to a row, and the
 * readers then look at that row in place through the same statement handle. Text takes one path
 * for single values and batches: an ASCII test first, then a UTF-8 check, then raw bytes. A null
 * statement means closed, which the readers answer with an empty, zero or null result. Closing
 * finalizes the statement and takes the cursor off its database's list.
 */
#include "Wrapper/SQLiteCursor.h"

#include "Client/SQLiteClient.h"
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRowBatch.h>
#include "Wrapper/SQLiteChosenKeys.h"
#include "Wrapper/SQLiteDatabase.h"

#include <sqlite3.h>

#include <cstring>

namespace {

sqlite3_stmt* statementOf(void* statement)
{
    return static_cast<sqlite3_stmt*>(statement);
}

bool isAscii(const unsigned char* bytes, int length)
{
    // Eight bytes at a time: every text cell of a read passes here.
    int index = 0;
    for (; index + 8 <= length; index += 8) {
        quint64 word;
        // Copied rather than read through a cast pointer, since the text need not be aligned for a
        // quint64.
        std::memcpy(&word, bytes + index, sizeof word);
        // The mask holds the top bit of each of the eight bytes, so one test finds a non-ASCII
        // byte at any position: “é” is C3 A9, and both have that bit set.
        if (word & 0x8080808080808080ULL)
            return false;
    }
    // The tail shorter than a word: of 11 bytes, the loop above tests 8 and this one the last 3.
    for (; index < length; ++index) {
        if (bytes[index] & 0x80)
            return false;
    }
    return true;
}

// A TEXT value is always text: ASCII and valid UTF-8 as such, anything else
// as its bytes. Never a UUID (that reading is for 16-byte BLOBs) and never
// re-read in another encoding, which would change what is written back.
QVariant textValue(const unsigned char* bytes, int length)
{
    // An empty text becomes an empty but non-null string, which keeps it apart from NULL.
    if (length == 0)
        return QString(QLatin1String(""));
    const auto* chars = reinterpret_cast<const char*>(bytes);
    if (isAscii(bytes, length))
        return QString::fromLatin1(chars, length);
    // fromRawData() wraps SQLite's buffer without copying it, for the length of this check only.
    // The fallback below copies, because that buffer does not outlive the next step or the
    // finalize.
    if (auto text = SQLiteClient::UTF8StringIfValid(QByteArray::fromRawData(chars, length)))
        return *text;
    return QByteArray(chars, length);
}

} // namespace

SQLiteCursor::SQLiteCursor(SQLiteDatabase* database, void* statement) : m_database(database), m_statement(statement) {}

SQLiteCursor::~SQLiteCursor()
{
    close();
}

bool SQLiteCursor::next(QBError* error)
{
    if (!m_statement)
        return false;
    int rc;
    {
        const SQLiteDatabase::ExecutingMark mark(m_database->m_executing);
        // Recording spans a single step, not the cursor's life, so what is seen is handed over
        // before the caller gets the row. Without a recorder (a file not watched) it does nothing.
        const SQLiteDatabase::KeyRecording keys(m_database->m_chosenKeys.get(), m_statement);
        rc = sqlite3_step(statementOf(m_statement));
    }
    if (rc == SQLITE_ROW)
        return true;
    // The end of the rows leaves the error untouched, so a caller tells it from a failure by the
    // error alone.
    if (rc != SQLITE_DONE && error) {
        // Asks the statement for its connection: once the database has moved to its own file, a
        // cursor opened earlier still runs on the borrowed handle, and the message is there.
        sqlite3* db = sqlite3_db_handle(statementOf(m_statement));
        *error = QBError::withDescription(SQLiteDatabase::errorDomain, rc, QString::fromUtf8(sqlite3_errmsg(db)));
    }
    return false;
}

int SQLiteCursor::columnCount() const
{
    return m_statement ? sqlite3_column_count(statementOf(m_statement)) : 0;
}

QString SQLiteCursor::columnNameForIndex(int index) const
{
    if (!m_statement)
        return {};
    return QString::fromUtf8(sqlite3_column_name(statementOf(m_statement), index));
}

int SQLiteCursor::columnTypeForIndex(int index) const
{
    return m_statement ? sqlite3_column_type(statementOf(m_statement), index) : SQLITE_NULL;
}

QVariant SQLiteCursor::objectForColumnIndex(int index) const
{
    return objectForColumnIndex(m_statement, index);
}

QVariant SQLiteCursor::objectForColumnIndex(void* stepped, int index)
{
    sqlite3_stmt* statement = statementOf(stepped);
    if (!statement)
        return {};
    // The type is read before any value, since an accessor may convert the cell and its type is
    // undefined after that.
    switch (sqlite3_column_type(statement, index)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(statement, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, index));
    case SQLITE_TEXT: {
        // Fetched in a statement of its own, before the length: this call may convert the text to
        // UTF-8, and the byte count has to be that of the converted text.
        const unsigned char* bytes = sqlite3_column_text(statement, index);
        return textValue(bytes, sqlite3_column_bytes(statement, index));
    }
    case SQLITE_BLOB: {
        const void* bytes = sqlite3_column_blob(statement, index);
        return QByteArray(static_cast<const char*>(bytes), sqlite3_column_bytes(statement, index));
    }
    default:
        return QBNull();
    }
}

void SQLiteCursor::addCurrentRowTo(QBDatabaseResultSetRowBatch& batch) const
{
    sqlite3_stmt* statement = statementOf(m_statement);
    const int count = statement ? sqlite3_column_count(statement) : 0;
    for (int index = 0; index < count; ++index) {
        // One call into the connection per cell: the value's own accessors
        // skip the connection mutex (a reader that holds it across its
        // rows, SQLiteCursorResultSet, makes this call's lock a recount).
        sqlite3_value* value = sqlite3_column_value(statement, index);
        switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            batch.addInteger(sqlite3_value_int64(value));
            break;
        case SQLITE_FLOAT:
            batch.addDouble(sqlite3_value_double(value));
            break;
        case SQLITE_TEXT: {
            const unsigned char* bytes = sqlite3_value_text(value);
            const int length = sqlite3_value_bytes(value);
            // ASCII reads the same as UTF-8; anything else takes the validity check.
            if (isAscii(bytes, length))
                batch.addText(reinterpret_cast<const char*>(bytes), length);
            else
                batch.addValue(textValue(bytes, length));
            break;
        }
        case SQLITE_BLOB: {
            const void* bytes = sqlite3_value_blob(value);
            const int length = sqlite3_value_bytes(value);
            // SQLite gives a null pointer for a BLOB of no bytes. It is still a value, so it goes
            // in as an empty array and not as NULL.
            if (bytes)
                batch.addBytes(static_cast<const char*>(bytes), length);
            else
                batch.addValue(QByteArray());
            break;
        }
        default:
            batch.addNull();
            break;
        }
    }
    batch.finishRow();
}

QString SQLiteCursor::stringForColumnIndex(int index) const
{
    // Converts any storage class to text, so the integer 12 reads as “12”. Bytes that are not
    // valid UTF-8 are replaced here, unlike in objectForColumnIndex(), which returns them
    // unchanged.
    sqlite3_stmt* statement = statementOf(m_statement);
    if (!statement || sqlite3_column_type(statement, index) == SQLITE_NULL)
        return {};
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
    return QString::fromUtf8(bytes, sqlite3_column_bytes(statement, index));
}

QByteArray SQLiteCursor::dataForColumnIndex(int index) const
{
    sqlite3_stmt* statement = statementOf(m_statement);
    if (!statement || sqlite3_column_type(statement, index) == SQLITE_NULL)
        return {};
    const void* bytes = sqlite3_column_blob(statement, index);
    return QByteArray(static_cast<const char*>(bytes), sqlite3_column_bytes(statement, index));
}

bool SQLiteCursor::boolForColumnIndex(int index) const
{
    // Goes by SQLite's conversion to an integer: the text '2' is true, while 0.5, the text 'true'
    // and NULL all become 0 and are false.
    return longLongForColumnIndex(index) != 0;
}

qint64 SQLiteCursor::longLongForColumnIndex(int index) const
{
    return m_statement ? sqlite3_column_int64(statementOf(m_statement), index) : 0;
}

double SQLiteCursor::doubleForColumnIndex(int index) const
{
    return m_statement ? sqlite3_column_double(statementOf(m_statement), index) : 0;
}

sqlite3_mutex* SQLiteCursor::connectionMutex() const
{
    return m_statement ? sqlite3_db_mutex(sqlite3_db_handle(statementOf(m_statement))) : nullptr;
}

void SQLiteCursor::close()
{
    // Makes a second close harmless: when the database closed the cursor first, the destructor
    // stops here and does not touch m_database, which may be gone by then.
    if (!m_statement)
        return;
    sqlite3_finalize(statementOf(m_statement));
    m_statement = nullptr;
    if (m_database)
        m_database->forgetCursor(this);
}
