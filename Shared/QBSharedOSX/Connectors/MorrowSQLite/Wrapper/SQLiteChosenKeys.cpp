/*
 * Keeps a process-wide record, per watched database file, of the rows its connections changed and
 * of the keys SQLite picked itself for inserted rows. begin() prepares for a statement, the
 * preupdate hook notes each changed row in the connection's own lists, and end() hands those lists
 * to the record under its mutex with a new generation number. A reader takes a copy with
 * touchedRows() and later gives its generation to forgetTouched(), which drops what that copy
 * covered and keeps later changes. The record also holds open connections to the watched files.
 */
#include "Wrapper/SQLiteChosenKeys.h"

#include "Wrapper/SQLitePageBase.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

namespace {

// Keys as runs: SQLite hands out its keys one after another.
using ChosenKeyRuns = std::map<qint64, qint64>; // first → last

// Rowids this program's connections changed, with the generation of the
// hand-over that last named them.
struct TouchedRun {
    // Both ends belong to the run: first 5 and last 7 stand for the rows 5, 6 and 7.
    qint64 first = 0;
    qint64 last = 0;
    quint64 generation = 0;
};

// All that is known about one watched file. Having an entry in the record is what makes a file
// watched, and the fields are read and written under the record's mutex.
struct ChosenKeysFile {
    QHash<QString, ChosenKeyRuns> chosen; // table (lower case) → runs
    QHash<QString, std::vector<TouchedRun>> touched; // table (lower case) → runs, in hand-over order
    // WITHOUT ROWID tables (lower case): the keys touched, with the
    // generation that last named each; and the tables with too many to
    // keep, with the generation that made them so.
    QHash<QString, QHash<QByteArray, quint64>> touchedKeys;
    // While a table is listed here its single keys are no longer collected; forgetTouched() takes
    // it off again.
    QHash<QString, quint64> wholeTables;
    // Goes up by one with each hand-over that names touched rows, so a larger number means a later
    // change.
    quint64 generation = 0;
    // Connections inside a write of the file right now.
    int writing = 0;
    // Counts commits by this program's hooked connections that had changed rows; a commit made
    // elsewhere does not show up here.
    quint64 commits = 0;
    // Stored by forgetTouched() and given back unchanged by touchedRows().
    SQLiteChosenKeys::Touched::Match matched;
    // Connections kept open while the file is watched, by the file they
    // hold (the watched one, or one beside it): a WAL file's index (and the
    // count of commits in it) outlives the others, and its log is not
    // checkpointed each time the others let it go.
    QHash<QString, sqlite3*> keepers;
};

// watch() and forget() call this after releasing the mutex: closing the last connection to a WAL
// file can checkpoint it, and that file work would hold up the other threads.
void closeKeepers(const QHash<QString, sqlite3*>& keepers)
{
    for (sqlite3* keeper : keepers)
        sqlite3_close_v2(keeper);
}

struct ChosenKeysRecord {
    std::mutex mutex;
    QHash<QString, ChosenKeysFile> files; // path → its record
    // Files still watched at the end of the process keep nothing open.
    ~ChosenKeysRecord()
    {
        for (const ChosenKeysFile& file : std::as_const(files))
            closeKeepers(file.keepers);
    }
};

// The static is built on the first call, and C++ makes that safe between threads.
ChosenKeysRecord& chosenKeysRecord()
{
    static ChosenKeysRecord record;
    return record;
}

// One name per file, whichever way a caller spells its folder.
QString chosenKeysPath(const QString& path)
{
    const QFileInfo info(path);
    // The folder is resolved, not the file, so links in the folder part lead to one name and the
    // file itself need not exist yet. A folder that does not exist gives an empty canonical path,
    // and the plain absolute path is used.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName();
}

// Keeps the runs sorted, apart and not even touching, so a key lies in at most one run. With 1→3
// and 5→9, adding 4 first stretches the left run to 1→4, then finds 5 next to it and ends with the
// single run 1→9.
void chosenKeysAdd(ChosenKeyRuns& runs, qint64 key)
{
    // The first run that starts after the key; the run before it is the only one that can hold the
    // key or end just below it.
    auto next = runs.upper_bound(key);
    if (next != runs.begin()) {
        auto previous = std::prev(next);
        if (previous->second >= key)
            return;
        if (previous->second == key - 1) {
            previous->second = key;
            // key + 1 cannot overflow here: a run that starts above the key exists, so the key is
            // not the largest number.
            if (next != runs.end() && next->first == key + 1) {
                previous->second = next->second;
                runs.erase(next);
            }
            return;
        }
    }
    // A map's key cannot be changed in place, so a run that grows downwards is taken out and put
    // back: 5→9 with 4 added becomes 4→9.
    if (next != runs.end() && next->first == key + 1) {
        const qint64 last = next->second;
        runs.erase(next);
        runs.emplace(key, last);
        return;
    }
    runs.emplace(key, key);
}

// Takes one key out and splits its run where needed: removing 5 from 1→9 leaves 1→4 and 6→9. A key
// in no run changes nothing.
void chosenKeysRemove(ChosenKeyRuns& runs, qint64 key)
{
    auto next = runs.upper_bound(key);
    if (next == runs.begin())
        return;
    auto run = std::prev(next);
    if (run->second < key)
        return;
    // Both ends are copied first because erase() makes the iterator invalid.
    const qint64 first = run->first;
    const qint64 last = run->second;
    runs.erase(run);
    // The two comparisons keep empty runs out of the map: removing 1 from 1→9 leaves just 2→9.
    // They also keep key - 1 and key + 1 from overflowing.
    if (first < key)
        runs.emplace(first, key - 1);
    if (key < last)
        runs.emplace(key + 1, last);
}

// A small reader of SQL words: names (bare or quoted), and the punctuation
// an INSERT's head uses. Anything else ends the reading.
struct ChosenKeysTokens {
    // A reference, so the text has to outlive the reader.
    const QString& text;
    qsizetype at = 0;

    void skipSpace()
    {
        // Loops because spaces and comments can follow each other in any order. A comment without
        // an end takes up the rest of the text.
        for (;;) {
            while (at < text.size() && text.at(at).isSpace())
                ++at;
            if (text.mid(at, 2) == QLatin1String("--")) {
                const qsizetype end = text.indexOf(QLatin1Char('\n'), at);
                at = end < 0 ? text.size() : end;
            } else if (text.mid(at, 2) == QLatin1String("/*")) {
                const qsizetype end = text.indexOf(QLatin1String("*/"), at + 2);
                at = end < 0 ? text.size() : end + 2;
            } else {
                return;
            }
        }
    }

    // The next name, unquoted and in lower case; empty when none comes.
    QString name()
    {
        skipSpace();
        if (at >= text.size())
            return {};
        const QChar first = text.at(at);
        QChar close;
        if (first == QLatin1Char('"') || first == QLatin1Char('`'))
            close = first;
        else if (first == QLatin1Char('['))
            close = QLatin1Char(']');
        // Inside quotes every character counts until the closing one. A name whose quote is not
        // closed comes back empty, and the position stays at the quote.
        if (!close.isNull()) {
            QString name;
            qsizetype index = at + 1;
            while (index < text.size()) {
                if (text.at(index) == close) {
                    // A doubled quote stands for itself ([…] has none).
                    if (close != QLatin1Char(']') && index + 1 < text.size() && text.at(index + 1) == close) {
                        // One quote goes into the name and both are skipped, so "a""b" is read as
                        // a"b.
                        name.append(close);
                        index += 2;
                        continue;
                    }
                    at = index + 1;
                    return name.isEmpty() ? QString() : name.toLower();
                }
                name.append(text.at(index++));
            }
            return {};
        }
        // A digit, a single quote or punctuation does not start a name, so the result is empty and
        // the position stays there.
        if (!(first.isLetter() || first == QLatin1Char('_') || first.unicode() > 0x7f))
            return {};
        const qsizetype start = at;
        while (at < text.size()
               && (text.at(at).isLetterOrNumber() || text.at(at) == QLatin1Char('_') || text.at(at) == QLatin1Char('$')
                   || text.at(at).unicode() > 0x7f))
            ++at;
        return text.mid(start, at - start).toLower();
    }

    // Moves past the character when it is next. Otherwise just the space before it has been
    // skipped, so another character can be tried.
    bool punctuation(char which)
    {
        skipSpace();
        if (at < text.size() && text.at(at) == QLatin1Char(which)) {
            ++at;
            return true;
        }
        return false;
    }

    // Whether the next name is the word; the reading moves past it only then.
    bool word(const char* which)
    {
        const qsizetype start = at;
        if (name() == QLatin1String(which))
            return true;
        at = start;
        return false;
    }
};

// A key's values one after another: a type byte, then 8 bytes of an
// integer or a real, or 4 bytes of length and the bytes of a text or blob.
// A real without a fraction is kept as the integer it equals: a key
// compares them alike, and SQLite hands the same key out as either (an
// added row's REAL column as stored, a deleted one's as read).
void chosenKeysAppendValue(QByteArray& key, sqlite3_value* value)
{
    // A missing value is kept as NULL, so each key column still has its place in the key.
    const int type = value ? sqlite3_value_type(value) : SQLITE_NULL;
    if (type == SQLITE_FLOAT) {
        const double real = sqlite3_value_double(value);
        // The range is tested before the conversion because converting a double outside qint64 is
        // undefined; 2^63 itself is already too large. So 3.0 is stored as the integer 3, while
        // 2.5 stays a real.
        if (real >= -9223372036854775808.0 && real < 9223372036854775808.0 && real == double(qint64(real))) {
            key.append(char(SQLITE_INTEGER));
            const quint64 bits = quint64(qint64(real));
            for (int shift = 56; shift >= 0; shift -= 8)
                key.append(char((bits >> shift) & 0xff));
            return;
        }
    }
    key.append(char(type));
    // The highest byte comes first, the order in which bindKey() puts the number together again.
    const auto appendNumber = [&key](quint64 bits) {
        for (int shift = 56; shift >= 0; shift -= 8)
            key.append(char((bits >> shift) & 0xff));
    };
    switch (type) {
    case SQLITE_INTEGER:
        appendNumber(quint64(sqlite3_value_int64(value)));
        break;
    case SQLITE_FLOAT: {
        const double real = sqlite3_value_double(value);
        quint64 bits = 0;
        std::memcpy(&bits, &real, sizeof bits);
        appendNumber(bits);
        break;
    }
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        // The text pointer is asked for before the size: sqlite3_value_text may convert the value,
        // and the byte count then fits the UTF-8 text.
        const void* data = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(value)) : sqlite3_value_blob(value);
        const int size = sqlite3_value_bytes(value);
        // The length keeps neighbouring values apart: without it the pairs "a", "bc" and "ab", "c"
        // would give the same bytes.
        for (int shift = 24; shift >= 0; shift -= 8)
            key.append(char((quint32(size) >> shift) & 0xff));
        // SQLite gives a null pointer for an empty blob, so nothing is copied then.
        if (size > 0)
            key.append(static_cast<const char*>(data), size);
        break;
    }
    default:
        break;
    }
}

} // namespace

// Builds the record ahead of its first use. Statics are destroyed in reverse order, so those
// finished after this call are gone before the record is.
void SQLiteChosenKeys::makeRecord()
{
    chosenKeysRecord();
}

// Starts a file with an empty record, also when it was watched before: its noted rows, chosen keys
// and counts are dropped, and its old keepers are closed once the mutex is free.
void SQLiteChosenKeys::watch(const QString& databasePath)
{
    SQLitePageBase::install();
    ChosenKeysRecord& record = chosenKeysRecord();
    QHash<QString, sqlite3*> keepers;
    {
        std::lock_guard lock(record.mutex);
        const QString path = chosenKeysPath(databasePath);
        if (const auto file = record.files.constFind(path); file != record.files.cend())
            keepers = file->keepers;
        record.files.insert(path, {});
    }
    closeKeepers(keepers);
}

// Ends the watching. A file without a record gives an empty one here, so there is nothing to
// close.
void SQLiteChosenKeys::forget(const QString& databasePath)
{
    ChosenKeysRecord& record = chosenKeysRecord();
    QHash<QString, sqlite3*> keepers;
    {
        std::lock_guard lock(record.mutex);
        keepers = record.files.take(chosenKeysPath(databasePath)).keepers;
    }
    closeKeepers(keepers);
}

// Checks under the mutex, opens the file without it, then checks again before storing. In between,
// another thread may have stored a keeper or ended the watching, and then the new connection is
// closed.
void SQLiteChosenKeys::keepOpen(const QString& databasePath, const QString& heldPath)
{
    ChosenKeysRecord& record = chosenKeysRecord();
    const QString path = chosenKeysPath(databasePath);
    // An empty path means the watched file itself. The keeper is stored under this exact spelling,
    // and letGo() finds it by the same one.
    const QString held = heldPath.isEmpty() ? databasePath : heldPath;
    {
        std::lock_guard lock(record.mutex);
        const auto file = record.files.constFind(path);
        if (file == record.files.cend() || file->keepers.contains(held))
            return;
    }
    sqlite3* keeper = nullptr;
    // Without the create flag a missing file is an error and is not made. SQLite opens files
    // lazily, so the small query is what makes the connection really read it.
    if (sqlite3_open_v2(QFile::encodeName(held).constData(), &keeper, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || sqlite3_exec(keeper, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // A failed open can still leave a handle that has to be closed.
        sqlite3_close_v2(keeper);
        return;
    }
    {
        std::lock_guard lock(record.mutex);
        const auto file = record.files.find(path);
        if (file != record.files.end() && !file->keepers.contains(held))
            file->keepers.insert(held, std::exchange(keeper, nullptr));
    }
    // Null when the record took the connection over, and closing null does nothing.
    sqlite3_close_v2(keeper);
}

void SQLiteChosenKeys::letGo(const QString& databasePath, const QString& heldPath)
{
    ChosenKeysRecord& record = chosenKeysRecord();
    sqlite3* keeper = nullptr;
    {
        std::lock_guard lock(record.mutex);
        const auto file = record.files.find(chosenKeysPath(databasePath));
        // Gives null when no such keeper is held.
        if (file != record.files.end())
            keeper = file->keepers.take(heldPath);
    }
    sqlite3_close_v2(keeper);
}

bool SQLiteChosenKeys::isWatched(const QString& databasePath)
{
    if (databasePath.isEmpty())
        return false;
    ChosenKeysRecord& record = chosenKeysRecord();
    const QString path = chosenKeysPath(databasePath);
    std::lock_guard lock(record.mutex);
    return record.files.contains(path);
}

bool SQLiteChosenKeys::isChosen(const QString& databasePath, const QString& table, qint64 key)
{
    ChosenKeysRecord& record = chosenKeysRecord();
    const QString path = chosenKeysPath(databasePath);
    std::lock_guard lock(record.mutex);
    const auto file = record.files.constFind(path);
    if (file == record.files.cend())
        return false;
    const auto runs = file->chosen.constFind(table.toLower());
    if (runs == file->chosen.cend())
        return false;
    // The same lookup as in chosenKeysAdd(): with a run 5→9, key 7 lies within it, while for 12
    // the run ends too early.
    auto next = runs->upper_bound(key);
    return next != runs->begin() && std::prev(next)->second >= key;
}

// Reads an INSERT or REPLACE up to its column list: INSERT INTO main."T" (a, b) gives table t, the
// columns a and b, and named set. False means the head was not understood, and the caller's insert
// is then left as it was.
bool SQLiteChosenKeys::readInsert(const QString& sql, Insert* insert)
{
    ChosenKeysTokens tokens{sql};
    if (tokens.word("insert")) {
        if (tokens.word("or") && tokens.name().isEmpty())
            return false;
    } else if (!tokens.word("replace")) {
        return false;
    }
    if (!tokens.word("into"))
        return false;
    QString table = tokens.name();
    if (tokens.punctuation('.')) {
        // Other schemas are refused because the record covers the main database.
        if (table != QLatin1String("main"))
            return false;
        table = tokens.name();
    }
    if (table.isEmpty())
        return false;
    if (tokens.word("as") && tokens.name().isEmpty())
        return false;
    Insert read;
    read.table = table;
    if (tokens.punctuation('(')) {
        do {
            const QString column = tokens.name();
            if (column.isEmpty())
                return false;
            read.columns.push_back(column);
        } while (tokens.punctuation(','));
        if (!tokens.punctuation(')'))
            return false;
        // Without a column list the statement supplies all columns, the key among them, so named
        // stays false. DEFAULT VALUES below sets it too, as it supplies none.
        read.named = true;
    } else if (tokens.word("default")) {
        if (!tokens.word("values"))
            return false;
        read.named = true;
    }
    *insert = read;
    return true;
}

// The hooks get this object's address, so it must stay where it is while they are set. A
// connection has room for one hook of each kind, so setting another elsewhere would replace these.
SQLiteChosenKeys::SQLiteChosenKeys(sqlite3* db, const QString& databasePath)
    : m_db(db)
    , m_path(databasePath)
    , m_recordPath(chosenKeysPath(databasePath))
{
    sqlite3_preupdate_hook(m_db, &SQLiteChosenKeys::preupdate, this);
    sqlite3_commit_hook(m_db, &SQLiteChosenKeys::committing, this);
}

int SQLiteChosenKeys::committing(void* context)
{
    // Only a commit of rows writes the file: one that changed none leaves
    // its change counter as it was.
    auto* self = static_cast<SQLiteChosenKeys*>(context);
    if (self->m_writing) {
        ChosenKeysRecord& record = chosenKeysRecord();
        std::lock_guard lock(record.mutex);
        if (const auto file = record.files.find(self->m_recordPath); file != record.files.end())
            ++file->commits;
    }
    // Any other value would make SQLite turn the commit into a rollback.
    return 0;
}

SQLiteChosenKeys::~SQLiteChosenKeys()
{
    // Hands over what is still noted. If the connection is then still inside its transaction, the
    // write is taken off the file's count below, since no later end() will do it.
    end();
    if (m_writing) {
        ChosenKeysRecord& record = chosenKeysRecord();
        std::lock_guard lock(record.mutex);
        if (const auto file = record.files.find(m_recordPath); file != record.files.end() && file->writing > 0)
            --file->writing;
    }
    sqlite3_preupdate_hook(m_db, nullptr, nullptr);
    sqlite3_commit_hook(m_db, nullptr, nullptr);
}

// Gives the table for which SQLite picks the keys of the statement's rows, else an empty name. For
// t with the key id, INSERT INTO t (a) gives t, while INSERT INTO t (id, a) gives nothing.
QString SQLiteChosenKeys::choosingTable(sqlite3_stmt* statement)
{
    Insert insert;
    const char* text = sqlite3_sql(statement);
    if (!text || !readInsert(QString::fromUtf8(text), &insert) || !insert.named)
        return {};
    // The key columns of the table: naming one gives the key.
    std::vector<QString> keys{QStringLiteral("rowid"), QStringLiteral("oid"), QStringLiteral("_rowid_")};
    sqlite3_stmt* info = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT lower(name) FROM pragma_table_info(?1, 'main') WHERE pk > 0", -1, &info, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(info);
        return {};
    }
    const QByteArray table = insert.table.toUtf8();
    sqlite3_bind_text(info, 1, table.constData(), int(table.size()), SQLITE_TRANSIENT);
    int rc;
    bool found = false;
    while ((rc = sqlite3_step(info)) == SQLITE_ROW) {
        found = true;
        keys.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 0))));
    }
    sqlite3_finalize(info);
    // A failed read and a table without a declared primary key both count as not choosing.
    if (rc != SQLITE_DONE || !found)
        return {};
    for (const QString& column : insert.columns) {
        if (std::find(keys.cbegin(), keys.cend(), column) != keys.cend())
            return {};
    }
    return insert.table;
}

// Goes before the statement is stepped: without it the hook cannot tell the statement's own
// inserts, and their keys count as given. Statements of another connection are ignored.
void SQLiteChosenKeys::begin(sqlite3_stmt* statement)
{
    if (!statement || sqlite3_db_handle(statement) != m_db)
        return;
    // A statement read once is read again only when its text is another
    // (SQLite reuses a finalized statement's memory).
    const char* text = sqlite3_sql(statement);
    if (statement != m_statement || text != m_statementText) {
        m_statement = statement;
        m_statementText = text;
        m_choosing = choosingTable(statement);
    }
    m_stepping = true;
}

// SQLite calls this inside a step, before each row changes. It writes to the connection's own
// lists and takes the mutex just for the first row of a write.
void SQLiteChosenKeys::preupdate(void* context, sqlite3* db, int operation, const char* database, const char* table,
                                 long long oldKey, long long newKey)
{
    auto* self = static_cast<SQLiteChosenKeys*>(context);
    // Temporary and attached databases are not part of the watched file.
    if (!database || std::strcmp(database, "main") != 0 || !table)
        return;
    const QString& name = self->tableName(table);
    const Shape& shape = self->shapeOf(name);
    // Counted once per connection until end() finds it outside a transaction, so many statements
    // in one transaction make one write.
    if (!self->m_writing) {
        // Until this write ends, a write-back cannot tell whether it saw it.
        self->m_writing = true;
        ChosenKeysRecord& record = chosenKeysRecord();
        std::lock_guard lock(record.mutex);
        if (const auto file = record.files.find(self->m_recordPath); file != record.files.end())
            ++file->writing;
    }
    if (shape.withoutRowid) {
        // Its rows have no rowid: their keys are their primary key's values,
        // the old ones and, where an update changes them, the new ones too.
        self->touchKey(name, shape, operation == SQLITE_INSERT);
        if (operation == SQLITE_UPDATE)
            self->touchKey(name, shape, true);
        return;
    }
    // An insert has no old row and a delete no new one. An update that moves a row from 5 to 9
    // touches both: 5 is vacated and 9 is filled.
    self->touch(name, operation == SQLITE_INSERT ? newKey : oldKey);
    if (operation == SQLITE_UPDATE && oldKey != newKey)
        self->touch(name, newKey);
    bool chosen = false;
    if (operation == SQLITE_INSERT) {
        // The statement's own rows, not a trigger's.
        chosen = self->m_stepping && sqlite3_preupdate_depth(db) == 0 && name == self->m_choosing;
    } else if (operation != SQLITE_UPDATE || oldKey == newKey) {
        // A delete, or an update that keeps the rowid, does not change who chose the key.
        return;
    }
    // Neighbouring keys of the same kind make one entry: inserts that get 11, 12 and 13 become one
    // run from 11 to 13. A moved row's new key is noted as not chosen.
    if (!self->m_seen.empty()) {
        Seen& last = self->m_seen.back();
        if (last.chosen == chosen && last.last + 1 == newKey && last.table == name) {
            last.last = newKey;
            return;
        }
    }
    self->m_seen.push_back({name, newKey, newKey, chosen});
}

// Widens the latest run in either direction, so deleting downwards also makes one run: from 5 to
// 7, key 4 gives 4 to 7, key 8 gives 5 to 8, and key 20 starts another.
void SQLiteChosenKeys::touch(const QString& table, qint64 key)
{
    if (!m_touched.empty()) {
        Seen& last = m_touched.back();
        if (last.table == table && key >= last.first - 1 && key <= last.last + 1) {
            last.first = std::min(last.first, key);
            last.last = std::max(last.last, key);
            return;
        }
    }
    m_touched.push_back({table, key, key, false});
}

// Tells how a table's rows are identified, from a cache that is emptied when the schema version
// changes or cannot be read.
const SQLiteChosenKeys::Shape& SQLiteChosenKeys::shapeOf(const QString& table)
{
    // Once per statement, the schema the shapes were read from is checked.
    if (!m_shapesChecked) {
        m_shapesChecked = true;
        int version = -1;
        sqlite3_stmt* read = nullptr;
        if (sqlite3_prepare_v2(m_db, "PRAGMA main.schema_version", -1, &read, nullptr) == SQLITE_OK && sqlite3_step(read) == SQLITE_ROW)
            version = sqlite3_column_int(read, 0);
        sqlite3_finalize(read);
        if (version != m_shapesVersion || version < 0) {
            m_shapes.clear();
            m_shapesVersion = version;
        }
    }
    if (const auto found = m_shapes.constFind(table); found != m_shapes.cend())
        return *found;
    Shape shape;
    // The order by pk puts the columns in primary key order, not table order. Keys are built in
    // this order, so whoever binds them has to use it too.
    sqlite3_stmt* info = nullptr;
    if (sqlite3_prepare_v2(m_db,
                           "SELECT (SELECT wr FROM pragma_table_list WHERE schema = 'main' AND name = ?1 COLLATE NOCASE), "
                           "cid, pk FROM pragma_table_xinfo(?1, 'main') WHERE pk > 0 ORDER BY pk",
                           -1, &info, nullptr)
        == SQLITE_OK) {
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(info, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(info) == SQLITE_ROW) {
            shape.withoutRowid = sqlite3_column_int(info, 0) != 0;
            shape.keyColumns.push_back(sqlite3_column_int(info, 1));
        }
    }
    sqlite3_finalize(info);
    // A table whose key cannot be read is no WITHOUT ROWID table to this
    // record: its rows are noted by rowid (0 for all of them), and a
    // write-back compares such a table whole.
    if (shape.keyColumns.empty())
        shape.withoutRowid = false;
    // The reference points into the cache, where a later insert or clear can make it invalid, so
    // it is for use before the next call.
    return *m_shapes.insert(table, shape);
}

// Joins the key column values of the row being changed into one byte string. It works just inside
// the preupdate hook, where SQLite makes the old and new values available.
void SQLiteChosenKeys::touchKey(const QString& table, const Shape& shape, bool newValues)
{
    QByteArray key;
    for (const int column : shape.keyColumns) {
        sqlite3_value* value = nullptr;
        if ((newValues ? sqlite3_preupdate_new(m_db, column, &value) : sqlite3_preupdate_old(m_db, column, &value)) != SQLITE_OK)
            value = nullptr;
        chosenKeysAppendValue(key, value);
    }
    // An update that leaves the key alone gives the same bytes for old and new, and they are kept
    // once.
    if (!m_touchedKeys.empty() && m_touchedKeys.back().first == table && m_touchedKeys.back().second == key)
        return;
    m_touchedKeys.emplace_back(table, key);
}

// Reads back what chosenKeysAppendValue() wrote and binds one parameter per value, from
// firstParameter on: a key of 7 and NULL with 1 as the first binds ?1 and ?2. Bytes that break off
// early or an unknown type give false, with the earlier parameters already bound.
bool SQLiteChosenKeys::bindKey(sqlite3_stmt* statement, int firstParameter, const QByteArray& key)
{
    qsizetype at = 0;
    const auto number = [&key, &at](quint64* bits) {
        if (at + 8 > key.size())
            return false;
        *bits = 0;
        for (int i = 0; i < 8; ++i)
            *bits = (*bits << 8) | quint8(key.at(at++));
        return true;
    };
    for (int parameter = firstParameter; at < key.size(); ++parameter) {
        const int type = key.at(at++);
        quint64 bits = 0;
        int rc = SQLITE_OK;
        switch (type) {
        case SQLITE_INTEGER:
            if (!number(&bits))
                return false;
            rc = sqlite3_bind_int64(statement, parameter, qint64(bits));
            break;
        case SQLITE_FLOAT: {
            if (!number(&bits))
                return false;
            double real = 0;
            std::memcpy(&real, &bits, sizeof real);
            rc = sqlite3_bind_double(statement, parameter, real);
            break;
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            if (at + 4 > key.size())
                return false;
            quint32 size = 0;
            for (int i = 0; i < 4; ++i)
                size = (size << 8) | quint8(key.at(at++));
            // Checked against the bytes that are left before the pointer is used, so a wrong
            // length cannot lead past the key.
            if (qsizetype(size) > key.size() - at)
                return false;
            const char* data = key.constData() + at;
            at += qsizetype(size);
            // SQLITE_TRANSIENT makes SQLite copy the bytes, so the key may go away before the
            // statement runs.
            rc = type == SQLITE_TEXT ? sqlite3_bind_text(statement, parameter, data, int(size), SQLITE_TRANSIENT)
                                     : sqlite3_bind_blob(statement, parameter, data, int(size), SQLITE_TRANSIENT);
            break;
        }
        case SQLITE_NULL:
            rc = sqlite3_bind_null(statement, parameter);
            break;
        default:
            return false;
        }
        if (rc != SQLITE_OK)
            return false;
    }
    return true;
}

// Gives the lower-case name under which the record files its tables. The reference is to a member
// that changes when another table comes along.
const QString& SQLiteChosenKeys::tableName(const char* table)
{
    // Rows come table by table: the name is made once per run of them.
    if (m_tableText != table) {
        m_tableText = table;
        m_table = QString::fromUtf8(table).toLower();
    }
    return m_table;
}

// Hands the noted rows to the record after a statement and makes ready for the next one. It has to
// run after the step, when SQLite's autocommit state tells whether the transaction is over.
void SQLiteChosenKeys::end()
{
    m_stepping = false;
    m_shapesChecked = false;
    // The write is over once the connection is out of its transaction.
    const bool ended = m_writing && sqlite3_get_autocommit(m_db);
    if (m_seen.empty() && m_touched.empty() && m_touchedKeys.empty() && !ended)
        return;
    ChosenKeysRecord& record = chosenKeysRecord();
    // Held for the whole hand-over, so a reader sees all of a statement's rows or none.
    std::lock_guard lock(record.mutex);
    const auto file = record.files.find(m_recordPath);
    if (file != record.files.end()) {
        // Goes in the order of the changes, so for a key noted twice the last one counts.
        for (const Seen& seen : m_seen) {
            ChosenKeyRuns& runs = file->chosen[seen.table];
            // Leaves by the break and not by a comparison in the loop head: with the largest
            // qint64 as the last key, a further ++key would overflow.
            for (qint64 key = seen.first;; ++key) {
                if (seen.chosen)
                    chosenKeysAdd(runs, key);
                else
                    chosenKeysRemove(runs, key);
                if (key == seen.last)
                    break;
            }
        }
        if (!m_touched.empty() || !m_touchedKeys.empty()) {
            const quint64 generation = ++file->generation;
            for (const auto& [table, key] : m_touchedKeys) {
                // The keys were given up earlier; the new generation keeps an older
                // forgetTouched() from dropping the table.
                if (file->wholeTables.contains(table)) {
                    file->wholeTables.insert(table, generation);
                    continue;
                }
                QHash<QByteArray, quint64>& keys = file->touchedKeys[table];
                keys.insert(key, generation);
                // Past the limit the single keys are dropped and the table as a whole counts as
                // touched, which bounds the memory a large write takes.
                if (keys.size() > keptKeysPerTable) {
                    file->touchedKeys.remove(table);
                    file->wholeTables.insert(table, generation);
                }
            }
            for (const Seen& seen : m_touched) {
                std::vector<TouchedRun>& runs = file->touched[seen.table];
                // One statement after another over neighbouring rows: one run.
                if (!runs.empty() && seen.first <= runs.back().last + 1 && seen.last >= runs.back().first - 1) {
                    runs.back().first = std::min(runs.back().first, seen.first);
                    runs.back().last = std::max(runs.back().last, seen.last);
                    // The joined run takes the newer number as a whole: 10 to 20 from generation 3
                    // and 21 to 25 from 4 become 10 to 25 with 4, so forgetting up to 3 keeps all
                    // of it.
                    runs.back().generation = generation;
                } else {
                    runs.push_back({seen.first, seen.last, generation});
                }
            }
        }
        // The count can be 0 already when watch() replaced the record during the write.
        if (ended && file->writing > 0)
            --file->writing;
    }
    if (ended)
        m_writing = false;
    // Cleared for an unwatched file too, so its rows do not turn up in a later record.
    m_seen.clear();
    m_touched.clear();
    m_touchedKeys.clear();
}

// Copies the state of a file in one go under the mutex. For an unwatched file, known is not set,
// which sets it apart from a watched file without changes.
SQLiteChosenKeys::Touched SQLiteChosenKeys::touchedRows(const QString& databasePath)
{
    Touched touched;
    ChosenKeysRecord& record = chosenKeysRecord();
    const QString path = chosenKeysPath(databasePath);
    std::lock_guard lock(record.mutex);
    const auto file = record.files.constFind(path);
    if (file == record.files.cend())
        return touched;
    touched.known = true;
    touched.generation = file->generation;
    touched.writing = file->writing > 0;
    touched.commits = file->commits;
    touched.matched = file->matched;
    for (auto table = file->touched.cbegin(); table != file->touched.cend(); ++table) {
        std::vector<std::pair<qint64, qint64>> runs;
        runs.reserve(table->size());
        for (const TouchedRun& run : *table)
            runs.emplace_back(run.first, run.last);
        // The stored runs come in hand-over order and may overlap. Sorted and joined, 10 to 20, 1
        // to 5 and 6 to 8 become 1 to 8 and 10 to 20.
        std::sort(runs.begin(), runs.end());
        std::vector<std::pair<qint64, qint64>> merged;
        for (const auto& run : runs) {
            if (!merged.empty() && run.first <= merged.back().second + 1)
                merged.back().second = std::max(merged.back().second, run.second);
            else
                merged.push_back(run);
        }
        touched.runs.insert(table.key(), std::move(merged));
    }
    for (auto table = file->touchedKeys.cbegin(); table != file->touchedKeys.cend(); ++table) {
        std::vector<QByteArray>& keys = touched.keys[table.key()];
        keys.reserve(size_t(table->size()));
        for (auto key = table->cbegin(); key != table->cend(); ++key)
            keys.push_back(key.key());
    }
    for (auto table = file->wholeTables.cbegin(); table != file->wholeTables.cend(); ++table)
        touched.wholeTables.insert(table.key());
    return touched;
}

// Takes the generation of an earlier touchedRows() copy. With 7, entries last named in 7 or before
// go and those from 8 on stay, so changes made since the copy are kept. The chosen keys are not
// affected.
void SQLiteChosenKeys::forgetTouched(const QString& databasePath, quint64 generation, const Touched::Match& matched)
{
    ChosenKeysRecord& record = chosenKeysRecord();
    const QString path = chosenKeysPath(databasePath);
    std::lock_guard lock(record.mutex);
    const auto file = record.files.find(path);
    if (file == record.files.end())
        return;
    file->matched = matched;
    // The loop head has no step: erase() already gives the next table, and stepping again would
    // skip one.
    for (auto table = file->touched.begin(); table != file->touched.end();) {
        std::vector<TouchedRun>& runs = *table;
        runs.erase(std::remove_if(runs.begin(), runs.end(), [generation](const TouchedRun& run) { return run.generation <= generation; }),
                   runs.end());
        table = runs.empty() ? file->touched.erase(table) : std::next(table);
    }
    for (auto table = file->touchedKeys.begin(); table != file->touchedKeys.end();) {
        QHash<QByteArray, quint64>& keys = *table;
        keys.removeIf([generation](const QHash<QByteArray, quint64>::iterator& key) { return key.value() <= generation; });
        table = keys.isEmpty() ? file->touchedKeys.erase(table) : std::next(table);
    }
    // A table taken off here has its keys collected one by one again from the next hand-over.
    file->wholeTables.removeIf([generation](const QHash<QString, quint64>::iterator& table) { return table.value() <= generation; });
}
