/*
 * Checks the table of line starts that QBTextLineIndex keeps for a text, both when it is built
 * from a whole string and when it is carried through edits. The edit tests change a QString first
 * and then describe the change to update(), which reads the new text back through a callback. The
 * result is compared, line by line, with an index built afresh from the same string. The last test
 * also measures how much text the callback is asked for.
 */
#include "Editor/QBTextLineIndex.h"

#include <QRandomGenerator>

#include <algorithm>

#include <gtest/gtest.h>

TEST(QBTextLineIndexTest, CountsEveryKindOfLineBreak)
{
    struct Case {
        QString text;
        QList<qint64> starts;
    };
    // An empty text still has one line, and a break at the end opens an empty last line: "a\nb\n"
    // has starts 0, 2 and 4, the last equal to its length. "\r\n" is one break, so b in "a\r\nb"
    // starts at 3.
    const Case cases[] = {
        {QString(), {0}},
        {QStringLiteral("a\nb\n"), {0, 2, 4}},
        {QStringLiteral("a\r\nb"), {0, 3}},
        {QStringLiteral("a\rb\r"), {0, 2, 4}},
        {QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b") + QChar(0x2029), {0, 2, 4}},
    };
    for (const Case& c : cases) {
        const QBTextLineIndex index(c.text);
        ASSERT_EQ(index.lineCount(), c.starts.size()) << c.text.toStdString();
        for (qsizetype line = 0; line < c.starts.size(); ++line)
            EXPECT_EQ(index.firstCharacterOfLine(line), c.starts.at(line));
        // The position just after the last character belongs to the last line; one further is not
        // found.
        EXPECT_EQ(index.lineForCharacterIndex(c.text.size()), c.starts.size() - 1);
        EXPECT_EQ(index.lineForCharacterIndex(c.text.size() + 1), QBNotFound);
        EXPECT_EQ(index.firstCharacterOfLine(c.starts.size()), QBNotFound);
    }
}

TEST(QBTextLineIndexTest, EditsGiveTheSameIndexAsReadingTheTextAgain)
{
    // Lone "\r" and "\n" pieces can join into one break or split a pair, which changes lines
    // beside the edit as well. The empty piece makes a plain deletion.
    const QString pieces[] = {QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("ab"),
                              QString(QChar(0x2028)), QString()};
    QString text = QStringLiteral("SELECT 1;\r\nSELECT 2;\rx\ny");
    QBTextLineIndex index(text);
    // The fixed seed repeats the same edits on each run, so a failing step can be reproduced.
    QRandomGenerator random(7);
    for (int step = 0; step < 400; ++step) {
        const qint64 position = random.bounded(int(text.size() + 1));
        // bounded() excludes its upper limit, hence the + 1. With one character left after the
        // position, 0 or 1 is removed.
        const qint64 removed = random.bounded(int(std::min<qint64>(text.size() - position, 3) + 1));
        const QString inserted = pieces[random.bounded(6)];
        text.replace(position, removed, inserted);
        index.update(position, removed, inserted.size(), text.size(),
                     [&text](QBRange range) { return text.mid(range.location, range.length); });
        const QBTextLineIndex fresh(text);
        ASSERT_EQ(index.lineCount(), fresh.lineCount()) << step;
        for (qint64 line = 0; line < fresh.lineCount(); ++line)
            ASSERT_EQ(index.firstCharacterOfLine(line), fresh.firstCharacterOfLine(line)) << step;
    }
}

// A document counts its final block break in a change at its end (Return at
// the end is the break removed and added, then a character added): the index
// takes such a change as the edit it is, reading only the lines around it.
TEST(QBTextLineIndexTest, AChangeCountingTheFinalBreakReadsOnlyAroundIt)
{
    const QString start = QStringLiteral("SELECT 1;\n").repeated(100) + QStringLiteral("last");
    const struct {
        qint64 position; // from the end of the text
        qint64 removed;  // the final break included
        QString added;   // the final break not included: it is added back
    } cases[] = {
        {0, 1, QString()},
        {0, 1, QStringLiteral("\n")},
        {1, 2, QStringLiteral("x")},
        {4, 5, QStringLiteral("a\r\nb\n")},
        {4, 5, QString()},
    };
    for (const auto& c : cases) {
        QString text = start;
        QBTextLineIndex index(text);
        const qint64 position = text.size() - c.position;
        // The string holds no final break, so one less is removed here and one more is reported as
        // added below. For {4, 5, ""}, "last" goes from position 1000, and update() hears of 5
        // removed and 1 added.
        text.replace(position, c.removed - 1, c.added);
        qint64 longestRead = 0;
        index.update(position, c.removed, c.added.size() + 1, text.size(), [&](QBRange range) {
            longestRead = std::max(longestRead, range.length);
            return text.mid(range.location, range.length);
        });
        const QBTextLineIndex fresh(text);
        ASSERT_EQ(index.lineCount(), fresh.lineCount()) << c.position << " " << c.added.toStdString();
        for (qint64 line = 0; line < fresh.lineCount(); ++line)
            ASSERT_EQ(index.firstCharacterOfLine(line), fresh.firstCharacterOfLine(line)) << line;
        // The text has about 1000 characters, so a single read of all of it would fail here.
        EXPECT_LT(longestRead, 40) << c.position << " " << c.added.toStdString();
    }
}
