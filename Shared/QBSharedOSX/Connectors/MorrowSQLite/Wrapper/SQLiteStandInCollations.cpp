/*
 * Lets a schema that names unknown collations be read with substitutes, and finds the statements
 * that must not write under them. SQLite asks for a missing collation through collationNeeded(),
 * which registers a comparison chosen by the name. The guard's authorizer notes the tables a
 * statement writes while it is being prepared; refusal() then compares them with the tables that
 * depend on such a collation. For each statement the order is beginPrepare(), the prepare, then
 * refusal(), all on the same handle.
 */
#include "SQLiteStandInCollations.h"

#include "SQLiteDatabase.h"

#include <QMap>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace {

// SQLite's NOCASE: ASCII letters compared without case, every other byte as it is.
int compareIgnoringCase(void*, int oneLength, const void* one, int otherLength, const void* other)
{
    // Unsigned, so bytes above 127 sort after ASCII.
    const auto* a = static_cast<const unsigned char*>(one);
    const auto* b = static_cast<const unsigned char*>(other);
    const int common = std::min(oneLength, otherLength);
    for (int i = 0; i < common; ++i) {
        // 'B' (66) becomes 98 and 'a' (97) stays, so "B" sorts after "a" here, though before it in
        // BINARY.
        const int x = a[i] >= 'A' && a[i] <= 'Z' ? a[i] + 32 : a[i];
        const int y = b[i] >= 'A' && b[i] <= 'Z' ? b[i] + 32 : b[i];
        if (x != y)
            return x - y;
    }
    // Equal up to the shorter length: the shorter text comes first.
    return oneLength - otherLength;
}

int compareBinary(void*, int oneLength, const void* one, int otherLength, const void* other)
{
    const int common = std::min(oneLength, otherLength);
    // An empty value may come with a null pointer, which memcmp() must not be given.
    const int order = common > 0 ? std::memcmp(one, other, size_t(common)) : 0;
    return order != 0 ? order : oneLength - otherLength;
}

void collationNeeded(void*, sqlite3* db, int, const char* name)
{
    if (!name)
        return;
    const bool noCase = SQLiteStandInCollations::ignoresCase(QString::fromUtf8(name));
    sqlite3_create_collation_v2(db, name, SQLITE_UTF8, nullptr, noCase ? compareIgnoringCase : compareBinary, nullptr);
}

bool isOwnCollation(const QString& name)
{
    // SQLite compares collation names without case, so "nocase" in a schema is its own too.
    return name.compare(QLatin1String("BINARY"), Qt::CaseInsensitive) == 0
           || name.compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) == 0
           || name.compare(QLatin1String("RTRIM"), Qt::CaseInsensitive) == 0;
}

QString columnText(sqlite3_stmt* statement, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                             sqlite3_column_bytes(statement, column));
}

} // namespace

void SQLiteStandInCollations::registerStandIns(sqlite3* db)
{
    if (db)
        sqlite3_collation_needed(db, nullptr, collationNeeded);
}

// Matches a part of the name in any case: "MyNoCase" gives true, "LOCALIZED" false. The registered
// comparison, the Use entries and the refusal text all ask here, so they agree with each other.
bool SQLiteStandInCollations::ignoresCase(const QString& collation)
{
    const QString name = collation.toLower();
    return name.contains(QLatin1String("nocase")) || name.contains(QLatin1String("icase"))
           || name.contains(QLatin1String("unicase")) || name.contains(QLatin1String("ignorecase"))
           || name.contains(QLatin1String("caseless")) || name.contains(QLatin1String("case_insensitive"));
}

QList<SQLiteStandInCollations::Use> SQLiteStandInCollations::unknownCollations(sqlite3* db, const char* schema)
{
    // Collation name (as first written) → the tables using it, by lower-case name.
    QMap<QString, QMap<QString, QString>> uses;
    // Lower-case name → the spelling met first, which messages show.
    QHash<QString, QString> spelling;
    const auto note = [&](const QString& collation, const QString& table) {
        if (collation.isEmpty() || isOwnCollation(collation))
            return;
        const QString key = collation.toLower();
        if (!spelling.contains(key))
            spelling.insert(key, collation);
        // Keyed in lower case, so a table found through both its index and its column is listed
        // once, and both maps come out sorted.
        uses[key].insert(table.toLower(), table);
    };
    const QByteArray database(schema);
    // Only definitions that name a collation can use one: a column's own
    // (which the indexes SQLite makes for a key or a UNIQUE take), or an
    // index's.
    const QByteArray indexes =
        "SELECT m.tbl_name, i.coll FROM \"" + database + "\".sqlite_master AS m, pragma_index_xinfo(m.name, '" + database
        + "') AS i WHERE m.type = 'index' AND m.sql LIKE '%collate%' AND i.key AND i.coll IS NOT NULL";
    // A query that cannot be prepared adds nothing, and the other one still runs.
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, indexes.constData(), -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW)
            note(columnText(statement, 1), columnText(statement, 0));
    }
    sqlite3_finalize(statement);
    const QByteArray columns = "SELECT m.name, c.name FROM \"" + database + "\".sqlite_master AS m, pragma_table_info(m.name, '"
                               + database + "') AS c WHERE m.type = 'table' AND m.sql LIKE '%collate%'";
    statement = nullptr;
    if (sqlite3_prepare_v2(db, columns.constData(), -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            // Copied, because the pointers belong to the statement's current row.
            const QByteArray table(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
            const QByteArray column(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
            const char* collation = nullptr;
            // A column without a COLLATE clause is reported as BINARY, which note() drops.
            if (sqlite3_table_column_metadata(db, database.constData(), table.constData(), column.constData(), nullptr,
                                              &collation, nullptr, nullptr, nullptr)
                    == SQLITE_OK
                && collation)
                note(QString::fromUtf8(collation), QString::fromUtf8(table));
        }
    }
    sqlite3_finalize(statement);
    QList<Use> found;
    for (auto it = uses.cbegin(); it != uses.cend(); ++it) {
        Use use{spelling.value(it.key()), ignoresCase(it.key()), QStringList(it.value().cbegin(), it.value().cend())};
        found.append(use);
    }
    return found;
}

QString SQLiteStandInCollations::refusalText(const QString& table, const QString& collation)
{
    // The three-argument arg() fills the places in one pass, so a table whose name contains "%2"
    // is shown as it is.
    return QStringLiteral("The rows of “%1” cannot be changed here: it is ordered by the collation “%2”, which this "
                          "program does not have. It is read with a stand-in that compares as %3, and a change written "
                          "in that order could leave the file’s index out of order.")
        .arg(table, collation, ignoresCase(collation) ? QStringLiteral("NOCASE") : QStringLiteral("BINARY"));
}

SQLiteStandInCollations::SQLiteStandInCollations(sqlite3* db) : m_db(db)
{
    // A handle has one authorizer, so this replaces an earlier one. SQLite keeps the pointer to
    // this object, which therefore must stay at its address.
    sqlite3_set_authorizer(m_db, &SQLiteStandInCollations::authorize, this);
}

SQLiteStandInCollations::~SQLiteStandInCollations()
{
    // The handle must still be open here.
    sqlite3_set_authorizer(m_db, nullptr, nullptr);
}

// Called by SQLite during a prepare, not when the statement runs. It only records and allows
// everything; an UPDATE is reported once per column, so names may repeat.
int SQLiteStandInCollations::authorize(void* context, int action, const char* one, const char* two, const char* database,
                                       const char* trigger)
{
    auto* self = static_cast<SQLiteStandInCollations*>(context);
    const bool main = database && std::strcmp(database, "main") == 0;
    switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        // Writes made by triggers count as well: an insert into one table whose trigger changes
        // "tags" records both.
        if (main && one)
            self->m_written.push_back(QString::fromUtf8(one).toLower());
        // The schema's own table is written by CREATE, DROP and ALTER, which change no rows.
        if (!trigger && one && database && sqlite3_stricmp(one, "sqlite_master") != 0
            && sqlite3_stricmp(one, "sqlite_temp_master") != 0)
            self->m_statementTarget = {QByteArray(database), QByteArray(one)};
        break;
    case SQLITE_CREATE_INDEX:
        // For this action the first name is the index, the second its table.
        if (main && two)
            self->m_written.push_back(QString::fromUtf8(two).toLower());
        break;
    case SQLITE_REINDEX:
        // REINDEX reports the index and not its table, so it is taken to touch every table.
        self->m_written.push_back(QStringLiteral("*"));
        break;
    default:
        break;
    }
    return SQLITE_OK;
}

QBError SQLiteStandInCollations::refusal(sqlite3_stmt* statement)
{
    if (m_written.empty() || !statement || sqlite3_stmt_readonly(statement))
        return QBError();
    // Taken out first, because the prepares below go through the same authorizer and may add to
    // the list.
    const std::vector<QString> written = std::move(m_written);
    m_written.clear();
    // The schema is read again only after it changed.
    int version = -1;
    sqlite3_stmt* read = nullptr;
    if (sqlite3_prepare_v2(m_db, "PRAGMA main.schema_version", -1, &read, nullptr) == SQLITE_OK && sqlite3_step(read) == SQLITE_ROW)
        version = sqlite3_column_int(read, 0);
    sqlite3_finalize(read);
    // The version starts at -1, so the first write loads the uses; later ones reuse them until a
    // CREATE, DROP or ALTER changes the number. An unreadable version loads them each time.
    if (version != m_schemaVersion || version < 0) {
        m_uses = unknownCollations(m_db);
        m_schemaVersion = version;
    }
    m_written.clear();
    // With no unknown collation in the schema nothing is refused, not even REINDEX. Otherwise the
    // first match is the one named.
    for (const Use& use : std::as_const(m_uses)) {
        for (const QString& table : use.tables) {
            const QString name = table.toLower();
            if (std::find(written.cbegin(), written.cend(), name) != written.cend()
                || std::find(written.cbegin(), written.cend(), QStringLiteral("*")) != written.cend())
                return QBError::withDescription(SQLiteDatabase::errorDomain, SQLITE_AUTH, refusalText(table, use.collation));
        }
    }
    return QBError();
}
