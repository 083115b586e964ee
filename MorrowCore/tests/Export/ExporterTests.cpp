/*
 * Runs the CSV, JSON and XML exporters into a temporary folder and compares the bytes they write.
 * A shared fixture wraps cells into the row shapes the exporters take, collects system log lines
 * and reads files back. Several tests send the same data through different shapes or number paths
 * and require equal output. Others start from an existing file and check that a failed export
 * leaves it as it was. The final test covers the encoding of XML names by itself, without a file.
 */
#include "Export/CSVExporter.h"
#include "Export/JSONExporter.h"
#include "Export/XMLExporter.h"
#include "Grid/MorrowResultSetViewControllerHelper.h"
#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Platform/QBSystemLog.h>
#include "Preferences/QBNumberFormatter.h"
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRow.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRowBatch.h>

#include <QDateTime>

#include <cmath>
#include <cstring>
#include <limits>

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Gives each test a folder and a log of its own. The default file name is "out", so several
// exports within one test overwrite each other and contents() shows the latest successful one.
class ExporterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no export runs without a
        // folder.
        ASSERT_TRUE(m_dir.isValid());
        QBSystemLog::setSink([this](const QString& line) { m_log.append(line); });
    }
    // The sink captured this fixture by pointer. It has to be taken out before the fixture is
    // destroyed, or a later log line would write into a dead list.
    void TearDown() override { QBSystemLog::setSink({}); }

    QUrl target(const QString& name = QStringLiteral("out")) const { return QUrl::fromLocalFile(m_dir.filePath(name)); }
    QByteArray contents(const QString& name = QStringLiteral("out")) const
    {
        QFile file(m_dir.filePath(name));
        // The marker keeps a file that could not be opened apart from one that is empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void writeFile(const QByteArray& data, const QString& name = QStringLiteral("out")) const
    {
        QFile file(m_dir.filePath(name));
        // ASSERT macros return from the enclosing function, so this helper must return void, and a
        // failure ends the helper but not the calling test. The data is flushed when the QFile
        // goes out of scope, before the caller exports.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    static QVariantList rows(const QList<QVariantList>& lists)
    {
        QVariantList result;
        for (const QVariantList& list : lists)
            result.append(QVariant(list));
        return result;
    }
    // The same cells as rows(), but with each row as a result-set row object, the other shape
    // whose output is compared.
    static QVariantList rowObjects(const QList<QVariantList>& lists)
    {
        QVariantList result;
        for (const QVariantList& list : lists)
            result.append(QVariant::fromValue(QBDatabaseResultSetRow::rowWithArray(list)));
        return result;
    }

    QTemporaryDir m_dir;
    QStringList m_log;
};

TEST_F(ExporterTest, CsvQuotesValuesAndHeadersAndWritesNullRaw)
{
    CSVExporter exporter;
    const QList<QVariantList> data = {
        {QStringLiteral("a\"b"), QBNull(), 42, 2.5, QStringLiteral("x,y")},
        {QStringLiteral(" pad "), QString(), true, QStringLiteral("line\nbreak"), QStringLiteral("\u00e9t\u00e9")},
    };
    const QStringList headers = {QStringLiteral("h,1"), QStringLiteral("h\"2"), QStringLiteral("n"),
                                 QStringLiteral("d"), QStringLiteral("t")};
    QBError error;
    ASSERT_TRUE(exporter.exportData(rows(data), headers, target(), {}, &error)) << error.localizedDescription().toStdString();
    // Quoting is decided field by field: a separator, a qualifier or a line break brings it on,
    // while spaces at the edges do not. A qualifier inside is doubled, so h"2 becomes "h""2".
    // QBNull is written as NULL but a null QString as an empty field, and true as 1. Records end
    // in CRLF, while the line feed inside a value stays as it was.
    EXPECT_EQ(contents(), QByteArray("\"h,1\",\"h\"\"2\",n,d,t\r\n"
                                     "\"a\"\"b\",NULL,42,2.5,\"x,y\"\r\n"
                                     " pad ,,1,\"line\nbreak\",\xc3\xa9t\xc3\xa9\r\n"));
    EXPECT_TRUE(m_log.contains(QStringLiteral("CSVExporter is going to export 2 rows and 5 columns.")));
    EXPECT_TRUE(m_log.contains(QStringLiteral("CSVExporter has finished exporting 2 rows and 5 columns.")));
}

TEST_F(ExporterTest, CsvNullStringIsNeverQuotedAndShortRowsGetNulls)
{
    CSVExporter exporter;
    exporter.setNullString(QStringLiteral("a,b"));
    exporter.setIncludeHeaders(false);
    ASSERT_TRUE(exporter.exportData(rows({{QBNull(), 1, 2, 3}, {QStringLiteral("x")}}),
                                    QStringList{QStringLiteral("a"), QStringLiteral("b")}, target(), {}));
    // The headers set the width even though they are not written. With two of them, the first row
    // loses its cells 2 and 3, and the second gains a null for its missing cell. The null text
    // goes in raw, so "a,b" followed by 1 reads like three fields.
    EXPECT_EQ(contents(), QByteArray("a,b,1\r\nx,a,b\r\n"));

    exporter.setNullString(QString());
    exporter.setIncludeHeaders(true);
    ASSERT_TRUE(exporter.exportData(rows({{QBNull(), QBNull()}}), QStringList{QString(), QString()}, target(), {}));
    // With an empty null text and two unnamed columns, the whole file is one line holding a lone
    // separator, although headers are switched on.
    EXPECT_EQ(contents(), QByteArray(",\r\n"));
}

TEST_F(ExporterTest, CsvSeparatorQualifierAndNumberFormatter)
{
    CSVExporter exporter;
    exporter.setSeparator(QLatin1Char('\t'));
    exporter.setQualifier(QLatin1Char('\''));
    ASSERT_TRUE(exporter.exportData(rows({{QStringLiteral("it's"), QStringLiteral("a\tb"), QStringLiteral("a,b")}}),
                                    QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, target(), {}));
    // Quoting follows the configured characters and not fixed ones: a tab or an apostrophe now
    // calls for it, while the comma in a,b is ordinary text.
    EXPECT_EQ(contents(), QByteArray("a\tb\tc\r\n'it''s'\t'a\tb'\ta,b\r\n"));

    auto formatter = std::make_shared<QBNumberFormatter>();
    // The decimal comma is also the field separator. Numbers must therefore be formatted before
    // quoting is decided: 1.5 becomes 1,5 and needs quotes, while 7 stays bare.
    formatter->setDecimalSeparator(QStringLiteral(","));
    CSVExporter formatted;
    formatted.setNumberFormatter(formatter);
    ASSERT_TRUE(formatted.exportData(rows({{1.5, 7}}), QStringList{QStringLiteral("a"), QStringLiteral("b")}, target(), {}));
    EXPECT_EQ(contents(), QByteArray("a,b\r\n\"1,5\",7\r\n"));
}

// Awkward values, as lists, as result-set rows and as rows of a fetch batch,
// under several separator and qualifier pairs: the exact bytes are pinned.
TEST_F(ExporterTest, CsvAwkwardValuesAreByteForByte)
{
    // Each row gathers one kind of trouble: quotes and line breaks, doubles at the ends of their
    // range, values that are not finite, integer limits, bytes, and dates. Rows have eight cells
    // to match the headers, apart from the last, whose single cell makes the exporter fill seven
    // nulls.
    const QList<QVariantList> data = {
        {QStringLiteral("say \"hi\""), QStringLiteral("a,b;c\td"), QStringLiteral("line\nbreak"),
         QStringLiteral("cr\rlf\r\n"), QBNull(), QString(), QStringLiteral(""), QStringLiteral("'quoted'")},
        {0.1, 1e20, -0.0, 1e5, 1e-5, 123456.789, 5e-324, 1.7976931348623157e308},
        {qQNaN(), qInf(), -qInf(), 0.30000000000000004, 100.0, 1e15, 1e16, 1e21},
        {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(),
         std::numeric_limits<quint64>::max(), -1, 0, true, false, 2.5f},
        {QByteArray("\x00\x01\xab\xff", 4), QByteArray(), QByteArray(""), QByteArray("longer than eight bytes"),
         QVariant::fromValue(*QBDecimal::fromString(u"-0.000100")), QStringLiteral("caf\u00e9 \u00a7 \u65e5\u672c"),
         QStringLiteral("emoji \U0001F600"), QStringLiteral("a long ascii text, with a comma in it")},
        {QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC), QDate(1999, 12, 31), QTime(23, 59, 58),
         QVariant::fromValue(short(-7)), QVariant::fromValue(uint(4000000000u)), QStringLiteral("\u00a7;\u00a7"),
         QStringLiteral("\"\""), QStringLiteral(" ")},
        {QStringLiteral("short")},
    };
    const QStringList headers{QStringLiteral("a"), QStringLiteral("b,c"), QStringLiteral("d\"e"), QStringLiteral("f"),
                              QStringLiteral("g"), QStringLiteral("h"), QStringLiteral("\u00e9"), QStringLiteral("i")};

    // The rows collected here are exported after the batch has gone out of scope, so they must
    // stay usable without it.
    QVariantList batchRows;
    {
        QBDatabaseResultSetRowBatch batch;
        for (const QVariantList& row : data) {
            for (const QVariant& value : row)
                batch.addValue(value);
            // Values added since the previous call become one row, so the short row ends after a
            // single cell.
            batch.finishRow();
        }
        // Bytes that are no UTF-8, as a database file may hold them.
        batch.addText("bad \xff\xfe utf8", 11);
        // Texts are passed with their length in bytes, not in characters; it has to match the
        // literal exactly.
        batch.addText("x", 1);
        batch.addInteger(-42);
        batch.addDouble(-2.5e-10);
        // No bytes at all is still a value: it is written as 0x, unlike the null added next.
        batch.addBytes("", 0);
        batch.addNull();
        // These three bytes would encode a surrogate, which UTF-8 does not allow. Each byte turns
        // into its own replacement character, so the expected tail holds EF BF BD three times.
        batch.addText("lone \xed\xa0\x80 surrogate", 18);
        // The decimal arrives as text and keeps its trailing zero, giving 12.50 in the file.
        batch.addDecimal("12.50", 5);
        batch.finishRow();
        for (const QBDatabaseResultSetRowPtr& row : batch.takeRows())
            batchRows.append(QVariant::fromValue(row));
    }

    // One pair of separator and qualifier with the full file expected for it, header line
    // included.
    struct Case {
        QChar separator;
        QChar qualifier;
        QByteArray expected;
        // The batch's last row, which the lists lack.
        QByteArray batchTail;
    };
    const QList<Case> cases = {
        {QLatin1Char(','), QLatin1Char('"'),
         QByteArray("a,\"b,c\",\"d\"\"e\",f,g,h,\xc3\xa9,i\r\n"
         "\"say \"\"hi\"\"\",\"a,b;c\td\",\"line\nbreak\",\"cr\rlf\r\n"
         "\",NULL,,,'quoted'\r\n"
         "0.1,1e+20,-0,1e+05,1e-05,123456.789,5e-324,1.7976931348623157e+308\r\n"
         "nan,inf,-inf,0.30000000000000004,100,1e+15,1e+16,1e+21\r\n"
         "9223372036854775807,-9223372036854775808,18446744073709551615,-1,0,1,0,2.5\r\n"
         "0x0001ABFF,0x,0x,0x6C6F6E676572207468616E206569676874206279746573,-0.000100,caf\xc3\xa9 \xc2\xa7 \xe6\x97\xa5\xe6\x9c\xac,emoji \xf0\x9f\x98\x80,\"a long ascii text, with a comma in it\"\r\n"
         "2024-01-02 03:04:05 +0000,1999-12-31,23:59:58,-7,4000000000,\xc2\xa7;\xc2\xa7,\"\"\"\"\"\", \r\n"
         "short,NULL,NULL,NULL,NULL,NULL,NULL,NULL\r\n"),
         QByteArray("bad \xef\xbf\xbd\xef\xbf\xbd utf8,x,-42,-2.5e-10,0x,NULL,lone \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd surrogate,12.50\r\n")},
        {QLatin1Char(';'), QLatin1Char('\''),
         QByteArray("a;b,c;d\"e;f;g;h;\xc3\xa9;i\r\n"
         "say \"hi\";'a,b;c\td';'line\nbreak';'cr\rlf\r\n"
         "';NULL;;;'''quoted'''\r\n"
         "0.1;1e+20;-0;1e+05;1e-05;123456.789;5e-324;1.7976931348623157e+308\r\n"
         "nan;inf;-inf;0.30000000000000004;100;1e+15;1e+16;1e+21\r\n"
         "9223372036854775807;-9223372036854775808;18446744073709551615;-1;0;1;0;2.5\r\n"
         "0x0001ABFF;0x;0x;0x6C6F6E676572207468616E206569676874206279746573;-0.000100;caf\xc3\xa9 \xc2\xa7 \xe6\x97\xa5\xe6\x9c\xac;emoji \xf0\x9f\x98\x80;a long ascii text, with a comma in it\r\n"
         "2024-01-02 03:04:05 +0000;1999-12-31;23:59:58;-7;4000000000;'\xc2\xa7;\xc2\xa7';\"\"; \r\n"
         "short;NULL;NULL;NULL;NULL;NULL;NULL;NULL\r\n"),
         QByteArray("bad \xef\xbf\xbd\xef\xbf\xbd utf8;x;-42;-2.5e-10;0x;NULL;lone \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd surrogate;12.50\r\n")},
        {QLatin1Char('\t'), QLatin1Char('"'),
         QByteArray("a\tb,c\t\"d\"\"e\"\tf\tg\th\t\xc3\xa9\ti\r\n"
         "\"say \"\"hi\"\"\"\t\"a,b;c\td\"\t\"line\nbreak\"\t\"cr\rlf\r\n"
         "\"\tNULL\t\t\t'quoted'\r\n"
         "0.1\t1e+20\t-0\t1e+05\t1e-05\t123456.789\t5e-324\t1.7976931348623157e+308\r\n"
         "nan\tinf\t-inf\t0.30000000000000004\t100\t1e+15\t1e+16\t1e+21\r\n"
         "9223372036854775807\t-9223372036854775808\t18446744073709551615\t-1\t0\t1\t0\t2.5\r\n"
         "0x0001ABFF\t0x\t0x\t0x6C6F6E676572207468616E206569676874206279746573\t-0.000100\tcaf\xc3\xa9 \xc2\xa7 \xe6\x97\xa5\xe6\x9c\xac\temoji \xf0\x9f\x98\x80\ta long ascii text, with a comma in it\r\n"
         "2024-01-02 03:04:05 +0000\t1999-12-31\t23:59:58\t-7\t4000000000\t\xc2\xa7;\xc2\xa7\t\"\"\"\"\"\"\t \r\n"
         "short\tNULL\tNULL\tNULL\tNULL\tNULL\tNULL\tNULL\r\n"),
         QByteArray("bad \xef\xbf\xbd\xef\xbf\xbd utf8\tx\t-42\t-2.5e-10\t0x\tNULL\tlone \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd surrogate\t12.50\r\n")},
        {QChar(0x00a7), QChar(0x00e9),
         QByteArray("a\xc2\xa7" "b,c\xc2\xa7" "d\"e\xc2\xa7" "f\xc2\xa7g\xc2\xa7h\xc2\xa7\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc2\xa7i\r\n"
         "say \"hi\"\xc2\xa7" "a,b;c\td\xc2\xa7\xc3\xa9line\nbreak\xc3\xa9\xc2\xa7\xc3\xa9" "cr\rlf\r\n"
         "\xc3\xa9\xc2\xa7NULL\xc2\xa7\xc2\xa7\xc2\xa7'quoted'\r\n"
         "0.1\xc2\xa7" "1e+20\xc2\xa7" "-0\xc2\xa7" "1e+05\xc2\xa7" "1e-05\xc2\xa7" "123456.789\xc2\xa7" "5e-324\xc2\xa7" "1.7976931348623157e+308\r\n"
         "nan\xc2\xa7inf\xc2\xa7-inf\xc2\xa7" "0.30000000000000004\xc2\xa7" "100\xc2\xa7" "1e+15\xc2\xa7" "1e+16\xc2\xa7" "1e+21\r\n"
         "9223372036854775807\xc2\xa7-9223372036854775808\xc2\xa7" "18446744073709551615\xc2\xa7-1\xc2\xa7" "0\xc2\xa7" "1\xc2\xa7" "0\xc2\xa7" "2.5\r\n"
         "0x0001ABFF\xc2\xa7" "0x\xc2\xa7" "0x\xc2\xa7" "0x6C6F6E676572207468616E206569676874206279746573\xc2\xa7-0.000100\xc2\xa7\xc3\xa9" "caf\xc3\xa9\xc3\xa9 \xc2\xa7 \xe6\x97\xa5\xe6\x9c\xac\xc3\xa9\xc2\xa7" "emoji \xf0\x9f\x98\x80\xc2\xa7" "a long ascii text, with a comma in it\r\n"
         "2024-01-02 03:04:05 +0000\xc2\xa7" "1999-12-31\xc2\xa7" "23:59:58\xc2\xa7-7\xc2\xa7" "4000000000\xc2\xa7\xc3\xa9\xc2\xa7;\xc2\xa7\xc3\xa9\xc2\xa7\"\"\xc2\xa7 \r\n"
         "short\xc2\xa7NULL\xc2\xa7NULL\xc2\xa7NULL\xc2\xa7NULL\xc2\xa7NULL\xc2\xa7NULL\xc2\xa7NULL\r\n"),
         QByteArray("bad \xef\xbf\xbd\xef\xbf\xbd utf8\xc2\xa7x\xc2\xa7-42\xc2\xa7-2.5e-10\xc2\xa7" "0x\xc2\xa7NULL\xc2\xa7lone \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd surrogate\xc2\xa7" "12.50\r\n")},
    };
    for (const Case& testCase : cases) {
        // A new exporter for each case keeps settings from carrying over, and three file names
        // keep the results side by side for the comparisons.
        CSVExporter exporter;
        exporter.setSeparator(testCase.separator);
        exporter.setQualifier(testCase.qualifier);
        ASSERT_TRUE(exporter.exportData(rows(data), headers, target(QStringLiteral("lists")), {}));
        ASSERT_TRUE(exporter.exportData(rowObjects(data), headers, target(QStringLiteral("objects")), {}));
        ASSERT_TRUE(exporter.exportData(batchRows, headers, target(QStringLiteral("batch")), {}));
        EXPECT_EQ(contents(QStringLiteral("lists")), testCase.expected) << "separator " << int(testCase.separator.unicode());
        EXPECT_EQ(contents(QStringLiteral("objects")), testCase.expected) << "separator " << int(testCase.separator.unicode());
        // The batch holds the same rows plus one more, so its file must be the common bytes
        // followed by that row.
        EXPECT_EQ(contents(QStringLiteral("batch")), testCase.expected + testCase.batchTail) << "separator " << int(testCase.separator.unicode());
    }
}

// Result-set rows write their numbers without QVariants; the texts must be
// the ones the value path writes, large whole doubles and negative zero included.
TEST_F(ExporterTest, CsvRowNumbersMatchTheValuePath)
{
    QList<QVariantList> data;
    // A fixed seed makes each run test the same numbers, so a failure can be repeated. The
    // generator is an xorshift, which would return zero for ever if its state were zero.
    quint64 state = 0x9E3779B97F4A7C15ull;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int index = 0; index < 4000; ++index) {
        const quint64 bits = next();
        double random = 0;
        // Copying the bits gives doubles of every sort, among them NaN, infinities and subnormal
        // numbers, without breaking the aliasing rules as a pointer cast would.
        std::memcpy(&random, &bits, sizeof random);
        // Shifting by 11 leaves 53 bits, which a double holds exactly. The exponent then runs from
        // -70 to 69, so values lie between tiny fractions and whole numbers far beyond 64 bits.
        // The cast to int has to come before the subtraction, as an unsigned result would wrap
        // round instead of going negative.
        const double scaled = std::ldexp(double(bits >> 11), int(next() % 140) - 70);
        // The last column walks through powers of two from 2^-50 upwards. At index 1074 the
        // exponent reaches 1024, which no finite double holds, so infinity is covered too. The
        // same bits also go in as signed and as unsigned integers.
        data.append({random, scaled, std::round(scaled), -std::round(scaled), qint64(bits), bits, double(index) / 3.0,
                     std::ldexp(1.0, index % 1100 - 50)});
    }
    // Picked by hand: both zeros, large whole values, and a subnormal number. 9007199254740993 is
    // 2^53 + 1, which a double cannot hold, so it is stored as 9007199254740992.
    data.append({-0.0, 0.0, 2.1847062606175414e17, 3.3935263963869905e19, 9007199254740993.0, 1e17, -1e300, 4e-320});
    QStringList headers;
    for (int column = 0; column < 8; ++column)
        headers.append(QStringLiteral("c%1").arg(column));
    CSVExporter exporter;
    ASSERT_TRUE(exporter.exportData(rows(data), headers, target(QStringLiteral("lists")), {}));
    ASSERT_TRUE(exporter.exportData(rowObjects(data), headers, target(QStringLiteral("objects")), {}));
    const QList<QByteArray> lists = contents(QStringLiteral("lists")).split('\n');
    const QList<QByteArray> objects = contents(QStringLiteral("objects")).split('\n');
    // Equal line counts are required first, because the loop indexes both lists by the same
    // number.
    ASSERT_EQ(lists.size(), objects.size());
    for (qsizetype line = 0; line < lists.size(); ++line)
        ASSERT_EQ(lists.at(line).toStdString(), objects.at(line).toStdString()) << "line " << line;
}

TEST_F(ExporterTest, DecimalsKeepEveryDigit)
{
    // The number has 24 digits while a double carries about 17, so a conversion on the way would
    // show in the file.
    const QVariant decimal = QVariant::fromValue(*QBDecimal::fromString(u"12345678901234567890.1250"));
    CSVExporter plain;
    ASSERT_TRUE(plain.exportData(rows({{decimal}}), QStringList{QStringLiteral("d")}, target(), {}));
    EXPECT_EQ(contents(), QByteArray("d\r\n12345678901234567890.1250\r\n"));

    auto formatter = std::make_shared<QBNumberFormatter>();
    formatter->setDecimalSeparator(QStringLiteral(","));
    CSVExporter formatted;
    formatted.setNumberFormatter(formatter);
    ASSERT_TRUE(formatted.exportData(rows({{decimal}}), QStringList{QStringLiteral("d")}, target(), {}));
    // The formatter swaps the decimal separator and leaves the digits alone; the new comma then
    // forces quotes.
    EXPECT_EQ(contents(), QByteArray("d\r\n\"12345678901234567890,1250\"\r\n"));

    JSONExporter json;
    ASSERT_TRUE(json.exportData(rowObjects({{decimal}}), QStringList{QStringLiteral("d")}, target(), {}));
    // JSON gets the digits as a bare number, with the trailing zero kept and no quotes around it.
    EXPECT_EQ(contents(), QByteArray("[\n  {\n    \"d\" : 12345678901234567890.1250\n  }\n]"));
}

TEST_F(ExporterTest, ProgressIsReportedPerRowBelowOneHundred)
{
    const QVariantList fourRows = rows({{1}, {2}, {3}, {4}});
    const QStringList headers{QStringLiteral("a")};
    CSVExporter csv;
    JSONExporter json;
    XMLExporter xml;
    // XML comes last on purpose of the final check: the three share one target file, and what
    // remains is the XML export of no rows.
    for (QBExporter* exporter : QList<QBExporter*>{&csv, &json, &xml}) {
        QList<double> reported;
        ASSERT_TRUE(exporter->exportData(fourRows, headers, target(),
                                         [&](double percent, const std::optional<QString>& message) {
                                             EXPECT_FALSE(message);
                                             reported.append(percent);
                                         }));
        // The figure is the share of rows done before the current one: row index times 100 divided
        // by 4. It starts at 0 and a final 100 is not reported.
        EXPECT_EQ(reported, (QList<double>{0, 25, 50, 75}));
        reported.clear();
        ASSERT_TRUE(exporter->exportData(QVariantList(), headers, target(),
                                         [&](double percent, const std::optional<QString>&) { reported.append(percent); }));
        // Without rows there is no call at all, not even one for 0.
        EXPECT_TRUE(reported.isEmpty());
    }
    EXPECT_EQ(contents(), QByteArray("<rows/>"));
}

TEST_F(ExporterTest, RowObjectsExportLikeLists)
{
    const QList<QVariantList> data = {{1, QStringLiteral("a/b")}, {QBNull(), 2.25}};
    const QStringList headers{QStringLiteral("x"), QStringLiteral("y")};
    CSVExporter csv;
    JSONExporter json;
    for (QBExporter* exporter : QList<QBExporter*>{&csv, &json}) {
        ASSERT_TRUE(exporter->exportData(rows(data), headers, target(QStringLiteral("lists")), {}));
        ASSERT_TRUE(exporter->exportData(rowObjects(data), headers, target(QStringLiteral("objects")), {}));
        // The two files are compared with each other rather than with fixed bytes, so a change of
        // layout that affects both shapes passes here.
        EXPECT_EQ(contents(QStringLiteral("lists")), contents(QStringLiteral("objects")));
    }
}

TEST_F(ExporterTest, BadInputFailsAndLeavesTheOldFileWhole)
{
    // The old text stands guard: the failing exports up to the next contents() check aim at this
    // same file, and one comparison covers them together.
    writeFile("old contents");
    QBError error;
    CSVExporter csv;
    // The second header is a number. It is refused rather than turned into the text "5".
    EXPECT_FALSE(csv.exportData(rows({{1}}), QVariantList{QStringLiteral("a"), 5}, target(), {}, &error));
    EXPECT_EQ(error.domain(), QStringLiteral("com.morrow.bench.csvexporter"));
    EXPECT_EQ(error.code(), 1);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("CSV export failed: headers could not be converted to strings."));

    // A row must be a list or a row object; a plain number or string is neither.
    EXPECT_FALSE(csv.exportData(QVariantList{5, QStringLiteral("x")}, QStringList{QStringLiteral("a")}, target(), {}, &error));
    EXPECT_EQ(error.code(), 2);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("CSV export failed: data rows are in an unexpected format."));

    JSONExporter json;
    // The second row has one cell for two headers. JSON refuses that, where CSV would fill in a
    // null.
    EXPECT_FALSE(json.exportData(rows({{1, 2}, {3}}), QStringList{QStringLiteral("a"), QStringLiteral("b")}, target(), {}, &error));
    XMLExporter xml;
    // Row objects work for CSV and JSON, but the XML exporter refuses them here and wants lists.
    EXPECT_FALSE(xml.exportData(rowObjects({{1}}), QStringList{QStringLiteral("a")}, target(), {}, &error));
    EXPECT_EQ(error.domain(), QStringLiteral("com.morrow.bench.xmlexporter"));
    EXPECT_EQ(contents(), QByteArray("old contents"));

    // The parent folder does not exist and the exporter does not create it, so opening the file
    // fails and the reason goes to both the error and the log.
    EXPECT_FALSE(csv.exportData(rows({{1}}), QStringList{QStringLiteral("a")},
                                QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("missing/dir/out"))), {}, &error));
    EXPECT_FALSE(error.isNull());
    EXPECT_TRUE(std::any_of(m_log.cbegin(), m_log.cend(),
                            [](const QString& line) { return line.startsWith(QStringLiteral("Unable to open file (")); }));

    // The same target now succeeds, which shows that a good export does replace the old file and
    // notes the removal in the log.
    ASSERT_TRUE(csv.exportData(rows({{1}}), QStringList{QStringLiteral("a")}, target(), {}));
    EXPECT_EQ(contents(), QByteArray("a\r\n1\r\n"));
    EXPECT_TRUE(m_log.contains(QStringLiteral("CSVExporter - file exists. Going to remove it.")));
}

// Columns that share a name are all written, the later ones under "i_2".
TEST_F(ExporterTest, JsonLayoutIsByteForByte)
{
    JSONExporter exporter;
    const QList<QVariantList> data = {
        {QBNull(), 7, QStringLiteral("a/b\"c\\\n\u00e9"), true, 0.5, QByteArray("\x01\xff", 2), 9},
        {QStringLiteral(""), -3, QStringLiteral("x"), false, qQNaN(), QByteArray(), 10},
    };
    const QStringList headers{QStringLiteral("n"), QStringLiteral("i"), QStringLiteral("s"), QStringLiteral("b"),
                              QStringLiteral("d"), QStringLiteral("bin"), QStringLiteral("i")};
    ASSERT_TRUE(exporter.exportData(rows(data), headers, target(), {}));
    EXPECT_EQ(contents(), QByteArray("[\n"
                                     "  {\n"
                                     "    \"n\" : null,\n"
                                     "    \"i\" : 7,\n"
                                     "    \"s\" : \"a\\/b\\\"c\\\\\\n\xc3\xa9\",\n"
                                     "    \"b\" : true,\n"
                                     "    \"d\" : 0.5,\n"
                                     "    \"bin\" : \"0x01FF\",\n"
                                     "    \"i_2\" : 9\n"
                                     "  },\n"
                                     "  {\n"
                                     "    \"n\" : \"\",\n"
                                     "    \"i\" : -3,\n"
                                     "    \"s\" : \"x\",\n"
                                     "    \"b\" : false,\n"
                                     "    \"d\" : \"nan\",\n"
                                     "    \"bin\" : \"0x\",\n"
                                     "    \"i_2\" : 10\n"
                                     "  }\n"
                                     "]"));
    EXPECT_TRUE(m_log.contains(QStringLiteral("There are 7 headers.")));

    ASSERT_TRUE(exporter.exportData(QVariantList(), QStringList{QStringLiteral("a")}, target(), {}));
    // With no rows the brackets still enclose an empty line.
    EXPECT_EQ(contents(), QByteArray("[\n\n]"));
}

// A column of the server's printed floating-point numbers, through the
// converter its connector names for it: JSON holds numbers with the server's
// digits, and keeps as strings the values it has no number for, as it does
// for floating-point cells; null stays null, and a text that only looks
// like a number outside such a column stays a string.
TEST_F(ExporterTest, JsonWritesFloatingPointTextAsNumbersWithTheServersDigits)
{
    const MorrowResultSetViewControllerHelper::JSONExportConverter converter =
        MorrowResultSetViewControllerHelper::floatingPointTextConverter();
    // Each cell has the text expected after conversion. Texts such as "Infinity" keep the server's
    // spelling, while an infinite double is written as "inf". Widening 0.1f to double exposes its
    // rounding error as 0.10000000149011612, whereas the float itself is written as 0.1.
    const struct {
        QVariant cell;
        const char* written;
    } cases[] = {
        {QStringLiteral("0.1"), "0.1"},
        {QStringLiteral("1.25"), "1.25"},
        {QStringLiteral("-0"), "-0"},
        {QStringLiteral("3.4e+38"), "3.4e+38"},
        {QStringLiteral("3.4028235e+38"), "3.4028235e+38"},
        {QStringLiteral("1e-300"), "1e-300"},
        {QStringLiteral("123456789.123"), "123456789.123"},
        {QStringLiteral("0.30000000000000004"), "0.30000000000000004"},
        {QStringLiteral("NaN"), "\"NaN\""},
        {QStringLiteral("Infinity"), "\"Infinity\""},
        {QStringLiteral("-Infinity"), "\"-Infinity\""},
        {QBNull(), "null"},
        {qInf(), "\"inf\""},
        {-qInf(), "\"-inf\""},
        {qQNaN(), "\"nan\""},
        {-0.0, "-0"},
        {0.1, "0.1"},
        {double(float(0.1f)), "0.10000000149011612"},
        {QVariant(0.1f), "0.1"},
    };
    JSONExporter exporter;
    for (const auto& [cell, written] : cases) {
        SCOPED_TRACE(written);
        // The cell is exported twice in one row, converted under "f" and untouched under "t", so
        // both readings show up side by side. For the text 3.4e+38 the first is a bare number and
        // the second a quoted string.
        ASSERT_TRUE(exporter.exportData(rows({{converter(0, cell), cell}}), QStringList{QStringLiteral("f"), QStringLiteral("t")},
                                        target(), {}));
        // Unconverted text is expected in quotes; other cells look the same in both columns.
        // Quotes are simply put round the text, which works because none of the cases holds a
        // character that JSON would escape.
        const QByteArray asText =
            cell.metaType().id() == QMetaType::QString ? QByteArray("\"" + cell.toString().toUtf8() + "\"") : QByteArray(written);
        EXPECT_EQ(contents(), QByteArray("[\n  {\n    \"f\" : " + QByteArray(written) + ",\n    \"t\" : " + asText + "\n  }\n]"));
    }
}

// Columns that share a name, also after encoding, are all written.
TEST_F(ExporterTest, XmlLeavesNullOutAndEscapesValuesAndNames)
{
    XMLExporter exporter;
    const QList<QVariantList> data = {
        {QBNull(), QStringLiteral("a&b\"<c>"), 1, QStringLiteral("tab\there\u00e9"), QStringLiteral("second")},
        {QStringLiteral("v"), QBNull(), 2.5, QStringLiteral(""), QStringLiteral("kept")},
    };
    const QStringList headers{QStringLiteral("n"), QStringLiteral("first name"), QStringLiteral("1st"),
                              QStringLiteral("s"), QStringLiteral("first name")};
    ASSERT_TRUE(exporter.exportData(rows(data), headers, target(), {}));
    // A null cell leaves its attribute out, so the first row has no n, while an empty string is
    // written as s="". A space in a name becomes _x0020_ and a leading digit is encoded, as in
    // _x0031_st. The repeated "first name" gets its suffix after encoding, and keeps it in the
    // second row although the first column of that name is null there.
    EXPECT_EQ(contents(), QByteArray("<rows>\n"
                                     "  <row first_x0020_name=\"a&amp;b&quot;&lt;c&gt;\" _x0031_st=\"1\" "
                                     "s=\"tab&#9;here&#xE9;\" first_x0020_name_2=\"second\"/>\n"
                                     "  <row n=\"v\" _x0031_st=\"2.5\" s=\"\" first_x0020_name_2=\"kept\"/>\n"
                                     "</rows>"));

    ASSERT_TRUE(exporter.exportData(rows({{1, 2, 3}}), QStringList{QString(), QStringLiteral("_"), QStringLiteral("__2")},
                                    target(), {}));
    // The empty name is written as "_", so the second header collides with it. Its next choice,
    // "__2", is already the name of the third header, and it moves on to "__3". The suffix must
    // therefore be checked against later columns too.
    EXPECT_EQ(contents(), QByteArray("<rows>\n  <row _=\"1\" __3=\"2\" __2=\"3\"/>\n</rows>"));
}

// XML 1.0 cannot hold U+0001 even as a character reference: a file holding
// it is refused whole by every parser, so the export names the cell and
// leaves what was there before.
TEST_F(ExporterTest, XmlRefusesACharacterXmlCannotHoldAndNamesItsCell)
{
    writeFile("old contents");
    XMLExporter exporter;
    const struct {
        const char* name;
        QString value;
        const char* code;
    } cases[] = {
        {"control character", QStringLiteral("a\u0001b"), "U+0001"},
        {"U+FFFF", QString(QChar(0xFFFF)), "U+FFFF"},
        {"lone surrogate", QString(QChar(0xD800)) + QStringLiteral("x"), "U+D800"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QBError error;
        // The first row is valid and the trouble sits in the second, so the failure comes after
        // some output could already have been made. Rows are counted from 1 in the message.
        EXPECT_FALSE(exporter.exportData(rows({{1, QStringLiteral("fine")}, {2, c.value}}),
                                         QStringList{QStringLiteral("id"), QStringLiteral("note")}, target(), {}, &error));
        EXPECT_EQ(error.code(), XMLExporter::CharacterNotInXML);
        const QString said = error.localizedDescription();
        EXPECT_TRUE(said.contains(QStringLiteral("Row 2, column \u201Cnote\u201D"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QLatin1String(c.code))) << said.toStdString();
        // The valid first row must not have reached the target either.
        EXPECT_EQ(contents(), QByteArray("old contents"));
    }
    // What XML holds is written: tabs, line ends and a character past the
    // BMP as references.
    ASSERT_TRUE(exporter.exportData(rows({{QStringLiteral("t\tl\nr\r\U0001F600")}}), QStringList{QStringLiteral("v")}, target(), {}));
    // Parsers turn a raw tab or line break within an attribute into a space, and a reference keeps
    // it. The emoji is two UTF-16 units in the string but has to become one reference, &#x1F600;.
    EXPECT_EQ(contents(), QByteArray("<rows>\n  <row v=\"t&#9;l&#10;r&#13;&#x1F600;\"/>\n</rows>"));
}

TEST(XMLExporterNames, InvalidNamesAreEncoded)
{
    const QList<std::pair<QString, QString>> cases = {
        {QStringLiteral("plain_name-1.x"), QStringLiteral("plain_name-1.x")},
        {QStringLiteral("a b"), QStringLiteral("a_x0020_b")},
        {QStringLiteral("1a"), QStringLiteral("_x0031_a")},
        {QStringLiteral("a:b"), QStringLiteral("a_x003A_b")},
        {QStringLiteral(""), QStringLiteral("_")},
        {QStringLiteral("xmlns"), QStringLiteral("_x0078_mlns")},
        {QStringLiteral("_x0041_"), QStringLiteral("_x005F_x0041_")},
        {QStringLiteral("caf\u00e9"), QStringLiteral("caf\u00e9")},
        {QStringLiteral("a\u00d7"), QStringLiteral("a_x00D7_")},
        {QStringLiteral("a\U0001F600"), QStringLiteral("a\U0001F600")},
        {QStringLiteral("a\U000F0000"), QStringLiteral("a_x000F0000_")},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(XMLExporter::encodedName(name), expected) << name.toStdString();
}

} // namespace
