/*
 * Pins how line feeds and other code units are counted over a whole string or a range given as
 * start and length, including ranges that reach outside the text.
 */
#include "Extensions/StringHelper.h"

#include <gtest/gtest.h>

TEST(StringHelper, CountsOneCodeUnitInTheTextOrARange)
{
    const QString text = QStringLiteral("a\nb\n\nc");
    EXPECT_EQ(QBString::multiCursorInstancesOfCharacter(text, u'\n'), 3);
    EXPECT_EQ(QBString::multiCursorInstancesOfCharacter(text, u'\n', {1, 2}), 1);
    // The range runs past the end at 6; the line feeds at 3 and 4 count.
    EXPECT_EQ(QBString::multiCursorInstancesOfCharacter(text, u'\n', {3, 10}), 2);
    EXPECT_EQ(QBString::multiCursorInstancesOfCharacter(text, u'x'), 0);
}

TEST(StringHelper, EmptyNegativeAndOutsideRangesCountWhatLiesInTheText)
{
    const QString text = QStringLiteral("a\nb\n");
    EXPECT_EQ(QBString::multiCursorInstancesOfCharacter(text, u'\n', {1, 0}), 0);
    EXPECT_EQ(QBString::multiCursorInstancesOfCharacter(text, u'\n', {1, -3}), 0);
    EXPECT_EQ(QBString::multiCursorInstancesOfCharacter(text, u'\n', {10, 5}), 0);
    // Covers -5 to 1, so only the line feed at 1 counts; the start is not moved to 0 with the
    // length kept.
    EXPECT_EQ(QBString::multiCursorInstancesOfCharacter(text, u'\n', {-5, 7}), 1);
    EXPECT_EQ(QBString::multiCursorInstancesOfCharacter(text, u'\n', {2, QBNXNotFound}), 1);
}
