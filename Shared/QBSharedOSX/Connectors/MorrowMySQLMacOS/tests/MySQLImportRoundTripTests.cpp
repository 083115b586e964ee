// A table out through the program's CSV and JSON exports and back through
// its import, compared with the source as the mariadb client prints both.
#include "MorrowMySQLMacOSRegistration.h"

#include "Import/ImportTestSupport.h"
#include "MorrowTestSupport.h"
#include "MySQLTestSupport.h"
#include <MorrowMySQLCore/Connection/MySQLDatabaseConnectionDetails.h>
#include <MorrowMySQLCore/MorrowMySQLCoreRegistration.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each value is SQL source text, not data, so strings carry their own quotes and an expression
// such as CONCAT can build what a literal can't easily show. The column names are repeated by hand
// in the SELECT of the test below: a column added here is compared only once it is added there
// too, and the CSV pattern in that test counts on note, raw and lob staying the last three.
const QList<ImportTest::RoundTripColumn>& mysqlRoundTripColumns()
{
    // The values sit where a lossy path would show. 9007199254740993 is 2^53 + 1, which a double
    // rounds to 9007199254740992; 18446744073709551615 is 2^64 - 1, too large for a signed 64-bit
    // integer; the wide decimal has 25 digits, more than a double keeps. The note texts include
    // the word NULL, an empty string and an embedded zero byte, and the blob holds a line feed, a
    // carriage return, a backslash and a quote.
    static const QList<ImportTest::RoundTripColumn> columns{
        {QStringLiteral("d"), QStringLiteral("DOUBLE"),
         {QStringLiteral("0.1"), QStringLiteral("1e-300"), QStringLiteral("1.7976931348623157e308"), QStringLiteral("-2.5")}},
        {QStringLiteral("wide"), QStringLiteral("DECIMAL(30,1)"), {QStringLiteral("123456789012345678901234.5")}},
        {QStringLiteral("money2"), QStringLiteral("DECIMAL(10,2)"), {QStringLiteral("1.50"), QStringLiteral("-0.05")}},
        {QStringLiteral("big"), QStringLiteral("BIGINT"),
         {QStringLiteral("9007199254740993"), QStringLiteral("-9223372036854775808")}},
        {QStringLiteral("ubig"), QStringLiteral("BIGINT UNSIGNED"), {QStringLiteral("18446744073709551615")}},
        {QStringLiteral("note"), QStringLiteral("TEXT"),
         {QStringLiteral("'NULL'"), QStringLiteral("''"), QStringLiteral("'inf'"), QStringLiteral("'Zoë 😀'"),
          QStringLiteral("CONCAT('a', CHAR(0), 'b')")}},
        {QStringLiteral("raw"), QStringLiteral("VARBINARY(16)"), {QStringLiteral("x'00ff41'"), QStringLiteral("x''")}},
        {QStringLiteral("lob"), QStringLiteral("BLOB"), {QStringLiteral("x'0a0d5c27'")}},
    };
    return columns;
}

} // namespace

TEST(MySQLImportRoundTrip, ExportedRowsImportBackAsTheyWere)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    registerMorrowMySQLCore();
    registerMorrowMySQLUI();
    const QString database = qEnvironmentVariable("MORROW_TEST_MYSQL_DATABASE");
    const QString source = MySQLTest::uniqueName(QStringLiteral("trip_source"));
    const QString jsonCopy = MySQLTest::uniqueName(QStringLiteral("trip_json"));
    const QString csvCopy = MySQLTest::uniqueName(QStringLiteral("trip_csv"));

    QStringList statements = ImportTest::roundTripStatements(source, QStringLiteral("id INT PRIMARY KEY"), mysqlRoundTripColumns());
    // LIKE copies the column definitions and the primary key but no rows, so whatever a copy holds
    // later came from the import.
    for (const QString& copy : {jsonCopy, csvCopy})
        statements.append(QStringLiteral("CREATE TABLE %1 LIKE %2").arg(copy, source));
    const QBError created = MySQLTest::runAsAdmin(statements);
    ASSERT_TRUE(created.isNull()) << created.localizedDescription().toStdString();
    // Runs on every way out, including the return a failing ASSERT makes inside the loop. It
    // captures by reference, which holds because the three names are declared earlier and so
    // outlive it.
    const auto dropped = qScopeGuard([&] {
        MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE IF EXISTS %1, %2, %3").arg(source, jsonCopy, csvCopy)});
    });

    // The client's text of every value, texts and binary columns in hex.
    const auto rows = [&](const QString& table) {
        // Hex keeps tabs, line breaks and zero bytes inside a value from disturbing the
        // tab-separated output, and ORDER BY id lets two tables be compared by row index.
        QString failure;
        const QString text = MySQLTest::mariadb(
            {database, QStringLiteral("-e"),
             QStringLiteral("SELECT id, d, wide, money2, big, ubig, IFNULL(HEX(note), '<NULL>'), note IS NULL, HEX(raw), raw IS NULL, HEX(lob) "
                            "FROM %1 ORDER BY id")
                 .arg(table)},
            QByteArray(), &failure);
        // EXPECT rather than ASSERT, since ASSERT returns without a value and this lambda must
        // return one.
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        return text.split(u'\n');
    };
    const QStringList sourceRows = rows(source);
    // Two empty results would compare equal, so the source must first prove to have rows. The text
    // ends in a line break, which makes the last element of the split empty: 11 elements mean ten
    // rows.
    ASSERT_GT(sourceRows.size(), 10);

    const ImportTest::RoundTripFormat formats[] = {{MorrowTableExport::Format::JSON, jsonCopy},
                                                   {MorrowTableExport::Format::CSV, csvCopy}};
    for (const auto& format : formats) {
        SCOPED_TRACE(format.table.toStdString());
        QTemporaryDir folder;
        const QString failure =
            ImportTest::exportThenImport(MySQLTest::serverDetails(), {database, source}, {format.table}, format.format,
                                         folder.path());
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        const QStringList copy = rows(format.table);
        // Has to stop the test on a mismatch, because the loop below indexes both lists with the
        // same row.
        ASSERT_EQ(copy.size(), sourceRows.size());
        for (qsizetype row = 0; row < sourceRows.size(); ++row) {
            // A copy, as the CSV round edits it while sourceRows stays as read. 4E554C4C is the
            // hex of the text NULL, so a row ending in 4E554C4C, 0, 00FF41, 0, 0A0D5C27 is
            // expected back as <NULL>, 1, 00FF41, 0, 0A0D5C27. The pattern is anchored at the end
            // of the row so that it can match only in the note column.
            QString expected = sourceRows.at(row);
            // CSV has no NULL of its own: the export writes NULL as the text
            // NULL, which the import reads as NULL.
            if (format.format == MorrowTableExport::Format::CSV)
                expected.replace(QRegularExpression(QStringLiteral("\t4E554C4C\t0(\t[^\t]*\t[01]\t[^\t]*)$")),
                                 QStringLiteral("\t<NULL>\t1\\1"));
            EXPECT_EQ(copy.at(row).toStdString(), expected.toStdString());
        }
    }
}

// MariaDB has no infinity: the exports' word for one is refused with the
// row it is in, and nothing of the file stays.
TEST(MySQLImportRoundTrip, AnInfinityIsRefusedWithItsRow)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    registerMorrowMySQLCore();
    registerMorrowMySQLUI();
    const QString database = qEnvironmentVariable("MORROW_TEST_MYSQL_DATABASE");
    const QString table = MySQLTest::uniqueName(QStringLiteral("trip_inf"));
    const QBError created = MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, d DOUBLE)").arg(table)});
    ASSERT_TRUE(created.isNull()) << created.localizedDescription().toStdString();
    const auto dropped = qScopeGuard([&] { MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE IF EXISTS %1").arg(table)}); });

    QTemporaryDir folder;
    // The first row of each file is valid and the second is not, so a count of zero afterwards
    // shows that the good row was not kept either. JSON has no literal for infinity, hence the
    // quoted word; the CSV takes the negative one.
    const struct {
        MorrowTableExport::Format format;
        QByteArray bytes;
    } files[] = {{MorrowTableExport::Format::JSON, R"([{"id": 1, "d": 0.5}, {"id": 2, "d": "inf"}])"},
                 {MorrowTableExport::Format::CSV, "id,d\n1,0.5\n2,-inf\n"}};
    // Both files go into the same table, so a row left by the JSON import would also show in the
    // CSV round's count.
    for (const auto& file : files) {
        const bool json = file.format == MorrowTableExport::Format::JSON;
        SCOPED_TRACE(json ? "JSON" : "CSV");
        const QString path = ImportTest::writeFile(folder.path(), json ? QStringLiteral("inf.json") : QStringLiteral("inf.csv"),
                                                   file.bytes);
        const QString failure = ImportTest::importFile(MySQLTest::serverDetails(), path, {table}, file.format);
        EXPECT_TRUE(failure.contains(QLatin1String("Incorrect double value"))) << failure.toStdString();
        // Rows count from 1 and the CSV header is not one of them: the bad value is on the file's
        // third line but in row 2.
        EXPECT_TRUE(failure.contains(QLatin1String("row 2"), Qt::CaseInsensitive)) << failure.toStdString();
        QString clientFailure;
        EXPECT_EQ(MySQLTest::mariadb({database, QStringLiteral("-e"), QStringLiteral("SELECT count(*) FROM %1").arg(table)},
                                     QByteArray(), &clientFailure),
                  QStringLiteral("0\n"))
            << clientFailure.toStdString();
    }
}
