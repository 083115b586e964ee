#include "Export/CSVExporter.h"
#include "Export/JSONExporter.h"
#include "Export/XMLExporter.h"
#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Platform/QBSystemLog.h>
#include "Preferences/QBNumberFormatter.h"
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRow.h>

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class ExporterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QBSystemLog::setSink([this](const QString& line) { m_log.append(line); });
    }
    void TearDown() override { QBSystemLog::setSink({}); }

    QUrl target(const QString& name = QStringLiteral("out")) const { return QUrl::fromLocalFile(m_dir.filePath(name)); }
    QByteArray contents(const QString& name = QStringLiteral("out")) const
    {
        QFile file(m_dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void writeFile(const QByteArray& data, const QString& name = QStringLiteral("out")) const
    {
        QFile file(m_dir.filePath(name));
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
    EXPECT_EQ(contents(), QByteArray("a,b,1\r\nx,a,b\r\n"));

    exporter.setNullString(QString());
    exporter.setIncludeHeaders(true);
    ASSERT_TRUE(exporter.exportData(rows({{QBNull(), QBNull()}}), QStringList{QString(), QString()}, target(), {}));
    EXPECT_EQ(contents(), QByteArray(",\r\n"));
}

TEST_F(ExporterTest, CsvSeparatorQualifierAndNumberFormatter)
{
    CSVExporter exporter;
    exporter.setSeparator(QLatin1Char('\t'));
    exporter.setQualifier(QLatin1Char('\''));
    ASSERT_TRUE(exporter.exportData(rows({{QStringLiteral("it's"), QStringLiteral("a\tb"), QStringLiteral("a,b")}}),
                                    QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, target(), {}));
    EXPECT_EQ(contents(), QByteArray("a\tb\tc\r\n'it''s'\t'a\tb'\ta,b\r\n"));

    auto formatter = std::make_shared<QBNumberFormatter>();
    formatter->setDecimalSeparator(QStringLiteral(","));
    CSVExporter formatted;
    formatted.setNumberFormatter(formatter);
    ASSERT_TRUE(formatted.exportData(rows({{1.5, 7}}), QStringList{QStringLiteral("a"), QStringLiteral("b")}, target(), {}));
    EXPECT_EQ(contents(), QByteArray("a,b\r\n\"1,5\",7\r\n"));
}

TEST_F(ExporterTest, DecimalsKeepEveryDigit)
{
    const QVariant decimal = QVariant::fromValue(*QBDecimal::fromString(u"12345678901234567890.1250"));
    CSVExporter plain;
    ASSERT_TRUE(plain.exportData(rows({{decimal}}), QStringList{QStringLiteral("d")}, target(), {}));
    EXPECT_EQ(contents(), QByteArray("d\r\n12345678901234567890.1250\r\n"));

    auto formatter = std::make_shared<QBNumberFormatter>();
    formatter->setDecimalSeparator(QStringLiteral(","));
    CSVExporter formatted;
    formatted.setNumberFormatter(formatter);
    ASSERT_TRUE(formatted.exportData(rows({{decimal}}), QStringList{QStringLiteral("d")}, target(), {}));
    EXPECT_EQ(contents(), QByteArray("d\r\n\"12345678901234567890,1250\"\r\n"));

    JSONExporter json;
    ASSERT_TRUE(json.exportData(rowObjects({{decimal}}), QStringList{QStringLiteral("d")}, target(), {}));
    EXPECT_EQ(contents(), QByteArray("[\n  {\n    \"d\" : 12345678901234567890.1250\n  }\n]"));
}

TEST_F(ExporterTest, ProgressIsReportedPerRowBelowOneHundred)
{
    const QVariantList fourRows = rows({{1}, {2}, {3}, {4}});
    const QStringList headers{QStringLiteral("a")};
    CSVExporter csv;
    JSONExporter json;
    XMLExporter xml;
    for (QBExporter* exporter : QList<QBExporter*>{&csv, &json, &xml}) {
        QList<double> reported;
        ASSERT_TRUE(exporter->exportData(fourRows, headers, target(),
                                         [&](double percent, const std::optional<QString>& message) {
                                             EXPECT_FALSE(message);
                                             reported.append(percent);
                                         }));
        EXPECT_EQ(reported, (QList<double>{0, 25, 50, 75}));
        reported.clear();
        ASSERT_TRUE(exporter->exportData(QVariantList(), headers, target(),
                                         [&](double percent, const std::optional<QString>&) { reported.append(percent); }));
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
        EXPECT_EQ(contents(QStringLiteral("lists")), contents(QStringLiteral("objects")));
    }
}

TEST_F(ExporterTest, BadInputFailsAndLeavesTheOldFileWhole)
{
    writeFile("old contents");
    QBError error;
    CSVExporter csv;
    EXPECT_FALSE(csv.exportData(rows({{1}}), QVariantList{QStringLiteral("a"), 5}, target(), {}, &error));
    EXPECT_EQ(error.domain(), QStringLiteral("com.morrow.bench.csvexporter"));
    EXPECT_EQ(error.code(), 1);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("CSV export failed: headers could not be converted to strings."));

    EXPECT_FALSE(csv.exportData(QVariantList{5, QStringLiteral("x")}, QStringList{QStringLiteral("a")}, target(), {}, &error));
    EXPECT_EQ(error.code(), 2);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("CSV export failed: data rows are in an unexpected format."));

    JSONExporter json;
    EXPECT_FALSE(json.exportData(rows({{1, 2}, {3}}), QStringList{QStringLiteral("a"), QStringLiteral("b")}, target(), {}, &error));
    XMLExporter xml;
    EXPECT_FALSE(xml.exportData(rowObjects({{1}}), QStringList{QStringLiteral("a")}, target(), {}, &error));
    EXPECT_EQ(error.domain(), QStringLiteral("com.morrow.bench.xmlexporter"));
    EXPECT_EQ(contents(), QByteArray("old contents"));

    EXPECT_FALSE(csv.exportData(rows({{1}}), QStringList{QStringLiteral("a")},
                                QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("missing/dir/out"))), {}, &error));
    EXPECT_FALSE(error.isNull());
    EXPECT_TRUE(std::any_of(m_log.cbegin(), m_log.cend(),
                            [](const QString& line) { return line.startsWith(QStringLiteral("Unable to open file (")); }));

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
                                     "    \"d\" : null,\n"
                                     "    \"bin\" : \"0x\",\n"
                                     "    \"i_2\" : 10\n"
                                     "  }\n"
                                     "]"));
    EXPECT_TRUE(m_log.contains(QStringLiteral("There are 7 headers.")));

    ASSERT_TRUE(exporter.exportData(QVariantList(), QStringList{QStringLiteral("a")}, target(), {}));
    EXPECT_EQ(contents(), QByteArray("[\n\n]"));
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
    EXPECT_EQ(contents(), QByteArray("<rows>\n"
                                     "  <row first_x0020_name=\"a&amp;b&quot;&lt;c&gt;\" _x0031_st=\"1\" "
                                     "s=\"tab&#9;here&#xE9;\" first_x0020_name_2=\"second\"/>\n"
                                     "  <row n=\"v\" _x0031_st=\"2.5\" s=\"\" first_x0020_name_2=\"kept\"/>\n"
                                     "</rows>"));

    ASSERT_TRUE(exporter.exportData(rows({{1, 2, 3}}), QStringList{QString(), QStringLiteral("_"), QStringLiteral("__2")},
                                    target(), {}));
    EXPECT_EQ(contents(), QByteArray("<rows>\n  <row _=\"1\" __3=\"2\" __2=\"3\"/>\n</rows>"));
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
