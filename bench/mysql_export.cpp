// A 1,000,000-row MariaDB table exported by the object exporter as an INSERT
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
// Needs the MariaDB test server (MORROW_TEST_MYSQL, started by scripts/bench).
#include <MorrowCore/Grid/MorrowExportObjectSettings.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowMySQLCore/Connection/MySQLDatabaseConnectionDetails.h>
#include <MorrowMySQLCore/Export/MySQLExportTableLogic.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBSystemLog.h>

#include "BenchSupport.h"

#include <QCoreApplication>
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

constexpr qint64 kRows = 1'000'000;
const QString kTable = QStringLiteral("mysql_export_") + QUuid::createUuid().toString(QUuid::Id128);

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
// the file when one is named; false when it failed. The password goes by the
// environment.
bool run(const QString& program, const QStringList& arguments, const QString& outputFile = QString())
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MYSQL_PWD"), qEnvironmentVariable("MORROW_TEST_MYSQL_PASSWORD"));
    process.setProcessEnvironment(environment);
    if (!outputFile.isEmpty())
        process.setStandardOutputFile(outputFile, QIODevice::Truncate);
    process.start(program, QStringList{QStringLiteral("--no-defaults"), QStringLiteral("-h"), address().section(u':', 0, 0),
                                       QStringLiteral("-P"), address().section(u':', 1), QStringLiteral("-u"),
                                       qEnvironmentVariable("MORROW_TEST_MYSQL_USER")}
                           + arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(program), process.readAllStandardError().constData());
        return false;
    }
    return true;
}

bool client(const QString& statement, const QString& outputFile = QString())
{
    return run(QStringLiteral("mariadb"),
               {QStringLiteral("--batch"), QStringLiteral("--quick"), qEnvironmentVariable("MORROW_TEST_MYSQL_DATABASE"),
                QStringLiteral("-e"), statement},
               outputFile);
}

// The table's rows only, in one consistent snapshot as ours are read, one
// INSERT a row or in batches.
bool dump(bool extended, const QString& outputFile)
{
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
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        QFile::remove(target);
        const auto start = std::chrono::steady_clock::now();
        if (!step())
            return 0;
        const double seconds = BenchSupport::secondsSince(start);
        best = run == 0 ? seconds : std::min(best, seconds);
    }
    return best;
}

struct Fixture {
    QTemporaryDir dir;
    std::shared_ptr<MySQLDatabaseConnectionDetails> dbc;
    // Each tool's best of three, in seconds.
    double clientSeconds = 0;
    bool ready = false;

    Fixture()
    {
        QBSystemLog::setSink([](const QString&) {});
        if (address().isEmpty() || QStandardPaths::findExecutable(QStringLiteral("mariadb")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("mariadb-dump")).isEmpty())
            return;
        // Integers, exact numerics, texts with commas, quotes and backslashes, dates and NULLs.
        if (!client(QStringLiteral("CREATE TABLE %1 ENGINE=InnoDB AS SELECT seq AS id, seq * 7 AS a, seq % 1000 AS b,"
                                   " CAST(seq * 0.5 AS DECIMAL(20,1)) AS x, ROUND(seq / 3, 6) AS y,"
                                   " CONCAT('customer name ', seq) AS name,"
                                   " CASE WHEN seq % 50 = 0 THEN CONCAT('note, with comma ', seq)"
                                   " WHEN seq % 100 = 1 THEN CONCAT('say \"hi\" it''s \\\\ ', seq)"
                                   " ELSE CONCAT('plain note ', seq) END AS note, HEX(seq % 99991) AS code,"
                                   " TIMESTAMP '2024-01-02 03:04:05' + INTERVAL seq SECOND AS made,"
                                   " CASE WHEN seq % 10 = 0 THEN NULL ELSE seq END AS maybe FROM seq_0_to_%2")
                        .arg(kTable)
                        .arg(kRows - 1)))
            return;
        dbc = details();
        const QString target = dir.filePath(QStringLiteral("tool.out"));
        clientSeconds = bestOfThree(target, [&] { return client(QStringLiteral("SELECT * FROM %1").arg(kTable), target); });
        QFile::remove(target);
        ready = clientSeconds > 0;
    }

    // Before the application object goes: the pool needs it.
    void tearDown()
    {
        if (!address().isEmpty())
            client(QStringLiteral("DROP TABLE IF EXISTS %1").arg(kTable));
        ready = false;
        if (dbc)
            MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(dbc);
        dbc.reset();
    }
};

// The process's user and kernel processor time so far, in seconds.
std::pair<double, double> processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

std::unique_ptr<Fixture>& fixtureInstance()
{
    static std::unique_ptr<Fixture> instance;
    return instance;
}

Fixture& fixture()
{
    if (!fixtureInstance())
        fixtureInstance() = std::make_unique<Fixture>();
    return *fixtureInstance();
}

bool insertScript(const Fixture& data, const QString& target, bool bulk)
{
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    auto logic = MySQLExportTableLogic::factory()({kTable}, std::make_shared<MorrowExportObjectSettings>(false, false, true, bulk),
                                                  nullptr, data.dbc);
    QStringList postScript;
    return logic->doExport(&file, QStringConverter::Utf8, postScript);
}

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
        QFile::remove(dumpTarget);
        QFile::remove(target);
        malloc_trim(0);
        const bool peakMeasured = BenchSupport::resetPeakResidentMemory();
        const long long baseline = BenchSupport::statusKilobytes("VmRSS") - BenchSupport::lazyFreeKilobytes();
        start = std::chrono::steady_clock::now();
        const auto [userBefore, systemBefore] = processorSeconds();
        if (!insertScript(data, target, bulk))
            state.SkipWithError("the export failed");
        ours.push_back(BenchSupport::secondsSince(start));
        state.SetIterationTime(ours.back());
        const auto [userAfter, systemAfter] = processorSeconds();
        userSeconds += userAfter - userBefore;
        systemSeconds += systemAfter - systemBefore;
        peakBytes += double(BenchSupport::statusKilobytes(peakMeasured ? "VmHWM" : "VmRSS") - baseline) * 1024.0;
        malloc_trim(0);
    }
    if (ours.empty() || dumps.empty())
        return;
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        const size_t middle = values.size() / 2;
        return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    };
    const double n = double(ours.size());
    const double oursSeconds = median(ours);
    const double dumpSeconds = median(dumps);
    const double fileBytes = double(QFile(target).size());
    state.counters["rows_per_s"] = double(kRows) / oursSeconds;
    state.counters["ours_s"] = oursSeconds;
    state.counters["client_s"] = data.clientSeconds;
    state.counters["ratio_vs_client"] = data.clientSeconds / oursSeconds;
    state.counters["dump_s"] = dumpSeconds;
    state.counters["ratio_vs_dump"] = dumpSeconds / oursSeconds;
    state.counters["user_s"] = userSeconds / n;
    state.counters["system_s"] = systemSeconds / n;
    state.counters["peak_MB"] = peakBytes / n / 1e6;
    state.counters["file_MB"] = fileBytes / 1e6;
    state.counters["peak_over_payload"] = fileBytes > 0 ? peakBytes / n / fileBytes : 0;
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

BENCHMARK(BM_InsertScript)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_BulkInsertScript)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char** argv)
{
    // The pool expects an application object.
    QCoreApplication application(argc, argv);
    const int status = BenchSupport::runBenchmarks(argc, argv);
    if (fixtureInstance())
        fixtureInstance()->tearDown();
    fixtureInstance().reset();
    return status;
}
