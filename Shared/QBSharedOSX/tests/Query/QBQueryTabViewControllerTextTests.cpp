#include <QBSharedOSX/Query/QBQueryTabViewController.h>

#include <QString>

#include <gtest/gtest.h>

// A text loading into the editor in pieces is cut after a whole line where
// one ends in the piece, else at its length, never inside a character nor
// inside a CR LF line end; the last piece ends with the text.
TEST(QBQueryTabViewControllerText, APieceOfALoadingTextEndsAfterALineOrAtItsLengthNeverInsideACharacter)
{
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two UTF-16 units
    ASSERT_EQ(face.size(), 2);
    const struct {
        const char* name;
        QString text;
        qsizetype from;
        qsizetype length;
        qsizetype end;
    } cases[] = {
        {"the rest fits", QStringLiteral("a\nb"), 0, 10, 3},
        {"the rest fits exactly", QStringLiteral("abcd"), 0, 4, 4},
        {"after the last line feed in the piece", QStringLiteral("ab\ncd\nefgh"), 0, 8, 6},
        {"a line longer than the piece", QStringLiteral("abcdefgh"), 0, 5, 5},
        {"a line feed before the piece's start is not its", QStringLiteral("a\nbcdefgh"), 2, 4, 6},
        {"from a later start", QStringLiteral("ab\ncd\nef\ngh"), 3, 5, 6},
        {"not between a surrogate pair", QStringLiteral("abc") + face + QStringLiteral("def"), 0, 4, 3},
        {"a pair that ends at the cut stays whole", QStringLiteral("ab") + face + QStringLiteral("def"), 0, 4, 4},
        {"not between CR and LF", QStringLiteral("abc\r\ndef"), 0, 4, 5},
        {"CRs alone end no line", QStringLiteral("ab\rcd\ref"), 0, 5, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QBQueryTabViewController::queryTextPieceEnd(c.text, c.from, c.length), c.end) << c.name;
}
