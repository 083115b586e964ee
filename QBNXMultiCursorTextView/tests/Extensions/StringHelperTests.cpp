#include "Extensions/StringHelper.h"

#include <gtest/gtest.h>

TEST(StringHelper, CountsOneCodeUnitInTheWholeTextAndInARange)
{
    const QString text = QStringLiteral("a\nb\n\nc");
    EXPECT_EQ(QBString::multiCursorInstancesOfCharacter(text, u'\n'), 3);
    EXPECT_EQ(QBString::multiCursorInstancesOfCharacter(QString(), u'\n'), 0);

    struct Case { qint64 location; qint64 length; qsizetype expected; };
    const Case cases[] = {
        {0, 2, 1},    // "a\n"
        {2, 3, 2},    // "b\n\n"
        {4, 100, 1},  // cut to the end
        {6, 1, 0},    // at the end
        {60, 1, 0},   // past the end
        {1, 0, 0},    // empty
    };
    for (const Case& c : cases)
        EXPECT_EQ(QBString::multiCursorInstancesOfCharacter(text, u'\n', c.location, c.length), c.expected)
            << c.location << "+" << c.length;
}

TEST(StringHelper, CountsUtf16CodeUnitsNotCharacters)
{
    // "😀" is a surrogate pair: its high half counts once per emoji.
    const QString text = QStringLiteral("😀x😀");
    EXPECT_EQ(QBString::multiCursorInstancesOfCharacter(text, text.at(0)), 2);
}
