/*
 * Runs AccessHelper against small Access files that AccessTestFile builds in a temporary folder,
 * so no sample database is needed. The tests go from recognising a file, through reading its
 * tables, to converting it into SQLite, and end with the static helpers for types, literals and
 * OLE objects. Most share the tables of shopTables(), whose names and values are picked to need
 * quoting, wide characters or NULL. Converted files are read back through SQLiteTest::rows, which
 * joins fields with a vertical bar and shows NULL as an empty field.
 */
#include "Conversion/AccessHelper.h"

#include "AccessTestFile.h"
#include "SQLiteTestSupport.h"

#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Platform/QBTemporaryDirectory.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtEndian>

#include <tuple>

#include <gtest/gtest.h>

namespace {

// Contains zero bytes, so a picture that passed through a NUL-terminated string would come back
// cut short.
const QByteArray pngBytes = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");

QList<AccessTestFile::Table> shopTables()
{
    // Each table carries its own edge case: Items has a quote, a line break, non-ASCII text and
    // NULLs; the second table has a backtick in its name; Empty has no rows, so its data page is
    // marked unused. The expected strings in the tests below depend on these values and on the
    // order of the tables.
    return {
        {QStringLiteral("Items"),
         {{QStringLiteral("id"), AccessTestFile::LongInteger},
          {QStringLiteral("name"), AccessTestFile::Text},
          {QStringLiteral("note"), AccessTestFile::Memo},
          {QStringLiteral("done"), AccessTestFile::YesNo},
          {QStringLiteral("picture"), AccessTestFile::OLEObject}},
         {
             {1, QStringLiteral("It's"), QStringLiteral("two\r\nlines"), true,
              AccessTestFile::oleObject("Paint.Picture", pngBytes)},
             {2, QStringLiteral("naïve ☃"), QVariant(), false, QVariant()},
         }},
        {QStringLiteral("odd`table"), {{QStringLiteral("x"), AccessTestFile::LongInteger}}, {{7}}},
        {QStringLiteral("Empty"), {{QStringLiteral("y"), AccessTestFile::Text}}, {}},
    };
}

QString writeShop(const QTemporaryDir& folder, const QString& name = QStringLiteral("Shop.mdb"))
{
    const QString path = folder.filePath(name);
    // EXPECT rather than ASSERT, because a fatal assertion returns void and cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(AccessTestFile::write(path, shopTables()));
    return path;
}

} // namespace

TEST(AccessHelper, RecognisesAccessFilesOnly)
{
    QTemporaryDir folder;
    const QString empty = folder.filePath(QStringLiteral("empty.mdb"));
    // The temporary QFile creates the file and closes it at the end of the statement, leaving zero
    // bytes.
    QFile(empty).open(QIODevice::WriteOnly);
    const QString text = folder.filePath(QStringLiteral("text.mdb"));
    {
        // The braces close the file, and so flush it, before isFileMDB reads it.
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Two full pages of 4096 bytes, so the file cannot be turned down merely for being too
        // short.
        file.write(QByteArray(8192, 'x'));
    }
    const QString sqlite = SQLiteTest::makeDatabase(folder, {QStringLiteral("CREATE TABLE t (a)")});
    // Scripts in wide encodings start with NULs, as Access files do.
    const QString script = QStringLiteral("SELECT 1;\nSELECT 'two';\n").repeated(200);
    QStringList wideScripts;
    // In UTF-16BE the script's leading S is 00 53, and in UTF-32BE it is 00 00 00 53, or 00 00 FE
    // FF with the mark. A check that looked just for a leading NUL would accept them. The script
    // has 24 characters repeated 200 times, so even the UTF-16 file, at 9600 bytes, is longer than
    // a page.
    for (const auto& [name, encoding, mark] :
         {std::tuple{"utf16be.sql", QStringConverter::Utf16BE, false}, std::tuple{"utf32be.sql", QStringConverter::Utf32BE, true},
          std::tuple{"utf32be-nomark.sql", QStringConverter::Utf32BE, false}}) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QStringEncoder encoder(encoding, mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        file.write(encoder.encode(script));
        wideScripts << path;
    }
    for (const QString& path : wideScripts)
        EXPECT_FALSE(AccessHelper::isFileMDB(QUrl::fromLocalFile(path))) << path.toStdString();

    EXPECT_FALSE(AccessHelper::isFileMDB(QUrl::fromLocalFile(empty)));
    EXPECT_FALSE(AccessHelper::isFileMDB(QUrl::fromLocalFile(text)));
    EXPECT_FALSE(AccessHelper::isFileMDB(QUrl::fromLocalFile(sqlite)));
    EXPECT_FALSE(AccessHelper::isFileMDB(QUrl::fromLocalFile(folder.filePath(QStringLiteral("missing.mdb")))));
    // The one positive case: without it, a check that refused everything would pass.
    EXPECT_TRUE(AccessHelper::isFileMDB(QUrl::fromLocalFile(writeShop(folder))));
}

TEST(AccessHelper, ReadsTablesSchemasAndRows)
{
    QTemporaryDir folder;
    AccessHelper helper;
    helper.setPath(writeShop(folder));

    EXPECT_EQ(helper.tableNames(),
              (QStringList{QStringLiteral("Items"), QStringLiteral("odd`table"), QStringLiteral("Empty")}));
    // The count is one more than the stored rows: Items holds two and gives 3, Empty holds none
    // and gives 1. That keeps an empty table apart from an unreadable file, which gives 0 below.
    EXPECT_EQ(helper.numberOfRowsForTable(QStringLiteral("Items")), 3);
    EXPECT_EQ(helper.numberOfRowsForTable(QStringLiteral("Empty")), 1);

    // The two flags ask for the DROP and the CREATE statement, returned as separate list entries
    // in that order. The backtick in the name is doubled in both.
    EXPECT_EQ(helper.schemaForTable(QStringLiteral("odd`table"), true, true),
              (QStringList{QStringLiteral("DROP TABLE IF EXISTS `odd``table`;\r\n"),
                           QStringLiteral("CREATE TABLE `odd``table`\r\n (\r\n  `x`  integer (4)\r\n);\r\n")}));
    const QStringList items = helper.schemaForTable(QStringLiteral("Items"), false, true);
    ASSERT_EQ(items.size(), 1);
    // Sizes come from the definition page: 4 for Long Integer and 510 for Text. Memo, Yes/No and
    // OLE columns are stored with size 0, and then no size is written after the type name.
    EXPECT_EQ(items.first(), QStringLiteral("CREATE TABLE `Items`\r\n (\r\n  `id`  integer (4),\r\n  `name`  nvarchar (510),"
                                            "\r\n  `note`  text,\r\n  `done`  integer,\r\n  `picture`  blob\r\n);\r\n"));

    QList<double> fractions;
    // The callback gets the rows done over the rows in total before each row, here 0/2 and 1/2, so
    // it does not reach 1.
    const auto data = helper.dataForTable(QStringLiteral("Items"), [&](double f) { fractions.append(f); });
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->columns, (QStringList{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("note"),
                                          QStringLiteral("done"), QStringLiteral("picture")}));
    ASSERT_EQ(data->rows.size(), 2);
    // Numbers and Yes/No values arrive as text, so the comparison is with the string 1 and not
    // with an integer or a bool.
    EXPECT_EQ(data->rows.at(0).mid(0, 4), (QVariantList{QStringLiteral("1"), QStringLiteral("It's"),
                                                        QStringLiteral("two\r\nlines"), QStringLiteral("1")}));
    // The bytes equal the bare picture: both headers that oleObject() put in front are gone.
    EXPECT_EQ(data->rows.at(0).at(4).toByteArray(), pngBytes);
    EXPECT_EQ(data->rows.at(1).at(1).toString(), QStringLiteral("naïve ☃"));
    EXPECT_EQ(data->rows.at(1).at(3).toString(), QStringLiteral("0"));
    EXPECT_TRUE(isQBNull(data->rows.at(1).at(4)));
    EXPECT_EQ(fractions, (QList<double>{0.0, 0.5}));

    // Setting a path that does not exist is no error in itself. The failure shows in each later
    // call in its own way: no value, a count of 0 or an empty list.
    AccessHelper missing;
    missing.setPath(folder.filePath(QStringLiteral("gone.mdb")));
    EXPECT_FALSE(missing.tableNames().has_value());
    EXPECT_EQ(missing.numberOfRowsForTable(QStringLiteral("Items")), 0);
    EXPECT_FALSE(missing.dataForTable(QStringLiteral("Items")).has_value());
    EXPECT_TRUE(missing.schemaForTable(QStringLiteral("Items"), true, true).isEmpty());
}

TEST(AccessHelper, ConvertsIntoAnSQLiteFileOfItsOwn)
{
    QTemporaryDir folder;
    const QString source = writeShop(folder);
    // Taken before the first conversion, for the byte-by-byte comparison at the end.
    const QByteArray before = [&] {
        QFile file(source);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();

    QList<double> percents;
    QStringList messages;
    const QString work = folder.filePath(QStringLiteral("work"));
    ASSERT_TRUE(QDir().mkpath(work));
    // Uses a new helper for each run, because a successful doConvert replaces the helper's URL
    // with that of the SQLite file. Both runs append to the same percents list, so the checks on
    // progress have to come before the second call.
    const auto convert = [&] {
        AccessHelper helper;
        helper.setMdbURL(QUrl::fromLocalFile(source));
        helper.setWorkFolder(work);
        QBError error;
        EXPECT_TRUE(helper.doConvert(&error, [&](double percent, const QString& message, bool*) {
            percents.append(percent);
            messages.append(message);
        })) << error.localizedDescription().toStdString();
        return helper.mdbURL().toLocalFile();
    };
    const QString converted = convert();
    ASSERT_FALSE(converted.isEmpty());
    // Built in the folder it was given, never in the shared temporary folder.
    EXPECT_EQ(QFileInfo(converted).absolutePath(), QFileInfo(work).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(converted).fileName().startsWith(QStringLiteral("Shop.mdb.")));
    EXPECT_TRUE(converted.endsWith(QStringLiteral(".sqlite")));

    // Memo and Yes/No become TEXT and INTEGER; OLE objects BLOBs of their data.
    // (SQLite reports the standard type names in capitals.)
    EXPECT_EQ(SQLiteTest::rows(converted, QStringLiteral("SELECT name, type FROM pragma_table_info('Items')"))
                  .join(u'\n')
                  .toStdString(),
              std::string("id|integer (4)\nname|nvarchar (510)\nnote|TEXT\ndone|INTEGER\npicture|BLOB"));
    // The declared type of id contains INT, which gives the column integer affinity in SQLite: a
    // value inserted as quoted text such as '1' is still stored as an integer, and typeof()
    // confirms it. The two bars in a row after the snowman are the NULL note. quote() writes hex
    // in capitals, hence toUpper().
    EXPECT_EQ(SQLiteTest::rows(converted, QStringLiteral("SELECT id, typeof(id), name, note, done, typeof(done), "
                                                         "quote(picture) FROM Items ORDER BY id"))
                  .join(u'\n')
                  .toStdString(),
              QString(QStringLiteral("1|integer|It's|two\r\nlines|1|integer|X'")
                      + QString::fromLatin1(pngBytes.toHex().toUpper())
                      + QStringLiteral("'\n2|integer|naïve ☃||0|integer|NULL"))
                  .toStdString());
    EXPECT_EQ(SQLiteTest::rows(converted, QStringLiteral("SELECT x FROM \"odd`table\"")), QStringList{QStringLiteral("7")});
    EXPECT_EQ(SQLiteTest::rows(converted, QStringLiteral("SELECT count(*) FROM Empty")), QStringList{QStringLiteral("0")});

    // Progress only grows and stays below 100; each table names itself.
    ASSERT_FALSE(percents.isEmpty());
    // Compares neighbours and accepts equal values, so a step may report the same percentage
    // twice.
    for (qsizetype i = 1; i < percents.size(); ++i)
        EXPECT_GE(percents.at(i), percents.at(i - 1));
    EXPECT_LT(percents.last(), 100.0);
    EXPECT_TRUE(messages.contains(QStringLiteral("Loading table Items")));
    EXPECT_TRUE(messages.contains(QStringLiteral("Loading table odd`table")));

    // A second conversion of the same file gets a copy of its own; the
    // Access file is never written.
    const QString second = convert();
    // Source and work folder are the same as before, so the name has to differ in the part between
    // the Shop.mdb. prefix and the .sqlite ending.
    EXPECT_NE(second, converted);
    EXPECT_TRUE(QFile::exists(converted) && QFile::exists(second));
    EXPECT_FALSE(QFile::exists(second + QStringLiteral(".partial")));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    QFile::remove(converted);
    QFile::remove(second);

    // Without a folder of its own it builds in the user's private temporary folder.
    AccessHelper helper;
    helper.setMdbURL(QUrl::fromLocalFile(source));
    QBError error;
    ASSERT_TRUE(helper.doConvert(&error)) << error.localizedDescription().toStdString();
    const QString fallback = helper.mdbURL().toLocalFile();
    EXPECT_EQ(QFileInfo(fallback).absolutePath(), QFileInfo(QBTemporaryDirectory::path()).absoluteFilePath());
    EXPECT_NE(QFileInfo(fallback).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    // This file lies outside the test's QTemporaryDir, which therefore does not remove it.
    QFile::remove(fallback);
}

TEST(AccessHelper, FilesWithoutUserTablesOrUnreadableFailToConvert)
{
    QTemporaryDir folder;
    // A well-formed Access file whose tables all begin with MSys. AccessTestFile flags such names
    // as system tables, so nothing is left to convert.
    const QString systemOnly = folder.filePath(QStringLiteral("System.mdb"));
    ASSERT_TRUE(AccessTestFile::write(
        systemOnly, {{QStringLiteral("MSysACEs"), {{QStringLiteral("ACM"), AccessTestFile::LongInteger}}, {{1}}}}));
    const QString empty = folder.filePath(QStringLiteral("Empty.mdb"));
    QFile(empty).open(QIODevice::WriteOnly);

    for (const QString& path : {systemOnly, empty}) {
        AccessHelper helper;
        helper.setMdbURL(QUrl::fromLocalFile(path));
        QBError error;
        EXPECT_FALSE(helper.doConvert(&error));
        EXPECT_EQ(error.localizedDescription(), QStringLiteral("Failed to convert.")) << path.toStdString();
        // The URL is cleared on failure, so a caller cannot take the Access file for a converted
        // one.
        EXPECT_TRUE(helper.mdbURL().isEmpty());
    }

    // A stop asked for midway fails the conversion instead of keeping part.
    AccessHelper helper;
    helper.setMdbURL(QUrl::fromLocalFile(writeShop(folder)));
    QBError error;
    // Stop is set at the very first progress report. The test asks for an error but not for a
    // particular message.
    EXPECT_FALSE(helper.doConvert(&error, [](double, const QString&, bool* stop) { *stop = true; }));
    EXPECT_FALSE(error.isNull());
    EXPECT_TRUE(helper.mdbURL().isEmpty());
}

TEST(AccessHelper, ValuesTypesAndOLEHeaders)
{
    // Pairs an Access column type code with the SQL type name expected for it. The second argument
    // is 0 throughout, which gives the name without a size. Codes that have no SQL counterpart
    // give unknown.
    const QList<std::pair<int, QString>> types = {
        {1, QStringLiteral("integer")}, {2, QStringLiteral("integer")},  {3, QStringLiteral("integer")},
        {4, QStringLiteral("integer")}, {5, QStringLiteral("double")},   {6, QStringLiteral("float")},
        {7, QStringLiteral("double")},  {8, QStringLiteral("datetime")}, {9, QStringLiteral("unknown")},
        {10, QStringLiteral("nvarchar")}, {11, QStringLiteral("blob")},  {12, QStringLiteral("text")},
        {13, QStringLiteral("unknown")}, {14, QStringLiteral("unknown")}, {15, QStringLiteral("integer")},
        {16, QStringLiteral("double")}, {18, QStringLiteral("unknown")},
    };
    for (const auto& [code, name] : types)
        EXPECT_EQ(AccessHelper::stringForColumnIndex(code, 0), name) << code;

    // A quote is doubled, a line break stays as it is, null becomes the bare word NULL, and bytes
    // become a hex literal.
    EXPECT_EQ(AccessHelper::literalForValue(QStringLiteral("It's")), QStringLiteral("'It''s'"));
    EXPECT_EQ(AccessHelper::literalForValue(QStringLiteral("a\nb")), QStringLiteral("'a\nb'"));
    EXPECT_EQ(AccessHelper::literalForValue(QBNull()), QStringLiteral("NULL"));
    // The length is passed explicitly, so the array does not depend on a terminating NUL.
    EXPECT_EQ(AccessHelper::literalForValue(QByteArray("\x01\xab", 2)), QStringLiteral("X'01ab'"));
    EXPECT_EQ(AccessHelper::identifier(QStringLiteral("a`b")), QStringLiteral("`a``b`"));

    const QByteArray good = AccessTestFile::oleObject("Package", "payload");
    EXPECT_EQ(AccessHelper::valueFromOLEObject(good).toByteArray(), QByteArray("payload"));
    // The bad objects change one field each. For the class name Package, which is 8 bytes with its
    // NUL, the field at 14 holds 28, the start of the OLE 1.0 header. It is set to -100 and then
    // to the object's size of 67, the first offset past the end.
    QByteArray negative = good;
    qToLittleEndian(qint16(-100), negative.data() + 14);
    QByteArray pastEnd = good;
    qToLittleEndian(qint16(good.size()), pastEnd.data() + 14);
    QByteArray longTypeName = good;
    // The class name's length stands 8 bytes into the OLE 1.0 header; 1000 reaches far beyond the
    // 67 bytes there are. The other two inputs are shorter than the 20-byte Access header. In each
    // case the result must be null.
    const int headerLocation = qFromLittleEndian<qint16>(good.constData() + 14);
    qToLittleEndian(quint32(1000), longTypeName.data() + headerLocation + 8);
    for (const QByteArray& bad : {QByteArray(), QByteArray(12, '\0'), negative, pastEnd, longTypeName})
        EXPECT_TRUE(isQBNull(AccessHelper::valueFromOLEObject(bad)));
}
