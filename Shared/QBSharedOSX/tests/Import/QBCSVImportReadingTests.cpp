/*
 * Checks how files become column names and rows for the import: separator detection, the UTF-8
 * copy, the CSV, JSON and XML readers, the cut warning text and the CSV options panel. The tests
 * write small or generated files into a temporary folder of their own and pass the paths to static
 * functions of QBCSVImportHelper. For CSV the steps build on each other: prepareTempCSV makes a
 * checked copy, readCSVFirstPass samples it and finds types, and its row stream reads the rows
 * again in batches. The tests on large files take their expected values from a second, simpler
 * reading of the same bytes rather than from fixed text.
 */
#include "Import/ImportTestSupport.h"

#include <QBSharedOSX/Import/ImportPanelCSVViewController.h>
#include <QBSharedOSX/Import/QBCSVImportHelper.h>
#include <QBSharedOSX/Import/QBCSVSeperatorDetector.h>

#include <MorrowCore/Grid/QBNullPlaceholder.h>
#include <MorrowCore/Import/QBCSVDataTypeDetector.h>
#include <MorrowCore/Import/QBDatabaseImportHelper.h>
#include <QBCore/CSV/QBCSVParser.h>
#include <QBCore/CSV/QBCSVParserDelegate.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using ImportTest::writeFile;

namespace {

QString text(const QVariant& value)
{
    return value.toString();
}

// Keeps the error the parser reports; it stays null when parsing succeeds, which a test can check
// before comparing.
class FailureCatcher : public QBCSVParserDelegate {
public:
    void parserDidFailWithError(QBCSVParser&, const QBError& failure) override { error = failure; }
    QBError error;
};

// Collects the raw fields of each line, the header included. A field goes into the last line of
// the list, so this relies on the parser announcing a line before its first field.
class LineCollector : public QBCSVParserDelegate {
public:
    void parserDidBeginLine(QBCSVParser&, quint64) override { lines.append(QStringList()); }
    void parserDidReadField(QBCSVParser&, const QString& field, qint64) override { lines.last().append(field); }
    QList<QStringList> lines;
};

} // namespace

TEST(QBCSVSeperatorDetector, CountsTheFirstNonEmptyLineOnly)
{
    QTemporaryDir folder;
    // The first line is 9998 letters and two semicolons, 10000 bytes before its line end. The
    // second line has 50 commas, so a detector that gave up on the long line or counted on into
    // the next one would answer with a comma.
    const QByteArray longLine = QByteArray(10000 - 2, 'x') + ";;" + "\n" + QByteArray(50, ',') + "\n";
    // The candidate found most often wins, and a tie goes by a fixed preference: one comma against
    // one semicolon gives the comma, one tab against one pipe gives the tab. Quoting is ignored,
    // so the two commas inside the quotes beat the one real semicolon.
    const struct {
        const char* name;
        QByteArray bytes;
        char expected;
    } cases[] = {
        {"semicolons win", "a;b;c,d\n", ';'},
        {"tie goes to comma", "a,b;c\n", ','},
        {"tab before pipe", "a|b\tc\n", '\t'},
        {"tab file", "id\tname\tprice\n1\tx\t2\n", '\t'},
        {"empty file", "", ','},
        {"only empty lines", "\n\n\n", ','},
        {"empty lines skipped", "\n\nx;y\n", ';'},
        {"long line read across pieces", longLine, ';'},
        {"quotes are not looked at", "\"a,b,c\";d\n", ','},
        {"no candidate", "abc\n", ','},
    };
    for (const auto& testCase : cases) {
        const QString path = writeFile(folder.path(), QString::fromLatin1(testCase.name), testCase.bytes);
        EXPECT_EQ(QBCSVSeperatorDetector(path).detectSeperator(), testCase.expected) << testCase.name;
    }
    // A file that cannot be opened gives the comma as well, without an error.
    EXPECT_EQ(QBCSVSeperatorDetector(folder.filePath(QStringLiteral("missing"))).detectSeperator(), ',');
}

TEST(QBCSVImportHelper, SeperatorOptionTexts)
{
    QTemporaryDir folder;
    // The file holds semicolons only, so a comma in the table below cannot come from detection.
    // The double quote and the accented letter are not usable as separators and fall back to the
    // comma, not to what the file holds.
    const QString semicolons = writeFile(folder.path(), QStringLiteral("s.csv"), "a;b;c\n");
    const struct {
        QString option;
        char expected;
    } cases[] = {
        {QStringLiteral("<auto>"), ';'},       {QStringLiteral("<Auto>"), ';'}, {QStringLiteral(";"), ';'},
        {QStringLiteral("Tab"), '\t'},         {QStringLiteral("tab"), '\t'},   {QStringLiteral("Semicolon"), ';'},
        {QStringLiteral("Pipe"), '|'},         {QStringLiteral("Comma"), ','},  {QStringLiteral("\""), ','},
        {QString(QChar(0x00e9)), ','},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(QBCSVImportHelper::seperatorForOption(testCase.option, semicolons), testCase.expected)
            << testCase.option.toStdString();
}

TEST(QBCSVImportHelper, ColumnNamesFromTheHeaderOrGenerated)
{
    QTemporaryDir folder;
    const QString plain = writeFile(folder.path(), QStringLiteral("plain.csv"), "x,y\n1,2\n");
    // Without a header both lines are data and the generated names count from 0.
    auto data = QBCSVImportHelper::readCSV(plain, ',', false, nullptr);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->columnNames, (QStringList{QStringLiteral("Column0"), QStringLiteral("Column1")}));
    EXPECT_EQ(data->rows.size(), 2);
    data = QBCSVImportHelper::readCSV(plain, ',', true, nullptr);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->columnNames, (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    ASSERT_EQ(data->rows.size(), 1);
    EXPECT_EQ(text(data->rows.first().at(1)), QStringLiteral("2"));

    // An empty header name is filled in by its position counted from 1, unlike the names generated
    // when there is no header. Dots are taken out of names, so a.b.c becomes abc.
    const QString odd = writeFile(folder.path(), QStringLiteral("odd.csv"), ",b,a.b.c\n1,2,3\n");
    data = QBCSVImportHelper::readCSV(odd, ',', true, nullptr);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->columnNames, (QStringList{QStringLiteral("Column1"), QStringLiteral("b"), QStringLiteral("abc")}));

    // Rows find their columns by name: a header naming one twice must not
    // send one column's values into the other's, nor make a table the engine refuses.
    const struct {
        const char* header;
        const char* expected;
    } repeated[] = {
        {"name,name,x\n", "name|name_2|x"},
        {"Name,NAME,name\n", "Name|NAME_2|name_3"},
        {"a,a,a_2\n", "a|a_3|a_2"},
        {"Column2,\n", "Column2|Column2_2"},
        {"a.b,ab\n", "ab|ab_2"},
    };
    // Names are compared without regard to case, after dots are removed and empty names filled in.
    // The first keeps its name and later ones get a number from 2 up that no other column uses: in
    // a,a,a_2 the second a cannot become a_2, which the third column already has, so it becomes
    // a_3.
    for (const auto& testCase : repeated) {
        // The data line has three values even where the header has two names; the surplus value
        // must not add a column.
        const QString path = writeFile(folder.path(), QStringLiteral("repeated.csv"),
                                       QByteArray(testCase.header) + "1,2,3\n");
        // Both readings have to name the columns alike, whichever of them a caller uses.
        for (const bool firstPass : {false, true}) {
            auto reading = firstPass ? QBCSVImportHelper::readCSVFirstPass(path, ',', true, false, false, nullptr)
                                     : QBCSVImportHelper::readCSV(path, ',', true, nullptr);
            ASSERT_TRUE(reading) << testCase.header;
            EXPECT_EQ(reading->columnNames.join(u'|'), QString::fromLatin1(testCase.expected))
                << testCase.header << firstPass;
        }
    }
}

TEST(QBCSVImportHelper, QuotedValuesArriveUnchangedAndMalformedLinesAreNamed)
{
    QTemporaryDir folder;
    // A doubled quote stands for one, and a comma or line break inside quotes belongs to the
    // value. The text therefore has four lines but only a header and two rows.
    const QString quoted = writeFile(folder.path(), QStringLiteral("q.csv"),
                                     "name,note\n\"O'Brien\",\"said \"\"hi\"\", then left\"\n\"multi\nline\",x\n");
    QBError error;
    auto data = QBCSVImportHelper::readCSV(quoted, ',', true, nullptr, &error);
    ASSERT_TRUE(data) << error.localizedDescription().toStdString();
    ASSERT_EQ(data->rows.size(), 2);
    EXPECT_EQ(text(data->rows.at(0).at(0)), QStringLiteral("O'Brien"));
    EXPECT_EQ(text(data->rows.at(0).at(1)), QStringLiteral("said \"hi\", then left"));
    EXPECT_EQ(text(data->rows.at(1).at(0)), QStringLiteral("multi\nline"));

    const QString broken = writeFile(folder.path(), QStringLiteral("broken.csv"), "a,b\n1,2\n3,x\"y\n5,6\n");
    EXPECT_FALSE(QBCSVImportHelper::readCSV(broken, ',', true, nullptr, &error));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("line 3"))) << error.localizedDescription().toStdString();

    // A file without any text is a failure with an error of its own, not a result with no rows.
    const QString empty = writeFile(folder.path(), QStringLiteral("empty.csv"), "");
    EXPECT_FALSE(QBCSVImportHelper::readCSV(empty, ',', true, nullptr, &error));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Unable to parse CSV file."));
    EXPECT_EQ(error.domain(), QStringLiteral("import"));
}

TEST(QBCSVImportHelper, EncodingsAreCopiedAsUTF8)
{
    QTemporaryDir folder;
    const QString sample = QStringLiteral("name;city\nZo\u00eb;M\u00fcnchen\n");
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QByteArray utf16Bytes = utf16.encode(sample);
    // Without a mark nothing in the bytes announces UTF-16, so this case passes an explicit choice
    // of encoding instead of relying on detection.
    const QByteArray utf16NoBom = QStringEncoder(QStringEncoder::Utf16BE).encode(sample);
    const struct {
        const char* name;
        QByteArray bytes;
        // The position in the list of encodings. As the cases show, 0 and -1 both mean detection,
        // 1 is ASCII, 2 is UTF-8 and 3 reads UTF-16.
        int index;
        bool readable;
    } cases[] = {
        {"detected UTF-8", sample.toUtf8(), 0, true},
        {"no selection is detection", sample.toUtf8(), -1, true},
        {"detected UTF-16 with a mark", utf16Bytes, 0, true},
        {"UTF-16 without a mark", utf16NoBom, 3, true},
        {"chosen UTF-8", sample.toUtf8(), 2, true},
        {"ASCII refuses other characters", sample.toUtf8(), 1, false},
        {"Latin-1 is not UTF-8", sample.toLatin1(), 2, false},
    };
    // In the Latin-1 case the accented e is the single byte EB followed by a semicolon. UTF-8
    // would need continuation bytes there, so the file is refused rather than read with a
    // replacement character.
    for (const auto& testCase : cases) {
        const QString path = writeFile(folder.path(), QString::fromLatin1(testCase.name), testCase.bytes);
        QString encoding;
        QString copy;
        QBError error;
        const bool ok = QBCSVImportHelper::prepareTempCSV(path, testCase.index, &encoding, &copy, &error);
        ASSERT_EQ(ok, testCase.readable) << testCase.name << " " << error.localizedDescription().toStdString();
        if (!ok) {
            EXPECT_FALSE(error.localizedDescription().isEmpty());
            continue;
        }
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // A byte-order mark is left out of the comparison, so this test does not settle whether a
        // copy may keep one.
        EXPECT_EQ(QString::fromUtf8(file.readAll()).remove(QChar(0xfeff)), sample) << testCase.name;
        file.close();
        // The separator is looked for in the copy, which works for the UTF-16 sources too because
        // the copy is UTF-8.
        EXPECT_EQ(QBCSVImportHelper::seperatorForOption(QStringLiteral("<Auto>"), copy), ';');
        // The caller has to remove the copy here, as no first reading takes it over.
        QFile::remove(copy);
    }
}

// UTF-8 files are checked and copied byte for byte; what the decoder would
// refuse is refused, also when a character straddles two read pieces.
TEST(QBCSVImportHelper, UTF8CopiesAreChecked)
{
    QTemporaryDir folder;
    // The letters fill the first mebibyte except for its last byte. The first byte of the euro
    // sign takes that place and its other two come after the boundary, so a check that looked at
    // each piece alone would refuse a valid file.
    const QByteArray straddling = QByteArray((1 << 20) - 1, 'a') + "\xE2\x82\xAC\n";
    const struct {
        const char* name;
        QByteArray bytes;
        bool readable;
    } cases[] = {
        {"euro sign across the piece boundary", straddling, true},
        {"four-byte character", "a,\xF0\x9F\x98\x80\n", true},
        {"overlong slash", "a,\xC0\xAF\n", false},
        {"encoded surrogate", "a,\xED\xA0\x80\n", false},
        {"past U+10FFFF", "a,\xF4\x90\x80\x80\n", false},
        {"lone continuation byte", "a,\x80\n", false},
        {"cut off at the end", "a,\xE2\x82", false},
    };
    // The refused sequences have the shape of UTF-8 but break its rules: C0 AF spends two bytes on
    // a character that fits in one, ED A0 80 would be U+D800, and F4 90 80 80 would be U+110000.
    // E2 82 ends before its third byte.
    for (const auto& testCase : cases) {
        const QString path = writeFile(folder.path(), QString::fromLatin1(testCase.name), testCase.bytes);
        QString copy;
        QBError error;
        const bool ok = QBCSVImportHelper::prepareTempCSV(path, 2, nullptr, &copy, &error);
        ASSERT_EQ(ok, testCase.readable) << testCase.name << " " << error.localizedDescription().toStdString();
        if (!ok)
            continue;
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Compared as bytes, not as decoded text, so a change that decoding would hide still fails
        // the test.
        EXPECT_EQ(file.readAll(), testCase.bytes) << testCase.name;
        file.close();
        QFile::remove(copy);
    }
    // A leading byte-order mark is dropped, as decoding did.
    QString copy;
    ASSERT_TRUE(QBCSVImportHelper::prepareTempCSV(
        writeFile(folder.path(), QStringLiteral("bom.csv"), "\xEF\xBB\xBFx,y\n"), 2, nullptr, &copy));
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("x,y\n"));
    file.close();
    QFile::remove(copy);
}

// Large files are parsed in pieces on several threads and give the rows
// one parse of the whole text gives, in order, whatever the cuts; a
// malformed line is named by its number in the whole file.
TEST(QBCSVImportHelper, LargeFilesParseAsOne)
{
    QTemporaryDir folder;
    QByteArray bytes = "id,note,city\r\n";
    const int rows = 120000;
    // A line that begins with a byte-order mark and runs across the end of
    // the first read: no piece may begin with it.
    int markedRow = 0;
    for (int row = 1; row <= rows; ++row) {
        // Fires once, at the first row that starts less than 100 bytes before the 2 MiB mark. An
        // ordinary row is far shorter than 100 bytes, so the start cannot jump past the mark, and
        // the 300 letters of the note carry the line across it.
        if (!markedRow && bytes.size() > (2 << 20) - 100) {
            markedRow = row;
            bytes += "\xEF\xBB\xBF" + QByteArray::number(row) + ',' + QByteArray(300, 'n') + ",Cork\n";
            continue;
        }
        bytes += QByteArray::number(row);
        // Every 997th row has a line break and doubled quotes inside a quoted field, so not every
        // line end in the text is the end of a row and a place to cut.
        if (row % 997 == 0)
            bytes += ",\"two\nlines, \"\"quoted\"\"\",";
        else if (row % 1001 == 0)
            bytes += ",\xEF\xBB\xBF" "marked,";
        else
            bytes += ",plain note for the row,";
        // Odd rows end in CR LF and even rows in LF alone, so both kinds of line end occur
        // throughout the file.
        bytes += row % 2 ? "Cork\r\n" : "\"Zo\xC3\xAB\"\n";
    }
    // Guards the test itself: a shorter text would not need enough pieces to show anything about
    // joining them.
    ASSERT_GT(bytes.size(), 4 << 20);
    QBError error;
    QList<double> shown;
    const auto data = QBCSVImportHelper::readCSV(writeFile(folder.path(), QStringLiteral("large.csv"), bytes), ',',
                                                 true, [&](double percent) { shown.append(percent); }, &error);
    ASSERT_TRUE(data) << error.localizedDescription().toStdString();
    EXPECT_EQ(data->columnNames, (QStringList{QStringLiteral("id"), QStringLiteral("note"), QStringLiteral("city")}));
    ASSERT_EQ(data->rows.size(), rows);
    // The same rows as one parser over the whole text.
    QBuffer whole;
    whole.setData(bytes);
    whole.open(QIODevice::ReadOnly);
    QBCSVParser parser(&whole);
    LineCollector expected;
    parser.setDelegate(&expected);
    parser.parse();
    // The collector also holds the header, at index 0. Row n is therefore at index n in its list
    // and at n - 1 in the data, which the loop below depends on.
    ASSERT_EQ(expected.lines.size(), rows + 1);
    for (int row = 1; row <= rows; ++row) {
        QStringList values;
        for (const QVariant& value : data->rows.at(row - 1))
            values.append(value.toString());
        ASSERT_EQ(values, expected.lines.at(row)) << row;
    }
    EXPECT_EQ(data->rows.at(997 - 1).at(1).toString(), QStringLiteral("two\nlines, \"quoted\""));
    // The mark at the start of that line does not become part of the id.
    EXPECT_EQ(data->rows.at(markedRow - 1).at(0).toString(), QString::number(markedRow));
    EXPECT_EQ(data->rows.at(2 - 1).at(2).toString(), QStringLiteral("Zo\u00eb"));
    ASSERT_FALSE(shown.isEmpty());
    // Progress has to finish at exactly 100 percent.
    EXPECT_DOUBLE_EQ(shown.last(), 100.0);

    // Malformed text fails as the parser fails on the whole text, on the
    // same line: a stray quote near the end, and a quoted field opened in the
    // middle, which swallows the line ends after it.
    QByteArray stray = bytes + "1,x\"y,z\n";
    // The text is cut back to just after a line end so that the bad line starts a line of its own.
    // The rest is taken from the size before the append, so no byte is lost or repeated.
    QByteArray open = bytes.first(3 << 20);
    open.truncate(open.lastIndexOf('\n') + 1);
    open += "9,\"never closed,x\n" + bytes.sliced(open.size());
    for (const QByteArray& broken : {stray, open}) {
        QBuffer whole;
        whole.setData(broken);
        whole.open(QIODevice::ReadOnly);
        QBCSVParser parser(&whole);
        FailureCatcher expected;
        parser.setDelegate(&expected);
        parser.parse();
        // The comparison means something only if the single parse fails too.
        ASSERT_FALSE(expected.error.isNull());
        EXPECT_FALSE(QBCSVImportHelper::readCSV(writeFile(folder.path(), QStringLiteral("broken.csv"), broken), ',',
                                                true, nullptr, &error));
        EXPECT_EQ(error.localizedDescription(), expected.error.localizedDescription());
        EXPECT_EQ(error.userInfo().value(QBCSVParserErrorLineKey), expected.error.userInfo().value(QBCSVParserErrorLineKey));
    }
    // The bad line is the last one and ends in a line feed, so the number of line feeds equals its
    // line number: in a text of three lines it would be 3. Line breaks inside quoted values count
    // as well.
    ASSERT_FALSE(QBCSVImportHelper::readCSV(writeFile(folder.path(), QStringLiteral("stray.csv"), stray), ',', true,
                                            nullptr, &error));
    EXPECT_EQ(error.localizedDescription(),
              QStringLiteral("The CSV text has a stray double quote on line %1.").arg(stray.count('\n')));
}

// A value as the import sees it after NULL processing.
QString processedText(const QVariant& value)
{
    if (isQBNull(value))
        return QStringLiteral("<null>");
    if (isQBNullPlaceholder(value))
        return QStringLiteral("<placeholder ") + value.value<QBNullPlaceholder>().originalString() + u'>';
    return value.toString();
}

// The first reading keeps the first rows only, but finds what every row
// holds; the second reads every row again as one reading of the whole file
// would have made them, and the copy goes with it.
TEST(QBCSVImportHelper, TwoReadingsHoldOnlyTheFirstRows)
{
    QTemporaryDir folder;
    QByteArray bytes = "id,amount,note,n\n";
    const int rows = 60000;
    // Single rows are made special far into the file. Row 40000 holds a number above
    // 9223372036854775807, the largest signed 64-bit integer, row 44999 has a fifth value, and row
    // 50000 has the text NULL.
    for (int row = 0; row < rows; ++row) {
        bytes += QByteArray::number(row) + ',';
        bytes += row == 40000 ? "12345678901234567890" : QByteArray::number(row % 977);
        bytes += row == 50000 ? ",NULL," : ",a longer note text for this row,";
        bytes += row % 3 ? "" : "7";
        bytes += row == 44999 ? ",extra\n" : "\n";
    }
    ASSERT_GT(bytes.size(), 2 << 20);
    const QString copy = writeFile(folder.path(), QStringLiteral("copy.csv"), bytes);
    QBError error;
    std::optional<QBImportSourceData> data =
        QBCSVImportHelper::readCSVFirstPass(copy, ',', true, false, true, nullptr, &error);
    ASSERT_TRUE(data) << error.localizedDescription().toStdString();
    EXPECT_EQ(data->columnNames,
              (QStringList{QStringLiteral("id"), QStringLiteral("amount"), QStringLiteral("note"), QStringLiteral("n")}));
    // The count covers the whole file, while the rows kept are only the sample.
    EXPECT_EQ(data->rowCount, rows);
    EXPECT_EQ(data->rows.size(), QBCSVDataTypeDetector::maximumExaminedRows);
    // The warning counts data rows from 0, as the loop above does, and it comes from a row the
    // sample no longer holds.
    EXPECT_EQ(data->warnings, QSet<QString>{QStringLiteral("Row 44999 contains more columns (5) than the CSV header (4).")});
    // Rows past the examined ones narrow the types: a number no integer
    // column keeps makes its column text, a NULL text makes its column nullable.
    ASSERT_EQ(data->types.size(), 4);
    EXPECT_EQ(data->types.at(0).dataType(), QBCSVDataTypeDetectorResult::Numeric);
    EXPECT_FALSE(data->types.at(0).allowsNulls());
    EXPECT_EQ(data->types.at(1).dataType(), QBCSVDataTypeDetectorResult::Text);
    EXPECT_TRUE(data->types.at(2).allowsNulls());
    // Two of three rows are empty in this column, yet it does not allow nulls, because empty text
    // is not treated as NULL in this reading.
    EXPECT_FALSE(data->types.at(3).allowsNulls());

    const std::optional<QBImportSourceData> whole = QBCSVImportHelper::readCSV(copy, ',', true, nullptr, &error);
    ASSERT_TRUE(whole);
    // The expected rows come from reading everything at once and then processing NULLs, so the
    // batches must match both steps together.
    const QList<QVariantList> expected = QBDatabaseImportHelper::processNullsInCSV(whole->rows, false, 4, nullptr, {});
    QList<QVariantList> streamed;
    qsizetype batches = 0;
    ASSERT_TRUE(data->rowStream->readBatches(
        [&](QList<QVariantList>&& batch, double) {
            ++batches;
            streamed.append(batch);
            return true;
        },
        &error));
    // With a single batch the test would not show that rows stay in order from one batch to the
    // next.
    EXPECT_GT(batches, 1);
    ASSERT_EQ(streamed.size(), rows);
    for (int row = 0; row < rows; ++row) {
        // This holds for row 44999 too: its fifth value is dropped, not passed on.
        ASSERT_EQ(streamed.at(row).size(), 4) << row;
        for (int column = 0; column < 4; ++column)
            ASSERT_EQ(processedText(streamed.at(row).at(column)), processedText(expected.at(row).at(column))) << row;
    }
    EXPECT_EQ(processedText(streamed.at(50000).at(2)), QStringLiteral("<placeholder NULL>"));
    EXPECT_EQ(streamed.at(40000).at(1).toString(), QStringLiteral("12345678901234567890"));

    // Stopping the second reading is no failure.
    EXPECT_TRUE(data->rowStream->readBatches([](QList<QVariantList>&&, double) { return false; }, &error));
    // The copy belongs to the result of the first reading and is deleted with it. That result must
    // therefore outlive any use of the file.
    data.reset();
    EXPECT_FALSE(QFile::exists(copy));
}

TEST(QBCSVImportHelper, JSONArraysOfObjects)
{
    QTemporaryDir folder;
    QBError error;
    // A lone object is taken as an array of one, giving one row.
    auto data = QBCSVImportHelper::readJSON(writeFile(folder.path(), QStringLiteral("one.json"), R"({"a": 1})"), &error);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->columnNames, QStringList{QStringLiteral("a")});
    ASSERT_EQ(data->rows.size(), 1);
    EXPECT_EQ(data->rows.first().first().toInt(), 1);

    // Keys that differ only in case share a column, named as first written, so A and a are one.
    // The 5 and the null are not objects and give no row, a key missing from an object gives NULL,
    // and a nested array is kept as indented JSON text.
    data = QBCSVImportHelper::readJSON(
        writeFile(folder.path(), QStringLiteral("two.json"), R"([{"A": 1}, {"a": 2, "b": [1, 2]}, 5, null])"), &error);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->columnNames, (QStringList{QStringLiteral("A"), QStringLiteral("b")}));
    ASSERT_EQ(data->rows.size(), 2);
    EXPECT_EQ(data->rows.at(0).at(0).toInt(), 1);
    EXPECT_TRUE(isQBNull(data->rows.at(0).at(1)));
    EXPECT_EQ(data->rows.at(1).at(0).toInt(), 2);
    EXPECT_EQ(text(data->rows.at(1).at(1)), QStringLiteral("[\n    1,\n    2\n]\n"));

    EXPECT_FALSE(QBCSVImportHelper::readJSON(writeFile(folder.path(), QStringLiteral("bad.json"), "[{\"a\": }]"), &error));
    EXPECT_TRUE(error.localizedDescription().startsWith(QStringLiteral("The JSON text is not valid")));
}

TEST(QBCSVImportHelper, XMLRecordsAreTheRootsChildrenWithAttributes)
{
    QTemporaryDir folder;
    QBError error;
    // Only attributes of the root's child elements give values; the comment, the loose text and
    // the nested name element do not. ID falls into the id column, and note, first seen in the
    // third record, still becomes a column for the earlier ones, with NULL in them.
    const QString path = writeFile(folder.path(), QStringLiteral("r.xml"),
                                   "<?xml version=\"1.0\"?>\n<rows><!-- c -->text<row id=\"1\" name=\"O'Brien &amp; Co\"/>"
                                   "<row ID=\"2\"><name>ignored</name></row><row note=\"late\"/></rows>");
    auto data = QBCSVImportHelper::readXML(path, nullptr, &error);
    ASSERT_TRUE(data) << error.localizedDescription().toStdString();
    EXPECT_EQ(data->columnNames, (QStringList{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("note")}));
    ASSERT_EQ(data->rows.size(), 3);
    EXPECT_EQ(text(data->rows.at(0).at(1)), QStringLiteral("O'Brien & Co"));
    EXPECT_TRUE(isQBNull(data->rows.at(0).at(2)));
    EXPECT_EQ(text(data->rows.at(1).at(0)), QStringLiteral("2"));
    EXPECT_TRUE(isQBNull(data->rows.at(1).at(1)));
    EXPECT_EQ(text(data->rows.at(2).at(2)), QStringLiteral("late"));

    // Cleared first, since the checks below expect the calls to leave it null. A file without any
    // XML gives no result and also no error, so a caller cannot rely on an error text being there.
    error = QBError();
    EXPECT_FALSE(QBCSVImportHelper::readXML(writeFile(folder.path(), QStringLiteral("empty.xml"), ""), nullptr, &error));
    EXPECT_TRUE(error.isNull());
    EXPECT_FALSE(QBCSVImportHelper::readXML(writeFile(folder.path(), QStringLiteral("text.xml"), "no XML at all"), nullptr, &error));
    EXPECT_TRUE(error.isNull());
}

// Values take the document's own entities; a reference to a file stays as
// written, the file unread. Malformed text is repaired, as the recovering
// parser does: a bare attribute and a stray "&" are dropped, an element left
// open is closed by its parent's end, and a root left open ends with the file.
TEST(QBCSVImportHelper, XMLValuesAreDecodedAndMalformedTextRepaired)
{
    QTemporaryDir folder;
    // In the first case the entity's own value contains an escaped ampersand, which is decoded as
    // well, so the reference ends up as "Co & Sons". In the stray ampersand case only that
    // character goes, which leaves two spaces between x and y.
    const struct {
        const char* name;
        QByteArray bytes;
        QList<QStringList> rows;
    } cases[] = {
        {"the document's own entities", "<!DOCTYPE rows [<!ENTITY co \"Co &amp; Sons\">]><rows><row a=\"&co; &lt;1&gt; &#233;\"/></rows>",
         {{"Co & Sons <1> \u00e9"}}},
        {"no external entity", "<!DOCTYPE rows [<!ENTITY f SYSTEM \"/etc/hostname\">]><rows><row a=\"[&f;]\"/></rows>", {{"[&f;]"}}},
        {"bare attribute", "<rows>\n<row a=\"1\"/>\n<row a=\"2\" b/>\n</rows>", {{"1"}, {"2"}}},
        {"stray ampersand", "<rows><row a=\"x & y\"/><row a=\"z\"/></rows>", {{"x  y"}, {"z"}}},
        {"element left open", "<rows><row a=\"1\"/><row a=\"2\"></rows>", {{"1"}, {"2"}}},
        {"root left open", "<rows><row a=\"1\"/><row a=\"2\"/>", {{"1"}, {"2"}}},
    };
    int index = 0;
    for (const auto& file : cases) {
        SCOPED_TRACE(file.name);
        QBError error;
        const auto data =
            QBCSVImportHelper::readXML(writeFile(folder.path(), QStringLiteral("bad%1.xml").arg(index++), file.bytes), nullptr, &error);
        ASSERT_TRUE(data) << error.localizedDescription().toStdString();
        EXPECT_EQ(data->columnNames, QStringList{QStringLiteral("a")});
        QList<QStringList> rows;
        // Taking the value with a default turns a row without values into an empty text, so it
        // shows up as a mismatch and not as an access out of range.
        for (const QVariantList& row : data->rows)
            rows.append({text(row.value(0))});
        EXPECT_EQ(rows, file.rows);
    }
}

// Up to 512 characters are shown. With 513 letters the alert gets the first 512 and a note that
// the text was trimmed, while the other string receives all 513.
TEST(QBCSVImportHelper, WarningsAreCutForTheAlert)
{
    QString full;
    EXPECT_EQ(QBCSVImportHelper::warningsText({QStringLiteral("one")}, &full), QStringLiteral("one"));
    const QString long513(513, QLatin1Char('w'));
    const QString shown = QBCSVImportHelper::warningsText({long513}, &full);
    EXPECT_EQ(full, long513);
    EXPECT_EQ(shown, QString(512, QLatin1Char('w')) + QStringLiteral("...\r\n(Trimmed - 'View warnings' for full warnings)."));
}

TEST(ImportPanelCSVViewController, StartsFreshAndTakesOneTypedCharacter)
{
    // The first round changes every setting, so the second shows that a new panel starts from the
    // defaults and not from what the last one was left at.
    for (int round = 0; round < 2; ++round) {
        ImportPanelCSVViewController options;
        EXPECT_EQ(options.encodingIndex(), 0);
        EXPECT_EQ(options.seperatorText(), QStringLiteral("<Auto>"));
        EXPECT_TRUE(options.firstRowContainsColumnNames());
        EXPECT_FALSE(options.treatEmptyStringsAsNull());
        EXPECT_TRUE(options.treatNullTextsAsNull());
        QLineEdit* edit = options.csvSeperatorComboBox()->lineEdit();
        edit->clear();
        // Typing is limited to one character, so the x is refused. An entry picked from the list
        // is not cut and keeps its full word, as the check on Semicolon shows.
        QTest::keyClicks(edit, QStringLiteral(";x"));
        EXPECT_EQ(options.seperatorText(), QStringLiteral(";"));
        options.csvSeperatorComboBox()->setCurrentIndex(options.csvSeperatorComboBox()->findText(QStringLiteral("Semicolon")));
        EXPECT_EQ(options.seperatorText(), QStringLiteral("Semicolon"));
        // A text that matches no entry gives -1, which prepareTempCSV takes as a request to detect
        // the encoding.
        options.exportCSVEncodingComboBox()->setEditText(QStringLiteral("EBCDIC"));
        EXPECT_EQ(options.encodingIndex(), -1);
        options.csvFirstRowContainsColumnNames()->setChecked(false);
        options.treatEmptyStringsAsNullButton()->setChecked(true);
        EXPECT_TRUE(options.treatEmptyStringsAsNull());
        options.treatNullTextsAsNullButton()->setChecked(false);
        EXPECT_FALSE(options.treatNullTextsAsNull());
    }
}

// A field of megabytes, with separators, doubled quotes and line breaks in
// it, reads whole in both readings, and the first reading takes it for text
// of its length.
TEST(QBCSVImportHelper, AFieldOfMegabytesReadsWholeAndIsText)
{
    QTemporaryDir dir;
    QByteArray field;
    const QByteArray stretch = QByteArray(4000, 'x') + ",\"\r\n\n7";
    // Each stretch is 4006 bytes, so the loop stops after 3142 of them, at 12586852 bytes. The
    // field is plain ASCII, which makes its size in bytes equal to its length in characters.
    while (field.size() < (12 << 20))
        field += stretch;
    QByteArray quoted = field;
    // Quotes are doubled only in the copy written to the file; the field itself stays as the value
    // that both readings should return.
    quoted.replace("\"", "\"\"");
    const QString path = writeFile(dir.path(), QStringLiteral("long.csv"), "note,n\n\"" + quoted + "\",1\n");
    QString copy;
    QBError error;
    ASSERT_TRUE(QBCSVImportHelper::prepareTempCSV(path, 0, nullptr, &copy, &error)) << error.localizedDescription().toStdString();
    const auto first = QBCSVImportHelper::readCSVFirstPass(copy, ',', true, false, true, nullptr, &error);
    ASSERT_TRUE(first) << error.localizedDescription().toStdString();
    ASSERT_EQ(first->types.size(), 2);
    EXPECT_EQ(first->types.at(0).dataType(), QBCSVDataTypeDetectorResult::Text);
    // The length is that of the value, with each doubled quote counted once, and not of its longer
    // form in the file.
    EXPECT_EQ(first->types.at(0).maxLength(), quint64(field.size()));
    EXPECT_EQ(first->types.at(1).dataType(), QBCSVDataTypeDetectorResult::Numeric);
    // The copy is still there only because the first reading's result is alive; destroying that
    // result would delete the file.
    const auto all = QBCSVImportHelper::readCSV(copy, ',', true, nullptr, &error);
    ASSERT_TRUE(all) << error.localizedDescription().toStdString();
    ASSERT_EQ(all->rows.size(), 1);
    ASSERT_EQ(all->rows.first().size(), 2);
    // Compared as a plain truth value, so a mismatch does not print megabytes of text.
    EXPECT_TRUE(text(all->rows.first().at(0)) == QString::fromLatin1(field));
    EXPECT_EQ(text(all->rows.first().at(1)), QStringLiteral("1"));
}
