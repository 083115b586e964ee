// A query's rows copied by the server as CSV (COPY … TO STDOUT) come out
// byte for byte as the CSV exporter writes the rows the client reads, in
// every format COPY can take, and as psql's own \copy where the formats agree.
#include "Client/PostgresDatabaseClient.h"
#include "PostgresTestSupport.h"

#include "MorrowTestSupport.h"
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Export/CSVExporter.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRow.h>
#include <QBCore/Platform/QBError.h>

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace PostgresTest;

namespace {

// Reads without text translation, so CR LF and LF stay distinguishable. A file that can't be
// opened gives a marker instead of empty bytes, which could pass for an empty export.
QByteArray csvCopyFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The rows of the query as the exporter writes the rows the client reads.
QByteArray heldCSV(PostgresDatabaseClient& client, const QString& query, CSVExporter& exporter, const QString& path)
{
    // The whole result is held in memory first and exported afterwards, the road the copied file
    // is measured against.
    auto held = std::make_shared<QBDatabaseResultSetHelper>();
    auto details = std::make_shared<QBQueryDetails>();
    details->setTargetQuery(query);
    QBError error;
    client.executeQueryDetails({details}, held, MorrowRunCallbacks{}, &error);
    EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    // value(0) gives a null pointer when the run left no result set, where first() on an empty
    // list would be undefined.
    const QBDatabaseResultSetPtr first = held->resultSets().value(0);
    if (!first)
        return QByteArray("<no result>");
    QVariantList rows;
    for (const QBDatabaseResultSetRowPtr& row : first->rows())
        rows.append(QVariant::fromValue(row));
    EXPECT_TRUE(exporter.exportData(rows, first->columnNames(), QUrl::fromLocalFile(path), {}));
    return csvCopyFileBytes(path);
}

// The same through the server's COPY; "<not copied>" when the client declined.
QByteArray copiedCSV(PostgresDatabaseClient& client, const QString& query, CSVExporter& exporter, const QString& path)
{
    // The format comes from the same exporter that writes the held rows, so both roads work from
    // one set of separator, qualifier and null string.
    const std::optional<MorrowDatabaseClient::CSVCopyFormat> format = exporter.copyFormat();
    if (!format)
        return QByteArray("<no format>");
    QBError error;
    // The exporter owns the file and passes in two blocks, one for the column names and one for
    // the lines; the client fills them from the server. The answer has three states: no value when
    // the copy was declined, false when it failed or was stopped, true when the file was written.
    const std::optional<bool> copied = exporter.exportCopiedLines(
        [&](const MorrowDatabaseClient::CSVColumnsBlock& columns, const MorrowDatabaseClient::CSVLinesBlock& lines,
            QBError* readError) { return client.copyQueryAsCSV(query, *format, columns, lines, readError); },
        -1, QUrl::fromLocalFile(path), {}, &error);
    if (!copied)
        return QByteArray("<not copied>");
    EXPECT_TRUE(*copied) << error.localizedDescription().toStdString();
    return csvCopyFileBytes(path);
}

} // namespace

TEST(PostgresCSVCopy, CopiedRowsAreTheBytesTheExporterWritesOfTheReadRows)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    ScratchDatabase database(QStringLiteral("morrow_csv_copy"));
    // Each row aims at a quoting rule: separators and quotes inside text, line ends and tabs,
    // backslashes with \N and \. (markers in COPY's text format), empty text beside NULL, the word
    // NULL as text, and characters of several bytes. The table lone has a single column, so \. or
    // an empty value stands alone on its line.
    ASSERT_EQ(database.exec(QStringLiteral(
                  "CREATE TABLE odd (id integer, note text, flag boolean, amount numeric, ratio double precision, data bytea, "
                  "at timestamp, tags text[]);"
                  "INSERT INTO odd VALUES (1, 'a \"b\", c', true, 12345678901234567890.0123456789, 0.1, '\\x00ff', "
                  "'2024-02-29 13:45:01.5', '{a,\"b c\"}'),"
                  "(2, E'two\\nlines\\r\\nand\\ttab', false, 'NaN', 'Infinity', NULL, NULL, NULL),"
                  "(3, E'back\\\\slash \\\\N \\\\.', NULL, -0.5, -1e-20, '', NULL, '{}'),"
                  "(4, '', NULL, 0, 1e300, NULL, NULL, NULL),"
                  "(5, NULL, true, NULL, NULL, NULL, NULL, NULL),"
                  "(6, 'NULL', false, 1, 2, NULL, NULL, NULL),"
                  "(7, 'ü café 日本 😀', true, 2, 3, NULL, NULL, NULL),"
                  "(8, 'semi;colon ''quote'' |bar|', false, 3, 4, NULL, NULL, NULL);"
                  "CREATE TABLE lone (t text);"
                  "INSERT INTO lone VALUES ('\\.'), ('NULL'), (''), (NULL), ('x')")),
              QString());
    const auto client = connectedClient(database.details());
    ASSERT_TRUE(client);
    // The folder is deleted with this object at the end of the test; the loop below overwrites the
    // same two files in every round.
    QTemporaryDir folder;
    struct Format {
        const char* name;
        QChar separator;
        QChar qualifier;
        bool nullAsBlank;
    };
    // The separators and qualifiers used here also occur in the data: row 1 has the comma and
    // double quote, row 2 the tab, row 8 the semicolon, single quote and bar. Each format
    // therefore has values it must quote or double.
    const QList<Format> formats = {{"defaults", u',', u'"', false},
                                   {"NULL as blank", u',', u'"', true},
                                   {"semicolon and single quote", u';', u'\'', false},
                                   {"tab and bar", u'\t', u'|', true}};
    for (const Format& format : formats) {
        // The second query ends in a semicolon, which can't stand inside COPY (…), so the copy has
        // to cope with one.
        for (const QString& query : {QStringLiteral("SELECT * FROM public.odd ORDER BY id"), QStringLiteral("SELECT * FROM public.lone;")}) {
            CSVExporter exporter;
            exporter.setSeparator(format.separator);
            exporter.setQualifier(format.qualifier);
            exporter.setNullString(format.nullAsBlank ? QString() : QStringLiteral("NULL"));
            const QByteArray held = heldCSV(*client, query, exporter, folder.filePath(QStringLiteral("held.csv")));
            const QByteArray copied = copiedCSV(*client, query, exporter, folder.filePath(QStringLiteral("copied.csv")));
            EXPECT_EQ(copied.toStdString(), held.toStdString()) << format.name << " " << query.toStdString();
        }
    }
    // Empty tables keep their header.
    ASSERT_EQ(database.exec(QStringLiteral("CREATE TABLE nothing (a integer, b text)")), QString());
    CSVExporter exporter;
    // The default format gives a comma, CR LF and no qualifier around plain names.
    EXPECT_EQ(copiedCSV(*client, QStringLiteral("SELECT * FROM nothing"), exporter, folder.filePath(QStringLiteral("none.csv"))),
              QByteArray("a,b\r\n"));
    // A format COPY cannot take is left to the rows' own read.
    CSVExporter wide;
    // The section sign takes two bytes in UTF-8, while COPY accepts a delimiter of one byte only,
    // so the exporter offers no format at all.
    wide.setSeparator(QChar(0x00A7));
    EXPECT_FALSE(wide.copyFormat());
    CSVExporter nullHoldingSeparator;
    nullHoldingSeparator.setNullString(QStringLiteral("a,b"));
    // Here the exporter does offer a format, or the answer would be "<no format>". The refusal
    // comes later, since COPY does not allow its delimiter inside the null string.
    EXPECT_EQ(copiedCSV(*client, QStringLiteral("SELECT * FROM odd"), nullHoldingSeparator, folder.filePath(QStringLiteral("n.csv"))),
              QByteArray("<not copied>"));
    // A copy stopped part-way ends at once, without an error, the session idle.
    qint64 piecesSeen = 0;
    MorrowDatabaseClient::CSVCopyFormat plain;
    QBError stopError;
    // The lines block answers true to go on and false to stop: the first piece gives 1 < 2, the
    // second 2 < 2. Two million rows make sure there is more to come when it stops.
    const std::optional<bool> stopped = client->copyQueryAsCSV(
        QStringLiteral("SELECT i, 'row ' || i FROM generate_series(1, 2000000) AS i"), plain, [](const QStringList&) {},
        [&](const char*, qsizetype, qint64) { return ++piecesSeen < 2; }, &stopError);
    // A stopped copy has a value, and that value is false; no value would mean that the copy was
    // declined and the rows should be read the ordinary way.
    ASSERT_TRUE(stopped);
    EXPECT_FALSE(*stopped);
    EXPECT_TRUE(stopError.isNull()) << stopError.localizedDescription().toStdString();
    // The block is not called again after it has answered false.
    EXPECT_EQ(piecesSeen, 2);
    // The session is usable after every copy.
    EXPECT_EQ(copiedCSV(*client, QStringLiteral("SELECT 1 AS one"), exporter, folder.filePath(QStringLiteral("one.csv"))),
              QByteArray("one\r\n1\r\n"));
    // The asking session is active while it runs this query, so it leaves itself out by its
    // process id. Any other session still busy in the database would be the client's, with a copy
    // not fully ended.
    EXPECT_EQ(database.column(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                             "AND state <> 'idle' AND pid <> pg_backend_pid()"))
                  .value(0),
              QStringLiteral("0"));
}

// Where the formats agree (NULL as blank, no boolean, no empty text, line
// ends read as psql writes them), the copy is psql's \copy … csv header.
TEST(PostgresCSVCopy, TheCopyIsPsqlsCopyWhereTheFormatsAgree)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    ScratchDatabase database(QStringLiteral("morrow_csv_psql"));
    ASSERT_EQ(database.exec(QStringLiteral("CREATE TABLE t (id integer, note text, amount numeric, at timestamp);"
                                           "INSERT INTO t VALUES (1, 'a \"b\", c', 1.50, '2024-02-29 13:45:01.5'), "
                                           "(2, E'two\\nlines\\tand tab', NULL, NULL), (3, E'back\\\\slash \\\\N', -0.5, NULL), "
                                           "(4, 'ü café 日本 😀', 7, NULL), (5, NULL, NULL, NULL)")),
              QString());
    const auto client = connectedClient(database.details());
    ASSERT_TRUE(client);
    QTemporaryDir folder;
    CSVExporter exporter;
    // psql's csv writes NULL as an empty unquoted field, so the exporter's null string has to be
    // empty too.
    exporter.setNullString(QString());
    QByteArray copied = copiedCSV(*client, QStringLiteral("SELECT * FROM t"), exporter, folder.filePath(QStringLiteral("ours.csv")));
    const QString theirs = folder.filePath(QStringLiteral("psql.csv"));
    QString failure;
    // \copy writes its file from psql itself and not from the server process, so the temporary
    // folder needs to be writable only for the user running the test.
    psql(database.name(), {QStringLiteral("-c"), QStringLiteral("\\copy t to '%1' csv header").arg(theirs)}, &failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    // Ours end their lines in CR LF; no value here holds one.
    EXPECT_EQ(copied.replace("\r\n", "\n").toStdString(), csvCopyFileBytes(theirs).toStdString());
}
