// A table out through the program's CSV and JSON exports and back through
// its import, compared with the source as psql prints both.
#include "MorrowPostgresMacOSRegistration.h"

#include "Import/ImportTestSupport.h"
#include "MorrowTestSupport.h"
#include "PostgresTestSupport.h"
#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/MorrowPostgresCoreRegistration.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each entry gives a column's name, its PostgreSQL type and the SQL literals to store in it. The
// list is built once, on the first call, and the returned reference stays valid for later calls.
const QList<ImportTest::RoundTripColumn>& postgresRoundTripColumns()
{
    // Values that a lossy conversion would change. 9007199254740993 is 2^53 + 1, which a double
    // rounds to 9007199254740992, and the numeric(30,1) value has 25 digits, more than a double
    // holds. '-0' is quoted because a bare -0 is an integer expression that yields 0 and loses the
    // sign. In note the words NULL, inf and -0 must stay plain text, while inf in f4 is a number
    // that psql prints as Infinity. The jsonb price must keep its last zero, 1.50.
    static const QList<ImportTest::RoundTripColumn> columns{
        {QStringLiteral("f8"), QStringLiteral("double precision"),
         {QStringLiteral("'-0'"), QStringLiteral("0.1"), QStringLiteral("1e-300"), QStringLiteral("'Infinity'"),
          QStringLiteral("'-Infinity'"), QStringLiteral("'NaN'"), QStringLiteral("1.7976931348623157e308")}},
        {QStringLiteral("f4"), QStringLiteral("real"), {QStringLiteral("'-0'"), QStringLiteral("'inf'"), QStringLiteral("0.1")}},
        {QStringLiteral("wide"), QStringLiteral("numeric(30,1)"),
         {QStringLiteral("123456789012345678901234.5"), QStringLiteral("-0.0")}},
        {QStringLiteral("money2"), QStringLiteral("numeric(10,2)"), {QStringLiteral("1.50"), QStringLiteral("-0.05")}},
        {QStringLiteral("free"), QStringLiteral("numeric"), {QStringLiteral("1.50"), QStringLiteral("'NaN'")}},
        {QStringLiteral("big"), QStringLiteral("bigint"),
         {QStringLiteral("9007199254740993"), QStringLiteral("-9223372036854775808")}},
        {QStringLiteral("note"), QStringLiteral("text"),
         {QStringLiteral("'NULL'"), QStringLiteral("''"), QStringLiteral("'inf'"), QStringLiteral("'-0'")}},
        {QStringLiteral("flag"), QStringLiteral("boolean"), {QStringLiteral("true"), QStringLiteral("false")}},
        {QStringLiteral("raw"), QStringLiteral("bytea"), {QStringLiteral("'\\x00ff41'"), QStringLiteral("''")}},
        {QStringLiteral("doc"), QStringLiteral("jsonb"),
         {QStringLiteral("'{\"price\": 1.50, \"id\": 12345678901234567890123, \"tags\": [\"NULL\", null, -0]}'")}},
    };
    return columns;
}

} // namespace

TEST(PostgresImportRoundTrip, ExportedRowsImportBackAsTheyWere)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    registerMorrowPostgresCore();
    registerMorrowPostgresUI();
    PostgresTest::ScratchDatabase database(QStringLiteral("roundtrip"));

    // LIKE copies the column names, types and NOT NULL rules but not the primary key, so both
    // copies have the source's columns and start empty.
    const QStringList statements = ImportTest::roundTripStatements(QStringLiteral("source"), QStringLiteral("id integer PRIMARY KEY"),
                                                                   postgresRoundTripColumns())
                                   + QStringList{QStringLiteral("CREATE TABLE json_copy (LIKE source)"),
                                                 QStringLiteral("CREATE TABLE csv_copy (LIKE source)")};
    const QString created = database.exec(statements.join(QStringLiteral(";\n")));
    ASSERT_TRUE(created.isEmpty()) << created.toStdString();

    // psql's text of every value, NULL told apart from every text.
    const auto rows = [&](const QString& table) {
        QString failure;
        // The rows are put in id order because a table has no order of its own and the comparison
        // below goes line by line.
        const QString text = PostgresTest::psql(
            database.name(), {QStringLiteral("-P"), QStringLiteral("null=<NULL>"), QStringLiteral("-c"),
                              QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(table)},
            &failure);
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        return text.split(u'\n');
    };
    const QStringList source = rows(QStringLiteral("source"));
    // Two empty outputs would compare equal, so the source must first be seen to have rows.
    ASSERT_GT(source.size(), 10);

    // Each format has a target table of its own, so neither import meets the other's rows.
    const ImportTest::RoundTripFormat formats[] = {{MorrowTableExport::Format::JSON, QStringLiteral("json_copy")},
                                                   {MorrowTableExport::Format::CSV, QStringLiteral("csv_copy")}};
    for (const auto& format : formats) {
        SCOPED_TRACE(format.table.toStdString());
        QTemporaryDir folder;
        const QString failure = ImportTest::exportThenImport(database.details(), {QStringLiteral("public"), QStringLiteral("source")},
                                                             {QStringLiteral("public"), format.table}, format.format,
                                                             folder.path());
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        const QStringList copy = rows(format.table);
        // The loop below takes its index from the source, so a shorter copy has to stop the test
        // here.
        ASSERT_EQ(copy.size(), source.size());
        for (qsizetype row = 0; row < source.size(); ++row) {
            // Splitting into cells lets the pattern match a whole cell: 7|NULL|t becomes
            // 7|<NULL>|t, while the "NULL" inside the jsonb tags stays. For JSON the cells are
            // joined again unchanged, so there the text NULL and a real NULL must still differ.
            QStringList expected = source.at(row).split(u'|');
            // CSV has no NULL of its own: the export writes NULL as the text
            // NULL, which the import reads as NULL.
            if (format.format == MorrowTableExport::Format::CSV)
                expected.replaceInStrings(QRegularExpression(QStringLiteral("^NULL$")), QStringLiteral("<NULL>"));
            EXPECT_EQ(copy.at(row).toStdString(), expected.join(u'|').toStdString());
        }
    }
}
