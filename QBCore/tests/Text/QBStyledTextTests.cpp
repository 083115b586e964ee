/*
 * Edits one text step by step and checks along the way that its runs cover what they should and
 * that neighbours with equal formats are joined; each step starts from the text the one before
 * left.
 */
#include "Text/QBStyledText.h"

#include <gtest/gtest.h>

namespace {

QTextCharFormat colored(Qt::GlobalColor color)
{
    QTextCharFormat format;
    format.setForeground(QColor(color));
    return format;
}

} // namespace

TEST(QBStyledTextTest, KeepsRunsMergedThroughEdits)
{
    QBStyledText text(QStringLiteral("hello world"), colored(Qt::red));
    text.setAttributes(colored(Qt::blue), QBMakeRange(6, 5));
    ASSERT_EQ(text.runs().size(), 2);
    EXPECT_EQ(text.runs()[1].range, QBMakeRange(6, 5));

    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // Bold cuts both colour runs, leaving 0-3 red, 4-5 red bold, 6-7 blue bold and 8-10 blue.
    text.addAttributes(bold, QBMakeRange(4, 4));
    ASSERT_EQ(text.runs().size(), 4);
    EXPECT_EQ(text.attributesAtIndex(5).foreground().color(), QColor(Qt::red));
    EXPECT_EQ(text.attributesAtIndex(5).fontWeight(), QFont::Bold);
    EXPECT_EQ(text.attributesAtIndex(7).foreground().color(), QColor(Qt::blue));

    // Replaced text takes the first replaced character's format.
    text.replaceCharacters(QBMakeRange(0, 5), QStringLiteral("HI"));
    EXPECT_EQ(text.string(), QStringLiteral("HI world"));
    EXPECT_EQ(text.attributesAtIndex(1).foreground().color(), QColor(Qt::red));
    EXPECT_NE(text.attributesAtIndex(1).fontWeight(), QFont::Bold);
    // An insertion at the end has no replaced character, so it takes the format of the one before
    // it.
    text.replaceCharacters(QBMakeRange(8, 0), QStringLiteral("!"));
    EXPECT_EQ(text.attributesAtIndex(8), text.attributesAtIndex(7));

    text.setAttributes(colored(Qt::red), QBMakeRange(0, 100));
    EXPECT_EQ(text.runs().size(), 1);
    EXPECT_EQ(text.attributedSubstring(QBMakeRange(3, 100)), QBStyledText(QStringLiteral("world!"), colored(Qt::red)));
}
