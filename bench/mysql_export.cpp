// A 1,000,000-row MariaDB table (keyed by an integer) exported by the object exporter as an INSERT
// script, one row a statement and in batches, beside mariadb-dump writing the
// rows in the same form (--skip-extended-insert, --extended-insert) and
// "mariadb --batch" writing the table to a file, in the same run. The dump
// tool and ours run by turns, one pair an iteration, so both meet the same
// load. Reports ratio_vs_dump, the tool's median seconds over ours, and
// ratio_vs_client, the client's best of three over our median (above 1.0 is
// faster than the tool), peak_MB, the resident growth during the export, and
// peak_over_payload, that growth over the size of the file; user_s and
// system_s, the process's processor time in user and in kernel mode during
// an export.
// BM_WholeDatabaseScript exports a database of several tables (about 50,000
// rows of mixed types: texts with quotes, 4-byte characters, decimals,
// TIMESTAMPs, bits, ENUM and SET, geometries with a SPATIAL index, bytes, a
// generated column), a view, a trigger and a procedure as the object export
// window runs it (prelude, every object in the window's order, epilogue),
// beside mariadb-dump --single-transaction --routines --triggers of the
// same database, by turns in the same run (ratio_vs_dump as above).
// BM_LargeDatabaseScript does the same for a database of 1,400,000 rows:
// the million-row table's copy, a 400,000-row table keyed to it (a foreign
// key and an index of its own) and a view.
// BM_ManyTablesScript does the same for a database shaped like a shop's
// (Magento's): 360 small tables (0 to 39 rows each, secondary and unique
// keys, foreign keys) and 180 triggers on 60 of them writing to change-log
// tables, where the cost of reading each object's catalogue shows.
// BM_CompositeKeyScript does the same for a database shaped like the
// employees sample: 200,000 employees, 2,000,000 salaries keyed by
// (emp_no, from_date), 300,000 titles keyed by three columns and 220,000
// department rows keyed by two, foreign keys between them.
// BM_EmployeesDuplicate runs Duplicate Database of that database as the
// tree's item runs it, beside "CREATE DATABASE DST; mariadb-dump
// --single-transaction SRC | mariadb DST" in the same run (ratio_vs_pipe,
// the pipe's seconds over ours); BM_ManyTablesDuplicate the same for the
// shop's database, and BM_SmallTablesDuplicate for one of 173 tables of
// 2,000 rows each.
// Needs the MariaDB test server (MORROW_TEST_MYSQL, started by scripts/bench).
#include <MorrowMySQLMacOS/MorrowMySQLMacOSRegistration.h>
#include <MorrowMySQLMacOS/Tree/MySQLDatabaseTreeContextHelper.h>

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Export/MorrowExportObjectSettings.h>
#include <MorrowCore/Export/MorrowExportSchemaCreationLogic.h>
#include <MorrowCore/Export/MorrowExportableEntry.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowMySQLCore/Connection/MySQLDatabaseConnectionDetails.h>
#include <MorrowMySQLCore/Export/MySQLExportFunctionLogic.h>
#include <MorrowMySQLCore/Export/MySQLExportLogic.h>
#include <MorrowMySQLCore/Export/MySQLExportProcedureLogic.h>
#include <MorrowMySQLCore/Export/MySQLExportTableLogic.h>
#include <MorrowMySQLCore/Export/MySQLExportViewLogic.h>
#include <MorrowMySQLCore/MorrowMySQLCoreRegistration.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBSystemLog.h>

#include "BenchSupport.h"
#include "DuplicateRun.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The table is filled from seq_0_to_%2 with %2 set to kRows - 1, so its ids run from 0 to 999,999
// and the row count is exactly kRows. createLargeDatabase() copies the table and gives entries a
// foreign key to accounts 1 to 400,000, so a kRows of 400,000 or less would make that INSERT fail.
constexpr qint64 kRows = 1'000'000;
// The random suffix gives each process its own table and databases, so two runs against one server
// don't collide and the DROP statements in tearDown() reach this run's objects only. Id128 is
// plain hex without braces or hyphens, which lets the names stand unquoted in the SQL.
const QString kTable = QStringLiteral("mysql_export_") + QUuid::createUuid().toString(QUuid::Id128);
const QString kDatabase = QStringLiteral("mysql_export_whole_") + QUuid::createUuid().toString(QUuid::Id128);
const QString kLargeDatabase = QStringLiteral("mysql_export_large_") + QUuid::createUuid().toString(QUuid::Id128);
const QString kManyDatabase = QStringLiteral("mysql_export_many_") + QUuid::createUuid().toString(QUuid::Id128);
const QString kEmployeesDatabase = QStringLiteral("mysql_export_employees_") + QUuid::createUuid().toString(QUuid::Id128);
const QString kSmallTablesDatabase = QStringLiteral("mysql_export_small_") + QUuid::createUuid().toString(QUuid::Id128);

// The server as host:port, empty when the variable is not set. The fixtures take an empty value as
// "no server" and tearDown() skips its DROP statements for it.
QString address()
{
    return qEnvironmentVariable("MORROW_TEST_MYSQL");
}

std::shared_ptr<MySQLDatabaseConnectionDetails> details()
{
    auto dbc = std::make_shared<MySQLDatabaseConnectionDetails>();
    dbc->setConnectionId(QStringLiteral("mysql_export"));
    dbc->setHost(address().section(u':', 0, 0));
    dbc->setPort(address().section(u':', 1).toULongLong());
    dbc->setUsername(qEnvironmentVariable("MORROW_TEST_MYSQL_USER"));
    dbc->setPassword(qEnvironmentVariable("MORROW_TEST_MYSQL_PASSWORD"));
    dbc->setDatabase(qEnvironmentVariable("MORROW_TEST_MYSQL_DATABASE"));
    return dbc;
}

// A MariaDB program with its arguments after the connection's, its output to
// the file when one is named, its input from the file when one is named;
// false when it failed. The password goes by the environment.
bool run(const QString& program, const QStringList& arguments, const QString& outputFile = QString(),
         const QString& inputFile = QString())
{
    // Blocks until the program ends. Output that is not sent to a file is collected in memory by
    // QProcess, so a statement with a large result needs outputFile.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Starts from the system environment, so PATH and the like still reach the program, with the
    // password added for this child only. It therefore never appears among the arguments.
    environment.insert(QStringLiteral("MYSQL_PWD"), qEnvironmentVariable("MORROW_TEST_MYSQL_PASSWORD"));
    process.setProcessEnvironment(environment);
    if (!outputFile.isEmpty())
        process.setStandardOutputFile(outputFile, QIODevice::Truncate);
    if (!inputFile.isEmpty())
        process.setStandardInputFile(inputFile);
    // The MariaDB programs accept --no-defaults only as the first argument, so it has to stay
    // ahead of the connection options. It keeps option files on the machine from changing what is
    // measured. The caller's arguments come last, since a database or table name has to follow the
    // options.
    process.start(program, QStringList{QStringLiteral("--no-defaults"), QStringLiteral("-h"), address().section(u':', 0, 0),
                                       QStringLiteral("-P"), address().section(u':', 1), QStringLiteral("-u"),
                                       qEnvironmentVariable("MORROW_TEST_MYSQL_USER")}
                           + arguments);
    // The -1 switches off QProcess's default limit of 30 seconds, which the large dumps and table
    // builds could pass. A program that could not be started makes waitForFinished() false and so
    // counts as failed too.
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(program), process.readAllStandardError().constData());
        return false;
    }
    return true;
}

// Runs one or more statements separated by semicolons, in the test database unless the text itself
// says USE. The program stops at the first statement that fails and exits with an error, so true
// means the whole text ran.
bool client(const QString& statement, const QString& outputFile = QString())
{
    // --quick writes the rows as they arrive instead of holding the whole result first, so the
    // timed SELECT of the million rows is a streaming read. The text travels as a single argument
    // after -e, which bounds its length; script() takes longer texts through a file.
    return run(QStringLiteral("mariadb"),
               {QStringLiteral("--batch"), QStringLiteral("--quick"), qEnvironmentVariable("MORROW_TEST_MYSQL_DATABASE"),
                QStringLiteral("-e"), statement},
               outputFile);
}

// The table's rows only, in one consistent snapshot as ours are read, one
// INSERT a row or in batches.
bool dump(bool extended, const QString& outputFile)
{
    // Locks, key switches, comments and the table definition are left out, so the file holds
    // little besides the INSERT statements that insertScript() is compared on. Naming the table
    // after the database limits the dump to that one table.
    return run(QStringLiteral("mariadb-dump"),
               {QStringLiteral("--single-transaction"), QStringLiteral("--quick"), QStringLiteral("--no-create-info"),
                QStringLiteral("--skip-add-locks"), QStringLiteral("--skip-disable-keys"), QStringLiteral("--skip-comments"),
                extended ? QStringLiteral("--extended-insert") : QStringLiteral("--skip-extended-insert"),
                qEnvironmentVariable("MORROW_TEST_MYSQL_DATABASE"), kTable},
               outputFile);
}

// The best of three runs of the step, in seconds; 0 when one failed. Each
// run writes a new file, as ours does.
template <typename Step>
double bestOfThree(const QString& target, Step step)
{
    // A failed step answers 0 at once, dropping earlier good runs, so callers can test the result
    // with > 0. Times of 4.2, 3.9 and 4.0 seconds answer 3.9.
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        // Removed before the clock starts, so freeing the previous run's blocks is not part of the
        // next run's time.
        QFile::remove(target);
        const auto start = std::chrono::steady_clock::now();
        if (!step())
            return 0;
        const double seconds = BenchSupport::secondsSince(start);
        best = run == 0 ? seconds : std::min(best, seconds);
    }
    return best;
}

// Owns the million-row table, the two databases built beside it and the details used to reach
// them. The constructor builds everything; tearDown() has to be called explicitly, because the
// destructor drops nothing on the server.
struct Fixture {
    QTemporaryDir dir;
    std::shared_ptr<MySQLDatabaseConnectionDetails> dbc;
    // The connections to the database of several tables and to the large one.
    std::shared_ptr<MySQLDatabaseConnectionDetails> wholeDbc;
    std::shared_ptr<MySQLDatabaseConnectionDetails> largeDbc;
    // Each tool's best of three, in seconds.
    double clientSeconds = 0;
    // Becomes true only at the end of the constructor, once every object exists and the client has
    // been timed. A benchmark must test it first, since the details stay null when the constructor
    // returns early.
    bool ready = false;

    // Runs inside the first benchmark that asks for fixture(), before that benchmark's loop, so
    // the building is in no reported time. The empty sink keeps log messages from being printed
    // among the results.
    Fixture()
    {
        QBSystemLog::setSink([](const QString&) {});
        // findExecutable() answers an empty string for a program that is not on the PATH.
        // Returning here leaves ready false, and the benchmarks then report an error instead of
        // running.
        if (address().isEmpty() || QStandardPaths::findExecutable(QStringLiteral("mariadb")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("mariadb-dump")).isEmpty())
            return;
        // Integers, exact numerics, texts with commas, quotes and backslashes,
        // dates and NULLs, keyed by id as a real table of that size is.
        if (!client(QStringLiteral("CREATE TABLE %1 (PRIMARY KEY (id)) ENGINE=InnoDB AS SELECT seq AS id, seq * 7 AS a, seq % 1000 AS b,"
                                   " CAST(seq * 0.5 AS DECIMAL(20,1)) AS x, ROUND(seq / 3, 6) AS y,"
                                   " CONCAT('customer name ', seq) AS name,"
                                   " CASE WHEN seq % 50 = 0 THEN CONCAT('note, with comma ', seq)"
                                   " WHEN seq % 100 = 1 THEN CONCAT('say \"hi\" it''s \\\\ ', seq)"
                                   " ELSE CONCAT('plain note ', seq) END AS note, HEX(seq % 99991) AS code,"
                                   " TIMESTAMP '2024-01-02 03:04:05' + INTERVAL seq SECOND AS made,"
                                   " CASE WHEN seq % 10 = 0 THEN NULL ELSE seq END AS maybe FROM seq_0_to_%2;"
                                   " ANALYZE TABLE %1")
                        .arg(kTable)
                        .arg(kRows - 1)))
            return;
        // Has to follow the CREATE TABLE above, because createLargeDatabase() copies its accounts
        // from that table.
        if (!createWholeDatabase() || !createLargeDatabase())
            return;
        // This one keeps the test database, where client() created kTable; the two below are
        // pointed at databases of their own.
        dbc = details();
        wholeDbc = details();
        wholeDbc->setConnectionId(QStringLiteral("mysql_export_whole"));
        wholeDbc->setDatabase(kDatabase);
        largeDbc = details();
        largeDbc->setConnectionId(QStringLiteral("mysql_export_large"));
        largeDbc->setDatabase(kLargeDatabase);
        const QString target = dir.filePath(QStringLiteral("tool.out"));
        // Timed once for the whole process, not by turns as the dump is, so every ratio_vs_client
        // is set against this same figure. The file is removed afterwards because only the time is
        // needed.
        clientSeconds = bestOfThree(target, [&] { return client(QStringLiteral("SELECT * FROM %1").arg(kTable), target); });
        QFile::remove(target);
        ready = clientSeconds > 0;
    }

    // Five tables of 50,000 rows in all, keys between them, a view, a
    // trigger and a procedure.
    static bool createWholeDatabase()
    {
        // The rows add up as 10,000 customers, 20,000 orders, 15,000 items, 4,000 places and 1,000
        // notes. Foreign keys hold by arithmetic: seq % 10000 + 1 stays within 1 to 10,000, and
        // the items reach order 15,001 of 20,000. Modulo is written with a space after the percent
        // sign, because QString::arg() would take a percent sign directly before a digit for a
        // place marker. The trigger is created after the rows, so it does not fire while they are
        // inserted.
        return client(QStringLiteral(
            "CREATE DATABASE %1; USE %1;"
            "CREATE TABLE customers (id INT PRIMARY KEY, name VARCHAR(60), email VARCHAR(80), joined TIMESTAMP NULL,"
            " balance DECIMAL(12,2), flags BIT(8), country CHAR(2)) ENGINE=InnoDB;"
            "INSERT INTO customers SELECT seq, CONCAT('Customer \\'', seq, '\\' \\\\ ', CHAR(0xF09F9880 USING utf8mb4)),"
            " CONCAT('c', seq, '@example.com'), TIMESTAMP '2020-01-01 00:00:00' + INTERVAL seq MINUTE, seq * 1.25,"
            " seq % 256, ELT(seq % 3 + 1, 'CA', 'DE', 'JP') FROM seq_1_to_10000;"
            "CREATE TABLE orders (id INT PRIMARY KEY, customer_id INT NOT NULL, amount DOUBLE, note TEXT,"
            " status ENUM('new', 'paid', 'sent'), tags SET('gift', 'rush', 'fragile'), placed DATETIME,"
            " FOREIGN KEY (customer_id) REFERENCES customers (id)) ENGINE=InnoDB;"
            "INSERT INTO orders SELECT seq, seq % 10000 + 1, seq / 7, IF(seq % 5 = 0, NULL, CONCAT('note \\\"', seq, '\\\" line\\r\\nnext')),"
            " ELT(seq % 3 + 1, 'new', 'paid', 'sent'), ELT(seq % 4 + 1, '', 'gift', 'rush,fragile', 'gift,rush'),"
            " '2024-01-01 00:00:00' + INTERVAL seq SECOND FROM seq_1_to_20000;"
            "CREATE TABLE items (id INT PRIMARY KEY, order_id INT NOT NULL, sku CHAR(12), qty INT, total INT AS (qty * 3) STORED,"
            " code VARBINARY(16), FOREIGN KEY (order_id) REFERENCES orders (id)) ENGINE=InnoDB;"
            "INSERT INTO items (id, order_id, sku, qty, code) SELECT seq, seq % 20000 + 1, LPAD(seq, 12, '0'), seq % 9,"
            " UNHEX(MD5(seq)) FROM seq_1_to_15000;"
            "CREATE TABLE places (id INT PRIMARY KEY, label VARCHAR(40), spot POINT REF_SYSTEM_ID=4326 NOT NULL,"
            " SPATIAL INDEX (spot)) ENGINE=InnoDB;"
            "INSERT INTO places SELECT seq, CONCAT('place ', seq), ST_GeomFromText(CONCAT('POINT(', seq % 180, ' ', seq % 90, ')'), 4326)"
            " FROM seq_1_to_4000;"
            "CREATE TABLE notes (id INT PRIMARY KEY, body MEDIUMTEXT, FULLTEXT (body)) ENGINE=InnoDB;"
            "INSERT INTO notes SELECT seq, REPEAT(CONCAT('word', seq, ' '), 20) FROM seq_1_to_1000;"
            "CREATE VIEW paid_orders AS SELECT o.id, c.name, o.amount FROM orders o JOIN customers c ON c.id = o.customer_id"
            " WHERE o.status = 'paid';"
            "CREATE TRIGGER items_qty BEFORE INSERT ON items FOR EACH ROW SET NEW.qty = GREATEST(NEW.qty, 0);"
            "CREATE PROCEDURE order_count(IN who INT) SELECT COUNT(*) FROM orders WHERE customer_id = who;")
                          .arg(kDatabase));
    }

    static bool createLargeDatabase()
    {
        // CREATE TABLE ... AS SELECT does not carry keys over, so the primary key is declared
        // again; the foreign key of entries needs it. account_id is BIGINT UNSIGNED because the
        // copied id comes from a sequence table's seq column, which has that type, and InnoDB
        // demands matching integer types on both sides of a foreign key.
        return client(QStringLiteral("CREATE DATABASE %1; USE %1;"
                                     "CREATE TABLE accounts (PRIMARY KEY (id)) ENGINE=InnoDB AS SELECT * FROM %2.%3;"
                                     "CREATE TABLE entries (id BIGINT PRIMARY KEY, account_id BIGINT UNSIGNED NOT NULL, amount DECIMAL(12,2),"
                                     " label VARCHAR(40), booked DATE, KEY (booked), FOREIGN KEY (account_id) REFERENCES accounts (id))"
                                     " ENGINE=InnoDB;"
                                     "INSERT INTO entries SELECT seq, seq % 1000000, seq / 100, CONCAT('entry ', seq),"
                                     " DATE '2020-01-01' + INTERVAL seq % 2000 DAY FROM seq_1_to_400000;"
                                     "CREATE VIEW large_entries AS SELECT * FROM entries WHERE amount > 1000;"
                                     "ANALYZE TABLE accounts, entries")
                          .arg(kLargeDatabase, qEnvironmentVariable("MORROW_TEST_MYSQL_DATABASE"), kTable));
    }

    // Before the application object goes: the pool needs it.
    void tearDown()
    {
        // Also right after a constructor that stopped half way: IF EXISTS passes over what was
        // never made. Without an address there is no server to ask.
        if (!address().isEmpty()) {
            client(QStringLiteral("DROP TABLE IF EXISTS %1").arg(kTable));
            client(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(kDatabase));
            client(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(kLargeDatabase));
        }
        ready = false;
        // The details are null when the constructor returned early, hence the test. Connections
        // are released before the pointers are dropped, since the pool is addressed through them.
        for (const auto& details : {dbc, wholeDbc, largeDbc}) {
            if (details)
                MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(details);
        }
        dbc.reset();
        wholeDbc.reset();
        largeDbc.reset();
    }
};

// The process's user and kernel processor time so far, in seconds.
std::pair<double, double> processorSeconds()
{
    // RUSAGE_SELF sums all threads of this process but no child process, so neither mariadb-dump
    // nor the server is in the figures. They can exceed the wall time when several threads work at
    // once.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

// Gives access to the pointer without building anything, which lets main() ask whether a fixture
// was ever made. A run filtered to nothing therefore creates no table just to drop it.
std::unique_ptr<Fixture>& fixtureInstance()
{
    static std::unique_ptr<Fixture> instance;
    return instance;
}

// Builds the fixture on first use. A failed build is kept with ready false and not tried again, so
// the later benchmarks skip quickly.
Fixture& fixture()
{
    if (!fixtureInstance())
        fixtureInstance() = std::make_unique<Fixture>();
    return *fixtureInstance();
}

// Writes only kTable, as the counterpart of dump(): bulk chooses batches as --extended-insert
// does, and false gives one row a statement as --skip-extended-insert does. The file is closed by
// its destructor, so that falls within the time measured by the caller.
bool insertScript(const Fixture& data, const QString& target, bool bulk)
{
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    auto logic = MySQLExportTableLogic::factory()({kTable}, std::make_shared<MorrowExportObjectSettings>(false, false, true, bulk),
                                                  nullptr, data.dbc);
    // doExport() requires the list, but nothing reads it here; wholeDatabaseScript() is the one
    // that writes the collected statements out.
    QStringList postScript;
    return logic->doExport(&file, QStringConverter::Utf8, postScript);
}

// Each iteration runs the dump first and the export second, and only the export's seconds become
// the iteration's time. Seconds are gathered in vectors for a median, while memory and processor
// time are summed for a mean, so one slow pair hardly moves the ratios.
void measure(benchmark::State& state, bool bulk)
{
    Fixture& data = fixture();
    if (!data.ready) {
        state.SkipWithError("MORROW_TEST_MYSQL, mariadb or mariadb-dump is missing; scripts/bench starts the MariaDB test server");
        return;
    }
    const QString target = data.dir.filePath(bulk ? QStringLiteral("bulk.sql") : QStringLiteral("inserts.sql"));
    const QString dumpTarget = data.dir.filePath(QStringLiteral("dump.sql"));
    std::vector<double> ours;
    std::vector<double> dumps;
    double peakBytes = 0;
    double userSeconds = 0;
    double systemSeconds = 0;
    for (auto _ : state) {
        QFile::remove(dumpTarget);
        auto start = std::chrono::steady_clock::now();
        if (!dump(bulk, dumpTarget)) {
            state.SkipWithError("mariadb-dump failed");
            break;
        }
        dumps.push_back(BenchSupport::secondsSince(start));
        // The dump's file is deleted before the export starts, so the two large files are never on
        // the disk together.
        QFile::remove(dumpTarget);
        QFile::remove(target);
        // Hands freed heap pages back to the kernel, so memory left from the previous iteration is
        // not part of the baseline. With it the export would reuse those pages and its growth
        // would look too small.
        malloc_trim(0);
        // Has to come before the export, or VmHWM would still hold the peak of an earlier phase.
        // The result is kept because a refused reset makes the high-water mark meaningless for
        // this iteration.
        const bool peakMeasured = BenchSupport::resetPeakResidentMemory();
        // What lazyFreeKilobytes() answers is taken off the resident size, so growth is measured
        // from the lower figure. With 80,000 kB resident and 5,000 kB of that kind the baseline is
        // 75,000 kB.
        const long long baseline = BenchSupport::statusKilobytes("VmRSS") - BenchSupport::lazyFreeKilobytes();
        start = std::chrono::steady_clock::now();
        const auto [userBefore, systemBefore] = processorSeconds();
        if (!insertScript(data, target, bulk))
            state.SkipWithError("the export failed");
        ours.push_back(BenchSupport::secondsSince(start));
        state.SetIterationTime(ours.back());
        // Read after the wall clock has been stopped, so the call itself does not lengthen the
        // export's time.
        const auto [userAfter, systemAfter] = processorSeconds();
        userSeconds += userAfter - userBefore;
        systemSeconds += systemAfter - systemBefore;
        // Where the peak could not be reset, the resident size right after the export stands in,
        // which can miss a peak in the middle. A mark of 95,000 kB over a baseline of 75,000 kB
        // adds 20,000 * 1024 bytes, or 20.48 MB.
        peakBytes += double(BenchSupport::statusKilobytes(peakMeasured ? "VmHWM" : "VmRSS") - baseline) * 1024.0;
        malloc_trim(0);
    }
    // A dump that fails in the first iteration leaves both vectors empty. Returning here keeps
    // median() from indexing an empty vector and the means from dividing by zero.
    if (ours.empty() || dumps.empty())
        return;
    // Takes its vector by value, so sorting leaves the caller's order alone. Five values give the
    // one at index 2; four give the mean of those at 1 and 2. It must not be called with an empty
    // vector.
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        const size_t middle = values.size() / 2;
        return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    };
    const double n = double(ours.size());
    const double oursSeconds = median(ours);
    const double dumpSeconds = median(dumps);
    // The last iteration's export is still on disk, since target is removed only before an export.
    // fixture() deletes it later with its temporary directory.
    const double fileBytes = double(QFile(target).size());
    state.counters["rows_per_s"] = double(kRows) / oursSeconds;
    state.counters["ours_s"] = oursSeconds;
    state.counters["client_s"] = data.clientSeconds;
    // The other tool's seconds go on top, so a larger ratio is better for the export: 6 seconds
    // against 4 gives 1.5.
    state.counters["ratio_vs_client"] = data.clientSeconds / oursSeconds;
    state.counters["dump_s"] = dumpSeconds;
    state.counters["ratio_vs_dump"] = dumpSeconds / oursSeconds;
    state.counters["user_s"] = userSeconds / n;
    state.counters["system_s"] = systemSeconds / n;
    state.counters["peak_MB"] = peakBytes / n / 1e6;
    state.counters["file_MB"] = fileBytes / 1e6;
    state.counters["peak_over_payload"] = fileBytes > 0 ? peakBytes / n / fileBytes : 0;
}

// The whole database as the object export window writes it with every
// object chosen: the prelude, each object in the window's order, the
// post-script and the epilogue.
bool wholeDatabaseScript(const std::shared_ptr<MySQLDatabaseConnectionDetails>& dbc, const QString& target)
{
    // The order of the steps below is the order of the script, as everything is written to this
    // one file: prologue, schemas, objects, post-script, epilogue.
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QList<MorrowExportableEntryPtr> entries;
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // A query that cannot be loaded leaves sql empty and rows null, so the loop below does
            // not run and entries stays empty. That is caught after the call together with a
            // reported error.
            const std::optional<QString> sql =
                dbc->queryLoader()->queryByTitle(QStringLiteral("List_ExportableDatabaseEntries"), blockError);
            const std::shared_ptr<DatabaseResultSet> rows = sql ? client->executeQuery(*sql, blockError) : nullptr;
            // Numbers the entries from 0 in the order in which the query returns them, and the
            // loop further down exports them in that same order.
            quint64 index = 0;
            while (rows && rows->next(blockError))
                entries.append(MorrowExportableEntry::fromRow(*rows, index++));
        },
        QStringLiteral("bench"), dbc, &error);
    // An empty list counts as a failure, so a database that could not be listed is not timed as a
    // very fast export.
    if (!error.isNull() || entries.isEmpty())
        return false;
    // Pairs the start of an entry's type with the exporter for it. The first match wins, so a new
    // prefix that begins with an existing one has to be placed before it.
    const QList<std::pair<QString, MorrowExportObjectLogic::Factory>> mappings = {
        {QStringLiteral("Table"), MySQLExportTableLogic::factory()},
        {QStringLiteral("View"), MySQLExportViewLogic::factory()},
        {QStringLiteral("Function"), MySQLExportFunctionLogic::factory()},
        {QStringLiteral("Procedure"), MySQLExportProcedureLogic::factory()}};
    MySQLExportLogic logic(dbc);
    // Held to the end: every table is read in the run's one snapshot.
    std::shared_ptr<MorrowExportObjectSettings> settings =
        logic.settingsForRun(std::make_shared<MorrowExportObjectSettings>(true, true, true, true));
    // Supplies the prologue, the schema statements and the epilogue, so the same object has to
    // serve the start and the end of the script.
    std::shared_ptr<MorrowExportSchemaCreationLogic> schemas = logic.getSchemaCreationLogic();
    file.write(schemas->scriptPrologue().toUtf8());
    schemas->schemaCreationStringFromEntries(entries, &file, QStringConverter::Utf8);
    // Shared by all the exporters: each may add statements that can only run once every object
    // exists, and they are written after the loop.
    QStringList postScript;
    bool succeeded = true;
    for (const MorrowExportableEntryPtr& entry : std::as_const(entries)) {
        // An entry whose type matches none of the four prefixes is passed over and does not make
        // the result false.
        for (const auto& [type, factory] : mappings) {
            if (!entry->type().startsWith(type, Qt::CaseInsensitive))
                continue;
            // doExport() stands to the left of &&, so it runs for every entry even after one has
            // failed. With the operands swapped, the first failure would silently skip all objects
            // after it.
            succeeded = factory(entry->path(), settings, nullptr, dbc)->doExport(&file, QStringConverter::Utf8, postScript)
                        && succeeded;
            break;
        }
    }
    for (const QString& statement : std::as_const(postScript))
        file.write((statement + QStringLiteral("\r\n\r\n")).toUtf8());
    file.write(schemas->scriptEpilogue().toUtf8());
    // The write() calls above are not tested one by one. QFile keeps the error of a failed write,
    // so this one test covers them.
    return succeeded && file.error() == QFileDevice::NoError;
}

// The databases shaped like real ones, made the first time a benchmark of
// theirs runs.
struct ShapedFixture {
    QTemporaryDir dir;
    // These three stay null unless the whole constructor succeeds, which is why the benchmarks
    // look at ready before they use one.
    std::shared_ptr<MySQLDatabaseConnectionDetails> manyDbc;
    std::shared_ptr<MySQLDatabaseConnectionDetails> employeesDbc;
    std::shared_ptr<MySQLDatabaseConnectionDetails> smallTablesDbc;
    bool ready = false;

    ShapedFixture()
    {
        // Asking fixture() first means the million-row table and its two databases are built even
        // when only a shaped benchmark is chosen. If they failed, the tests stop there and none of
        // the three databases is tried.
        if (!fixture().ready || !createManyTables() || !createEmployees() || !createSmallTables())
            return;
        smallTablesDbc = details();
        smallTablesDbc->setConnectionId(QStringLiteral("mysql_export_small"));
        smallTablesDbc->setDatabase(kSmallTablesDatabase);
        manyDbc = details();
        manyDbc->setConnectionId(QStringLiteral("mysql_export_many"));
        manyDbc->setDatabase(kManyDatabase);
        employeesDbc = details();
        employeesDbc->setConnectionId(QStringLiteral("mysql_export_employees"));
        employeesDbc->setDatabase(kEmployeesDatabase);
        ready = true;
    }

    // Feeds the text to the client by standard input rather than with -e, so its size is not bound
    // by the limit on an argument. No database is named on the command line; the text has to begin
    // with its own USE.
    bool script(const QString& text)
    {
        const QString path = dir.filePath(QStringLiteral("make.sql"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0)
            return false;
        // Closing flushes QFile's buffer. Without it the client, which opens the file by its path,
        // could read a script that lacks its end.
        file.close();
        return run(QStringLiteral("mariadb"), {QStringLiteral("--batch")}, QString(), path);
    }

    // 300 tables of three shapes (an attribute-value table, an entity with
    // texts, dates and decimals, a link table with a foreign key), each with
    // up to 39 rows, and 60 of them with three triggers writing to a
    // change-log table of their own: 360 tables, 180 triggers.
    bool createManyTables()
    {
        // The whole database is gathered into one text and run by a single client, in the order of
        // the loop. That order matters: a link table refers to the table created one step before
        // it.
        QString text = QStringLiteral("CREATE DATABASE %1; USE %1;\n").arg(kManyDatabase);
        for (int index = 0; index < 300; ++index) {
            const QString name = QStringLiteral("shop_%1").arg(index, 3, 10, QLatin1Char('0'));
            // Cycles through 0 to 39: table 39 gets 39 rows and table 40 none.
            const int rows = index % 40;
            switch (index % 3) {
            case 0:
                text += QStringLiteral("CREATE TABLE %1 (value_id INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,"
                                       " attribute_id SMALLINT UNSIGNED NOT NULL DEFAULT 0, store_id SMALLINT UNSIGNED NOT NULL DEFAULT 0,"
                                       " entity_id INT UNSIGNED NOT NULL DEFAULT 0, value VARCHAR(255) DEFAULT NULL,"
                                       " UNIQUE KEY %1_entity (entity_id, attribute_id, store_id), KEY %1_attribute (attribute_id),"
                                       " KEY %1_store (store_id)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COMMENT='values %2';\n")
                            .arg(name)
                            .arg(index);
                // The test is needed because a sequence table counts downwards when its second
                // number is the smaller one, so seq_1_to_0 would give two rows and not none.
                if (rows > 0)
                    text += QStringLiteral("INSERT INTO %1 (attribute_id, store_id, entity_id, value) SELECT seq % 7, seq % 3, seq,"
                                           " CONCAT('value ''', seq, '''') FROM seq_1_to_%2;\n")
                                .arg(name)
                                .arg(rows);
                break;
            case 1:
                text += QStringLiteral("CREATE TABLE %1 (entity_id INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,"
                                       " sku VARCHAR(64) NOT NULL, title VARCHAR(255) DEFAULT NULL, body TEXT,"
                                       " price DECIMAL(20,6) NOT NULL DEFAULT 0.000000, is_active TINYINT(1) NOT NULL DEFAULT 1,"
                                       " created_at TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,"
                                       " updated_at TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,"
                                       " UNIQUE KEY %1_sku (sku), KEY %1_active (is_active, created_at)) ENGINE=InnoDB;\n")
                            .arg(name);
                if (rows > 0)
                    text += QStringLiteral("INSERT INTO %1 (sku, title, body, price, created_at, updated_at) SELECT CONCAT('SKU-', seq),"
                                           " CONCAT('Title ', seq), IF(seq % 4 = 0, NULL, REPEAT('text ', seq)), seq * 1.5,"
                                           " TIMESTAMP '2024-01-01 00:00:00' + INTERVAL seq HOUR,"
                                           " TIMESTAMP '2024-02-01 00:00:00' + INTERVAL seq HOUR FROM seq_1_to_%2;\n")
                                .arg(name)
                                .arg(rows);
                break;
            default: {
                // index % 3 is 2 here, so index - 1 is always a table of the entity shape, which
                // has the entity_id and sku read below. Table shop_002 refers to shop_001, for
                // example.
                const QString parent = QStringLiteral("shop_%1").arg(index - 1, 3, 10, QLatin1Char('0'));
                text += QStringLiteral("CREATE TABLE %1 (link_id INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,"
                                       " entity_id INT UNSIGNED NOT NULL, position INT NOT NULL DEFAULT 0, code CHAR(8) NULL,"
                                       " KEY %1_entity (entity_id), CONSTRAINT %1_fk FOREIGN KEY (entity_id) REFERENCES %2 (entity_id)"
                                       " ON DELETE CASCADE) ENGINE=InnoDB;\n")
                            .arg(name, parent);
                // Copies one row for each parent row, so the foreign key always holds. It needs no
                // test for rows: an empty parent such as shop_040 leaves shop_041 empty as well.
                text += QStringLiteral("INSERT INTO %1 (entity_id, position, code) SELECT entity_id, entity_id * 10, LEFT(sku, 8)"
                                       " FROM %2;\n")
                            .arg(name, parent);
                break;
            }
            }
            // Every fifth table goes on to get a change-log table and triggers, which makes 60 of
            // the 300 and with three each 180 triggers.
            if (index % 5 != 0)
                continue;
            // The triggers are created after the table's own rows are in place, so the inserts
            // above do not fire them and the change-log tables start empty.
            const QString changes = name + QStringLiteral("_cl");
            // The primary key's name differs by shape, and the cases have to agree with the switch
            // above. Table shop_005 has 5 % 3 = 2, is a link table and so logs its link_id.
            const QString key = index % 3 == 0 ? QStringLiteral("value_id")
                                : index % 3 == 1 ? QStringLiteral("entity_id")
                                                 : QStringLiteral("link_id");
            text += QStringLiteral("CREATE TABLE %1 (version_id INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,"
                                   " entity_id INT UNSIGNED NOT NULL DEFAULT 0) ENGINE=InnoDB;\n")
                        .arg(changes);
            // The trigger bodies hold semicolons of their own. With the client's delimiter set to
            // ;; each CREATE TRIGGER is sent whole, and the delimiter is set back afterwards for
            // the next table.
            text += QStringLiteral("DELIMITER ;;\n");
            for (const auto& [event, row] : {std::pair{"insert", "NEW"}, std::pair{"update", "NEW"}, std::pair{"delete", "OLD"}})
                text += QStringLiteral("CREATE TRIGGER trg_%1_after_%2 AFTER %2 ON %1 FOR EACH ROW BEGIN INSERT IGNORE INTO %3"
                                       " (entity_id) VALUES (%4.%5); END;;\n")
                            .arg(name, QLatin1String(event), changes, QLatin1String(row), key);
            text += QStringLiteral("DELIMITER ;\n");
        }
        return script(text);
    }

    // A monitoring application's shape: 173 tables of 2,000 rows each
    // (texts, decimals, dates, a secondary key), the database whose copy
    // is mostly the cost of each table's own round trips.
    static bool createSmallTables()
    {
        // %1 stands three times in each table's text and is padded to three digits, so the names
        // run from item_000 to item_172. Every table gets a NULL description in each fifth row and
        // quotes in the others.
        QString text = QStringLiteral("CREATE DATABASE %1; USE %1;").arg(kSmallTablesDatabase);
        for (int index = 0; index < 173; ++index)
            text += QStringLiteral("CREATE TABLE item_%1 (id INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY, host_id INT NOT NULL,"
                                   " name VARCHAR(128) NOT NULL, value DECIMAL(16,4) NOT NULL DEFAULT 0, clock DATETIME NOT NULL,"
                                   " status TINYINT NOT NULL DEFAULT 0, description TEXT, KEY item_%1_host (host_id, clock))"
                                   " ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;"
                                   "INSERT INTO item_%1 (host_id, name, value, clock, status, description) SELECT seq % 50,"
                                   " CONCAT('item.key[', seq, ']'), seq * 1.25, TIMESTAMP '2024-01-01 00:00:00' + INTERVAL seq MINUTE,"
                                   " seq % 3, IF(seq % 5 = 0, NULL, CONCAT('Description of ''item'' ', seq)) FROM seq_1_to_2000;")
                        .arg(index, 3, 10, QLatin1Char('0'));
        // The text goes as one argument, at roughly 600 characters a table or about 105,000 in
        // all. Linux allows 128 KiB for a single argument, so many more tables or columns would
        // have to go through script() instead.
        return client(text);
    }

    // The employees sample's shape: two thirds of its employees, ten
    // salaries each.
    static bool createEmployees()
    {
        // The second dept_emp insert adds a second department for every tenth employee. Employee
        // 10010 has d002 from the first insert (10 % 9 + 1) and gets d006 from the second (5 % 9 +
        // 1); the two always differ, so all 20,000 rows are kept. Salaries stay unique on (emp_no,
        // from_date) because the ten dates of an employee lie a year apart. Parents are filled
        // before the tables that refer to them.
        return client(QStringLiteral(
            "CREATE DATABASE %1; USE %1;"
            "CREATE TABLE departments (dept_no CHAR(4) NOT NULL PRIMARY KEY, dept_name VARCHAR(40) NOT NULL,"
            " UNIQUE KEY dept_name (dept_name)) ENGINE=InnoDB;"
            "INSERT INTO departments SELECT CONCAT('d', LPAD(seq, 3, '0')), CONCAT('Department ', seq) FROM seq_1_to_9;"
            "CREATE TABLE employees (emp_no INT NOT NULL PRIMARY KEY, birth_date DATE NOT NULL, first_name VARCHAR(14) NOT NULL,"
            " last_name VARCHAR(16) NOT NULL, gender ENUM('M','F') NOT NULL, hire_date DATE NOT NULL) ENGINE=InnoDB;"
            "INSERT INTO employees SELECT 10000 + seq, DATE '1952-01-01' + INTERVAL seq % 4000 DAY, CONCAT('First', seq % 1000),"
            " CONCAT('Last', seq % 1500), ELT(seq % 2 + 1, 'M', 'F'), DATE '1985-01-01' + INTERVAL seq % 5000 DAY"
            " FROM seq_1_to_200000;"
            "CREATE TABLE dept_emp (emp_no INT NOT NULL, dept_no CHAR(4) NOT NULL, from_date DATE NOT NULL, to_date DATE NOT NULL,"
            " PRIMARY KEY (emp_no, dept_no), KEY dept_no (dept_no),"
            " CONSTRAINT dept_emp_ibfk_1 FOREIGN KEY (emp_no) REFERENCES employees (emp_no) ON DELETE CASCADE,"
            " CONSTRAINT dept_emp_ibfk_2 FOREIGN KEY (dept_no) REFERENCES departments (dept_no) ON DELETE CASCADE) ENGINE=InnoDB;"
            "INSERT INTO dept_emp SELECT 10000 + seq, CONCAT('d', LPAD(seq % 9 + 1, 3, '0')), DATE '1985-01-01' + INTERVAL seq % 5000 DAY,"
            " DATE '9999-01-01' FROM seq_1_to_200000;"
            "INSERT IGNORE INTO dept_emp SELECT 10000 + seq * 10, CONCAT('d', LPAD((seq + 4) % 9 + 1, 3, '0')), DATE '1995-01-01',"
            " DATE '9999-01-01' FROM seq_1_to_20000;"
            "CREATE TABLE titles (emp_no INT NOT NULL, title VARCHAR(50) NOT NULL, from_date DATE NOT NULL, to_date DATE DEFAULT NULL,"
            " PRIMARY KEY (emp_no, title, from_date),"
            " CONSTRAINT titles_ibfk_1 FOREIGN KEY (emp_no) REFERENCES employees (emp_no) ON DELETE CASCADE) ENGINE=InnoDB;"
            "INSERT INTO titles SELECT 10000 + seq, ELT(seq % 4 + 1, 'Engineer', 'Staff', 'Senior Engineer', 'Technique Leader'),"
            " DATE '1985-01-01' + INTERVAL seq % 5000 DAY, IF(seq % 2 = 0, NULL, DATE '2000-01-01') FROM seq_1_to_200000;"
            "INSERT INTO titles SELECT 10000 + seq * 2, 'Senior Staff', DATE '2001-01-01', NULL FROM seq_1_to_100000;"
            "CREATE TABLE salaries (emp_no INT NOT NULL, salary INT NOT NULL, from_date DATE NOT NULL, to_date DATE NOT NULL,"
            " PRIMARY KEY (emp_no, from_date),"
            " CONSTRAINT salaries_ibfk_1 FOREIGN KEY (emp_no) REFERENCES employees (emp_no) ON DELETE CASCADE) ENGINE=InnoDB;"
            "INSERT INTO salaries SELECT 10000 + e.seq, 40000 + (e.seq * 7 + y.seq * 1301) % 60000,"
            " DATE '1985-01-01' + INTERVAL e.seq % 300 DAY + INTERVAL y.seq YEAR,"
            " DATE '1986-01-01' + INTERVAL e.seq % 300 DAY + INTERVAL y.seq YEAR FROM seq_1_to_200000 e, seq_0_to_9 y;"
            "CREATE VIEW current_dept_emp AS SELECT emp_no, MAX(from_date) AS from_date FROM dept_emp GROUP BY emp_no;"
            "ANALYZE TABLE employees, dept_emp, titles, salaries")
                          .arg(kEmployeesDatabase));
    }

    void tearDown()
    {
        // The three databases are dropped whether or not ready was reached, since a failure in the
        // third build leaves the first two on the server.
        if (!address().isEmpty()) {
            client(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(kManyDatabase));
            client(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(kEmployeesDatabase));
            client(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(kSmallTablesDatabase));
        }
        for (const auto& details : {manyDbc, employeesDbc, smallTablesDbc}) {
            if (details)
                MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(details);
        }
        manyDbc.reset();
        employeesDbc.reset();
        smallTablesDbc.reset();
        ready = false;
    }
};

// As with fixtureInstance(), asking for the pointer builds nothing, so main() can leave out the
// teardown of a fixture no benchmark needed.
std::unique_ptr<ShapedFixture>& shapedFixtureInstance()
{
    static std::unique_ptr<ShapedFixture> instance;
    return instance;
}

// Building it also builds fixture() through the constructor, so the two always exist together when
// this one does.
ShapedFixture& shapedFixture()
{
    if (!shapedFixtureInstance())
        shapedFixtureInstance() = std::make_unique<ShapedFixture>();
    return *shapedFixtureInstance();
}

// Shared by the plain and the shaped databases. dbc and database have to name the same database,
// because the export reads through the first and mariadb-dump is given the second.
void measureDatabase(benchmark::State& state, const std::shared_ptr<MySQLDatabaseConnectionDetails>& dbc, const QString& database,
                     const QTemporaryDir& dir)
{
    const QString target = dir.filePath(QStringLiteral("whole.sql"));
    const QString dumpTarget = dir.filePath(QStringLiteral("whole-dump.sql"));
    std::vector<double> ours;
    std::vector<double> dumps;
    for (auto _ : state) {
        QFile::remove(dumpTarget);
        auto start = std::chrono::steady_clock::now();
        if (!run(QStringLiteral("mariadb-dump"),
                 {QStringLiteral("--single-transaction"), QStringLiteral("--routines"), QStringLiteral("--triggers"), database},
                 dumpTarget)) {
            state.SkipWithError("mariadb-dump failed");
            break;
        }
        dumps.push_back(BenchSupport::secondsSince(start));
        // The previous script is removed outside the timed part, so each export writes a new file
        // just as the dump does.
        QFile::remove(target);
        start = std::chrono::steady_clock::now();
        if (!wholeDatabaseScript(dbc, target))
            state.SkipWithError("the export failed");
        ours.push_back(BenchSupport::secondsSince(start));
        state.SetIterationTime(ours.back());
    }
    if (ours.empty() || dumps.empty())
        return;
    // Takes the element at size / 2, which is the true median for the odd iteration counts
    // registered below: index 3 of 7. After a run cut short to an even number it is the upper of
    // the two middle values.
    std::sort(ours.begin(), ours.end());
    std::sort(dumps.begin(), dumps.end());
    const double oursSeconds = ours[ours.size() / 2];
    const double dumpSeconds = dumps[dumps.size() / 2];
    state.counters["ours_s"] = oursSeconds;
    state.counters["dump_s"] = dumpSeconds;
    state.counters["ratio_vs_dump"] = dumpSeconds / oursSeconds;
    // Both files of the last iteration are kept until here. The two sizes side by side show
    // whether the scripts carry a comparable amount of data.
    state.counters["file_MB"] = double(QFile(target).size()) / 1e6;
    state.counters["dump_file_MB"] = double(QFile(dumpTarget).size()) / 1e6;
}

void measureDatabase(benchmark::State& state, bool large)
{
    Fixture& data = fixture();
    if (!data.ready) {
        state.SkipWithError("MORROW_TEST_MYSQL, mariadb or mariadb-dump is missing; scripts/bench starts the MariaDB test server");
        return;
    }
    // The details and the name are chosen by the same flag, which keeps the pair consistent for
    // the overload above.
    measureDatabase(state, large ? data.largeDbc : data.wholeDbc, large ? kLargeDatabase : kDatabase, data.dir);
}

void BM_WholeDatabaseScript(benchmark::State& state)
{
    measureDatabase(state, false);
}

void BM_LargeDatabaseScript(benchmark::State& state)
{
    measureDatabase(state, true);
}

// The same choice for the shaped databases. The first call waits for shapedFixture() to build all
// three of them, before any timing starts.
void measureShapedDatabase(benchmark::State& state, bool employees)
{
    ShapedFixture& data = shapedFixture();
    if (!data.ready) {
        state.SkipWithError("MORROW_TEST_MYSQL, mariadb or mariadb-dump is missing; scripts/bench starts the MariaDB test server");
        return;
    }
    measureDatabase(state, employees ? data.employeesDbc : data.manyDbc, employees ? kEmployeesDatabase : kManyDatabase, data.dir);
}

void BM_ManyTablesScript(benchmark::State& state)
{
    measureShapedDatabase(state, false);
}

void BM_CompositeKeyScript(benchmark::State& state)
{
    measureShapedDatabase(state, true);
}

// What a user of the engine's tools runs for the same copy.
bool pipeDatabase(const QString& database, const QString& copy)
{
    // Part of the measured time, as the caller's clock is already running. mariadb-dump is called
    // without --databases and so writes no CREATE DATABASE of its own.
    if (!client(QStringLiteral("CREATE DATABASE %1").arg(copy)))
        return false;
    // Both ends of the pipe get this text, as %1 stands twice in the command below. --no-defaults
    // comes first here for the same reason as in run(), and the password reaches both programs
    // through the environment.
    const QString connection = QStringLiteral("--no-defaults -h %1 -P %2 -u %3")
                                   .arg(address().section(u':', 0, 0), address().section(u':', 1),
                                        qEnvironmentVariable("MORROW_TEST_MYSQL_USER"));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MYSQL_PWD"), qEnvironmentVariable("MORROW_TEST_MYSQL_PASSWORD"));
    process.setProcessEnvironment(environment);
    // Without pipefail the shell would answer with the exit code of the last program only, and a
    // dump that broke off half way would pass as a complete copy.
    process.start(QStringLiteral("bash"),
                  {QStringLiteral("-c"), QStringLiteral("set -o pipefail; mariadb-dump %1 --single-transaction --routines --triggers %2"
                                                        " | mariadb %1 %3")
                                             .arg(connection, database, copy)});
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::fprintf(stderr, "mariadb-dump | mariadb: %s\n", process.readAllStandardError().constData());
        return false;
    }
    return true;
}

// Ours and the pipe in turn, each into a database of its own dropped before
// the next run, so neither runs warmer than the other.
enum class DuplicatedDatabase { Employees, ManyTables, SmallTables };

// Unlike the script benchmarks this one writes to the server, so each iteration has to clear the
// copy away twice: once before the pipe and once before the duplicate.
void measureDuplicate(benchmark::State& state, DuplicatedDatabase which)
{
    ShapedFixture& data = shapedFixture();
    if (!data.ready) {
        state.SkipWithError("MORROW_TEST_MYSQL, mariadb or mariadb-dump is missing; scripts/bench starts the MariaDB test server");
        return;
    }
    const QString database = which == DuplicatedDatabase::Employees    ? kEmployeesDatabase
                             : which == DuplicatedDatabase::ManyTables ? kManyDatabase
                                                                       : kSmallTablesDatabase;
    const std::shared_ptr<MySQLDatabaseConnectionDetails>& dbc = which == DuplicatedDatabase::Employees    ? data.employeesDbc
                                                                 : which == DuplicatedDatabase::ManyTables ? data.manyDbc
                                                                                                           : data.smallTablesDbc;
    // Both roads use this one name in turn. It is derived from a name with a random suffix, so
    // dropping it cannot hit a database of another run.
    const QString copy = database + QStringLiteral("_copy");
    std::vector<double> ours;
    std::vector<double> pipes;
    for (auto _ : state) {
        // Empties the pool, so every duplicate has to open its connections anew and pays for that
        // within its time, as the two programs of the pipe do.
        MorrowDatabaseConnectionPool::releaseAllConnections();
        client(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(copy));
        auto start = std::chrono::steady_clock::now();
        if (!pipeDatabase(database, copy)) {
            state.SkipWithError("mariadb-dump | mariadb failed");
            break;
        }
        pipes.push_back(BenchSupport::secondsSince(start));
        // Removes the pipe's copy, because the duplicate needs the name free. The clock starts
        // only after the DROP, which can take a while for a large database.
        client(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(copy));
        start = std::chrono::steady_clock::now();
        if (!BenchDuplicate::run<MySQLDatabaseTreeContextHelper>(dbc, copy))
            state.SkipWithError("the duplicate failed");
        ours.push_back(BenchSupport::secondsSince(start));
        state.SetIterationTime(ours.back());
    }
    // Also reached when the loop was left by break, so a half-made copy does not stay on the
    // server. Connections are released first, so none of the pool's is still open on the copy when
    // it is dropped.
    MorrowDatabaseConnectionPool::releaseAllConnections();
    client(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(copy));
    if (ours.empty() || pipes.empty())
        return;
    // Medians as in measureDatabase(). Three iterations give index 1, so one slow run on either
    // side does not decide ratio_vs_pipe.
    std::sort(ours.begin(), ours.end());
    std::sort(pipes.begin(), pipes.end());
    state.counters["ours_s"] = ours[ours.size() / 2];
    state.counters["pipe_s"] = pipes[pipes.size() / 2];
    state.counters["ratio_vs_pipe"] = pipes[pipes.size() / 2] / ours[ours.size() / 2];
}

void BM_EmployeesDuplicate(benchmark::State& state)
{
    measureDuplicate(state, DuplicatedDatabase::Employees);
}

void BM_ManyTablesDuplicate(benchmark::State& state)
{
    measureDuplicate(state, DuplicatedDatabase::ManyTables);
}

void BM_SmallTablesDuplicate(benchmark::State& state)
{
    measureDuplicate(state, DuplicatedDatabase::SmallTables);
}

void BM_InsertScript(benchmark::State& state)
{
    measure(state, false);
}

void BM_BulkInsertScript(benchmark::State& state)
{
    measure(state, true);
}

} // namespace

// Manual time is needed because each iteration also runs the other tool; on the library's own
// clock its seconds would be added to ours. The iteration counts are fixed and odd, so each median
// is a measured value and the slow runs are not repeated at the library's choice.
BENCHMARK(BM_InsertScript)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_BulkInsertScript)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_WholeDatabaseScript)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
BENCHMARK(BM_LargeDatabaseScript)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_ManyTablesScript)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
BENCHMARK(BM_CompositeKeyScript)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_ManyTablesDuplicate)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_SmallTablesDuplicate)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_EmployeesDuplicate)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char** argv)
{
    // The pool expects an application object; Duplicate's tree helper, one of widgets.
    QApplication application(argc, argv);
    // Both registrations come before runBenchmarks(), inside which the fixtures are built and the
    // exporters and the tree helper are first used.
    registerMorrowMySQLCore();
    registerMorrowMySQLUI();
    const int status = BenchSupport::runBenchmarks(argc, argv);
    // The pointer is asked for, not shapedFixture(), which would build the databases only to drop
    // them. Teardown stands here and not in a destructor because the static pointers outlive
    // main(), when the application object is already gone.
    if (shapedFixtureInstance())
        shapedFixtureInstance()->tearDown();
    // Destroys the fixture and with it the temporary directory holding its script, while the
    // application object still exists. The status is handed back unchanged, so a failed DROP does
    // not alter the result of the run.
    shapedFixtureInstance().reset();
    if (fixtureInstance())
        fixtureInstance()->tearDown();
    fixtureInstance().reset();
    return status;
}
