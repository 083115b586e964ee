// A 1,000,000-row PostgreSQL table exported to a file, beside psql's
// "\copy t to 'f' csv" of the same table in the same run. Each of ours
// reports ratio_vs_psql, psql's seconds over ours (above 1.0 is faster than
// psql), peak_MB, the resident growth during the export, and lazy_free_MB,
// the freed row blocks still resident when it started:
//   BM_CSVThroughExportJob  the result-set export job's CSV of the query, its
//                           rows written while the connection pool's client
//                           fetches them;
//   BM_CSVHeldRowsThenJob   the table read through the pool into a result
//                           set first, then the job's CSV of the held rows;
//   BM_TableCSVFromTree     a 100,000-row table's CSV export as the tree's
//                           item runs it (the count, then the server's copy
//                           of the rows as CSV), beside psql's "\copy t to
//                           'f' csv header" of the same table in the same
//                           iteration (ratio_vs_psql);
//   BM_InsertScript         the object export's INSERT script of the table,
//                           also beside pg_dump --data-only --inserts
//                           (ratio_vs_dump);
//   BM_BulkInsertScript     the same in batches of 1000 rows, beside
//                           pg_dump --rows-per-insert=1000.
//   BM_WholeDatabaseScript  a database of several tables and about 50,000
//                           rows of mixed types (a partitioned table among
//                           them) through the object export window, every
//                           object, structure and rows, beside pg_dump
//                           --inserts of the same database (ratio_vs_dump);
//   BM_WholeDatabaseBulkScript  the same in batches, beside pg_dump
//                           --rows-per-insert=1000.
//   BM_ShapedDatabaseScript a database shaped like the samples people move
//                           (16 tables, two partitioned ones, 28 sequences,
//                           7 views, about 46,000 rows), beside pg_dump
//                           --inserts, where the cost of each object shows.
//   BM_ShapedDuplicate      Duplicate Database of the shaped database, as the
//                           tree's item runs it, beside "createdb DST;
//                           pg_dump SRC | psql DST" in the same run
//                           (ratio_vs_pipe, the pipe's seconds over ours);
//   BM_WholeDuplicate       the same for the database of mixed types;
//   BM_AccountsDuplicate    the same for a pgbench-like database of 400,000
//                           accounts and sixty small tables.
//   BM_DumpRunWithoutOpening  a plain pg_dump of some 465,000 rows (about
//                           50 MB, its rows as COPY data) run from its file by
//                           a query tab's Run Without Opening, into an empty
//                           database, beside "psql -f" of the same file into
//                           another in the same iteration (ratio_vs_psql).
// Needs the PostgreSQL test server (MORROW_TEST_PG, started by scripts/bench).
#include <QBSharedOSX/Export/MorrowExportObjectsWindowController.h>
#include <QBSharedOSX/Export/QBResultSetExportHelper.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Documents/Document.h>
#include <QBSharedOSX/Documents/QBDocumentController.h>
#include <QBSharedOSX/Documents/SQLDocument.h>
#include <QBSharedOSX/Query/QBQueryTabViewController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>
#include <MorrowPostgresMacOS/MorrowPostgresMacOSRegistration.h>
#include <MorrowPostgresMacOS/Tree/PostgresDatabaseTreeContextHelper.h>

#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Export/CSVExporter.h>
#include <MorrowCore/Export/MorrowExportObjectSettings.h>
#include <MorrowCore/Grid/SQLCopyAsInsertHelper.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/SQL/QBScriptFileReader.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/Export/PostgresExportSequenceLogic.h>
#include <MorrowPostgresCore/Export/PostgresExportTableLogic.h>
#include <MorrowPostgresCore/Export/PostgresExportViewLogic.h>
#include <MorrowPostgresCore/MorrowPostgresCoreRegistration.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBSystemLog.h>

#include "BenchSupport.h"
#include "DuplicateRun.h"
#include "TableExportRun.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>

namespace {

// Rows of the main table. generate_series(0, kRows - 1) makes them, so the ids run from 0 to
// 999,999; measure() bases rows_per_s on the same constant, and csvThroughExportJob hands it to
// the job beside the query.
constexpr qint64 kRows = 1'000'000;
// One name per process, so two runs on the same server do not meet. Id128 gives 32 hex digits
// without hyphens or braces, which lets the SQL use the name unquoted. At 48 characters, or 53
// with the "_tree" suffix, it stays under PostgreSQL's limit of 63 bytes, beyond which names are
// cut.
const QString kTable = QStringLiteral("postgres_export_") + QUuid::createUuid().toString(QUuid::Id128);

// The server as "host:port", split at the first colon where it is used. An unset variable gives an
// empty string, which the fixtures and BM_DumpRunWithoutOpening take as "no server" and skip on.
QString address()
{
    return qEnvironmentVariable("MORROW_TEST_PG");
}

// Builds new details on each call. The connection id carries the database's name, so details of
// two databases differ in their id as well as in the database they open.
std::shared_ptr<PostgresDatabaseConnectionDetails> details(const QString& database = QStringLiteral("postgres"))
{
    auto dbc = std::make_shared<PostgresDatabaseConnectionDetails>();
    dbc->setConnectionId(QStringLiteral("postgres_export_") + database);
    dbc->setHost(address().section(u':', 0, 0));
    // section(u':', 1) is all that follows the first colon: "host:5433" gives 5433. Text that is
    // not a number becomes 0.
    dbc->setPort(address().section(u':', 1).toULongLong());
    dbc->setUsername(qEnvironmentVariable("MORROW_TEST_PG_USER"));
    dbc->setDatabase(database);
    return dbc;
}

// A PostgreSQL program with the connection's arguments before its own;
// false when it failed.
bool run(const QString& program, const QStringList& arguments, const QString& database = QStringLiteral("postgres"))
{
    // The arguments go to the program as a list, without a shell between, so spaces, quotes and
    // backslashes in SQL text or file names need no escaping here.
    QProcess process;
    process.start(program, QStringList{QStringLiteral("-h"), address().section(u':', 0, 0), QStringLiteral("-p"),
                                       address().section(u':', 1), QStringLiteral("-U"),
                                       qEnvironmentVariable("MORROW_TEST_PG_USER"), QStringLiteral("-d"), database}
                           + arguments);
    // The -1 waits without a time limit, since making a table or dumping it can outlast QProcess's
    // default of 30 seconds. waitForFinished is also false when the program could not be started;
    // the printed error text is then empty after the program's name.
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(program), process.readAllStandardError().constData());
        return false;
    }
    return true;
}

// psql with one command.
bool psql(const QString& command, const QString& database = QStringLiteral("postgres"))
{
    // -X leaves out the user's psqlrc, which could change settings or print more. psql sends the
    // whole -c text as one request, so several statements run as one transaction. CREATE DATABASE
    // and DROP DATABASE refuse to run in one, and \copy cannot be mixed with SQL, so those have to
    // come in a call of their own.
    return run(QStringLiteral("psql"),
               {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                QStringLiteral("-c"), command},
               database);
}

// The table's rows only as INSERTs, one a row or that many a statement.
bool dump(int rowsPerInsert, const QString& outputFile)
{
    // One row per insert takes --inserts; 1000 gives --rows-per-insert=1000. --data-only leaves
    // the CREATE TABLE out, and the table is named with its schema, so the pattern matches just
    // the one in public.
    return run(QStringLiteral("pg_dump"),
               {QStringLiteral("--data-only"),
                rowsPerInsert > 1 ? QStringLiteral("--rows-per-insert=%1").arg(rowsPerInsert) : QStringLiteral("--inserts"),
                QStringLiteral("--table=public.") + kTable, QStringLiteral("--file=") + outputFile});
}

// The best of three runs of the step, in seconds; 0 when one failed. Each
// run writes a new file, as ours does.
template <typename Step>
double bestOfThree(const QString& target, Step step)
{
    // Also the result's start value, but never compared with: the first run assigns its time
    // outright, as a minimum taken against 0 would stay 0 and read as a failure.
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        // Deleted before the clock starts, so a run does not pay for truncating the file of the
        // one before it.
        QFile::remove(target);
        const auto start = std::chrono::steady_clock::now();
        if (!step())
            return 0;
        // Wall time, which for the steps passed here includes starting the tool's process and its
        // connection to the server.
        const double seconds = BenchSupport::secondsSince(start);
        best = run == 0 ? seconds : std::min(best, seconds);
    }
    // Runs of 2.4, 2.1 and 2.2 seconds answer 2.1. The last run's file is left behind; the
    // fixtures delete it themselves.
    return best;
}

// The million-row table and what the tools need for it, shared by the benchmarks that go through
// fixture(). The constructor makes the table and times the tools once, so the stored seconds serve
// all of those benchmarks. There is no destructor that drops the table: tearDown() has to be
// called, and ready says whether there is a table to drop.
struct Fixture {
    // Holds the files of ours and of the tools; QTemporaryDir deletes the directory with its
    // contents when the fixture is destroyed.
    QTemporaryDir dir;
    std::shared_ptr<PostgresDatabaseConnectionDetails> dbc;
    // Each tool's best of three, in seconds.
    double psqlSeconds = 0;
    // pg_dump's time with one INSERT a row, the measure for BM_InsertScript.
    double dumpSeconds = 0;
    // pg_dump's time with batched INSERTs, the measure for BM_BulkInsertScript.
    double bulkDumpSeconds = 0;
    // True while the table exists. Benchmarks skip when it is false, and tearDown() then has
    // nothing to drop.
    bool ready = false;

    Fixture()
    {
        // From here on log messages go to a function that ignores them, so they neither mix with
        // the benchmark's report nor cost output time. This happens before the first return, so it
        // also holds when the fixture ends up not ready.
        QBSystemLog::setSink([](const QString&) {});
        if (address().isEmpty() || QStandardPaths::findExecutable(QStringLiteral("psql")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("pg_dump")).isEmpty())
            return;
        // Integers, exact numerics, texts with commas and quotes, and NULLs.
        if (!psql(QStringLiteral("CREATE UNLOGGED TABLE %1 AS SELECT i::int8 AS id, (i * 7)::int8 AS a, (i % 1000)::int4 AS b,"
                                 " (i * 0.5)::numeric AS x, round(i / 3.0, 6) AS y, 'customer name ' || i AS name,"
                                 " CASE WHEN i % 50 = 0 THEN 'note, with comma ' || i WHEN i % 100 = 1 THEN 'say \"hi\" ' || i"
                                 " ELSE 'plain note ' || i END AS note, to_hex(i % 99991) AS code,"
                                 " timestamp '2024-01-02 03:04:05' + i * interval '1 second' AS made,"
                                 " CASE WHEN i % 10 = 0 THEN NULL ELSE i END AS maybe FROM generate_series(0, %2) AS i")
                      .arg(kTable)
                      .arg(kRows - 1)))
            return;
        // Made after the table, so a fixture that failed earlier has no connection to release.
        dbc = details();
        const QString target = dir.filePath(QStringLiteral("tool.out"));
        // This sets the psql_s that measure() reports. The header option makes psql write the
        // column names as a first line.
        psqlSeconds = bestOfThree(target, [&] { return psql(QStringLiteral("\\copy %1 to '%2' csv header").arg(kTable, target)); });
        dumpSeconds = bestOfThree(target, [&] { return dump(1, target); });
        // Takes the batch size from the code that writes our batches, so both scripts put the same
        // number of rows in a statement. The whole-database dump in DatabaseFixture writes 1000
        // out instead and does not follow a change of this constant.
        bulkDumpSeconds = bestOfThree(target, [&] { return dump(SQLCopyAsInsertHelper::batchSize, target); });
        QFile::remove(target);
        // Set before the times are checked: tearDown() drops the table only when ready is true, so
        // a tool that failed still leaves no table behind. Afterwards ready is false again and the
        // benchmarks skip.
        ready = true;
        if (psqlSeconds == 0 || dumpSeconds == 0 || bulkDumpSeconds == 0)
            tearDown();
    }

    // Before the application object goes: the pool needs it.
    void tearDown()
    {
        // A second call does nothing, as ready is false and dbc is null by then. That happens when
        // the constructor has already torn down and main() calls it again.
        if (ready)
            psql(QStringLiteral("DROP TABLE %1").arg(kTable));
        ready = false;
        if (dbc)
            MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(dbc);
        dbc.reset();
    }
};

// The whole database through the export window: every object, structure and rows.
bool wholeDatabaseScript(const std::shared_ptr<PostgresDatabaseConnectionDetails>& dbc, const QString& target, bool bulk)
{
    // Gives the window one export logic for each kind of object. A database with further kinds,
    // such as functions, would need a mapping of its own here before its script could be compared
    // with pg_dump's.
    const QList<MorrowExportObjectMapping> mappings{{QStringLiteral("Table"), PostgresExportTableLogic::factory()},
                                                    {QStringLiteral("Sequence"), PostgresExportSequenceLogic::factory()},
                                                    {QStringLiteral("View"), PostgresExportViewLogic::factory()}};
    // SelectAll with no name preselects the whole database, as pg_dump without a table pattern
    // does.
    MorrowExportObjectsWindowController window(
        MorrowExportWizardDefaultSelectionObject{MorrowExportWizardDefaultSelectionObject::SelectAll, QString()}, mappings);
    window.setDbc(dbc);
    // The switch between one INSERT a row and batches; it has to match the pg_dump time that
    // measureWholeDatabase() picks for the ratio.
    window.insertsAsBatchButton()->setChecked(bulk);
    QEventLoop loop;
    // Connected before loadWindow(), so the signal cannot be missed. It has to arrive after
    // loadWindow() has returned, because quitting a QEventLoop that is not yet running has no
    // effect and exec() would then go on waiting.
    QObject::connect(&window, &MorrowExportObjectsWindowController::entriesLoaded, &loop, &QEventLoop::quit);
    window.loadWindow();
    loop.exec();
    // Stays false unless the run reports that it was completed, so an export that ended early
    // counts as failed.
    bool completed = false;
    QObject::connect(&window, &MorrowExportObjectsWindowController::exportRunEnded, &loop, [&](bool done) {
        completed = done;
        loop.quit();
    });
    // Returns before the end of the export is known; the loop below keeps this thread handling
    // events until exportRunEnded. The time a caller measures therefore covers loading the object
    // list as well as writing the file.
    window.startExport(target, false, nullptr);
    loop.exec();
    return completed;
}

// A few tables of mixed types, about 50,000 rows.
const char* const kMixedDatabase =
    "CREATE TYPE state AS ENUM ('new', 'paid', 'sent');"
    "CREATE TABLE customer (id serial PRIMARY KEY, name text NOT NULL, email varchar(80) UNIQUE, active boolean,"
    " joined timestamptz, credit numeric(12,2));"
    "INSERT INTO customer (name, email, active, joined, credit) SELECT 'customer ' || i || ' O''Brien', 'c' || i || '@example.com',"
    " i % 3 = 0, timestamptz '2024-01-01 00:00:00+00' + i * interval '17 minutes', i * 1.25 FROM generate_series(1, 10000) AS i;"
    "CREATE TABLE orders (id bigserial PRIMARY KEY, customer integer REFERENCES customer (id), placed date, state state,"
    " total numeric(14,4), note text);"
    "INSERT INTO orders (customer, placed, state, total, note) SELECT 1 + i % 10000, date '2024-01-01' + i % 700,"
    " (ARRAY['new', 'paid', 'sent'])[1 + i % 3]::state, i / 7.0, CASE WHEN i % 5 = 0 THEN NULL ELSE 'note \\ ' || i END"
    " FROM generate_series(1, 20000) AS i;"
    "CREATE TABLE line (order_id bigint REFERENCES orders (id), n integer, sku uuid, qty real, data jsonb, raw bytea,"
    " PRIMARY KEY (order_id, n));"
    "INSERT INTO line SELECT 1 + i / 2, i % 2, md5(i::text)::uuid, i / 3.0, jsonb_build_object('i', i, 'tag', 'x' || i),"
    " decode(md5(i::text), 'hex') FROM generate_series(1, 15000) AS i;"
    "CREATE TABLE payment (id integer, paid date, amount numeric(10,2), PRIMARY KEY (id, paid)) PARTITION BY RANGE (paid);"
    "CREATE TABLE payment_2024 PARTITION OF payment FOR VALUES FROM ('2024-01-01') TO ('2025-01-01');"
    "CREATE TABLE payment_2025 PARTITION OF payment FOR VALUES FROM ('2025-01-01') TO ('2026-01-01');"
    "INSERT INTO payment SELECT i, date '2024-01-01' + i % 700, i * 0.5 FROM generate_series(1, 5000) AS i;"
    "CREATE VIEW open_orders AS SELECT id, customer, total FROM orders WHERE state <> 'sent';";

// Shaped like the sample databases people move: sixteen tables chained by
// foreign keys, each with its serial, an index and about 2,500 rows; two
// partitioned tables of three partitions with keys and an index made on one
// partition; a dozen sequences no table uses; seven views; about 46,000 rows.
const char* const kShapedDatabase = R"sql(
DO $$
BEGIN
  FOR i IN 1..16 LOOP
    EXECUTE format('CREATE TABLE t%s (id serial PRIMARY KEY, parent integer%s, name text NOT NULL, amount numeric(10,2), at timestamptz, flag boolean)',
                   lpad(i::text, 2, '0'), CASE WHEN i > 1 THEN format(' REFERENCES t%s (id)', lpad((i - 1)::text, 2, '0')) ELSE '' END);
    EXECUTE format('CREATE INDEX t%s_parent ON t%s (parent)', lpad(i::text, 2, '0'), lpad(i::text, 2, '0'));
    EXECUTE format('INSERT INTO t%s (parent, name, amount, at, flag) SELECT %s, ''row '' || g || '' of %s'', g * 0.25, '
                   'timestamptz ''2024-01-01 00:00:00+00'' + g * interval ''7 minutes'', g %% 2 = 0 FROM generate_series(1, 2500) AS g',
                   lpad(i::text, 2, '0'), CASE WHEN i > 1 THEN '1 + g % 2500' ELSE 'NULL' END, i);
  END LOOP;
  FOR i IN 1..12 LOOP
    EXECUTE format('CREATE SEQUENCE free_%s START %s', lpad(i::text, 2, '0'), i * 100);
    PERFORM setval(format('free_%s', lpad(i::text, 2, '0')), i * 1000);
  END LOOP;
  FOR i IN 1..7 LOOP
    EXECUTE format('CREATE VIEW v%s AS SELECT t.id, t.name, p.name AS parent_name FROM t%s t LEFT JOIN t%s p ON p.id = t.parent WHERE t.flag',
                   i, lpad((i + 1)::text, 2, '0'), lpad(i::text, 2, '0'));
  END LOOP;
END
$$;
CREATE TABLE rental (id integer, rented date NOT NULL, customer integer, PRIMARY KEY (id, rented)) PARTITION BY RANGE (rented);
CREATE TABLE rental_2023 PARTITION OF rental FOR VALUES FROM ('2023-01-01') TO ('2024-01-01');
CREATE TABLE rental_2024 PARTITION OF rental FOR VALUES FROM ('2024-01-01') TO ('2025-01-01');
CREATE TABLE rental_2025 PARTITION OF rental FOR VALUES FROM ('2025-01-01') TO ('2026-01-01');
INSERT INTO rental SELECT g, date '2023-01-01' + g % 1000, 1 + g % 2500 FROM generate_series(1, 3000) AS g;
CREATE TABLE payment (id integer, paid date NOT NULL, rental integer, amount numeric(8,2)) PARTITION BY RANGE (paid);
CREATE TABLE payment_2023 PARTITION OF payment FOR VALUES FROM ('2023-01-01') TO ('2024-01-01');
CREATE TABLE payment_2024 PARTITION OF payment FOR VALUES FROM ('2024-01-01') TO ('2025-01-01');
CREATE TABLE payment_2025 PARTITION OF payment FOR VALUES FROM ('2025-01-01') TO ('2026-01-01');
INSERT INTO payment SELECT g, date '2023-01-01' + g % 1000, 1 + g % 2500, g * 0.99 FROM generate_series(1, 3000) AS g;
ALTER TABLE payment_2024 ADD PRIMARY KEY (id);
ALTER TABLE payment_2024 ADD CONSTRAINT payment_2024_customer FOREIGN KEY (rental) REFERENCES t01 (id);
CREATE INDEX payment_2024_rental ON payment_2024 (rental);
)sql";

// A database made by the SQL, and pg_dump's times for it.
struct DatabaseFixture {
    // Receives pg_dump's file and then our script. It is deleted with the fixture.
    QTemporaryDir dir;
    // 51 characters, and 56 with the "_copy" that measureDuplicate() adds, still within
    // PostgreSQL's 63 bytes. Without the limit in mind a longer prefix could cut the suffix off
    // and make both names the same.
    QString database;
    // Null until the setup SQL has run through, and null again after tearDown().
    std::shared_ptr<PostgresDatabaseConnectionDetails> dbc;
    // Best of three for the full dump with one INSERT a row; 0 if it was not measured or failed.
    double dumpSeconds = 0;
    // The same with 1000 rows in a statement.
    double bulkDumpSeconds = 0;
    // True while the database exists, even if its tables could not be made.
    bool ready = false;

    // Leaves one of three states. Not ready: there is no database. Ready without dbc: the database
    // exists but its setup failed, so it can only be dropped. Ready with dbc: usable. That is why
    // the benchmarks test both fields.
    explicit DatabaseFixture(const char* setup)
        : database(QStringLiteral("postgres_export_db_") + QUuid::createUuid().toString(QUuid::Id128))
    {
        // The order matters: the database is created only after the cheap checks have passed, so
        // an early return leaves nothing on the server.
        if (address().isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pg_dump")).isEmpty()
            || !psql(QStringLiteral("CREATE DATABASE %1").arg(database)))
            return;
        // Set as soon as the database exists, so that tearDown() drops it even when the setup
        // below fails.
        ready = true;
        // The whole setup goes to psql as one command and thus one transaction; an error in its
        // last statement undoes the tables before it.
        if (!psql(QString::fromUtf8(setup), database))
            return;
        dbc = details(database);
        const QString target = dir.filePath(QStringLiteral("dump.sql"));
        // Structure and rows of the whole database, as the export window writes them; the argument
        // only chooses the form of the INSERTs.
        const auto dumpDatabase = [&](const QString& rows) {
            return run(QStringLiteral("pg_dump"), {rows, QStringLiteral("--file=") + target}, database);
        };
        dumpSeconds = bestOfThree(target, [&] { return dumpDatabase(QStringLiteral("--inserts")); });
        bulkDumpSeconds = bestOfThree(target, [&] { return dumpDatabase(QStringLiteral("--rows-per-insert=1000")); });
        QFile::remove(target);
        // Without both times there would be no ratio to report, so the database is given up at
        // once and the benchmarks that share it skip.
        if (dumpSeconds == 0 || bulkDumpSeconds == 0)
            tearDown();
    }

    void tearDown()
    {
        // The connections go before the database: PostgreSQL refuses DROP DATABASE while a session
        // is connected to it. Fixture can do it the other way round because it drops a table, not
        // the database it is connected to.
        if (dbc)
            MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(dbc);
        dbc.reset();
        if (ready)
            psql(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(database));
        ready = false;
    }
};

// Shaped like pgbench's database at scale 4 with sixty small tables beside
// it: 400,000 accounts, where the rows' own cost shows.
const char* const kAccountsDatabase = R"sql(
CREATE TABLE branches (bid integer PRIMARY KEY, bbalance integer, filler char(88));
CREATE TABLE tellers (tid integer PRIMARY KEY, bid integer REFERENCES branches, tbalance integer, filler char(84));
CREATE TABLE accounts (aid integer PRIMARY KEY, bid integer REFERENCES branches, abalance integer, filler char(84));
CREATE TABLE history (tid integer, bid integer, aid integer, delta integer, mtime timestamp, filler char(22));
INSERT INTO branches SELECT b, 0, NULL FROM generate_series(1, 4) AS b;
INSERT INTO tellers SELECT t, 1 + (t - 1) / 10, 0, NULL FROM generate_series(1, 40) AS t;
INSERT INTO accounts SELECT a, 1 + (a - 1) / 100000, (a * 37) % 5000 - 2500, '' FROM generate_series(1, 400000) AS a;
INSERT INTO history SELECT 1 + h % 40, 1 + h % 4, 1 + h % 400000, h % 100, timestamp '2024-01-01' + h * interval '1 second', NULL
  FROM generate_series(1, 20000) AS h;
DO $$
BEGIN
  FOR i IN 1..60 LOOP
    EXECUTE format('CREATE TABLE small_%s (id serial PRIMARY KEY, name text, at date)', i);
    EXECUTE format('INSERT INTO small_%s (name, at) SELECT ''item '' || g, date ''2024-01-01'' + g FROM generate_series(1, 20) AS g', i);
  END LOOP;
END
$$;
)sql";

// The values serve as indexes into the array of databaseFixtureInstance(). A new shape needs a
// larger array there, a setup in databaseFixture() and a place in main()'s cleanup loop.
enum class DatabaseShape { Mixed, Shaped, Accounts };

// The slot of one shape, null until databaseFixture() fills it. It answers a reference, so callers
// can assign and reset it, and looking at it does not create a database.
std::unique_ptr<DatabaseFixture>& databaseFixtureInstance(DatabaseShape shape)
{
    // Local statics are made on the first call and destroyed after main() has returned, when the
    // application object is gone. main() empties the slots before that.
    static std::unique_ptr<DatabaseFixture> instances[3];
    return instances[int(shape)];
}

// Makes the database on first use, so a filtered run pays just for the shapes it asks for. A
// fixture that failed keeps its slot and is not tried again; the benchmarks after it skip without
// waiting.
DatabaseFixture& databaseFixture(DatabaseShape shape)
{
    if (!databaseFixtureInstance(shape)) {
        // Mixed is the fallback, so a shape added to the enum without a case here would get the
        // mixed tables.
        const char* const setup = shape == DatabaseShape::Shaped     ? kShapedDatabase
                                  : shape == DatabaseShape::Accounts ? kAccountsDatabase
                                                                     : kMixedDatabase;
        databaseFixtureInstance(shape) = std::make_unique<DatabaseFixture>(setup);
    }
    return *databaseFixtureInstance(shape);
}

// Common body of the three whole-database benchmarks. Getting the fixture may create the database
// and run pg_dump six times, all of it before the timed loop.
void measureWholeDatabase(benchmark::State& state, bool bulk, bool shaped = false)
{
    DatabaseFixture& data = databaseFixture(shaped ? DatabaseShape::Shaped : DatabaseShape::Mixed);
    // Both are needed: ready alone also holds for a database whose setup failed.
    if (!data.ready || !data.dbc) {
        state.SkipWithError("MORROW_TEST_PG, psql or pg_dump is missing; scripts/bench starts the PostgreSQL test server");
        return;
    }
    const QString target = data.dir.filePath(QStringLiteral("database.sql"));
    double seconds = 0;
    for (auto _ : state) {
        // Deleting the previous script is kept out of the benchmark's own time, and out of ours
        // below.
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
        // A second clock beside the library's, because the ratio needs the seconds as a number
        // while the benchmark is still running.
        const auto start = std::chrono::steady_clock::now();
        if (!wholeDatabaseScript(data.dbc, target, bulk))
            state.SkipWithError("the export failed");
        seconds += BenchSupport::secondsSince(start);
    }
    // The baseline has to have the same form of INSERTs as the script, or the ratio would compare
    // two different files.
    const double dumpSeconds = bulk ? data.bulkDumpSeconds : data.dumpSeconds;
    state.counters["dump_s"] = dumpSeconds;
    // Our mean against pg_dump's best of three, which favours pg_dump a little. Three exports in
    // 3.0 seconds make a mean of 1.0; with dump_s at 2.0 the ratio is 2.0.
    state.counters["ratio_vs_dump"] = dumpSeconds / (seconds / double(state.iterations()));
    // Size of the last iteration's script, in units of 1,000,000 bytes; useful to see whether the
    // script's extent changed along with its speed.
    state.counters["file_MB"] = double(QFile(target).size()) / 1e6;
}

// Bulk is false here, so the script is compared with pg_dump --inserts.
void BM_ShapedDatabaseScript(benchmark::State& state)
{
    measureWholeDatabase(state, false, true);
}

// The shape is left at its default, the mixed database.
void BM_WholeDatabaseScript(benchmark::State& state)
{
    measureWholeDatabase(state, false);
}

// Uses the same database as BM_WholeDatabaseScript; only the form of the INSERTs and the baseline
// differ.
void BM_WholeDatabaseBulkScript(benchmark::State& state)
{
    measureWholeDatabase(state, true);
}

// What a user of the engine's tools runs for the same copy.
bool pipeDatabase(const DatabaseFixture& data, const QString& copy)
{
    // Part of the time the caller measures, as creating the database belongs to the work. It fails
    // if the copy already exists, so the caller drops it first.
    if (!psql(QStringLiteral("CREATE DATABASE %1").arg(copy)))
        return false;
    // This text is pasted into the shell command unquoted and split at its spaces, so host, port
    // and user have to be plain words.
    const QString connection = QStringLiteral("-h %1 -p %2 -U %3")
                                   .arg(address().section(u':', 0, 0), address().section(u':', 1),
                                        qEnvironmentVariable("MORROW_TEST_PG_USER"));
    QProcess process;
    // Without pipefail bash would answer psql's status alone, and a pg_dump that broke off halfway
    // could pass as a success. %1 stands twice in the command and both get the connection. The
    // output is thrown away because a dump contains SELECTs, such as those that set the sequences,
    // whose results psql would print.
    process.start(QStringLiteral("bash"),
                  {QStringLiteral("-c"), QStringLiteral("set -o pipefail; pg_dump %1 -d %2 | psql -X -q -v ON_ERROR_STOP=1 %1 -d %3 >/dev/null")
                                             .arg(connection, data.database, copy)});
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::fprintf(stderr, "pg_dump | psql: %s\n", process.readAllStandardError().constData());
        return false;
    }
    return true;
}

// Ours and the pipe in turn, each into a database of its own dropped before
// the next run, so neither runs warmer than the other.
void measureDuplicate(benchmark::State& state, DatabaseShape shape)
{
    // The same fixture as the script benchmarks use, so a shape they have already made is not
    // built again. The source is only read here.
    DatabaseFixture& data = databaseFixture(shape);
    if (!data.ready || !data.dbc || QStandardPaths::findExecutable(QStringLiteral("psql")).isEmpty()) {
        state.SkipWithError("MORROW_TEST_PG, psql or pg_dump is missing; scripts/bench starts the PostgreSQL test server");
        return;
    }
    // One name for both copies; they exist one after the other, never together.
    const QString copy = data.database + QStringLiteral("_copy");
    double seconds = 0;
    double pipeSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Open sessions would make the DROP DATABASE below fail. It also means that our duplicate
        // does not start with connections kept from the previous iteration.
        MorrowDatabaseConnectionPool::releaseAllConnections();
        psql(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(copy));
        // Timed by hand while the benchmark's clock is paused, so the reported time is ours alone.
        const auto pipeStart = std::chrono::steady_clock::now();
        if (!pipeDatabase(data, copy))
            state.SkipWithError("pg_dump | psql failed");
        pipeSeconds += BenchSupport::secondsSince(pipeStart);
        // Takes the pipe's copy away, so that our run begins as the pipe did, with no database of
        // that name.
        psql(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(copy));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        // The template argument brings in the PostgreSQL tree's helper; the run gets the source's
        // connection details and the name of the new database.
        if (!BenchDuplicate::run<PostgresDatabaseTreeContextHelper>(data.dbc, copy))
            state.SkipWithError("the duplicate failed");
        seconds += BenchSupport::secondsSince(start);
    }
    // The last iteration's copy is still there; its connections have to be released before it can
    // be dropped.
    MorrowDatabaseConnectionPool::releaseAllConnections();
    psql(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(copy));
    const double n = double(state.iterations());
    state.counters["pipe_s"] = pipeSeconds / n;
    // Both sums cover the same iterations, so their number cancels out. Over five iterations 6.0
    // seconds for the pipe and 3.0 for ours give pipe_s 1.2 and a ratio of 2.0.
    state.counters["ratio_vs_pipe"] = pipeSeconds / seconds;
}

// Many objects with few rows, so the time per object weighs most.
void BM_ShapedDuplicate(benchmark::State& state)
{
    measureDuplicate(state, DatabaseShape::Shaped);
}

void BM_WholeDuplicate(benchmark::State& state)
{
    measureDuplicate(state, DatabaseShape::Mixed);
}

// Most of the rows are in one table of 400,000, so the speed of copying rows weighs most.
void BM_AccountsDuplicate(benchmark::State& state)
{
    measureDuplicate(state, DatabaseShape::Accounts);
}

// Looks at the slot without filling it. main() uses this to clean up, as fixture() would create a
// million rows just to drop them when no benchmark had asked for them.
std::unique_ptr<Fixture>& fixtureInstance()
{
    static std::unique_ptr<Fixture> instance;
    return instance;
}

// Creates the table and times the tools on first use. A fixture that is not ready stays in the
// slot, so a missing server is found once and the other benchmarks skip at once.
Fixture& fixture()
{
    if (!fixtureInstance())
        fixtureInstance() = std::make_unique<Fixture>();
    return *fixtureInstance();
}

// The job's CSV of the query, written while the rows are fetched.
bool csvThroughExportJob(const Fixture& data, const QString& target)
{
    // Carries the job's outcome back to this thread. The callbacks refer to this local, so the
    // function must not return before one of them has run, and just one may run, once: setting a
    // promise twice throws.
    std::promise<bool> done;
    // This form of the job gets the connection and the query instead of rows, so nothing is
    // fetched before it starts.
    auto job = std::make_shared<QBResultSetExportHelper>(
        target, std::make_shared<CSVExporter>(), data.dbc, QStringLiteral("SELECT * FROM %1").arg(kTable), kRows,
        [&done](const QString&) { done.set_value(true); }, [&done](const std::optional<QBError>&) { done.set_value(false); });
    job->setMinimumDuration(0);
    job->beginExport(nullptr);
    // Blocks this thread, and its event loop with it, until a callback has set the value. The
    // callbacks therefore must not depend on events handled by this thread. An error becomes false
    // and its text is dropped.
    return done.get_future().get();
}

// The table through the pool into a result set, then the job's CSV.
bool csvHeldRowsThenJob(const Fixture& data, const QString& target)
{
    // Receives the result sets and keeps them until the function returns, so the rows live
    // throughout the export.
    auto holder = std::make_shared<QBDatabaseResultSetHelper>();
    const QString sql = QStringLiteral("SELECT * FROM %1").arg(kTable);
    // The range marks the statement's place in its script: it starts at 0 and covers the whole
    // text.
    const auto statement = QBQueryDetails::detailsWithQuery(sql, 0, QBRange{0, qint64(sql.size())});
    QBError error;
    // Runs the block with a client of the pool. What the client writes to blockError is expected
    // back in error, which is checked after the call.
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            client->executeQueryDetails({statement}, holder, {}, blockError);
        },
        QStringLiteral("postgres_export:csv"), data.dbc, &error);
    // A query can end without an error and still leave no result set, and first() on an empty list
    // is not allowed.
    if (!error.isNull() || holder->resultSets().isEmpty())
        return false;
    const auto set = holder->resultSets().first();
    QVariantList rows;
    // One million entries: reserving them at once avoids growing the list in steps, where the old
    // and the new block exist together and would raise peak_MB.
    rows.reserve(qsizetype(set->numberOfRows()));
    for (const QBDatabaseResultSetRowPtr& row : set->rows())
        rows.append(QVariant::fromValue(row));
    std::promise<bool> done;
    // The form of the job that takes column names and rows. measure() times this function as a
    // whole, so the ratio includes the fetch above, not just the writing.
    auto job = std::make_shared<QBResultSetExportHelper>(
        target, std::make_shared<CSVExporter>(), set->columnNames(), rows,
        [&done](const QString&) { done.set_value(true); }, [&done](const std::optional<QBError>&) { done.set_value(false); });
    job->setMinimumDuration(0);
    job->beginExport(nullptr);
    return done.get_future().get();
}

// Runs the table export logic directly, without a window or a job, on the calling thread. The last
// flag of the settings selects batched INSERTs.
bool insertScript(const Fixture& data, const QString& target, bool bulk)
{
    QFile file(target);
    // False here ends up as "the export failed" in measure(), like an error of the export itself.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    auto logic = PostgresExportTableLogic::factory()({QStringLiteral("public"), kTable},
                                                     std::make_shared<MorrowExportObjectSettings>(false, false, true, bulk),
                                                     nullptr, data.dbc);
    QStringList postScript;
    // The file is closed when the function returns, so its last buffered bytes are written within
    // the measured time and measure() later reads the full size. What the logic puts in postScript
    // is not written to the file.
    return logic->doExport(&file, QStringConverter::Utf8, postScript);
}

// Common body of the benchmarks on the million-row table. exportTable gets the fixture and the
// target path and answers whether it succeeded. A dumpSeconds of 0, the default, means there is no
// pg_dump baseline and leaves its two counters out.
template <typename Export>
void measure(benchmark::State& state, const QString& fileName, Export exportTable, double dumpSeconds = 0)
{
    Fixture& data = fixture();
    if (!data.ready) {
        state.SkipWithError("MORROW_TEST_PG or psql is missing; scripts/bench starts the PostgreSQL test server");
        return;
    }
    const QString target = data.dir.filePath(fileName);
    double seconds = 0;
    double peakBytes = 0;
    double lazyBytes = 0;
    for (auto _ : state) {
        // Preparing the memory figures is kept out of the time; trimming the heap and reading the
        // process status take a while of their own.
        state.PauseTiming();
        QFile::remove(target);
        // Gives free heap pages back to the system first, so that the export's growth is not
        // hidden in memory that was resident already.
        malloc_trim(0);
        // Sets the kernel's high-water mark back. When that is not possible, the old mark may come
        // from an earlier benchmark, so the current size is used instead of the peak below.
        const bool peakMeasured = BenchSupport::resetPeakResidentMemory();
        const long long lazy = BenchSupport::lazyFreeKilobytes();
        lazyBytes += double(lazy) * 1024.0;
        // Lazily freed pages still count in VmRSS although the kernel may take them at any time,
        // so they are subtracted. With 300,000 kB resident and 100,000 of it lazily free the
        // baseline is 200,000; a peak of 260,000 is then a growth of 60,000 kB, reported as 61.44
        // MB.
        const long long baseline = BenchSupport::statusKilobytes("VmRSS") - lazy;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (!exportTable(data, target))
            state.SkipWithError("the export failed");
        seconds += BenchSupport::secondsSince(start);
        state.PauseTiming();
        // Read before the trim below, which would lower VmRSS and so the figure used when the peak
        // could not be reset.
        peakBytes += double(BenchSupport::statusKilobytes(peakMeasured ? "VmHWM" : "VmRSS") - baseline) * 1024.0;
        malloc_trim(0);
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    // The library multiplies the value by the iterations and divides by the time: three iterations
    // in 6 seconds give 500,000 rows per second.
    state.counters["rows_per_s"] = benchmark::Counter(double(kRows), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["psql_s"] = data.psqlSeconds;
    // psql's best of three over our mean; the psql time was taken once, when the fixture was made,
    // not in this loop.
    state.counters["ratio_vs_psql"] = data.psqlSeconds / (seconds / n);
    if (dumpSeconds > 0) {
        state.counters["dump_s"] = dumpSeconds;
        state.counters["ratio_vs_dump"] = dumpSeconds / (seconds / n);
    }
    // Mean growth per iteration. The kilobytes were turned into bytes with 1024 and are divided by
    // 1e6 here, so MB means 1,000,000 bytes.
    state.counters["peak_MB"] = peakBytes / n / 1e6;
    state.counters["lazy_free_MB"] = lazyBytes / n / 1e6;
    state.counters["file_MB"] = double(QFile(target).size()) / 1e6;
}

void BM_CSVThroughExportJob(benchmark::State& state)
{
    // No dump time is passed, so this benchmark reports the ratio against psql alone.
    measure(state, QStringLiteral("job.csv"), csvThroughExportJob);
}

void BM_CSVHeldRowsThenJob(benchmark::State& state)
{
    measure(state, QStringLiteral("held.csv"), csvHeldRowsThenJob);
}

void BM_InsertScript(benchmark::State& state)
{
    // fixture() is evaluated as an argument, before measure() starts, so the table is made here on
    // first use. If it is not ready, measure() finds out and skips, and the time passed is not
    // used.
    measure(
        state, QStringLiteral("inserts.sql"), [](const Fixture& data, const QString& target) { return insertScript(data, target, false); },
        fixture().dumpSeconds);
}

void BM_BulkInsertScript(benchmark::State& state)
{
    // Passes the time of the batched dump; with dumpSeconds the ratio would compare batches with
    // single INSERTs.
    measure(
        state, QStringLiteral("bulk.sql"), [](const Fixture& data, const QString& target) { return insertScript(data, target, true); },
        fixture().bulkDumpSeconds);
}

void BM_TableCSVFromTree(benchmark::State& state)
{
    Fixture& data = fixture();
    if (!data.ready) {
        state.SkipWithError("MORROW_TEST_PG or psql is missing; scripts/bench starts the PostgreSQL test server");
        return;
    }
    // Hides nothing of kRows but replaces it in this benchmark: rows_per_s below has to use this
    // number.
    constexpr qint64 rows = 100'000;
    const QString table = kTable + QStringLiteral("_tree");
    // The ids start at 0 without gaps, so id < 100000 takes exactly 100,000 rows. The copy has the
    // same columns and values as the main table.
    if (!psql(QStringLiteral("CREATE UNLOGGED TABLE %1 AS SELECT * FROM %2 WHERE id < %3").arg(table, kTable).arg(rows))) {
        state.SkipWithError("the table could not be made");
        return;
    }
    // Two files, so that ours does not overwrite psql's and both start without an existing target.
    const QString ours = data.dir.filePath(QStringLiteral("tree.csv"));
    const QString theirs = data.dir.filePath(QStringLiteral("tree_psql.csv"));
    double seconds = 0;
    double psqlSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(ours);
        QFile::remove(theirs);
        // psql first, in the same iteration, so both see the same load.
        const auto toolStart = std::chrono::steady_clock::now();
        // Runs while the benchmark's clock is paused and is added to a sum of its own.
        if (!psql(QStringLiteral("\\copy %1 to '%2' csv header").arg(table, theirs))) {
            state.SkipWithError("psql's \\copy failed");
            break;
        }
        psqlSeconds += BenchSupport::secondsSince(toolStart);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        // Gets schema and table name, the connection and the target. Its time includes the row
        // count that the tree's item makes before the copy.
        if (!BenchTableExport::csvFromTree({QStringLiteral("public"), table}, data.dbc, ours)) {
            state.SkipWithError("the export failed");
            break;
        }
        seconds += BenchSupport::secondsSince(start);
    }
    // After the loop, so it also runs when an iteration broke off.
    psql(QStringLiteral("DROP TABLE %1").arg(table));
    const double n = double(state.iterations());
    // Worked out from our own clock, since the table has fewer rows than the kRows that measure()
    // counts with.
    state.counters["rows_per_s"] = double(rows) * n / seconds;
    state.counters["ours_s"] = seconds / n;
    state.counters["psql_s"] = psqlSeconds / n;
    // psql ran as often as ours, so the sums can be divided directly: 1.5 seconds against 1.0
    // gives 1.5.
    state.counters["ratio_vs_psql"] = psqlSeconds / seconds;
    state.counters["file_MB"] = double(QFile(ours).size()) / 1e6;
}

// A plain dump as today's pg_dump writes it, of a database of some 465,000
// rows in three tables; empty when it could not be made.
QString makeDumpFile(const QTemporaryDir& dir)
{
    // The source has a name of its own per run and lives only until the dump is written.
    const QString source = QStringLiteral("dump_run_") + QUuid::createUuid().toString(QUuid::Id128);
    const QString file = dir.filePath(QStringLiteral("dump.sql"));
    // The steps stop at the first that fails. The database is created in a separate call because
    // CREATE DATABASE cannot share a transaction with the tables. The texts contain quotes,
    // semicolons, "--", tabs and line breaks, so a reader that took the COPY data for SQL would
    // split it wrongly. 400,000, 60,000 and 5,000 rows make the 465,000.
    const bool made = psql(QStringLiteral("CREATE DATABASE %1").arg(source))
                      && psql(QStringLiteral("CREATE TABLE public.orders (id integer PRIMARY KEY, customer_id integer, placed_at timestamp,"
                                             " total numeric(12,2), status text, note text);"
                                             "INSERT INTO public.orders SELECT g, g % 9973, timestamp '2024-01-01' + g * interval '1 minute',"
                                             " (g % 100000) / 100.0, CASE WHEN g % 7 = 0 THEN 'returned' ELSE 'shipped' END,"
                                             " 'left at the door, ' || md5(g::text) FROM generate_series(1, 400000) g;"
                                             "CREATE TABLE public.customers (id integer PRIMARY KEY, name text, email text);"
                                             "INSERT INTO public.customers SELECT g, 'Customer ' || g || ' O''Brien; -- ' || E'\\t', 'c' || g || '@example.com'"
                                             " FROM generate_series(1, 60000) g;"
                                             "CREATE TABLE public.notes (id integer, body text);"
                                             "INSERT INTO public.notes SELECT g, repeat('note ' || g || E'\\n', 150) FROM generate_series(1, 5000) g;"
                                             "CREATE INDEX orders_customer ON public.orders (customer_id);"),
                              source)
                      && run(QStringLiteral("pg_dump"), {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                                                         QStringLiteral("--file=") + file},
                             source);
    // Runs whether or not the dump succeeded; IF EXISTS covers the case where the database was
    // never created.
    psql(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(source));
    return made ? file : QString();
}

// Run Without Opening of the file in a query tab on the database: the
// seconds from the run's start to its end, 0 when it did not finish cleanly.
double runWithoutOpening(const QString& file, const QString& database)
{
    const std::shared_ptr<MorrowDBC> dbc = details(database);
    QBDocumentController controller;
    Document* document = controller.newDocument();
    SQLDocument* sqlDocument = document->addQueryTabWithText(QString(), QStringLiteral("Run"), dbc);
    // The cast needs the tab factory that BM_DumpRunWithoutOpening installs first. Without a query
    // tab of this class the result is null, and the document is closed and 0 answered.
    auto* tab = sqlDocument ? qobject_cast<QBQueryTabViewController*>(sqlDocument->tabViewController()) : nullptr;
    if (!tab) {
        document->close();
        return 0;
    }
    // The qualified name calls TabViewController's own dbc(), whatever the derived class declares
    // under that name.
    auto reader = std::make_shared<QBScriptFileReader>(file, tab->TabViewController::dbc());
    // Set before the reader is handed to the tab, as the run starts with that call.
    reader->setSplitForExecution(true);
    // Starts after the document, the tab and the reader have been made, so the result covers the
    // run alone.
    const auto start = std::chrono::steady_clock::now();
    tab->runScriptFile(reader);
    QEventLoop loop;
    QTimer poll;
    // Both conditions are needed: a tab whose run has not begun is not running either, and the
    // status text tells the two apart. The loop has no other way out, so a change of the word
    // "Finished" in the tab has to be made here too.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!tab->isRunning() && tab->statusText().startsWith(QLatin1String("Finished")))
            loop.quit();
    });
    // Looks every 5 milliseconds, so the measured time can be longer than the run by about that
    // much.
    poll.start(5);
    loop.exec();
    const double seconds = BenchSupport::secondsSince(start);
    // A run can finish and still report failed statements. Such a time must not count, so "error"
    // in the status, in upper or lower case, turns the result into 0.
    const bool clean = !tab->statusText().contains(QLatin1String("error"), Qt::CaseInsensitive);
    if (!clean)
        std::fprintf(stderr, "Run Without Opening: %s\n", qPrintable(tab->statusText()));
    // Closing the document and releasing its connections comes after the time was taken, and
    // before the caller drops the database, which PostgreSQL refuses while sessions are open.
    document->close();
    MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(dbc);
    return clean ? seconds : 0;
}

void BM_DumpRunWithoutOpening(benchmark::State& state)
{
    if (address().isEmpty() || QStandardPaths::findExecutable(QStringLiteral("psql")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pg_dump")).isEmpty()) {
        state.SkipWithError("MORROW_TEST_PG, psql or pg_dump is missing; scripts/bench starts the PostgreSQL test server");
        return;
    }
    QTemporaryDir dir;
    // Made once, before the loop, so both sides read the same file in all iterations.
    const QString file = dir.isValid() ? makeDumpFile(dir) : QString();
    if (file.isEmpty()) {
        state.SkipWithError("the dump could not be made");
        return;
    }
    // Lets new SQL documents create real query tabs, which runWithoutOpening() relies on. The
    // setting is shared by all SQLDocuments and is undone after the loop.
    SQLDocument::setTabFactory([] { return new QBQueryTabViewController(); });
    // Fixed names, unlike the other databases here. The drops at the start of an iteration
    // therefore also remove what an interrupted run left behind.
    const QString theirs = QStringLiteral("dump_run_psql");
    const QString ours = QStringLiteral("dump_run_ours");
    double seconds = 0;
    double psqlSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        psql(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(theirs));
        psql(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(ours));
        if (!psql(QStringLiteral("CREATE DATABASE %1").arg(theirs)) || !psql(QStringLiteral("CREATE DATABASE %1").arg(ours))) {
            state.SkipWithError("the databases could not be made");
            break;
        }
        // psql first, in the same iteration, so both see the same load.
        const auto psqlStart = std::chrono::steady_clock::now();
        // ON_ERROR_STOP makes psql stop with a failing exit code at the first error; otherwise it
        // would carry on with the file and a broken load could count as a fast one.
        if (!run(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                                          QStringLiteral("-f"), file},
                 theirs)) {
            state.SkipWithError("psql -f failed");
            break;
        }
        psqlSeconds += BenchSupport::secondsSince(psqlStart);
        state.ResumeTiming();
        // This local hides the function run() for the rest of the loop body, so calls of the tools
        // have to stand above it. It holds the seconds of the run alone, while the benchmark's own
        // time also includes opening and closing the tab.
        const double run = runWithoutOpening(file, ours);
        if (run == 0) {
            state.SkipWithError("the run failed");
            break;
        }
        seconds += run;
    }
    // An empty factory takes the place of the one set above. It and the two drops stand after the
    // loop, so they are reached when an iteration broke off as well.
    SQLDocument::setTabFactory({});
    psql(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(theirs));
    psql(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(ours));
    const double n = double(state.iterations());
    state.counters["ours_s"] = seconds / n;
    state.counters["psql_s"] = psqlSeconds / n;
    // Sums over the same iterations, psql's over ours: 9.0 seconds against 6.0 is a ratio of 1.5.
    state.counters["ratio_vs_psql"] = psqlSeconds / seconds;
    state.counters["file_MB"] = double(QFile(file).size()) / 1e6;
}

} // namespace

// The held rows run last: the row blocks they free stay resident, lazily
// given back (lazy_free_MB), and VmHWM would count them in the peak of any
// export measured after them.
BENCHMARK(BM_CSVThroughExportJob)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// Real time is what counts in these benchmarks: much of the work is done by the server, the tools
// or other threads, and CPU time of the main thread would miss it. The number of iterations is
// fixed, as the library would otherwise choose it by time and repeat the costly setup runs.
BENCHMARK(BM_TableCSVFromTree)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_InsertScript)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_BulkInsertScript)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// Creates the mixed database, unless a filter left this out, and the batched script and
// BM_WholeDuplicate use it again.
BENCHMARK(BM_WholeDatabaseScript)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_WholeDatabaseBulkScript)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ShapedDatabaseScript)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
// The duplicates follow the scripts of the same shapes, so their source databases exist already;
// the accounts database is made for BM_AccountsDuplicate.
BENCHMARK(BM_ShapedDuplicate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_WholeDuplicate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_AccountsDuplicate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_DumpRunWithoutOpening)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// Kept at the end by its place in this list, since benchmarks run in the order they are
// registered.
BENCHMARK(BM_CSVHeldRowsThenJob)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv)
{
    // The pool and the export job expect an application object; the export
    // window, one of widgets.
    QApplication application(argc, argv);
    // Both registrations come before the benchmarks, which use the PostgreSQL client, export logic
    // and tree.
    registerMorrowPostgresCore();
    registerMorrowPostgresUI();
    // The status is kept and returned at the end, so the cleanup below runs even when the
    // benchmarks report a failure.
    const int status = BenchSupport::runBenchmarks(argc, argv);
    // The fixtures are static and would outlive the application object, which the pool needs to
    // release connections. They are torn down and destroyed here, while it still exists.
    for (const DatabaseShape shape : {DatabaseShape::Mixed, DatabaseShape::Shaped, DatabaseShape::Accounts}) {
        if (databaseFixtureInstance(shape))
            databaseFixtureInstance(shape)->tearDown();
        // Deletes the fixture's temporary directory too. Resetting a slot that was never filled
        // does nothing.
        databaseFixtureInstance(shape).reset();
    }
    if (fixtureInstance())
        fixtureInstance()->tearDown();
    // Comes after tearDown(), which is the step that drops the table; destroying the fixture alone
    // would leave it on the server.
    fixtureInstance().reset();
    return status;
}
