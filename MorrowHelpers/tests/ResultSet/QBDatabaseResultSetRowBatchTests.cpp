#include "ResultSet/QBDatabaseResultSetRowBatch.h"

#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Platform/QBNull.h>

#include <QDate>

#include <gtest/gtest.h>

namespace {

QList<QBDatabaseResultSetRowPtr> threeRows()
{
    QBDatabaseResultSetRowBatch batch;
    batch.addInteger(-5);
    batch.addDouble(2.5);
    batch.addText("short", 5);
    batch.addText("a text longer than eight bytes", 30);
    batch.addBytes("", 0);
    batch.addBytes("bytes longer than eight", 23);
    batch.addNull();
    batch.finishRow();
    batch.finishRow();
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
    EXPECT_EQ(rows[0]->objectAtIndex(0).typeId(), QMetaType::LongLong);
    EXPECT_FALSE(rows[0]->objectAtIndex(4).toByteArray().isNull());
    EXPECT_EQ(rows[1]->count(), 0u);
    EXPECT_EQ(rows[2]->asArray(), (QVariantList{QDate(2024, 2, 29), QStringLiteral("naïve ✓, long enough")}));
    for (const auto& row : rows) {
        EXPECT_EQ(row->resultSetRowIndex(), 0u);
        EXPECT_FALSE(row->isNewRow());
    }
}

TEST(QBDatabaseResultSetRowBatch, ChangingOneRowLeavesTheOthersAndCopiesAlone)
{
    auto rows = threeRows();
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
    others.clear();
    EXPECT_EQ(moved.objectAtIndex(3), QVariant(QStringLiteral("a text longer than eight bytes")));
}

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
    batch.addValue(QVariant(QDate(2000, 1, 2)));
}

TEST(QBDatabaseResultSetRowBatch, BatchRowsMoveAndReplaceCellsInPlace)
{
    const auto rows = threeRows();
    const auto& row = rows[0];
    row->moveObject(3, 0);
    row->moveObject(1, 6);
    row->replaceObjectAt(1, 42);
    row->replaceObjectAt(2, QStringLiteral("another text, long this time"));
    EXPECT_EQ(row->asArray(), (QVariantList{QStringLiteral("a text longer than eight bytes"), 42,
                                            QStringLiteral("another text, long this time"), QByteArray("", 0),
                                            QByteArray("bytes longer than eight"), QBNull(), qint64(-5)}));
    EXPECT_EQ(rows[2]->objectAtIndex(1), QVariant(QStringLiteral("naïve ✓, long enough")));
}

TEST(QBDatabaseResultSetRowBatch, DecimalsKeepTheirTextAndCompareByValue)
{
    const auto decimal = [](const char* text) {
        return QVariant::fromValue(*QBDecimal::fromString(QString::fromLatin1(text)));
    };
    QBDatabaseResultSetRowBatch batch;
    EXPECT_TRUE(batch.addDecimal("12.50", 5));
    EXPECT_TRUE(batch.addDecimal("-123456789012345678901234567890.0001", 36));
    EXPECT_TRUE(batch.addDecimal("+.5", 3));
    // Not a number: kept as the text it is.
    EXPECT_FALSE(batch.addDecimal("NaN", 3));
    batch.addValue(decimal("1e-3"));
    batch.finishRow();
    auto rows = batch.takeRows();
    ASSERT_EQ(rows.size(), 1);
    const auto& row = rows[0];
    EXPECT_EQ(row->objectAtIndex(0).value<QBDecimal>().toString(), QStringLiteral("12.50"));
    EXPECT_EQ(row->objectAtIndex(0), decimal("12.5"));
    EXPECT_EQ(row->objectAtIndex(1).toString(), QStringLiteral("-123456789012345678901234567890.0001"));
    EXPECT_EQ(row->objectAtIndex(2).toString(), QStringLiteral("0.5"));
    EXPECT_EQ(row->objectAtIndex(3), QVariant(QStringLiteral("NaN")));
    EXPECT_EQ(row->objectAtIndex(4), decimal("0.001"));
    EXPECT_EQ(row->indexOfObject(decimal("0.50")), 2);

    // Changed and copied rows keep decimals as decimals.
    row->replaceObjectAt(0, decimal("99999999999.999999"));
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
            const QByteArray utf8 = text(row).toUtf8();
            batch.addText(utf8.constData(), utf8.size());
            batch.addText("x", 1);
            if (row == 1234) {
                // Long enough to get a block of its own.
                const QByteArray longText(100 * 1024, 'L');
                batch.addText(longText.constData(), longText.size());
            }
            batch.finishRow();
            if (row % 100 == 0)
                rows.append(batch.takeRows());
        }
        rows.append(batch.takeRows());
        // Left behind with the builder.
        batch.addInteger(1);
        batch.finishRow();
    }
    ASSERT_EQ(rows.size(), rowCount);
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
    const QBDatabaseResultSetRowPtr edited = rows[40000];
    const QBDatabaseResultSetRowPtr last = rows.last();
    rows.clear();
    EXPECT_EQ(first->objectAtIndex(2), QVariant(text(0)));
    EXPECT_EQ(edited->asArray(), (QVariantList{qint64(40000), 10000.0, QStringLiteral("an edited text, longer than eight bytes"),
                                               QStringLiteral("x"), QDate(2024, 1, 1)}));
    EXPECT_EQ(last->objectAtIndex(0), QVariant(qint64(rowCount - 1)));
}
