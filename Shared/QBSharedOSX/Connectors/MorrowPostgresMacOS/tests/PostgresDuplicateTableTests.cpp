// Duplicate Table against the PostgreSQL test server: the copy read back
// through the server's catalogue and compared with its source.
#include "MorrowPostgresMacOSRegistration.h"
#include "PostgresTestSupport.h"

#include "MorrowTestSupport.h"
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/QBQueryLoader.h>
#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/MorrowPostgresCoreRegistration.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/MorrowDuplicateTableWindowController.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test loads this script into a scratch database of its own. The raw string hands the doubled
// quote and the lone backslash of the table comment to the server as written, so a copy has to
// quote both correctly. The identity of members starts at 10 and steps by 5, so its two rows get
// ids 10 and 15, which a copy that renumbered from 1 would not match. The unnamed constraints and
// indexes get their names from the server, such as members_lower_idx.
const char* const kDuplicateSchema = R"sql(
CREATE TABLE accounts (id serial, name text NOT NULL DEFAULT 'none', code integer,
                       CONSTRAINT accounts_pkey PRIMARY KEY (id));
INSERT INTO accounts (name, code) VALUES ('ann', 1), ('bob', 2), ('cy', 3);
CREATE TABLE logs (n bigserial, body text);
INSERT INTO logs (body) VALUES ('a'), ('b');
CREATE SEQUENCE shared_seq;
CREATE TABLE tickets (k integer PRIMARY KEY DEFAULT nextval('shared_seq'), note text);
INSERT INTO tickets (note) VALUES ('x');
CREATE TABLE members (id integer GENERATED ALWAYS AS IDENTITY (START 10 INCREMENT 5) PRIMARY KEY,
                      email text NOT NULL UNIQUE, first text, last text,
                      full_name text GENERATED ALWAYS AS (first || ' ' || last) STORED,
                      age integer CHECK (age >= 0), stay int4range, EXCLUDE USING gist (stay WITH &&));
CREATE INDEX ON members (last DESC NULLS LAST) WHERE age > 17;
CREATE INDEX ON members (lower(email));
COMMENT ON TABLE members IS 'People''s \ list';
COMMENT ON COLUMN members.email IS 'Where to write';
INSERT INTO members (email, first, last, age, stay) VALUES ('a@x', 'Ann', 'Lee', 30, '[1,5)'), ('b@x', 'Bob', 'Ray', 12, '[5,9)');
)sql";

// System columns have an attnum below 1 and dropped ones keep their row in pg_attribute, so both
// are filtered out. Generated columns stay in the list, in table order.
QStringList columnNames(const PostgresTest::ScratchDatabase& db, const QString& table)
{
    return db.column(QStringLiteral("SELECT attname FROM pg_attribute WHERE attrelid = '%1'::regclass AND attnum > 0 "
                                    "AND NOT attisdropped ORDER BY attnum").arg(table));
}

// Gives an empty string on success and otherwise the error text, so callers compare with "" and a
// failure prints its reason. The progress callback does nothing.
QString duplicate(const PostgresTest::ScratchDatabase& db, const QString& source, const QString& copy)
{
    QBError error;
    MorrowDuplicateTableWindowController::duplicateTablePath(
        db.details(), {QStringLiteral("public"), source}, {QStringLiteral("public"), copy}, columnNames(db, source), true,
        [](double) {}, &error);
    return error.isNull() ? QString() : error.localizedDescription();
}

// What the catalogue says of a table, its name and its sequences' names
// written as <table>.
QStringList catalogue(const PostgresTest::ScratchDatabase& db, const QString& table)
{
    // The regclass cast makes a query on a missing table fail instead of matching no rows.
    const QString of = QStringLiteral("'public.%1'::regclass").arg(table);
    QStringList found;
    // The queries cover columns with defaults and comments, the table comment, constraints,
    // indexes, owned sequences and rows. Constraints, indexes and rows are sorted by their text,
    // since the order they were created or stored in may differ between source and copy. Asked for
    // column 1, pg_get_indexdef gives just that column's expression, without the index name; the
    // pg_dump comparison in the next test covers the rest of an index. A column that owns no
    // sequence reads '-', while members.id gives "public.<table>_id_seq 10 5".
    for (const QString& query :
         {QStringLiteral("SELECT attname || ' ' || format_type(atttypid, atttypmod) || ' ' || attnotnull || ' ' "
                         "|| coalesce(pg_get_expr(d.adbin, d.adrelid), '') || ' ' || attidentity::text || attgenerated::text || ' ' "
                         "|| coalesce(col_description(attrelid, attnum), '') FROM pg_attribute a LEFT JOIN pg_attrdef d "
                         "ON d.adrelid = a.attrelid AND d.adnum = a.attnum WHERE attrelid = @of AND attnum > 0 ORDER BY attnum"),
          QStringLiteral("SELECT coalesce(obj_description(@of, 'pg_class'), '-')"),
          QStringLiteral("SELECT contype::text || ' ' || pg_get_constraintdef(oid) FROM pg_constraint WHERE conrelid = @of ORDER BY 1"),
          QStringLiteral("SELECT indisprimary || ' ' || indisunique || ' ' || pg_get_indexdef(indexrelid, 1, true) "
                         "FROM pg_index WHERE indrelid = @of ORDER BY 1"),
          QStringLiteral("SELECT coalesce(pg_get_serial_sequence('public.@table', attname) || ' ' || seqstart || ' ' || seqincrement, '-') "
                         "FROM pg_attribute LEFT JOIN pg_sequence ON seqrelid = pg_get_serial_sequence('public.@table', attname)::regclass "
                         "WHERE attrelid = @of AND attnum > 0 ORDER BY attnum"),
          QStringLiteral("SELECT t::text FROM public.@table t ORDER BY 1")})
        for (QString line : db.column(QString(query).replace(QStringLiteral("@of"), of).replace(QStringLiteral("@table"), table)))
            found.append(line.replace(table + u'_', QStringLiteral("<table>_")));
    // With the prefix replaced, accounts_id_seq of accounts and accounts_copy_id_seq of
    // accounts_copy both read <table>_id_seq. A copy whose default still drew on accounts_id_seq
    // would keep that name in its line and differ, while shared_seq has no such prefix and must
    // appear unchanged on both sides.
    return found;
}

} // namespace

// Tables with a key, with serial columns, with a sequence of their own and
// with an identity, a generated column, constraints, indexes and comments:
// each copy is its source again with sequences and index names of its own,
// twice over, and the source keeps its sequences.
TEST(PostgresDuplicateTable, TheCopyIsTheSourceAgainWithSequencesOfItsOwn)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    registerMorrowPostgresCore();
    registerMorrowPostgresUI();
    PostgresTest::ScratchDatabase db(QStringLiteral("morrow_duplicate"));
    // An empty string from exec means the script ran without an error; the rest of the test needs
    // all four tables.
    ASSERT_EQ(db.exec(QString::fromUtf8(kDuplicateSchema)).toStdString(), "");
    struct Case {
        QString table;
        QString serial;
        QString inserted;
    };
    // serial is the column numbered by a sequence, and inserted leaves it out so that the server
    // fills it in. The new members row has a fresh email, and its range [9,12) touches but does
    // not overlap [5,9), so the unique and exclusion constraints accept it.
    const QList<Case> cases{{QStringLiteral("accounts"), QStringLiteral("id"), QStringLiteral("(name) VALUES ('dee')")},
                            {QStringLiteral("logs"), QStringLiteral("n"), QStringLiteral("(body) VALUES ('c')")},
                            {QStringLiteral("tickets"), QStringLiteral("k"), QStringLiteral("(note) VALUES ('y')")},
                            {QStringLiteral("members"), QStringLiteral("id"),
                             QStringLiteral("(email, first, last, stay) VALUES ('c@x', 'Cy', 'Orr', '[9,12)')")}};
    for (const Case& item : cases) {
        SCOPED_TRACE(item.table.toStdString());
        // Read once before any copying, so it serves as the expected value for both copies and for
        // the source afterwards.
        const QStringList before = catalogue(db, item.table);
        // The second copy is made while the first still exists, so its sequences and indexes need
        // names that clash neither with the source's nor with the first copy's.
        for (const QString& copy : QStringList{item.table + QStringLiteral("_copy"), item.table + QStringLiteral("_again")}) {
            ASSERT_EQ(duplicate(db, item.table, copy).toStdString(), "");
            // A sequence no column owns stays shared, as in the source.
            EXPECT_EQ(catalogue(db, copy).join(u'\n').toStdString(), before.join(u'\n').toStdString()) << copy.toStdString();
        }
        // This has to come before the insert into the source below, which would add a row to the
        // catalogue text.
        EXPECT_EQ(catalogue(db, item.table).join(u'\n').toStdString(), before.join(u'\n').toStdString());
        // New rows of the copy follow the copied ones; the source's go on from its own.
        const QString max = db.column(QStringLiteral("SELECT max(%1) FROM %2").arg(item.serial, item.table)).value(0);
        // For accounts the highest id is 3, so the copy has to hand out at least 4. In logs, which
        // has no key, a sequence starting over at 1 would repeat a number without an error, so the
        // value itself is compared. If the insert returns no row, value(0) is empty, converts to 0
        // and fails the comparison.
        const QString next = db.column(QStringLiteral("INSERT INTO %1_copy %2 RETURNING %3").arg(item.table, item.inserted, item.serial)).value(0);
        EXPECT_GT(next.toLongLong(), max.toLongLong());
        // The copy goes without its source's sequence.
        EXPECT_EQ(db.exec(QStringLiteral("DROP TABLE %1_copy; DROP TABLE %1_again").arg(item.table)).toStdString(), "");
        // The source must still be able to draw a number after both copies are dropped. Dropping a
        // table also drops the sequences its columns own, so a copy that had taken over the
        // source's sequence would show up here or in the DROP above, which has no CASCADE.
        EXPECT_EQ(db.exec(QStringLiteral("INSERT INTO %1 %2").arg(item.table, item.inserted)).toStdString(), "");
    }
    // The four are accounts_id_seq, logs_n_seq, shared_seq and members_id_seq. A higher count
    // would mean that a copy left a sequence behind when it was dropped.
    EXPECT_EQ(db.column(QStringLiteral("SELECT count(*) FROM pg_class WHERE relkind = 'S'")).value(0), QStringLiteral("4"));
}

// The tree's create script of a table with an identity, a generated column,
// constraints, indexes and comments, run by psql on an empty database,
// makes the table pg_dump describes as it does the original.
TEST(PostgresDuplicateTable, TheCreateScriptRebuildsTheTableThroughPsql)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    registerMorrowPostgresCore();
    registerMorrowPostgresUI();
    PostgresTest::ScratchDatabase db(QStringLiteral("morrow_create_script"));
    ASSERT_EQ(db.exec(QString::fromUtf8(kDuplicateSchema)).toStdString(), "");
    QBError error;
    const auto loader = db.details()->queryLoaderForCreateTable({QStringLiteral("public"), QStringLiteral("members")});
    const QString script = loader->loadQuery(&error).value_or(QString());
    ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    // A second database lets the script create members under its own name, so the two dumps can be
    // compared without replacing any names.
    PostgresTest::ScratchDatabase empty(QStringLiteral("morrow_create_script_copy"));
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("members.sql")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(script.toUtf8()) >= 0);
    // QFile buffers its writes, so the file is closed before psql opens it by name; otherwise psql
    // could read an incomplete script.
    file.close();
    QString failure;
    PostgresTest::psql(empty.name(), {QStringLiteral("-f"), file.fileName()}, &failure);
    ASSERT_EQ(failure.toStdString(), "") << script.toStdString();
    // Dumps the definition of members alone, without owner or privileges, and appends the error
    // text so that a failed dump shows in the comparison.
    const auto described = [](const QString& database) -> QString {
        QString dumpFailure;
        QStringList lines = PostgresTest::pgDump(database, {QStringLiteral("--schema-only"), QStringLiteral("--no-owner"),
                                                            QStringLiteral("--no-privileges"), QStringLiteral("-t"), QStringLiteral("public.members")},
                                                 &dumpFailure)
                                .split(u'\n');
        lines.removeIf([](const QString& line) {
            return line.startsWith(QLatin1String("--")) || line.startsWith(QLatin1String("\\restrict"))
                   || line.startsWith(QLatin1String("\\unrestrict"));
        });
        return lines.join(u'\n') + dumpFailure;
    };
    const QString expected = described(db.name());
    // Makes sure the expected text really describes the table, since two empty dumps would compare
    // equal.
    EXPECT_TRUE(expected.contains(QStringLiteral("CREATE INDEX members_lower_idx"))) << expected.toStdString();
    EXPECT_EQ(described(empty.name()).toStdString(), expected.toStdString()) << script.toStdString();
}

// A copy that cannot be made leaves the database and the shared session as
// they were: an existing table keeps its rows, a failed script rolls back.
TEST(PostgresDuplicateTable, AFailedCopyChangesNothingAndLeavesTheSessionUsable)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    registerMorrowPostgresCore();
    registerMorrowPostgresUI();
    PostgresTest::ScratchDatabase db(QStringLiteral("morrow_duplicate_fail"));
    ASSERT_EQ(db.exec(QString::fromUtf8(kDuplicateSchema)).toStdString(), "");
    // Tables, indexes and sequences of a schema share one set of names. These three tables
    // therefore block, in turn, the copy's own name, the name of a copy's sequence and the name of
    // a copy's key index.
    ASSERT_EQ(db.exec(QStringLiteral("CREATE TABLE accounts_copy (id integer); INSERT INTO accounts_copy VALUES (7);"
                                     "CREATE TABLE logs_copy_n_seq (a integer); CREATE TABLE accounts_other_pkey (a integer)")).toStdString(), "");
    const auto dbc = db.details();
    // The server process id stays the same for the life of a connection, so equal results mean the
    // pool handed out the same session. The block fills pid by reference, so it has to run before
    // executeQuery returns.
    const auto backend = [&dbc](QBError* error) {
        QString pid;
        MorrowDatabaseConnectionPool::executeQuery(
            [&pid](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                const auto rows = client->executeQuery(QStringLiteral("SELECT pg_backend_pid()"), blockError);
                if (rows && rows->next(blockError))
                    pid = rows->stringForColumnIndex(0).value_or(QString());
            },
            QStringLiteral("PostgresDuplicateTable"), dbc, error);
        return pid;
    };
    QBError error;
    const QString session = backend(&error);
    ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();

    QBError refused;
    MorrowDuplicateTableWindowController::duplicateTablePath(dbc, {QStringLiteral("public"), QStringLiteral("accounts")},
                                                             {QStringLiteral("public"), QStringLiteral("accounts_copy")},
                                                             columnNames(db, QStringLiteral("accounts")), true, [](double) {}, &refused);
    EXPECT_EQ(refused.localizedDescription(), QStringLiteral("A table named public.accounts_copy already exists."));
    // The single id 7 shows that the existing table was neither replaced nor given the rows 1, 2
    // and 3 of accounts.
    EXPECT_EQ(db.column(QStringLiteral("SELECT string_agg(id::text, ',') FROM accounts_copy")).value(0), QStringLiteral("7"));

    // The copy's key index would take the name of a table there.
    QBError failed;
    MorrowDuplicateTableWindowController::duplicateTablePath(dbc, {QStringLiteral("public"), QStringLiteral("accounts")},
                                                             {QStringLiteral("public"), QStringLiteral("accounts_other")},
                                                             columnNames(db, QStringLiteral("accounts")), true, [](double) {}, &failed);
    EXPECT_FALSE(failed.isNull());
    // The one match is the accounts_other_pkey table created above. A leftover accounts_other or a
    // sequence named after it would raise the count.
    EXPECT_EQ(db.column(QStringLiteral("SELECT count(*) FROM pg_class WHERE relname LIKE 'accounts_other%'")).value(0), QStringLiteral("1"));
    // PostgreSQL refuses queries in a failed transaction until it is rolled back, so getting a
    // process id at all shows that the transaction has ended, and the same id shows that the
    // connection was kept.
    EXPECT_EQ(backend(&error), session);
    EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();

    // A name the copy's sequence would take is passed by.
    EXPECT_EQ(duplicate(db, QStringLiteral("logs"), QStringLiteral("logs_copy")).toStdString(), "");
    // The plain name logs_copy_n_seq belongs to a table, so the sequence gets a 1 at its end.
    // Asking for the column's serial sequence also checks that the copy owns it.
    EXPECT_EQ(db.column(QStringLiteral("SELECT pg_get_serial_sequence('logs_copy', 'n')")).value(0), QStringLiteral("public.logs_copy_n_seq1"));

    // A block that leaves its failed transaction behind hands on a session that works.
    MorrowDatabaseConnectionPool::executeQuery(
        [](const std::shared_ptr<MorrowDatabaseClient>& client, QBError*) {
            QBError ignored;
            // The failing SELECT puts the open transaction into its failed state, and the block
            // returns without a ROLLBACK. Both errors stay in a local object, so the block itself
            // reports nothing to the pool.
            client->executeNonQuery(QStringLiteral("BEGIN"), &ignored);
            client->executeNonQuery(QStringLiteral("SELECT * FROM no_such_table"), &ignored);
        },
        QStringLiteral("PostgresDuplicateTable"), dbc, &error);
    // Cleared so that the check below speaks only for the next use of the session, whatever the
    // call above reported.
    error = QBError();
    EXPECT_EQ(backend(&error), session);
    EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
}
