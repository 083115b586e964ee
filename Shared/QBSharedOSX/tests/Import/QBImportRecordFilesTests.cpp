/*
 * Checks that JSON and XML record files read in two passes end as a single reading that holds the
 * file whole. The first pass gives column names, a row count, detected types and the first rows;
 * the row stream it leaves behind then delivers the rows in batches. Several tests hand a
 * temporary file to one comparing helper, which takes the whole reading as its reference. The
 * others pin exact values, exported files read back, and what the stream does when its file
 * changes between the passes. Values are compared as texts that carry their type name.
 */
#include "Import/ImportTestSupport.h"

#include <QBSharedOSX/Import/QBCSVImportHelper.h>
#include <QBSharedOSX/Import/QBImportRecordFiles.h>

#include <MorrowCore/Export/JSONExporter.h>
#include <MorrowCore/Export/XMLExporter.h>
#include <MorrowCore/Grid/QBNullPlaceholder.h>
#include <MorrowCore/Import/QBCSVDataTypeDetector.h>
#include <MorrowCore/Import/QBDatabaseImportHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

using ImportTest::writeFile;

namespace {

// A value with its kind, as the import sees it after NULL processing.
QString recordValueText(const QVariant& value)
{
    // Both null kinds are tested before the general case, because each needs a spelling that
    // cannot pass for a text: a NULL gives <null>, while the text "<null>" gives QString:<null>.
    if (isQBNull(value))
        return QStringLiteral("<null>");
    if (isQBNullPlaceholder(value))
        return QStringLiteral("<placeholder ") + value.value<QBNullPlaceholder>().originalString() + u'>';
    // The type name goes in front so that equal digits of different types differ: the text -0
    // gives QString:-0 and the decimal gives QBDecimal:-0.
    return QString::fromLatin1(value.typeName()) + u':' + value.toString();
}

// Puts everything compared about a detected type into one line, so a mismatch prints all five
// properties of both sides at once.
QString typeText(const QBCSVDataTypeDetectorResult& type)
{
    return QStringLiteral("%1 decimal=%2 nulls=%3 length=%4 max=%5")
        .arg(int(type.dataType()))
        .arg(type.isDecimal())
        .arg(type.allowsNulls())
        .arg(type.maxLength())
        .arg(type.maxNumericValue());
}

using OnePass = std::function<std::optional<QBImportSourceData>(const QString&, QBError*)>;
using FirstPass = std::function<std::optional<QBImportSourceData>(const QString&, QBError*)>;

// The two readings of a file must end as the one reading that holds it
// whole: the same failure, or the same names, the same rows (NULL texts
// processed) in batches, the same first rows and the types the mapping
// window would have detected over all rows.
void expectSameAsOnePass(const QString& path, const OnePass& onePass, const FirstPass& firstPass,
                         qsizetype* batches = nullptr)
{
    QBError wholeError;
    const std::optional<QBImportSourceData> whole = onePass(path, &wholeError);
    QBError streamError;
    std::optional<QBImportSourceData> streamed = firstPass(path, &streamError);
    // A failing ASSERT leaves only this helper, not the test that called it, so a loop over cases
    // goes on to the next one.
    ASSERT_EQ(bool(whole), bool(streamed)) << streamError.localizedDescription().toStdString();
    EXPECT_EQ(wholeError.localizedDescription(), streamError.localizedDescription());
    // A file that both readings refuse is finished here, with its message already compared. Below
    // this point both optionals hold data.
    if (!whole)
        return;
    EXPECT_EQ(streamed->columnNames, whole->columnNames);
    // The whole reading sets the width that every row is held to, so a record without some key
    // must still come with a value in that column.
    const qsizetype width = whole->columnNames.size();
    // Only a JSON null (an absent XML attribute) is NULL: texts stay texts.
    const QList<QVariantList> expected = QBDatabaseImportHelper::processNullsInCSV(whole->rows, false, quint64(width),
                                                                                   nullptr, {}, false);
    EXPECT_EQ(streamed->rowCount, expected.size());
    // The first pass keeps at most maximumExaminedRows rows while rowCount covers them all: a
    // short file has every row here, a long one only its beginning.
    ASSERT_EQ(streamed->rows.size(), std::min(expected.size(), QBCSVDataTypeDetector::maximumExaminedRows));

    QList<QVariantList> rows;
    qsizetype count = 0;
    ASSERT_TRUE(streamed->rowStream);
    // The second pass hands over one batch a call, and returning true asks for the next. The
    // batches are joined in the order they come, so a lost, repeated or swapped row shows up
    // against expected.
    ASSERT_TRUE(streamed->rowStream->readBatches(
        [&](QList<QVariantList>&& batch, double) {
            ++count;
            rows.append(batch);
            return true;
        },
        &streamError))
        << streamError.localizedDescription().toStdString();
    // Written only once the stream has succeeded: a file that fails, or an earlier failed ASSERT,
    // leaves the caller's number as it was.
    if (batches)
        *batches = count;
    // The count and then each width are asserted before the at() calls that depend on them, since
    // at() must not be given an index past the end.
    ASSERT_EQ(rows.size(), expected.size());
    for (qsizetype row = 0; row < rows.size(); ++row) {
        ASSERT_EQ(rows.at(row).size(), width) << row;
        for (qsizetype column = 0; column < width; ++column) {
            // ASSERT and not EXPECT, because one shifted row in a file of 45000 could otherwise
            // report a failure for nearly every cell after it.
            ASSERT_EQ(recordValueText(rows.at(row).at(column)), recordValueText(expected.at(row).at(column)))
                << "row " << row << " column " << column;
            // The rows kept by the first pass are held to the same expected rows, so a row has the
            // same values whether it comes from there or from the stream.
            if (row < streamed->rows.size()) {
                ASSERT_EQ(recordValueText(streamed->rows.at(row).at(column)), recordValueText(expected.at(row).at(column)))
                    << "first row " << row;
            }
        }
    }

    // What the mapping window detects from rows held whole.
    QBCSVDataTypeDetector detector(false);
    // Must agree with processNullsInCSV above, where texts stay texts; otherwise the reference
    // types would be worked out under another rule than the rows.
    detector.setTreatNullTextAsNull(false);
    // An absent detection becomes an empty list, and the size check below then demands that the
    // first pass found no types either.
    QList<QBCSVDataTypeDetectorResult> types =
        detector.typesForDataRows(expected).value_or(QList<QBCSVDataTypeDetectorResult>());
    // Confirms the types over all rows, in place. In the generated files a number column meets the
    // text n/a at row 9000, and the first pass has to arrive at the same type in the end.
    detector.confirmWithAllRows(expected, types);
    ASSERT_EQ(streamed->types.size(), types.size());
    for (qsizetype column = 0; column < types.size(); ++column)
        EXPECT_EQ(typeText(streamed->types.at(column)), typeText(types.at(column))) << "column " << column;
}

// This and the three functions after it share one signature, so a test can pass them as a OnePass
// or FirstPass, or loop over them.
std::optional<QBImportSourceData> wholeJSON(const QString& path, QBError* error)
{
    return QBCSVImportHelper::readJSON(path, error);
}
std::optional<QBImportSourceData> streamedJSON(const QString& path, QBError* error)
{
    return QBCSVImportHelper::readJSONFirstPass(path, nullptr, error);
}
std::optional<QBImportSourceData> wholeXML(const QString& path, QBError* error)
{
    return QBCSVImportHelper::readXML(path, nullptr, error);
}
std::optional<QBImportSourceData> streamedXML(const QString& path, QBError* error)
{
    return QBCSVImportHelper::readXMLFirstPass(path, nullptr, error);
}

// Records enough for several batches and a text past the first rows: a key
// first met late, a number column turned text, a NULL text late.
QByteArray manyJSONRecords(int count, const QByteArray& broken = QByteArray())
{
    QByteArray bytes = "[\n";
    for (int row = 0; row < count; ++row) {
        if (row > 0)
            bytes += ",\n";
        // The broken text takes the place of record count - 10: with 30000 records that is row
        // 29990, well behind the first megabyte. It follows the usual comma, so the text around it
        // stays well formed. An empty one leaves all records whole.
        if (!broken.isEmpty() && row == count - 10) {
            bytes += broken;
            continue;
        }
        // Row 978 gives amount 1.25 (978 % 977 = 1), so the column is numeric up to the n/a at row
        // 9000. A caller needs more than 11000 records to get every late change into the file.
        bytes += "{\"id\": " + QByteArray::number(row) + ", \"amount\": "
                 + (row == 9000 ? QByteArray("\"n/a\"") : QByteArray::number(row % 977) + ".25")
                 + ", \"note\": " + (row == 8000 ? QByteArray("\"NULL\"") : QByteArray("\"row note\""));
        // This key first appears after 11000 records without it, and those earlier rows have to
        // show NULL in its column. Its value is an object, so it also arrives as laid-out text.
        if (row >= 11000)
            bytes += ", \"Late\": {\"k\": " + QByteArray::number(row) + "}";
        bytes += '}';
    }
    return bytes + "\n]\n";
}

QByteArray manyXMLRecords(int count)
{
    QByteArray bytes = "<?xml version=\"1.0\"?>\n<rows>\n";
    for (int row = 0; row < count; ++row) {
        bytes += "<row id=\"" + QByteArray::number(row) + "\" amount=\""
                 + (row == 9000 ? QByteArray("n/a") : QByteArray::number(row % 977)) + "\"";
        // The entity has to be decoded on the way in: row 11000 reads as x&11000.
        if (row >= 11000)
            bytes += " late=\"x&amp;" + QByteArray::number(row) + "\"";
        // Odd rows close at once, even rows hold a child element and text. Both must give the same
        // columns, since only the attributes are values.
        bytes += row % 2 ? "/>\n" : "><child v=\"ignored\"/>text</row>\n";
    }
    return bytes + "</rows>\n";
}

} // namespace

// Runs each text through both readings. No expected result is written down, because the whole
// reading supplies it: a case proves that the two agree, not that the outcome is right. Exact
// values are pinned by the tests that follow.
TEST(QBImportRecordFiles, JSONReadTwiceEndsAsReadWhole)
{
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"one object", R"({"a": 1})"},
        {"objects, other elements passed over",
         R"([{"A": 1}, {"a": 2, "b": [1, 2]}, 5, null, "text", [3, {"x": 1}], true, -0.5e3])"},
        {"nested values and missing keys",
         R"([{"id": 1, "o": {"z": 1, "y": [true, null]}}, {"id": 2}, {"name": "x", "id": 3.5, "o": {}}])"},
        {"keys repeated and differing in case", R"([{"k": 1, "k": 2, "K": 3}, {"K": 4}])"},
        {"byte-order mark, spaces, escapes and NULL texts",
         "\xEF\xBB\xBF \r\n\t[ {\"t\": \"NULL\", \"u\": \"\\u00e9\\\" ]}\", \"e\": \"\"} , {\"t\": \"<null>\"}\n]\n "},
        {"numbers of every kind", R"([{"n": 1}, {"n": 12345678901234567890}, {"n": 1.0}, {"n": -3}, {"n": 2e2}])"},
        {"empty array", "[]"},
        {"object without keys", "[{}]"},
        {"many records", manyJSONRecords(12000)},
        // Broken texts fail as the whole reading did, at the same character.
        {"missing value", R"([{"a": }])"},
        {"missing comma", R"([{"a": 1} {"b": 2}])"},
        {"trailing comma", R"([{"a": 1},])"},
        {"comma first", R"([,{"a": 1}])"},
        {"unterminated array", R"([{"a": 1})"},
        {"unterminated array after a comma", R"([{"a": 1}, )"},
        {"unterminated object", R"([{"a": 1)"},
        {"unterminated string", R"([{"a": "b}])"},
        {"bracket mismatch", R"([{"a": [1}])"},
        {"garbage after the text", R"({"a": 1} x)"},
        {"garbage after the array", R"([{"a": 1}] [])"},
        {"bare word element", R"([{"a": 1}, nope])"},
        {"empty file", ""},
        {"only spaces", "  \n"},
        {"top-level number", "5"},
        {"top-level string", R"("a")"},
        {"broken past the first megabyte", manyJSONRecords(30000, R"({"id": 1, "amount": })")},
    };
    QTemporaryDir folder;
    int index = 0;
    for (const auto& file : cases) {
        SCOPED_TRACE(file.name);
        // The number in the name gives each case a file of its own.
        const QString path = writeFile(folder.path(), QStringLiteral("case%1.json").arg(index++), file.bytes);
        expectSameAsOnePass(path, wholeJSON, streamedJSON);
    }
}

// JSON and XML have a null of their own: only a JSON null, or an XML
// attribute that is absent, is NULL; the texts "NULL" and "null" are texts.
TEST(QBImportRecordFiles, OnlyTheFormatsOwnNullIsNull)
{
    QTemporaryDir folder;
    // Both files hold the same four values row by row: NULL, null, no value, <NULL>. The JSON
    // spells the missing one as null, the XML leaves the attribute out, and one expected string
    // serves both.
    const struct {
        const char* name;
        QByteArray bytes;
        OnePass read;
    } cases[] = {
        {"records.json", R"([{"a": "NULL", "b": "null"}, {"a": null, "b": "<NULL>"}])", streamedJSON},
        {"records.xml", R"(<rows><r a="NULL" b="null"/><r b="&lt;NULL&gt;"/></rows>)", streamedXML},
    };
    for (const auto& file : cases) {
        SCOPED_TRACE(file.name);
        QBError error;
        const std::optional<QBImportSourceData> data =
            file.read(writeFile(folder.path(), QString::fromLatin1(file.name), file.bytes), &error);
        ASSERT_TRUE(data) << error.localizedDescription().toStdString();
        ASSERT_EQ(data->rows.size(), 2);
        QStringList values;
        for (const QVariantList& row : data->rows)
            for (const QVariant& value : row)
                values.append(recordValueText(value));
        EXPECT_EQ(values.join(u' ').toStdString(), "QString:NULL QString:null <null> QString:<NULL>");
        ASSERT_EQ(data->types.size(), 2);
        // Column a holds the one real NULL, in its second row. Column b has the texts null and
        // <NULL>, which must not make it nullable.
        EXPECT_TRUE(data->types.at(0).allowsNulls());
        EXPECT_FALSE(data->types.at(1).allowsNulls()) << "a text counted as a NULL";
    }
}

// A number keeps the text the file wrote: Qt's reader alone would give -0
// as the integer 0, 1.50 as 1.5 and 25 digits as a double's 17. A number a
// double holds whole (1e-300, -12) stays the double or integer it is.
TEST(QBImportRecordFiles, JSONNumbersKeepTheirDigitsAndScale)
{
    QTemporaryDir folder;
    // b is 2^53 + 1, which a double would round but a 64-bit integer holds; h is beyond the 64-bit
    // range and so becomes a decimal; x is a text that only looks like a number. Two keys are
    // written with escapes, and their columns must carry the decoded names kA and q".
    const QString path = writeFile(folder.path(), QStringLiteral("numbers.json"),
                                   R"([{"z": -0, "s": 1.50, "w": 123456789012345678901234.5, "b": 9007199254740993,)"
                                   R"( "t": 1e-300, "k\u0041": 2.50, "q\"": -0.0, "x": "-0", "n": [1.50],)"
                                   R"( "h": 92233720368547758070, "i": -12}])");
    // Both readings must give the same string, in which the columns come sorted by name and not in
    // the file's order.
    for (const auto& read : {wholeJSON, streamedJSON}) {
        QBError error;
        const std::optional<QBImportSourceData> data = read(path, &error);
        ASSERT_TRUE(data) << error.localizedDescription().toStdString();
        ASSERT_EQ(data->rows.size(), 1);
        QStringList values;
        for (qsizetype column = 0; column < data->columnNames.size(); ++column) {
            const QVariant& value = data->rows.first().at(column);
            // The array in n is a text over several lines; simplified() folds its breaks and
            // indents into single spaces, which gives [ 1.50 ].
            values.append(data->columnNames.at(column) + u'=' + (value.metaType().id() == QMetaType::QString
                                                                     ? QStringLiteral("QString:") + value.toString().simplified()
                                                                     : recordValueText(value)));
        }
        EXPECT_EQ(values.join(u' ').toStdString(),
                  "b=qlonglong:9007199254740993 h=QBDecimal:92233720368547758070 i=qlonglong:-12 kA=QBDecimal:2.50 "
                  "n=QString:[ 1.50 ] q\"=QBDecimal:-0.0 s=QBDecimal:1.50 t=double:1e-300 "
                  "w=QBDecimal:123456789012345678901234.5 x=QString:-0 z=QBDecimal:-0");
    }
}

// An array or an object is its text laid out as Qt's indented writer lays
// it out, but its numbers as the file wrote them (Qt's writer would spell
// each as a double: 1.5, 1.2345678901234568e+22) and its members in the
// file's order.
TEST(QBImportRecordFiles, NestedJSONKeepsItsNumbersAndLayout)
{
    QTemporaryDir folder;
    // Layouts as Qt writes them, where the numbers are doubles' own.
    const QByteArray plain = R"([[], {}, [1, [2, {"a": null, "b": true}], "x\/y\u00e9\t", {"k\"": ""}], {"q": {"r": []}}])";
    // The same bytes serve as the value in the file and as input to Qt's own writer below, so the
    // expected layout need not be spelled by hand.
    const QString path = writeFile(folder.path(), QStringLiteral("nested.json"),
                                   R"([{"plain": )" + plain + R"(, "exact": {"price": 1.50, "id": 12345678901234567890123, "z": -0}}])");
    for (const auto& read : {wholeJSON, streamedJSON}) {
        QBError error;
        const std::optional<QBImportSourceData> data = read(path, &error);
        ASSERT_TRUE(data) << error.localizedDescription().toStdString();
        ASSERT_EQ(data->rows.size(), 1);
        const QVariantList& row = data->rows.first();
        // The numbers in it, 1 and 2, leave Qt's writer as they went in, so the two texts can be
        // compared whole. Columns are looked up by name because their order is not the file's.
        EXPECT_EQ(row.at(data->columnNames.indexOf(QStringLiteral("plain"))).toString().toStdString(),
                  QJsonDocument::fromJson(plain).toJson(QJsonDocument::Indented).toStdString());
        // Sorted by name, id would come before price; 1.50 and the 23 digits would change if they
        // passed through a double. The four-space indent and the closing line break are part of
        // the value.
        EXPECT_EQ(row.at(data->columnNames.indexOf(QStringLiteral("exact"))).toString().toStdString(),
                  "{\n    \"price\": 1.50,\n    \"id\": 12345678901234567890123,\n    \"z\": -0\n}\n");
    }
}

// The program's own XML and JSON exports read back as they were written:
// NULL (an absent attribute, a JSON null) apart from the empty text and the
// text "NULL", and every character of a text, breaks and tabs included.
TEST(QBImportRecordFiles, TheExportsReadBackAsTheyWereWritten)
{
    QTemporaryDir folder;
    const QStringList headers{QStringLiteral("id"), QStringLiteral("a"), QStringLiteral("b")};
    // Row 3 holds a tab, two kinds of line break, markup characters, outer spaces and a character
    // beyond the 16-bit range. In an XML attribute, unescaped breaks and tabs would be normalised
    // to spaces.
    const QList<QVariantList> written{
        {1, QString(), QBNull()},
        {2, QStringLiteral("NULL"), QStringLiteral("null")},
        {3, QStringLiteral("line\nbreak\ttab\r"), QStringLiteral("  <&>\"' Zoë 😀  ")},
        {4, QBNull(), QStringLiteral("")},
    };
    QVariantList rows;
    for (const QVariantList& row : written)
        rows.append(QVariant(row));
    const struct {
        const char* name;
        // The writers capture rows and headers by reference, so both must outlive this table.
        std::function<bool(const QString&, QBError*)> write;
        OnePass read;
    } formats[] = {
        {"rows.xml",
         [&](const QString& path, QBError* error) {
             return XMLExporter().exportData(rows, QVariantList(headers.cbegin(), headers.cend()), QUrl::fromLocalFile(path),
                                             nullptr, error);
         },
         streamedXML},
        {"rows.json",
         [&](const QString& path, QBError* error) {
             return JSONExporter().exportData(rows, QVariantList(headers.cbegin(), headers.cend()), QUrl::fromLocalFile(path),
                                              nullptr, error);
         },
         streamedJSON},
    };
    for (const auto& format : formats) {
        SCOPED_TRACE(format.name);
        const QString path = QDir(folder.path()).filePath(QString::fromLatin1(format.name));
        QBError error;
        ASSERT_TRUE(format.write(path, &error)) << error.localizedDescription().toStdString();
        const std::optional<QBImportSourceData> data = format.read(path, &error);
        ASSERT_TRUE(data) << error.localizedDescription().toStdString();
        ASSERT_EQ(data->rows.size(), written.size());
        // Starts at 1 because id goes in as an int and recordValueText names the type: the JSON
        // reading gives integers as qlonglong, so int:1 would not match.
        for (qsizetype column = 1; column < headers.size(); ++column) {
            // Qt's reader gives a JSON object's keys in its own order.
            const qsizetype read = data->columnNames.indexOf(headers.at(column));
            ASSERT_GE(read, 0) << headers.at(column).toStdString();
            for (qsizetype row = 0; row < written.size(); ++row)
                EXPECT_EQ(recordValueText(data->rows.at(row).at(read)).toStdString(),
                          recordValueText(written.at(row).at(column)).toStdString())
                    << "row " << row << " column " << column;
        }
    }
}

TEST(QBImportRecordFiles, XMLReadTwiceEndsAsReadWhole)
{
    // Some of these texts are malformed and their outcome is left open: whether the whole reading
    // ends in rows or in an error, the streamed one must end the same way, with the same message.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"attributes are the values, text and comments passed over",
         "<?xml version=\"1.0\"?>\n<rows><!-- c -->text<row id=\"1\" name=\"O'Brien &amp; Co\"/>"
         "<row ID=\"2\"><name>ignored</name></row><row note=\"late\"/></rows>"},
        {"attributes, not child elements", "<rows><r a=\"1\"><b>2</b></r><r b=\"3\" A=\"NULL\"/></rows>"},
        {"root without records", "<rows/>"},
        {"many records", manyXMLRecords(12000)},
        {"empty file", ""},
        {"malformed attribute", "<rows>\n<row a=\"1\"/>\n<row a=\"2\" b/>\n</rows>"},
        {"malformed record", "<rows>\n<row a=\"1\"><x></row>\n</rows>"},
        {"root not closed", "<rows>\n<row a=\"1\"/>\n"},
    };
    QTemporaryDir folder;
    int index = 0;
    for (const auto& file : cases) {
        SCOPED_TRACE(file.name);
        const QString path = writeFile(folder.path(), QStringLiteral("case%1.xml").arg(index++), file.bytes);
        expectSameAsOnePass(path, wholeXML, streamedXML);
    }
}

// Large files come in several batches; the first reading keeps the first rows only.
TEST(QBImportRecordFiles, LargeFilesStreamInBatches)
{
    QTemporaryDir folder;
    const QString json = writeFile(folder.path(), QStringLiteral("many.json"), manyJSONRecords(45000));
    qsizetype batches = 0;
    // Beyond the comparison, 45000 records must take more than three calls, so the stream cannot
    // be handing everything over at once.
    expectSameAsOnePass(json, wholeJSON, streamedJSON, &batches);
    EXPECT_GT(batches, 3);
    const QString xml = writeFile(folder.path(), QStringLiteral("many.xml"), manyXMLRecords(45000));
    expectSameAsOnePass(xml, wholeXML, streamedXML, &batches);
    EXPECT_GT(batches, 3);

    QBError error;
    // Read outside the helper to show the split in plain numbers: the kept rows stop at
    // maximumExaminedRows while rowCount is the full 45000.
    std::optional<QBImportSourceData> data = QBCSVImportHelper::readJSONFirstPass(json, nullptr, &error);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->rows.size(), QBCSVDataTypeDetector::maximumExaminedRows);
    EXPECT_EQ(data->rowCount, 45000);
    // Stopping the second reading is no failure.
    qsizetype taken = 0;
    // After the callback's false no further batch comes and the result is still true, so a caller
    // that stops early must remember that itself.
    EXPECT_TRUE(data->rowStream->readBatches(
        [&](QList<QVariantList>&&, double) {
            ++taken;
            return false;
        },
        &error));
    EXPECT_EQ(taken, 1);
}

// The second reading refuses a file that changed since the first, and one
// that turns out broken fails with its position.
TEST(QBImportRecordFiles, TheSecondReadingReadsTheFileAsTheFirstSawIt)
{
    QTemporaryDir folder;
    for (const bool isJSON : {true, false}) {
        SCOPED_TRACE(isJSON ? "JSON" : "XML");
        const QByteArray bytes = isJSON ? manyJSONRecords(30000) : manyXMLRecords(30000);
        const QString path = writeFile(folder.path(), isJSON ? QStringLiteral("f.json") : QStringLiteral("f.xml"), bytes);
        QBError error;
        std::optional<QBImportSourceData> data = isJSON ? QBCSVImportHelper::readJSONFirstPass(path, nullptr, &error)
                                                        : QBCSVImportHelper::readXMLFirstPass(path, nullptr, &error);
        ASSERT_TRUE(data) << error.localizedDescription().toStdString();
        // Noted after the first pass and put back after the rewrite below, so that neither size
        // nor time gives the change away.
        const QDateTime modified = QFileInfo(path).lastModified();

        // Broken near its end, the same size and time: the rows before it came, then the failure.
        QByteArray broken = bytes;
        // One byte is replaced by another, so the size stays. In JSON it is the colon after the
        // last "id", in XML the quote that opens the last id value.
        const qsizetype at = broken.lastIndexOf(isJSON ? "\"id\"" : "id=");
        broken[at + (isJSON ? 4 : 3)] = isJSON ? ';' : '!';
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(broken);
            file.close();
            // Closing first writes out the buffered bytes, so no later flush moves the time again.
            // setFileTime needs an open file, and ReadWrite opens it without emptying it.
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
        }
        qsizetype rows = 0;
        // The failure comes after rows were already delivered, so a receiver has to be able to
        // deal with rows it has taken when false is returned.
        EXPECT_FALSE(data->rowStream->readBatches(
            [&](QList<QVariantList>&& batch, double) {
                rows += batch.size();
                return true;
            },
            &error));
        EXPECT_GT(rows, 0);
        // As the reading that holds the file whole words it; an XML reading
        // repairs the text, and the repair the first reading did not make fails.
        QBError wholeError;
        if (isJSON) {
            EXPECT_FALSE(wholeJSON(path, &wholeError));
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            QBImportRecordFiles::XMLRepairs repairs;
            // This reading succeeds because it may repair the text, and it notes what it repaired.
            // The first repair, turned into an import error, is the message expected from the
            // stream.
            EXPECT_EQ(QBImportRecordFiles::streamXMLRecords(file, [](const auto&, qint64) { return true; }, &repairs, &wholeError),
                      QBImportRecordFiles::XMLReading::read);
            EXPECT_GT(repairs.count, 0);
            wholeError = QBCSVImportHelper::importError(repairs.first);
        }
        EXPECT_FALSE(wholeError.isNull());
        EXPECT_EQ(error.localizedDescription(), wholeError.localizedDescription());

        // Changed since: refused before any row.
        writeFile(folder.path(), QFileInfo(path).fileName(), bytes + "\n");
        rows = 0;
        // Cleared because it still holds the failure from the broken file, and the wording is
        // examined below.
        error = QBError();
        EXPECT_FALSE(data->rowStream->readBatches(
            [&](QList<QVariantList>&& batch, double) {
                rows += batch.size();
                return true;
            },
            &error));
        EXPECT_EQ(rows, 0);
        EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("changed after it was read")))
            << error.localizedDescription().toStdString();
    }
}
