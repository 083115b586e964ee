/*
 * Checks grid positions as values (equality, hashing, text form), the corners of the rectangle
 * spanned by two positions, and the empty starting state of the enum editor types.
 */
#include "Grid/QBEnumHelper.h"
#include "Grid/QBRowAndCol.h"

#include <QSet>

#include <gtest/gtest.h>

TEST(QBRowAndCol, EqualityHashAndDescription)
{
    const QBRowAndCol a = QBRowAndCol::rowAndColWithRow(2, 5);
    const QBRowAndCol b(2, 5);
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_NE(a, QBRowAndCol(5, 2));
    EXPECT_EQ(QBRowAndCol::rowAndCol(), QBRowAndCol(0, 0));
    EXPECT_EQ(QSet<QBRowAndCol>({a, b, QBRowAndCol(5, 2)}).size(), 2);
    EXPECT_EQ(QBRowAndCol(3, 7).description(), QStringLiteral("Row: 3, Col: 7"));
}

TEST(QBRowAndCol, CornersCompareRowsAndColumnsIndependentlyAsSignedValues)
{
    const QBRowAndCol a(5, 1);
    const QBRowAndCol b(2, 4);
    EXPECT_EQ(QBRowAndCol::theTopLeftMostForRectangleMadeBy(a, b), QBRowAndCol(2, 1));
    EXPECT_EQ(QBRowAndCol::theBottomRightMostForRectangleMadeBy(a, b), QBRowAndCol(5, 4));
    EXPECT_EQ(QBRowAndCol::theTopLeftMostForRectangleMadeBy(a, a), a);
    // Each corner mixes both inputs: row -1 comes from the first position, column -2 from the
    // second. Compared as unsigned numbers, -1 and -2 would rank above 0 and 3, and the result
    // would be (0, 3).
    EXPECT_EQ(QBRowAndCol::theTopLeftMostForRectangleMadeBy(QBRowAndCol(-1, 3), QBRowAndCol(0, -2)),
              QBRowAndCol(-1, -2));
}

TEST(QBEnumHelper, StartsEmpty)
{
    QBEnumHelper helper;
    EXPECT_TRUE(helper.enumTitle().isEmpty());
    // A default QString is null as well as empty, so the title has to be set to an empty string
    // explicitly.
    EXPECT_FALSE(helper.enumTitle().isNull());
    EXPECT_TRUE(helper.entries().isEmpty());
    QBEnumEditorEntry entry;
    EXPECT_TRUE(entry.displayName().isEmpty());
    EXPECT_TRUE(entry.value().isEmpty());
    const QBEnumEditorEntry named(QStringLiteral("Small"), QStringLiteral("S"));
    EXPECT_EQ(named.displayName(), QStringLiteral("Small"));
    EXPECT_EQ(named.value(), QStringLiteral("S"));
}
