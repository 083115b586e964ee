// Rows moved between two sessions by COPY: every value as it was, read in
// the source's transaction, and a failure on either side leaving both
// sessions idle and the target's table without the rows.
#include "Client/PostgresCopyPipe.h"
#include "Client/PostgresDatabaseClient.h"
#include "MorrowTestSupport.h"
#include "PostgresTestSupport.h"

#include <QBCore/Platform/QBError.h>

#include <gtest/gtest.h>

using namespace PostgresTest;

namespace {

// Values COPY's text form must escape or keep apart: tabs, line breaks,
// backslashes, the NULL marker's own text, empty texts, bytes, arrays.
const char* const copyPipeSource = R"sql(
CREATE TABLE source_rows (id integer PRIMARY KEY, note text, raw bytea, tags text[], at timestamptz, span interval, ratio float8);
INSERT INTO source_rows SELECT i,
  CASE i % 7 WHEN 0 THEN NULL WHEN 1 THEN '' WHEN 2 THEN E'tab\there' WHEN 3 THEN E'line\nbreak\r\n' WHEN 4 THEN E'back\\slash \\N'
             WHEN 5 THEN '\N' ELSE 'ünïcødé ' || i END,
  decode(md5(i::text), 'hex'), ARRAY['a,b', E'q"t', NULL], timestamptz '2024-03-04 05:06:07.123456+02' + i * interval '1 hour',
  make_interval(days => i, secs => i / 7.0), i / 3.0
FROM generate_series(1, 10000) AS i;
CREATE TABLE target_rows (LIKE source_rows);
CREATE TABLE refusing_rows (LIKE source_rows, CHECK (id <> 7000));
)sql";

// The rows of a table as one text, in key order.
QStringList copyPipeRows(const ScratchDatabase& database, const QString& table)
{
    return database.column(QStringLiteral("SELECT t::text FROM %1 t ORDER BY id").arg(table));
}

// Whether the client's session is idle: out of any COPY, taking statements.
bool copyPipeIdle(PostgresDatabaseClient& client)
{
    QBError error;
    return client.executeNonQuery(QStringLiteral("SELECT 1"), &error) && error.isNull();
}

} // namespace

TEST(PostgresCopyPipe, EveryValueArrivesAsItWasReadInTheSourcesTransaction)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    ScratchDatabase database(QStringLiteral("morrow_copy_pipe"));
    ASSERT_EQ(database.exec(QString::fromUtf8(copyPipeSource)).toStdString(), "");
    const auto source = connectedClient(database.details());
    const auto target = connectedClient(database.details());
    // Styles a session may have that would change the text of a value.
    ASSERT_TRUE(target->executeNonQuery(QStringLiteral("SET datestyle = 'SQL, DMY'; SET intervalstyle = 'sql_standard'")));
    ASSERT_TRUE(source->executeNonQuery(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")));
    ASSERT_TRUE(source->executeNonQuery(QStringLiteral("SELECT count(*) FROM source_rows")));
    // Written after the source's snapshot was taken: not copied.
    ASSERT_EQ(database.exec(QStringLiteral("INSERT INTO source_rows (id) VALUES (20000)")).toStdString(), "");

    QBError error;
    ASSERT_TRUE(PostgresCopyPipe::run(*source, QStringLiteral("COPY (SELECT * FROM source_rows) TO STDOUT"), *target,
                                      QStringLiteral("COPY target_rows FROM STDIN"), &error))
        << error.localizedDescription().toStdString();
    EXPECT_TRUE(error.isNull());
    ASSERT_TRUE(source->executeNonQuery(QStringLiteral("COMMIT")));
    const QStringList copied = copyPipeRows(database, QStringLiteral("target_rows"));
    QStringList expected = copyPipeRows(database, QStringLiteral("source_rows"));
    expected.removeLast();
    EXPECT_EQ(copied.size(), 10000);
    EXPECT_TRUE(copied == expected);
    EXPECT_TRUE(copyPipeIdle(*source));
    EXPECT_TRUE(copyPipeIdle(*target));
}

// A row the target refuses part-way, a read that fails part-way, a target
// table that is missing: the side's own message, no row kept, both sessions
// idle, the source's transaction usable again after its savepoint.
TEST(PostgresCopyPipe, AFailureOnEitherSideKeepsNoRowAndLeavesBothSessionsIdle)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    ScratchDatabase database(QStringLiteral("morrow_copy_pipe_fail"));
    ASSERT_EQ(database.exec(QString::fromUtf8(copyPipeSource)).toStdString(), "");
    const auto source = connectedClient(database.details());
    const auto target = connectedClient(database.details());
    ASSERT_TRUE(source->executeNonQuery(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")));
    ASSERT_TRUE(source->executeNonQuery(QStringLiteral("SAVEPOINT copy")));
    struct Case {
        const char* name;
        const char* sourceCopy;
        const char* targetCopy;
        const char* message;
    };
    const Case cases[] = {
        {"refused row", "COPY (SELECT * FROM source_rows ORDER BY id) TO STDOUT", "COPY refusing_rows FROM STDIN", "refusing_rows_id_check"},
        {"failed read", "COPY (SELECT id, note, raw, tags, at, span, 1 / (id - 6000) FROM source_rows ORDER BY id) TO STDOUT",
         "COPY target_rows FROM STDIN", "division by zero"},
        {"missing table", "COPY (SELECT * FROM source_rows) TO STDOUT", "COPY no_such_rows FROM STDIN", "no_such_rows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QBError error;
        EXPECT_FALSE(PostgresCopyPipe::run(*source, QString::fromUtf8(c.sourceCopy), *target, QString::fromUtf8(c.targetCopy), &error));
        EXPECT_TRUE(error.localizedDescription().contains(QLatin1String(c.message))) << error.localizedDescription().toStdString();
        EXPECT_EQ(database.column(QStringLiteral("SELECT count(*) FROM target_rows")), QStringList{QStringLiteral("0")});
        EXPECT_EQ(database.column(QStringLiteral("SELECT count(*) FROM refusing_rows")), QStringList{QStringLiteral("0")});
        EXPECT_TRUE(copyPipeIdle(*target));
        // Neither session still holds a lock on the tables.
        EXPECT_EQ(database.column(QStringLiteral("SELECT count(*) FROM pg_locks l JOIN pg_class c ON c.oid = l.relation "
                                                 "WHERE c.relname IN ('target_rows', 'refusing_rows') AND l.pid = %1")
                                      .arg(target->serverProcessId())),
                  QStringList{QStringLiteral("0")});
        ASSERT_TRUE(source->executeNonQuery(QStringLiteral("ROLLBACK TO SAVEPOINT copy")));
    }
    QBError error;
    EXPECT_TRUE(PostgresCopyPipe::run(*source, QStringLiteral("COPY (SELECT * FROM source_rows) TO STDOUT"), *target,
                                      QStringLiteral("COPY target_rows FROM STDIN"), &error))
        << error.localizedDescription().toStdString();
    EXPECT_EQ(database.column(QStringLiteral("SELECT count(*) FROM target_rows")), QStringList{QStringLiteral("10000")});
    EXPECT_TRUE(source->executeNonQuery(QStringLiteral("COMMIT")));
}
