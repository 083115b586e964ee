/*
 * Checks how SFRowset turns JSON rows into cells that can be read by row and column, and how it
 * unpacks gzipped chunks under a size limit. Rows come in as text through parse() or as ready JSON
 * through assign(), and both are read back through cell(). Refused input has to return false with
 * an error text.
 */
#include "Library/SFRowset.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

// Takes the length from cell() and not from a terminator. A null pointer becomes a marker, so a
// null cell and an empty text give different results.
QByteArray cellText(const SFRowset& rows, qsizetype row, int column)
{
    qsizetype length = 0;
    const char* cell = rows.cell(row, column, &length);
    return cell ? QByteArray(cell, length) : QByteArray("<null>");
}

// Packs the data as one complete gzip member, so that tests can join members, cut them short or
// add bytes behind them.
QByteArray gzipMember(const QByteArray& data)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer in place of its own
    // format.
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound() gives the largest size the packed data can take, so a single deflate() call
    // with Z_FINISH reaches the end of the stream. The spare bytes are cut off afterwards.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

} // namespace

TEST(SnowflakeRowset, ReadsRowsWholeOrAsAChunk)
{
    // The same two rows in both accepted forms: a whole array of rows, and a chunk, which is rows
    // joined by commas with no outer brackets. The second also has blanks around its tokens.
    for (const QByteArray& text : {QByteArray(R"([["1","a"],[null,"b"]])"), QByteArray(R"( ["1","a"] , [null, "b"] )")}) {
        SCOPED_TRACE(text.toStdString());
        SFRowset rows;
        QByteArray error;
        ASSERT_TRUE(rows.parse(text, 2, &error)) << error.toStdString();
        ASSERT_EQ(rows.rowCount(), 2);
        EXPECT_EQ(cellText(rows, 0, 0), "1");
        EXPECT_EQ(cellText(rows, 0, 1), "a");
        EXPECT_EQ(cellText(rows, 1, 0), "<null>");
        EXPECT_EQ(cellText(rows, 1, 1), "b");
        // An index equal to the count is already outside, and gives the same null pointer as a
        // null cell.
        EXPECT_EQ(rows.cell(2, 0), nullptr);
        EXPECT_EQ(rows.cell(0, 2), nullptr);
    }
}

TEST(SnowflakeRowset, UnescapesTextsAndKeepsOtherValuesAsTheirJson)
{
    const QByteArray text = R"([["a\"b\\c\n\t\u00e9\ud83d\ude00", 12.5, true, "", "[1, \"x\"]"]])";
    SFRowset rows;
    QByteArray error;
    ASSERT_TRUE(rows.parse(text, 5, &error)) << error.toStdString();
    EXPECT_EQ(cellText(rows, 0, 0), QByteArray("a\"b\\c\n\t\xc3\xa9\xf0\x9f\x98\x80"));
    EXPECT_EQ(cellText(rows, 0, 1), "12.5");
    EXPECT_EQ(cellText(rows, 0, 2), "true");
    EXPECT_EQ(cellText(rows, 0, 3), "");
    EXPECT_EQ(cellText(rows, 0, 4), "[1, \"x\"]");
    // Each cell reads as a C string in place.
    EXPECT_STREQ(rows.cell(0, 1), "12.5");

    SFRowset first;
    ASSERT_TRUE(first.assign(QJsonArray{QJsonArray{QStringLiteral("x"), QJsonValue(), 3}}, 3, &error));
    EXPECT_EQ(cellText(first, 0, 0), "x");
    EXPECT_EQ(cellText(first, 0, 1), "<null>");
    EXPECT_EQ(cellText(first, 0, 2), "3");
}

TEST(SnowflakeRowset, RefusesBrokenRows)
{
    // For two columns, in order: a cell too few, a cell too many, a text that does not end, a
    // missing comma, an unknown escape, and an object where a row belongs.
    for (const QByteArray& text :
         {QByteArray(R"(["a"])"), QByteArray(R"(["a","b","c"])"), QByteArray(R"(["a","b)"), QByteArray(R"(["a" "b"])"),
          QByteArray(R"(["\x"])"), QByteArray(R"({"a":1})")}) {
        SCOPED_TRACE(text.toStdString());
        SFRowset rows;
        QByteArray error;
        EXPECT_FALSE(rows.parse(text, 2, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(SnowflakeRowset, AChunkInflatesWithinItsLimitOrIsRefused)
{
    const QByteArray rows = R"(["1","a"],["2",null])";
    QByteArray plain;
    QByteArray error;
    // Gzip data may consist of several members in a row. Both must be unpacked and joined, or the
    // third row would be lost without an error.
    ASSERT_TRUE(SFRowset::inflate(gzipMember(rows) + gzipMember(",[\"3\",\"c\"]"), 1 << 20, &plain, &error)) << error.constData();
    EXPECT_EQ(plain, rows + R"(,["3","c"])");

    // 64 MiB of zeros in a few kilobytes: refused at the limit, not inflated whole.
    const QByteArray bomb = gzipMember(QByteArray(64 << 20, '0'));
    // Shows that the packed input is itself far below the limit of 1048576 bytes, so the refusal
    // must come from the size it unpacks to.
    ASSERT_LT(bomb.size(), 1 << 17);
    EXPECT_FALSE(SFRowset::inflate(bomb, 1 << 20, &plain, &error));
    EXPECT_EQ(error, "inflates to more than 1048576 bytes");
    EXPECT_TRUE(plain.isEmpty());

    // A member cut off after 20 bytes, the gzip magic with no proper header behind it, and a whole
    // member followed by bytes that start no other one.
    for (const QByteArray& broken : QList<QByteArray>{gzipMember(rows).left(20), QByteArray("\x1f\x8b not gzip"), gzipMember(rows) + "tail"}) {
        EXPECT_FALSE(SFRowset::inflate(broken, 1 << 20, &plain, &error));
        EXPECT_EQ(error, "is not valid gzip data");
    }
}
