/*
 * Builds rows through a batch builder and checks what comes out of it: cells are added one by one,
 * finishRow closes them into a row, and takeRows hands over the finished rows. The rows are then
 * read back through objectAtIndex, asArray or cellViewAt and compared with what went in. They have
 * to stand on their own by then, so several tests destroy the builder or the sibling rows before
 * reading. Others edit, move or copy a row and check that rows from the same batch keep their
 * cells.
 */
#include "ResultSet/QBDatabaseResultSetRowBatch.h"

#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Platform/QBNull.h>

#include <QDate>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

// Shared input for several tests: a row of seven cells, a row of none and a row of two. The batch
// is local, so it is already destroyed when a caller reads the first cell.
QList<QBDatabaseResultSetRowPtr> threeRows()
{
    QBDatabaseResultSetRowBatch batch;
    batch.addInteger(-5);
    batch.addDouble(2.5);
    // Lengths are given in bytes and leave out the terminating zero; the longer literals below are
    // 30 and 23 bytes.
    batch.addText("short", 5);
    batch.addText("a text longer than eight bytes", 30);
    // A valid pointer with length 0 stands for empty bytes, which must not turn into a null
    // QByteArray.
    batch.addBytes("", 0);
    batch.addBytes("bytes longer than eight", 23);
    batch.addNull();
    batch.finishRow();
    // Nothing was added since the previous call, and this still makes a row, one with a count of
    // 0.
    batch.finishRow();
    // The date goes in as a QVariant and has to come back as a QDate.
    batch.addValue(QVariant(QDate(2024, 2, 29)));
    batch.addValue(QStringLiteral("naïve ✓, long enough"));
    batch.finishRow();
    EXPECT_EQ(batch.rowCount(), 3);
    return batch.takeRows();
}

} // namespace

TEST(QBDatabaseResultSetRowBatch, RowsReadTheirCellsAndOutliveTheBatch)
{
    const auto rows = threeRows();
    ASSERT_EQ(rows.size(), 3);
    const QVariantList first{qint64(-5), 2.5, QStringLiteral("short"), QStringLiteral("a text longer than eight bytes"),
                             QByteArray("", 0), QByteArray("bytes longer than eight"), QBNull()};
    EXPECT_EQ(rows[0]->asArray(), first);
    // QVariant equality compares numbers by value across integer types, so the list comparison
    // above would also accept an int; the type needs its own check.
    EXPECT_EQ(rows[0]->objectAtIndex(0).typeId(), QMetaType::LongLong);
    // An empty and a null QByteArray compare equal, so only isNull tells them apart.
    EXPECT_FALSE(rows[0]->objectAtIndex(4).toByteArray().isNull());
    EXPECT_EQ(rows[1]->count(), 0u);
    EXPECT_EQ(rows[2]->asArray(), (QVariantList{QDate(2024, 2, 29), QStringLiteral("naïve ✓, long enough")}));
    for (const auto& row : rows) {
        // Rows leave the batch in order but all with position 0; real positions are given when a
        // result set takes the rows in.
        EXPECT_EQ(row->resultSetRowIndex(), 0u);
        EXPECT_FALSE(row->isNewRow());
    }
}

TEST(QBDatabaseResultSetRowBatch, ChangingOneRowLeavesTheOthersAndCopiesAlone)
{
    auto rows = threeRows();
    // The copy is made before the edits, so it must still show the seven original cells
    // afterwards.
    const auto copy = rows[0]->copy();
    rows[0]->replaceObjectAt(3, QStringLiteral("changed to another long text"));
    rows[0]->addObject(7);
    EXPECT_EQ(rows[0]->objectAtIndex(3), QVariant(QStringLiteral("changed to another long text")));
    EXPECT_EQ(rows[0]->count(), 8u);
    EXPECT_EQ(copy->objectAtIndex(3), QVariant(QStringLiteral("a text longer than eight bytes")));
    EXPECT_EQ(copy->count(), 7u);

    // A row kept alone keeps its cells after the rest of its batch is gone.
    const QBDatabaseResultSetRowPtr last = rows[2];
    rows.clear();
    EXPECT_EQ(last->objectAtIndex(0), QVariant(QDate(2024, 2, 29)));
    // Moving a row out of its batch copies its cells.
    auto others = threeRows();
    QBDatabaseResultSetRow moved(std::move(*others[0]));
    // Drops the moved-from row together with its siblings, so the text read next must belong to
    // the new row.
    others.clear();
    EXPECT_EQ(moved.objectAtIndex(3), QVariant(QStringLiteral("a text longer than eight bytes")));
}

// An empty batch gives an empty list, and taking the rows leaves the batch empty but ready for
// more.
TEST(QBDatabaseResultSetRowBatch, TakingStartsOverAndUntakenRowsAreFreed)
{
    QBDatabaseResultSetRowBatch batch;
    EXPECT_TRUE(batch.takeRows().isEmpty());
    batch.addInteger(1);
    batch.finishRow();
    EXPECT_EQ(batch.takeRows().size(), 1);
    EXPECT_TRUE(batch.isEmpty());
    // Left for the destructor: a finished row and a half-built one, both with values of their own.
    batch.addValue(QVariant(QDate(2000, 1, 1)));
    batch.finishRow();
    // Nothing is asserted from here on: the destructor has to cope with this state, and a memory
    // checker would report values it did not release.
    batch.addValue(QVariant(QDate(2000, 1, 2)));
}

TEST(QBDatabaseResultSetRowBatch, BatchRowsMoveAndReplaceCellsInPlace)
{
    const auto rows = threeRows();
    const auto& row = rows[0];
    // Takes the cell out and puts it in at the target, shifting those between: the long text goes
    // to the front, and -5, 2.5 and "short" each move up by one.
    row->moveObject(3, 0);
    // By now -5 is at index 1; moving it to 6 puts it last, and 2.5 and "short" land at 1 and 2,
    // where the next two calls replace them.
    row->moveObject(1, 6);
    row->replaceObjectAt(1, 42);
    row->replaceObjectAt(2, QStringLiteral("another text, long this time"));
    EXPECT_EQ(row->asArray(), (QVariantList{QStringLiteral("a text longer than eight bytes"), 42,
                                            QStringLiteral("another text, long this time"), QByteArray("", 0),
                                            QByteArray("bytes longer than eight"), QBNull(), qint64(-5)}));
    // This row came from the same batch and must not notice the edits.
    EXPECT_EQ(rows[2]->objectAtIndex(1), QVariant(QStringLiteral("naïve ✓, long enough")));
}

TEST(QBDatabaseResultSetRowBatch, DecimalsKeepTheirTextAndCompareByValue)
{
    // The parse result is dereferenced without a check, so pass only texts that QBDecimal can
    // read.
    const auto decimal = [](const char* text) {
        return QVariant::fromValue(*QBDecimal::fromString(QString::fromLatin1(text)));
    };
    QBDatabaseResultSetRowBatch batch;
    EXPECT_TRUE(batch.addDecimal("12.50", 5));
    // With 34 digits this is beyond the precision of a double and the range of a 64-bit integer,
    // so it reads back unchanged only if the digits themselves are kept.
    EXPECT_TRUE(batch.addDecimal("-123456789012345678901234567890.0001", 36));
    EXPECT_TRUE(batch.addDecimal("+.5", 3));
    // Not a number: kept as the text it is.
    EXPECT_FALSE(batch.addDecimal("NaN", 3));
    batch.addValue(decimal("1e-3"));
    batch.finishRow();
    auto rows = batch.takeRows();
    ASSERT_EQ(rows.size(), 1);
    const auto& row = rows[0];
    // The trailing zero survives in the text, while the next line shows that 12.50 and 12.5 still
    // compare equal.
    EXPECT_EQ(row->objectAtIndex(0).value<QBDecimal>().toString(), QStringLiteral("12.50"));
    EXPECT_EQ(row->objectAtIndex(0), decimal("12.5"));
    EXPECT_EQ(row->objectAtIndex(1).toString(), QStringLiteral("-123456789012345678901234567890.0001"));
    EXPECT_EQ(row->objectAtIndex(2).toString(), QStringLiteral("0.5"));
    EXPECT_EQ(row->objectAtIndex(3), QVariant(QStringLiteral("NaN")));
    EXPECT_EQ(row->objectAtIndex(4), decimal("0.001"));
    // The search compares by value too: 0.50 finds the cell that was given as "+.5".
    EXPECT_EQ(row->indexOfObject(decimal("0.50")), 2);

    // Changed and copied rows keep decimals as decimals.
    row->replaceObjectAt(0, decimal("99999999999.999999"));
    // The row has five cells, 0 to 4, so this one lands at index 5.
    row->addObject(decimal("7"));
    const auto copy = row->copy();
    rows.clear();
    EXPECT_EQ(copy->objectAtIndex(0).value<QBDecimal>().toString(), QStringLiteral("99999999999.999999"));
    EXPECT_EQ(copy->objectAtIndex(1).toString(), QStringLiteral("-123456789012345678901234567890.0001"));
    EXPECT_EQ(copy->objectAtIndex(5), decimal("7.0"));
}

TEST(QBDatabaseResultSetRowBatch, RowsOfALongFetchSpanBlocksAndKeepThemAlive)
{
    // Enough rows to fill the small blocks and several of the huge ones.
    constexpr int rowCount = 60000;
    const auto text = [](int row) { return QStringLiteral("text number %1").arg(row); };
    QList<QBDatabaseResultSetRowPtr> rows;
    {
        QBDatabaseResultSetRowBatch batch;
        for (int row = 0; row < rowCount; ++row) {
            batch.addInteger(row);
            batch.addDouble(row / 4.0);
            // This buffer ends with the loop pass while the rows are read much later, so the batch
            // has to keep its own copy of the bytes.
            const QByteArray utf8 = text(row).toUtf8();
            batch.addText(utf8.constData(), utf8.size());
            batch.addText("x", 1);
            if (row == 1234) {
                // Long enough to get a block of its own.
                const QByteArray longText(100 * 1024, 'L');
                batch.addText(longText.constData(), longText.size());
            }
            batch.finishRow();
            // Taking in the middle of the build mixes finished rows with further adding: row 0
            // comes out alone, then rows 1 to 100, then 101 to 200 and so on.
            if (row % 100 == 0)
                rows.append(batch.takeRows());
        }
        // The last take in the loop was at row 59900, which leaves the 99 rows 59901 to 59999.
        rows.append(batch.takeRows());
        // Left behind with the builder.
        batch.addInteger(1);
        batch.finishRow();
    }
    ASSERT_EQ(rows.size(), rowCount);
    // The samples include both sides of a take (99 and 100) and the row before the long text. Row
    // 1234 has a fifth cell and is checked separately.
    for (int row : {0, 1, 99, 100, 1233, 4567, 33333, rowCount - 1})
        EXPECT_EQ(rows[row]->asArray(), (QVariantList{qint64(row), row / 4.0, text(row), QStringLiteral("x")})) << row;
    EXPECT_EQ(rows[1234]->count(), 5u);
    EXPECT_EQ(rows[1234]->objectAtIndex(4).toString().size(), 100 * 1024);

    // An edited row takes cells of its own; its block frees them.
    rows[40000]->replaceObjectAt(2, QStringLiteral("an edited text, longer than eight bytes"));
    rows[40000]->addObject(QVariant(QDate(2024, 1, 1)));
    EXPECT_EQ(rows[40001]->objectAtIndex(2), QVariant(text(40001)));

    // Single rows keep their blocks after every other row is gone.
    const QBDatabaseResultSetRowPtr first = rows.first();
    // Taken after the edit, so this row has to keep its original cells as well as the changed and
    // the added one.
    const QBDatabaseResultSetRowPtr edited = rows[40000];
    const QBDatabaseResultSetRowPtr last = rows.last();
    rows.clear();
    EXPECT_EQ(first->objectAtIndex(2), QVariant(text(0)));
    EXPECT_EQ(edited->asArray(), (QVariantList{qint64(40000), 10000.0, QStringLiteral("an edited text, longer than eight bytes"),
                                               QStringLiteral("x"), QDate(2024, 1, 1)}));
    EXPECT_EQ(last->objectAtIndex(0), QVariant(qint64(rowCount - 1)));
}

// A number must return with the type it was given, not just with an equal value.
TEST(QBDatabaseResultSetRowBatch, NumbersReadBackExactlyAsTheKindTheyWereGiven)
{
    constexpr qint64 low = std::numeric_limits<qint64>::min();
    constexpr qint64 high = std::numeric_limits<qint64>::max();
    // Values on both sides of the one-byte and two-byte limits, signed and unsigned, then wide
    // ones up to the ends of the 64-bit range.
    const QList<qint64> integers{0, 1, -1, 127, 128, -128, -129, 255, 256, 32767, -32768, 1LL << 40, -(1LL << 40), low, high};
    // 4000000000 does not fit a signed int and the largest quint64 does not fit a qint64, so
    // signedness has to be remembered with the value.
    const QVariantList values{QVariant(int(-2)), QVariant(uint(4000000000u)), QVariant(quint64(0)),
                              QVariant(std::numeric_limits<quint64>::max()), QVariant(true), QVariant(false),
                              QVariant(std::numeric_limits<int>::min())};
    // 0.1 and 16777217 would change if narrowed to a float; 16777217 is 2^24 + 1.
    const QList<double> doubles{0.5, 0.1, -0.0, 1e300, -3.25, std::numeric_limits<double>::infinity(), 16777217.0};
    QBDatabaseResultSetRowBatch batch;
    for (qint64 value : integers)
        batch.addInteger(value);
    for (const QVariant& value : values)
        batch.addValue(value);
    for (double value : doubles)
        batch.addDouble(value);
    // Kept out of the list because NaN is unequal to itself and would fail the comparison in the
    // loop.
    batch.addDouble(std::nan(""));
    batch.finishRow();
    const auto rows = batch.takeRows();
    ASSERT_EQ(rows.size(), 1);
    const auto& row = rows[0];
    qint64 index = 0;
    for (qint64 value : integers) {
        EXPECT_EQ(row->objectAtIndex(index).typeId(), QMetaType::LongLong) << value;
        EXPECT_EQ(row->objectAtIndex(index).toLongLong(), value);
        EXPECT_EQ(row->cellViewAt(index).signedValue, value);
        ++index;
    }
    for (const QVariant& value : values) {
        EXPECT_EQ(row->objectAtIndex(index).typeId(), value.typeId()) << value.toString().toStdString();
        EXPECT_EQ(row->objectAtIndex(index), value);
        ++index;
    }
    for (double value : doubles) {
        const QVariant cell = row->objectAtIndex(index++);
        EXPECT_EQ(cell.typeId(), QMetaType::Double);
        EXPECT_EQ(cell.toDouble(), value);
        // -0.0 equals 0.0, so a lost sign shows only here.
        EXPECT_EQ(std::signbit(cell.toDouble()), std::signbit(value));
    }
    EXPECT_TRUE(std::isnan(row->objectAtIndex(index).toDouble()));
    // A copy (cells of its own) reads the same.
    EXPECT_EQ(row->copy()->asArray().mid(0, index), row->asArray().mid(0, index));
}

TEST(QBDatabaseResultSetRowBatch, IntegerTextsOfServers)
{
    // The value member is read only for cases where integer is true.
    const struct {
        const char* text;
        bool integer;
        qint64 value;
    } cases[] = {
        {"0", true, 0},
        {"-0", true, 0},
        {"00012", true, 12},
        {"-42", true, -42},
        {"9223372036854775807", true, std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", true, std::numeric_limits<qint64>::min()},
        {"9223372036854775808", false, 0},
        {"-9223372036854775809", false, 0},
        {"99999999999999999999", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"+1", false, 0},
        {"12a", false, 0},
        {"1.5", false, 0},
    };
    QBDatabaseResultSetRowBatch batch;
    // A refused text returns false and adds no cell, unlike addDecimal, which keeps "NaN" as text.
    // 9223372036854775807 is accepted; one more is out of range and refused.
    for (const auto& c : cases)
        EXPECT_EQ(batch.addIntegerText(c.text, qsizetype(qstrlen(c.text))), c.integer) << c.text;
    batch.finishRow();
    const auto rows = batch.takeRows();
    ASSERT_EQ(rows.size(), 1);
    qint64 index = 0;
    // The index advances for accepted texts only, so the six of them must sit next to each other
    // at 0 to 5.
    for (const auto& c : cases) {
        if (c.integer) {
            EXPECT_EQ(rows[0]->objectAtIndex(index++), QVariant(c.value)) << c.text;
        }
    }
    EXPECT_EQ(rows[0]->count(), quint64(index));
}

TEST(QBDatabaseResultSetRowBatch, MovedColumnsKeepEveryCellInShortAndLongRows)
{
    // Short rows address their bytes with one-byte ends, longer ones with two.
    for (const int textLength : {3, 300}) {
        const QByteArray text(textLength, 't');
        const QVariantList cells{qint64(7), QString::fromLatin1(text), QBNull(), QByteArray("raw"), 0.25,
                                 QStringLiteral("last")};
        QBDatabaseResultSetRowBatch batch;
        batch.addInteger(7);
        batch.addText(text.constData(), text.size());
        batch.addNull();
        batch.addBytes("raw", 3);
        batch.addDouble(0.25);
        batch.addText("last", 4);
        batch.finishRow();
        const auto rows = batch.takeRows();
        const auto& row = rows[0];
        QVariantList expected = cells;
        // QList::move serves as the model for moveObject. The text starts at 1 and goes to 4, 5, 4
        // and stays at 4, while the other moves carry cells of different sizes past it.
        for (const auto& [from, to] : {std::pair{1, 4}, std::pair{5, 0}, std::pair{0, 5}, std::pair{3, 2}}) {
            row->moveObject(from, to);
            expected.move(from, to);
            EXPECT_EQ(row->asArray(), expected) << textLength << " " << from << "->" << to;
        }
        // The view exposes a pointer and a size, so the bytes are compared by length rather than
        // up to a terminator.
        const QBDatabaseResultSetRow::CellView view = row->cellViewAt(expected.indexOf(QVariant(QString::fromLatin1(text))));
        EXPECT_EQ(view.kind, QBDatabaseResultSetRow::CellView::Kind::Text);
        EXPECT_EQ(QByteArray(view.data, view.size), text);
        // Removing a cell, then changing one, gives the row cells of its own.
        row->removeObjectAt(0);
        expected.removeAt(0);
        // With the 7 removed, index 0 is the null cell, and a text takes its place.
        row->replaceObjectAt(0, QStringLiteral("changed"));
        expected[0] = QStringLiteral("changed");
        EXPECT_EQ(row->asArray(), expected);
    }
}
