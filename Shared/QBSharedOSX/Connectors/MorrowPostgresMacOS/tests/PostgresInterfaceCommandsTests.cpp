// The shared interface's commands and the interface operations on the
// PostgreSQL test server.
#include "Conformance/MorrowInterfaceCommands.h"
#include "Conformance/MorrowInterfaceConformance.h"

#include "MorrowPostgresMacOSRegistration.h"
#include "PostgresTestSupport.h"

#include <MorrowPostgresCore/MorrowPostgresCoreRegistration.h>

namespace {

// The fixture, the table path and the tree path below share this name, so a change here keeps them
// in step.
const QString kPostgresCommandsTable = QStringLiteral("morrow_commands_items");

void registerPostgresForCommands()
{
    registerMorrowPostgresCore();
    registerMorrowPostgresUI();
}

// One database of the program's own, made on first use and dropped before
// the program's statics (the pool among them) go.
class PostgresCommandsDatabase : public ::testing::Environment {
public:
    // The database is made when a test first asks for it, so a run that selects none of these
    // tests creates nothing on the server.
    static const PostgresTest::ScratchDatabase& database()
    {
        if (!s_database)
            s_database = std::make_unique<PostgresTest::ScratchDatabase>(QStringLiteral("commands"));
        return *s_database;
    }
    // googletest calls this after the last test. With no database made, the reset does nothing.
    void TearDown() override { s_database.reset(); }

private:
    static inline std::unique_ptr<PostgresTest::ScratchDatabase> s_database;
};

// Initialising this variable registers the environment before the tests run. googletest owns the
// object from then on, so it must not be deleted here.
[[maybe_unused]] ::testing::Environment* const kPostgresCommandsDatabase =
    ::testing::AddGlobalTestEnvironment(new PostgresCommandsDatabase);

MorrowInterfaceCommandsTarget postgresCommandsTarget()
{
    MorrowInterfaceCommandsTarget target;
    target.name = "PostgreSQL";
    target.registerInterface = registerPostgresForCommands;
    target.serverVariable = "MORROW_TEST_PG";
    // The lambda puts off the call to database() until a test wants the details, so building the
    // target does not reach the server.
    target.serverDetails = [] { return std::shared_ptr<MorrowDBC>(PostgresCommandsDatabase::database().details()); };
    // The order matters: the trigger needs both the table and the function. Dropping the table
    // takes its trigger along but leaves the function, hence CREATE OR REPLACE. The trigger adds 1
    // to revision on every UPDATE, so a row inserted with 1 holds 2 after its first edit, whatever
    // value the edit sent.
    target.fixture = {
        QStringLiteral("DROP TABLE IF EXISTS %1").arg(kPostgresCommandsTable),
        QStringLiteral("CREATE TABLE %1 (id serial PRIMARY KEY, name varchar(40) NOT NULL, amount numeric(8,2), "
                       "created date, note varchar(20) DEFAULT 'fresh', revision integer NOT NULL DEFAULT 1, stamped timestamp)")
            .arg(kPostgresCommandsTable),
        QStringLiteral("CREATE OR REPLACE FUNCTION morrow_commands_revision() RETURNS trigger LANGUAGE plpgsql AS "
                       "$$ BEGIN NEW.revision := OLD.revision + 1; RETURN NEW; END $$"),
        QStringLiteral("CREATE TRIGGER %1_revision BEFORE UPDATE ON %1 FOR EACH ROW EXECUTE FUNCTION morrow_commands_revision()")
            .arg(kPostgresCommandsTable),
        QStringLiteral("INSERT INTO %1 (name, amount, created, stamped) VALUES ('apple', 2.50, '2024-01-05', '2024-01-05 08:00:00'), ('banana', 0.25, "
                       "'2024-03-10', '2024-03-10 14:30:00'), ('cherry', 10.00, '2024-02-20', '2024-02-20 23:15:00'), "
                       "('date', 5.75, '2024-04-01', '2024-04-01 00:00:00')")
            .arg(kPostgresCommandsTable),
    };
    // PostgreSQL rejects a date such as 2024-02-30 with an error instead of storing another value.
    target.refusesBadDates = true;
    target.tablePath = {QStringLiteral("public"), kPostgresCommandsTable};
    target.treePath = {QStringLiteral("{database}"), QStringLiteral("Tables"), kPostgresCommandsTable};
    target.databaseTreePath = {QStringLiteral("{database}")};
    target.serverSetColumn = QStringLiteral("revision");
    target.tunnelsThroughSSH = true;
    // application_name belongs to one session, so a mark set here and read back by the next line,
    // along with the backend's pid, shows whether two statements shared a session. The pid is also
    // what pg_terminate_backend takes.
    target.marksSession = QStringLiteral("SET application_name = '%1'");
    target.readsSession = QStringLiteral("pg_backend_pid(), current_setting('application_name')");
    target.endsSession = QStringLiteral("SELECT pg_terminate_backend(%1)");
    // With orders put in for %1 the pattern becomes '%orders%'. The counting query contains that
    // text too, but it is not waiting for a lock and so does not count itself.
    target.countsLockWaits =
        QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND query LIKE '%%1%'");
    // The rows cover a fraction with no exact binary form (0.1) and one with (1.25), a negative
    // zero, values near the upper limits, very small ones, more digits than a real keeps, NaN, the
    // infinities and NULL. '-0' is quoted because a bare -0 is the integer 0.
    target.makesFloats = {
        QStringLiteral("DROP TABLE IF EXISTS %1"),
        QStringLiteral("CREATE TABLE %1 (id integer PRIMARY KEY, r real, d double precision)"),
        QStringLiteral("INSERT INTO %1 VALUES (1, 0.1, 0.1), (2, 1.25, 1.25), (3, '-0', '-0'), (4, 3.4e38, 1.7976931348623157e308), "
                       "(5, 1e-30, 1e-300), (6, 123456789.123, 123456789.123), (7, 'NaN', 'NaN'), (8, 'Infinity', '-Infinity'), "
                       "(9, NULL, NULL)"),
    };
    // The server itself turns the floats into text, here and in the query on JSON below, with the
    // same columns and order, so the two outputs can be compared directly.
    target.printsFloats = QStringLiteral("SELECT id, r::text, d::text FROM %1 ORDER BY id");
    target.readsFloatsFromJSON = QStringLiteral("SELECT id, r::text, d::text FROM json_to_recordset(%1) "
                                                "AS t(id integer, r real, d double precision) ORDER BY id");
    return target;
}

MorrowInterfaceConformanceTarget postgresInterfaceTarget()
{
    MorrowInterfaceConformanceTarget target;
    target.name = "PostgreSQL";
    target.registerInterface = registerPostgresForCommands;
    // Each call makes fresh details with nothing filled in; this target names no server and no
    // fixture.
    target.makeDetails = [] { return std::shared_ptr<MorrowDBC>(std::make_shared<PostgresDatabaseConnectionDetails>()); };
    target.tablePath = {QStringLiteral("public"), QStringLiteral("orders")};
    return target;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(PostgreSQL, MorrowInterfaceCommands, ::testing::Values(postgresCommandsTarget()),
                         MorrowInterfaceCommands::targetName);
INSTANTIATE_TEST_SUITE_P(PostgreSQL, MorrowInterfaceConformance, ::testing::Values(postgresInterfaceTarget()),
                         MorrowInterfaceConformance::targetName);
