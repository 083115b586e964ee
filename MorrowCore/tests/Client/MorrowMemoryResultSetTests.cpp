/*
 * Walks an in-memory cursor through its rows and reads cells by index and by column name, as text,
 * number, bool or raw value. The cursor starts before its first row, so next() must succeed before
 * any cell has a value. Reads that cannot be answered give an invalid or empty result instead of
 * failing.
 */
#include "Client/MorrowMemoryResultSet.h"

#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <QBCore/Platform/QBNull.h>

#include <gtest/gtest.h>

TEST(MorrowMemoryResultSet, EmptyAndUpdateCursors)
{
    MorrowMemoryResultSet empty({QStringLiteral("a"), QStringLiteral("b")}, {});
    EXPECT_FALSE(empty.next());
    EXPECT_EQ(empty.columnCount(), 2u);
    // Without an update behind it the cursor reports -1, which keeps "no count" apart from an
    // update that touched 0 rows.
    EXPECT_EQ(empty.numberOfAffectedRows(), -1);
    EXPECT_FALSE(empty.objectForColumnIndex(0).isValid());

    MorrowMemoryResultSet none;
    EXPECT_FALSE(none.next());
    EXPECT_EQ(none.columnCount(), 0u);

    auto update = std::make_shared<QBDatabaseResultSet>();
    update->setNumberOfRowsAffected(4);
    EXPECT_EQ(MorrowMemoryResultSet(update).numberOfAffectedRows(), 4);
}

TEST(MorrowMemoryResultSet, ValuesByIndexAndName)
{
    // Column "n" appears twice on purpose: a lookup by name finds the first one, so row one gives
    // 42 and not 7.
    MorrowMemoryResultSet cursor(
        {QStringLiteral("n"), QStringLiteral("t"), QStringLiteral("x"), QStringLiteral("n")},
        {{qint64(42), QStringLiteral("  12 \n"), QBNull(), qint64(7)}, {qint64(0), QStringLiteral("yes"), 1.5, 0}});
    EXPECT_FALSE(cursor.objectForColumnIndex(0).isValid());
    ASSERT_TRUE(cursor.next());
    EXPECT_EQ(cursor.currentPosition(), 0);
    EXPECT_EQ(cursor.objectForColumnIndex(0), QVariant(qint64(42)));
    EXPECT_EQ(cursor.stringForColumnIndex(0), QStringLiteral("42"));
    EXPECT_EQ(cursor.numberForColumnIndex(0), QVariant(qint64(42)));
    EXPECT_EQ(cursor.trimmedStringForColumnIndex(1), QStringLiteral("12"));
    EXPECT_FALSE(cursor.stringForColumnIndex(2).has_value());
    EXPECT_FALSE(cursor.numberForColumnIndex(2).isValid());
    // NULL has no text and no number, but as a bool it is a valid false.
    EXPECT_EQ(cursor.boolForColumnIndex(2), QVariant(false));
    EXPECT_EQ(cursor.objectForColumn(QStringLiteral("n")), QVariant(qint64(42)));
    EXPECT_FALSE(cursor.objectForColumn(QStringLiteral("missing")).isValid());
    // Four columns have the indexes 0 to 3, so 4 is the first one out of range.
    EXPECT_FALSE(cursor.objectForColumnIndex(4).isValid());
    EXPECT_EQ(cursor.boolForColumnIndex(0), QVariant(true));

    ASSERT_TRUE(cursor.next());
    EXPECT_EQ(cursor.boolForColumn(QStringLiteral("t")), QVariant(true));
    EXPECT_EQ(cursor.boolForColumnIndex(0), QVariant(false));
    // The same "yes" that counts as true for a bool is not a number.
    EXPECT_FALSE(cursor.numberForColumn(QStringLiteral("t")).isValid());
    EXPECT_EQ(cursor.numberForColumnIndex(2), QVariant(1.5));
    // Running past the end does not move the cursor: it stays at position 1, and the last row can
    // still be read.
    EXPECT_FALSE(cursor.next());
    EXPECT_EQ(cursor.currentPosition(), 1);
    EXPECT_EQ(cursor.objectForColumnIndex(2), QVariant(1.5));
    EXPECT_EQ(cursor.rows().size(), 2);
}
