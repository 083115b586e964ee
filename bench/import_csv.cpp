// Imports a 1,000,000-row, 10-column CSV file into a new SQLite table along
// the whole path a user waits for: UTF-8 copy and separator detection, the
// first reading (names, first rows, type detection over every row), the
// proposed new table, its creation, and the second reading streamed through
// the row mapping into the bulk insert. Beside it, in the same iteration,
// the sqlite3 shell .imports the same file into an in-memory database. The
// counter "vs_sqlite3" is the shell's time over the import's (above 1.0 is
// faster than the shell), and the *_s counters say where the time goes.
//
// BM_LongFieldImport imports a file of one 40 MB field (with commas, quotes
// and line breaks in it) along the same path, beside the shell's .import of
// it: a field's cost is in proportion to its length. "vs_sqlite3" as above.
//
// BM_PostgresImport and BM_MariaDBImport import 200,000 rows of the same
// shape into an empty table of the test servers (MORROW_TEST_PG,
// MORROW_TEST_MYSQL, started by scripts/bench) along the path that runs
// once Import is pressed (the file read again, its rows mapped and
// inserted), beside the engine's own loader of the same file into a table
// like it in the same iteration: psql's "\copy t from 'f' csv header" and
// the mariadb client's LOAD DATA LOCAL INFILE. "ratio_vs_psql" and
// "ratio_vs_load_data" are the tool's seconds over ours (above 1.0 is
// faster than the tool).
#include <QBSharedOSX/Import/QBCSVImportHelper.h>

#include <QBSharedOSX/Import/ImportColumnMappingViewModel.h>

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Import/QBCSVDataTypeDetector.h>
#include <MorrowCore/Import/QBDatabaseImportHelper.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/Import/ImportHelperSettings.h>
#include <MorrowHelpers/Import/QBImportColumnMapping.h>
#include <MorrowHelpers/Import/QBImportSourceInfo.h>
#include <MorrowHelpers/Import/QBImportTableColumnModel.h>
#include <MorrowHelpers/Import/QBImportTableModel.h>
#include <MorrowMySQLCore/Connection/MySQLDatabaseConnectionDetails.h>
#include <MorrowMySQLCore/MorrowMySQLCoreRegistration.h>
#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/MorrowPostgresCoreRegistration.h>
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/MorrowSQLiteRegistration.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBSystemLog.h>

#include "BenchSupport.h"
#include "FetchTable.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr qint64 kRows = 1'000'000;
constexpr qint64 kServerRows = 200'000;
const char* const kCreate = "CREATE TABLE t (id integer, c1 integer, c2 integer, c3 decimal, c4 decimal, c5 varchar(32), "
                            "c6 varchar(32), c7 varchar(8), c8 varchar(32), c9 varchar(16))";

// The benchmark's rows as a CSV file with a header line.
void writeRowsFile(const QString& path, qint64 rows)
{
    std::FILE* file = std::fopen(path.toUtf8().constData(), "wb");
    std::fputs("id,c1,c2,c3,c4,c5,c6,c7,c8,c9\n", file);
    for (qint64 row = 0; row < rows; ++row) {
        const long long r = row;
        const char* note = row % 50 == 0 ? "\"note, with comma\"" : row % 100 == 1 ? "\"say \"\"hi\"\"\"" : "plain note";
        std::fprintf(file, "%lld,%lld,%lld,%.1f,%.2f,customer name %lld,%s,C%05lld,2024-01-02 03:04:05,%s\n", r, r * 7,
                     r % 1000, double(r) * 0.5, double(r % 10000) / 4.0, r, note, r % 99991,
                     row % 10 == 0 ? "" : "O'Brien");
    }
    std::fclose(file);
}

constexpr qint64 kLongFieldBytes = 40 << 20;

// A header line and one row of one quoted field of about that many bytes.
void writeLongFieldFile(const QString& path, qint64 bytes)
{
    std::FILE* file = std::fopen(path.toUtf8().constData(), "wb");
    std::fputs("note\n\"", file);
    const QByteArray stretch = QByteArray(4090, 'x') + ", \"\"\n";
    for (qint64 written = 0; written < bytes; written += stretch.size())
        std::fwrite(stretch.constData(), 1, size_t(stretch.size()), file);
    std::fputs("\"\n", file);
    std::fclose(file);
}

struct Fixture {
    QTemporaryDir dir;
    QString csvPath;
    QString serverCsvPath;
    Fixture()
    {
        QBSystemLog::setSink([](const QString&) {});
        csvPath = dir.filePath(QStringLiteral("rows.csv"));
        writeRowsFile(csvPath, kRows);
        serverCsvPath = dir.filePath(QStringLiteral("server_rows.csv"));
        writeRowsFile(serverCsvPath, kServerRows);
    }

    // A new, empty database file (no bytes: SQLite's empty database), as
    // the document a user imports into exists before the import.
    QString emptyDatabase(const QString& name) const
    {
        const QString path = dir.filePath(name);
        QFile::remove(path);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        return path;
    }

    QString freshDatabase(const QString& name) const
    {
        const QString path = emptyDatabase(name);
        FetchTable::execute(path, kCreate);
        return path;
    }


    // Seconds the shell takes to .import the file into a new table of an
    // in-memory database (the header names the columns), checked by the
    // count it prints; a negative value on failure.
    double shellImport() const { return shellImport(csvPath, kRows); }
    static double shellImport(const QString& path, qint64 rows)
    {
        const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        if (shell.isEmpty())
            return -1;
        QProcess process;
        const auto start = std::chrono::steady_clock::now();
        process.start(shell, {QStringLiteral(":memory:"), QStringLiteral(".import --csv %1 t").arg(path),
                              QStringLiteral("SELECT count(*) FROM t;")});
        if (!process.waitForFinished(-1) || process.exitCode() != 0)
            return -1;
        const double seconds = BenchSupport::secondsSince(start);
        return process.readAllStandardOutput().trimmed().toLongLong() == rows ? seconds : -1;
    }
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

// Seconds spent in each stage of the runs so far.
struct Stages {
    double copy = 0;
    double firstPass = 0;
    double propose = 0;
    double create = 0;
    double import = 0;
};

// The new table the mapping window proposes for the source, with the
// mappings aimed at it, as its model builds them from the detected types.
QBImportTableModelPtr proposedTable(QBDatabaseImportHelper& helper, const QStringList& names,
                                    const QList<QBCSVDataTypeDetectorResult>& detected,
                                    QList<QBImportColumnMappingPtr>& mappings)
{
    const QStringList types = helper.mapDataTypes(detected);
    QBImportTableModelPtr table = helper.createImportTableModelWithPath({QStringLiteral("New table")});
    QList<QBImportTableColumnModelPtr> columns;
    for (qsizetype i = 0; i < names.size(); ++i) {
        auto column = std::make_shared<QBImportTableColumnModel>();
        column->setName(names.at(i));
        column->setDataTypeDisplay(types.value(i));
        column->setAllowsNulls(i < detected.size() && detected.at(i).allowsNulls());
        column->setIsPrimaryKey(names.at(i).compare(QLatin1String("id"), Qt::CaseInsensitive) == 0);
        columns.append(column);
        auto mapping = std::make_shared<QBImportColumnMapping>(QBImportSourceInfo::field(names.at(i)));
        mapping->setMappedColumnName(column->name());
        mapping->setMappedColumnType(column->dataTypeDisplay());
        mapping->setInferredType(column->dataTypeDisplay());
        mapping->setAllowsNull(column->allowsNulls() && !column->isPrimaryKey());
        mapping->setIsPrimaryKey(column->isPrimaryKey());
        mappings.append(mapping);
    }
    table->setColumns(columns);
    return table;
}

// One import as the import windows run it, without the windows and their
// minimum display times (a large import has none).
bool importRun(const QString& csvPath, const QString& databasePath, Stages& stages, QBError* error)
{
    auto start = std::chrono::steady_clock::now();
    const auto lap = [&start](double& stage) {
        stage += BenchSupport::secondsSince(start);
        start = std::chrono::steady_clock::now();
    };
    QString copy;
    if (!QBCSVImportHelper::prepareTempCSV(csvPath, 0, nullptr, &copy, error))
        return false;
    const char seperator = QBCSVImportHelper::seperatorForOption(QStringLiteral("<Auto>"), copy);
    lap(stages.copy);
    std::optional<QBImportSourceData> data =
        QBCSVImportHelper::readCSVFirstPass(copy, seperator, true, false, true, nullptr, error);
    if (!data) {
        QFile::remove(copy);
        return false;
    }
    lap(stages.firstPass);

    const auto dbc = SQLiteDatabaseConnectionDetails::make(QUrl::fromLocalFile(databasePath), QUrl::fromLocalFile(databasePath));
    const std::shared_ptr<QBDatabaseImportHelper> helper = dbc->createDatabaseImportHelper();
    QList<QBImportColumnMappingPtr> mappings;
    const QBImportTableModelPtr table = proposedTable(*helper, data->columnNames, data->types, mappings);
    lap(stages.propose);

    // What the create-table sheet runs for the proposed columns.
    const QString create = QStringLiteral("CREATE TABLE t (\r\n\t%1\r\n);")
                               .arg(ImportColumnMappingViewModel::columnDefinitions(*table, *dbc->escaper())
                                        .join(QStringLiteral(",\r\n\t")));
    QBError createError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            client->executeNonQuery(create, blockError);
        },
        QStringLiteral("import_csv:create"), dbc, &createError);
    if (!createError.isNull()) {
        QBSetError(error, createError);
        return false;
    }
    table->setTablePath({QStringLiteral("t")});
    table->setIsCreationTable(false);
    lap(stages.create);

    auto source = std::make_shared<QBImportFieldsAndData>(data->columnNames, data->rows);
    source->setRowStream(std::exchange(data->rowStream, nullptr));
    data.reset();
    {
        const ImportHelperSettings settings(std::move(source), false, mappings, table,
                                            qint64(SQLBulkInsertMode::insert), 0, nullptr);
        const QBError failure = helper->doImport(dbc, settings, [](double, const QString&) {});
        if (!failure.isNull()) {
            QBSetError(error, failure);
            return false;
        }
    }
    lap(stages.import);
    MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(dbc);
    return true;
}

void BM_ImportRun(benchmark::State& state)
{
    Fixture& data = fixture();
    double seconds = 0;
    double shellSeconds = 0;
    Stages stages;
    for (auto _ : state) {
        state.PauseTiming();
        // The shell runs in the same iteration, so both see the same load.
        const double shell = data.shellImport();
        if (shell < 0) {
            state.SkipWithError("the sqlite3 shell is missing or failed");
            return;
        }
        shellSeconds += shell;
        const QString database = data.emptyDatabase(QStringLiteral("run.sqlite"));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        QBError error;
        if (!importRun(data.csvPath, database, stages, &error)) {
            state.SkipWithError(("the import failed: " + error.localizedDescription()).toUtf8().constData());
            break;
        }
        seconds += BenchSupport::secondsSince(start);
        state.PauseTiming();
        // Counted outside the time: the check is no part of the import.
        if (FetchTable::rowCount(database) != kRows) {
            state.SkipWithError("the table lacks rows");
            break;
        }
        // The row mapper reports to the main queue; those reports are dropped here.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    const double runs = double(state.iterations());
    state.counters["rows_per_s"] = double(kRows) * runs / seconds;
    state.counters["sqlite3_rows_per_s"] = double(kRows) * runs / shellSeconds;
    state.counters["vs_sqlite3"] = shellSeconds / seconds;
    state.counters["file_bytes"] = double(QFile(data.csvPath).size());
    state.counters["whole_s"] = seconds / runs;
    state.counters["sqlite3_s"] = shellSeconds / runs;
    state.counters["copy_s"] = stages.copy / runs;
    state.counters["first_pass_s"] = stages.firstPass / runs;
    state.counters["propose_s"] = stages.propose / runs;
    state.counters["create_s"] = stages.create / runs;
    state.counters["second_pass_insert_s"] = stages.import / runs;
}

void BM_LongFieldImport(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long_field.csv"));
    writeLongFieldFile(path, kLongFieldBytes);
    double seconds = 0;
    double shellSeconds = 0;
    Stages stages;
    for (auto _ : state) {
        state.PauseTiming();
        const double shell = Fixture::shellImport(path, 1);
        if (shell < 0) {
            state.SkipWithError("the sqlite3 shell is missing or failed");
            return;
        }
        shellSeconds += shell;
        const QString database = dir.filePath(QStringLiteral("long_field.sqlite"));
        QFile::remove(database);
        QFile(database).open(QIODevice::WriteOnly);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        QBError error;
        if (!importRun(path, database, stages, &error)) {
            state.SkipWithError(("the import failed: " + error.localizedDescription()).toUtf8().constData());
            break;
        }
        seconds += BenchSupport::secondsSince(start);
        state.PauseTiming();
        if (FetchTable::rowCount(database) != 1) {
            state.SkipWithError("the table lacks its row");
            break;
        }
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    const double runs = double(state.iterations());
    state.counters["vs_sqlite3"] = shellSeconds / seconds;
    state.counters["field_bytes"] = double(QFile(path).size());
    state.counters["whole_s"] = seconds / runs;
    state.counters["sqlite3_s"] = shellSeconds / runs;
    state.counters["copy_s"] = stages.copy / runs;
    state.counters["first_pass_s"] = stages.firstPass / runs;
    state.counters["second_pass_insert_s"] = stages.import / runs;
}

// The row mapping of the run alone (field sources, no inserts), to tell it from the insert.
void BM_RowMapping(benchmark::State& state)
{
    Fixture& data = fixture();
    QString copy;
    QBError error;
    if (!QBCSVImportHelper::prepareTempCSV(data.csvPath, 0, nullptr, &copy, &error)) {
        state.SkipWithError("the copy failed");
        return;
    }
    std::optional<QBImportSourceData> source = QBCSVImportHelper::readCSV(copy, ',', true, nullptr, &error);
    QFile::remove(copy);
    if (!source) {
        state.SkipWithError("the parse failed");
        return;
    }
    const auto fieldsAndData = std::make_shared<QBImportFieldsAndData>(
        source->columnNames,
        QBDatabaseImportHelper::processNullsInCSV(source->rows, true, quint64(source->columnNames.size()), nullptr, nullptr));
    source->rows = QList<QVariantList>();
    QList<QBImportColumnMappingPtr> mappings;
    for (const QString& name : source->columnNames) {
        auto mapping = std::make_shared<QBImportColumnMapping>(QBImportSourceInfo::field(name));
        mapping->setMappedColumnName(name);
        mappings.append(mapping);
    }
    const QString database = data.freshDatabase(QStringLiteral("mapping.sqlite"));
    const auto dbc = SQLiteDatabaseConnectionDetails::make(QUrl::fromLocalFile(database), QUrl::fromLocalFile(database));
    const std::shared_ptr<QBDatabaseImportHelper> helper = dbc->createDatabaseImportHelper();
    for (auto _ : state) {
        QStringList columns;
        QVariantMap lookup;
        const auto mapped = helper->mappedDataFrom(mappings, fieldsAndData, columns, lookup, &error);
        if (!mapped || mapped->size() != kRows)
            state.SkipWithError("the mapping failed");
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(kRows), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Sqlite3ShellImport(benchmark::State& state)
{
    Fixture& data = fixture();
    double seconds = 0;
    for (auto _ : state) {
        const double run = data.shellImport();
        if (run < 0) {
            state.SkipWithError("the sqlite3 shell is missing or failed");
            return;
        }
        seconds += run;
    }
    state.counters["rows_per_s"] = double(kRows) * double(state.iterations()) / seconds;
}

// A server's program with the given arguments and environment; false when it failed.
bool runTool(const QString& program, const QStringList& arguments, const QStringList& environment = {})
{
    QProcess process;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : environment)
        variables.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    process.setProcessEnvironment(variables);
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(program), process.readAllStandardError().constData());
        return false;
    }
    return true;
}

QString serverHost(const char* variable)
{
    return qEnvironmentVariable(variable).section(u':', 0, 0);
}

QString serverPort(const char* variable)
{
    return qEnvironmentVariable(variable).section(u':', 1);
}

// The test server's address ("host:port" in the variable) and its user
// (the variable's name with _USER).
void connectToTestServer(MorrowDBC& dbc, const QString& connectionId, const char* variable)
{
    dbc.setConnectionId(connectionId);
    dbc.setHost(serverHost(variable));
    dbc.setPort(serverPort(variable).toULongLong());
    const QByteArray user = QByteArray(variable) + "_USER";
    dbc.setUsername(qEnvironmentVariable(user.constData()));
}

bool psqlRun(const QString& command)
{
    return runTool(QStringLiteral("psql"),
                   {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                    QStringLiteral("-h"), serverHost("MORROW_TEST_PG"), QStringLiteral("-p"), serverPort("MORROW_TEST_PG"),
                    QStringLiteral("-U"), qEnvironmentVariable("MORROW_TEST_PG_USER"), QStringLiteral("-d"),
                    QStringLiteral("postgres"), QStringLiteral("-c"), command});
}

bool mariadbRun(const QString& statement)
{
    return runTool(QStringLiteral("mariadb"),
                   {QStringLiteral("--no-defaults"), QStringLiteral("--local-infile=1"), QStringLiteral("-h"),
                    serverHost("MORROW_TEST_MYSQL"), QStringLiteral("-P"), serverPort("MORROW_TEST_MYSQL"),
                    QStringLiteral("-u"), qEnvironmentVariable("MORROW_TEST_MYSQL_USER"),
                    qEnvironmentVariable("MORROW_TEST_MYSQL_DATABASE"), QStringLiteral("-e"), statement},
                   {QStringLiteral("MYSQL_PWD=") + qEnvironmentVariable("MORROW_TEST_MYSQL_PASSWORD")});
}

// Mappings of the file's columns onto the table's columns of the same
// names, with the table's types, as the mapping window makes them for an
// existing table.
QList<QBImportColumnMappingPtr> serverMappings(const QStringList& types)
{
    const QStringList names = {QStringLiteral("id"), QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("c3"),
                               QStringLiteral("c4"), QStringLiteral("c5"), QStringLiteral("c6"), QStringLiteral("c7"),
                               QStringLiteral("c8"), QStringLiteral("c9")};
    QList<QBImportColumnMappingPtr> mappings;
    for (qsizetype i = 0; i < names.size(); ++i) {
        auto mapping = std::make_shared<QBImportColumnMapping>(QBImportSourceInfo::field(names.at(i)), names.at(i),
                                                               types.at(i), true, std::nullopt);
        mapping->setInferredType(types.at(i));
        mappings.append(mapping);
    }
    return mappings;
}

// What runs once Import is pressed: the file's first reading (done when it
// was picked) is outside the time, the second reading streamed through the
// mapping into the server's table is in it.
bool serverImport(const std::shared_ptr<MorrowDBC>& dbc, const QString& csvPath, const QStringList& tablePath,
                  const QStringList& types, double* seconds, QBError* error)
{
    QString copy;
    if (!QBCSVImportHelper::prepareTempCSV(csvPath, 0, nullptr, &copy, error))
        return false;
    std::optional<QBImportSourceData> data =
        QBCSVImportHelper::readCSVFirstPass(copy, ',', true, false, true, nullptr, error);
    if (!data) {
        QFile::remove(copy);
        return false;
    }
    const std::shared_ptr<QBDatabaseImportHelper> helper = dbc->createDatabaseImportHelper();
    auto table = std::make_shared<QBImportTableModel>();
    table->setTablePath(tablePath);
    auto source = std::make_shared<QBImportFieldsAndData>(data->columnNames, data->rows);
    source->setRowStream(std::exchange(data->rowStream, nullptr));
    data.reset();
    const ImportHelperSettings settings(std::move(source), false, serverMappings(types), table,
                                        qint64(SQLBulkInsertMode::insert), 0, nullptr);
    const auto start = std::chrono::steady_clock::now();
    const QBError failure = helper->doImport(dbc, settings, [](double, const QString&) {});
    *seconds = BenchSupport::secondsSince(start);
    QFile::remove(copy);
    if (!failure.isNull()) {
        QBSetError(error, failure);
        return false;
    }
    return true;
}

// One server's run beside its own client: the two tables made anew in each
// iteration, the client's load of the file timed first, so both see the
// same load, then ours.
struct ServerImportRun {
    std::shared_ptr<MorrowDBC> dbc;
    QStringList tablePath;
    QStringList types;
    std::function<bool()> makeTables;
    std::function<bool(const QString& csvPath)> toolLoad;
    const char* toolFailure;
    std::function<void()> dropTables;
    // The counters of the client's time and of the ratio beside it.
    const char* toolCounter;
    const char* ratioCounter;
};

void runServerImport(benchmark::State& state, const ServerImportRun& run)
{
    Fixture& data = fixture();
    double seconds = 0;
    double toolSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!run.makeTables()) {
            state.SkipWithError("the tables could not be made");
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        if (!run.toolLoad(data.serverCsvPath)) {
            state.SkipWithError(run.toolFailure);
            return;
        }
        toolSeconds += BenchSupport::secondsSince(start);
        double ours = 0;
        QBError error;
        if (!serverImport(run.dbc, data.serverCsvPath, run.tablePath, run.types, &ours, &error)) {
            state.SkipWithError(("the import failed: " + error.localizedDescription()).toUtf8().constData());
            return;
        }
        seconds += ours;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(run.dbc);
    run.dropTables();
    const double runs = double(state.iterations());
    state.counters["rows_per_s"] = double(kServerRows) * runs / seconds;
    state.counters["ours_s"] = seconds / runs;
    state.counters[run.toolCounter] = toolSeconds / runs;
    state.counters[run.ratioCounter] = toolSeconds / seconds;
}

void BM_PostgresImport(benchmark::State& state)
{
    if (qEnvironmentVariableIsEmpty("MORROW_TEST_PG") || QStandardPaths::findExecutable(QStringLiteral("psql")).isEmpty()) {
        state.SkipWithError("needs the PostgreSQL test server (MORROW_TEST_PG) and psql");
        return;
    }
    auto dbc = std::make_shared<PostgresDatabaseConnectionDetails>();
    connectToTestServer(*dbc, QStringLiteral("import_csv_postgres"), "MORROW_TEST_PG");
    dbc->setDatabase(QStringLiteral("postgres"));
    const QString create = QString::fromLatin1(kCreate).replace(QStringLiteral("decimal"), QStringLiteral("numeric"));
    const QStringList types = {QStringLiteral("integer"), QStringLiteral("integer"), QStringLiteral("integer"),
                               QStringLiteral("numeric"), QStringLiteral("numeric"), QStringLiteral("character varying(32)"),
                               QStringLiteral("character varying(32)"), QStringLiteral("character varying(8)"),
                               QStringLiteral("character varying(32)"), QStringLiteral("character varying(16)")};
    const QString ours = QStringLiteral("import_csv_ours");
    const QString tool = QStringLiteral("import_csv_psql");
    runServerImport(
        state,
        {dbc, {QStringLiteral("public"), ours}, types,
         [&] {
             return psqlRun(QStringLiteral("DROP TABLE IF EXISTS %1; DROP TABLE IF EXISTS %2; %3; %4")
                                .arg(ours, tool, QString(create).replace(QStringLiteral("TABLE t"), QStringLiteral("TABLE ") + ours),
                                     QString(create).replace(QStringLiteral("TABLE t"), QStringLiteral("TABLE ") + tool)));
         },
         [&](const QString& csvPath) { return psqlRun(QStringLiteral("\\copy %1 from '%2' csv header").arg(tool, csvPath)); },
         "psql's \\copy failed",
         [&] { psqlRun(QStringLiteral("DROP TABLE IF EXISTS %1; DROP TABLE IF EXISTS %2").arg(ours, tool)); }, "psql_s",
         "ratio_vs_psql"});
}

void BM_MariaDBImport(benchmark::State& state)
{
    if (qEnvironmentVariableIsEmpty("MORROW_TEST_MYSQL") || QStandardPaths::findExecutable(QStringLiteral("mariadb")).isEmpty()) {
        state.SkipWithError("needs the MariaDB test server (MORROW_TEST_MYSQL) and the mariadb client");
        return;
    }
    auto dbc = std::make_shared<MySQLDatabaseConnectionDetails>();
    connectToTestServer(*dbc, QStringLiteral("import_csv_mariadb"), "MORROW_TEST_MYSQL");
    dbc->setPassword(qEnvironmentVariable("MORROW_TEST_MYSQL_PASSWORD"));
    dbc->setDatabase(qEnvironmentVariable("MORROW_TEST_MYSQL_DATABASE"));
    const QString create = QString::fromLatin1(kCreate).replace(QStringLiteral("decimal"), QStringLiteral("decimal(12,2)"));
    const QStringList types = {QStringLiteral("int"),         QStringLiteral("int"),         QStringLiteral("int"),
                               QStringLiteral("decimal(12,2)"), QStringLiteral("decimal(12,2)"), QStringLiteral("varchar(32)"),
                               QStringLiteral("varchar(32)"), QStringLiteral("varchar(8)"),  QStringLiteral("varchar(32)"),
                               QStringLiteral("varchar(16)")};
    const QString ours = QStringLiteral("import_csv_ours");
    const QString tool = QStringLiteral("import_csv_load_data");
    runServerImport(
        state,
        {dbc, {qEnvironmentVariable("MORROW_TEST_MYSQL_DATABASE"), ours}, types,
         [&] {
             return mariadbRun(QStringLiteral("DROP TABLE IF EXISTS %1, %2; %3 ENGINE=InnoDB; %4 ENGINE=InnoDB")
                                   .arg(ours, tool, QString(create).replace(QStringLiteral("TABLE t"), QStringLiteral("TABLE ") + ours),
                                        QString(create).replace(QStringLiteral("TABLE t"), QStringLiteral("TABLE ") + tool)));
         },
         [&](const QString& csvPath) {
             return mariadbRun(QStringLiteral("LOAD DATA LOCAL INFILE '%1' INTO TABLE %2 FIELDS TERMINATED BY ',' OPTIONALLY "
                                              "ENCLOSED BY '\"' LINES TERMINATED BY '\\n' IGNORE 1 LINES")
                                   .arg(csvPath, tool));
         },
         "LOAD DATA failed", [&] { mariadbRun(QStringLiteral("DROP TABLE IF EXISTS %1, %2").arg(ours, tool)); },
         "load_data_s", "ratio_vs_load_data"});
}

} // namespace

BENCHMARK(BM_ImportRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LongFieldImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RowMapping)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Sqlite3ShellImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PostgresImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_MariaDBImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv)
{
    // The connection pool and the row mapper post to the application's main queue.
    QCoreApplication application(argc, argv);
    registerMorrowSQLiteCore();
    registerMorrowPostgresCore();
    registerMorrowMySQLCore();
    return BenchSupport::runBenchmarks(argc, argv);
}
