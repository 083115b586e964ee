/*
 * Plugs the PostgreSQL connector into the shared conformance suite. targets() is evaluated when
 * the parameterized tests are instantiated and yields either an empty list or the one target that
 * postgresTarget() fills with statements, the results expected of them and paths. The details are
 * not made there: makeDetails is stored as a function and checks the server address again when it
 * is called, then prepares the decimal table on the server before handing the details out.
 */
#include "Conformance/MorrowConnectorConformance.h"

#include "Client/PostgresDatabaseClient.h"
#include "MorrowTestSupport.h"
#include "PostgresTestSupport.h"

#include <QBCore/Platform/QBNull.h>

#include <vector>

namespace {

MorrowConformanceTarget postgresTarget()
{
    MorrowConformanceTarget target;
    target.name = "PostgreSQL";
    target.makeDetails = []() -> std::shared_ptr<MorrowDBC> {
        // On CI targets() lets the suite in without an address, so this branch can be reached.
        // ADD_FAILURE is used because FAIL() returns without a value, which a lambda returning a
        // pointer cannot do.
        if (MorrowTest::serverAddress("MORROW_TEST_PG").isEmpty()) {
            if (MorrowTest::runningInCI())
                ADD_FAILURE() << "MORROW_TEST_PG is not set; scripts/test starts this server";
            return nullptr;
        }
        auto dbc = PostgresTest::details();
        // The decimal case reads and edits a table of its own; made once, kept.
        // The shards run at once, and two CREATE TABLE IF NOT EXISTS racing
        // each other fail on the catalogue's unique index; the lock lasts
        // the one implicit transaction these statements run in.
        const auto client = PostgresTest::connectedClient(dbc);
        QBError error;
        // A row already there keeps its amount, because ON CONFLICT skips it: changing these
        // literals does not reach a server where the table has been filled before.
        EXPECT_TRUE(client->executeNonQuery(QStringLiteral(
            "SELECT pg_advisory_xact_lock(7301);"
            "CREATE TABLE IF NOT EXISTS public.morrow_conformance_decimals (id integer PRIMARY KEY, amount numeric(38,10));"
            "INSERT INTO public.morrow_conformance_decimals VALUES (1, 1234567890123456789012345678.1234567890), "
            "(2, -0.0000000001), (3, 0) ON CONFLICT (id) DO NOTHING"),
                                            &error))
            << error.localizedDescription().toStdString();
        client->disconnect();
        return dbc;
    };
    target.fillRule = PostgresDatabaseClient::fillRule();
    target.rowsStatement = [](int rows) {
        return QStringLiteral("SELECT i, 'row ' || i AS name FROM generate_series(1, %1) AS i").arg(rows);
    };
    target.valuesStatement = QStringLiteral("SELECT 42::int8, 'text', NULL, true, '\\x00ff'::bytea");
    // One entry per column of valuesStatement, in its order. Only the integer is expected as a
    // number; the boolean comes as the text True and the bytea as its hex text.
    target.values = {qint64(42), QStringLiteral("text"), QBNull(), QStringLiteral("True"), QStringLiteral("\\x00ff")};
    target.failingStatement = QStringLiteral("SELECT * FROM no_such_table");
    target.errorText = QStringLiteral("relation \"no_such_table\" does not exist");
    // A trillion rows: the statement does not run out by itself while a test is waiting on it.
    target.endlessStatement = QStringLiteral("SELECT generate_series(1, 1000000000000) AS i");
    target.databaseName = QStringLiteral("postgres");
    target.textColumnType = QStringLiteral("text");
    target.tablePath = [](const QString& table) { return QStringList{QStringLiteral("public"), table}; };
    target.systemQueryTitles = {QStringLiteral("General_LoadSupportedDetails"),
                                QStringLiteral("General_FindDefaultUserSchema"), QStringLiteral("Postgres_ListDatabases"),
                                QStringLiteral("List_ExportableDatabaseEntries")};
    // The session ends itself, so the connection is lost while its own statement is running.
    target.losingStatement = QStringLiteral("SELECT pg_terminate_backend(pg_backend_pid())");
    target.decimalStatement = QStringLiteral("SELECT id, amount FROM public.morrow_conformance_decimals ORDER BY id");
    target.decimalTablePath = {QStringLiteral("public"), QStringLiteral("morrow_conformance_decimals")};
    // In the order of the ids. The scale of numeric(38,10) pads every amount to ten decimals, so
    // the stored 0 reads 0.0000000000; the first amount uses all 38 digits, far more than a double
    // can hold.
    target.decimalAmounts = {QStringLiteral("1234567890123456789012345678.1234567890"), QStringLiteral("-0.0000000001"),
                             QStringLiteral("0.0000000000")};
    return target;
}

// Without the test server the suite is left out, except on CI, where its
// tests fail.
std::vector<MorrowConformanceTarget> targets()
{
    if (MorrowTest::serverAddress("MORROW_TEST_PG").isEmpty() && !MorrowTest::runningInCI())
        return {};
    return {postgresTarget()};
}

} // namespace

// GoogleTest counts a suite instantiated with an empty list as not instantiated and reports that
// as a failure; this keeps a run without a server green.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MorrowConnectorConformance);
INSTANTIATE_TEST_SUITE_P(PostgreSQL, MorrowConnectorConformance, ::testing::ValuesIn(targets()),
                         MorrowConnectorConformance::targetName);
